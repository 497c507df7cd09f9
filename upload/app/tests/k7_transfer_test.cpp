// A K7 transfer in the program, offscreen: the view's start runs the real engine against the
// simulated K7 instrument on a pseudo-terminal, and the real transfer dialog shows what the
// worker posts; its OK releases the worker. The dialog is rendered for each status code.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <chrono>
#include <functional>
#include <thread>

#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/testing/main_args.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/scaled_clock.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/snapshot.h"
#include "settings/af_ini.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "upload/app/core/engines.h"
#include "upload/app/dialogs/k7_firmware_dialog.h"
#include "upload/app/engine_link/program_parts.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/swdl_view.h"
#include "upload/app/windows/tran_dlg.h"
#include "upload/engine/k7/firmware_file.h"
#include "upload/engine/k7/k7_protocol.h"
#include "upload/engine/k7_engines.h"
#include "upload/engine/models/port_events.h"
#include "upload/engine/tests/settings_install.h"

namespace {

QString Utf8(unsigned id) {
    return QString::fromUtf8(ulmar::Strings().Load(id).c_str());
}

// Events flow until `done` holds (bounded in real time).
bool PumpUntil(const std::function<bool()>& done, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

template <typename T>
T* Control(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QString::number(id));
}

class K7Transfer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok());
        tmp_.Write("ports.ini", "[Ports]\r\nCOM3=" + pty_.SlavePath() + "\r\n");
        SETTINGS settings;
        settings.baudRate = "115200";
        ASSERT_TRUE(ulmar::test::SelectPortInstrument(3, "VK70", settings));
        CAfIni::SetFirst(0);
        ASSERT_TRUE(runner_.Start());
        // The real engines, with their log in the test's folder.
        previous_ = ulmar::SetEngineFactory({nullptr, [this](int kind) {
                                                 auto engine = MakeK7Engine(kind);
                                                 if (engine)
                                                     engine->m_strLogPath = tmp_.File("ulmar.log");
                                                 return engine;
                                             }});
        args_ = std::make_unique<platform::testing::MainArgs>(
            std::vector<std::string>{"ulmar", std::string(kLaunchArgument)});
        ASSERT_TRUE(app_.InitInstance(args_->argc, args_->argv.data()));
        ASSERT_EQ(Doc().m_nInstrumentKind, 6);
    }
    void TearDown() override { ulmar::SetEngineFactory(previous_); }

    CSwdlDoc& Doc() { return *app_.Document(); }
    CSwdlView& View() { return *app_.View(); }
    void Start(const std::string& file) {
        Doc().m_nK7FirmwareKind = 888;
        Doc().m_nBaudRate = 115200;
        Doc().SetFileList(tmp_.Write("system.fw", file));
        View().OnStartTransfer();
    }
    QString StatusText() {
        CCTranDlg* dialog = View().m_pTransferDialog;
        return dialog ? Control<QLabel>(dialog, CCTranDlg::IDC_STATUS)->text() : QString();
    }

    platform::testing::ScaledClock clock_;
    platform::ScopedClock scoped_clock_{clock_};
    platform::ScriptedMessageBoxes boxes_;
    const platform::testing::ScopedTempDir tmp_{"k7transfer"};
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", tmp_.path()};
    instrument_sim::PtyPair pty_;
    instrument_sim::K7Instrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
    ulmar::EngineFactory previous_;
    std::unique_ptr<platform::testing::MainArgs> args_;
    // The one QApplication, made before the application object: the program then installs no
    // box backend of its own and the scripted one answers.
    QApplication& qt_ = platform::testing::QtApp("ulmar_k7_transfer_tests");
    CSwdlApp app_;
};

TEST_F(K7Transfer, TheDialogFollowsTheWorkerAndItsOkReleasesIt) {
    const std::string file = ulmar::k7::BuildFirmwareFile(std::string(100000, 'f'), 100000);
    Start(file);
    // The view stays busy while the worker runs: a second start is refused.
    EXPECT_EQ(View().m_bTransferRunning, 1);
    CK7Download* engine = Doc().m_pK7Engine.get();
    View().OnStartTransfer();
    EXPECT_EQ(Doc().m_pK7Engine.get(), engine);

    ASSERT_TRUE(
        PumpUntil([&] { return StatusText() == Utf8(ulmar::IDS_SYSTEM_SOFTWARE_UPLOADED); }));
    CCTranDlg* dialog = View().m_pTransferDialog;
    EXPECT_TRUE(dialog->isVisible());
    auto* ok = Control<QAbstractButton>(dialog, 1);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_FALSE(Control<QAbstractButton>(dialog, 2)->isVisible());
    EXPECT_EQ(Control<QProgressBar>(dialog, CCTranDlg::IDC_PROGRESS)->value(), 100);
    EXPECT_TRUE(sim_.Snapshot().image == file);

    ok->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(PumpUntil([&] { return View().m_bTransferRunning == 0; }));
    EXPECT_EQ(GetActiveFlag(), 1u);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(K7Transfer, AFailureWaitsForItsOk) {
    Start("not a firmware file");
    ASSERT_TRUE(PumpUntil([&] { return StatusText() == Utf8(ulmar::IDS_K7_FILE_ERROR); }));
    CCTranDlg* dialog = View().m_pTransferDialog;
    EXPECT_TRUE(Control<QAbstractButton>(dialog, 1)->isVisible());
    // The worker waits for the user: the busy flag holds.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(Doc().K7WorkerRunning());
    EXPECT_EQ(View().m_bTransferRunning, 1);
    Control<QAbstractButton>(dialog, 1)->click();
    ASSERT_TRUE(PumpUntil([&] { return View().m_bTransferRunning == 0; }));
    EXPECT_TRUE(sim_.Snapshot().requests.empty());
}

// The user closes the main window while blocks go out: the transfer is cancelled and the window
// waits for the worker, handling events meanwhile; the line is closed, no finishing request
// goes out and nothing reports success. Then the placement is stored as on every close.
TEST_F(K7Transfer, ClosingTheWindowMidTransferStopsTheWorkerWhileEventsFlow) {
    // The second frame's reply does not come: the worker waits for it.
    sim_.FaultFrameReply(1, instrument_sim::K7Instrument::Fault::Drop);
    const std::string image(ulmar::k7::kSerialBlockSize * 4, 'f');
    Start(ulmar::k7::BuildFirmwareFile(image, uint32_t(image.size())));
    ASSERT_TRUE(PumpUntil([&] { return sim_.Snapshot().frame_blocks.size() == 2; }));
    ASSERT_TRUE(Doc().K7WorkerRunning());
    ASSERT_TRUE(pty_.SlaveOpenElsewhere());

    bool flowed = false;
    QTimer::singleShot(0, [&] { flowed = true; });
    EXPECT_TRUE(app_.MainFrame()->close());
    EXPECT_TRUE(flowed) << "no event was handled while the window waited";
    EXPECT_FALSE(Doc().K7WorkerRunning());
    EXPECT_EQ(ulmar::K7Events(), nullptr);
    EXPECT_FALSE(pty_.SlaveOpenElsewhere()) << "the line stayed open";
    std::vector<std::string> numbers;
    for (const std::string& line : sim_.Snapshot().requests) numbers.push_back(line.substr(5, 5));
    EXPECT_EQ(numbers, (std::vector<std::string>{"30001", "30002", "30005", "30006"}));
    EXPECT_NE(StatusText(), Utf8(ulmar::IDS_SYSTEM_SOFTWARE_UPLOADED));
    const std::string log = platform::ReadFile(tmp_.File("ulmar.log")).value_or("");
    EXPECT_NE(log.find("trans thread has been killed"), std::string::npos) << log;
    EXPECT_EQ(platform::GetProfileString(Doc().m_strSettingsFile, "Settings", "Style", ""), "0");
}

// The transfer-files command as the user meets it: the K7 firmware dialog with a file chosen,
// then Start. A temporary engine wakes the instrument first; a silent one gets the engine's
// warning, and nothing is started or written.
class K7FirmwareDialogStart : public K7Transfer {
protected:
    void StartFromTheDialog(const std::string& path) {
        ulmar::InstallProgramParts();
        platform::ui::ScriptedFileDialogs files;
        files.Answer(path);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CFDialogK7*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "no K7 dialog";
            seen = true;
            Control<QAbstractButton>(dialog, CFDialogK7::IDC_BROWSE)->click();
            Control<QAbstractButton>(dialog, 1)->click();  // Start
            if (dialog->isVisible()) static_cast<QDialog*>(dialog)->reject();
        });
        View().OnTransferFiles();
        EXPECT_TRUE(seen);
    }
};

TEST_F(K7FirmwareDialogStart, ASilentInstrumentGetsTheWarningAndNothingStarts) {
    const std::string path =
        tmp_.Write("system.fw", ulmar::k7::BuildFirmwareFile(std::string(1000, 'f'), 1000));
    runner_.Stop();  // nothing answers on the line
    StartFromTheDialog(path);
    const auto shown = boxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].string_id, unsigned(ulmar::IDS_INSTRUMENT_NOT_FOUND));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(Doc().m_pK7Engine, nullptr);
    EXPECT_EQ(Doc().m_nK7FirmwareKind, 0);
    EXPECT_EQ(View().m_bTransferRunning, 0);
    EXPECT_EQ(View().m_pTransferDialog, nullptr);
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST_F(K7FirmwareDialogStart, AnAnsweringInstrumentIsWokenThenLoaded) {
    const std::string file = ulmar::k7::BuildFirmwareFile(std::string(1000, 'f'), 1000);
    StartFromTheDialog(tmp_.Write("system.fw", file));
    // The check's three wake-ups went before the engine's transfer began.
    ASSERT_TRUE(
        PumpUntil([&] { return StatusText() == Utf8(ulmar::IDS_SYSTEM_SOFTWARE_UPLOADED); }));
    EXPECT_TRUE(sim_.Snapshot().image == file);
    EXPECT_GE(sim_.Snapshot().wake_ups, 3);
    EXPECT_TRUE(boxes_.Shown().empty());
    Control<QAbstractButton>(View().m_pTransferDialog, 1)->click();
    ASSERT_TRUE(PumpUntil([&] { return View().m_bTransferRunning == 0; }));
}

// What each status code shows, posted as a worker posts it.
TEST(K7TransferDialog, EachStatusCodeShowsItsParts) {
    platform::testing::QtApp("ulmar_k7_transfer_tests");  // also when this test runs alone
    const struct {
        int code;
        unsigned text;
        bool ok, cancel, bar;
        const char* picture;
    } cases[] = {
        {0, ulmar::IDS_K7_INITIAL_CONNECTION, false, true, false, "k7_transfer_0_connecting"},
        {5, ulmar::IDS_FIRMWARE_UPLOADING, false, false, true, "k7_transfer_5_blocks"},
        {8, ulmar::IDS_K7_INITIALIZING, false, false, false, "k7_transfer_8_working"},
        {9, ulmar::IDS_K7_CODE_FAILED, true, false, false, "k7_transfer_9_failed"},
        {10, ulmar::IDS_SYSTEM_SOFTWARE_UPLOADED, true, false, false, "k7_transfer_10_done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CCTranDlg dialog;
        dialog.Create();
        if (c.code == 9) {
            QCoreApplication::postEvent(
                &dialog, new TransferStatusMessage(
                             9, 0, ulmar::Strings().Load(c.text) + "Error code:12！\n"));
        } else {
            QCoreApplication::postEvent(&dialog, new TransferStatusMessage(c.code, c.text, {}));
        }
        if (c.code == 5) platform::ui::PostMessage(&dialog, CCTranDlg::WM_TRANSFER_PROGRESS, 43);
        QCoreApplication::processEvents();
        EXPECT_EQ(Control<QAbstractButton>(&dialog, 1)->isVisible(), c.ok);
        EXPECT_EQ(Control<QAbstractButton>(&dialog, 2)->isVisible(), c.cancel);
        EXPECT_EQ(Control<QProgressBar>(&dialog, CCTranDlg::IDC_PROGRESS)->isVisible(), c.bar);
        const QString text = Control<QLabel>(&dialog, CCTranDlg::IDC_STATUS)->text();
        if (c.code == 5)
            EXPECT_EQ(text, Utf8(ulmar::IDS_FIRMWARE_UPLOADING) + "<43%>");
        else
            EXPECT_TRUE(text.startsWith(Utf8(c.text))) << text.toStdString();
        EXPECT_FALSE(platform::ui::SaveSnapshot(&dialog, c.picture).isEmpty());
    }
}

}  // namespace
