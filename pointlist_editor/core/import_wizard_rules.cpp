/*
 * Holds the import wizard's decisions as plain functions on the template, the line range and the
 * columns, with no window involved. FirstRange turns a template's line settings into the range
 * shown, and LeaveLineStep turns the range back. The separator functions translate between a
 * string and the delimiter choices. The two column steps bring the columns in line with the
 * preview, and the last functions judge which types have been assigned.
 */
#include "pointlist_editor/core/import_wizard_rules.h"

#include <algorithm>

#include "pointlist_editor/core/list_wizard_columns.h"

namespace ostrin {

// A refused or unchanged value returns nullopt and leaves the range alone. The change is old minus
// new: moving the start from 1 to 4 gives -3, three lines fewer at the top.
std::optional<RangeChange> SetStartingLine(LineRange& r, long long value) {
    if (value < 1 || value > r.end || value == r.start) return std::nullopt;
    const RangeChange change{int(r.start - value), 0};
    r.start = int(value);
    return change;
}

// Here the change is new minus old, so a negative number again means a shorter range: 10 to 8
// gives -2.
std::optional<RangeChange> SetEndingLine(LineRange& r, long long value) {
    if (value < 1 || value < r.start || value == r.end || value > r.candidates) return std::nullopt;
    const RangeChange change{0, int(value - r.end)};
    r.end = int(value);
    return change;
}

// Starts from the full range, so a setting that a setter refuses falls back to it. With 10
// candidates, start_line 2 and 3 ignored lines give 3 to 7. With start_line 8 the start is 9, the
// end 7 is refused and stays 10.
LineRange FirstRange(int candidates, const UserAsciiFile& d) {
    LineRange r{1, candidates, candidates};
    SetStartingLine(r, d.start_line > 0 ? (long long)d.start_line + 1 : 1);
    const long long end = (long long)candidates - d.end_lines_to_ignore;
    SetEndingLine(r, end > 0 ? end : candidates);
    return r;
}

void LeaveLineStep(UserAsciiFile& d, const LineRange& r, std::string_view key_words,
                   std::string_view first_key_words) {
    // Candidate lines begin after the key words, so columns laid out for other key words no longer
    // fit the text.
    if (key_words != first_key_words) d.columns.clear();
    // The range counts from 1 and includes its end, while the template stores lines skipped: 3 to
    // 7 of 10 becomes 2 and 3.
    d.start_line = r.start - 1;
    d.end_lines_to_ignore = r.candidates - r.end;
    d.key_words = std::string(key_words.substr(0, UserAsciiFile::kMaxKeyWords));
}

DelimiterChoices ChoicesFromSeparators(std::string_view separators) {
    DelimiterChoices c;
    for (size_t i = 0; i < separators.size(); ++i) {
        switch (separators[i]) {
            case '\t':
                c.tab = true;
                break;
            case ',':
                c.comma = true;
                break;
            case ';':
                c.semicolon = true;
                break;
            case ' ':
                c.space = true;
                break;
            default:
                // The first character outside the four takes the whole remainder with it: ",|;"
                // gives comma and the other text "|;", with semicolon left unset.
                c.other = true;
                c.other_text = std::string(separators.substr(i));
                return c;
        }
    }
    return c;
}

// The order is fixed, so a string may come back rearranged: ";," returns as ",;". The other text
// must stay last, because ChoicesFromSeparators reads it to the end.
std::string SeparatorsFromChoices(const DelimiterChoices& c) {
    std::string s;
    if (c.tab) s += '\t';
    if (c.comma) s += ',';
    if (c.space) s += ' ';
    if (c.semicolon) s += ';';
    if (c.other) s += c.other_text;
    return s;
}

// Each ticked box counts as 1 and takes one character from the separator limit.
int OtherTextCapacity(const DelimiterChoices& c) {
    return int(UserAsciiFile::kMaxSeparators) - c.tab - c.semicolon - c.comma - c.space;
}

// The letters t and b are refused, and empty text is accepted.
bool IsAcceptedOtherText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c >= 32 && c < 128 && c != 't' && c != 'b';
    });
}

// Cuts at the first column that ends past the longest line and drops all after it, even those that
// would fit. With length 20, a column at 10 of width 10 stays and one of width 11 goes. The sum is
// widened so that it cannot overflow int.
void DropColumnsBeyond(Columns& columns, int longest_line) {
    const auto beyond = std::find_if(columns.begin(), columns.end(), [&](const auto& c) {
        return (long long)c.position + c.width > longest_line;
    });
    columns.erase(beyond, columns.end());
}

void LeaveFixedWidthStep(Columns& columns, const std::vector<int>& log,
                         const std::vector<int>& preview_widths) {
    // The replay starts from at least one column, the whole line before any boundary was set.
    if (columns.empty()) columns.emplace_back();
    ReplayBoundaryLog(log, columns);
    // A log that did not fit the columns (none the wizard makes) still leaves one column per
    // preview column.
    columns.resize(preview_widths.size());
    // Positions are rebuilt from the preview: widths 5, 8 and 4 give positions 0, 5 and 13.
    int position = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        columns[i].position = position;
        columns[i].width = preview_widths[i];
        position += preview_widths[i];
    }
}

void LeaveDelimitedStep(Columns& columns, int preview_columns) {
    // An equal count keeps the types already assigned. Otherwise all are dropped, and each new
    // column's position is its field index.
    if (int(columns.size()) == preview_columns) return;
    columns.clear();
    for (int i = 0; i < preview_columns; ++i) columns.push_back({kColUnassigned, i, 0});
}

// Several columns of one type set the same bit once.
int AssignmentFlags(const Columns& columns) {
    int flags = 0;
    for (const auto& c : columns) {
        if (c.type == kColNorth) flags |= 1;
        if (c.type == kColEast) flags |= 2;
        if (c.type == kColHeight) flags |= 4;
    }
    return flags;
}

// Accepts north with east (3), both with height (7), or height alone (4). North or east without
// the other is incomplete, with or without height.
bool AssignmentComplete(const Columns& columns) {
    const int f = AssignmentFlags(columns);
    return f == 3 || f == 7 || f == 4;
}

// One column in these closed ranges is enough; 46, 47, 52 and 53 lie outside them.
bool NeedsRestrictedMenu(const Columns& columns) {
    return std::any_of(columns.begin(), columns.end(), [](const auto& c) {
        return (c.type >= 42 && c.type <= 45) || (c.type >= 48 && c.type <= 51) ||
               (c.type >= 54 && c.type <= 61);
    });
}

bool AnyAssigned(const Columns& columns) {
    return std::any_of(columns.begin(), columns.end(),
                       [](const auto& c) { return c.type != kColUnassigned; });
}

}  // namespace ostrin
