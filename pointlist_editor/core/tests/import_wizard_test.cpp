/*
 * Checks the import wizard's logic without its windows, from loading a file's lines to reading
 * points with the template that results. ImportLines splits and filters the text,
 * ListWizardColumns turns mouse positions into column boundaries and logs the edits, and the step
 * rules carry ranges, separators and that log into a UserAsciiFile. The template store then has to
 * keep the descriptor unchanged. The last tests close the circle: the reader must give the rows
 * the wizard promised, both directly and from the stored template.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/testing/file_size_limit.h"
#include "pointlist_editor/core/ascii_reader.h"
#include "pointlist_editor/core/import_lines.h"
#include "pointlist_editor/core/import_wizard_rules.h"
#include "pointlist_editor/core/list_wizard_columns.h"
#include "pointlist_editor/core/tests/test_host.h"

namespace ostrin {
namespace {

using testing::TestHost;
using Lines = std::vector<std::string>;

// Copies the lines out, so that a whole load can be compared with one list.
Lines AllLines(const ImportLines& l) {
    Lines out;
    for (size_t i = 0; i < l.Count(); ++i) out.emplace_back(l.Line(i));
    return out;
}

TEST(ImportLines, LineEndsBlanksAndRefusals) {
    // Exactly one piece long. As the last piece it loads without a line feed; one more byte makes
    // it a piece with text after it, and the load is refused.
    const std::string no_lf(ImportLines::kPiece, 'x');
    // The first piece ends after its line feed; what follows is blank lines only.
    const std::string blank_tail =
        std::string(ImportLines::kPiece - 2, 'y') + "\n" + std::string(3000, '\n');
    struct Case {
        // An empty line between others is kept as a single blank, while blank lines at the end are
        // dropped. The final \x01 of one case counts as blank too.
        std::string bytes;
        ImportLines::Load result;
        Lines lines;
    } cases[] = {
        {"a;b\r\n\r\nc;d\r\n", ImportLines::Load::kLoaded, {"a;b", " ", "c;d"}},
        {"a\n\rb\r\nc", ImportLines::Load::kLoaded, {"a", "b", "c"}},  // LF CR, CR LF: one end
        {"a\r\rb", ImportLines::Load::kLoaded, {"a", " ", "b"}},
        {"a\rb\rc\r", ImportLines::Load::kLoaded, {"a", "b", "c"}},  // CR alone
        {"p 1\n\n  \t \r\n\x01", ImportLines::Load::kLoaded, {"p 1"}},
        {std::string("a\0b\n\xE9", 5),
         ImportLines::Load::kLoaded,
         {std::string("a\0b", 3), "\xE9"}},
        {"", ImportLines::Load::kLoaded, {}},
        {"  \r\n\t\n", ImportLines::Load::kOnlyBlanks, {}},
        {no_lf, ImportLines::Load::kLoaded, {no_lf}},  // the last piece needs no line feed
        {no_lf + "\n", ImportLines::Load::kNoLineFeed, {}},
        {blank_tail, ImportLines::Load::kLoaded, {std::string(ImportLines::kPiece - 2, 'y')}},
    };
    for (const auto& c : cases) {
        ImportLines lines;
        // Some inputs fill a whole piece, so a failure prints just their first 20 bytes.
        EXPECT_EQ(lines.LoadBytes(c.bytes), c.result) << c.bytes.substr(0, 20);
        EXPECT_EQ(AllLines(lines), c.lines) << c.bytes.substr(0, 20);
    }
    platform::testing::ScopedTempDir dir;
    ImportLines lines;
    EXPECT_EQ(lines.LoadFile(dir.File("missing.txt")), ImportLines::Load::kCannotOpen);
    // A directory is refused in the same way as a file that does not exist.
    EXPECT_EQ(lines.LoadFile(dir.path()), ImportLines::Load::kCannotOpen);
    // The object can be loaded again after a failed attempt.
    EXPECT_EQ(lines.LoadFile(dir.Write("p.txt", "P1 1\r\nP2 2\r\n")), ImportLines::Load::kLoaded);
    EXPECT_EQ(AllLines(lines), (Lines{"P1 1", "P2 2"}));
}

TEST(ImportLines, KeyWordsSelectTheTextAfterThem) {
    ImportLines lines;
    ASSERT_EQ(lines.LoadBytes("PT 1 2 3\nX 4 5 6\nA PT 7 PT\nPT\n"), ImportLines::Load::kLoaded);
    EXPECT_FALSE(lines.AnyContains("Q"));
    EXPECT_TRUE(lines.AnyContains(""));
    // A candidate is the text after the first occurrence of the key words: "A PT 7 PT" gives " 7
    // PT". A line that ends with them still counts, as an empty candidate, and "X 4 5 6" is left
    // out.
    lines.SelectCandidates("PT");
    ASSERT_EQ(lines.CandidateCount(), 3u);
    EXPECT_EQ(lines.Candidate(0), " 1 2 3");
    EXPECT_EQ(lines.Candidate(1), " 7 PT");
    EXPECT_EQ(lines.Candidate(2), "");
    // Empty key words lift the filter, and the candidates are whole lines again.
    lines.SelectCandidates("");
    EXPECT_EQ(lines.CandidateCount(), 4u);
    EXPECT_EQ(lines.Candidate(1), "X 4 5 6");
}

// Columns of `widths` characters, 8 pixels a character.
ListWizardColumns Cols(std::vector<int> widths) {
    // AddBoundary takes a position from the start of the line, not a width, so the widths are
    // summed: {3, 10} sets boundaries at 3 and 13.
    ListWizardColumns c(8);
    int end = 0;
    for (int w : widths) c.AddBoundary(end += w);
    return c;
}

// Pixel x of character position p, as a click lands on it.
int XOf(const ListWizardColumns& c, int p) {
    // Finds the column that contains p. A position on a boundary belongs to the column on its
    // right, and the end of the line to the last column.
    int column = 0, start = 0;
    while (column + 1 < c.Count() && start + c.Width(column) <= p) start += c.Width(column++);
    // Text starts half a cell into its column. For widths {4, 6}, position 5 is in column 1 at 40
    // + 1 x 8 + 4 = 52.
    return c.PixelStart(column) + (p - start) * c.CharWidth() + c.CharWidth() / 2;
}

TEST(ListWizardColumns, BoundaryEditsWithTheMouse) {
    enum class Op { kClick, kDoubleClick, kDivider, kDrag };
    struct Case {
        const char* what;
        std::vector<int> widths;
        Op op;
        // For a drag this is the column whose divider moves, and drag_to is the pixel where it is
        // dropped.
        int arg;  // a character position, a divider's column
        int drag_to = 0;
        std::vector<int> after;
        // A split of column c is logged as c, and the removal of the boundary after column c as
        // -(c + 1): -1 for column 0, -2 for column 1. A drag that only shifts a boundary logs
        // nothing, since the number of columns stays the same.
        std::vector<int> log;
    } cases[] = {
        {"a click splits at its position", {10}, Op::kClick, 4, 0, {4, 6}, {0}},
        {"the left part of a later column", {3, 10}, Op::kClick, 5, 0, {3, 2, 8}, {1}},
        {"a click on a boundary", {4, 6}, Op::kClick, 4, 0, {4, 6}, {}},
        {"a click at the very left", {10}, Op::kClick, 0, 0, {10}, {}},
        {"a double-click on a boundary merges", {4, 6}, Op::kDoubleClick, 4, 0, {10}, {-1}},
        {"the boundary after column 1", {2, 3, 4}, Op::kDoubleClick, 5, 0, {2, 7}, {-2}},
        {"a double-click at the very left", {4, 6}, Op::kDoubleClick, 0, 0, {4, 6}, {}},
        {"a double-click at the end of the last", {4, 6}, Op::kDoubleClick, 10, 0, {4, 6}, {}},
        {"a double-click inside a column", {4, 6}, Op::kDoubleClick, 2, 0, {4, 6}, {}},
        {"the divider after column 0", {4, 6}, Op::kDivider, 0, 0, {10}, {-1}},
        {"the divider after the last column", {4, 6}, Op::kDivider, 1, 0, {4}, {-2}},
        {"a divider that no longer exists", {4, 6}, Op::kDivider, 5, 0, {4, 6}, {}},
        // Pixel widths: (4 + 1) x 8 = 40 and (6 + 1) x 8 = 56.
        {"a drag by less than a cell, right", {4, 6}, Op::kDrag, 0, 40 + 7, {4, 6}, {}},
        {"a drag by less than a cell, left", {4, 6}, Op::kDrag, 0, 40 - 7, {4, 6}, {}},
        {"two cells right", {4, 6}, Op::kDrag, 0, 40 + 16, {6, 4}, {}},
        {"three cells left", {4, 6}, Op::kDrag, 0, 40 - 24, {2, 8}, {}},
        {"to one cell: undone", {4, 6}, Op::kDrag, 0, 8, {4, 6}, {}},
        {"past the next column's end: undone", {4, 6}, Op::kDrag, 0, 96, {4, 6}, {}},
        {"the last column: undone", {4, 6}, Op::kDrag, 1, 80, {4, 6}, {}},
        {"to nothing: merged", {4, 6}, Op::kDrag, 0, 0, {10}, {-1}},
    };
    for (const auto& c : cases) {
        ListWizardColumns cols = Cols(c.widths);
        switch (c.op) {
            case Op::kClick:
                // The pixel is worked out from the layout before the edit, the one the user would
                // see when clicking.
                cols.Click(XOf(cols, c.arg));
                break;
            case Op::kDoubleClick:
                cols.DoubleClick(XOf(cols, c.arg));
                break;
            case Op::kDivider:
                cols.DividerDoubleClick(c.arg);
                break;
            case Op::kDrag:
                cols.DividerDragEnd(c.arg, c.drag_to);
                break;
        }
        EXPECT_EQ(cols.Widths(), c.after) << c.what;
        EXPECT_EQ(cols.Log(), c.log) << c.what;
        for (int i = 0; i < cols.Count(); ++i)  // every header section (characters + 1) cells
            EXPECT_EQ(cols.PixelWidth(i), (cols.Width(i) + 1) * 8) << c.what << " column " << i;
    }
    // Beyond the last column's right edge nothing is edited.
    ListWizardColumns one = Cols({10});
    // Ten characters take (10 + 1) x 8 = 88 pixels, so 87 is the last pixel inside and 88 the
    // first outside.
    EXPECT_FALSE(one.Click(88));
    EXPECT_FALSE(one.DoubleClick(88));
    EXPECT_EQ(one.ColumnFromPoint(87), 0);
    EXPECT_EQ(one.ColumnFromPoint(89), -1);
}

TEST(ListWizardColumns, PointToCharacterPosition) {
    const ListWizardColumns cols = Cols({4, 6});  // pixels 0-40 and 40-96, text from x = 4
    struct Case {
        // A pixel goes to the nearest gap between characters. 4 + 3 x 8 + 5 = 33 is 29 pixels into
        // the text, closer to 4 cells (32) than to 3 (24), so it means position 4 and hits the
        // boundary although it still lies in column 0.
        int x, position;
        bool on_boundary;
    } cases[] = {
        {0, 0, true},      {4, 0, true},           {8, 0, true},  // within the first half cell
        {9, 1, false},     {12, 1, false},         {4 + 3 * 8 + 5, 4, true},
        {4 + 36, 4, true}, {4 + 40 + 8, 5, false}, {95, 10, true},
    };
    for (const auto& c : cases) {
        const auto hit = cols.PositionAt(c.x);
        EXPECT_EQ(hit.position, c.position) << c.x;
        EXPECT_EQ(hit.on_boundary, c.on_boundary) << c.x;
    }
}

TEST(ListWizardColumns, FillsAndRowTexts) {
    // Lines of 5 and 8 characters: one column of 8, 9 cells wide.
    ListWizardColumns plain(7);
    plain.AddBoundary(8);
    EXPECT_EQ(plain.Widths(), std::vector<int>{8});
    EXPECT_EQ(plain.PixelWidth(0), 9 * 7);
    // The row numbers get a column in front of the existing ones, which shifts every later column
    // index by one.
    plain.AddRowNumbers(4);
    EXPECT_EQ(plain.Widths(), (std::vector<int>{4, 8}));

    const ListWizardColumns cols = Cols({2, 3});
    EXPECT_EQ(cols.FormatFixedRow("abcdefgh"), "ab cde fgh");  // the rest follows
    // A blank follows each column that the line fills. "cd" fills two of three characters, so
    // nothing is added after it.
    EXPECT_EQ(cols.FormatFixedRow("abcd"), "ab cd");
    EXPECT_EQ(cols.FormatFixedRow(""), "");

    DelimitedWidths widths(";", false);
    widths.Add("a;b;c");
    widths.Add("dd;e");
    // Each width is the longest field seen at that place: "dd" raises the first to 2, and the line
    // with two fields leaves the third at 1.
    ASSERT_EQ(widths.Widths(), (std::vector<int>{2, 1, 1}));
    ListWizardColumns delimited(8);
    int end = 0;
    for (int w : widths.Widths()) delimited.AddBoundary(end += w);
    EXPECT_EQ(delimited.Widths(), (std::vector<int>{2, 1, 1}));
    // Fields are padded to their column's width and the separators left out: "a " + "b" + "c".
    EXPECT_EQ(delimited.FormatDelimitedRow("a;b;c", ";", false), "a bc");
    // The absent third field is filled with a blank, so the row is as wide as the columns.
    EXPECT_EQ(delimited.FormatDelimitedRow("dd;e", ";", false), "dde ");
    // Takes the padded row from above and adds the blank after each column, matching headers that
    // are one cell wider than their text. The last column is full here, so it gets a blank as
    // well.
    EXPECT_EQ(delimited.FormatFixedRow("a bc"), "a  b c ");
    // Fields beyond the last column are added as they stand, with their separators.
    EXPECT_EQ(delimited.FormatDelimitedRow("a;b;c;dd;e", ";", false), "a bcdd;e");

    struct Split {
        std::string line;
        // Merging does not remove a separator at the start of the line: ";;;a" still has an empty
        // first field. A separator at the end opens no further field in either mode.
        bool merge;
        std::vector<std::string> fields;
    } splits[] = {
        {"a;;b", true, {"a", "b"}},
        {"a;;b", false, {"a", "", "b"}},
        {";a", false, {"", "a"}},
        {"a;", false, {"a"}},
        {"", false, {}},
        {"ab", false, {"ab"}},
        {";;;a", true, {"", "a"}},
    };
    for (const auto& s : splits) {
        std::vector<std::string> fields;
        ForEachDelimitedField(s.line, DelimiterSet(";"), s.merge,
                              [&](std::string_view f) { fields.emplace_back(f); });
        EXPECT_EQ(fields, s.fields) << s.line << s.merge;
    }
}

TEST(ListWizardColumns, ReplayingTheLogFollowsTheBoundaries) {
    // The user splits column 0 twice and removes the first boundary again.
    ListWizardColumns cols = Cols({12});
    // The widths go from {12} to {6, 6}, then {3, 3, 6}, and the double-click brings back {6, 6}.
    // The log is 0, 0, -1.
    cols.Click(XOf(cols, 6));
    cols.Click(XOf(cols, 3));
    cols.DoubleClick(XOf(cols, 3));
    ASSERT_EQ(cols.Widths(), (std::vector<int>{6, 6}));
    // A split puts the new unassigned column on the left, so the height moves right with each one.
    // Replaying gives unassigned, unassigned, height, and the removal leaves unassigned and
    // height.
    Columns tpl = {{kColHeight, 0, 12}};
    // The log decides which types survive; positions and widths come from the preview's widths,
    // here 0 and 6.
    LeaveFixedWidthStep(tpl, cols.Log(), cols.Widths());
    EXPECT_EQ(tpl, (Columns{{kColUnassigned, 0, 6}, {kColHeight, 6, 6}}));

    // Entries outside the columns are passed over, and the preview decides the count.
    Columns odd = {{kColNorth, 0, 5}};
    // With one column, 7 and -9 point outside it, and the smallest int has no positive
    // counterpart, so simply negating it would overflow. The 0 and -1 that remain split the column
    // and join it again.
    ReplayBoundaryLog({7, -9, std::numeric_limits<int>::min(), 0, -1}, odd);
    EXPECT_EQ(odd, (Columns{{kColNorth, 0, 5}}));
    Columns none;
    // There is no column to split, so the two widths of the preview supply two unassigned columns.
    LeaveFixedWidthStep(none, {0}, {3, 4});
    EXPECT_EQ(none, (Columns{{kColUnassigned, 0, 3}, {kColUnassigned, 3, 4}}));
}

TEST(ImportWizardRules, LineRange) {
    UserAsciiFile d;
    // The range counts lines from 1 and includes both ends, whereas the template holds a start
    // index from 0 and a number of lines to ignore.
    LineRange r = FirstRange(100, d);
    EXPECT_EQ(r.start, 1);
    EXPECT_EQ(r.end, 100);
    ASSERT_TRUE(SetStartingLine(r, 10));
    // An empty result tells the caller that nothing changed, either because the line is the
    // current one or because it is outside the range.
    EXPECT_EQ(SetStartingLine(r, 10), std::nullopt);  // unchanged
    EXPECT_EQ(SetStartingLine(r, 0), std::nullopt);
    EXPECT_EQ(SetStartingLine(r, 101), std::nullopt);
    const auto end = SetEndingLine(r, 90);
    ASSERT_TRUE(end);
    // The sign follows the view: negative for lines that disappear at that end, positive for lines
    // that come back.
    EXPECT_EQ(end->bottom, -10);
    d.columns = {{kColNorth, 0, 0}};
    // Converts the range back to the template's form: start 10 becomes index 9, and end 90 of 100
    // leaves 10 lines to ignore. The key words are unchanged, so the columns stay.
    LeaveLineStep(d, r, "", "");
    EXPECT_EQ(d.start_line, 9);
    EXPECT_EQ(d.end_lines_to_ignore, 10);
    EXPECT_EQ(d.columns.size(), 1u);
    const auto back = SetEndingLine(r, 95);  // lines 91 to 95 come back
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bottom, 5);
    EXPECT_EQ(SetEndingLine(r, 5), std::nullopt);  // below the starting line
    EXPECT_EQ(SetEndingLine(r, 101), std::nullopt);
    const auto top = SetStartingLine(r, 4);
    ASSERT_TRUE(top);
    // Moving the start from 10 to 4 brings back six lines, which is positive at the top as well.
    EXPECT_EQ(top->top, 6);
    LeaveLineStep(d, r, "PT", "");  // other key words: the columns go
    EXPECT_TRUE(d.columns.empty());
    EXPECT_EQ(d.key_words, "PT");

    // The template's range shows again; one outside the lines leaves them all.
    EXPECT_EQ(FirstRange(100, d).start, 4);
    EXPECT_EQ(FirstRange(100, d).end, 95);
    d.start_line = 200;
    d.end_lines_to_ignore = 300;
    EXPECT_EQ(FirstRange(100, d).start, 1);
    EXPECT_EQ(FirstRange(100, d).end, 100);
}

TEST(ImportWizardRules, Delimiters) {
    DelimiterChoices c;
    c.tab = c.space = c.other = true;
    c.other_text = "|";
    // The separators come out in a fixed order, not in the order they were given: ";\t|," below
    // returns as tab, semicolon and then the other text.
    EXPECT_EQ(SeparatorsFromChoices(c), "\t |");
    // A template holds at most five separators (kMaxSeparators), and tab and space already use
    // two.
    EXPECT_EQ(OtherTextCapacity(c), 3);
    EXPECT_EQ(ChoicesFromSeparators("\t |"), c);
    const DelimiterChoices mixed = ChoicesFromSeparators(";\t|,");
    // The comma comes after "|", so it is part of the other text and its own box stays clear.
    EXPECT_TRUE(mixed.semicolon && mixed.tab && mixed.other && !mixed.comma);
    EXPECT_EQ(mixed.other_text, "|,");
    EXPECT_EQ(SeparatorsFromChoices(mixed), "\t;|,");
    for (const char* ok : {"|", "#:", "", "\x7F"}) EXPECT_TRUE(IsAcceptedOtherText(ok)) << ok;
    // "t" and "|b" are refused because the store writes a tab as 't' and a blank as 'b'; the plain
    // letters would come back as those separators.
    for (const char* bad : {"\xE4", "a\tb", "t", "|b", "\n"})
        EXPECT_FALSE(IsAcceptedOtherText(bad)) << bad;

    Columns cols = {{kColNorth, 0, 4}, {kColEast, 4, 4}, {kColHeight, 8, 4}};
    // The third column runs from 8 to 12 and so past position 10. The second ends at 8 and stays.
    DropColumnsBeyond(cols, 10);
    EXPECT_EQ(cols.size(), 2u);
    LeaveDelimitedStep(cols, 2);
    EXPECT_EQ(cols[1].type, kColEast);  // the same count keeps the columns
    // Another number of fields makes the old assignment meaningless, so the columns are made anew,
    // unassigned and with positions counted from 0.
    LeaveDelimitedStep(cols, 3);
    EXPECT_EQ(cols, (Columns{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}));
}

TEST(ImportWizardRules, AssignmentNeedsBothPlanCoordinatesOrTheHeightAlone) {
    struct Case {
        std::vector<int32_t> types;
        bool complete;
    } cases[] = {
        {{kColNorth}, false},
        {{kColNorth, kColEast}, true},
        {{kColPointId, kColNorth, kColEast, kColHeight, kColCode}, true},
        {{kColHeight}, true},
        {{kColEast, kColHeight}, false},
        {{kColPointId, kColCode}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        Columns cols;
        // Position and width are the same for each column, so the outcome depends on the types
        // alone. A height does not make up for half a plan pair: east with height is still
        // incomplete.
        for (int32_t t : c.types) cols.push_back({t, 0, 0});
        EXPECT_EQ(AssignmentComplete(cols), c.complete) << cols.size();
    }
    EXPECT_TRUE(NeedsRestrictedMenu({{0, 0, 0}, {45, 1, 0}}));
    EXPECT_FALSE(NeedsRestrictedMenu({{46, 0, 0}, {62, 1, 0}}));
}

TEST(TemplateStore, KeyWordsAndReplacingInOneWrite) {
    TestHost host;
    TemplateList list = LoadTemplateList(host.TemplateFilePath());
    UserAsciiFile t;
    t.name = "road";
    t.separators = ",";
    // The blanks around the key words are part of what the filter searches for, so they must
    // survive the ini file.
    t.key_words = " PT ";
    t.keep_empty_fields = true;
    t.columns = {{kColNorth, 0, 0}, {kColEast, 1, 0}};
    ASSERT_TRUE(WriteTemplate(list, t));
    UserAsciiFile other = t;
    other.name = "Plain";
    other.key_words.clear();
    other.keep_empty_fields = false;
    ASSERT_TRUE(WriteTemplate(list, other));
    const std::string before = *platform::ReadFile(list.path);
    // "Plain" was written after "road", so a search from here to the end of the file does not meet
    // the keys of the first section.
    const size_t plain = before.find("[Template_Plain]");
    EXPECT_EQ(before.find("KeyWords", plain), std::string::npos);
    EXPECT_EQ(before.find("KeepEmptyFields", plain), std::string::npos);
    EXPECT_EQ(platform::GetProfileString(list.path, "Template_road", "KeepEmptyFields", ""), "1");

    UserAsciiFile back;
    ASSERT_TRUE(ReadTemplate(list, "road", back));
    EXPECT_EQ(back.key_words, " PT ");
    EXPECT_TRUE(back.keep_empty_fields);
    // Fills the descriptor with leftovers, to show that reading resets a key the section does not
    // have.
    back = {};
    back.key_words = "old";
    back.keep_empty_fields = true;
    ASSERT_TRUE(ReadTemplate(list, "Plain", back));
    EXPECT_EQ(back.key_words, "");         // a template without them has none
    EXPECT_FALSE(back.keep_empty_fields);  // nor keeps empty fields

    // "Road" replaces "road": the section and the list change in one write.
    UserAsciiFile fixed = t;
    // The name differs from "road" in case alone, so the two count as one template.
    fixed.name = "Road";
    fixed.separators.clear();
    fixed.columns = {{kColNorth, 0, 5}, {kColEast, 5, 5}};
    {
        // A write that fails leaves the old template and the list.
        const platform::testing::FileSizeLimit limit(16);
        EXPECT_FALSE(ReplaceTemplate(list, fixed));
    }
    // The file must be the same to the byte, not just still readable.
    EXPECT_EQ(*platform::ReadFile(list.path), before);
    EXPECT_EQ(list.names, (std::vector<std::string>{"road", "Plain"}));
    ASSERT_TRUE(ReplaceTemplate(list, fixed));
    // The replaced name leaves its place and the new one goes to the end, so the order of the list
    // changes.
    EXPECT_EQ(list.names, (std::vector<std::string>{"Plain", "Road"}));
    const TemplateList again = LoadTemplateList(list.path);
    EXPECT_EQ(again.names, list.names);
    // The assignment empties `back` and passes it on, so nothing from the earlier reads can be
    // mistaken for stored data.
    ASSERT_TRUE(ReadTemplate(again, "Road", back = {}));
    EXPECT_EQ(back.columns, fixed.columns);
    EXPECT_TRUE(IsFixedWidthTemplate(back));
    EXPECT_FALSE(IsFixedWidthTemplate(other));

    // The name is not in the list yet, so the key words are the one reason for the refusal.
    UserAsciiFile broken = t;
    broken.name = "New";
    broken.key_words = "a\r\nb";  // would break the file's lines
    EXPECT_FALSE(WriteTemplate(list, broken));
}

std::vector<std::string> Ids(const CDataManager& dm) {
    std::vector<std::string> ids;
    for (const auto& r : dm.rows) ids.emplace_back(FieldText(r.point_id));
    return ids;
}

TEST(AsciiReader, ReadsWhatTheWizardShowed) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string separators, key_words;
        Columns columns;
        // Both count candidate lines. In the key word case six lines hold four candidates, and
        // dropping one at each end leaves P2 and P3, whatever "head" and "note" are.
        int start, ignore;
        std::vector<std::string> ids;
        double north_of_first;
    } cases[] = {
        {"fixed width by positions",
         "P1   10.5  20\r\nP22  11    21.5\r\n",
         "",
         "",
         {{kColPointId, 0, 5}, {kColNorth, 5, 6}, {kColEast, 11, 4}},
         0,
         0,
         {"P1", "P22"},
         10.5},
        {"a blank fixed field has no value",
         "P1   10.5  \nP2   11    21\n",
         "",
         "",
         {{kColPointId, 0, 5}, {kColNorth, 5, 6}, {kColEast, 11, 4}},
         0,
         0,
         {"P2"},
         11},
        {"key words before the range",
         "head\nPT P1 1 2\nnote\nPT P2 3 4\nPT P3 5 6\nPT P4 7 8\n",
         " ",
         "PT ",
         {{kColPointId, 0, 0}, {kColNorth, 1, 0}, {kColEast, 2, 0}},
         1,
         1,
         {"P2", "P3"},
         3},
        {"lines ending in CR alone",
         "P1,1,2\rP2,3,4\r",
         ",",
         "",
         {{kColPointId, 0, 0}, {kColNorth, 1, 0}, {kColEast, 2, 0}},
         0,
         0,
         {"P1", "P2"},
         1},
    };
    for (const auto& c : cases) {
        TestHost host;
        CDataManager dm(host);
        UserAsciiFile t;
        t.unit = kUnitMetre;
        t.separators = c.separators;
        t.key_words = c.key_words;
        t.columns = c.columns;
        t.start_line = c.start;
        t.end_lines_to_ignore = c.ignore;
        t.max_line = CountTextLines(c.bytes);
        size_t dropped = 0;
        // Passing the counter makes the reader drop rows without usable coordinates, as with P1 in
        // the second case. The calls without it in the other reader tests keep such rows.
        ParseTemplateLines(dm, c.bytes, t, &dropped);
        EXPECT_EQ(Ids(dm), c.ids) << c.what;
        // The id check above does not stop the test, so an empty result has to be caught before
        // rows[0].
        if (!dm.rows.empty()) {
            EXPECT_DOUBLE_EQ(dm.rows[0].north, c.north_of_first) << c.what;
        }
    }
}

TEST(AsciiReader, AStoredWizardTemplateReadsTheSameRowsAgain) {
    TestHost host;
    const std::string path =
        host.dir.Write("pts.txt", "Job 7\r\nPT P1 1 2\r\nPT P2 3 4\r\nPT P3 5 6\r\nend\r\n\r\n");
    UserAsciiFile made;
    made.name = "Job";
    made.unit = kUnitMetre;
    made.separators = " ";
    made.key_words = "PT ";
    made.max_line = 5;  // the lines the wizard loaded
    made.start_line = 0;
    made.end_lines_to_ignore = 1;  // of the three candidate lines, two are wanted
    made.columns = {{kColPointId, 0, 0}, {kColNorth, 1, 0}, {kColEast, 2, 0}};
    // No template is chosen yet, so the first read takes this one from the wizard.
    host.wizard = made;
    CDataManager first(host);
    ASSERT_TRUE(ReadTemplateAsciiFile(path, first));
    EXPECT_EQ(Ids(first), (std::vector<std::string>{"P1", "P2"}));

    TemplateList list = LoadTemplateList(host.TemplateFilePath());
    ASSERT_TRUE(WriteTemplate(list, made));
    // The chosen name takes precedence over the wizard result, which is still set on the host.
    host.chosen_template = "Job";
    CDataManager again(host);
    ASSERT_TRUE(ReadTemplateAsciiFile(path, again));
    EXPECT_EQ(Ids(again), Ids(first));
    // "Job 7" and "end" lack the key words and never become rows, so they cause no message about
    // wrong coordinates.
    EXPECT_TRUE(host.boxes.empty());

    // A fixed-width template (no separators) stored and read again cuts the same columns.
    const std::string fixed = host.dir.Write("fixed.txt", "P1     10.5 20\nP22    11   21.5\n");
    UserAsciiFile cut;
    cut.name = "Cut";
    cut.unit = kUnitMetre;
    cut.layout = 0;
    cut.max_line = 2;
    // The cuts run from 0 to 6, 7 to 11 and 12 to 15, so "10.5 " and "20" fall into separate
    // columns without any separator.
    cut.columns = {{kColPointId, 0, 7}, {kColNorth, 7, 5}, {kColEast, 12, 4}};
    host.wizard = cut;
    // With the name cleared, the next read goes back to the wizard.
    host.chosen_template.clear();
    CDataManager by_wizard(host);
    ASSERT_TRUE(ReadTemplateAsciiFile(fixed, by_wizard));
    ASSERT_TRUE(WriteTemplate(list, cut));
    host.chosen_template = "Cut";
    CDataManager by_template(host);
    ASSERT_TRUE(ReadTemplateAsciiFile(fixed, by_template));
    EXPECT_EQ(Ids(by_wizard), (std::vector<std::string>{"P1", "P22"}));
    EXPECT_EQ(Ids(by_template), Ids(by_wizard));
    ASSERT_EQ(by_template.rows.size(), 2u);
    // 21.5 fills the last column exactly, so a position or width lost in the store would change
    // this value.
    EXPECT_DOUBLE_EQ(by_template.rows[1].east, 21.5);
}

}  // namespace
}  // namespace ostrin
