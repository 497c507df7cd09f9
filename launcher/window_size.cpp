/*
 * Keeps the launcher's window size as "width,height" profile text; the smallest size is enforced
 * on loading, not on parsing or storing.
 */
#include "launcher/window_size.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "launcher/modules.h"
#include "platform/profile.h"

namespace brevant {
namespace {

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text such as "900px"; from_chars itself fails on empty text,
    // a leading space or overflow.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return {};
    return value;
}

}  // namespace

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {};
    const auto width = Number(text.substr(0, comma));
    // A second comma stays in this part, so "900,730,1" is refused.
    const auto height = Number(text.substr(comma + 1));
    if (!width || !height) return {};
    return WindowSize{*width, *height};
}

WindowSize LoadWindowSize() {
    const auto stored =
        ParseWindowSize(platform::GetProfileString(kIniFile, kSection, kWindowSizeKey, ""));
    if (!stored) return kFirstWindow;
    // Each side grows on its own: a stored "1000,400" loads as 1000 x 546.
    return {std::max(stored->width, kSmallestWindow.width),
            std::max(stored->height, kSmallestWindow.height)};
}

// Writes the size unchecked; a zero or negative side makes the next load return kFirstWindow.
bool StoreWindowSize(WindowSize size) {
    return platform::WriteProfileString(
        kIniFile, kSection, kWindowSizeKey,
        std::to_string(size.width) + "," + std::to_string(size.height));
}

}  // namespace brevant
