#pragma once
// A field of a packed record as a value, for the test macros, which take their arguments by
// reference: a reference to a packed field is misaligned.
namespace platform::testing {

template <typename T>
constexpr T Field(T value) {
    return value;
}

}  // namespace platform::testing
