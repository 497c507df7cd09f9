// The settings sheets as a user meets them: format settings (scales, units, default values),
// default settings (export defaults, flags) and one output variable's options, with what OK,
// Cancel and "Apply to each format" leave in the format, the document and ROSMET.ini.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <optional>

#include "format_editor/app/rosmet_doc.h"
#include "format_editor/app/settings/flags_report_view.h"
#include "format_editor/app/settings/format_pages.h"
#include "format_editor/app/settings/rosmet_property_sheet.h"
#include "format_editor/app/settings/variable_pages.h"
#include "format_editor/app/tests/app_fixture.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/model/edit_var.h"
#include "format_editor/model/profile.h"
#include "platform/testing/user_locale.h"
#include "platform/ui/snapshot.h"

namespace {

using platform::testing::OnModal;
using platform::ui::Control;
using platform::ui::PropertySheet;
using rosmet::WString;
using rosmet_test::BoxIds;
using rosmet_test::Choose;
using rosmet_test::Editor;
using rosmet_test::Installation;
using rosmet_test::kLauncher;
using rosmet_test::kMeasure1;
using rosmet_test::kMeasure2;

// The coordinate line that the variable sheet test fills with its Easting format. kMeasure1 and
// kMeasure2 come from the shared fixture, this key is needed only here.
constexpr long kCoord1 = 11011001;

// Changes the first match only, so `from` must carry enough neighbouring lines to hit the intended
// profile section. When it is not found, ASSERT_NE returns from this helper alone: the failure is
// recorded, the text stays as it was and the calling test runs on.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The sheet's tabs as the user clicks them.
void Tab(PropertySheet& sheet, int index) {
    // Changing the index can be refused by the page being left, which keeps itself active when its
    // input is bad. Tests that depend on the outcome therefore check ActiveIndex() afterwards.
    sheet.findChild<QTabWidget*>()->setCurrentIndex(index);
}

// W defaults to QLineEdit, the most frequent control in these tests; other kinds are named at the
// call. EXPECT_NE is used because gtest's ASSERT macros need a function returning void, so a
// missing control is reported with its page and id and null goes back to the caller.
template <typename W = QLineEdit>
W* On(PropertySheet& sheet, int page, int id) {
    W* w = Control<W>(sheet.Page(page), id);
    EXPECT_NE(w, nullptr) << "page " << page << " control " << id;
    return w;
}

// Replaces the field's text as typed; "" deletes it.
void Type(QLineEdit* edit, const char* text) {
    // Selecting everything first makes the first key replace the old text. The text goes in as key
    // events, so the field's length limit and character filter act on it as they would for a user.
    // An empty string sends no keys at all, hence the separate Delete.
    edit->selectAll();
    if (*text == 0) QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

// A page may refuse its values, and then the sheet stays up. The command that opened the sheet
// returns only once it is gone, so a handler that provokes a refusal has to correct the input or
// cancel before it ends.
void Ok(PropertySheet& sheet) {
    sheet.Button(PropertySheet::kOk)->click();
}

// Drops what was typed on any page, including pages already left through a tab change, and does so
// without checking the input again.
void Cancel(PropertySheet& sheet) {
    sheet.Button(PropertySheet::kCancel)->click();
}

// The shared editor fixture with shortcuts for opening the sheets and reading back what they left.
// The accessors go through `doc`, so a test that reopens a file must assign the new document to it
// before using them.
struct Settings : Editor {
    using Editor::Editor;
    // Runs the command with `act` on its sheet; "Active" as the sheet found it.
    std::optional<uint32_t> Run(int command, std::function<void(PropertySheet&)> act) {
        // Stays empty if the sheet never came up or if the launcher held no such value.
        std::optional<uint32_t> active;
        // The handler is registered before the command is routed, because RouteCommand does not
        // return while the sheet is up. `active` is captured by reference, which holds as the
        // handler runs inside that call. It is read before `act`, since the sheet's closing may
        // change the stored value.
        OnModal<CRosmetPropertySheet>([&, act](CRosmetPropertySheet& sheet) {
            active = kLauncher.GetDword("Active");
            act(sheet);
        });
        app->MainFrame()->RouteCommand(command);
        return active;
    }
    // Discards the "Active" value that Run returns; a test that wants to check it calls Run
    // directly.
    void FormatSettings(std::function<void(PropertySheet&)> act) {
        Run(CROSMETViewTree::ID_FORMAT_SETTINGS, std::move(act));
    }
    void DefaultSettings(std::function<void(PropertySheet&)> act) {
        Run(CROSMETViewTree::ID_DEFAULT_SETTINGS, std::move(act));
    }
    rosmet::CFormatEx& Format() { return doc->GetDocFormat().GetFormat(); }
    // Reads the stored text rather than a parsed number. The tags used here are & for scales, #
    // for units and @Ds for the default string; after & and #, the letters W, L, T and P stand for
    // angular, linear, temperature and pressure.
    WString Header(const char16_t* tag) {
        WString value;
        doc->GetDocFormat().GetFileHeader(tag, value);
        return value;
    }
    // A file that cannot be read gives an empty string. The text keeps its \r\n line ends, so the
    // expected strings in the tests spell them out.
    std::string Ini() const { return platform::ReadFile(IniPath()).value_or(""); }
    // A double-click inside the `n`th character of the editor's text.
    void DoubleClickAt(int position) {
        // The cursor rectangle lies at the left edge of the character at `position`, counted from
        // 0. The one pixel added to its centre moves the click off that edge and onto the
        // character.
        QTextCursor c(edit->document());
        c.setPosition(position);
        QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {},
                           edit->cursorRect(c).center() + QPoint(1, 0));
    }
};

// Each scale field shows eight decimals, so storing the shown text of an untouched field would
// lose precision. The linear scale of 0.000000001 appears as 0.00000000 and would become 0; the
// test proves that only the angular field, which was typed into, is written.
TEST(FormatSettings, ScalesStoreOnlyWhatWasTypedAndOnlyOnOk) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    s.doc->GetDocFormat().SetFileHeader(u"&L", u"0.000000001");  // finer than the page shows
    // Setting the header by hand may mark the document as changed. Clearing the flag here means
    // that a set flag after the sheet can only come from OK.
    s.doc->SetModifiedFlag(false);
    const auto active = s.Run(CROSMETViewTree::ID_FORMAT_SETTINGS, [&](PropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Setup");
        QStringList titles;
        for (int i = 0; i < sheet.PageCount(); ++i) titles << sheet.Page(i)->Title();
        EXPECT_EQ(titles, (QStringList{"Scale", "Units", "Default values"}));
        EXPECT_FALSE(sheet.Button(PropertySheet::kHelp)->isVisibleTo(&sheet));
        EXPECT_FALSE(sheet.Button(PropertySheet::kApply)->isVisibleTo(&sheet));
        EXPECT_EQ(On(sheet, 0, CFormatScalesPage::IDC_LINEAR)->text(), "0.00000000");
        EXPECT_EQ(On(sheet, 0, CFormatScalesPage::IDC_ANGULAR)->text(), "1.00000000");
        platform::ui::SaveSnapshot(&sheet, QStringLiteral("rosmet_sheet_scale"));
        // The edit is made on the first page and OK is pressed from the second, so a page that is
        // no longer active must still deliver its values.
        Type(On(sheet, 0, CFormatScalesPage::IDC_ANGULAR), "2.5");
        Tab(sheet, 1);
        EXPECT_EQ(sheet.ActiveIndex(), 1);
        Ok(sheet);
    });
    // The first value was read as the sheet came up, the second after it closed with the second
    // tab active.
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    // Scale numbers run 1 angular, 2 linear, 3 temperature and 4 pressure.
    EXPECT_EQ(s.Format().GetScale(1), 2.5);
    EXPECT_EQ(s.Format().GetScale(2), 0.000000001);  // untouched, not rounded
    EXPECT_TRUE(s.doc->IsModified());

    // Refused numbers keep the page; Cancel after a tab change leaves the format as it was.
    s.doc->SetModifiedFlag(false);
    s.FormatSettings([&](PropertySheet& sheet) {
        EXPECT_EQ(On(sheet, 0, CFormatScalesPage::IDC_ANGULAR)->text(), "2.50000000");
        QLineEdit* temperature = On(sheet, 0, CFormatScalesPage::IDC_TEMPERATURE);
        // Text that is no number is refused on the tab change and raises box 1261. The next entry,
        // 1000000000000000, is one above the largest accepted value and raises 1262 on OK, so both
        // ways of leaving a page are checked.
        Type(temperature, "abc");
        Tab(sheet, 1);
        EXPECT_EQ(sheet.ActiveIndex(), 0);
        Type(temperature, "1000000000000000");
        Ok(sheet);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(BoxIds(s.boxes), (std::vector<unsigned>{1261, 1262}));
        EXPECT_EQ(s.boxes.Shown()[1].text,
                  "Enter a number between -999999999999999.0 and 999999999999999.0.");
        // What is typed stops at 20 characters.
        Type(temperature, "1234567890123456789012345");
        EXPECT_EQ(temperature->text().size(), 20);
        // A valid entry lets the tab change through, so the 3 has been accepted by the page when
        // Cancel comes. The scale still reads 1.0 afterwards: leaving a page checks its values but
        // does not write them to the format.
        Type(temperature, "3");
        Tab(sheet, 2);
        EXPECT_EQ(sheet.ActiveIndex(), 2);
        Cancel(sheet);
    });
    EXPECT_EQ(s.Format().GetScale(3), 1.0);
    EXPECT_FALSE(s.doc->IsModified());

    // A long scale is shown whole, though typing stops at 20 characters.
    s.doc->GetDocFormat().SetFileHeader(u"&P", u"123456789012.5");
    s.FormatSettings([&](PropertySheet& sheet) {
        // 12 digits, the point and 8 decimals make 21 characters, one more than may be typed. If
        // the limit cut the shown text as well, the last zero would be missing.
        EXPECT_EQ(On(sheet, 0, CFormatScalesPage::IDC_PRESSURE)->text(), "123456789012.50000000");
        Ok(sheet);
    });
    EXPECT_EQ(s.Format().GetScale(4), 123456789012.5);
    EXPECT_FALSE(s.doc->IsModified());  // nothing changed
}

// A stored unit of "0" means the instrument's own unit. The test goes from a mixed format, through
// one where all four are "0", to units chosen by the user, and checks the headers and the profile
// at each stage.
TEST(FormatSettings, UnitsShowTheInstrumentsUnitsOnlyWhenNoneIsListed) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    const std::string ini_before = s.Ini();
    // A mixed format: temperature the instrument's, the others listed.
    s.doc->GetDocFormat().SetFileHeader(u"#T", u"0");
    s.doc->GetDocFormat().SetFileHeader(u"#W", u"G");
    s.doc->SetModifiedFlag(false);
    s.FormatSettings([&](PropertySheet& sheet) {
        Tab(sheet, 1);
        auto* instrument = On<QCheckBox>(sheet, 1, CFormatUnitsPage::IDC_INSTRUMENT_UNIT);
        // One unit of "0" is not enough to check the box, as the other three are listed units. The
        // temperature list then has no current entry, and OK must not take that for a choice.
        EXPECT_FALSE(instrument->isChecked());
        QComboBox* angular = On<QComboBox>(sheet, 1, CFormatUnitsPage::IDC_ANGULAR);
        QComboBox* temperature = On<QComboBox>(sheet, 1, CFormatUnitsPage::IDC_TEMPERATURE);
        // Listed by name; the entry shown is the format's unit.
        EXPECT_EQ(angular->itemText(0), "Degree");
        EXPECT_EQ(angular->currentText(), "Gon");
        EXPECT_TRUE(angular->isEnabled());
        EXPECT_EQ(temperature->currentIndex(), -1);
        platform::ui::SaveSnapshot(&sheet, QStringLiteral("rosmet_sheet_units"));
        Ok(sheet);
    });
    EXPECT_EQ(s.Header(u"#T"), u"0");  // kept: no unit was picked for it
    EXPECT_EQ(s.Header(u"#W"), u"G");
    EXPECT_FALSE(s.doc->IsModified());
    s.FormatSettings([&](PropertySheet& sheet) {
        Tab(sheet, 1);
        Choose(On<QComboBox>(sheet, 1, CFormatUnitsPage::IDC_TEMPERATURE), "Fahrenheit");
        Ok(sheet);
    });
    EXPECT_EQ(s.Header(u"#T"), u"F");
    EXPECT_TRUE(s.doc->IsModified());

    // All four the instrument's: the box checked, the lists off; with it checked "Apply to
    // each format" leaves the profile's units alone.
    for (const char16_t* tag : {u"#W", u"#L", u"#T", u"#P"})
        s.doc->GetDocFormat().SetFileHeader(tag, u"0");
    s.FormatSettings([&](PropertySheet& sheet) {
        Tab(sheet, 1);
        EXPECT_TRUE(On<QCheckBox>(sheet, 1, CFormatUnitsPage::IDC_INSTRUMENT_UNIT)->isChecked());
        EXPECT_FALSE(On<QComboBox>(sheet, 1, CFormatUnitsPage::IDC_LINEAR)->isEnabled());
        // With the instrument's units in force there is no chosen unit to hand to the profile, so
        // this click must leave the file byte for byte as it was.
        On<QCheckBox>(sheet, 1, CRosmetPage::IDC_APPLY_TO_ALL)->click();
        Ok(sheet);
    });
    EXPECT_EQ(s.Header(u"#L"), u"0");
    EXPECT_EQ(s.Ini(), ini_before);

    // Unchecked, units chosen and applied to each format: the format and the profile.
    s.FormatSettings([&](PropertySheet& sheet) {
        Tab(sheet, 1);
        // Taking the check away enables the lists and gives each one a current entry, so even a
        // list the user does not touch now has a unit to store.
        On<QCheckBox>(sheet, 1, CFormatUnitsPage::IDC_INSTRUMENT_UNIT)->click();
        EXPECT_TRUE(On<QComboBox>(sheet, 1, CFormatUnitsPage::IDC_LINEAR)->isEnabled());
        Choose(On<QComboBox>(sheet, 1, CFormatUnitsPage::IDC_LINEAR), "US Feet");
        Choose(On<QComboBox>(sheet, 1, CFormatUnitsPage::IDC_ANGULAR), "Radian");
        On<QCheckBox>(sheet, 1, CRosmetPage::IDC_APPLY_TO_ALL)->click();
        Ok(sheet);
    });
    // Temperature and pressure took the first unit of their lists, as shown.
    EXPECT_EQ(s.Header(u"#W") + s.Header(u"#L") + s.Header(u"#T") + s.Header(u"#P"), u"RFCH");
    std::string expected = ini_before;
    // Selected follows the profile's own numbering and not the order of the list on the page:
    // pressure took the first entry shown, yet its number becomes 2. Temperature needs no
    // replacement because its number stays the same.
    Replace(expected, "[UNITS_Linear]\r\nSelected=1", "[UNITS_Linear]\r\nSelected=2");
    Replace(expected, "[UNITS_Angular]\r\nSelected=2", "[UNITS_Angular]\r\nSelected=3");
    Replace(expected, "[UNITS_Pressure]\r\nSelected=1", "[UNITS_Pressure]\r\nSelected=2");
    EXPECT_EQ(s.Ini(), expected);
}

// Each page has its own "Apply to each format" box and writes its own keys only. The test checks
// two pages in one showing and compares the whole file, so a stray write to another key would show
// up.
TEST(FormatSettings, ApplyToEachFormatWritesTheNamedKeysOnlyAndStartsUncheckedEachTime) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    const std::string before = s.Ini();
    s.FormatSettings([&](PropertySheet& sheet) {
        Type(On(sheet, 0, CFormatScalesPage::IDC_LINEAR), "0.3048");
        On<QCheckBox>(sheet, 0, CRosmetPage::IDC_APPLY_TO_ALL)->click();
        Tab(sheet, 2);
        EXPECT_EQ(On(sheet, 2, CFormatDefaultsPage::IDC_STRING)->text(), "----");
        platform::ui::SaveSnapshot(&sheet, QStringLiteral("rosmet_sheet_defaults"));
        Type(On(sheet, 2, CFormatDefaultsPage::IDC_STRING), "n/a");
        On<QCheckBox>(sheet, 2, CRosmetPage::IDC_APPLY_TO_ALL)->click();
        Ok(sheet);
    });
    EXPECT_EQ(s.Header(u"@Ds"), u"n/a");
    EXPECT_EQ(s.Format().GetScale(2), 0.3048);
    std::string expected = before;
    // All four scales of the page are written once its box is checked, and as the text in the
    // fields: the typed one as 0.3048, the untouched ones with the eight decimals shown. The file
    // had 1.0 for them before.
    Replace(expected, "Angular=1.0\r\nLinear=1.0\r\nTemperature=1.0\r\nPressure=1.0",
            "Angular=1.00000000\r\nLinear=0.3048\r\nTemperature=1.00000000\r\n"
            "Pressure=1.00000000");
    Replace(expected, "StringValue=----", "StringValue=n/a");
    EXPECT_EQ(s.Ini(), expected);

    // The next showing starts unchecked and writes nothing.
    const std::string applied = s.Ini();
    s.FormatSettings([&](PropertySheet& sheet) {
        EXPECT_FALSE(On<QCheckBox>(sheet, 0, CRosmetPage::IDC_APPLY_TO_ALL)->isChecked());
        // Uses a value other than the applied 0.3048. Had the check survived from the last
        // showing, the 2 would reach the profile and the comparison below would fail.
        Type(On(sheet, 0, CFormatScalesPage::IDC_LINEAR), "2");
        Ok(sheet);
    });
    EXPECT_EQ(s.Ini(), applied);
    // A new format takes the applied defaults.
    s.NewDocument();
    // The new format gets 0.3048 from the profile and not the 2 that was last set in the previous
    // format. Its header text has eight decimals, although the profile holds the number as typed.
    EXPECT_EQ(s.Header(u"&L"), u"0.30480000");
    EXPECT_EQ(s.Header(u"@Ds"), u"n/a");
}

// The character is put in with setText because QTest::keyClicks converts each character to Latin-1
// and could not type it. The format and the profile are written independently: a failed profile
// key is reported but does not take back the value in the format.
TEST(FormatSettings, AProfileKeyThatCannotBeWrittenGivesOneBoxAndLosesNothing) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    const std::string before = s.Ini();
    s.FormatSettings([&](PropertySheet& sheet) {
        Tab(sheet, 2);
        // Not a character the profile's code page holds.
        On(sheet, 2, CFormatDefaultsPage::IDC_STRING)->setText(QString::fromUtf8("\u4e2d"));
        On<QCheckBox>(sheet, 2, CRosmetPage::IDC_APPLY_TO_ALL)->click();
        Ok(sheet);
    });
    ASSERT_EQ(BoxIds(s.boxes), std::vector<unsigned>{1104});
    // The box names the section and the key, so the user can tell which default was not stored.
    EXPECT_NE(s.boxes.Shown()[0].text.find("[DefaultValues]\nStringValue="), std::string::npos);
    EXPECT_EQ(s.Header(u"@Ds"), u"\u4e2d");  // the format has it
    EXPECT_EQ(s.Ini(), before);
    EXPECT_TRUE(s.doc->IsModified());
}

// The defaults live in the running program as well as in the profile. OK alone changes the first,
// so new variables follow at once; the profile is touched only when the box is checked.
TEST(DefaultSettings, ExportDefaultsHoldForNewVariablesAndReachTheProfileOnlyWhenApplied) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    const std::string before = s.Ini();
    s.DefaultSettings([&](PropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Default setting ");
        EXPECT_EQ(sheet.Page(0)->Title(), "Export");
        EXPECT_EQ(sheet.Page(1)->Title(), "Flags");
        auto* align = On<QComboBox>(sheet, 0, CROSMETExportDefaultsPage::IDC_ALIGN);
        auto* fill = On<QComboBox>(sheet, 0, CROSMETExportDefaultsPage::IDC_FILL);
        EXPECT_EQ(On(sheet, 0, CROSMETExportDefaultsPage::IDC_LENGTH)->text(), "12");
        EXPECT_EQ(On(sheet, 0, CROSMETExportDefaultsPage::IDC_PRECISION)->text(), "3");
        EXPECT_TRUE(fill->isEnabled());
        // The fill character is offered for right alignment only and has to come back when the
        // user changes the alignment again.
        Choose(align, "left");
        EXPECT_FALSE(fill->isEnabled());
        Choose(align, "right");
        EXPECT_TRUE(fill->isEnabled());
        platform::ui::SaveSnapshot(&sheet, QStringLiteral("rosmet_sheet_export"));
        // Digits only; an empty width is none.
        QLineEdit* length = On(sheet, 0, CROSMETExportDefaultsPage::IDC_LENGTH);
        // The field is emptied first, so anything found in it afterwards must have come from the
        // two refused keys. It is then left empty, which is the width this test wants to store.
        length->clear();
        QTest::keyClicks(length, "-x");
        EXPECT_TRUE(length->text().isEmpty());
        Type(On(sheet, 0, CROSMETExportDefaultsPage::IDC_PRECISION), "5");
        Ok(sheet);
    });
    EXPECT_EQ(s.Ini(), before);
    // A variable inserted now takes them at once.
    s.Select(kMeasure1);
    // HzAngle is a floating variable. With no width and a precision of 5, its default becomes %.5f
    // in place of the %12.3f that the sheet's first values describe.
    s.InsertVariable(QStringLiteral("HzAngle"));
    // The selection leaves kMeasure1 before its stored text is read, so that the line just edited
    // has been taken over into the format.
    s.Select(kMeasure2);
    EXPECT_EQ(s.Stored(kMeasure1)[0], u"%.5f");

    s.DefaultSettings([&](PropertySheet& sheet) {
        EXPECT_TRUE(On(sheet, 0, CROSMETExportDefaultsPage::IDC_LENGTH)->text().isEmpty());
        EXPECT_FALSE(On<QCheckBox>(sheet, 0, CRosmetPage::IDC_APPLY_TO_ALL)->isChecked());
        On<QCheckBox>(sheet, 0, CRosmetPage::IDC_APPLY_TO_ALL)->click();
        Ok(sheet);
    });
    std::string expected = before;
    // One set of values is written to the sections of all four data types. Right alignment is 0
    // and an empty width is -1. Precision appears only in the string and floating sections, as the
    // other two have no such key to replace.
    Replace(expected, "Align=1\r\nLength=10\r\nPrecision=0\r\nFillCharacter=1",
            "Align=0\r\nLength=-1\r\nPrecision=5\r\nFillCharacter=1");  // string
    Replace(expected, "Align=0\r\nLength=6\r\nFillCharacter=1",
            "Align=0\r\nLength=-1\r\nFillCharacter=1");
    Replace(expected, "Align=0\r\nLength=12\r\nPrecision=3", "Align=0\r\nLength=-1\r\nPrecision=5");
    // The section name is part of the search text because "Length=1" alone is also the beginning
    // of "Length=12" and "Length=10".
    Replace(expected, "[PrintFDefaultSettings_Character]\r\nAlign=0\r\nLength=1",
            "[PrintFDefaultSettings_Character]\r\nAlign=0\r\nLength=-1");
    EXPECT_EQ(s.Ini(), expected);
}

// The flags add up as Scale 1, Truncate 2, Cut 4 and Negative 8. A variable stores the sum as one
// decimal digit, so 9 is the largest that fits and some combinations of four valid flags must be
// refused.
TEST(DefaultSettings, FlagsChangeOnOkAndACombinationAboveNineIsRefused) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    rosmet::CROSMETVariableFlags* flags = s.app->m_pProfile->GetVariableFlags();
    const std::string before = s.Ini();
    s.DefaultSettings([&](PropertySheet& sheet) {
        Tab(sheet, 1);
        auto* view = dynamic_cast<CROSMETVariableFlagsPage*>(sheet.Page(1))->FlagsView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->headerItem()->text(0), "Flags");
        ASSERT_EQ(view->topLevelItemCount(), 4);
        EXPECT_EQ(view->topLevelItem(0)->text(0), "Scale");
        EXPECT_EQ(view->topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_TRUE(view->isVisibleTo(&sheet));
        EXPECT_FALSE(
            Control(sheet.Page(1), CROSMETVariableFlagsPage::IDC_PLACEHOLDER)->isVisible());
        EXPECT_TRUE(Control(sheet.Page(1), CRosmetPage::IDC_AVAILABLE)->isVisible());
        // Truncate and Negative with Scale: 11, which a variable cannot hold.
        view->topLevelItem(1)->setCheckState(0, Qt::Checked);
        view->topLevelItem(3)->setCheckState(0, Qt::Checked);
        // The view and the profile's flags are separate until OK. That is why a refused
        // combination, or a cancelled sheet, leaves the flags as they were.
        EXPECT_EQ(view->GetItem(3).Value(), 1);          // the item at once,
        EXPECT_EQ(flags->GetFlagValue(u"Negative"), 0);  // the flag on OK
        platform::ui::SaveSnapshot(&sheet, QStringLiteral("rosmet_sheet_flags"));
        Ok(sheet);
        EXPECT_TRUE(sheet.isVisible());
        ASSERT_EQ(BoxIds(s.boxes), std::vector<unsigned>{1260});
        EXPECT_NE(s.boxes.Shown()[0].text.find("11"), std::string::npos);
        // The sum is checked when the page is left too, so the user cannot get round the refusal
        // by changing tabs.
        Tab(sheet, 0);
        EXPECT_EQ(sheet.ActiveIndex(), 1);
        view->topLevelItem(0)->setCheckState(0, Qt::Unchecked);  // 10: still too many
        // Without Scale and Negative only Truncate remains, so the sum is 2 and OK goes through.
        // In the profile this turns Value1 off and Value2 on; the other flags already match.
        view->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
        On<QCheckBox>(sheet, 1, CRosmetPage::IDC_APPLY_TO_ALL)->click();
        Ok(sheet);
    });
    EXPECT_EQ(flags->GetBits(), 2);
    std::string expected = before;
    Replace(expected, "Value1=1", "Value1=0");
    Replace(expected, "Value2=0", "Value2=1");
    EXPECT_EQ(s.Ini(), expected);
}

// OK has to look up all listed names before it sets a flag. Scale comes first in the list and
// still exists, so a page that wrote as it went would have cleared it before reaching the missing
// name.
TEST(DefaultSettings, AFlagsListWithANameTheProfileLacksChangesNothingOnOk) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    rosmet::CROSMETVariableFlags* flags = s.app->m_pProfile->GetVariableFlags();
    const uint8_t bits = flags->GetBits();
    const std::string before = s.Ini();
    s.DefaultSettings([&](PropertySheet& sheet) {
        Tab(sheet, 1);
        auto* view = dynamic_cast<CROSMETVariableFlagsPage*>(sheet.Page(1))->FlagsView();
        ASSERT_NE(view, nullptr);
        view->topLevelItem(0)->setCheckState(0, Qt::Unchecked);  // Scale off, listed first
        // The profile's last flag renamed while the page lists it: "Negative" has no flag now.
        flags->FindFlag(u"Negative")->name = u"Rounded";
        On<QCheckBox>(sheet, 1, CRosmetPage::IDC_APPLY_TO_ALL)->click();
        Ok(sheet);
    });
    EXPECT_EQ(flags->GetBits(), bits);
    EXPECT_EQ(flags->GetFlagValue(u"Scale"), 1);
    EXPECT_EQ(s.Ini(), before);  // nothing written either
    EXPECT_TRUE(s.boxes.Shown().empty());
}

// Closing a sheet also makes it leave its active page, which is a moment when the flags are
// checked. Cancel must skip that check, or the user would see the same refusal twice.
TEST(VariableSheet, CancelAfterARefusedFlagCombinationAsksNothingMore) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    // The second string holds nine digits for each variable: the first is the sum of its flags and
    // the next two are its unit. Here the flags are 1, so Scale is already checked when the sheet
    // opens.
    s.doc->GetDocFormat().SetFormatString(kMeasure1, u"H=%12.3f", u"100108031", u"101");
    s.Select(kMeasure1);
    s.doc->SetModifiedFlag(false);
    bool closed = false;
    OnModal<CRosmetPropertySheet>([&](CRosmetPropertySheet& sheet) {
        // The flag page is brought up before its view is asked for. ASSERT_NE inside the handler
        // ends only the handler and not the test.
        Tab(sheet, 1);
        auto* view = dynamic_cast<CROSMETVariableFlagsPage*>(sheet.Page(1))->FlagsView();
        ASSERT_NE(view, nullptr);
        view->topLevelItem(1)->setCheckState(0, Qt::Checked);  // Scale, Truncate, Negative: 11
        view->topLevelItem(3)->setCheckState(0, Qt::Checked);
        Ok(sheet);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(BoxIds(s.boxes), std::vector<unsigned>{1260});
        Cancel(sheet);
        // Recorded inside the handler because the sheet must not be touched once the double click
        // has returned.
        closed = !sheet.isVisible();
    });
    s.DoubleClickAt(3);
    EXPECT_TRUE(closed);
    // The refusal came once, while the sheet was up; its going asked nothing again.
    EXPECT_EQ(BoxIds(s.boxes), std::vector<unsigned>{1260});
    EXPECT_FALSE(s.doc->IsModified());
    s.Select(kMeasure2);
    EXPECT_EQ(s.Stored(kMeasure1)[1], u"100108031");
}

TEST(VariableSheet, OptionsOfAFloatingVariableAndItsUnitFromTheFormat) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    s.doc->GetDocFormat().SetFormatString(kMeasure1, u"H=%12.3f", u"100108031", u"101");
    s.Select(kMeasure1);
    s.doc->SetModifiedFlag(false);
    // Cancel changes nothing.
    OnModal<CRosmetPropertySheet>([&](CRosmetPropertySheet& sheet) {
        // The same edit is made again in the second showing and kept with OK, so the two runs
        // differ only in the button pressed.
        Type(On(sheet, 0, CROSMETExpVarPage::IDC_PRECISION), "4");
        Cancel(sheet);
    });
    s.DoubleClickAt(3);
    EXPECT_FALSE(s.doc->IsModified());
    OnModal<CRosmetPropertySheet>([&](CRosmetPropertySheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "The format options of the output variable");
        EXPECT_EQ(sheet.Page(0)->Title(), "Setup");
        EXPECT_EQ(On<QLabel>(sheet, 0, CROSMETExpVarPage::IDC_NAME)->text(), "HzAngle");
        EXPECT_EQ(On(sheet, 0, CROSMETExpVarPage::IDC_LENGTH)->text(), "12");
        EXPECT_EQ(On(sheet, 0, CROSMETExpVarPage::IDC_PRECISION)->text(), "3");
        for (int id : {CROSMETExpVarPage::IDC_NOTATION, CROSMETExpVarPage::IDC_SIGN,
                       CROSMETExpVarPage::IDC_ALTERNATE, CROSMETExpVarPage::IDC_FILL})
            EXPECT_TRUE(On<QComboBox>(sheet, 0, id)->isEnabled()) << id;
        // No unit of its own: the format's angular unit, Degree.
        auto* unit = On<QComboBox>(sheet, 0, CROSMETExpVarPage::IDC_UNIT);
        EXPECT_EQ(unit->currentText(), "Degree");
        EXPECT_TRUE(unit->isEnabled());
        EXPECT_FALSE(On<QCheckBox>(sheet, 0, CROSMETExpVarPage::IDC_INSTRUMENT_UNIT)->isChecked());
        platform::ui::SaveSnapshot(&sheet, QStringLiteral("rosmet_sheet_variable"));
        Type(On(sheet, 0, CROSMETExpVarPage::IDC_PRECISION), "4");
        Tab(sheet, 1);
        // A floating variable lists every flag; the variable's sheet has no "Available".
        auto* view = dynamic_cast<CROSMETVariableFlagsPage*>(sheet.Page(1))->FlagsView();
        EXPECT_EQ(view->topLevelItemCount(), 4);
        EXPECT_FALSE(Control(sheet.Page(1), CRosmetPage::IDC_AVAILABLE)->isVisibleTo(&sheet));
        platform::ui::SaveSnapshot(&sheet, QStringLiteral("rosmet_sheet_variable_flags"));
        // Scale was set already, so checking Cut gives 5, within the limit of 9.
        view->topLevelItem(2)->setCheckState(0, Qt::Checked);  // Cut: 1 + 4
        Ok(sheet);
    });
    s.DoubleClickAt(3);
    EXPECT_TRUE(s.doc->IsModified());
    s.Select(kMeasure2);
    // The text in front of the variable and its width are kept; only the precision changes. OK
    // also writes the unit shown, so the digits 00 become 12 and the variable no longer depends on
    // the format's angular unit.
    EXPECT_EQ(s.Stored(kMeasure1)[0], u"H=%12.4f");
    EXPECT_EQ(s.Stored(kMeasure1)[1], u"512108031");  // flags 5, Degree (12)
    EXPECT_EQ(s.Stored(kMeasure1)[2], u"101");

    // Easting's stored unit (12) is not a linear one: no entry shown, and OK keeps it.
    s.doc->GetDocFormat().SetFormatString(kCoord1, u"%8.2f", u"000208021", u"101");
    s.Select(kCoord1);
    OnModal<CRosmetPropertySheet>([&](CRosmetPropertySheet& sheet) {
        EXPECT_EQ(On<QComboBox>(sheet, 0, CROSMETExpVarPage::IDC_UNIT)->currentIndex(), -1);
        Ok(sheet);
    });
    s.DoubleClickAt(3);
    s.Select(kMeasure2);
    EXPECT_EQ(s.Stored(kCoord1)[1], u"012208021");
}

// The controls a variable may use depend on its data type, and the upper limit for widths comes
// from the template. The callback changes the template text before the editor starts, so the
// program loads a limit of 8 and one more variable.
TEST(VariableSheet, OptionsFollowTheDataTypeClassAndRangesTheTemplatesStringLength) {
    // A template whose strings hold 8 characters and may hold a character variable.
    Settings s([](Installation& i) {
        Replace(i.tpl_text, "[KRV700_Basic_Generalities]\r\nStrLength=100",
                "[KRV700_Basic_Generalities]\r\nStrLength=8");
        Replace(i.tpl_text, "Code4=61\r\n", "Code4=61\r\nCode5=51\r\n");
    });
    ASSERT_NE(s.doc, nullptr);
    s.doc->GetDocFormat().SetFileHeader(u"#T", u"0");
    // Count (integer), PointId (string), Quality (character), Temp (floating, no unit).
    s.doc->GetDocFormat().SetFormatString(kMeasure1, u"%6.0f%.0s%-1.1s%8.2lf",
                                          u"100004041100011011100012051100309061", u"101");
    struct Case {
        // A character position in the editor's text that falls on the variable. The check of the
        // name label proves that the double click opened the intended one.
        int position;
        const char* name;
        std::vector<int> disabled;
    };
    using P = CROSMETExpVarPage;
    // An integer keeps sign and fill but has no precision, a string keeps precision and fill but
    // has no sign, and a character keeps only alignment and width. Temp is a floating variable and
    // loses notation alone.
    const Case cases[] = {
        {1, "Count", {P::IDC_NOTATION, P::IDC_ALTERNATE, P::IDC_PRECISION}},
        {9, "PointId", {P::IDC_NOTATION, P::IDC_SIGN, P::IDC_ALTERNATE}},
        {18,
         "Quality",
         {P::IDC_PRECISION, P::IDC_SIGN, P::IDC_FILL, P::IDC_NOTATION, P::IDC_ALTERNATE}},
        {27, "Temp", {P::IDC_NOTATION}}  // "lf": fixed notation,
    };
    s.Select(kMeasure1);
    for (const Case& c : cases) {
        OnModal<CRosmetPropertySheet>([&](CRosmetPropertySheet& sheet) {
            EXPECT_EQ(On<QLabel>(sheet, 0, P::IDC_NAME)->text(), c.name);
            std::vector<int> disabled;
            for (int id : {P::IDC_ALIGN, P::IDC_NOTATION, P::IDC_SIGN, P::IDC_ALTERNATE,
                           P::IDC_FILL, P::IDC_LENGTH, P::IDC_PRECISION})
                if (!Control(sheet.Page(0), id)->isEnabled()) disabled.push_back(id);
            // Both lists are sorted because the table and the loop name the controls in different
            // orders.
            std::sort(disabled.begin(), disabled.end());
            std::vector<int> expected = c.disabled;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(disabled, expected) << c.name;
            // An integer variable lists only the flags marked valid (Cut).
            Tab(sheet, 1);
            auto* view = dynamic_cast<CROSMETVariableFlagsPage*>(sheet.Page(1))->FlagsView();
            EXPECT_EQ(view->topLevelItemCount(), std::string(c.name) == "Temp" ? 4 : 1) << c.name;
            // Cancelling keeps the line as it is, so the positions in the table stay right for the
            // cases that follow.
            Cancel(sheet);
        });
        s.DoubleClickAt(c.position);
    }
    // Temp: a width of 9 is refused, a precision of 8 taken; its unit is the instrument's, as
    // the format's temperature unit is "0".
    OnModal<CRosmetPropertySheet>([&](CRosmetPropertySheet& sheet) {
        EXPECT_TRUE(On<QCheckBox>(sheet, 0, P::IDC_INSTRUMENT_UNIT)->isChecked());
        EXPECT_FALSE(On<QComboBox>(sheet, 0, P::IDC_UNIT)->isEnabled());
        // The limit of 8 holds for a floating variable as well, although it is given as the string
        // length. 9 is the first width too large, and 8 is tried as a precision to show that the
        // limit itself is accepted.
        Type(On(sheet, 0, P::IDC_LENGTH), "9");
        Type(On(sheet, 0, P::IDC_PRECISION), "8");
        Ok(sheet);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(BoxIds(s.boxes), std::vector<unsigned>{1264});
        EXPECT_EQ(s.boxes.Shown()[0].text, "Enter a whole number between 1 and 8.");
        // An empty width passes the same range check, since it means no width rather than 0.
        Type(On(sheet, 0, P::IDC_LENGTH), "");
        Ok(sheet);
        // If the sheet is still up here, the handler closes it itself. Otherwise the double click
        // would never return and the test would hang instead of failing.
        if (sheet.isVisible()) {
            ADD_FAILURE() << "the sheet refused its values";
            Cancel(sheet);
        }
    });
    s.DoubleClickAt(27);
    s.Select(kMeasure2);
    // The width is gone from the last variable only. Its unit digits change from 00 to 01, which
    // records the instrument's unit, while the other three groups of nine digits stay the same.
    EXPECT_EQ(s.Stored(kMeasure1)[0], u"%6.0f%.0s%-1.1s%.8lf");
    EXPECT_EQ(s.Stored(kMeasure1)[1], u"100004041100011011100012051101309061");
}

// The lines of a saved format file that start with `prefix`.
std::vector<std::string> Lines(const std::string& file, const std::string& prefix) {
    // Works with \n and \r\n line ends, and takes a last line that has no line end. A file that
    // cannot be read gives an empty list, so comparisons with expected lines fail.
    std::vector<std::string> lines;
    std::string text = platform::ReadFile(file).value_or("");
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
}

TEST(RosmetEndToEnd, AScaleAndUnitsChangedOnTheSheetAreInTheSavedFormat) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    s.Select(kMeasure1);
    QTest::keyClicks(s.edit, "A");
    s.AssignAll(kMeasure1, kMeasure2);
    s.FormatSettings([&](PropertySheet& sheet) {
        Type(On(sheet, 0, CFormatScalesPage::IDC_LINEAR), "0.3048");
        Tab(sheet, 1);
        Choose(On<QComboBox>(sheet, 1, CFormatUnitsPage::IDC_LINEAR), "US Feet");
        Choose(On<QComboBox>(sheet, 1, CFormatUnitsPage::IDC_TEMPERATURE), "Fahrenheit");
        Ok(sheet);
    });
    const std::string file = s.FormatFolder() + "/units.frt";
    // The answer for the file dialog is set up before the command, as the dialog opens while the
    // command is running.
    s.dialogs.Answer(file);
    s.app->MainFrame()->RouteCommand(CROSMETDoc::kIdFileSaveAs);
    ASSERT_FALSE(s.doc->IsModified());
    // The file holds scales with twelve decimals, against eight on the page. The unit letters have
    // a meaning only together with their tag: F is US Feet behind #L and Fahrenheit behind #T.
    EXPECT_EQ(Lines(file, "&"), (std::vector<std::string>{"&W1.000000000000", "&L0.304800000000",
                                                          "&T1.000000000000", "&P1.000000000000"}));
    EXPECT_EQ(Lines(file, "#"), (std::vector<std::string>{"#WD", "#LF", "#TF", "#PT"}));

    // The document is closed before the file is opened again, so the values checked below can only
    // have come from the file.
    s.app->MainFrame()->RouteCommand(57602);  // Close
    CROSMETDoc* back = s.app->OpenDocumentFile(file);
    ASSERT_NE(back, nullptr);
    s.doc = back;
    EXPECT_EQ(s.Format().GetScale(2), 0.3048);
    EXPECT_EQ(s.Header(u"#L"), u"F");
    EXPECT_EQ(s.Header(u"#T"), u"F");
    EXPECT_TRUE(s.boxes.Shown().empty());
}

// Started under a German user's locale (a decimal comma), a scale typed with its point on the
// sheet the tool bar opens is stored, shown again and saved with its point.
TEST(RosmetEndToEnd, UnderAGermanLocaleATypedScaleKeepsItsPoint) {
    // The locale is set before Settings starts the program and, being declared first, is taken
    // back only after the program has gone. A machine without this locale fails the test with the
    // name of what is missing.
    const platform::testing::ScopedUserLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Installed()) << german.Missing();
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    QToolBar* bar = s.app->MainFrame()->ToolBar();
    // The button is looked up through its command's action and clicked with the mouse, so the
    // whole way from the tool bar to the sheet is exercised.
    QWidget* button = bar->widgetForAction(s.app->MainFrame()->Command(32809));
    ASSERT_NE(button, nullptr);
    OnModal<CRosmetPropertySheet>([&](CRosmetPropertySheet& sheet) {
        Type(On(sheet, 0, CFormatScalesPage::IDC_LINEAR), "0.3048");
        Ok(sheet);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(s.Format().GetScale(2), 0.3048);
    // A number formatted by the user's locale would appear here as 0,30480000.
    OnModal<CRosmetPropertySheet>([&](CRosmetPropertySheet& sheet) {
        EXPECT_EQ(On(sheet, 0, CFormatScalesPage::IDC_LINEAR)->text(), "0.30480000");
        Cancel(sheet);
    });
    QTest::mouseClick(button, Qt::LeftButton);

    const std::string file = s.FormatFolder() + "/german.frt";
    s.dialogs.Answer(file);
    // Triggers the menu's action, where the other save test routes the command number directly.
    s.app->MainFrame()->Command(CROSMETDoc::kIdFileSaveAs)->trigger();
    EXPECT_EQ(Lines(file, "&L"), std::vector<std::string>{"&L0.304800000000"});
    EXPECT_TRUE(s.boxes.Shown().empty());
}

// A right default for a new variable after the restart proves that the profile is read back with
// the meaning it was written with. Left alignment, width 9 and precision 2 must turn into %-9.2f.
TEST(RosmetEndToEnd, ExportDefaultsAppliedToEachFormatHoldAfterARestart) {
    Settings s;
    ASSERT_NE(s.doc, nullptr);
    s.DefaultSettings([&](PropertySheet& sheet) {
        Choose(On<QComboBox>(sheet, 0, CROSMETExportDefaultsPage::IDC_ALIGN), "left");
        Type(On(sheet, 0, CROSMETExportDefaultsPage::IDC_LENGTH), "9");
        Type(On(sheet, 0, CROSMETExportDefaultsPage::IDC_PRECISION), "2");
        On<QCheckBox>(sheet, 0, CRosmetPage::IDC_APPLY_TO_ALL)->click();
        Ok(sheet);
    });
    const std::string ini = s.Ini();
    // Left alignment is written as 1. The integer section is checked without a precision, as it
    // has no such key.
    EXPECT_NE(ini.find("[PrintFDefaultSettings_Float]\r\nAlign=1\r\nLength=9\r\nPrecision=2\r\n"),
              std::string::npos);
    EXPECT_NE(ini.find("[PrintFDefaultSettings_Integer]\r\nAlign=1\r\nLength=9\r\n"),
              std::string::npos);

    // Clears the flag so that closing the program has no changed document to ask about. Start then
    // builds a new program on the same installation, with the profile the first run left.
    s.doc->SetModifiedFlag(false);
    s.app.reset();
    ASSERT_TRUE(s.Start());
    s.NewDocument();
    ASSERT_NE(s.tree, nullptr);
    s.Select(kMeasure1);
    s.InsertVariable(QStringLiteral("HzAngle"));
    s.Select(kMeasure2);
    EXPECT_EQ(s.Stored(kMeasure1)[0], u"%-9.2f");
    // Neither the start nor the insertion may write to the profile.
    EXPECT_EQ(s.Ini(), ini);
}

// Tests the view without a sheet. QtApp comes first because Qt allows no widget before the
// application object exists.
TEST(FlagsReportView, ItemsByNameAndTheirChecks) {
    platform::testing::QtApp("rosmet_app_tests");
    CRosmetFlagsReportView view;
    view.AddItem(u"Scale", 1);
    view.AddItem(u"Cut", 0);
    view.AddItem(u"Scale", 0);  // the same name: one row, the second value
    // A null name adds no row, so together with the repeated name four calls leave two rows.
    view.AddItem(nullptr, 1);
    // The items are added before this call, which builds the rows from them.
    view.OnInitialUpdate();
    ASSERT_EQ(view.topLevelItemCount(), 2);
    // The repeated name kept its first place, and the later value 0 replaced the 1.
    EXPECT_EQ(view.topLevelItem(0)->checkState(0), Qt::Unchecked);
    view.topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(view.GetItemValue(1), 1);
    // With two items the valid indexes are 0 and 1, so 2 is the first one refused.
    EXPECT_THROW(view.GetItem(2), std::out_of_range);
    CRosmetFlagsReportView empty;
    // A view without items still has to set up its heading.
    empty.OnInitialUpdate();
    EXPECT_EQ(empty.topLevelItemCount(), 0);
    EXPECT_EQ(empty.headerItem()->text(0), "Flags");
}

}  // namespace
