/*
 * Finds the filter by plain character search without reading the parentheses, so "(*.c)" gives
 * "c)".
 */
#include "data_exchange/app/frame/filter_rule.h"

namespace travan {

std::string FilterOfText(std::string_view text) {
    if (text.find("*.*") != std::string_view::npos) return "*";
    const size_t dot = text.find('.');
    // The length test keeps a closing dot from giving an empty filter.
    if (dot != std::string_view::npos && dot + 1 < text.size())
        return std::string(text.substr(dot + 1, 3));
    return std::string(text);
}

}  // namespace travan
