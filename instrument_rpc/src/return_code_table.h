#pragma once
// The library's table of return codes and their texts, in code order.
#include <cstddef>

namespace garvik {

struct ReturnCodeText {
    short code;
    const char* text;
};

extern const ReturnCodeText kReturnCodeTexts[];
extern const size_t kReturnCodeTextCount;

}  // namespace garvik
