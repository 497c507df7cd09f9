// Save, Save As, the ASCII export and the save prompt of a point list, as a user answers them,
// and files written and read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "hosting/active_flags.h"
#include "platform/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"
#include "pointlist_editor/app/dialogs/exp_ascii_sheet.h"
#include "pointlist_editor/app/dialogs/save_as_dialog.h"
#include "pointlist_editor/app/tests/app_fixture.h"

namespace {

using ostrin_test::Point;
using platform::testing::OnModal;

const platform::RegistryKey kLauncher(platform::RegRoot::LocalMachine, kLauncherKey);

std::string Read(const std::string& path) {
    return platform::ReadFile(path).value_or("<missing>");
}

struct Saving : ostrin_test::Editor {
    Saving() {
        EXPECT_TRUE(Start());
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
    }
    COstrinView* OpenRows(const std::vector<ostrin::SpreadColumns>& rows, int kind,
                          const std::string& name = "points.qxf") {
        file = Write(name, ostrin_test::QxfText(rows, kind));
        doc = Open(file);
        view = ViewOf(doc);
        return view;
    }
    void Type(int row, int col, const QString& text) {
        grid::CGridCtrl& g = view->Grid();
        g.SetFocusCell(row, col);
        g.setFocus();
        QTest::keyClicks(&g, text);
        if (g.Editor()) QTest::keyClick(g.Editor(), Qt::Key_Return);
    }
    // Answers the next save-as dialog: entry `index` (from 1) and the name typed.
    static void AnswerSaveAs(int index, const std::string& name,
                             std::vector<std::string>* seen = nullptr,
                             std::string* field_after = nullptr) {
        OnModal<CSaveAsDialog>([=](CSaveAsDialog& dialog) {
            if (seen)
                for (const QString& f : dialog.nameFilters()) seen->push_back(f.toStdString());
            dialog.NameField()->setText(QString::fromStdString(name));
            dialog.selectNameFilter(dialog.nameFilters().at(index - 1));
            dialog.OnTypeChange();
            if (field_after) *field_after = dialog.NameField()->text().toStdString();
            dialog.accept();
        });
    }

    std::string file;
    COstrinDoc* doc = nullptr;
    COstrinView* view = nullptr;
};

TEST(OstrinSave, OpenedAndClosedWithoutEditsAsksNothingAndWritesNothing) {
    Saving t;
    // 4 decimals in the file, 3 shown: a close that stored the shown texts would round them.
    std::vector<ostrin::SpreadColumns> rows{Point("P1", 1.2346, 2.0001, 0, 1)};
    ostrin_test::FixtureHost host;
    ostrin::CDataManager dm(host);
    dm.rows.assign(rows.begin(), rows.end());
    dm.decimals = 4;
    t.file = t.Write("four.qxf", *ostrin::FormatQxf(dm, ostrin::kKindQxf16, nullptr));
    const std::string before = Read(t.file);
    ASSERT_NE(t.view = t.ViewOf(t.doc = t.Open(t.file)), nullptr);
    SetBeClosedFlag(0);  // the old value is written again
    EXPECT_TRUE(t.doc->SaveModified());
    EXPECT_TRUE(t.boxes.Shown().empty());
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), 0u);
    SetBeClosedFlag(1);
    EXPECT_TRUE(t.doc->SaveModified());
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), 1u);
    EXPECT_DOUBLE_EQ(t.doc->DataManager().rows[0].east, 1.2346);
    EXPECT_EQ(Read(t.file), before);
}

TEST(OstrinSave, PromptWithActiveAndBeClosed) {
    Saving t;
    ASSERT_TRUE(t.OpenRows({Point("P1", 1, 2, 0, 1)}, ostrin::kKindQxf8));
    t.Type(1, 5, "TREE");
    std::vector<unsigned> active_seen;
    t.boxes.WhileShown(
        [&](const platform::MessageBoxRequest&) { active_seen.push_back(GetActiveFlag()); });
    // Cancel keeps the document and refuses the close.
    t.boxes.Answer(platform::IDCANCEL);
    EXPECT_FALSE(t.doc->SaveModified());
    EXPECT_EQ(t.boxes.Shown().back().text, "Do you want to save? points.qxf ?");
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    EXPECT_EQ(active_seen, (std::vector<unsigned>{0}));
    // No discards; "BeClosed" is the AND of its old value (0 now) and the answer.
    t.boxes.Answer(platform::IDNO);
    EXPECT_TRUE(t.doc->SaveModified());
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), 0u);
    SetBeClosedFlag(1);
    // Yes on a file opened as QXF: Save As (the view has no chosen name yet).
    const std::string target = t.dir.File("saved.qxf");
    t.boxes.Answer(platform::IDYES);
    Saving::AnswerSaveAs(2, target);
    EXPECT_TRUE(t.doc->SaveModified());
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), 1u);
    EXPECT_NE(Read(target).find("TREE"), std::string::npos);
    EXPECT_FALSE(t.view->IsModified());
}

TEST(OstrinSave, SaveInPlaceForQxfAndSaveAsOrderFollowsTheLastFormat) {
    Saving t;
    ASSERT_TRUE(t.OpenRows({Point("P1", 1, 2, 0, 1)}, ostrin::kKindQxf8));
    t.Type(1, 5, "TREE");
    // Save writes in place, without a dialog (a file read as QXF is kind 3: 16-character words).
    t.view->OnCmdMsg(ostrin::ID_FILE_SAVE);
    EXPECT_EQ(Read(t.file).substr(0, 2), "*1");
    EXPECT_FALSE(t.view->IsModified());
    EXPECT_EQ(
        platform::GetProfileString(t.app->SettingsFile(), "LastUsedData", "LastUsedExtension", ""),
        "qxf16");
    EXPECT_EQ(
        platform::GetProfileString(t.app->SettingsFile(), "LastUsedData", "LastUsedDirectory", ""),
        t.dir.path());

    // Save As lists QXF-16 first now; the second entry is QXF-8 and the name's extension follows.
    std::vector<std::string> filters;
    std::string field;
    Saving::AnswerSaveAs(2, t.dir.File("eight.txt"), &filters, &field);
    t.view->OnCmdMsg(ostrin::ID_FILE_SAVE_AS);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0], "QXF-16 Files (*.qxf)");
    EXPECT_EQ(field, t.dir.File("eight.qxf"));
    const std::string eight = Read(t.dir.File("eight.qxf"));
    EXPECT_EQ(eight.substr(0, 6), "110001");
    EXPECT_TRUE(t.view->SavedUnderChosenName());
    EXPECT_EQ(t.doc->GetPathName(), t.dir.File("eight.qxf"));

    // A hand-edited "LastUsedExtension" still offers the three formats.
    platform::WriteProfileString(t.app->SettingsFile(), "LastUsedData", "LastUsedExtension", "dxf");
    filters.clear();
    Saving::AnswerSaveAs(1, t.dir.File("again"), &filters, &field);
    t.view->OnCmdMsg(ostrin::ID_FILE_SAVE_AS);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0], "QXF-8 Files (*.qxf)");
    EXPECT_EQ(field, t.dir.File("again.qxf"));  // an extension is added
    EXPECT_EQ(Read(t.dir.File("again.qxf")).substr(0, 6), "110001");
}

TEST(OstrinSave, BadLinesAnsweredYesAreLeftOutOfTheFile) {
    Saving t;
    ASSERT_TRUE(t.OpenRows({Point("P1", 1, 2, 0, 1), Point("P2", 3, 4, 0, 1)}, ostrin::kKindQxf8));
    // A line with coordinates but no point id: the QXF writer could not write it.
    t.view->Grid().SetFocusCell(2, 1);
    t.view->OnInsertLine();
    t.Type(2, 2, "7");
    t.Type(2, 3, "8");
    ASSERT_EQ(t.doc->DataManager().rows[1].kind, ostrin::kKindEastNorth);
    // No keeps everything as it is.
    t.boxes.Answer(platform::IDNO);
    t.view->OnCmdMsg(ostrin::ID_FILE_SAVE);
    EXPECT_NE(t.boxes.Shown().back().text.find("all lines with invalid data will not be saved!"),
              std::string::npos);
    EXPECT_TRUE(t.view->IsModified());
    // Yes writes the good lines; the document keeps the bad one.
    t.boxes.Answer(platform::IDYES);
    t.view->OnCmdMsg(ostrin::ID_FILE_SAVE);
    EXPECT_FALSE(t.view->IsModified());
    EXPECT_EQ(t.doc->DataManager().rows.size(), 3u);
    ostrin_test::FixtureHost host;
    ostrin::CDataManager back(host);
    ASSERT_TRUE(back.Open(t.file));
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(ostrin::FieldText(back.rows[0].point_id), "P1");
    EXPECT_EQ(ostrin::FieldText(back.rows[1].point_id), "P2");
}

TEST(OstrinSave, ARefusedSaveAsKeepsTheNameTheRowsAndTheModifiedFlag) {
    Saving t;
    ASSERT_TRUE(t.OpenRows({Point("P1", 1, 2, 0, 1)}, ostrin::kKindQxf16));
    const std::string before = Read(t.file);
    // 123456.789 m at 3 decimals is 9 digits: more than an 8-digit word holds.
    t.Type(1, 3, "123456.789");
    const std::string target = t.dir.File("eight.qxf");
    Saving::AnswerSaveAs(1, target);
    t.view->OnCmdMsg(ostrin::ID_FILE_SAVE_AS);
    EXPECT_NE(t.boxes.Shown().back().text.find("Line 1"), std::string::npos);
    EXPECT_EQ(Read(target), "<missing>");
    EXPECT_TRUE(t.view->IsModified());
    EXPECT_DOUBLE_EQ(t.doc->DataManager().rows[0].east, 123456.789);
    // The document is still the old file: Save writes it there, in 16-character words.
    EXPECT_EQ(t.doc->DataManager().path, t.file);
    t.view->OnCmdMsg(ostrin::ID_FILE_SAVE);
    EXPECT_NE(Read(t.file), before);
    EXPECT_FALSE(t.view->IsModified());
}

TEST(OstrinSave, AQxf8FileEditedSavedAsQxf16ReopensWithTheSameRows) {
    Saving t;
    ASSERT_TRUE(t.OpenRows(
        {Point("P1", 1234.567, 98.7, 0, 1, "TREE"), Point("P2", 10, 20, 30.5, 3, "FENCE")},
        ostrin::kKindQxf8, "eight.qxf"));
    t.Type(1, 3, "1000.25");
    t.Type(2, 5, "WALL");
    const std::string target = t.dir.File("sixteen.qxf");
    Saving::AnswerSaveAs(2, target);  // QXF-8 was read as QXF: the order is the default one
    t.view->OnCmdMsg(ostrin::ID_FILE_SAVE_AS);
    EXPECT_EQ(Read(target).substr(0, 3), "*11");
    const ostrin::RowTable edited = t.doc->DataManager().rows;

    COstrinDoc* again = t.Open(target);
    ASSERT_NE(again, nullptr);
    const ostrin::RowTable& back = again->DataManager().rows;
    ASSERT_EQ(back.size(), edited.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(ostrin::FieldText(back[i].point_id), ostrin::FieldText(edited[i].point_id));
        EXPECT_EQ(ostrin::FieldText(back[i].code), ostrin::FieldText(edited[i].code));
        EXPECT_EQ(back[i].kind, edited[i].kind);
        EXPECT_NEAR(back[i].east, edited[i].east, 1e-9);
        EXPECT_NEAR(back[i].north, edited[i].north, 1e-9);
        EXPECT_NEAR(back[i].height, edited[i].height, 1e-9);
    }
    EXPECT_DOUBLE_EQ(back[0].east, 1000.25);
    EXPECT_EQ(ostrin::FieldText(back[1].code), "WALL");
}

TEST(OstrinSave, AsciiExportThroughItsSheetByteForByte) {
    Saving t;
    ASSERT_TRUE(t.OpenRows({Point("P0", 1, 1, 1, 3)}, ostrin::kKindQxf16, "feet.qxf"));
    // A north of one US survey foot, a row of kind 2, a row without id (left out), shown and
    // exported in US survey feet.
    ostrin::RowTable& rows = t.doc->DataManager().rows;
    rows.clear();
    rows.push_back(Point("P1", 0.3048006096012192 * 2, 0.3048006096012192, 0, 1, "TREE"));
    rows.push_back(Point("H1", 0, 0, 0.3048006096012192 * 3, 2));
    rows.push_back(Point("", 1, 1, 1, 3));
    t.doc->DataManager().data_unit = 2;
    t.view->OnUpdate(nullptr, 0);
    ASSERT_EQ(t.view->DisplayUnit(), 2);
    t.boxes.Answer(platform::IDYES);  // the row without id is a bad line
    Saving::AnswerSaveAs(3, t.dir.File("export.txt"));
    bool sheet_seen = false;
    {
        OnModal<CExpASCIIPropSheet>([&](CExpASCIIPropSheet& sheet) {
            sheet_seen = true;
            auto* header =
                platform::ui::Control<QLineEdit>(&sheet, CExportASCIIGenPropPage::IDC_HEADER);
            header->setText(QStringLiteral("HEAD"));
            platform::ui::SaveSnapshot(&sheet, "ostrin_export_sheet");
            sheet.SetActivePage(1);
            platform::ui::Control<QCheckBox>(&sheet, 1006)->setChecked(true);  // code
            platform::ui::SaveSnapshot(&sheet, "ostrin_export_sheet_points");
            sheet.Button(platform::ui::PropertySheet::kOk)->click();
        });
    }
    t.view->OnCmdMsg(ostrin::ID_FILE_SAVE_AS);
    EXPECT_TRUE(sheet_seen);
    EXPECT_EQ(Read(t.dir.File("export.txt")),
              "HEAD\r\nPoint Id\tX\tY\tH\tCode\t\r\n"
              "P1\t1.000\t2.000\t\tTREE\t\r\n"
              "H1\t\t\t3.000\t\t\r\n");
    const std::string ini = t.app->SettingsFile();
    EXPECT_EQ(platform::GetProfileString(ini, "AsciiLastExportedColumns", "ExpHeading", ""),
              "HEAD");
    EXPECT_EQ(platform::GetProfileString(ini, "AsciiLastExportedColumns", "Column5Exp", ""), "1");
    EXPECT_EQ(platform::GetProfileString(ini, "LastUsedData", "LastUsedExtension", ""), "txt");
}

}  // namespace
