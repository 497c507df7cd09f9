// Typed entry of the grid's in-place editor, by table.
#include <gtest/gtest.h>

#include "outside/grid/in_place_rules.h"

namespace grid {
namespace {

// Checks the editor's typing rules as plain functions, with a text and selection going in and a
// new state coming out, so no widget is needed. Two tables cover single characters, one for the
// ordinary editor and one for the precision editor. The other tests cover the text and selection
// an edit opens with, the number printed at its end, and the clipboard format. Each table row has
// a label that is printed when it fails; in the first table the label also switches two of the
// rules.
struct Case {
    const char* what;
    bool numeric;
    int valueType;
    int decimals;
    int maxLength;
    const char* text;
    int caret;
    unsigned char ch;
    const char* after;
};

TEST(InPlaceRules, TypedCharacters) {
    // The same key depends on the settings: '2' typed at the end of "1.5" gives "1.52" without
    // fixed decimals but "1.2" with two of them. A leading zero gives way only when a point
    // follows, so "0.5" becomes "3.5" while "0" becomes "05".
    const Case cases[] = {
        {"minus on", false, 1, 0, -1, "12", 2, '-', "-12"},
        {"minus off", false, 1, 0, -1, "-12", 3, '-', "12"},
        {"minus in unsigned", true, 0, 0, 2, "7", 1, '-', "7"},
        {"point once", false, 1, 0, -1, "1", 1, '.', "1."},
        {"second point", false, 1, 0, -1, "1.", 2, '.', "1."},
        {"point in integer", false, 2, 0, -1, "1", 1, '.', "1"},
        {"letter in number", false, 2, 0, -1, "1", 1, 'a', "1"},
        {"text takes all", false, 0, 0, -1, "a", 1, '.', "a."},
        {"limit", false, 0, 0, 10, "0123456789", 10, 'x', "0123456789"},
        {"backspace at limit", false, 0, 0, 10, "0123456789", 10, 8, "012345678"},
        {"129 refused without extended", false, 0, 0, -1, "a", 1, 129, "a"},
        {"128 accepted", false, 0, 0, -1, "a", 1, 128, "a\x80"},
        // No fixed decimals (every grid of the code-list editor): digits go in as typed.
        {"after point, 0 decimals", false, 1, 0, -1, "1.5", 3, '2', "1.52"},
        {"right after point, 0 decimals", false, 1, 0, -1, "1.", 2, '5', "1.5"},
        {"leading zero replaced", false, 1, 0, -1, "0.5", 1, '3', "3.5"},
        {"minus zero replaced", false, 1, 0, -1, "-0.5", 2, '3', "-3.5"},
        {"no point keeps zero", false, 2, 0, -1, "0", 1, '5', "05"},
        // Fixed decimals: a digit after the point overwrites, right after the point refused.
        {"overwrite, 2 decimals", true, 0, 2, -1, "1.5", 3, '2', "1.2"},
        {"right after point, 2 decimals", true, 0, 2, -1, "1.5", 2, '7', "1.5"},
    };
    for (const Case& c : cases) {
        InPlaceRules r;
        r.numeric = c.numeric;
        r.valueType = c.valueType;
        r.decimals = c.decimals;
        r.maxLength = c.maxLength;
        // The label decides this flag and the next: a label containing "extended" turns extended
        // characters off, and one containing "unsigned" forbids the sign. Rewording a label can
        // therefore change what its case tests.
        r.extendedChars = std::string(c.what).find("extended") == std::string::npos;
        r.allowSign = std::string(c.what).find("unsigned") == std::string::npos;
        // Both ends of the selection are the caret, so nothing is selected in these cases.
        const InPlaceState s{c.text, c.caret, c.caret};
        EXPECT_EQ(InPlaceEditChar(s, c.ch, r).text, c.after) << c.what;
    }
}

TEST(InPlaceRules, StartSelection) {
    InPlaceRules numeric;
    numeric.numeric = true;
    numeric.decimals = 3;
    InPlaceState s = StartState("", EditStart::MouseClick, numeric);
    // An empty numeric cell opens as a zero with the three decimals set above, and all five
    // characters are selected so that typing replaces them.
    EXPECT_EQ(s.text, "0.000");
    EXPECT_EQ(s.selStart, 0);
    EXPECT_EQ(s.selEnd, 5);
    s = StartState("abc", EditStart::Return, {});
    // Return puts the caret behind the text, so typing appends to it.
    EXPECT_EQ(s.selStart, 3);
    EXPECT_EQ(s.selEnd, 3);
    s = StartState("abc", EditStart::Character, {});
    EXPECT_EQ(s.selStart, 0);
    EXPECT_EQ(s.selEnd, 3);
    // A character typed over the whole selection replaces it.
    EXPECT_EQ(InPlaceEditChar(s, 'x', {}).text, "x");
}

// The precision editor of numeric cells (the point list's coordinates), by table.
TEST(InPlaceRules, PrecisionEditor) {
    // Unlike the first table, this one gives both ends of the selection and checks where the caret
    // ends up.
    struct PCase {
        const char* what;
        const char* text;
        int selStart, selEnd;
        unsigned char ch;
        const char* after;
        int caretAfter;  // -1: not checked
    };
    // The digit limit in numbers: "12345678" has no point, so its end + 1 is 9 and a digit goes
    // in; "123456789" gives 10 and is refused, and a minus sign counts as a position too. In
    // "1234567891.5" the point is at 10, so a digit at 9 is refused but one at 12, behind the
    // point, is taken. For the caret, '5' at 2 in "1.000" moves it to 3, then one further to 4.
    const PCase cases[] = {
        {"minus on", "12.5", 4, 4, '-', "-12.5", 5},
        {"minus off", "-12.5", 5, 5, '-', "12.5", 4},
        {"minus anywhere toggles", "12.5", 1, 1, '-', "-12.5", 5},
        {"second point ignored", "12.5", 4, 4, '.', "12.5", 4},
        {"first point", "12", 2, 2, '.', "12.", 3},
        {"letter ignored", "12", 2, 2, 'a', "12", 2},
        {"blank ignored", "12", 2, 2, ' ', "12", 2},
        {"nine digits, no point: refused", "123456789", 9, 9, '5', "123456789", 9},
        {"eight digits, no point: taken", "12345678", 8, 8, '5', "123456785", 9},
        {"minus and eight digits: refused", "-12345678", 9, 9, '5', "-12345678", 9},
        {"nine digits and point: before the point taken", "123456789.5", 9, 9, '1', "1234567891.5",
         10},
        {"ten digits and point: before the point refused", "1234567891.5", 9, 9, '1',
         "1234567891.5", 9},
        {"ten digits and point: after the point taken", "1234567891.5", 12, 12, '2',
         "1234567891.52", 13},
        {"replaces the selection", "12.5", 0, 4, '7', "7", 1},
        {"caret steps over the next decimal", "1.000", 2, 2, '5', "1.5000", 4},
        {"caret at precision + 1 stays", "1.00", 4, 4, '5', "1.005", 5},
    };
    for (const PCase& c : cases) {
        InPlaceRules r;
        r.numeric = true;
        // Together with the numeric flag, a precision of 0 or more selects the precision rules
        // inside InPlaceEditChar.
        r.precision = 3;
        const InPlaceState out = InPlaceEditChar({c.text, c.selStart, c.selEnd}, c.ch, r);
        EXPECT_EQ(out.text, c.after) << c.what;
        if (c.caretAfter >= 0) {
            EXPECT_EQ(out.selEnd, c.caretAfter) << c.what;
        }
    }
    // Backspace works as usual.
    InPlaceRules r;
    r.numeric = true;
    r.precision = 3;
    // The point stays even with no digit behind it; the number is formatted only when the edit
    // ends.
    EXPECT_EQ(InPlaceEditChar({"12.5", 4, 4}, 8, r).text, "12.");
}

TEST(InPlaceRules, PrecisionEndOfEdit) {
    // An empty text stays empty, but a text without a number, such as "-" or "abc", reads as 0 and
    // is printed as "0.000". "3.0006" shows that the last place is rounded.
    const std::pair<const char*, const char*> cases[] = {
        {"12.5", "12.500"},  {"", ""},          {"-", "0.000"},      {"  7", "7.000"},
        {"1e3", "1000.000"}, {"-.5", "-0.500"}, {"3.0006", "3.001"}, {"abc", "0.000"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(PrecisionNumericEndText(in, 3), out) << in;
    EXPECT_EQ(PrecisionNumericEndText("12.5", 5), "12.50000");
    size_t used = 0;
    EXPECT_DOUBLE_EQ(ReadDecimalNumber("+2.5e2x", &used), 250.0);
    // Counts the sign, the point and the exponent: "+2.5e2" is six characters, and the 'x' is left
    // unread.
    EXPECT_EQ(used, 6u);
    EXPECT_DOUBLE_EQ(ReadDecimalNumber("1e", &used), 1.0);
    // An 'e' with no digits after it does not belong to the number, so only the "1" is used.
    EXPECT_EQ(used, 1u);
    EXPECT_DOUBLE_EQ(ReadDecimalNumber("inf", &used), 0.0);  // decimal numbers only
    EXPECT_EQ(used, 0u);
}

TEST(InPlaceRules, ClipboardBlocks) {
    using Block = std::vector<std::vector<std::string>>;
    EXPECT_EQ(ParseClipboardBlock("a\tb\r\nc\n"), (Block{{"a", "b"}, {"c"}}));
    // Two tabs part three cells, so trailing empty cells are kept.
    EXPECT_EQ(ParseClipboardBlock("a\t\t"), (Block{{"a", "", ""}}));
    // Each line end closes a row, and an empty row still has one empty cell.
    EXPECT_EQ(ParseClipboardBlock("\n\n"), (Block{{""}, {""}}));
    EXPECT_EQ(ParseClipboardBlock(""), Block{});
    // A CR at the very end of the text is dropped even without an LF behind it.
    EXPECT_EQ(ParseClipboardBlock("x\r"), (Block{{"x"}}));
    const Block b{{"1", "2"}, {"", "x"}};
    // Formatting and parsing again gives the same block, including the empty cell at the start of
    // a row.
    EXPECT_EQ(ParseClipboardBlock(FormatClipboardBlock(b)), b);
}

}  // namespace
}  // namespace grid
