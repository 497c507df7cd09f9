/*
 * Starts the whole application on a scratch installation and checks what a user would meet: which
 * command lines run it, what File New and File Open produce, how missing or damaged files are
 * reported and what is saved at exit. A test first puts the files that start-up reads in place,
 * then calls Start, then triggers commands through the main frame's actions. Results are read back
 * from the document list, the launcher's registry value, the profile on disk and the scripted
 * message boxes. The registry and the dialogs' start folder are shared by the whole process, so
 * two applications must not live at the same time.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>
#include <optional>

#include "format_editor/app/frame/main_frame.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/app/tests/app_fixture.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/views/dlg_variable_insert.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_tree.h"
#include "hosting/active_flags.h"
#include "hosting/default_profile.h"
#include "platform/profile.h"
#include "platform/ui/file_dialog.h"

namespace {

using rosmet_test::BoxIds;
using rosmet_test::Installation;
using rosmet_test::kLauncher;

// The match is exact in case and length: "/host", "HOST" and "/HOST " with a trailing blank are
// all refused, while other arguments may stand before or after the right one. A refusal is silent,
// with neither a frame nor a message.
TEST(CROSMETApp, RunsOnlyWithTheExactLaunchArgumentAnywhereOnTheLine) {
    struct Case {
        std::vector<std::string> args;
        bool runs;
    };
    // The installation is built inside the loop, so the application and registry values of one
    // case are gone before the next begins.
    for (const Case& c :
         {Case{{}, false}, Case{{"/host"}, false}, Case{{"HOST"}, false}, Case{{"/HOST "}, false},
          Case{{"/HOST"}, true}, Case{{"/HOST", "-x"}, true}, Case{{"-x", "/HOST"}, true}}) {
        Installation in;
        in.WriteFiles();
        // The first case has no arguments, so the failure text must not index into the empty
        // vector.
        EXPECT_EQ(in.Start(c.args), c.runs) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(in.app->MainFrame() != nullptr, c.runs);
        EXPECT_TRUE(in.boxes.Shown().empty());
    }
}

TEST(CROSMETApp, StartsWithAnEmptyFrameAndFileNewUsesTheBasicTemplate) {
    Installation in;
    in.WriteFiles();
    ASSERT_TRUE(in.Start());
    CMainFrame* frame = in.app->MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(in.boxes.Shown().empty());
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_TRUE(in.app->FormatTemplate()->GetDocuments().empty());
    // Menu 128 is the one shown without a format; once File New has opened one, the same query
    // gives 129.
    EXPECT_EQ(frame->GetShownMenu(), 128);
    EXPECT_EQ(frame->CategoryText(), "no category selected");
    EXPECT_EQ(frame->ToolBar()->actions().front()->objectName(), "57600");
    EXPECT_EQ(in.app->m_pActiveTemplate, nullptr);
    // The model reaches the application's objects.
    EXPECT_EQ(&rosmet::App(), static_cast<rosmet::RosmetContext*>(in.app.get()));
    EXPECT_NE(rosmet::App().m_pProfile, nullptr);
    EXPECT_NE(rosmet::App().m_pTemplateManager, nullptr);
    EXPECT_NE(rosmet::App().m_pStringPool, nullptr);

    frame->Command(CROSMETApp::ID_FILE_NEW)->trigger();
    ASSERT_EQ(in.app->FormatTemplate()->GetDocuments().size(), 1u);
    auto* doc = static_cast<CROSMETDoc*>(in.app->FormatTemplate()->GetDocuments().front());
    ASSERT_NE(doc->GetTemplate(), nullptr);
    EXPECT_EQ(doc->GetTemplate()->m_strName, u"KRV700_Basic");
    EXPECT_EQ(in.app->m_pActiveTemplate, doc->GetTemplate());
    // A new format counts as modified before anything is typed into it.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "Noname1");
    EXPECT_EQ(frame->GetShownMenu(), 129);
    EXPECT_EQ(frame->CategoryText(), "Tervik");
    // The maximized format shows its title in its own frame, never in the main window's.
    EXPECT_EQ(in.app->FormatTemplate()->GetFrames(doc).front()->windowTitle(), "Noname1");
    EXPECT_EQ(frame->windowTitle(), "Rosmet");

    // At the end the profile names the template of the last new format.
    doc->SetModifiedFlag(false);
    // The modified mark is cleared beforehand, so no unsaved change is pending when the program
    // ends. The two values are then read from the file itself, not from the application's memory.
    in.app->ExitInstance();
    EXPECT_EQ(platform::GetProfileString(in.IniPath(), "LastActiveTemplate", "Template", ""),
              "KRV700_Basic");
    EXPECT_EQ(platform::GetProfileString(in.IniPath(), "LastActiveTemplate", "Instrument", ""),
              "KRV700");
}

TEST(CROSMETApp, AMissingProfileOrTemplateFileEndsAfterOneMessage) {
    // Each pass leaves out exactly one file: with false only the template file is written, with
    // true only the profile. Both must end in the same single message, 1010.
    for (const bool ini_there : {false, true}) {
        Installation in;
        in.WriteFiles(ini_there, !ini_there);
        EXPECT_FALSE(in.Start()) << ini_there;
        EXPECT_EQ(BoxIds(in.boxes), std::vector<unsigned>{1010}) << ini_there;
        // Ending must also work after a start that failed, and must leave no profile behind in the
        // global context.
        in.app->ExitInstance();
        EXPECT_EQ(in.app->MainFrame(), nullptr);
        EXPECT_EQ(rosmet::App().m_pProfile, nullptr);
    }
}

TEST(CROSMETApp, ADamagedPoolWarnsAndTheProgramRunsWithoutOne) {
    Installation in;
    in.WriteFiles();
    // The length 6 has to be given because the text holds zero bytes; built from the bare literal,
    // the string would end after its first byte.
    ASSERT_TRUE(platform::WriteFileAtomically(in.PoolPath(), std::string("\x03\0\0\0xx", 6)));
    ASSERT_TRUE(in.Start());
    EXPECT_EQ(BoxIds(in.boxes), std::vector<unsigned>{1251});
    // The mask keeps only the icon bits of the box type, so the buttons it offers don't matter
    // here.
    EXPECT_EQ(in.boxes.Shown()[0].type & 0xF0u, unsigned(platform::MB_ICONEXCLAMATION));
    EXPECT_EQ(in.app->m_pStringPool, nullptr);
    EXPECT_EQ(rosmet::App().m_pStringPool, nullptr);
    EXPECT_NE(in.app->MainFrame(), nullptr);
    // The pool's commands stay off on a format.
    in.app->MainFrame()->Command(CROSMETApp::ID_FILE_NEW)->trigger();
    ASSERT_EQ(in.app->FormatTemplate()->GetDocuments().size(), 1u);
    // The enabled states are brought up to date before they are read. A format is open at this
    // point, so the two commands can't be off merely for want of a document.
    in.app->MainFrame()->UpdateCommandUI();
    EXPECT_FALSE(in.app->MainFrame()->Command(32794)->isEnabled());
    EXPECT_FALSE(in.app->MainFrame()->Command(32795)->isEnabled());
    in.app->ExitInstance();
    // The damaged file is left as it was.
    EXPECT_EQ(platform::ReadFile(in.PoolPath()), std::string("\x03\0\0\0xx", 6));
}

TEST(CChildFrame, EachFormatsInsertWindowShowsOnlyWhileItsFrameIsActive) {
    Installation in;
    in.WriteFiles();
    ASSERT_TRUE(in.Start());
    CMainFrame* frame = in.app->MainFrame();
    std::vector<QWidget*> inserts;
    std::vector<platform::ui::MdiChildFrame*> frames;
    // The newest document is last in the list, so back() gives the one just made. Its insert
    // window and frame are stored under the same index for the checks below.
    for (int i = 0; i < 2; ++i) {
        frame->Command(CROSMETApp::ID_FILE_NEW)->trigger();
        auto* doc = static_cast<CROSMETDoc*>(in.app->FormatTemplate()->GetDocuments().back());
        auto* tree = dynamic_cast<CROSMETViewTree*>(doc->GetTreeView());
        ASSERT_NE(tree, nullptr);
        tree->GetTree()->SelectByCode(11010001);  // an output string: the window comes
        QApplication::processEvents();
        ASSERT_NE(tree->GetVariableInsertDialog(), nullptr);
        inserts.push_back(tree->GetVariableInsertDialog());
        frames.push_back(in.app->FormatTemplate()->GetFrames(doc).front());
    }
    // The second format was opened last and its frame is active, so only its window shows at
    // first. Switching to the first frame and back checks both hiding and showing for each window.
    EXPECT_FALSE(inserts[0]->isVisible());
    EXPECT_TRUE(inserts[1]->isVisible());
    frame->MDIActivate(frames[0]);
    EXPECT_TRUE(inserts[0]->isVisible());
    EXPECT_FALSE(inserts[1]->isVisible());
    frame->MDIActivate(frames[1]);
    EXPECT_FALSE(inserts[0]->isVisible());
    EXPECT_TRUE(inserts[1]->isVisible());
}

TEST(CROSMETApp, AFileNamedOnTheCommandLineOpensAtTheStart) {
    Installation in;
    in.WriteFiles();
    const std::string file = in.FormatFolder() + "/good.frt";
    ASSERT_TRUE(platform::WriteFileAtomically(file, rosmet_test::ModelFixture("frt/good.frt")));
    ASSERT_TRUE(in.Start({file, "/HOST"}));
    // Exactly one document also means that no blank format was opened beside the named file.
    ASSERT_EQ(in.app->FormatTemplate()->GetDocuments().size(), 1u);
    EXPECT_EQ(in.app->FormatTemplate()->GetDocuments().front()->GetPathName(), file);
    // The start's File New was not spent on it: the next one makes a format.
    in.app->MainFrame()->Command(CROSMETApp::ID_FILE_NEW)->trigger();
    EXPECT_EQ(in.app->FormatTemplate()->GetDocuments().size(), 2u);
}

TEST(CROSMETApp, WithoutTheBasicTemplateFileNewDoesNothing) {
    Installation in;
    // The name is changed in memory before WriteFiles puts it on disk. Both names are 12
    // characters long, and the new one does not contain the old, so the search runs out and the
    // loop ends.
    for (size_t at; (at = in.tpl_text.find("KRV700_Basic")) != std::string::npos;)
        in.tpl_text.replace(at, 12, "KRV700_Other");
    in.WriteFiles();
    ASSERT_TRUE(in.Start());
    in.app->MainFrame()->Command(CROSMETApp::ID_FILE_NEW)->trigger();
    EXPECT_TRUE(in.app->FormatTemplate()->GetDocuments().empty());
    EXPECT_TRUE(in.boxes.Shown().empty());
}

TEST(CROSMETApp, FileDialogsStartInFormatAndTheWorkingFolderStays) {
    const auto cwd = std::filesystem::current_path();
    Installation in;
    in.WriteFiles();
    ASSERT_TRUE(in.Start());
    EXPECT_EQ(platform::ui::FileDialogStartFolder(), in.FormatFolder());
    EXPECT_EQ(std::filesystem::current_path(), cwd);
    in.app->ExitInstance();
    // The start folder is held outside the application object, so ExitInstance has to clear it or
    // it would carry over into the next run.
    EXPECT_TRUE(platform::ui::FileDialogStartFolder().empty());

    // Without the folder the dialogs start wherever they were.
    in.app.reset();  // one instance at a time
    Installation bare;
    // The constructor has already created this folder and WriteFiles does not bring it back, so
    // removing it here is enough. The first installation still exists, but the second has
    // overwritten the registry paths with its own.
    std::filesystem::remove(bare.FormatFolder());
    bare.WriteFiles();
    ASSERT_TRUE(bare.Start());
    EXPECT_TRUE(platform::ui::FileDialogStartFolder().empty());
}

// A recent-file entry that no longer reads: its message comes while "Active" is 0, as from
// File Open, and the entry goes.
TEST(CROSMETApp, ARecentFileOpensInsideTheActiveBracket) {
    Installation in;
    in.WriteFiles();
    const std::string bad = in.FormatFolder() + "/bad.frt";
    ASSERT_TRUE(platform::WriteFileAtomically(bad, "no format here\r\n"));
    // The entry must be in the default profile before Start, as the list is expected to be filled
    // right after it.
    ASSERT_TRUE(
        platform::WriteProfileString(DefaultProfileIni(), "Recent File List", "File1", bad));
    ASSERT_TRUE(in.Start());
    ASSERT_EQ(in.app->RecentFiles().Files(), std::vector<std::string>{bad});
    // Starts empty, so a message that never came fails the comparison with 0 below instead of
    // passing by accident.
    std::optional<uint32_t> active_in_open;
    in.boxes.WhileShown(
        [&](const platform::MessageBoxRequest&) { active_in_open = kLauncher.GetDword("Active"); });
    QAction* entry = in.app->MainFrame()->Command(platform::ui::kIdFileMruFirst);
    ASSERT_NE(entry, nullptr);
    QApplication::processEvents();  // the update pass enables the entry
    entry->trigger();
    EXPECT_EQ(BoxIds(in.boxes), std::vector<unsigned>{1203});
    EXPECT_EQ(active_in_open, 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    EXPECT_TRUE(in.app->RecentFiles().Files().empty());
}

TEST(CROSMETApp, FileOpenBracketsActiveOpensOnceAndRemembersTheFile) {
    Installation in;
    in.WriteFiles();
    const std::string file = in.FormatFolder() + "/good.frt";
    ASSERT_TRUE(platform::WriteFileAtomically(file, rosmet_test::ModelFixture("frt/good.frt")));
    ASSERT_TRUE(in.Start());
    platform::ui::ScriptedFileDialogs dialogs;
    std::optional<uint32_t> active_in_open;
    // The function runs only while a box is up. The good file brings none, so the value stays
    // empty until the bad file is opened further down.
    in.boxes.WhileShown(
        [&](const platform::MessageBoxRequest&) { active_in_open = kLauncher.GetDword("Active"); });

    // The answer is queued before the command, because the command asks for the file name while it
    // is still running.
    dialogs.Answer(file);
    in.app->MainFrame()->Command(CROSMETApp::ID_FILE_OPEN)->trigger();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].open);
    EXPECT_EQ(dialogs.Shown()[0].filter, " format file  (*.frt)|*.frt|All Files (*.*)|*.*||");
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
    ASSERT_EQ(in.app->FormatTemplate()->GetDocuments().size(), 1u) << BoxIds(in.boxes).size();
    auto* doc = static_cast<CROSMETDoc*>(in.app->FormatTemplate()->GetDocuments().front());
    EXPECT_EQ(doc->GetTitle(), "good.frt");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(in.app->RecentFiles().Files(), std::vector<std::string>{file});

    // The same file again only comes to the front.
    dialogs.Answer(file);
    in.app->MainFrame()->Command(CROSMETApp::ID_FILE_OPEN)->trigger();
    EXPECT_EQ(in.app->FormatTemplate()->GetDocuments().size(), 1u);

    // A file that is not a format file: its message comes while "Active" is 0, nothing opens.
    const std::string bad = in.FormatFolder() + "/bad.frt";
    ASSERT_TRUE(platform::WriteFileAtomically(bad, "no format here\r\n"));
    dialogs.Answer(bad);
    in.app->MainFrame()->Command(CROSMETApp::ID_FILE_OPEN)->trigger();
    // This is the list of all boxes since the start, so it also proves that both openings of the
    // good file were silent.
    EXPECT_EQ(BoxIds(in.boxes), std::vector<unsigned>{1203});
    EXPECT_EQ(active_in_open, 0u);
    EXPECT_EQ(in.app->FormatTemplate()->GetDocuments().size(), 1u);

    // The recent files outlive the run in the default profile.
    in.app->ExitInstance();
    EXPECT_EQ(platform::GetProfileString(DefaultProfileIni(), "Recent File List", "File1", ""),
              file);
}

}  // namespace
