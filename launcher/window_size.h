#pragma once
// The size of the launcher's window, kept between runs: it opens at the size the user left it
// at, else at the size that shows the largest hosted tool's form whole (the road alignment
// editor's 900 x 700 below the tab strip), and never smaller than its own dialog's 888 x 546.
#include <optional>
#include <string_view>

namespace brevant {

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

inline constexpr WindowSize kSmallestWindow{888, 546};
inline constexpr WindowSize kFirstWindow{900, 730};
// "LastUserData" "WindowSize" in the launcher's profile, "width,height".
inline constexpr char kWindowSizeKey[] = "WindowSize";

// "width,height" with each a whole number; nullopt for anything else.
std::optional<WindowSize> ParseWindowSize(std::string_view text);
// The stored size grown to the smallest one, else the first size.
WindowSize LoadWindowSize();
bool StoreWindowSize(WindowSize size);

}  // namespace brevant
