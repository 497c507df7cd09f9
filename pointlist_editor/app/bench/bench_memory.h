#pragma once
// Bytes handed out by the allocator, the large blocks it maps on their own included.
#include <malloc.h>

#include <cstddef>

inline size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
