#pragma once
// The records the project database views keep in blobs, packed as stored, and the reading of a
// blob into one of them within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "project_db/engine/records.h"

class IDbBlob;

namespace ProjDb {

#pragma pack(push, 1)
// A project's settings: blob "projectSETTINGS" (type 1) owned by the project record.
struct _projectSETTINGS {
    char szCoordSystem[33] = {};
    double dTimeZone = 10.0;  // days, east of Greenwich positive; 10.0: not set
    // The sheet edits the first as the height limit, the second as the position limit; the
    // project list shows them under "Avg. Limit Pos." and "Avg. Limit Hgt." respectively.
    double dHeightLimit = 0.075;
    double dPositionLimit = 0.075;
    char szPrintHeader[80] = {};
    char szPrintFooter[80] = {};
};
#pragma pack(pop)

}  // namespace ProjDb

#pragma pack(push, 1)
// The values the next new project starts with: blob "projectRECENTVALUES" (type 3) without
// an owner, one per database.
struct _projectRECENTVALUES {
    char szFolder[256] = {};  // with a trailing "/"
    char szNote[256] = {};
    char szManager[32] = {};
    char szClient[32] = {};
    char szStreet[32] = {};
    char szMapRef[32] = {};
    ProjDb::_projectSETTINGS settings;
};

// A project's counts: blob "projectSTATISTICS" (type 2) owned by the project record.
struct _projectSTATISTICS {
    uint32_t nStations = 0;
    uint32_t nBaselines = 0;
};

// The hint a sender may pass (its address as the numeric hint) with an update of the lists.
struct _UPDATE_HINT {
    uint8_t bSingleItem = 0;  // 1: the hint concerns the one item named
    char szName[41] = {};
    uint8_t reserved[2] = {};
    int32_t nKind = 0;  // 3 a project, 1 a coordinate set
};
#pragma pack(pop)

static_assert(sizeof(ProjDb::_projectSETTINGS) == 217);
static_assert(offsetof(ProjDb::_projectSETTINGS, dTimeZone) == 33);
static_assert(offsetof(ProjDb::_projectSETTINGS, dHeightLimit) == 41);
static_assert(offsetof(ProjDb::_projectSETTINGS, dPositionLimit) == 49);
static_assert(offsetof(ProjDb::_projectSETTINGS, szPrintHeader) == 57);
static_assert(offsetof(ProjDb::_projectSETTINGS, szPrintFooter) == 137);
static_assert(sizeof(_projectRECENTVALUES) == 857);
static_assert(offsetof(_projectRECENTVALUES, szNote) == 256);
static_assert(offsetof(_projectRECENTVALUES, szManager) == 512);
static_assert(offsetof(_projectRECENTVALUES, szClient) == 544);
static_assert(offsetof(_projectRECENTVALUES, szStreet) == 576);
static_assert(offsetof(_projectRECENTVALUES, szMapRef) == 608);
static_assert(offsetof(_projectRECENTVALUES, settings) == 640);
static_assert(sizeof(_projectSTATISTICS) == 8);
static_assert(sizeof(_UPDATE_HINT) == 48);
static_assert(offsetof(_UPDATE_HINT, nKind) == 44);

namespace merrow_views {

// Every text field ends within its width.
void TerminateTexts(ProjDb::_projectSETTINGS& settings);
void TerminateTexts(_projectRECENTVALUES& values);

// Reads a blob's payload over `record` (which holds its defaults): as many bytes as both
// have, so a shorter payload leaves the rest at the defaults and a longer one is cut. Texts
// end within their fields afterwards. False when nothing could be read (an empty payload
// counts as read: the record keeps its defaults).
bool ReadBlobInto(IDbBlob* blob, void* record, size_t size);

template <class T>
bool ReadBlobRecord(IDbBlob* blob, T& record) {
    const bool read = ReadBlobInto(blob, &record, sizeof record);
    if constexpr (requires { TerminateTexts(record); }) TerminateTexts(record);
    return read;
}

// Copies a text into a field of `size` bytes, cut so that it ends within the field.
void CopyText(char* field, size_t size, const char* text);
template <size_t N>
void CopyText(char (&field)[N], const char* text) {
    CopyText(field, N, text);
}

}  // namespace merrow_views
