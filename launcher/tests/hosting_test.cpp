// The launcher and stand-in tools under a real X server: tabs, start, placement, switching,
// the close protocol, the input gate, the connection-box timer and the remembered sequence.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "hosting/active_flags.h"
#include "launcher/brevant_dlg.h"
#include "launcher/launcher_strings.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/desktop/process.h"
#include "platform/desktop/x11_windows.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/snapshot.h"

namespace fs = std::filesystem;
using platform::desktop::Rect;
using platform::desktop::X11Display;

namespace {

using brevant::testing::App;
using brevant::testing::Root;
using brevant::testing::WaitUntil;

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        tools_ =
            Root() + "/tools-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(tools_);
        platform::MakeDirs(tools_);
        for (const auto& e : fs::directory_iterator(Root() + "/control")) fs::remove(e.path());
        fs::remove(platform::WindowsDir() + "/Brevant.INI");
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
    }
    void TearDown() override {
        dialog_.reset();
        // Tools a test left running (refused closes, the real launcher) end here.
        for (const char* name : {"travan", "ulmar", "Ostrin", "Brevant"})
            brevant::testing::KillRunningFrom(tools_, name);
        SetLauncherActiveFlag(1);
        fs::remove_all(tools_);
    }

    // Processes of this test's copy of a program (tests run in parallel with the same names).
    std::vector<long> Running(const std::string& name) const {
        return brevant::testing::RunningFrom(tools_, name);
    }
    void Install(const std::string& name, const std::string& mode = {}) {
        brevant::testing::CopyProgram(TEST_TOOL, tools_ + "/" + name);
        if (!mode.empty()) SetMode(name, mode);
    }
    static void SetMode(const std::string& name, const std::string& mode) {
        platform::WriteFileAtomically(Root() + "/control/" + name + ".mode", mode);
    }
    static std::string Log(const std::string& name) {
        return platform::ReadFile(Root() + "/control/" + name + ".log").value_or("");
    }
    static bool Logged(const std::string& name, const std::string& line) {
        return Log(name).find(line + "\n") != std::string::npos;
    }
    static int Starts(const std::string& name) {
        const std::string log = Log(name);
        int n = 0;
        for (size_t at = log.find("started"); at != std::string::npos;
             at = log.find("started", at + 1))
            ++n;
        return n;
    }
    static void Sequence(const std::string& text) {
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", text);
    }
    static std::string StoredSequence() {
        return platform::GetProfileString("Brevant.INI", "LastUserData", "LastSequence", "<none>");
    }

    CBrevantDlg& Launch(brevant::ToolHost::Timing timing = {}) {
        dialog_ = std::make_unique<CBrevantDlg>(tools_, nullptr, timing);
        brevant::testing::ShowLauncher(*dialog_);
        return *dialog_;
    }
    QStringList TabTexts() const {
        QStringList out;
        for (int i = 0; i < dialog_->Tabs()->count(); ++i) out << dialog_->Tabs()->tabText(i);
        return out;
    }
    void ClickTab(int tab) { brevant::testing::ClickTab(*dialog_, tab); }
    // The hosted window's geometry as the X server has it.
    Rect HostedGeometry() const {
        Rect r;
        x11_.Geometry(dialog_->Host().Window(), r);
        return r;
    }

    std::string tools_;
    X11Display x11_;
    platform::ScriptedMessageBoxes boxes_;
    std::unique_ptr<CBrevantDlg> dialog_;
};

TEST_F(LauncherTest, TabsForPresentFilesToolPlacedUnderTheStripAndSequenceWrittenInTabOrder) {
    ASSERT_TRUE(x11_.Valid());
    Install("Ostrin");
    Install("travan");
    Sequence("3,1,0,");  // no program file for module 1
    CBrevantDlg& dialog = Launch();

    EXPECT_EQ(TabTexts(), (QStringList{"Ostrin", "Travan"}));
    EXPECT_EQ(dialog.Sequence(), (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(dialog.Menu()->findChild<QAction*>("32780"), nullptr);
    EXPECT_NE(dialog.Menu()->findChild<QAction*>("32782"), nullptr);
    EXPECT_TRUE(boxes_.Shown().empty());
    ASSERT_TRUE(dialog.Host().HasTool());
    EXPECT_TRUE(WaitUntil([] { return Logged("Ostrin", "started /HOST"); }));
    EXPECT_EQ(Log("travan"), "");
    EXPECT_EQ(GetActiveFlag(), 1u);

    const Rect expected = dialog.ToolRect();
    const QPoint origin = dialog.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(expected, (Rect{origin.x(), origin.y() + 30, dialog.width(), dialog.height() - 30}));
    EXPECT_TRUE(WaitUntil([&] { return HostedGeometry() == expected; }));
    platform::ui::SaveSnapshot(&dialog, "launcher_window");

    // The hosted window moves along with the launcher, except while "Active" is 2.
    dialog.move(dialog.x() + 40, dialog.y() + 25);
    EXPECT_TRUE(WaitUntil([&] { return HostedGeometry() == dialog.ToolRect(); }));
    const Rect before = HostedGeometry();
    SetLauncherActiveFlag(2);
    const QPoint back(dialog.x() - 40, dialog.y() - 25);
    dialog.move(back);
    // Once the launcher has its new place, its move handling has run.
    EXPECT_TRUE(WaitUntil([&] { return dialog.pos() == back; }));
    QApplication::processEvents();
    x11_.Flush();
    EXPECT_EQ(HostedGeometry(), before);
    SetLauncherActiveFlag(1);

    // Tabs dragged into a new order are remembered in that order; the missing tool drops out.
    dialog.Tabs()->moveTab(0, 1);
    EXPECT_EQ(Starts("Ostrin"), 1);  // moving its tab does not restart the tool
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(StoredSequence(), "0,3,");
    EXPECT_TRUE(Logged("Ostrin", "closed"));
}

// The window first opens at the size that shows the largest tool's form (900 x 700 below the
// strip); the user's size carries the tool along and is the next run's size.
TEST_F(LauncherTest, OpensAtTheLargestToolsSizeAndKeepsTheUsersSize) {
    Install("Ostrin");
    Sequence("3,");
    CBrevantDlg& dialog = Launch();
    EXPECT_EQ(dialog.size(), QSize(900, 730));
    EXPECT_EQ(dialog.minimumSize(), QSize(888, 546));
    ASSERT_TRUE(WaitUntil([&] { return dialog.Host().HasTool(); }));
    EXPECT_TRUE(WaitUntil([&] { return HostedGeometry() == dialog.ToolRect(); }));

    dialog.resize(1000, 800);
    EXPECT_TRUE(WaitUntil([&] { return dialog.size() == QSize(1000, 800); }));
    EXPECT_TRUE(WaitUntil([&] { return HostedGeometry() == dialog.ToolRect(); }))
        << brevant::testing::Describe(HostedGeometry());
    EXPECT_EQ(HostedGeometry().height, 770);
    dialog.close();
    EXPECT_EQ(platform::GetProfileString("Brevant.INI", "LastUserData", "WindowSize", ""),
              "1000,800");

    CBrevantDlg& again = Launch();
    EXPECT_EQ(again.size(), QSize(1000, 800));
    again.close();
}

TEST_F(LauncherTest, SwitchingTabsClosesTheToolAndStartsTheNext) {
    Install("travan");
    Install("Ostrin");
    Sequence("0,3,");
    CBrevantDlg& dialog = Launch();
    const long first = dialog.Host().Pid();
    ClickTab(1);
    EXPECT_TRUE(Logged("travan", "closed"));
    EXPECT_TRUE(Running("travan").empty());
    EXPECT_TRUE(Logged("Ostrin", "started /HOST"));
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
    EXPECT_NE(dialog.Host().Pid(), first);
    EXPECT_TRUE(WaitUntil([&] { return HostedGeometry() == dialog.ToolRect(); }));

    // A tool whose file went away: message 15007, and the previous tool runs again.
    fs::remove(tools_ + "/travan");
    ClickTab(0);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "application open failed");
    EXPECT_EQ(boxes_.Shown()[0].type, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_TRUE(dialog.Host().HasTool());
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
    EXPECT_EQ(Starts("Ostrin"), 2);
}

TEST_F(LauncherTest, RefusedCloseKeepsTheToolAndResetsBeClosed) {
    Install("travan", "refuse");
    Install("Ostrin");
    Sequence("0,3,7,");  // no program file for module 7
    CBrevantDlg& dialog = Launch();
    const long pid = dialog.Host().Pid();
    ClickTab(1);
    EXPECT_TRUE(Logged("travan", "prompt"));
    EXPECT_TRUE(Logged("travan", "refused"));
    EXPECT_EQ(dialog.Host().Pid(), pid);
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
    EXPECT_EQ(Log("Ostrin"), "");
    EXPECT_TRUE(IsBeClosedFlagSet());

    // Closing the launcher is refused the same way; once the tool agrees, it closes.
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(StoredSequence(), "0,3,7,");  // not written
    SetMode("travan", "");
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(StoredSequence(), "0,3,");
}

TEST_F(LauncherTest, ToolThatTakesTimeToEndIsNeverHostedBesideTheNext) {
    Install("travan", "slow-close");
    Install("Ostrin");
    Sequence("0,3,");
    Launch();
    ClickTab(1);  // waits for the old tool to end before the next one starts
    EXPECT_TRUE(Logged("travan", "closed"));
    EXPECT_TRUE(Running("travan").empty());
    EXPECT_TRUE(Logged("Ostrin", "started /HOST"));
    EXPECT_TRUE(boxes_.Shown().empty());

    // One that does not end in time stays hosted, and the user is told.
    dialog_.reset();
    for (long pid : Running("Ostrin")) ::kill(pid_t(pid), SIGKILL);
    fs::remove(Root() + "/control/travan.log");
    brevant::ToolHost::Timing timing;
    timing.exit_grace_ms = 500;
    CBrevantDlg& impatient = Launch(timing);
    const long pid = impatient.Host().Pid();
    ClickTab(1);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].string_id, unsigned(brevant::IDS_STILL_RUNNING));
    EXPECT_EQ(impatient.Host().Pid(), pid);
    EXPECT_EQ(impatient.Tabs()->currentIndex(), 0);
}

TEST_F(LauncherTest, InputIsIgnoredWhileTheToolShowsModalUi) {
    Install("travan", "hold-active");
    Install("Ostrin");
    Sequence("0,3,");
    SetLauncherActiveFlag(0);  // the launcher writes 1 once the tool has started
    CBrevantDlg& dialog = Launch();
    ASSERT_TRUE(WaitUntil([] { return Logged("travan", "inactive"); }));

    ClickTab(1);
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
    QTest::mouseClick(&dialog, Qt::RightButton, {}, QPoint(400, 300));  // no menu
    EXPECT_FALSE(dialog.Menu()->isVisible());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Log("Ostrin"), "");

    SetLauncherActiveFlag(1);  // the tool's dialog has closed
    ClickTab(1);
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
    EXPECT_TRUE(Logged("Ostrin", "started /HOST"));
}

// Escape would end the dialog and leave its tool running unhosted: it closes the launcher as
// the caption's close button does, and not at all while the tool shows modal UI. Enter has no
// button to press.
TEST_F(LauncherTest, EscapeRunsTheClosingProcedureAndEnterDoesNothing) {
    Install("travan");
    Install("Ostrin");
    Sequence("0,3,");
    CBrevantDlg& dialog = Launch();
    ASSERT_TRUE(dialog.Host().HasTool());
    dialog.Tabs()->moveTab(0, 1);  // the running tool's tab changes place, nothing else
    EXPECT_EQ(Starts("travan"), 1);
    EXPECT_EQ(Log("Ostrin"), "");

    SetLauncherActiveFlag(0);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    SetLauncherActiveFlag(1);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(Logged("travan", "closed"));
    EXPECT_EQ(StoredSequence(), "0,3,");

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(Logged("travan", "closed"));
    EXPECT_TRUE(Running("travan").empty());
    EXPECT_EQ(StoredSequence(), "3,0,");
}

TEST_F(LauncherTest, ConnectionBoxOfTheHostedToolIsClosedAndOthersAreLeftAlone) {
    Install("travan", "open-connection");
    Sequence("0,");
    QWidget foreign;  // a box of the same title that is not the hosted tool's
    foreign.setWindowTitle("OpenConnection");
    foreign.show();
    CBrevantDlg& dialog = Launch();
    ASSERT_TRUE(WaitUntil([] { return Logged("travan", "box"); }));
    const platform::Deadline soon(3000);
    EXPECT_TRUE(WaitUntil([] { return Logged("travan", "box-closed"); }));
    // A timer of 500 ms: a few periods leave room for a loaded machine.
    EXPECT_FALSE(soon.Expired());
    EXPECT_TRUE(WaitUntil([] { return Logged("travan", "click 1 1"); }));
    EXPECT_TRUE(foreign.isVisible());
    EXPECT_TRUE(dialog.Host().HasTool());
}

TEST_F(LauncherTest, ToolThatCrashesWhileInactiveLeavesTheLauncherUsable) {
    Install("travan", "crash-inactive");
    Install("Ostrin");
    Sequence("0,3,");
    SetLauncherActiveFlag(0);  // the launcher writes 1 once the tool has started
    CBrevantDlg& dialog = Launch();
    ASSERT_TRUE(WaitUntil([] { return Logged("travan", "inactive"); }));
    EXPECT_TRUE(WaitUntil([&] { return !dialog.Host().HasTool(); }));
    EXPECT_EQ(GetActiveFlag(), 1u);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].string_id, unsigned(brevant::IDS_ENDED));
    ClickTab(1);
    EXPECT_TRUE(Logged("Ostrin", "started /HOST"));
}

TEST_F(LauncherTest, StartUpSkipsToolsThatCannotRun) {
    Install("Ostrin", "no-window");  // hangs in its start-up
    Install("travan");
    Sequence("1,3,0,");  // module 1 has no file
    brevant::ToolHost::Timing timing;
    timing.show_timeout_ms = 8000;  // room for a loaded machine: the other tool must show by then
    CBrevantDlg& dialog = Launch(timing);
    const auto shown = boxes_.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "application open failed");
    EXPECT_EQ(shown[1].string_id, unsigned(brevant::IDS_NO_WINDOW));
    EXPECT_TRUE(Logged("travan", "started /HOST"));
    EXPECT_TRUE(dialog.Host().HasTool());
    EXPECT_TRUE(WaitUntil([&] { return Running("Ostrin").empty(); }));
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);  // the tab of the tool that runs
}

TEST_F(LauncherTest, NoToolAtAllShowsTheNoExecutableMessage) {
    CBrevantDlg& dialog = Launch();  // default sequence, no program files
    std::vector<std::string> texts;
    for (const auto& box : boxes_.Shown()) texts.push_back(box.text);
    // One box per listed tool whose file is missing, none for the unused positions.
    EXPECT_EQ(texts, (std::vector<std::string>{"application open failed", "application open failed",
                                               "application open failed",
                                               "no executable file, open failed"}));
    EXPECT_EQ(dialog.Tabs()->count(), 0);
    EXPECT_FALSE(dialog.Started());
    EXPECT_TRUE(dialog.isVisible());
    platform::ui::SaveSnapshot(&dialog, "launcher_without_tools");
}

TEST_F(LauncherTest, MenuAddsAndRemovesTabs) {
    Install("travan");
    Install("Ostrin");
    Sequence("0,3,");
    CBrevantDlg& dialog = Launch();
    dialog.OnMenuToggle(32782);  // the first tab stays
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, "the default page can not be closed");
    EXPECT_EQ(dialog.Tabs()->count(), 2);

    dialog.OnMenuToggle(32781);  // added without testing for its file
    EXPECT_EQ(TabTexts(), (QStringList{"Travan", "Ostrin", "Rosmet"}));
    EXPECT_EQ(dialog.Sequence(), (std::vector<int>{0, 3, 2}));

    ClickTab(1);
    ASSERT_TRUE(Logged("Ostrin", "started /HOST"));
    dialog.OnMenuToggle(32777);  // the running tool's tab: the first tool runs again
    EXPECT_EQ(TabTexts(), (QStringList{"Travan", "Rosmet"}));
    EXPECT_EQ(dialog.Sequence(), (std::vector<int>{0, 2}));
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
    EXPECT_TRUE(Logged("Ostrin", "closed"));
    EXPECT_EQ(Starts("travan"), 2);
    dialog.close();
    EXPECT_EQ(StoredSequence(), "0,2,");
}

// The real program: found tools, the launch argument, placement, one instance, closing.
TEST_F(LauncherTest, ProgramHostsItsFirstToolAndRemembersTheSequence) {
    const std::string launcher = tools_ + "/Brevant";
    brevant::testing::CopyProgram(BREVANT, launcher);
    Install("travan");
    Install("ulmar");
    Sequence("1,0,");
    platform::desktop::Process process;
    ASSERT_TRUE(process.Start(launcher, {}));
    ASSERT_TRUE(WaitUntil([] { return Logged("ulmar", "shown"); }, 30000));

    X11Display x11;
    platform::desktop::WindowId window = 0, tool = 0;
    ASSERT_TRUE(WaitUntil([&] {
        window = brevant::testing::LauncherWindow(x11, process.Pid());
        const auto running = Running("ulmar");
        const auto tools = running.empty() ? std::vector<platform::desktop::WindowId>{}
                                           : x11.FindByProcess(running[0]);
        tool = tools.empty() ? 0 : tools[0];
        return window && tool;
    }));
    // The stand-in tool keeps its caption: only its place is the launcher's doing.
    EXPECT_TRUE(brevant::testing::LiesBelowTheTabStrip(x11, window, tool));
    EXPECT_TRUE(Logged("ulmar", "started /HOST"));

    // A second launcher gives way after its retries, without a message.
    platform::desktop::Process second;
    ASSERT_TRUE(second.Start(launcher, {}));
    EXPECT_TRUE(second.WaitForExit(20000));
    EXPECT_EQ(second.ExitCode(), 1);

    x11.RequestClose(window);
    EXPECT_TRUE(process.WaitForExit(20000));
    EXPECT_TRUE(Logged("ulmar", "closed"));
    EXPECT_EQ(StoredSequence(), "1,0,");
}

// Under a window manager, windows a hosted tool opens by other ways than its menus stand above
// its frame with the keyboard focus: a box a worker thread has the GUI thread show without
// naming an owner, and the remote-call library's progress window, owned by the window the
// program gave the library.
class ToolWindowsUnderTheLauncher : public brevant::testing::HostingFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpTools(PerTest("tool-windows-")));
        fs::remove(Root() + "/control/travan.log");
        platform::WriteFileAtomically(Root() + "/control/travan.mode", "worker-box ero-window");
    }
    void TearDown() override {
        TearDownTools({"travan", "Ostrin"});
        fs::remove(Root() + "/control/travan.mode");
    }
};

TEST_F(ToolWindowsUnderTheLauncher, AWorkersBoxAndTheRemoteCallProgressWindowOpenAboveTheTool) {
    CBrevantDlg& dialog =
        LaunchOverCopies({{TEST_TOOL, "travan"}, {TEST_TOOL, "Ostrin"}}, "0,3,", {});
    long pid = 0;
    ASSERT_TRUE(WaitUntil([&] { return (pid = HostedCopy("travan", nullptr)) != 0; }));
    const platform::desktop::WindowId frame = dialog.Host().Window();
    // The keysyms of F2 and F3 (X11/keysym.h), which the tool's frame takes.
    constexpr unsigned long kF2 = 0xffbf, kF3 = 0xffc0;
    const brevant::testing::ToolWindow windows[] = {
        {"worker_box", brevant::testing::Keys({{kF2}})},
        {"remote_call_progress", brevant::testing::Keys({{kF3}})},
    };
    for (const auto& window : windows)
        EXPECT_TRUE(brevant::testing::OpensAboveTheTool(x11_, pid, frame, window,
                                                        QString("tool_hosted_") + window.name));
    EXPECT_TRUE(WaitUntil([] {
        const auto log = platform::ReadFile(Root() + "/control/travan.log");
        return log && log->find("worker-box-closed\n") != std::string::npos;
    })) << "the worker was not answered";
    dialog.close();
}

}  // namespace
