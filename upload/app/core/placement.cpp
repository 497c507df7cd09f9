/*
 * Restores and saves a window rectangle, converting the stored edges into a position and a size.
 * ChoosePlacement has ReadStoredPlacement parse the four numbers, passes them through
 * FitWindowToScreen, and takes the fallback when either step refuses. StorePlacement writes the
 * same four keys, so its output is what the next ReadStoredPlacement parses.
 */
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
    // The position is settled before the size, because the cuts below are measured from it. On a
    // work area 1024 wide, x = 900 fails since 1150 > 1024, so x becomes 0 and 1 is returned.
    if (int64_t{cs.x} + 250 > w) {
        cs.x = 0;
        changed = 1;
    }
    if (int64_t{cs.y} + 150 > h) {
        cs.y = 0;
        changed = 1;
    }
    // A window at x = 600 and 640 wide on 1024 is cut to 424 without being reported. Where x
    // passed the test above, at least 250 remain after the cut.
    if (int64_t{cs.x} + cs.cx > w) cs.cx = int(w - cs.x);
    if (int64_t{cs.y} + cs.cy > h) cs.cy = int(h - cs.y);
    // This catches a stored width that was small from the start, and also zero or negative ones,
    // as when the right edge lies left of the left edge.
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
    constexpr int64_t lo = std::numeric_limits<int>::min();
    constexpr int64_t hi = std::numeric_limits<int>::max();
    // A missing key reads 0; a value that is not one whole number within an int is no stored
    // placement at all (the file is the user's to edit).
    int64_t v[4] = {};
    const std::string_view keys[4] = {g_strLeft, g_strTop, g_strRight, g_strBottom};
    for (int i = 0; i < 4; ++i) {
        const std::string text =
            platform::GetProfileString(settings_file, g_strSettings, keys[i], "0");
        const std::optional<long long> n = platform::ParseInt(text);
        if (!n || *n < lo || *n > hi) return false;
        v[i] = *n;
    }
    // Two ints can lie further apart than an int holds: left -2147483648 and right 1 give
    // 2147483649. The size is therefore checked before it is narrowed, and *cs stays untouched on
    // failure.
    const int64_t cx = v[2] - v[0];
    const int64_t cy = v[3] - v[1];
    if (cx < lo || cx > hi || cy < lo || cy > hi) return false;
    *cs = CreateParams{int(v[0]), int(v[1]), int(cx), int(cy)};
    return true;
}

CreateParams ChoosePlacement(const std::string& settings_file, int width, int height,
                             const CreateParams& fallback) {
    CreateParams cs;
    if (!ReadStoredPlacement(settings_file, &cs)) return fallback;
    // With all four keys missing the size is 0 by 0, which FitWindowToScreen reports by 1, so the
    // fallback is used.
    return FitWindowToScreen(cs, width, height) == 1 ? fallback : cs;
}

bool StorePlacement(const std::string& settings_file, const FramePlacement& placement) {
    if (settings_file.empty()) return false;
    bool ok = platform::WriteProfileString(settings_file, g_strSettings, g_strStyle,
                                           platform::CFormat("%d", placement.style));
    // After a minimised or maximised close, the rectangle of the last normal close stays in the
    // file.
    if (placement.style != 0) return ok;
    const std::pair<std::string_view, int> values[] = {{g_strLeft, placement.left},
                                                       {g_strTop, placement.top},
                                                       {g_strRight, placement.right},
                                                       {g_strBottom, placement.bottom}};
    // The write stands before "&& ok" so that the remaining keys are still written after one has
    // failed; a single failure makes the result false.
    for (const auto& [key, value] : values)
        ok = platform::WriteProfileString(settings_file, g_strSettings, key,
                                          platform::CFormat("%d", value)) &&
             ok;
    return ok;
}

}  // namespace ulmar
