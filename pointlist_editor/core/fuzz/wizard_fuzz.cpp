// Random bytes through the import wizard's logic: the first bytes choose the key words, the
// delimiters, the character width and a run of mouse edits; the rest is the file. The file is
// loaded, its candidate lines filled as delimited columns and formatted, and the mouse edits'
// log replayed on a template's columns, which must then match the preview's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pointlist_editor/core/import_lines.h"
#include "pointlist_editor/core/import_wizard_rules.h"
#include "pointlist_editor/core/list_wizard_columns.h"

namespace {

constexpr size_t kControl = 24;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kControl) return 0;
    const auto* c = reinterpret_cast<const char*>(data);
    std::string bytes(c + kControl, size - kControl);
    ostrin::ImportLines lines;
    if (lines.LoadBytes(bytes) != ostrin::ImportLines::Load::kLoaded) return 0;

    const std::string key_words(c, data[0] % 3);
    if (lines.AnyContains(key_words)) lines.SelectCandidates(key_words);
    const std::string delimiters(c + 3, data[3] % 4);
    const bool merge = data[4] & 1;
    ostrin::DelimitedWidths widths(delimiters, merge);
    size_t longest = 0;
    for (size_t i = 0; i < lines.CandidateCount(); ++i) {
        widths.Add(lines.Candidate(i));
        longest = std::max(longest, lines.Candidate(i).size());
    }
    ostrin::ListWizardColumns delimited(1 + data[5] % 16);
    for (int w : widths.Widths()) delimited.AppendColumn(w);
    for (size_t i = 0; i < lines.CandidateCount() && i < 64; ++i) {
        const std::string row = delimited.FormatDelimitedRow(lines.Candidate(i), delimiters, merge);
        delimited.FormatFixedRow(row);
    }

    // Mouse edits on the fixed-width preview; each one that changes the columns is logged.
    ostrin::ListWizardColumns fixed(1 + data[6] % 16);
    fixed.AddBoundary(int(std::min<size_t>(longest, ostrin::ListWizardColumns::kMaxWidth)));
    for (size_t k = 8; k + 2 < kControl; k += 3) {
        const int x = (data[k + 1] | data[k + 2] << 8) % (fixed.TotalPixels() + 32);
        const int chars = fixed.TotalChars();
        switch (data[k] % 4) {
            case 0:
                fixed.Click(x);
                Check(fixed.TotalChars() == chars);
                break;
            case 1:
                fixed.DoubleClick(x);
                Check(fixed.TotalChars() == chars);
                break;
            case 2:
                fixed.DividerDoubleClick(data[k + 1] % 8);
                break;
            default:
                fixed.DividerDragEnd(data[k + 1] % 8, data[k + 2] * 2);
                break;
        }
        for (int i = 0; i < fixed.Count(); ++i) Check(fixed.Width(i) >= 0);
    }
    ostrin::Columns columns;
    ostrin::LeaveFixedWidthStep(columns, fixed.Log(), fixed.Widths());
    Check(int(columns.size()) == fixed.Count());
    ostrin::Columns replayed(1);
    ostrin::ReplayBoundaryLog(fixed.Log(), replayed);
    Check(replayed.size() == columns.size());
    fixed.FormatFixedRow(lines.Count() ? lines.Line(0) : std::string_view());
    return 0;
}
