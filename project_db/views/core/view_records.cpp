/*
 * Brings stored bytes into fixed records and keeps their texts bounded. ReadBlobInto lays a
 * payload over a record that already holds defaults; TerminateTexts then puts a zero in the last
 * byte of the text fields, as stored bytes need not contain one.
 */
#include "project_db/views/core/view_records.h"

#include <cstdlib>
#include <initializer_list>

#include "project_db/engine/record_interfaces.h"

namespace merrow_views {

void TerminateTexts(ProjDb::_projectSETTINGS& s) {
    s.szCoordSystem[sizeof s.szCoordSystem - 1] = '\0';
    s.szPrintHeader[sizeof s.szPrintHeader - 1] = '\0';
    s.szPrintFooter[sizeof s.szPrintFooter - 1] = '\0';
}

void TerminateTexts(_projectRECENTVALUES& v) {
    for (char* field : {v.szFolder, v.szNote}) field[255] = '\0';
    for (char* field : {v.szManager, v.szClient, v.szStreet, v.szMapRef}) field[31] = '\0';
    TerminateTexts(v.settings);
}

bool ReadBlobInto(IDbBlob* blob, void* record, size_t size) {
    if (blob == nullptr) return false;
    // An empty payload leaves the defaults.
    if (const _DBBLOB* header = blob->GetData(); header && header->ULDBBLOBSIZE == 0) return true;
    void* data = nullptr;
    uint32_t stored = 0;
    if (!blob->ReadDataAlloc(&data, &stored)) return false;
    // With 57 stored bytes for the 217-byte settings, the coordinate system, time zone and limits
    // are replaced and both print texts keep their defaults.
    if (data != nullptr) std::memcpy(record, data, stored < size ? stored : size);
    std::free(data);
    return true;
}

void CopyText(char* field, size_t size, const char* text) {
    if (size == 0) return;
    const size_t n = text ? strnlen(text, size - 1) : 0;
    if (n > 0) std::memcpy(field, text, n);
    std::memset(field + n, 0, size - n);
}

}  // namespace merrow_views
