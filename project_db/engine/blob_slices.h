#pragma once
// How a blob's payload is cut into slices: eight slice sizes, one record type each, chosen so
// that small settings take one small slice and large ones few large slices.
#include <cstdint>

// Payload bytes of the slice record types 10004 (CDBBLOBSLICE32) to 10011 (CDBBLOBSLICE16384).
inline constexpr int32_t kSlicePayloads[8] = {14, 46, 110, 238, 1006, 4078, 8174, 16366};
inline constexpr int32_t kFirstSliceRecordType = 10004;
inline constexpr int32_t kSliceSetId = 20003;  // BLOB_BLOBSLICE

// The slice size of a payload of `n` bytes. A payload equal to a table size goes to the next
// larger size (46 bytes take one 110-byte slice), and the midpoint of two sizes decides
// between them, halved as an unsigned integer.
constexpr int32_t SliceSizeFor(uint32_t n) {
    if (n <= uint32_t(kSlicePayloads[0])) return kSlicePayloads[0];
    if (n >= uint32_t(kSlicePayloads[7])) return kSlicePayloads[7];
    int i = 1;
    while (uint32_t(kSlicePayloads[i]) <= n) ++i;
    const uint32_t middle = uint32_t(kSlicePayloads[i] + kSlicePayloads[i - 1]) / 2;
    return middle < n ? kSlicePayloads[i - 1] : kSlicePayloads[i];
}

// The record type of slices of payload size `s` (10004 to 10011), or 0 for a size outside the
// table.
constexpr int32_t SliceRecordType(int32_t s) {
    for (int i = 0; i < 8; ++i)
        if (kSlicePayloads[i] == s) return kFirstSliceRecordType + i;
    return 0;
}

// The number of slices of `n` payload bytes in slices of `s` bytes: ceil(n / s).
constexpr uint32_t SliceCount(uint32_t n, int32_t s) {
    return s > 0 ? n / uint32_t(s) + (n % uint32_t(s) ? 1 : 0) : 0;
}
