// The start-up, the open dialog with its template choice, the settings dialog and the export
// settings sheet, driven as a user would, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "hosting/active_flags.h"
#include "platform/app_profile.h"
#include "platform/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"
#include "pointlist_editor/app/dialogs/browse_dlg.h"
#include "pointlist_editor/app/dialogs/dlg_settings.h"
#include "pointlist_editor/app/dialogs/exp_ascii_sheet.h"
#include "pointlist_editor/app/tests/app_fixture.h"
#include "pointlist_editor/app/wizard/user_ascii_wizard.h"
#include "pointlist_editor/core/template_store.h"

namespace {

using ostrin_test::Point;
using platform::testing::OnModal;

// Keeps the order of the list, so comparing the result checks the sorting as well as the names.
std::vector<std::string> Entries(const QComboBox* combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdString());
    return out;
}

// A template file with `names`.
std::string Templates(ostrin_test::Editor& t, const std::vector<std::string>& names) {
    // The path comes from the running application, so Start must have been called on `t` first.
    const std::string path = t.app->TemplateFilePath();
    ostrin::TemplateList list = ostrin::LoadTemplateList(path);
    for (const std::string& name : names) {
        ostrin::UserAsciiFile d;
        d.name = name;
        d.separators = ",";
        // One point id column is all the content these tests give a template; they look only at
        // the names.
        d.columns = {{ostrin::kColPointId, 0, 0}};
        EXPECT_TRUE(ostrin::WriteTemplate(list, d));
    }
    return path;
}

// Checks both refusals before the good start. Each Start builds a new COstrinApp and only then
// destroys the previous one, so the old destructor runs while the global pointer already names the
// new application.
TEST(OstrinStart, OnlyTheLauncherStartsItAndNoDocumentAtFirst) {
    ostrin_test::Editor t;
    // The empty list replaces the default "/HOST", leaving the program name as the only argument.
    EXPECT_FALSE(t.Start({}));
    EXPECT_FALSE(t.Start({t.Write("p.qxf", "")}));  // a file but no launch argument
    ASSERT_TRUE(t.Start());
    EXPECT_TRUE(t.app->Guard().HoldsMutex());
    EXPECT_EQ(t.app->Guard().GetWindowClassName(), "Ostrin Class");
    EXPECT_TRUE(t.app->DocumentTemplate()->GetDocuments().empty());
    // Menu 128 is the one shown while no document is open; with a document open it is 129, as the
    // next test checks.
    EXPECT_EQ(t.app->MainFrame()->GetShownMenu(), 128);
    EXPECT_EQ(t.app->TemplateFilePath(), t.dir.path() + "/Templates/ostrin/ostrin.tpl");
    // Without a shared path there is no folder part at all, and below, a path that already ends in
    // a slash does not get a second one.
    EXPECT_EQ(COstrinApp::TemplateFilePathFor(""), "ostrin.tpl");
    EXPECT_EQ(COstrinApp::TemplateFilePathFor("/suite/"), "/suite/Templates/ostrin/ostrin.tpl");
    // New documents are Ostrin1, Ostrin2.
    EXPECT_EQ(t.NewDocument()->GetTitle(), "Ostrin1");
    EXPECT_EQ(t.NewDocument()->GetTitle(), "Ostrin2");
    t.app->MainFrame()->resize(900, 500);
    t.app->MainFrame()->show();
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    EXPECT_FALSE(platform::ui::SaveSnapshot(t.app->MainFrame(), "ostrin_new_documents").isEmpty());
}

TEST(OstrinStart, AFileBesideTheLaunchArgumentOpens) {
    ostrin_test::Editor t;
    const std::string qxf =
        t.Write("p.qxf", ostrin_test::QxfText({Point("P1", 1, 2, 0, 1)}, ostrin::kKindQxf8));
    // The file stands between an option and the launch argument, so this also shows that neither
    // is taken for a file and that the launch argument need not come first.
    ASSERT_TRUE(t.Start({"-option", qxf, "/HOST"}));
    ASSERT_EQ(t.app->DocumentTemplate()->GetDocuments().size(), 1u);
    EXPECT_EQ(t.LastDocument()->GetPathName(), qxf);
    EXPECT_EQ(t.app->MainFrame()->GetShownMenu(), 129);
}

// Drives the template box of the open dialog directly, without running the dialog: first its link
// to the filter, then deletion, which must change both the list and the template file.
TEST(OstrinOpen, TheTemplateRowFollowsTheFilterAndOpensWithTheChoice) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    Templates(t, {"B", "a", "1st"});
    // "B" ends up at index 3, so finding index 1 selected below shows that this remembered name
    // does not steer the first selection.
    platform::WriteProfileString(t.app->SettingsFile(), "LastUsedData", "LastUsedTemplate", "B");
    COstrinBrowseDlg dialog(t.app->TemplateFilePath(),
                            "QXF file (*.qxf)|*.qxf|all files (*.*)|*.*||");
    CUserAsciiTemplateComboBox* combo = dialog.TemplateCombo();
    EXPECT_EQ(dialog.TemplateLabel()->text(), "Template");
    // Sorted without regard to case, "<none>" among them; entry 1 selected whatever it names.
    EXPECT_EQ(Entries(combo), (std::vector<std::string>{"1st", "<none>", "a", "B"}));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(combo->isEnabled());
    dialog.selectNameFilter(dialog.nameFilters().at(1));
    // Selecting a filter in code does not send the signal that a user's choice would, so the test
    // sends it itself.
    emit dialog.filterSelected(dialog.nameFilters().at(1));
    EXPECT_TRUE(combo->isEnabled());
    dialog.selectNameFilter(dialog.nameFilters().at(0));
    emit dialog.filterSelected(dialog.nameFilters().at(0));
    EXPECT_FALSE(combo->isEnabled());

    // Delete removes the selected template from the store; the entry after it is selected.
    combo->setCurrentIndex(3);
    combo->ContextMenu()->DeleteAction()->trigger();
    EXPECT_EQ(Entries(combo), (std::vector<std::string>{"1st", "<none>", "a"}));
    // "B" was the last entry, so nothing follows it and the selection moves to the new last entry,
    // index 2.
    EXPECT_EQ(combo->currentIndex(), 2);
    // Loads the list from the file again, so the deletion is checked in the store and not just in
    // the box.
    EXPECT_FALSE(ostrin::TemplateExists(ostrin::LoadTemplateList(t.app->TemplateFilePath()), "B"));
    combo->setCurrentIndex(0);  // entry 0 is never deleted
    combo->ContextMenu()->DeleteAction()->trigger();
    EXPECT_EQ(combo->count(), 3);
    // Keys do nothing to the selection.
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 1);
    dialog.resize(700, 450);
    EXPECT_FALSE(platform::ui::SaveSnapshot(&dialog, "ostrin_open_dialog").isEmpty());
    combo->ContextMenu()->DeleteAllAction()->trigger();
    EXPECT_EQ(Entries(combo), (std::vector<std::string>{"<none>"}));
    EXPECT_TRUE(ostrin::LoadTemplateList(t.app->TemplateFilePath()).names.empty());
}

TEST(OstrinOpen, ATemplateFileOfManyNamesListsTheFirstOnes) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    std::string names;
    // Makes about 129,000 characters of names, far more than the part that is read.
    for (int i = 0; i < 20000; ++i) names += "T" + std::to_string(i) + ",";
    const std::string path = t.app->TemplateFilePath();
    ASSERT_TRUE(platform::WriteProfileString(path, "Template_List", "List", names));
    COstrinBrowseDlg dialog(path, "QXF file (*.qxf)|*.qxf|all files (*.*)|*.*||");
    // The list is read up to its first 1023 characters: "T0" to "T225" and a cut "T22".
    const std::vector<std::string> entries = Entries(dialog.TemplateCombo());
    EXPECT_EQ(entries.size(), 228u);
    EXPECT_NE(std::find(entries.begin(), entries.end(), "<none>"), entries.end());
}

// Runs the whole File Open loop. OnFileOpen blocks until its dialogs are answered, so each answer
// has to be registered before the step that brings up the next dialog.
TEST(OstrinOpen, TheOpenCommandHandsKindAndTemplateOnAndAsksAgainWhenRefused) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    const std::string text = t.Write("points.txt", "P1,1,2\r\n");
    const std::string qxf =
        t.Write("points.qxf", ostrin_test::QxfText({Point("P1", 1, 2, 0, 1)}, ostrin::kKindQxf8));
    int shown = 0;
    std::vector<unsigned> active;
    // First: the text file with "<none>" under all files: the wizard, cancelled, so it is not
    // read and the dialog comes back; then the QXF file under the first filter.
    std::function<void(COstrinBrowseDlg&)> answer = [&](COstrinBrowseDlg& dialog) {
        // The flag is read while the dialog is up; the wizard's answer adds its own reading
        // between the two from this dialog.
        active.push_back(GetActiveFlag());
        ++shown;
        if (shown == 1) {
            dialog.selectNameFilter(dialog.nameFilters().at(1));
            emit dialog.filterSelected(dialog.nameFilters().at(1));
            ostrin_test::TypeFileName(&dialog, text);
            // Registered before accept(), because the wizard comes up as soon as OnFileOpen tries
            // to open the chosen text file.
            OnModal<CUserAsciiWizardSheet>([&](CUserAsciiWizardSheet& wizard) {
                active.push_back(GetActiveFlag());
                // The same answer is set up again before the wizard is rejected, since the refusal
                // sends OnFileOpen straight back to the open dialog.
                OnModal<COstrinBrowseDlg>(answer);
                wizard.reject();
            });
            dialog.accept();
        } else {
            dialog.selectNameFilter(dialog.nameFilters().at(0));
            ostrin_test::TypeFileName(&dialog, qxf);
            dialog.accept();
        }
    };
    OnModal<COstrinBrowseDlg>(answer);
    t.app->OnFileOpen();
    EXPECT_EQ(shown, 2);
    // Three readings of 0: the open dialog, the wizard and the open dialog again. The flag is back
    // at 1 only after the last one.
    EXPECT_EQ(active, (std::vector<unsigned>{0, 0, 0}));
    EXPECT_EQ(GetActiveFlag(), 1u);
    ASSERT_EQ(t.app->DocumentTemplate()->GetDocuments().size(), 1u);
    EXPECT_EQ(t.LastDocument()->GetPathName(), qxf);
    // The first filter gives kind 2: OnFileOpen adds 1 to FilterIndex(), which therefore counts
    // from 1.
    EXPECT_EQ(t.app->RequestedKind(), 2);
    EXPECT_EQ(t.app->ChosenTemplateName(), "<none>");
}

// Follows one record through the dialog, into the profile and back out as the default of a new
// document.
TEST(OstrinSettings, TheDialogListsMatchTheRecordAndStoreTheDefault) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    // The record holds precision first and unit second: five decimals in unit 1, metres.
    ostrin::DisplaySettings record{5, 1};
    CDlgSettings dialog(&record);
    EXPECT_EQ(dialog.Units()->currentText(), "Meters");
    EXPECT_EQ(dialog.Precision()->currentText(), "0.00001");
    dialog.Units()->setCurrentIndex(1);  // feet: two precisions, matched against the record
    ASSERT_EQ(dialog.Precision()->count(), 2);
    EXPECT_EQ(dialog.Precision()->itemText(1), "0.0001");
    // The record's precision of 5 matches neither entry for feet, so the first one, "0.001", is
    // selected.
    EXPECT_EQ(dialog.Precision()->currentText(), "0.001");
    EXPECT_FALSE(platform::ui::SaveSnapshot(&dialog, "ostrin_settings").isEmpty());
    // Has to be registered before DoModal, which does not return until the dialog has been
    // answered.
    OnModal<CDlgSettings>([](CDlgSettings& d) { d.accept(); });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(int(record.unit), 2);
    EXPECT_EQ(int(record.precision), 3);
    EXPECT_EQ(GetActiveFlag(), 1u);
    // The stored text puts the unit first, "2/3" for feet with 3 decimals, the reverse of the
    // order in DisplaySettings.
    EXPECT_EQ(platform::AppProfile::Current().GetString("", "", ""), "2/3");
    // The stored default of a new document; a hostile one reads as 1/3.
    platform::AppProfile::Current().WriteString("", "", "2/4");
    // The default is read when the document is made, so a value written after the start still
    // counts.
    EXPECT_EQ(int(t.NewDocument()->DataManager().decimals), 4);
    platform::AppProfile::Current().WriteString("", "", "1/99");
    EXPECT_EQ(*GetDefaultSettings(), (ostrin::DisplaySettings{3, 1}));
    // A record of 1 and 4 opens with "Meters" and "0.0001".
    ostrin::DisplaySettings four{4, 1};
    CDlgSettings again(&four);
    EXPECT_EQ(again.Precision()->currentText(), "0.0001");
    CDlgColumns columns;
    // This dialog is never run here, so the test sets the eleven boxes from the state array itself
    // before taking the picture.
    for (int i = 0; i < 11; ++i) columns.Box(i)->setChecked(columns.m_nState[i] != 0);
    columns.resize(columns.sizeHint());
    EXPECT_FALSE(platform::ui::SaveSnapshot(&columns, "ostrin_columns").isEmpty());
}

// Covers two rules of the sheet: OK stores only the pages that were shown, and a text that is too
// long keeps it open.
TEST(OstrinExportSheet, DefaultsAndAPageNeverOpenedWritesNothing) {
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    const std::string ini = t.app->SettingsFile();
    // Planted before the sheet opens, so that the check after OK can tell whether this key was
    // written.
    platform::WriteProfileString(ini, "AsciiLastExportedColumns", "Column23Exp", "5");
    CExpASCIIPropSheet sheet(QStringLiteral("ASCII export settings"), ini);
    OnModal<CExpASCIIPropSheet>([](CExpASCIIPropSheet& s) {
        // The fixture deletes the settings file, so these are the values used when no key is
        // stored.
        EXPECT_TRUE(s.GeneralPage().m_heading->isChecked());
        EXPECT_TRUE(s.GeneralPage().m_header->text().isEmpty());
        s.Button(platform::ui::PropertySheet::kOk)->click();
    });
    EXPECT_EQ(sheet.DoModal(), platform::IDOK);
    EXPECT_EQ(GetActiveFlag(), 1u);
    // The "Point" page was never shown: its keys stay as they were.
    EXPECT_EQ(platform::GetProfileString(ini, "AsciiLastExportedColumns", "Column23Exp", ""), "5");
    // The general page was shown, so its heading choice is written although nobody changed it.
    EXPECT_EQ(platform::GetProfileString(ini, "AsciiLastExportedColumns", "HeadingExp", ""), "1");
    const ostrin::ExportSettings s = sheet.Settings();
    // Settings() still returns usable defaults for the page that was never opened.
    EXPECT_TRUE(s.coordinates && s.height && s.code);
    EXPECT_FALSE(s.properties[0]);

    // A text over 80 characters keeps the sheet open with a message.
    platform::WriteProfileString(ini, "AsciiLastExportedColumns", "ExpFooter",
                                 std::string(90, 'f'));
    CExpASCIIPropSheet longer(QStringLiteral("ASCII export settings"), ini);
    int clicks = 0;
    OnModal<CExpASCIIPropSheet>([&](CExpASCIIPropSheet& s) {
        // This click is refused. The scripted message box returns at once, so the handler goes on
        // with the sheet still open, shortens the text and clicks again.
        s.Button(platform::ui::PropertySheet::kOk)->click();
        ++clicks;
        EXPECT_TRUE(s.isVisible());
        s.GeneralPage().m_footer->setText(QStringLiteral("short"));
        s.Button(platform::ui::PropertySheet::kOk)->click();
    });
    EXPECT_EQ(longer.DoModal(), platform::IDOK);
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(t.boxes.Shown().back().text.find("80"), std::string::npos);
    // Only the corrected footer reaches the settings file, in place of the 90 characters.
    EXPECT_EQ(platform::GetProfileString(ini, "AsciiLastExportedColumns", "ExpFooter", ""),
              "short");
}

}  // namespace
