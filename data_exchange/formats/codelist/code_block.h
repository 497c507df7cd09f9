#pragma once
// QXF code blocks as the code-list conversions read and write them: one line per code, word 41
// the code, words 42 to 49 its attribute values, each word "4n....+" and the value right-aligned
// in 8 characters, filled with blanks, then a blank.
#include <string>
#include <string_view>
#include <vector>

namespace code_block {

constexpr size_t kValueWidth = 8;
constexpr size_t kMaxAttributes = 8;

// One word: digit 1 for the code, 2 to 9 for attribute values. The value must fit.
std::string Word(unsigned digit, std::string_view value);

// A value cut to its word: a text keeps 7 characters and "~"; `cut` tells that it was cut.
std::string FitText(std::string_view value, bool* cut);

// The word values of one line, in line order. A word starts at each "+" with at least 8
// characters after it; its value is those 8 characters without leading blanks and zeros, and
// "0" for a field of zeros. Empty values (blank fields) stay in the list, so that the caller
// sees each word's position.
std::vector<std::string> ParseLine(std::string_view line);

}  // namespace code_block
