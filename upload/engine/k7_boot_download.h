#pragma once
// CK7BootDL, the K7 engine of the boot files: the first-stage loader ("xldr", kind code 555)
// or the boot image ("ipl", 556). The file goes unchanged, padded with zeros to a multiple of
// 128 KiB, in 4-digit block frames; the instrument is told its kind, length and CRC first.
#include "upload/engine/k7_download.h"

class CK7BootDL : public CK7Download {
public:
    // The largest boot file taken: the firmware's limit, so that no size overflows.
    static constexpr uint64_t kMaxBootFileSize = 0x1000000;

    // 555 for a loader file (kind 0), 556 for a boot image (kind 1).
    explicit CK7BootDL(int code);
    ~CK7BootDL() override { StopAndJoin(); }

    short PrepareFile(int file_index) override;
    short FinishTransfer(int success) override;

    int m_nBootKind = 0;

protected:
    ulmar::k7::BlockPhaseConfig BlockConfig(uint32_t block_size) const override;
    ulmar::k7::CodeText BlockFailureText(int code) const override;
};
