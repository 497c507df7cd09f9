#pragma once
// The import wizard's rules that need no window: the range of lines of step 1, the delimiter
// choices of step 2, what leaving each step writes into the template, and the assignment rule
// of step 3.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pointlist_editor/core/template_store.h"

namespace ostrin {

using Columns = std::vector<UserAsciiFile::ColumnData>;

// Step 1: the working lines are the candidate lines `start` to `end` (counted from 1).
struct LineRange {
    int start = 1;
    int end = 0;
    int candidates = 0;
};
// Rows that a range change adds (> 0) or removes (< 0) at the top and at the bottom.
struct RangeChange {
    int top = 0;
    int bottom = 0;
};
// A typed starting or ending line; nullopt when the value is ignored (outside its range or
// unchanged), and the range stays.
std::optional<RangeChange> SetStartingLine(LineRange& range, long long value);
std::optional<RangeChange> SetEndingLine(LineRange& range, long long value);
// The range of first display from the template's start line and end lines to ignore.
LineRange FirstRange(int candidates, const UserAsciiFile& descriptor);
// Leaving step 1: the start line, the end lines to ignore and the key words; the columns go
// when the key words differ from those of the step's first display.
void LeaveLineStep(UserAsciiFile& descriptor, const LineRange& range, std::string_view key_words,
                   std::string_view first_key_words);

// Step 2: the five delimiter choices.
struct DelimiterChoices {
    bool tab = false;
    bool semicolon = false;
    bool comma = false;
    bool space = false;
    bool other = false;
    std::string other_text;
    bool operator==(const DelimiterChoices&) const = default;
};
// The check boxes for the separators: each of TAB ; , and blank checks its box; from the
// first other character on the rest is the "Other" text.
DelimiterChoices ChoicesFromSeparators(std::string_view separators);
// The separators in their order: TAB, comma, blank, semicolon, then the "Other" text.
std::string SeparatorsFromChoices(const DelimiterChoices& choices);
// How many characters the "Other" field may hold so that the separators stay within their
// field: 5 less one for each checked box.
int OtherTextCapacity(const DelimiterChoices& choices);
// True when the "Other" text can be used and stored: 7-bit characters, but no control
// characters (which would break the template file's line) and not the letters t and b (which
// it reads back as TAB and blank).
bool IsAcceptedOtherText(std::string_view text);

// Step 2, fixed width, first display: the columns from the first one that ends beyond the
// longest line go.
void DropColumnsBeyond(Columns& columns, int longest_line);
// Leaving step 2, fixed width: the boundary log replayed on the columns, then positions and
// widths from the preview's columns.
void LeaveFixedWidthStep(Columns& columns, const std::vector<int>& log,
                         const std::vector<int>& preview_widths);
// Leaving step 2, delimited: one unassigned column per preview column when the counts differ.
void LeaveDelimitedStep(Columns& columns, int preview_columns);

// Step 3: 1 for an X column, 2 for Y, 4 for H.
int AssignmentFlags(const Columns& columns);
// A template gives both plan coordinates (with or without the height) or the height alone.
bool AssignmentComplete(const Columns& columns);
// Column types that only the restricted menu (Delete, Delete all) can handle.
bool NeedsRestrictedMenu(const Columns& columns);
bool AnyAssigned(const Columns& columns);

}  // namespace ostrin
