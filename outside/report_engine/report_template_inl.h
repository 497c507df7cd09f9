/*
 * Fills the {name} placeholders of a text in one pass from left to right. An inserted value is not
 * scanned again, and a doubled brace gives one literal brace.
 */
#pragma once
// Template of Substitute, kept apart from the declarations.
#include <optional>
#include <string>
#include <string_view>

namespace report_engine {

template <typename Lookup>
std::string Substitute(std::string_view text, const Lookup& lookup) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const size_t end = text.find('}', i + 1);
            if (end != std::string_view::npos) {
                const std::string_view name = text.substr(i + 1, end - i - 1);
                const std::optional<std::string> value = lookup(name);
                if (value) {
                    out += *value;
                    i = end;
                    continue;
                }
            }
        }
        // An unclosed "{" or a name the lookup does not know also ends up here, so such text stays
        // as written.
        out += c;
    }
    return out;
}

}  // namespace report_engine
