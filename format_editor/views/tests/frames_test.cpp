// The format views inside the program's frames: each document's variable-insert window follows
// its frame's activation, and the edited string reaches the saved file without a selection move.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "format_editor/app/frame/child_frame.h"
#include "format_editor/app/frame/main_frame.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/app/tests/app_fixture.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/views/dlg_variable_insert.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_tree.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"

namespace {

// Goes through the command's action as a user would, and relies on the new frame becoming the
// active one. The result is null if the active child is no CChildFrame.
CChildFrame* NewFormat(CMainFrame* frame) {
    frame->Command(CROSMETApp::ID_FILE_NEW)->trigger();
    return dynamic_cast<CChildFrame*>(frame->MDIGetActive());
}

CROSMETViewTree* TreeOf(CChildFrame* child) {
    return dynamic_cast<CROSMETViewTree*>(child->TreeView());
}

void Select(CROSMETViewTree* tree, uint32_t code) {
    tree->GetTree()->SelectByCode(code);
}

TEST(RosmetViewsInFrames, InsertWindowsFollowTheActiveFrame) {
    rosmet_test::Installation in;
    in.WriteFiles();
    ASSERT_TRUE(in.Start());
    CMainFrame* frame = in.app->MainFrame();
    CChildFrame* first = NewFormat(frame);
    ASSERT_NE(first, nullptr);
    // An output string puts this tree's insert window into mode 2; the input string 21010001 below
    // puts the other tree's into mode 1. The differing modes show that each window keeps its own
    // state.
    Select(TreeOf(first), 11010001);
    CChildFrame* second = NewFormat(frame);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    Select(TreeOf(second), 21010001);
    // Fetched only after the selections: the tree has an insert window while an input or output
    // string is selected, and none for a header string.
    CDlgVariableInsert* one = TreeOf(first)->GetVariableInsertDialog();
    CDlgVariableInsert* two = TreeOf(second)->GetVariableInsertDialog();
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->GetMode(), 2);
    EXPECT_EQ(two->GetMode(), 1);

    // The selections stay as they are, so only the activation can change which window is visible.
    frame->MDIActivate(first);
    EXPECT_TRUE(one->isVisible());
    EXPECT_FALSE(two->isVisible());
    frame->MDIActivate(second);
    EXPECT_FALSE(one->isVisible());
    EXPECT_TRUE(two->isVisible());

    // Each window inserts into its own frame's editor.
    auto* list = platform::ui::Control<QListWidget>(two, CDlgVariableInsert::IDC_VARIABLES);
    list->setCurrentRow(0);
    platform::ui::Control<QPushButton>(two, CDlgVariableInsert::IDC_INSERT)->click();
    auto* edit_two = dynamic_cast<CROSMETViewEdit*>(second->EditView());
    auto* edit_one = dynamic_cast<CROSMETViewEdit*>(first->EditView());
    EXPECT_EQ(edit_two->Rules().Variables().size(), 1u);
    EXPECT_TRUE(edit_one->Rules().Variables().empty());
    // Leaves no unsaved change for the teardown to act on.
    for (auto* doc : in.app->FormatTemplate()->GetDocuments()) doc->SetModifiedFlag(false);
}

TEST(RosmetViewsInFrames, EditsInEveryFrameOfTheDocumentReachIt) {
    rosmet_test::Installation in;
    in.WriteFiles();
    ASSERT_TRUE(in.Start());
    platform::ui::ScriptedFileDialogs dialogs;
    CMainFrame* frame = in.app->MainFrame();
    CChildFrame* first = NewFormat(frame);
    ASSERT_NE(first, nullptr);
    // Opens a second frame on the same document, with a tree and an editor of its own, where
    // NewFormat would create another document.
    frame->Command(platform::ui::kIdWindowNew)->trigger();
    auto* second = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    // A failed ASSERT in here leaves only the lambda, not the test, so the steps after the call
    // would still run.
    auto type_into = [](CChildFrame* child, uint32_t code, const char* text) {
        Select(TreeOf(child), code);
        auto* edit = dynamic_cast<CROSMETViewEdit*>(child->EditView());
        ASSERT_TRUE(edit->isEnabled());
        edit->setFocus();
        QTest::keyClicks(edit, text);
    };
    // The two frames edit different strings and neither selection moves before the save. Both
    // texts can reach the file only if saving collects the pending edit of each editor, the
    // inactive frame's included.
    type_into(second, 14000000, "Second");
    frame->MDIActivate(first);
    type_into(first, 15000000, "First");
    auto* doc = static_cast<CROSMETDoc*>(in.app->FormatTemplate()->GetDocuments().front());
    const std::string path = in.FormatFolder() + "/two.frt";
    // The path is queued beforehand because OnFileSaveAs asks for it before it returns.
    dialogs.Answer(path);
    ASSERT_TRUE(doc->OnFileSaveAs());
    // A separate model reads the file back, so the checks see what was written and not what the
    // document holds in memory. It gets its template before the load.
    rosmet::CDocFormat reread;
    reread.SetTemplate(doc->GetTemplate());
    ASSERT_TRUE(reread.LoadFormat(path));
    rosmet::WString text, vars, ids;
    ASSERT_TRUE(reread.GetFormatString(14000000, text, vars, ids));
    EXPECT_EQ(text, u"Second");
    ASSERT_TRUE(reread.GetFormatString(15000000, text, vars, ids));
    EXPECT_EQ(text, u"First");
    // Both editors hold what was saved: moving on in either changes nothing.
    Select(TreeOf(second), 11010001);
    EXPECT_FALSE(doc->IsModified());

    // A string too long in the other frame refuses the save; the document stays modified.
    type_into(second, 15000000, std::string(90, 'f').c_str());
    // Puts the overlong string into the inactive frame, so the refusal must come from checking an
    // editor other than the active one.
    frame->MDIActivate(first);
    // Empties the record, so that a box found below belongs to this save.
    in.boxes.Clear();
    dialogs.Answer(path);
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_FALSE(in.boxes.Shown().empty());
    EXPECT_TRUE(doc->IsModified());
    // Empties the overlong string first: a text beyond its limit keeps the tree's selection where
    // it is, and the next step has to move to another string.
    QTest::keyClick(dynamic_cast<CROSMETViewEdit*>(second->EditView()), Qt::Key_A,
                    Qt::ControlModifier);
    QTest::keyClick(dynamic_cast<CROSMETViewEdit*>(second->EditView()), Qt::Key_Delete);

    // Closing one of the two frames keeps its edit in the document.
    type_into(second, 14000000, " again");
    // Closing saves no file, so the text is read from the document's own model below. The result
    // "Second again" also shows that loading a string leaves the caret at its end.
    ASSERT_TRUE(second->close());
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->Core().GetDocFormat().GetFormatString(14000000, text, vars, ids));
    EXPECT_EQ(text, u"Second again");
    doc->SetModifiedFlag(false);
}

TEST(RosmetViewsInFrames, TheTreesCommandsCarryTheirPrompts) {
    rosmet_test::Installation in;
    in.WriteFiles();
    ASSERT_TRUE(in.Start());
    CMainFrame* frame = in.app->MainFrame();
    ASSERT_NE(NewFormat(frame), nullptr);
    // Looked up through the main frame while a format frame is open, since the command belongs to
    // the tree view.
    QAction* assign = frame->Command(CROSMETViewTree::ID_ASSIGNED_SOFTWARE);
    ASSERT_NE(assign, nullptr);
    EXPECT_EQ(assign->statusTip(), "distribute software to format string");
    // The tip is compared exactly, its leading space included.
    EXPECT_EQ(assign->toolTip(), " distribute software");
    for (auto* doc : in.app->FormatTemplate()->GetDocuments()) doc->SetModifiedFlag(false);
}

TEST(RosmetViewsInFrames, SaveTakesTheStringBeingEdited) {
    rosmet_test::Installation in;
    in.WriteFiles();
    ASSERT_TRUE(in.Start());
    platform::ui::ScriptedFileDialogs dialogs;
    CChildFrame* child = NewFormat(in.app->MainFrame());
    ASSERT_NE(child, nullptr);
    // A header string needs no variables, so typed text alone makes it complete.
    Select(TreeOf(child), 14000000);
    auto* edit = dynamic_cast<CROSMETViewEdit*>(child->EditView());
    ASSERT_TRUE(edit->isEnabled());
    edit->setFocus();
    QTest::keyClicks(edit, "Head line");
    auto* doc = static_cast<CROSMETDoc*>(in.app->FormatTemplate()->GetDocuments().front());
    const std::string path = in.FormatFolder() + "/head.frt";
    dialogs.Answer(path);
    // The selection has not moved since the typing, so the text is still only in the editor and
    // the save itself has to fetch it.
    ASSERT_TRUE(doc->OnFileSaveAs());
    EXPECT_FALSE(doc->IsModified());
    // Still selected and still in the editor, and in the file.
    EXPECT_EQ(TreeOf(child)->GetCurrentCode(), 14000000);
    rosmet::CDocFormat reread;
    reread.SetTemplate(doc->GetTemplate());
    ASSERT_TRUE(reread.LoadFormat(path));
    rosmet::WString text, vars, ids;
    ASSERT_TRUE(reread.GetFormatString(14000000, text, vars, ids));
    EXPECT_EQ(text, u"Head line");
    // Nothing changed since the save: moving on leaves the document unmodified.
    Select(TreeOf(child), 11010001);
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace
