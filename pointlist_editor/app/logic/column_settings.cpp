/*
 * Loads and saves the thirteen column flags and turns them into grid widths and a column count.
 * Index i belongs to key i + 1 and grid column i + 1, except that columns 2 and 3 both follow
 * used[1]; used[0] and used[2] are stored but affect neither width nor count.
 */
#include "pointlist_editor/app/logic/column_settings.h"

#include <string>

#include "platform/c_locale.h"
#include "platform/profile.h"

namespace ostrin {
namespace {

constexpr char kSection[] = "UsedColumns";

std::string KeyOf(int i) {
    return platform::CFormat("Column%dUsed", i + 1);
}

}  // namespace

void LoadColumnSettings(std::string_view ini, ColumnFlags& flags) {
    for (int i = 0; i < 13; ++i) {
        const int v = platform::GetProfileInt(ini, kSection, KeyOf(i), 5);
        if (i < 5 ? (v == 1 || v == 5) : v == 1) flags.used[size_t(i)] = 1;
    }
}

bool SaveColumnSettings(std::string_view ini, const ColumnFlags& flags) {
    bool ok = true;
    // The &= does not short-circuit, so the remaining keys are still written after one fails.
    for (int i = 0; i < 13; ++i)
        ok &= platform::WriteProfileString(ini, kSection, KeyOf(i),
                                           platform::CFormat("%d", flags.used[size_t(i)]));
    return ok;
}

int ColumnWidthFor(const ColumnFlags& flags, int col, int width) {
    if (col == 1) return width;
    if (col == 2 || col == 3) return flags.used[1] ? width : 0;
    if (col >= 4 && col <= 13) return flags.used[size_t(col - 1)] ? width : 0;
    return 0;
}

int VisibleColumnCount(const ColumnFlags& flags) {
    int count = 1;
    if (flags.used[1]) count += 2;
    // Starts at 3 because used[1] has already counted N and E; freshly constructed flags give 1 +
    // 1 = 2.
    for (int i = 3; i < 13; ++i)
        if (flags.used[size_t(i)]) ++count;
    return count;
}

}  // namespace ostrin
