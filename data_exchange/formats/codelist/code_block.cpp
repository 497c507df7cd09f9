/*
 * Builds and splits the fixed-width words of a code line.
 */
#include "data_exchange/formats/codelist/code_block.h"

#include "platform/c_locale.h"

namespace code_block {

std::string Word(unsigned digit, std::string_view value) {
    std::string word = platform::CFormat("4%u....+", digit);
    // "AB" gets six blanks; the comparison keeps the unsigned subtraction from wrapping.
    word.append(kValueWidth > value.size() ? kValueWidth - value.size() : 0, ' ');
    word += value;
    word += ' ';
    return word;
}

std::string FitText(std::string_view value, bool* cut) {
    *cut = value.size() > kValueWidth;
    if (!*cut) return std::string(value);
    // "ABCDEFGHIJ" becomes "ABCDEFG~", again 8 characters.
    return std::string(value.substr(0, kValueWidth - 1)) + "~";
}

std::vector<std::string> ParseLine(std::string_view line) {
    std::vector<std::string> values;
    size_t pos = 0;
    while ((pos = line.find('+', pos)) != std::string_view::npos) {
        if (line.size() - pos - 1 < kValueWidth) break;
        const std::string_view field = line.substr(pos + 1, kValueWidth);
        // "    0012" gives "12", and "00000000" finds no start and gives "0".
        const size_t start = field.find_first_not_of(" 0");
        if (start != std::string_view::npos)
            values.emplace_back(field.substr(start));
        else
            values.emplace_back(field.find('0') != std::string_view::npos ? "0" : "");
        // Jumps over the whole field, so a "+" inside a value starts no word.
        pos += 1 + kValueWidth;
    }
    return values;
}

}  // namespace code_block
