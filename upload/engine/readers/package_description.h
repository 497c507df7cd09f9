#pragma once
// Reader of the object description at the start of every upload file: a binary general header
// (kind 0), a binary header of the 1100 series (kinds 1 to 3), or a package parameter ("par")
// or application ("app") description ini file (kind 1).
//
// Every read starts from cleared records, and a file that ends inside a field it needs is
// refused: the upload engine reuses one reader for file after file, so a short file must not
// hand the previous file's values to the instrument.
#include <memory>
#include <optional>

#include "upload/engine/readers/input_file.h"
#include "upload/engine/readers/loader_records.h"

namespace ulmar {

class CGenBetaHeader {
public:
    enum : int { kRead = 0, kRefused = 2 };

    CGenBetaHeader() = default;

    // Reads from `file`, open and at its start; on return it is open for reading again.
    int Read(InputFile& file);

    int GetKind() const { return kind_; }
    const LDR_GEN_OBJ_TY& GetGenHeader() const { return gen_; }
    const LDR_OBJ_GEN_1100_TYPE* GetGenHeader1100() const {
        return gen1100_ ? &*gen1100_ : nullptr;
    }
    const ObjRecord& GetObjRecord() const { return obj_; }
    const ObjRecord1100* GetObjRecord1100() const { return obj1100_ ? &*obj1100_ : nullptr; }
    // The records as the upload engine changes them before they go (a text's handle and
    // language slot, a sensor firmware's type).
    LDR_GEN_OBJ_TY& GenHeader() { return gen_; }
    LDR_OBJ_GEN_1100_TYPE* GenHeader1100() { return gen1100_ ? &*gen1100_ : nullptr; }
    ObjRecord& ObjRecordToSend() { return obj_; }
    ObjRecord1100* ObjRecord1100ToSend() { return obj1100_ ? &*obj1100_ : nullptr; }

    static void ClearObjRecord(ObjRecord* record) {
        if (record) *record = {};
    }
    static void ClearGenHeader(LDR_GEN_OBJ_TY* header) {
        if (header) *header = {};
    }

private:
    int ReadDescriptionIni(InputFile& file, bool application);
    int kind_ = -1;
    LDR_GEN_OBJ_TY gen_{};
    std::optional<LDR_OBJ_GEN_1100_TYPE> gen1100_;
    ObjRecord obj_;
    std::optional<ObjRecord1100> obj1100_;
};

}  // namespace ulmar
