#pragma once
// The code kinds and attribute value types of a code-list database and the numbers the
// exchange format gives them: one table, read both ways by the export and by the import.
#include <cstdint>

#include "outside/codelist_db/dbm.h"
#include "outside/ovix/ovx.h"

namespace codelist_db {

struct OvixCode {
    uint8_t database;
    int32_t ovix;
};

// The first row of each table is what an unknown number on either side becomes.
inline constexpr OvixCode kKindCodes[] = {
    {DBM_KIND_POINT, OVX_KIND_POINT},
    {DBM_KIND_LINE, OVX_KIND_LINE},
    {DBM_KIND_POLYGON, OVX_KIND_POLYGON},
    {DBM_KIND_FREE, OVX_KIND_FREE},
};
inline constexpr OvixCode kValueTypeCodes[] = {
    {DBM_VALUE_TEXT, OVX_VALUE_TEXT},
    {DBM_VALUE_REAL, OVX_VALUE_REAL},
    {DBM_VALUE_INTEGER, OVX_VALUE_INTEGER},
};

template <size_t N>
constexpr int32_t ToOvix(const OvixCode (&table)[N], uint8_t database) {
    for (const OvixCode& row : table)
        if (row.database == database) return row.ovix;
    return table[0].ovix;
}

template <size_t N>
constexpr uint8_t FromOvix(const OvixCode (&table)[N], int32_t ovix) {
    for (const OvixCode& row : table)
        if (row.ovix == ovix) return row.database;
    return table[0].database;
}

}  // namespace codelist_db
