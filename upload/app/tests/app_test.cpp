// The application object, its document, frame and view in this process, offscreen, with
// recording engines in place of the transfer engines and scripted message boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "hosting/default_profile.h"
#include "hosting/launch_argument.h"
#include "platform/app_profile.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/main_args.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/snapshot.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/tests/recording_engines.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/swdl_view.h"

namespace {

using platform::MessageBoxRequest;
using ulmar::testing::EngineLog;
using ulmar::testing::EngineRun;
using ulmar::testing::RecordingEngines;

// A std::string, so it can stand in the argument lists of the tests beside plain literals.
const std::string kLaunch(kLaunchArgument);

using Args = platform::testing::MainArgs;

// Joined afresh on each call and cached nowhere, so it gives the place platform::WindowsDir()
// names at that moment.
std::string WindowsFile(std::string_view name) {
    return platform::JoinPath(platform::WindowsDir(), name);
}

// Members are built in the order declared and destroyed in reverse, and that order matters. The
// log comes before the engines that write to it, the clock before the scope that installs it, and
// app_ last, so that the program object goes away while its box recorder, clock, engines and
// arguments still exist. Add new members above app_ if the application may use them.
class Ulmar : public ::testing::Test {
protected:
    // Every test begins without the two ini files, since one left by an earlier test would change
    // the first placement and the exact file contents compared below. A file that is not there is
    // no error for remove(). Start() is left to the tests, so that they can write a settings file
    // or change the environment first.
    void SetUp() override {
        for (const char* name : {"ULMAR.INI", "HALVO_WB.INI"})
            std::filesystem::remove(WindowsFile(name));
        // Every box records the "Active" value the launcher sees while it is up.
        boxes_.WhileShown(
            [this](const MessageBoxRequest&) { active_at_box_.push_back(GetActiveFlag()); });
    }

    // The arguments move into args_ so that the argv array lives on after the call, as it does in
    // a real main(). Tests wrap the call in ASSERT_TRUE, because the accessors below have nothing
    // to refer to when the start was refused.
    bool Start(std::vector<std::string> args = {"ulmar", kLaunch}) {
        args_ = std::make_unique<Args>(std::move(args));
        return app_.InitInstance(args_->argc, args_->argv.data());
    }
    // These three dereference without a check and hold only after Start() has returned true; a
    // refused start leaves MainFrame() null.
    CSwdlDoc& Doc() { return *app_.Document(); }
    CSwdlView& View() { return *app_.View(); }
    CMainFrame& Frame() { return *app_.MainFrame(); }
    // The ids come in the order the boxes were shown, counted from the last boxes_.Clear(), so
    // comparing the whole vector also proves that no further box came up.
    std::vector<unsigned> BoxIds() const {
        std::vector<unsigned> ids;
        for (const auto& box : boxes_.Shown()) ids.push_back(box.string_id);
        return ids;
    }

    // The one QApplication, made before the application object: the program then installs no
    // box backend of its own and the scripted one answers.
    QApplication& qt_ = platform::testing::QtApp("ulmar_app_tests");
    platform::ScriptedMessageBoxes boxes_;
    // One entry for each box. Nothing in the fixture empties it, not even clearing boxes_, so a
    // test compares it with a single 0 before a second box can appear.
    std::vector<uint32_t> active_at_box_;
    // Pauses of the upload show as jumps of this clock rather than as real waiting, which lets the
    // tests compare milliseconds exactly.
    platform::FakeClock clock_;
    platform::ScopedClock scoped_clock_{clock_};
    EngineLog log_;
    RecordingEngines engines_{log_};
    std::unique_ptr<Args> args_;
    // Built with the fixture but not started: InitInstance runs only through Start().
    CSwdlApp app_;
};

// The second list shows that other switches, even the recovery one, do not stand in for the launch
// argument. Each turn uses an application object of its own, and app_ stays unstarted.
TEST_F(Ulmar, WithoutTheLaunchArgumentNothingStarts) {
    for (const auto& args : {std::vector<std::string>{"ulmar"},
                             std::vector<std::string>{"ulmar", "/host", "/RECOVERY"}}) {
        CSwdlApp app;
        Args a(args);
        EXPECT_FALSE(app.InitInstance(a.argc, a.argv.data()));
        EXPECT_EQ(app.MainFrame(), nullptr);
        // A refused start must not keep the single-instance mutex. The missing settings file
        // checked after the loop shows in the same way that no frame was made, since the frame is
        // what writes it on a first start.
        EXPECT_FALSE(app.Guard().HoldsMutex());
    }
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_FALSE(platform::FileExists(WindowsFile("ULMAR.INI")));
}

TEST_F(Ulmar, StartsWithItsFilesGuardProfileAndFrame) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(boxes_.Shown().empty()) << "no recovery question under the launcher";
    EXPECT_EQ(app_.m_bRecoveryMode, 0);
    EXPECT_EQ(app_.m_strInstrumentName, "NoInstrument");
    EXPECT_EQ(app_.m_strInstrumentNumber, "");
    EXPECT_EQ(app_.m_strInstrumentType, "NoInstrument");

    // The guard's values go to the default profile ini, apart from the settings file.
    EXPECT_EQ(app_.Guard().GetWindowClassName(), "ulmar Class");
    // Read straight from the ini file and not through AppProfile, so the check proves where the
    // value was stored and not just that it can be read back.
    EXPECT_EQ(platform::GetProfileString(DefaultProfileIni(), "SingleInstance", "MutexName", ""),
              "ulmar Class");
    EXPECT_EQ(platform::AppProfile::Current().KeyPath(), "Software\\Tervik\\Sondrix\\ULMAR.INI");

    // The frame made the settings file before the document looked for it.
    EXPECT_EQ(Doc().m_strSettingsFile, WindowsFile("ULMAR.INI"));
    // Compared byte for byte, so the order of the keys and the CRLF line ends count too. The file
    // stores edges, not sizes: Right 640 less Left 0 gives the width of 640 expected of the frame
    // below.
    EXPECT_EQ(platform::ReadFile(Doc().m_strSettingsFile).value_or(""),
              "[Settings]\r\nStyle=0\r\nTop=0\r\nLeft=0\r\nBottom=480\r\nRight=640\r\n");
    EXPECT_EQ(Doc().m_strInstrumentIniFile, WindowsFile("HALVO_WB.INI"));
    // Kind 100 starts no engine in the tables further down, so a document without an instrument
    // sends nothing.
    EXPECT_EQ(Doc().m_nInstrumentKind, 100) << "no instrument is registered on the port";

    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().geometry(), QRect(0, 0, 640, 480));
    EXPECT_TRUE(Frame().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Frame().GetActiveView(), &View());
    EXPECT_EQ(Frame().centralWidget(), &View());

    // Tool bar: eight buttons in order, each with an icon of its own.
    std::vector<int> buttons;
    // Each action carries its command number as its object name. toInt() gives 0 for a name that
    // is no number, so a separator or an unnamed action would show up as a 0 in the list and fail
    // the comparison.
    for (QAction* action : Frame().ToolBar()->actions()) {
        buttons.push_back(action->objectName().toInt());
        EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
    }
    EXPECT_EQ(buttons, (std::vector<int>{57601, 30771, 30777, 32778, 32781, 32782, 30775, 57664}));
    EXPECT_EQ(Frame().ToolBar()->objectName(), "59392");

    // Status bar: the program's two panes with their blanks, then the lock indicators.
    std::vector<int> panes;
    // Direct children only, so a label inside another widget is not taken for a pane. The names
    // are decimal text while the expected ids are in hex: 0xE706 is the pane named "59142".
    for (QLabel* label : Frame().statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        panes.push_back(label->objectName().toInt());
    EXPECT_EQ(panes, (std::vector<int>{0xE706, 0xE707, 0xE701, 0xE702, 0xE703}));
    EXPECT_EQ(Frame().Pane(0xE706)->text(), "  ");
    EXPECT_EQ(Frame().Pane(0xE707)->text(), "  ");

    // A command's prompt goes to the status bar, its tool tip is the part after "\n".
    QAction* transfer = Frame().Command(57601);
    ASSERT_NE(transfer, nullptr);
    // The prompt is cut at the line break and neither half is trimmed, which leaves a blank at the
    // end of this text and one at the start of the tool tip.
    EXPECT_EQ(transfer->statusTip(), "upload file ");
    EXPECT_EQ(transfer->toolTip(), " upload file");
    EXPECT_EQ(transfer->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    transfer->showStatusText(&Frame());  // as when the pointer rests on its entry or button
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "upload file ");
    // The bar toggles hide and show their bars.
    Frame().Command(59393)->trigger();
    EXPECT_FALSE(Frame().statusBar()->isVisible());
    Frame().Command(59393)->trigger();
    EXPECT_TRUE(Frame().statusBar()->isVisible());
    // Lets the layout and paint work still queued from the bar's return run before the picture is
    // taken.
    QCoreApplication::processEvents();
    EXPECT_FALSE(platform::ui::SaveSnapshot(&Frame(), "ulmar_main_window_first_start").isEmpty());
}

// A plain file stands where the Windows folder should be, so nothing can be created below it
// whatever rights the test runs with. The variable must be set before Start(), and it is restored
// before the temporary folder goes, because locals are destroyed in reverse.
TEST_F(Ulmar, AWindowsFolderThatCannotBeWrittenLeavesItRunningOnTheDefaults) {
    const platform::testing::ScopedTempDir tmp("ulmar-nowin");
    const std::string not_a_folder = tmp.Write("windows", "a file, not a folder");
    const platform::testing::ScopedEnv windows("SUITE_WINDOWS_DIR", not_a_folder);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Doc().m_strSettingsFile, "");
    EXPECT_EQ(Doc().m_strInstrumentIniFile, "");
    EXPECT_EQ(Frame().geometry(), QRect(0, 0, 640, 480));
    // Closing is the moment the placement is saved, so this takes the save path with nowhere to
    // write. The file's text afterwards proves that it was not overwritten.
    Frame().close();
    EXPECT_EQ(platform::ReadFile(not_a_folder).value_or(""), "a file, not a folder");
}

// Yes starts the program with the recovery flag set; No makes InitInstance return false and leaves
// the flag at 0. In both cases exactly one box appears, and the "Active" value is 0 while it is up
// and 1 again afterwards, even though after No nothing runs.
TEST_F(Ulmar, RecoveryQuestionBesideTheLaunchArgument) {
    const struct {
        int answer;
        bool runs;
        int recovery;
    } cases[] = {{platform::IDYES, true, 1}, {platform::IDNO, false, 0}};
    for (const auto& c : cases) {
        // This recorder answers in place of the fixture's while it lives, so each case counts its
        // boxes from zero and needs its own hook for the "Active" value.
        platform::ScriptedMessageBoxes boxes;
        std::vector<uint32_t> active;
        boxes.WhileShown([&](const MessageBoxRequest&) { active.push_back(GetActiveFlag()); });
        // Queued before the start, because the question is asked inside InitInstance and has to
        // find its answer waiting.
        boxes.Answer(c.answer);
        CSwdlApp app;
        Args a({"ulmar", kLaunch, "/recovery"});
        EXPECT_EQ(app.InitInstance(a.argc, a.argv.data()), c.runs);
        EXPECT_EQ(app.m_bRecoveryMode, c.recovery);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        const MessageBoxRequest box = boxes.Shown()[0];
        EXPECT_EQ(box.string_id, ulmar::IDS_RECOVERY_QUESTION);
        EXPECT_EQ(box.caption, "onboard software update");
        EXPECT_EQ(box.type, platform::MB_YESNO | platform::MB_ICONWARNING);
        // The 40 characters are the first line of the text, 39 of them visible, and its line
        // break.
        EXPECT_EQ(box.text.substr(0, 40), "Ulmar has been started in RECOVERY mode\n");
        EXPECT_EQ(active, std::vector<uint32_t>{0});
        EXPECT_EQ(GetActiveFlag(), 1u);
    }
}

// The start calls of the document by instrument kind: which engine runs with which argument.
TEST_F(Ulmar, DocumentStartsTheEngineOfTheKind) {
    ASSERT_TRUE(Start());
    Doc().m_nPort = 3;
    Doc().m_nBaudRate = 19200;
    // The form of every file list here: the folder first, then the names, all parted by ">".
    Doc().SetFileList("/data/app>A.BIN>B.TXT");
    // Kind 6 needs a firmware kind to pick an engine by; left at 0 it would start none, as the K7
    // test below shows.
    Doc().m_nK7FirmwareKind = 888;
    // Each row gives what the three start calls do for one kind. Kind 2 alone answers to two of
    // them, kind 5 only to the serial call and kind 6 only to the K7 call, while 3 and 100 start
    // nothing at all.
    const struct {
        int kind;
        int remote_call;  // Download's argument, -1: no engine
        int serial;
        bool k7;
    } cases[] = {
        {0, 1, -1, false}, {1, 1, -1, false}, {2, 1, 1, false},  {3, -1, -1, false},
        {4, 1, -1, false}, {5, -1, 1, false}, {6, -1, -1, true}, {100, -1, -1, false},
    };
    for (const auto& c : cases) {
        Doc().m_nInstrumentKind = c.kind;
        log_.runs.clear();
        // A call that finds no engine for the kind returns 0 as well, just like a successful run.
        // Only the log tells the two apart, so the number of runs is checked each time.
        EXPECT_EQ(Doc().StartRemoteCallTransfer(1), 0);
        EXPECT_EQ(log_.runs.size(), c.remote_call < 0 ? 0u : 1u) << "kind " << c.kind;
        if (c.remote_call >= 0 && !log_.runs.empty()) {
            const EngineRun& run = log_.runs[0];
            EXPECT_EQ(run.engine, "remote-call");
            EXPECT_EQ(run.port, 3u);
            EXPECT_EQ(run.baud_rate, 19200);
            EXPECT_EQ(run.kind, c.kind);
            EXPECT_EQ(run.file_list, "/data/app>A.BIN>B.TXT");
            EXPECT_EQ(run.download_argument, 1);
        }
        // Emptied before each of the three calls, so that every count belongs to one call alone.
        log_.runs.clear();
        EXPECT_EQ(Doc().StartSerialTransfer(), 0);
        ASSERT_EQ(log_.runs.size(), c.serial < 0 ? 0u : 1u) << "kind " << c.kind;
        if (c.serial >= 0) {
            EXPECT_EQ(log_.runs[0].download_argument, 1);
        }
        log_.runs.clear();
        EXPECT_EQ(Doc().StartK7Transfer(), 0);
        EXPECT_EQ(log_.runs.size(), c.k7 ? 1u : 0u) << "kind " << c.kind;
        if (c.k7) {
            EXPECT_NE(Doc().m_pK7Engine, nullptr) << "the K7 engine stays after the call";
        }
    }
    // Holds even though the K7 engine of kind 6 was kept: that pointer names an engine only while
    // its download call runs.
    EXPECT_EQ(g_pRunningEngine, nullptr);
}

// The cancel is called from within the engine's run, through the log's hook, since the running
// engine can be reached only then. Kind 6 is left out because its worker is cancelled in another
// way.
TEST_F(Ulmar, EngineResultsPassOnAndTheGaugesCancelReachesEveryRemoteCallEngine) {
    ASSERT_TRUE(Start());
    for (const int kind : {0, 1, 2, 4, 5}) {
        Doc().m_nInstrumentKind = kind;
        // A value the flag never takes, so a hook that did not run fails the check below instead
        // of passing as a cleared flag.
        int continue_after_cancel = -1;
        const CSensorDownload* running = nullptr;
        log_.during = [&](CSensorDownload& engine) {
            running = g_pRunningEngine;
            Doc().CancelTransfer();
            continue_after_cancel = engine.m_bContinue;
        };
        // The result of the next run, set anew for each kind. The start call must hand this number
        // back unchanged.
        log_.results = {3077};
        const int destroyed = log_.destroyed;
        // Kind 5 has no remote-call engine, so it goes through the serial start; the other kinds
        // take the remote call.
        EXPECT_EQ(kind == 5 ? Doc().StartSerialTransfer() : Doc().StartRemoteCallTransfer(0), 3077);
        // Only compared with null: by now the engine it pointed to has been destroyed.
        EXPECT_NE(running, nullptr) << "kind " << kind;
        EXPECT_EQ(continue_after_cancel, 0) << "kind " << kind;
        EXPECT_EQ(g_pRunningEngine, nullptr);
        EXPECT_EQ(log_.destroyed, destroyed + 1) << "the engine goes when its call returns";
    }
    // No engine running: a cancel does nothing.
    Doc().m_nInstrumentKind = 0;
    Doc().CancelTransfer();
}

// Covers the whole life of a K7 engine. It is chosen by firmware kind, kept after the start call
// returns, replaced at the next start and deleted at last by the command its worker posts. Only
// 670, 671 and 672 hand a target kind on to the engine; the others leave it at -1.
TEST_F(Ulmar, K7EnginesByFirmwareKindAndTheirEnd) {
    ASSERT_TRUE(Start());
    Doc().m_nInstrumentKind = 6;
    Doc().SetFileList("/fw/main.bin");
    const struct {
        int code;
        int target_kind;
    } cases[] = {{888, -1},  {999, -1},  {777, -1}, {670, 670},
                 {671, 671}, {672, 672}, {555, -1}, {556, -1}};
    for (const auto& c : cases) {
        log_.runs.clear();
        Doc().m_nK7FirmwareKind = c.code;
        EXPECT_EQ(Doc().StartK7Transfer(), 0);
        ASSERT_EQ(log_.runs.size(), 1u) << c.code;
        EXPECT_EQ(log_.runs[0].engine, "k7:" + std::to_string(c.code));
        EXPECT_EQ(log_.runs[0].target_kind, c.target_kind) << c.code;
        EXPECT_EQ(log_.runs[0].file_list, "/fw/main.bin");
        EXPECT_EQ(log_.runs[0].download_argument, 1);
    }
    // The next start deletes the engine kept from the last one, first.
    const int destroyed = log_.destroyed;
    Doc().m_nK7FirmwareKind = 0;  // the dialog never ran
    log_.runs.clear();
    EXPECT_EQ(Doc().StartK7Transfer(), 0);
    EXPECT_TRUE(log_.runs.empty());
    EXPECT_EQ(Doc().m_pK7Engine, nullptr);
    EXPECT_EQ(log_.destroyed, destroyed + 1);

    // An engine whose worker still runs is cancelled and awaited before it is replaced.
    Doc().m_nK7FirmwareKind = 670;
    Doc().StartK7Transfer();
    // Set after the 670 engine has started, so the next start finds its worker busy and has to
    // cancel it before the 888 engine can take its place.
    log_.k7_worker_running = true;
    Doc().m_nK7FirmwareKind = 888;
    Doc().StartK7Transfer();
    EXPECT_EQ(log_.k7_cancelled, 1);
    EXPECT_EQ(log_.runs.back().engine, "k7:888");

    // Command 2026 of an earlier engine's worker arrives while this one's still runs: it stays.
    log_.k7_worker_running = true;
    // Posting only queues the message. The handler runs inside the processEvents() call that
    // follows, so nothing may be checked before it.
    platform::ui::PostMessage(&Frame(), 0x111, ulmar::ID_K7_TRANSFER_DONE);
    QCoreApplication::processEvents();
    EXPECT_NE(Doc().m_pK7Engine, nullptr);
    // Still the one cancel from the replacement above: the late command neither deletes the engine
    // nor stops its worker.
    EXPECT_EQ(log_.k7_cancelled, 1);

    // Command 2026, posted to the main window by the distance-meter engine's worker.
    log_.k7_worker_running = false;
    const int before = log_.destroyed;
    platform::ui::PostMessage(&Frame(), 0x111, ulmar::ID_K7_TRANSFER_DONE);
    QCoreApplication::processEvents();
    EXPECT_EQ(Doc().m_pK7Engine, nullptr);
    EXPECT_EQ(log_.destroyed, before + 1);
}

// The view's start message picks the start call by kind. Kind 2 could go two ways but must give a
// single run, and kind 5, which has only the serial start, is logged as "remote-call" too. The
// busy flag has to be back at 0 after every row, also where no engine exists.
TEST_F(Ulmar, StartTransferMessageRunsTheKindsStartAndStaysBusyUntilItReturns) {
    ASSERT_TRUE(Start());
    Doc().m_nK7FirmwareKind = 888;
    const struct {
        int kind;
        const char* engine;  // nullptr: none
        int argument;
    } cases[] = {{0, "remote-call", 1}, {1, "remote-call", 1}, {4, "remote-call", 1},
                 {2, "remote-call", 1}, {5, "remote-call", 1}, {6, "k7:888", 1},
                 {3, nullptr, 0},       {100, nullptr, 0}};
    for (const auto& c : cases) {
        Doc().m_nInstrumentKind = c.kind;
        log_.runs.clear();
        std::vector<int> busy;
        log_.during = [&](CSensorDownload& engine) {
            busy.push_back(View().m_bTransferRunning);
            // The gauge's Cancel arrives while the engine still runs (sent, not posted).
            platform::ui::PostedMessage cancel(CSwdlView::WM_CANCEL_TRANSFER, 2, 0);
            // sendEvent() calls the handler at once, inside the engine's run. A posted message
            // would stay in the queue until the start message had been dealt with, and the engine
            // would never see the cancel.
            QCoreApplication::sendEvent(&View(), &cancel);
            busy.push_back(View().m_bTransferRunning);
            busy.push_back(engine.m_bContinue);
        };
        platform::ui::PostMessage(&View(), CSwdlView::WM_START_TRANSFER, 0, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(View().m_bTransferRunning, 0) << "kind " << c.kind;
        if (!c.engine) {
            EXPECT_TRUE(log_.runs.empty()) << "kind " << c.kind;
            continue;
        }
        ASSERT_EQ(log_.runs.size(), 1u) << "kind " << c.kind;
        EXPECT_EQ(log_.runs[0].engine, c.engine);
        EXPECT_EQ(log_.runs[0].download_argument, c.argument);
        // Busy before and after the cancel; a remote-call engine's continue flag cleared, a K7
        // engine's left to its worker's cancel event.
        EXPECT_EQ(busy, (std::vector<int>{1, 1, c.kind == 6 ? 1 : 0})) << "kind " << c.kind;
    }
}

// Runs the install sequence on a started program with kind 0, which goes through the remote-call
// engine. The selection and the log last for the whole test, so a second Run() repeats the groups
// chosen before it.
class UploadSequence : public Ulmar {
protected:
    // The base part comes first, as it removes the old ini files before the start reads them. If
    // the start fails, the fatal assertion here keeps the test body from running, so Doc() and
    // View() are not used without their objects.
    void SetUp() override {
        Ulmar::SetUp();
        ASSERT_TRUE(Start());
        Doc().m_nInstrumentKind = 0;
        // Adds one entry per engine run, so the length of busy_ also counts the runs. A test that
        // sets its own hook replaces this one.
        log_.during = [this](CSensorDownload&) { busy_.push_back(View().m_bTransferRunning); };
    }
    // Only ever switches a group on. Choosing the same group again overwrites its folder and
    // files, and the other groups stay as they were.
    void Select(int group, const std::string& folder, const std::string& files) {
        selection_.m_bGroupSelected[size_t(group)] = true;
        selection_.m_strGroupFolder[size_t(group)] = folder;
        selection_.m_strGroupFiles[size_t(group)] = files;
    }
    // RunUploadSequence returns when the whole sequence has ended, so the two clock readings
    // enclose every group and every pause.
    void Run(const std::string& type) {
        app_.m_strInstrumentType = type;
        start_ms_ = clock_.NowMs();
        View().RunUploadSequence(selection_);
        end_ms_ = clock_.NowMs();
    }
    std::vector<std::string> Selections() const {
        std::vector<std::string> lists;
        for (const auto& run : log_.runs) lists.push_back(run.file_list);
        return lists;
    }

    ulmar::InstallSelection selection_;
    std::vector<int> busy_;
    uint64_t start_ms_ = 0;
    uint64_t end_ms_ = 0;
};

// With system firmware chosen, the applications chosen beside it are not sent. The engine gets
// argument 1, as from the single start calls, where the groups of an ordinary sequence get 0, and
// the sequence adds neither a box nor a pause.
TEST_F(UploadSequence, SystemFirmwareGoesAloneWithTheEnginesOwnMessage) {
    Select(ulmar::IG_SYSTEM_FIRMWARE, "/fw", "SYS.S19");
    Select(ulmar::IG_APPLICATIONS, "/apps", "A.BIN");
    Run("KRV1100");
    EXPECT_EQ(Selections(), std::vector<std::string>{"/fw>SYS.S19"});
    EXPECT_EQ(log_.runs[0].download_argument, 1);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(end_ms_, start_ms_) << "no pause";
    EXPECT_EQ(busy_, std::vector<int>{1});
    EXPECT_EQ(View().m_bTransferRunning, 0);
}

TEST_F(UploadSequence, GroupsGoInOrderEachFollowedByAPauseThenTheSuccessMessage) {
    Select(ulmar::IG_CONFIGURATION, "/conf", "C.CNF");
    Select(ulmar::IG_SYSTEM_LANGUAGE, "/lang", "L1.TXT>L2.TXT");
    Select(ulmar::IG_EDM_FIRMWARE, "/edm", "E.S19");
    Run("WMC1100");
    // Chosen as configuration, language, EDM but sent as language, EDM, configuration: the order
    // is the program's own and does not depend on the order of choosing.
    EXPECT_EQ(Selections(),
              (std::vector<std::string>{"/lang>L1.TXT>L2.TXT", "/edm>E.S19", "/conf>C.CNF"}));
    for (const auto& run : log_.runs) EXPECT_EQ(run.download_argument, 0);
    EXPECT_EQ(log_.runs[1].at_ms - log_.runs[0].at_ms, 2000u);
    EXPECT_EQ(log_.runs[2].at_ms - log_.runs[1].at_ms, 2000u);
    EXPECT_EQ(end_ms_ - log_.runs[2].at_ms, 2000u) << "the last group is followed by a pause too";
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{ulmar::IDS_ALL_FILES_UPLOADED});
    EXPECT_EQ(boxes_.Shown()[0].caption, "onboard software update");
    EXPECT_EQ(active_at_box_, std::vector<uint32_t>{0});
    EXPECT_EQ(busy_, (std::vector<int>{1, 1, 1})) << "busy for the whole command";
    EXPECT_EQ(View().m_bTransferRunning, 0);
}

TEST_F(UploadSequence, NoGroupSaysSoAndAFailingGroupEndsTheCommand) {
    Run("KRV1000");
    EXPECT_TRUE(log_.runs.empty());
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{ulmar::IDS_NO_GROUP_CHOSEN});
    boxes_.Clear();

    Select(ulmar::IG_SYSTEM_LANGUAGE, "/lang", "L.TXT");
    Select(ulmar::IG_QLK_FIRMWARE, "/qlk", "Q.S19");
    Select(ulmar::IG_CONFIGURATION, "/conf", "C.CNF");
    // One result per run: the language group succeeds, the QLK group returns 8, and the
    // configuration group is never started.
    log_.results = {0, 8};
    Run("KRV1000");
    EXPECT_EQ(Selections(), (std::vector<std::string>{"/lang>L.TXT", "/qlk>Q.S19"}));
    EXPECT_EQ(end_ms_ - log_.runs[1].at_ms, 0u) << "no pause after a failing group";
    EXPECT_TRUE(boxes_.Shown().empty()) << "no success message";
}

// The success message only when the instrument took a file: groups that each sent nothing (their
// files kept out by the checks) end with a message saying so.
TEST_F(UploadSequence, TheSuccessMessageComesOnlyWhenSomethingWasUploaded) {
    Select(ulmar::IG_SYSTEM_LANGUAGE, "/lang", "L.TXT");
    Select(ulmar::IG_APPLICATIONS, "/apps", "A.BIN");
    // One number per run. A group that sent no file is not a failure, so the second group still
    // goes; only the message at the end changes. Below, {0, 3} shows that a single group with
    // files is enough for the success message.
    log_.files_sent = {0, 0};
    Run("KRV1100");
    EXPECT_EQ(log_.runs.size(), 2u);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{ulmar::IDS_NOTHING_UPLOADED});
    EXPECT_EQ(active_at_box_, std::vector<uint32_t>{0});

    boxes_.Clear();
    log_.files_sent = {0, 3};
    Run("KRV1100");
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{ulmar::IDS_ALL_FILES_UPLOADED});
}

// Closing the frame while a group uploads asks first. Yes cancels the running engine, sends no
// later group and closes the frame once the engine has returned, which ends the program's
// loop; No lets the upload go on with the frame open.
TEST_F(UploadSequence, ClosingTheFrameDuringATransferAsksThenCancelsAndClosesAfterIt) {
    // No comes first because it leaves the frame open and the program as it was; Yes closes the
    // frame, so it has to be the last turn.
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        SCOPED_TRACE(answer == platform::IDYES ? "Yes" : "No");
        Select(ulmar::IG_SYSTEM_LANGUAGE, "/lang", "L.TXT");
        Select(ulmar::IG_APPLICATIONS, "/apps", "A.BIN");
        Frame().show();
        log_.runs.clear();
        boxes_.Clear();
        int continuing = -1;
        bool open_meanwhile = false;
        log_.during = [&](CSensorDownload& engine) {
            // The run is already logged when the hook is called, so a size of 1 means the first
            // group. Only then is the close tried; the second group, which follows after No,
            // passes undisturbed.
            if (log_.runs.size() != 1) return;
            Frame().close();
            continuing = engine.m_bContinue;
            open_meanwhile = Frame().isVisible();
        };
        // The engine that was cancelled fails its group.
        if (answer == platform::IDYES) log_.results = {8};
        boxes_.Answer(answer);
        // Owner of both timers. When it goes at the end of a turn they go with it, so the
        // 20-second guard of one turn cannot end the loop of the next.
        QObject scope;
        bool returned = false;
        // The sequence is started from a timer so that it runs inside exec(); a request to quit
        // made before the loop has begun would be lost.
        QTimer::singleShot(0, &scope, [&] {
            Run("KRV1000");
            returned = true;
            if (answer == platform::IDNO) QCoreApplication::exit(1);
        });
        QTimer::singleShot(20000, &scope, [] { QCoreApplication::exit(7); });  // never reached
        // The exit code tells who ended the loop: 0 the closing of the frame, 1 the timer above
        // after No, 7 the time limit.
        const int loop = QCoreApplication::exec();
        EXPECT_TRUE(returned);
        EXPECT_TRUE(open_meanwhile) << "no window goes while the engine runs";
        ASSERT_FALSE(boxes_.Shown().empty());
        EXPECT_EQ(boxes_.Shown()[0].string_id, ulmar::IDS_CLOSE_DURING_TRANSFER);
        if (answer == platform::IDNO) {
            EXPECT_EQ(loop, 1);
            EXPECT_EQ(continuing, 1);
            EXPECT_EQ(log_.runs.size(), 2u);
            EXPECT_EQ(BoxIds().back(), ulmar::IDS_ALL_FILES_UPLOADED);
            EXPECT_TRUE(Frame().isVisible());
        } else {
            EXPECT_EQ(loop, 0) << "the frame's own close ended the loop";
            EXPECT_EQ(continuing, 0);
            EXPECT_EQ(log_.runs.size(), 1u);
            // Only the question: the group that failed through the cancel brings no box of its
            // own.
            EXPECT_EQ(boxes_.Shown().size(), 1u);
            EXPECT_FALSE(Frame().isVisible());
        }
    }
}

TEST_F(UploadSequence, AKrv1000sApplicationsTakeTheFirstPrinterTextInFront) {
    const platform::testing::ScopedTempDir apps("ulmar-apps");
    apps.Write("APP.BIN", "x");
    apps.Write("prtxt_de.txt", "x");  // case ignored
    apps.Write("PRTXT_EN.TXT", "x");
    Select(ulmar::IG_APPLICATIONS, apps.path(), "APP.BIN");
    Run("KRV1000");
    ASSERT_EQ(log_.runs.size(), 1u);
    // The list is taken apart into folder and names, because the folder may list either printer
    // text first and both outcomes are right. In both, one text only is added and it stands before
    // the chosen file.
    const std::string list = log_.runs[0].file_list;
    const std::string prefix = apps.path() + ">";
    ASSERT_EQ(list.substr(0, prefix.size()), prefix);
    const std::string files = list.substr(prefix.size());
    EXPECT_TRUE(files == "prtxt_de.txt>APP.BIN" || files == "PRTXT_EN.TXT>APP.BIN") << files;

    // Another type, or a folder without one: the chosen files unchanged.
    log_.runs.clear();
    Run("KRV1100");
    EXPECT_EQ(Selections(), std::vector<std::string>{apps.path() + ">APP.BIN"});
    const platform::testing::ScopedTempDir empty("ulmar-apps");
    // The slash at the end of the folder is passed on as given, so the list reads "/>APP.BIN"
    // after the folder's path.
    Select(ulmar::IG_APPLICATIONS, empty.path() + "/", "APP.BIN");
    log_.runs.clear();
    Run("KRV1000");
    EXPECT_EQ(Selections(), std::vector<std::string>{empty.path() + "/>APP.BIN"});
}

TEST_F(UploadSequence, WideSweepIsCheckedOnAKrv1100Only) {
    Select(ulmar::IG_SYSTEM_LANGUAGE, "/lang", "L.TXT");
    Select(ulmar::IG_WIDESWEEP_FIRMWARE, "/ws", "W.S19");
    Select(ulmar::IG_APPLICATIONS, "/apps", "A.BIN");
    Doc().m_nPort = 2;
    Doc().m_nBaudRate = 9600;
    Doc().m_nInstrumentKind = 1;

    // No target-search hardware: message 61366, nothing from the WideSweep group on.
    log_.device_type = 0x7FF;
    // 0x7FF has bits 0 to 10 set and bit 11 clear, while the 0x800 used further down is bit 11
    // alone and lets the group through. The language group has gone out by the time the check is
    // made.
    Run("KRV1100");
    EXPECT_EQ(Selections(), std::vector<std::string>{"/lang>L.TXT"});
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{ulmar::IDS_NO_WIDESWEEP});
    EXPECT_EQ(active_at_box_, std::vector<uint32_t>{0});
    EXPECT_EQ(log_.connects, 1);
    // The check closes the connection it opened, also when the answer is no.
    EXPECT_EQ(log_.disconnects, 1);
    EXPECT_EQ(log_.runs.size(), 1u);

    // A failing device query counts as no WideSweep; a failing connect ends without a box.
    log_.runs.clear();
    // The right bit is there now, but the query that reports it fails, so the value must not
    // count. The box total rises to two and then stays there when the connect itself fails.
    log_.device_type = 0x800;
    log_.device_config_result = 3077;
    Run("KRV1100");
    EXPECT_EQ(boxes_.Shown().size(), 2u);
    log_.device_config_result = 0;
    log_.connect_result = 3;
    log_.runs.clear();
    Run("KRV1100");
    EXPECT_EQ(Selections(), std::vector<std::string>{"/lang>L.TXT"});
    EXPECT_EQ(boxes_.Shown().size(), 2u);

    // The hardware there: every group goes.
    log_.connect_result = 0;
    log_.runs.clear();
    Run("KRV1100");
    EXPECT_EQ(Selections(), (std::vector<std::string>{"/lang>L.TXT", "/ws>W.S19", "/apps>A.BIN"}));
    EXPECT_EQ(BoxIds().back(), ulmar::IDS_ALL_FILES_UPLOADED);

    // Another instrument type: no check at all.
    const int connects = log_.connects;
    // This value would stop the sequence on a KRV1100. All three groups going out, with the number
    // of connects unchanged, shows that the instrument was not asked.
    log_.device_type = 0;
    log_.runs.clear();
    Run("KRV1000");
    EXPECT_EQ(log_.connects, connects);
    EXPECT_EQ(log_.runs.size(), 3u);
}

TEST_F(Ulmar, PlacementRoundTripsThroughTheSettingsFile) {
    // Written before the start, since the frame reads its placement while it is being made.
    ASSERT_TRUE(platform::WriteProfileString(WindowsFile("ULMAR.INI"), "Settings", "Left", "30"));
    platform::WriteProfileString(WindowsFile("ULMAR.INI"), "Settings", "Top", "40");
    platform::WriteProfileString(WindowsFile("ULMAR.INI"), "Settings", "Right", "530");
    platform::WriteProfileString(WindowsFile("ULMAR.INI"), "Settings", "Bottom", "440");
    ASSERT_TRUE(Start());
    // The stored edges become a size: 530 less 30 is 500 wide, 440 less 40 is 400 high.
    EXPECT_EQ(Frame().geometry(), QRect(30, 40, 500, 400));

    // The way back on closing: 50 plus 400 is stored as Right 450, and 60 plus 300 as Bottom 360.
    Frame().setGeometry(50, 60, 400, 300);
    Frame().close();
    const std::string file = WindowsFile("ULMAR.INI");
    EXPECT_EQ(platform::GetProfileString(file, "Settings", "Style", ""), "0");
    EXPECT_EQ(platform::GetProfileString(file, "Settings", "Left", ""), "50");
    EXPECT_EQ(platform::GetProfileString(file, "Settings", "Top", ""), "60");
    EXPECT_EQ(platform::GetProfileString(file, "Settings", "Right", ""), "450");
    EXPECT_EQ(platform::GetProfileString(file, "Settings", "Bottom", ""), "360");
    EXPECT_EQ(GetActiveFlag(), 1u);
    EXPECT_EQ(IsBeClosedFlagSet(), true) << "the close went through the save prompt";
}

// A maximised frame is saved as Style=2 with the edges of its normal rectangle, not those of the
// screen. The keys keep the order they had in this file, which is not the one a first start
// writes. The close also has to cancel the K7 worker, once.
TEST_F(Ulmar, ClosingMaximisedKeepsTheRectangleAndStopsARunningK7Worker) {
    const std::string file = WindowsFile("ULMAR.INI");
    ASSERT_TRUE(platform::WriteFileAtomically(
        file, "[Settings]\r\nStyle=0\r\nLeft=10\r\nTop=20\r\nRight=410\r\nBottom=320\r\n"));
    ASSERT_TRUE(Start());
    Doc().m_nInstrumentKind = 6;
    Doc().m_nK7FirmwareKind = 888;
    Doc().StartK7Transfer();
    log_.k7_worker_running = true;
    Frame().showMaximized();
    Frame().close();
    EXPECT_EQ(log_.k7_cancelled, 1);
    EXPECT_EQ(platform::ReadFile(file).value_or(""),
              "[Settings]\r\nStyle=2\r\nLeft=10\r\nTop=20\r\nRight=410\r\nBottom=320\r\n");
}

TEST_F(Ulmar, AStoredPlacementThatDoesNotFitGivesTheDefault) {
    // The offscreen screen is 800 pixels wide: a left edge of 2000 is off it.
    ASSERT_TRUE(platform::WriteFileAtomically(
        WindowsFile("ULMAR.INI"),
        "[Settings]\r\nLeft=2000\r\nTop=0\r\nRight=2640\r\nBottom=480\r\n"));
    // The stored width, 2640 less 2000, is the usual 640, so it is the position alone that makes
    // the placement unusable.
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().geometry(), QRect(0, 0, 640, 480));
}

}  // namespace
