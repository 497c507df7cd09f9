// Save, Save As and the save prompt of the format document, and one format from end to end:
// made new, edited as a user would, assigned, saved, reopened.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <optional>

#include "format_editor/app/dialogs/dlg_appl_assign.h"
#include "format_editor/app/frame/child_frame.h"
#include "format_editor/app/frame/main_frame.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/app/tests/app_fixture.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/views/dlg_variable_insert.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_tree.h"
#include "hosting/active_flags.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/snapshot.h"

namespace {

using platform::ui::Control;
using rosmet::WString;
using rosmet_test::BoxIds;
using rosmet_test::Editor;
using rosmet_test::Installation;
using rosmet_test::kLauncher;
using rosmet_test::kMeasure1;

TEST(CROSMETDoc, SaveAsWithoutSoftwareGives1108AndNoFileDialog) {
    Editor e;
    ASSERT_NE(e.tree, nullptr);
    e.Select(kMeasure1);
    QTest::keyClicks(e.edit, "P=");
    e.Select(kMeasure1 + 1);  // hands the string to the document
    e.app->MainFrame()->RouteCommand(CROSMETDoc::kIdFileSaveAs);
    EXPECT_EQ(BoxIds(e.boxes), std::vector<unsigned>{1108});
    EXPECT_TRUE(e.dialogs.Shown().empty());
    EXPECT_EQ(e.tree->GetTree()->GetSelectedCode(), kMeasure1 - 1);  // its slot
    EXPECT_TRUE(e.doc->IsModified());

    // Save of a document without a file is Save As: the same check first.
    e.boxes.Clear();
    e.app->MainFrame()->RouteCommand(CROSMETDoc::kIdFileSave);
    EXPECT_EQ(BoxIds(e.boxes), std::vector<unsigned>{1108});
    EXPECT_TRUE(e.dialogs.Shown().empty());
}

TEST(CROSMETDoc, SaveStaysAvailableAndAFailedSaveKeepsTheOldFileWhole) {
    Editor e;
    ASSERT_NE(e.doc, nullptr);
    const std::string file = e.FormatFolder() + "/kept.frt";
    e.dialogs.Answer(file);
    std::optional<uint32_t> active_in_dialog;
    e.app->MainFrame()->RouteCommand(CROSMETDoc::kIdFileSaveAs);
    ASSERT_EQ(e.dialogs.Shown().size(), 1u);
    EXPECT_FALSE(e.dialogs.Shown()[0].open);
    EXPECT_EQ(e.dialogs.Shown()[0].filter, " format file  (*.frt)|*.frt||");
    EXPECT_EQ(e.dialogs.Shown()[0].initial_name, "Noname1");
    EXPECT_FALSE(e.doc->IsModified());
    EXPECT_EQ(e.doc->GetTitle(), "kept.frt");
    EXPECT_EQ(e.app->FormatTemplate()->GetFrames(e.doc).front()->windowTitle(), "kept.frt");
    const auto before = platform::ReadFile(file);
    ASSERT_TRUE(before);

    // Save is there on an unmodified document and saves it.
    e.app->MainFrame()->UpdateCommandUI();
    EXPECT_TRUE(e.app->MainFrame()->Command(CROSMETDoc::kIdFileSave)->isEnabled());
    EXPECT_TRUE(e.doc->DoFileSave());
    EXPECT_EQ(e.dialogs.Shown().size(), 1u);  // to its file, no dialog

    // A refused save (a string without software): modified still, the old file whole.
    e.Select(kMeasure1);
    QTest::keyClicks(e.edit, "X");
    EXPECT_FALSE(e.doc->DoFileSave());
    EXPECT_EQ(BoxIds(e.boxes), std::vector<unsigned>{1108});
    EXPECT_TRUE(e.doc->IsModified());
    EXPECT_EQ(platform::ReadFile(file), before);
    e.boxes.Clear();
    e.Select(kMeasure1);  // the check selected the slot
    e.tree->OnClearString();
    QApplication::processEvents();

    // A save that cannot be written: the document stays modified, the old file whole.
    e.doc->GetDocFormat().GetFormat().SetAuthor(u"changed");
    e.doc->SetModifiedFlag(true);
    // A file size limit stops the write for root too (permissions would not).
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit tiny = old_limit;
    tiny.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool saved = e.doc->DoFileSave();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(e.doc->IsModified());
    EXPECT_EQ(platform::ReadFile(file), before);
    EXPECT_EQ(BoxIds(e.boxes), std::vector<unsigned>{1113});
    (void)active_in_dialog;
}

TEST(CROSMETDoc, TheClosePromptSavesTheEditedStringOnYes) {
    Editor e;
    ASSERT_NE(e.tree, nullptr);
    const std::string file = e.FormatFolder() + "/prompt.frt";
    // A saved file, then an edit that only the editor holds when the frame closes.
    e.Select(kMeasure1);
    QTest::keyClicks(e.edit, "A");
    e.Select(kMeasure1 + 1);
    e.Select(kMeasure1);
    e.AssignSelected();
    e.dialogs.Answer(file);
    e.app->MainFrame()->RouteCommand(CROSMETDoc::kIdFileSaveAs);
    ASSERT_FALSE(e.doc->IsModified());
    e.Select(kMeasure1);
    QTest::keyClicks(e.edit, "B");

    std::optional<uint32_t> active_while_asked;
    e.boxes.WhileShown([&](const platform::MessageBoxRequest&) {
        active_while_asked = kLauncher.GetDword("Active");
    });
    e.boxes.Answer(platform::IDYES);
    kLauncher.SetDword("BeClosed", 1);
    EXPECT_TRUE(e.app->MainFrame()->close());
    EXPECT_EQ(active_while_asked, 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), 1u);

    // Reopened, the string holds both edits.
    e.app.reset();
    Installation again;
    again.WriteFiles();
    ASSERT_TRUE(again.Start());
    CROSMETDoc* back = again.app->OpenDocumentFile(file);
    ASSERT_NE(back, nullptr);
    WString text, variables, ids;
    ASSERT_TRUE(back->GetDocFormat().GetFormatString(kMeasure1, text, variables, ids));
    EXPECT_EQ(text, u"AB");
}

TEST(CROSMETDoc, ActiveStaysZeroFromTheClosePromptThroughSaveAsAndItsFailure) {
    Editor e;
    ASSERT_NE(e.doc, nullptr);
    kLauncher.SetDword("Active", 1);
    kLauncher.SetDword("BeClosed", 1);
    std::vector<std::pair<unsigned, std::optional<uint32_t>>> seen;
    e.boxes.WhileShown([&](const platform::MessageBoxRequest& box) {
        seen.emplace_back(box.string_id, kLauncher.GetDword("Active"));
    });
    // The check before the write runs at the save itself (the new format has no string that
    // could fail it).
    std::optional<uint32_t> active_at_save;
    e.doc->Core().SetSoftwareCheck([&] {
        if (e.dialogs.Shown().size() == 1) active_at_save = kLauncher.GetDword("Active");
        return true;
    });
    // Yes to the prompt; the file dialog names a folder that is not there: the save fails.
    e.boxes.Answer(platform::IDYES);
    e.boxes.Answer(platform::IDOK);
    e.dialogs.Answer(e.dir.path() + "/no such folder/lost.frt");
    EXPECT_FALSE(e.app->MainFrame()->close());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, 0u);  // the prompt
    EXPECT_EQ(active_at_save, 0u);  // after the file dialog, the close is not done yet
    EXPECT_EQ(seen[1].first, 1113u);
    EXPECT_EQ(seen[1].second, 0u);  // the launcher still waits while the failure shows
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), 0u);
    EXPECT_TRUE(e.doc->IsModified());
    EXPECT_EQ(e.app->FormatTemplate()->GetDocuments().size(), 1u);
}

TEST(CROSMETDoc, AnEditInASecondWindowReachesTheDocumentOnSaveAndWhenItsFrameCloses) {
    Editor e;
    ASSERT_NE(e.tree, nullptr);
    e.Select(kMeasure1);
    QTest::keyClicks(e.edit, "A");
    e.Select(kMeasure1 + 1);
    e.Select(kMeasure1);
    e.AssignSelected();
    e.dialogs.Answer(e.FormatFolder() + "/two.frt");
    e.app->MainFrame()->RouteCommand(CROSMETDoc::kIdFileSaveAs);
    ASSERT_FALSE(e.doc->IsModified());

    // New window: the same document in a second frame, edited there.
    e.app->MainFrame()->RouteCommand(platform::ui::kIdWindowNew);
    const auto frames = e.app->FormatTemplate()->GetFrames(e.doc);
    ASSERT_EQ(frames.size(), 2u);
    auto* second = dynamic_cast<CChildFrame*>(frames[1]);
    ASSERT_NE(second, nullptr);
    auto* tree2 = dynamic_cast<CROSMETViewTree*>(second->TreeView());
    auto* edit2 = dynamic_cast<CROSMETViewEdit*>(second->EditView());
    ASSERT_TRUE(tree2 && edit2);
    tree2->GetTree()->SelectByCode(static_cast<uint32_t>(kMeasure1));
    QApplication::processEvents();
    const auto stored = [&] {
        WString text, variables, ids;
        e.doc->GetDocFormat().GetFormatString(kMeasure1, text, variables, ids);
        return text;
    };

    QTest::keyClicks(edit2, "B");
    e.app->MainFrame()->RouteCommand(CROSMETDoc::kIdFileSave);
    EXPECT_TRUE(BoxIds(e.boxes).empty());
    EXPECT_EQ(stored(), u"AB");
    EXPECT_FALSE(e.doc->IsModified());

    // Closing that frame alone (the first one stays) keeps what was typed in it.
    QTest::keyClicks(edit2, "C");
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(e.app->FormatTemplate()->GetFrames(e.doc).size(), 1u);
    EXPECT_EQ(stored(), u"ABC");
    EXPECT_TRUE(e.doc->IsModified());
}

TEST(RosmetEndToEnd, ANewFormatSavedAndReopenedIsTheSameFormat) {
    Editor e;
    ASSERT_NE(e.tree, nullptr);
    // An output string with two variables, typed and inserted as the user does.
    e.Select(kMeasure1);
    QTest::keyClicks(e.edit, "P=");
    e.InsertVariable(0);
    QTest::keyClicks(e.edit, " H=");
    e.InsertVariable(1);
    WString text, variables, ids;
    ASSERT_TRUE(e.edit->GetFormatString(text, variables, ids));
    EXPECT_EQ(variables.size(), 18u) << "two variables of 9 digits each";

    // Moving the selection hands the string to the document; back on it, assign the software.
    e.Select(kMeasure1 + 1);
    EXPECT_EQ(e.Image(kMeasure1), 3);
    e.Select(kMeasure1);
    e.AssignSelected();
    EXPECT_EQ(e.Image(kMeasure1), 4);
    const std::string file = e.FormatFolder() + "/two.frt";
    e.dialogs.Answer(file);
    e.app->MainFrame()->RouteCommand(CROSMETDoc::kIdFileSaveAs);
    EXPECT_TRUE(e.boxes.Shown().empty()) << BoxIds(e.boxes).front();
    ASSERT_FALSE(e.doc->IsModified());
    const auto tree_before = e.TreeState();
    const auto saved = platform::ReadFile(file);
    ASSERT_TRUE(saved);

    // A look at the frame with its document.
    e.app->MainFrame()->resize(1000, 700);
    platform::ui::SaveSnapshot(e.app->MainFrame(), QStringLiteral("rosmet_frame_document"));

    e.app->MainFrame()->RouteCommand(57602);  // Close
    ASSERT_TRUE(e.app->FormatTemplate()->GetDocuments().empty());
    CROSMETDoc* back = e.app->OpenDocumentFile(file);
    ASSERT_NE(back, nullptr);
    e.doc = back;
    e.tree = dynamic_cast<CROSMETViewTree*>(back->GetTreeView());
    EXPECT_TRUE(e.boxes.Shown().empty());
    EXPECT_EQ(e.TreeState(), tree_before);
    WString text2, variables2, ids2;
    ASSERT_TRUE(back->GetDocFormat().GetFormatString(kMeasure1, text2, variables2, ids2));
    EXPECT_EQ(text2, text);
    EXPECT_EQ(variables2, variables);
    EXPECT_EQ(ids2, u"102101");  // the assigned list's order: Stakeout, Survey

    // The file holds exactly what the format data writes.
    std::filesystem::create_directories(e.dir.path() + "/copy");
    const std::string again = e.dir.path() + "/copy/two.frt";  // the name comes from the file
    ASSERT_TRUE(back->GetDocFormat().SaveFormat(again));
    EXPECT_EQ(platform::ReadFile(again), saved);
}

}  // namespace
