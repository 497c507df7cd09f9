#include "upload/app/core/placement.h"

#include <cstdint>
#include <limits>

#include "platform/c_locale.h"
#include "platform/profile.h"
#include "upload/engine/vocabulary.h"

namespace ulmar {

int FitWindowToScreen(CreateParams& cs, int width, int height) {
    // The arithmetic runs in 64 bits: stored values come from a file the user can edit.
    const int64_t w = width;
    const int64_t h = height;
    int changed = 0;
    if (cs.x < 0) cs.x = 0;
    if (cs.y < 0) cs.y = 0;
    if (int64_t{cs.x} + 250 > w) {
        cs.x = 0;
        changed = 1;
    }
    if (int64_t{cs.y} + 150 > h) {
        cs.y = 0;
        changed = 1;
    }
    if (int64_t{cs.x} + cs.cx > w) cs.cx = int(w - cs.x);
    if (int64_t{cs.y} + cs.cy > h) cs.cy = int(h - cs.y);
    if (cs.cx < 250) {
        cs.cx = int(w - cs.x);
        changed = 1;
    }
    if (cs.cy < 150) {
        cs.cy = int(h - cs.y);
        changed = 1;
    }
    return changed;
}

bool ReadStoredPlacement(const std::string& settings_file, CreateParams* cs) {
    const int left = platform::GetProfileInt(settings_file, g_strSettings, g_strLeft, 0);
    const int top = platform::GetProfileInt(settings_file, g_strSettings, g_strTop, 0);
    const int right = platform::GetProfileInt(settings_file, g_strSettings, g_strRight, 0);
    const int bottom = platform::GetProfileInt(settings_file, g_strSettings, g_strBottom, 0);
    const int64_t cx = int64_t{right} - left;
    const int64_t cy = int64_t{bottom} - top;
    constexpr int64_t lo = std::numeric_limits<int>::min();
    constexpr int64_t hi = std::numeric_limits<int>::max();
    if (cx < lo || cx > hi || cy < lo || cy > hi) return false;
    *cs = CreateParams{left, top, int(cx), int(cy)};
    return true;
}

bool StorePlacement(const std::string& settings_file, const FramePlacement& placement) {
    if (settings_file.empty()) return false;
    bool ok = platform::WriteProfileString(settings_file, g_strSettings, g_strStyle,
                                           platform::CFormat("%d", placement.style));
    if (placement.style != 0) return ok;
    const std::pair<std::string_view, int> values[] = {{g_strLeft, placement.left},
                                                       {g_strTop, placement.top},
                                                       {g_strRight, placement.right},
                                                       {g_strBottom, placement.bottom}};
    for (const auto& [key, value] : values)
        ok = platform::WriteProfileString(settings_file, g_strSettings, key,
                                          platform::CFormat("%d", value)) &&
             ok;
    return ok;
}

}  // namespace ulmar
