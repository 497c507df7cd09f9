#pragma once
// The point-list editor's row record: one point per grid line, values always in metres.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace ostrin {

// Length unit codes of the point list.
enum : uint8_t { kUnitMetre = 1, kUnitUsFoot = 2, kUnitIntFoot = 3 };

// Metres per unit; any code but the two feet counts as metre.
inline double UnitFactor(int unit) {
    if (unit == kUnitUsFoot) return 0.3048006096012192;
    if (unit == kUnitIntFoot) return 0.3048;
    return 1.0;
}

// Coordinate kind: which coordinates hold values.
enum : uint8_t {
    kKindNone = 0,
    kKindEastNorth = 1,
    kKindHeight = 2,
    kKindAll = 3,
    kKindNorth = 4,
    kKindEast = 5,
    kKindNorthHeight = 6,
    kKindEastHeight = 7,
};
inline bool IsCompleteKind(int kind) {
    return kind >= 1 && kind <= 3;
}

constexpr size_t kTextField = 16;

struct SpreadColumns {
    double east = 0;
    double north = 0;
    double height = 0;
    char point_id[kTextField] = {};
    char code[kTextField] = {};
    char attributes[8][kTextField] = {};
    uint8_t kind = 0;
    double target_east = 0, target_north = 0, target_height = 0;
    double station_east = 0, station_north = 0, station_height = 0;
    // Non-zero when QXF word 81..86 was read for this row.
    int32_t word_flags[6] = {};
};

// A 16-character field: NUL-terminated when shorter.
inline std::string_view FieldText(const char (&field)[kTextField]) {
    const void* nul = std::memchr(field, 0, kTextField);
    return {field, nul ? size_t(static_cast<const char*>(nul) - field) : kTextField};
}
inline void SetFieldText(char (&field)[kTextField], std::string_view text) {
    const size_t n = text.size() < kTextField ? text.size() : kTextField;
    std::memset(field, 0, kTextField);
    if (n) std::memcpy(field, text.data(), n);
}

// The row table's allocator: a large table lies in huge pages where the system offers them,
// so that filling a million rows does not take a page fault for every 4 KiB.
template <class T>
struct RowAllocator {
    using value_type = T;
    static constexpr size_t kHuge = size_t(2) << 20;

    RowAllocator() = default;
    template <class U>
    RowAllocator(const RowAllocator<U>&) {}

    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T) - kHuge) throw std::bad_alloc();
        const size_t bytes = n * sizeof(T);
        if (bytes < 2 * kHuge) return static_cast<T*>(::operator new(bytes));
        const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        void* p = std::aligned_alloc(kHuge, rounded);
        if (!p) throw std::bad_alloc();
        ::madvise(p, rounded, MADV_HUGEPAGE);  // advice only: without it the table still works
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        if (n * sizeof(T) < 2 * kHuge)
            ::operator delete(p);
        else
            std::free(p);
    }
    template <class U>
    bool operator==(const RowAllocator<U>&) const {
        return true;
    }
};

using RowTable = std::vector<SpreadColumns, RowAllocator<SpreadColumns>>;

}  // namespace ostrin
