#pragma once
// Name building shared by the parts of the store.
#include <string>

#include "platform/c_locale.h"

namespace selvane::detail {

// A section of a word and a name: "CURRENTSETTINGS" and "KX600" give "CURRENTSETTINGS_KX600".
inline std::string Section(const std::string& word, const std::string& name) {
    return word + "_" + name;
}
// A key of a word and a number: "Portname" and 3 give "Portname3".
inline std::string Key(const std::string& word, unsigned n) {
    return word + platform::CFormat("%u", n);
}

// Port slots are 1 to 255; numbered walks over slots stop there even in a damaged file.
inline constexpr unsigned kMaxSlots = 255;

}  // namespace selvane::detail
