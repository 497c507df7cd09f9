// Typed entry of the grid's in-place editor, by table.
#include <gtest/gtest.h>

#include "outside/grid/in_place_rules.h"

namespace grid {
namespace {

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
        r.extendedChars = std::string(c.what).find("extended") == std::string::npos;
        r.allowSign = std::string(c.what).find("unsigned") == std::string::npos;
        const InPlaceState s{c.text, c.caret, c.caret};
        EXPECT_EQ(InPlaceEditChar(s, c.ch, r).text, c.after) << c.what;
    }
}

TEST(InPlaceRules, StartSelection) {
    InPlaceRules numeric;
    numeric.numeric = true;
    numeric.decimals = 3;
    InPlaceState s = StartState("", EditStart::MouseClick, numeric);
    EXPECT_EQ(s.text, "0.000");
    EXPECT_EQ(s.selStart, 0);
    EXPECT_EQ(s.selEnd, 5);
    s = StartState("abc", EditStart::Return, {});
    EXPECT_EQ(s.selStart, 3);
    EXPECT_EQ(s.selEnd, 3);
    s = StartState("abc", EditStart::Character, {});
    EXPECT_EQ(s.selStart, 0);
    EXPECT_EQ(s.selEnd, 3);
    // A character typed over the whole selection replaces it.
    EXPECT_EQ(InPlaceEditChar(s, 'x', {}).text, "x");
}

}  // namespace
}  // namespace grid
