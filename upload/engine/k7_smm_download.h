#pragma once
// CK7SMMDL and CK7LCMDL, the K7 engines of the sensor modules' firmware ("SMM", kind code 999,
// and "LCD", 777): an Intel HEX file read into an image behind a 256-byte header, padded to a
// multiple of 128 KiB and sent in 4-digit block frames. The two differ only in the header.
#include <string>
#include <string_view>

#include "upload/engine/k7_download.h"

class CK7SMMDL : public CK7Download {
public:
    // 777 gives the target kind 1 (the "LCD" module), 999 the kind 0.
    explicit CK7SMMDL(int code);
    ~CK7SMMDL() override { StopAndJoin(); }

    short PrepareFile(int file_index) override;
    short FinishTransfer(int success) override;
    // The header of this engine followed by the data.
    virtual std::string BuildImageHeader(uint32_t start, std::string_view data) const;

    int m_nTargetKind = 0;

protected:
    ulmar::k7::BlockPhaseConfig BlockConfig(uint32_t block_size) const override;
    ulmar::k7::CodeText BlockFailureText(int code) const override;
};

class CK7LCMDL : public CK7SMMDL {
public:
    explicit CK7LCMDL(int code) : CK7SMMDL(code) {}
    ~CK7LCMDL() override { StopAndJoin(); }
    std::string BuildImageHeader(uint32_t start, std::string_view data) const override;
};
