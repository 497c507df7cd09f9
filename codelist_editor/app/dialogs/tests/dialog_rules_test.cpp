// The code dialog's validation and the attribute sheet's default rules, by table.
#include <gtest/gtest.h>

#include "codelist_editor/app/dialogs/dialog_rules.h"
#include "codelist_editor/model/tests/manager_support.h"

namespace kelmo {
namespace {

using testing::ManagerTest;

// Normalising drops blanks and leading zeros, but "00" keeps one zero instead of becoming empty.
// The check accepts empty text, which stands for no shortcut, and 99, while 100, a sign or a point
// is refused.
TEST(ShortcutText, NormalisedAndCheckedAsStored) {
    EXPECT_EQ(NormaliseShortcut(" 07 "), "7");
    EXPECT_EQ(NormaliseShortcut("0"), "0");
    EXPECT_EQ(NormaliseShortcut("00"), "0");
    EXPECT_EQ(NormaliseShortcut("12"), "12");
    EXPECT_TRUE(IsShortcutText(""));
    EXPECT_TRUE(IsShortcutText("99"));
    EXPECT_FALSE(IsShortcutText("-7"));
    EXPECT_FALSE(IsShortcutText("100"));
    EXPECT_FALSE(IsShortcutText("1."));
}

// List "L": layer "A" with "c1" (shortcut 5) and "c2", layer "B" with "Other".
void Fill(CCLObjectManager& m) {
    // New codes go into the selected layer, so B is selected before "Other" is made and A before
    // "c1" and "c2". A stays selected at the end with "c1" current, because the shortcut setter
    // works on the current code.
    m.NewCodelist("L");
    m.SelectCodelist("L");
    m.NewLayer("A");
    m.NewLayer("B");
    m.SelectLayer("B");
    m.NewCode("Other");
    m.SelectLayer("A");
    m.NewCode("c1");
    m.NewCode("c2");
    m.SelectCode("c1");
    std::string five = "5";
    m.SetCurrentCodeShortcut(five);
}

// The input is judged against the current code "c2": its own text is no clash, whatever the case,
// while a text or shortcut held by another code is.
TEST_F(ManagerTest, CodeValidationLooksThroughEveryLayer) {
    auto m = Make();
    Fill(*m);
    m->SelectCode("c2");
    struct Case {
        const char* shortcut;
        const char* code;
        bool valid;
    };
    const Case cases[] = {
        {"", "c2", true},                          // unchanged
        {"", "C2", true},                          // own code in other case
        {"", "  ", false},                         // empty
        {"", "C1", false},                         // same layer, case ignored
        {"", "other", false},                      // another layer
        {"", "new", true},    {"5", "c2", false},  // the shortcut of c1
        {"05", "c2", false},                       // stored as "5"
        {"6", "c2", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCodeInputValid(*m, c.shortcut, c.code), c.valid) << c.shortcut << "/" << c.code;
        // The search also visits layer B, so each case checks that A is selected again afterwards.
        EXPECT_EQ(m->GetCurrentLayerName(), "A") << c.code;
    }
    // With no layer selected (the all-code view) the codes of every layer still count and no
    // layer becomes selected.
    m->SelectLayer("none");
    EXPECT_FALSE(IsCodeInputValid(*m, "", "C1"));
    EXPECT_TRUE(IsCodeInputValid(*m, "", "new"));
    EXPECT_EQ(m->GetCurrentLayerName(), "");
}

TEST_F(ManagerTest, ChoicesFollowTheAllowedList) {
    auto all = Make();
    EXPECT_EQ(ChoiceNames(all->GetTemplate().CodeObjectType()),
              (std::vector<std::string>{"Point", "Row", "Polygon", "Free"}));
    // 3 yields Polygon and 0 yields Free, while 9 matches no type and adds no entry.
    auto some = Make("CodeObjectTypeList=3,9,0\r\n");
    EXPECT_EQ(ChoiceNames(some->GetTemplate().CodeObjectType()),
              (std::vector<std::string>{"Polygon", "Free"}));
}

TEST_F(ManagerTest, ShortcutDisabledForPointsOfTheLevelTemplates) {
    // Builds a complete template file in which the number is both the key under [Template_IDs] and
    // the ID of section [T]. The extra lines come last and so fall into [T].
    auto body = [](int number, const char* extra) {
        return std::string(
                   "[FileHeader]\r\nType=KELMO_TPL\r\nVersion=2\r\nCompany=Tervik\r\n"
                   "Created=2026-12-17\r\n[Template_IDs]\r\n") +
               std::to_string(number) + "=T\r\n[T]\r\nID=" + std::to_string(number) + "\r\n" +
               extra;
    };
    struct Case {
        int number;
        const char* extra;
        const char* type;
        bool enabled;
    };
    // Template numbers 2000 to 2998 switch the shortcut off for points, with blanks around the
    // type name ignored; 1999 and 2999 lie just outside. A Row keeps its shortcut in that range,
    // and so does a Point once the template brings its own type list. CodeShortCutOn=0 switches it
    // off outside the range too.
    const Case cases[] = {
        {2500, "", "Point", false},
        {2500, "", " Point ", false},
        {2999, "", "Point", true},
        {2000, "", "Point", false},
        {2998, "", "Point", false},
        {1999, "", "Point", true},
        {2500, "", "Row", true},
        {2500, "CodeObjectTypeList=1,2\r\n", "Point", true},
        {1, "CodeShortCutOn=0\r\n", "Row", false},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file, so a failed write must end the test; otherwise the
        // load would meet the template of the case before.
        ASSERT_TRUE(platform::WriteFileAtomically(Folder() + "/Templates/Codelist/KELMO.tpl",
                                                  body(c.number, c.extra), nullptr));
        CCLTemplate tpl;
        tpl.Load(uint16_t(c.number));
        EXPECT_EQ(IsShortcutEnabled(tpl, c.type), c.enabled) << c.number << " " << c.type;
    }
}

// Each single blank separates, so a double blank gives an empty piece in the middle and joining
// restores it. A trailing blank is lost on the way, and empty text gives no pieces rather than one
// empty piece.
TEST(ValueList, SplitAtSingleBlanksAndJoinedBack) {
    EXPECT_EQ(SplitValueList("a  b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(JoinValueList(SplitValueList("a  b")), "a  b");
    EXPECT_EQ(JoinValueList(SplitValueList("a ")), "a");
    EXPECT_TRUE(SplitValueList("").empty());
}

TEST(ShowDefault, Table) {
    // The placeholder and the no-default text are the same string in this table, so an expected
    // "None" can stand for either.
    const std::string P = "None";
    struct Case {
        const char* what;
        int region, valueType;
        const char* D;
        std::vector<std::string> V;
        const char* text;
        bool editable;
        bool changed;
    };
    // A range works with two values or none. With three, or with an empty default, the field is
    // locked and the default counts as changed. 12 lies outside 1 to 10, so it is replaced but the
    // field stays editable. Reals are shown with six decimals and 7.9 is cut to 7, neither of
    // which counts as a change; 3000000000 does not fit a signed 32-bit integer and is dropped.
    const Case cases[] = {
        {"text, empty", 0, 0, "", {}, "None", true, false},
        {"text", 0, 0, "abc", {}, "abc", true, false},
        {"range, P, no values", 2, 2, "None", {}, "None", false, false},
        {"range, P, two values", 2, 2, "None", {"1", "10"}, "None", true, false},
        {"range, no values", 2, 2, "5", {}, "5", true, false},
        {"range, three values", 2, 2, "5", {"1", "5", "10"}, "None", false, true},
        {"range, empty default", 2, 2, "", {"1", "10"}, "None", false, true},
        {"range, inside", 2, 2, "5", {"1", "10"}, "5", true, false},
        {"range, outside", 2, 2, "12", {"1", "10"}, "None", true, true},
        {"range, real", 2, 1, "2.5", {"1", "10"}, "2.500000", true, false},
        {"choice list", 1, 0, "x", {"x", "y"}, "", true, false},
        {"real", 0, 1, "5", {}, "5.000000", true, false},
        {"real, placeholder", 0, 1, "None", {}, "0.000000", true, false},
        {"integer cut", 0, 2, "7.9", {}, "7", true, false},
        {"integer, too big", 0, 2, "3000000000", {}, "None", true, true},
    };
    for (const Case& c : cases) {
        DefaultInput in;
        in.region = c.region;
        in.valueType = c.valueType;
        in.defaultText = c.D;
        in.values = c.V;
        in.placeholder = P;
        in.noDefaultText = "None";
        const DefaultShown out = ShowDefault(in);
        EXPECT_EQ(out.text, c.text) << c.what;
        EXPECT_EQ(out.editable, c.editable) << c.what;
        EXPECT_EQ(out.defaultChanged, c.changed) << c.what;
    }
    // Real bounds are cut, not rounded, for the integer spin control: 1.9 becomes 1 and 10.7
    // becomes 10, where rounding would give 2 and 11.
    DefaultInput in;
    in.region = 2;
    in.valueType = 2;
    in.defaultText = "5";
    in.values = {"1.9", "10.7"};
    const DefaultShown out = ShowDefault(in);
    EXPECT_TRUE(out.rangeSet);
    EXPECT_EQ(out.spinLow, 1);
    EXPECT_EQ(out.spinHigh, 10);
}

TEST(CollectDefault, Table) {
    struct Case {
        int valueType;
        const char* field;
        const char* stored;
    };
    // Text is stored as it stands, even when empty. Numbers fall back to "None" when they hold no
    // digit, as "." and "-." do, and for integers also when negative or above 99999999. An
    // accepted real keeps its typed form, so ".5" gains no leading zero.
    const Case cases[] = {
        {0, "", ""},         {0, "-3", "-3"},          {2, "", "None"},
        {2, "-3", "None"},   {2, "100000000", "None"}, {2, "99999999", "99999999"},
        {1, "2.5", "2.5"},   {2, "abc", "None"},       {2, "-", "None"},
        {1, ".", "None"},    {1, "-.", "None"},        {1, ".5", ".5"},
        {2, "None", "None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollectDefault(c.valueType, c.field, "None"), c.stored) << c.field;
}

// The typing rules are tested on plain values, without a widget: a state and one character go in,
// and the text of the new state is compared.
TEST(RestrictedEdit, TypedCharacters) {
    struct Case {
        const char* what;
        int kind;
        unsigned max;
        bool extended;
        bool sign;
        const char* text;
        int caret;
        unsigned char ch;
        const char* after;
    };
    // A maximum of 0 means no limit. Backspace (8) still works at the limit, and a typed character
    // replaces the selection before the length counts, so "x" over a selected "abc" fits. A minus
    // ignores the caret: in "12" with the caret at 1 it gives "-12", and a second one takes the
    // sign away again.
    const Case cases[] = {
        {"free text", 0, 0, true, true, "ab", 2, 'c', "abc"},
        {"limit", 0, 3, true, true, "abc", 3, 'd', "abc"},
        {"backspace at limit", 0, 3, true, true, "abc", 3, 8, "ab"},
        {"typed over a selection at limit", 0, 3, true, true, "abc", -1, 'x', "x"},
        {"above 143 refused", 0, 0, false, true, "a", 1, 144, "a"},
        {"143 accepted", 0, 0, false, true, "a", 1, 143, "a\x8f"},
        {"minus toggles on", 4, 0, true, true, "12", 1, '-', "-12"},
        {"minus toggles off", 4, 0, true, true, "-12", 2, '-', "12"},
        {"no sign", 4, 0, true, false, "7", 1, '-', "7"},
        {"point in whole", 4, 0, true, true, "1", 1, '.', "1"},
        {"point in decimal", 7, 0, true, true, "1", 1, '.', "1."},
        {"second point", 7, 0, true, true, "1.5", 3, '.', "1.5"},
        {"letter in number", 4, 0, true, true, "1", 1, 'x', "1"},
        {"digit in number", 4, 2, true, true, "1", 1, '2', "12"},
    };
    for (const Case& c : cases) {
        RestrictedRules r;
        r.entryKind = c.kind;
        r.maxLength = c.max;
        r.extendedChars = c.extended;
        r.allowSign = c.sign;
        // A caret of -1 selects the whole text.
        EditState s{c.text, c.caret < 0 ? 0 : c.caret,
                    c.caret < 0 ? int(std::string(c.text).size()) : c.caret};
        EXPECT_EQ(RestrictedEditChar(s, c.ch, r).text, c.after) << c.what;
    }
}

}  // namespace
}  // namespace kelmo
