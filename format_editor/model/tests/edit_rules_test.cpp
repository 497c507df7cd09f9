// The editor's edit rules on the fixture template: keys, typing, paste, undo and insertion keep
// one variable per token; loading and reading back keep the template's limits.
#include <gtest/gtest.h>

#include "format_editor/model/doc_format.h"
#include "format_editor/model/edit_rules.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/template_manager.h"
#include "format_editor/model/tests/test_support.h"

namespace rosmet {
namespace {

using R = CROSMETEditRules;
constexpr char16_t S = CROSMETEditText::kStart, E = CROSMETEditText::kEnd;
constexpr uint32_t kMeasure1 = 11010001;  // output string 1 of slot "Measure" (ID 10)
constexpr uint32_t kRead1 = 21010001;     // input string 1 of slot "Read" (ID 10)
constexpr uint32_t kFileHeader = 14000000;

// "P=%-10.0s H=%12.4f": PointId and HzAngle.
const char16_t* kTwoVars = u"P=%-10.0s H=%12.4f";
const char16_t* kTwoGroups = u"000011011100108031";

class RosmetEditRules : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        LoadInstallation();
        tpl = manager->FindTemplate(u"KRV700_Basic");
        ASSERT_NE(tpl, nullptr);
        rules.SetTemplate(tpl);
        doc = std::make_unique<CDocFormat>(engine);
        doc->SetTemplate(tpl);
        ASSERT_TRUE(doc->NewFormat());
    }
    void LoadOutput(const char16_t* text = kTwoVars, const char16_t* groups = kTwoGroups) {
        ASSERT_TRUE(rules.LoadFormatString(kMeasure1, 3, text, groups, u"101", false));
    }
    void Type(WStringView s) {
        for (char16_t c : s) rules.OnChar(c);
    }
    void Caret(int i) { rules.SetSelection(i, i); }
    int Find(char16_t c, int from = 0) { return static_cast<int>(rules.GetText().find(c, from)); }
    // Token names in text order, then the variables' names: the two must agree.
    std::vector<WString> TokenNames() {
        std::vector<WString> names;
        int s = 0, e = 0;
        for (int n = 1; CROSMETEditText::FindToken(rules.GetText(), n, s, e); ++n)
            names.push_back(rules.GetText().substr(s, e - s));
        return names;
    }
    std::vector<WString> VariableNames() {
        std::vector<WString> names;
        for (const auto& v : rules.Variables()) names.push_back(v->GetVariableName());
        return names;
    }
    void ExpectOnePerToken(const std::vector<WString>& names) {
        EXPECT_TRUE(CROSMETEditText::IsWellFormed(rules.GetText()));
        EXPECT_EQ(TokenNames(), names);
        EXPECT_EQ(VariableNames(), names);
    }

    CFormatTemplate* tpl = nullptr;
    CPSEngineWin32 engine{g_adaptor};
    std::unique_ptr<CDocFormat> doc;
    R rules;
};

TEST_F(RosmetEditRules, LoadTypeInsertAndReadBack) {
    LoadOutput();
    EXPECT_EQ(rules.GetText(),
              WString(u"P=") + S + u"PointId" + E + u"\u0004H=" + S + u"HzAngle" + E);
    EXPECT_EQ(rules.GetSelection().start, static_cast<int>(rules.GetText().size()));
    EXPECT_EQ(rules.GetMaxVariables(), 5);
    EXPECT_EQ(rules.GetMaxLength(), 200);
    EXPECT_EQ(rules.PaneText(doc.get()), u"P=PT1001     H=    123.4567");

    // Typed text after the tokens, a tab and a line break; a new variable at the very start.
    Type(u"%\t");
    EXPECT_EQ(rules.OnKeyDown(R::VK_RETURN).modified, true);
    Caret(0);
    const EditOutcome inserted = rules.OnInsertVariable(41);
    EXPECT_TRUE(inserted.modified && inserted.pane);
    ExpectOnePerToken({u"Count", u"PointId", u"HzAngle"});
    EXPECT_EQ(rules.GetSelection().start, 7);  // just after the new token

    WString text, vars, apps;
    ASSERT_TRUE(rules.GetFormatString(text, vars, apps));
    EXPECT_EQ(text, CROSMETEditVar(41, true).GetConversionSpec() + u"P=%-10.0s H=%12.4f%%\t\n");
    EXPECT_EQ(vars.substr(9), kTwoGroups);
    EXPECT_EQ(apps, u"101");
    EXPECT_TRUE(rules.IsModified());
    EXPECT_TRUE(boxes.Shown().empty());

    // What was read back loads to the same display text.
    const WString shown = rules.GetText();
    ASSERT_TRUE(rules.LoadFormatString(kMeasure1, 3, text, vars, apps, false));
    EXPECT_EQ(rules.GetText(), shown);
    ASSERT_TRUE(rules.GetFormatString(text, vars, apps));
    EXPECT_FALSE(rules.IsModified());
}

TEST_F(RosmetEditRules, BackspaceAndDeleteTakeWholeTokens) {
    // Text: P = «PointId» · H = «HzAngle»
    struct Case {
        const char* what;
        int key;
        int caret_after;  // caret just after this character of the text (-1: at 0)
        std::vector<WString> left;
        WString text_left;
    } cases[] = {
        {"Backspace after a token",
         R::VK_BACK,
         10,
         {u"HzAngle"},
         WString(u"P=\u0004H=") + S + u"HzAngle" + E},
        {"Backspace inside a name",
         R::VK_BACK,
         5,
         {u"HzAngle"},
         WString(u"P=\u0004H=") + S + u"HzAngle" + E},
        {"Delete before a token",
         R::VK_DELETE,
         1,
         {u"HzAngle"},
         WString(u"P=\u0004H=") + S + u"HzAngle" + E},
        {"Delete inside a name",
         R::VK_DELETE,
         16,
         {u"PointId"},
         WString(u"P=") + S + u"PointId" + E + u"\u0004H="},
        {"Backspace on literal text",
         R::VK_BACK,
         1,
         {u"PointId", u"HzAngle"},
         WString(u"P") + S + u"PointId" + E + u"\u0004H=" + S + u"HzAngle" + E},
        {"Delete on literal text",
         R::VK_DELETE,
         -1,
         {u"PointId", u"HzAngle"},
         WString(u"=") + S + u"PointId" + E + u"\u0004H=" + S + u"HzAngle" + E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadOutput();
        Caret(c.caret_after + 1);
        const EditOutcome o = rules.OnKeyDown(c.key);
        EXPECT_TRUE(o.modified && o.pane);
        EXPECT_EQ(rules.GetText(), c.text_left);
        ExpectOnePerToken(c.left);
    }
    // Nothing to delete: no edit, no modified mark.
    LoadOutput();
    Caret(0);
    EXPECT_FALSE(rules.OnKeyDown(R::VK_BACK).modified);
    Caret(static_cast<int>(rules.GetText().size()));
    EXPECT_FALSE(rules.OnKeyDown(R::VK_DELETE).modified);

    // Removing everything one by one leaves an empty string without variables or ids.
    while (!rules.GetText().empty()) rules.OnKeyDown(R::VK_BACK);
    EXPECT_TRUE(rules.Variables().empty());
    WString text = u"x", vars = u"x", apps = u"x";
    ASSERT_TRUE(rules.GetFormatString(text, vars, apps));
    EXPECT_EQ(text + vars + apps, u"");
}

TEST_F(RosmetEditRules, RefusedEditsChangeNothing) {
    LoadOutput();
    const WString shown = rules.GetText();
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(rules.GetText(), shown) << what;
        ExpectOnePerToken({u"PointId", u"HzAngle"});
    };
    Caret(5);  // inside "PointId"
    EXPECT_FALSE(rules.OnChar(u'x').text);
    EXPECT_FALSE(rules.OnEditPaste(u"abc").text);
    unchanged("typing or pasting into a name");
    Caret(0);
    rules.OnChar(1);
    rules.OnChar(2);
    unchanged("the marker characters");
    rules.SetSelection(0, static_cast<int>(shown.size()));
    rules.OnKeyDown(R::VK_DELETE);
    rules.OnKeyDown(R::VK_BACK);
    rules.OnKeyDown(R::VK_RETURN);
    unchanged("Delete, Backspace and Enter over everything");
    // Typing over a selection that would cut a token open: from inside "PointId" up to the
    // blank before the second token.
    rules.SetSelection(4, Find(u'\u0004') + 1);
    EXPECT_FALSE(rules.OnChar(u'z').modified);
    unchanged("typing over a selection across a token's end");
    rules.SetSelection(0, 2);
    rules.OnChar(u' ');
    unchanged("a blank over a selection");
    // Overwrite mode refuses a character just before a token, and overwrites literal text.
    rules.OnKeyDown(R::VK_INSERT);
    EXPECT_FALSE(rules.IsInsertMode());
    Caret(2);
    rules.OnChar(u'z');
    unchanged("overwrite before a token");
    Caret(0);
    rules.OnChar(u'Q');
    EXPECT_EQ(rules.GetText().substr(0, 3), WString(u"Q=") + S);
    rules.OnKeyDown(R::VK_INSERT);
    Caret(2);
    rules.OnChar(u'z');  // insert mode: goes in before the token
    EXPECT_EQ(rules.GetText().substr(0, 4), WString(u"Q=z") + S);
}

TEST_F(RosmetEditRules, SelectionsOfLiteralTextAfterATokenAreLiteral) {
    LoadOutput();
    // "H=" after the first token, selected: Delete takes those two characters only, and a
    // typed character replaces them.
    const int h = Find(u'H');
    rules.SetSelection(h, h + 2);
    rules.OnKeyDown(R::VK_DELETE);
    EXPECT_EQ(rules.GetText(),
              WString(u"P=") + S + u"PointId" + E + u"\u0004" + S + u"HzAngle" + E);
    rules.SetSelection(0, 2);
    EXPECT_TRUE(rules.OnChar(u'Z').modified);
    EXPECT_EQ(rules.GetText().substr(0, 2), WString(u"Z") + S);
    ExpectOnePerToken({u"PointId", u"HzAngle"});
}

TEST_F(RosmetEditRules, PasteTakesPlainTextOnly) {
    LoadOutput();
    Caret(0);
    const EditOutcome o = rules.OnEditPaste(u"a b\tc\r\nd\ne");
    EXPECT_TRUE(o.modified && o.pane);
    EXPECT_EQ(rules.GetText().substr(0, 11), u"a\u0004b\u0003c\r\nd\r\ne");
    ExpectOnePerToken({u"PointId", u"HzAngle"});
    const WString shown = rules.GetText();
    const WString bad_texts[] = {u"x\u0001y", u"\u0002", u"\u0003", u"\u0004",
                                 WString(u"a\u0000b", 3)};
    for (const WString& bad : bad_texts) {
        boxes.Clear();
        EXPECT_FALSE(rules.OnEditPaste(bad).text);
        EXPECT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_FORMAT_STRING_ERROR}));
        EXPECT_EQ(rules.GetText(), shown);
    }
    rules.SetSelection(0, 1);
    EXPECT_FALSE(rules.OnEditPaste(u"x").text);  // a selection refuses the paste
}

TEST_F(RosmetEditRules, UndoNeverBringsBackATokenWithoutItsVariable) {
    LoadOutput();
    Type(u"ab");
    EXPECT_TRUE(rules.CanUndo());
    const EditOutcome o = rules.OnEditUndo();
    EXPECT_TRUE(o.modified);
    EXPECT_EQ(rules.GetText().back(), u'a');
    // Backspace removes the last token with its variable; undoing it is refused.
    rules.OnEditUndo();
    rules.OnKeyDown(R::VK_BACK);
    const WString shown = rules.GetText();
    ExpectOnePerToken({u"PointId"});
    EXPECT_FALSE(rules.OnEditUndo().modified);
    EXPECT_EQ(rules.GetText(), shown);
    ExpectOnePerToken({u"PointId"});
    EXPECT_FALSE(rules.CanUndo());
    // A tab typed is not undoable; a loaded string has nothing to undo.
    LoadOutput();
    EXPECT_FALSE(rules.CanUndo());
    rules.OnChar(u'\t');
    EXPECT_FALSE(rules.CanUndo());
}

TEST_F(RosmetEditRules, LimitsAndAllowedVariables) {
    // Five variables at most in "Measure": the sixth gives 1107 with the maximum.
    LoadOutput();
    for (unsigned code : {11u, 31u, 41u}) rules.OnInsertVariable(code);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(rules.OnInsertVariable(61).modified);
    ASSERT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_TOO_MANY_VARIABLES}));
    EXPECT_EQ(test::DetailOf(boxes.Shown()[0]), u"5");
    EXPECT_EQ(rules.Variables().size(), 5u);

    // A header string takes no variable at all.
    boxes.Clear();
    ASSERT_TRUE(rules.LoadFormatString(kFileHeader, 1, u"Head", u"", u"", false));
    EXPECT_EQ(rules.GetMaxLength(), 80);
    rules.OnInsertVariable(11);
    ASSERT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_TOO_MANY_VARIABLES}));
    EXPECT_EQ(test::DetailOf(boxes.Shown()[0]), u"0");

    // One character over the length: 1102 and no read-back.
    boxes.Clear();
    ASSERT_TRUE(rules.LoadFormatString(kFileHeader, 1, WString(80, u'x'), u"", u"", false));
    WString text, vars, apps;
    EXPECT_TRUE(rules.GetFormatString(text, vars, apps));
    rules.OnChar(u'y');
    EXPECT_FALSE(rules.GetFormatString(text, vars, apps));
    EXPECT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_FORMAT_STRING_TOO_LONG}));

    // A stored string of six variables in a slot of five: it shows, but reads back with 1107,
    // after 1102 when it is also too long.
    for (const bool long_too : {false, true}) {
        boxes.Clear();
        WString six, groups;
        for (unsigned code : {11u, 31u, 41u, 11u, 31u, 41u}) {
            const CROSMETEditVar var(code, true);
            six += var.GetConversionSpec();
            groups += var.GetCodeString();
        }
        if (long_too) six += WString(200, u'x');
        ASSERT_TRUE(rules.LoadFormatString(kMeasure1, 3, six, groups, u"101", false));
        EXPECT_EQ(rules.Variables().size(), 6u);
        EXPECT_FALSE(rules.GetFormatString(text, vars, apps));
        const std::vector<unsigned> expected =
            long_too ? std::vector<unsigned>{IDS_FORMAT_STRING_TOO_LONG, IDS_TOO_MANY_VARIABLES}
                     : std::vector<unsigned>{IDS_TOO_MANY_VARIABLES};
        ASSERT_EQ(test::Ids(boxes), expected);
        EXPECT_EQ(test::DetailOf(boxes.Shown().back()), u"5");
    }

    // "Temp" (61) is allowed in an output slot, in no input slot: an input string with it
    // reads back with 1212; the pane stays empty for input strings.
    boxes.Clear();
    ASSERT_TRUE(rules.LoadFormatString(kRead1, 2, u"%lf", u"000309061", u"", false));
    EXPECT_EQ(rules.PaneText(doc.get()), u"");
    EXPECT_FALSE(rules.GetFormatString(text, vars, apps));
    EXPECT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_BAD_VARIABLE}));
}

TEST_F(RosmetEditRules, AStringThatCannotLoadLeavesNothingToWriteBack) {
    LoadOutput();
    for (const auto& [text, groups] : std::vector<std::pair<WString, WString>>{
             {u"P=%d", u"000011011"},              // not the conversion PointId builds
             {u"%-10.0s", u"000011011000011011"},  // more variables than conversions
             {u"a\u0001b", u""},                   // a marker character in the stored text
         }) {
        boxes.Clear();
        EXPECT_FALSE(rules.LoadFormatString(kMeasure1, 3, text, groups, u"", false));
        EXPECT_EQ(test::Ids(boxes), (std::vector<unsigned>{IDS_FORMAT_STRING_ERROR}));
        EXPECT_EQ(rules.GetText(), u"");
        EXPECT_TRUE(rules.Variables().empty());
        EXPECT_EQ(rules.GetGroup(), 0);
        EXPECT_FALSE(rules.IsModified());
    }
}

TEST_F(RosmetEditRules, ModifiedFollowsTheThreeTexts) {
    LoadOutput();
    WString text, vars, apps;
    ASSERT_TRUE(rules.GetFormatString(text, vars, apps));
    EXPECT_FALSE(rules.IsModified());
    rules.SetApplicationIds(u"101102");
    ASSERT_TRUE(rules.GetFormatString(text, vars, apps));
    EXPECT_TRUE(rules.IsModified());
    EXPECT_EQ(apps, u"101102");
    // An emptied string loaded as modified stays so.
    ASSERT_TRUE(rules.LoadFormatString(kMeasure1, 3, u"", u"", u"", true));
    ASSERT_TRUE(rules.GetFormatString(text, vars, apps));
    EXPECT_TRUE(rules.IsModified());
}

TEST_F(RosmetEditRules, LineBreaksAndEnterOnAToken) {
    ASSERT_TRUE(rules.LoadFormatString(kMeasure1, 3, u"P=%-10.0s\n", u"000011011", u"", false));
    EXPECT_EQ(rules.GetText(), WString(u"P=") + S + u"PointId" + E + u"\r\n");
    Caret(5);
    const EditOutcome o = rules.OnKeyDown(R::VK_RETURN);
    EXPECT_TRUE(o.properties);
    EXPECT_EQ(rules.GetSelection().start, 2);
    EXPECT_EQ(rules.GetSelection().end, 10);
    ASSERT_NE(rules.VariableAtSelection(), nullptr);
    EXPECT_EQ(rules.VariableAtSelection()->m_nCode, 11);
    // A caret never sits inside a line break; Backspace after it takes the whole break.
    rules.SetSelection(13, 13);
    EXPECT_EQ(rules.GetSelection().start, 13);
    rules.SetSelection(12, 12);
    EXPECT_EQ(rules.GetSelection().start, 13);
    rules.OnKeyDown(R::VK_BACK);
    EXPECT_EQ(rules.GetText(), WString(u"P=") + S + u"PointId" + E);
}

}  // namespace
}  // namespace rosmet
