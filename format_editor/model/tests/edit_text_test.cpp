// The editor's text model: display form, tokens, positions and caret tests.
#include <gtest/gtest.h>

#include "format_editor/model/edit_text.h"

namespace rosmet {
namespace {

using T = CROSMETEditText;

// The display form turns LF into CR LF, a tab into U+0003 and a space into U+0004, and halves
// doubled percent signs and backslashes. The way back undoes each step, so the text ends equal to
// its start.
TEST(RosmetEditText, DisplayFormRoundTrip) {
    WString text = u"P=\u0001Easting\u0002\n\t100%%\\\\x y";
    T::FormatToDisplay(text);
    EXPECT_EQ(text, u"P=\u0001Easting\u0002\r\n\u0003100%\\x\u0004y");
    T::DisplayToFormat(text);
    EXPECT_EQ(text, u"P=\u0001Easting\u0002\n\t100%%\\\\x y");
    WString four = u"%%%%";
    T::FormatToDisplay(four);
    EXPECT_EQ(four, u"%%");
}

// Tokens are numbered from 1 and must be closed: the trailing one without U+0002 is neither found
// nor counted. For token 2, s and e are 6 and 8, the name without its markers.
TEST(RosmetEditText, Tokens) {
    const WString text = u"a\u0001X\u0002b\u0001YY\u0002\u0001open";
    int s = 0, e = 0;
    ASSERT_TRUE(T::FindToken(text, 2, s, e));
    EXPECT_EQ(text.substr(s, e - s), u"YY");
    EXPECT_FALSE(T::FindToken(text, 3, s, e));
    EXPECT_EQ(T::CountTokens(text), 2);
    EXPECT_EQ(T::ReplaceFirstToken(text, u"%5.2f"), u"a%5.2fb\u0001YY\u0002\u0001open");
    EXPECT_EQ(T::ReplaceFirstToken(u"no \u0001token", u"x"), u"");
}

TEST(RosmetEditText, CaretInsideATokenOnly) {
    // a b « n a m e » c d
    const WString text = u"ab\u0001name\u0002cd";
    // The opening marker is at 2 and the closing one at 7, so carets 3 to 7 are inside, while 2
    // and 8 only touch the token.
    struct {
        int caret;
        bool inside;
    } cases[] = {{3, true}, {5, true}, {7, true}, {2, false}, {8, false}, {0, false}, {10, false}};
    for (const auto& c : cases) {
        T::Selection sel{c.caret, c.caret};
        EXPECT_EQ(T::SelectToken(text, sel, false, false), c.inside) << c.caret;
    }
    T::Selection sel{4, 4};
    ASSERT_TRUE(T::SelectToken(text, sel, true, true));
    EXPECT_EQ(sel.start, 2);
    EXPECT_EQ(sel.end, 8);
    // Between two adjacent tokens.
    const WString two = u"x\u0001a\u0002\u0001b\u0002";
    T::Selection between{4, 4};
    EXPECT_FALSE(T::SelectToken(two, between, false, false));
    EXPECT_TRUE(T::IsCaretBeforeToken(two, between, false, false));
    EXPECT_TRUE(T::IsCaretAfterToken(two, between, true, false));
    // The end is 3, the closing marker itself; the selection above, made with both flags set,
    // ended at 8, one past its marker.
    EXPECT_EQ(between.start, 1);
    EXPECT_EQ(between.end, 3);
}

// A control position counts CR LF as one, a text index as two. Position 7 has two breaks before
// it, so its index is 7 + 2 = 9.
TEST(RosmetEditText, ControlPositionsAndTextIndices) {
    const WString text = u"ab\r\ncd\r\nef";
    EXPECT_EQ(T::ControlToTextIndex(text, 1), 1);
    EXPECT_EQ(T::ControlToTextIndex(text, 4), 5);  // second line: one break before
    EXPECT_EQ(text[T::ControlToTextIndex(text, 4)], u'd');
    EXPECT_EQ(T::ControlToTextIndex(text, 7), 9);
    EXPECT_EQ(T::TextIndexToControl(text, 9), 7);
}

}  // namespace
}  // namespace rosmet
