// The application object in this process, as main() runs it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "data_exchange/app/core/command_ids.h"
#include "data_exchange/app/core/command_line.h"
#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/frame/main_frame.h"
#include "data_exchange/app/travan_app.h"
#include "data_exchange/app/travan_icon.h"
#include "data_exchange/app/tree/drive_view.h"
#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "platform/app_profile.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/single_instance.h"
#include "platform/testing/main_args.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/user_locale.h"
#include "platform/ui/control_id.h"
#include "settings/af_ini.h"
#include "settings/settings_record.h"
#include "settings/tests/store_fixture.h"
#include "settings/ui/about_dlg.h"
#include "settings/ui/com_settings_page.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/serial/serial_instrument.h"

namespace {

using platform::RegistryKey;
using platform::RegRoot;

using Args = platform::testing::MainArgs;

struct CountingDriver : QueuedJobRunner {
    explicit CountingDriver(int jobs) : jobs(jobs) {}
    bool RunQueuedJob() override {
        if (jobs == 0) return false;
        --jobs;
        ++ran;
        return true;
    }
    int jobs;
    int ran = 0;
};

// One instrument class, its instrument VKS600 on the first slot, port COM1, with 1 stop bit of
// the three it offers.
const char kStopBitsIni[] =
    "[FileHeader]\nType=AF_INI\nVersion=1\n"
    "[INSTRUMENT_CLASSES]\nList=VKS600\n"
    "[INSTRUMENTS_VKS600]\nList=VKS600\n"
    "[INSTRUMENTS_IN_USE]\nList=VKS600\n"
    "[COM]\nSelected=1\nCOM1=VKS600\nPortname1=COM1\n"
    "[SETTINGS_VKS600]\nBaudrate=9600\nParity=1\nDatabits=8\nEndmark=CRLF\nStopbits=1\n"
    "[CURRENTSETTINGS_VKS600]\nBaudrate=9600\nParity=1\nDatabits=8\nEndmark=CRLF\nStopbits=1\n"
    "[COM_PARITY_VKS600]\nList=1,3\n[COM_BAUDRATE_VKS600]\nList=9600,4800\n"
    "[COM_STOPBITS_VKS600]\nList=1,1.5,2\n[COM_DATABITS_VKS600]\nList=7,8\n"
    "[COM_ENDMARK_VKS600]\nList=CRLF,CR\n";

// The entry of command `id` in the frame's menu titled `menu`, null without one.
QAction* MenuEntryOf(QMainWindow* frame, const QString& menu, int id) {
    for (QAction* top : frame->menuBar()->actions()) {
        if (!top->menu() || top->text() != menu) continue;
        for (QAction* entry : top->menu()->actions())
            if (entry->objectName() == QString::number(id)) return entry;
    }
    return nullptr;
}

class TravanShell : public ::testing::Test {
protected:
    void SetUp() override {
        // No real serial device is probed: the port map names none.
        FILE* f = std::fopen(platform::ResolveInWindowsDir("ports.ini").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("[Ports]\r\n", f);
        std::fclose(f);
    }
    platform::testing::ScopedTempDir tmp_{"travan-shell"};
    platform::testing::ScopedEnv tmpdir_{"TMPDIR", tmp_.path()};
};

TEST_F(TravanShell, WithoutTheLaunchArgumentNothingIsPrepared) {
    Args args({"travan", "-XML"});
    CTravanApp app;
    EXPECT_FALSE(app.InitInstance(args.argc, args.argv.data()));
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(app.Guard().HoldsMutex());
    EXPECT_FALSE(travan::bXmlFormatOffered);
}

TEST_F(TravanShell, StartsShowsItsFrameAndQuitsWhenTheFrameCloses) {
    const RegistryKey launcher(RegRoot::LocalMachine, platform::keys::kBrevant);
    launcher.Delete();
    Args args({"travan", std::string(kLaunchArgument), "-ASC"});
    CTravanApp app;
    ASSERT_TRUE(app.InitInstance(args.argc, args.argv.data()));
    EXPECT_EQ(CTravanApp::Get(), &app);
    EXPECT_TRUE(travan::bAscFormatOffered);
    EXPECT_FALSE(travan::bXmlFormatOffered);
    EXPECT_EQ(app.Guard().GetWindowClassName(), "Travan Class");
    EXPECT_EQ(platform::AppProfile::Current().KeyPath(),
              std::string("Software\\") + platform::keys::kWizardProfile + "\\Travan");
    ASSERT_NE(app.PortList(), nullptr);
    // An empty port map: the ports a PC has built in, listed before any device is there.
    EXPECT_EQ(*app.PortList(), (travan::PortList{"COM1", "COM2", "COM3", "COM4", "USB"}));
    EXPECT_EQ(app.PortCount(), 5);
    EXPECT_EQ(app.LogSwitch(), 0);
    EXPECT_FALSE(app.TraceLog().IsOpen());

    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(app.MainFrame()->GetActiveDocument(), app.Document());
    const auto registered = platform::FindWindowClass("Travan Class");
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(registered->window_id, app.MainFrame()->winId());

    // The idle pass runs the queued jobs while the loop is idle.
    CountingDriver com1(2), usb(1);
    app.SetIdleDrivers([&] { return std::vector<QueuedJobRunner*>{&com1, &usb}; });

    // File New asks the document and keeps the program going; the panes, which show no
    // document data, stay as they are.
    const int left_items = app.MainFrame()->LeftView()->topLevelItemCount();
    const int right_items = app.MainFrame()->RightView()->topLevelItemCount();
    ASSERT_GT(right_items, 0);
    app.OnFileNew();
    EXPECT_EQ(launcher.GetDword("Active"), 1u);
    EXPECT_EQ(app.MainFrame()->LeftView()->topLevelItemCount(), left_items);
    EXPECT_EQ(app.MainFrame()->RightView()->topLevelItemCount(), right_items);

    // A dialog that closes is not the program's end: only the frame's close is.
    bool frame_closed = false;
    QDialog dialog;
    QTimer::singleShot(50, &dialog, [&] { dialog.show(); });
    QTimer::singleShot(150, &dialog, [&] { dialog.accept(); });
    bool timed_out = false;
    QTimer::singleShot(400, app.MainFrame(), [&] {
        frame_closed = true;
        app.MainFrame()->close();
    });
    QTimer::singleShot(10000, [&] {
        timed_out = true;
        QApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(timed_out) << "the program did not quit when its frame closed";
    EXPECT_TRUE(frame_closed) << "the program ended before its frame closed";
    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_EQ(com1.ran, 2);
    EXPECT_EQ(usb.ran, 1);
    // The close went through the save prompt.
    EXPECT_EQ(launcher.GetDword("Active"), 1u);
    EXPECT_EQ(launcher.GetDword("BeClosed"), 1u);
}

TEST_F(TravanShell, LogFileOneOpensTheTraceLogInTheTemporaryFolder) {
    platform::AppProfile(platform::keys::kWizardProfile, "Travan").WriteInt("", "LogFile", 1);
    Args args({"travan", std::string(kLaunchArgument)});
    CTravanApp app;
    ASSERT_TRUE(app.InitInstance(args.argc, args.argv.data()));
    EXPECT_EQ(app.LogSwitch(), 1);
    EXPECT_TRUE(app.TraceLog().IsOpen());
    EXPECT_EQ(app.TraceLog().Path(), tmp_.File("TravanLogFile.txt"));
    EXPECT_TRUE(travan::WriteTraceLog("CMD", "text"));
}

// About on the Help menu is the application's: the settings library's box with the program's
// icon.
TEST_F(TravanShell, AboutShowsTheProgramIcon) {
    Args args({"travan", std::string(kLaunchArgument)});
    CTravanApp app;
    ASSERT_TRUE(app.InitInstance(args.argc, args.argv.data()));
    const QImage expected =
        travan::ProgramIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QImage shown;
    bool seen = false;
    const QPointer<QTimer> watch =
        platform::testing::OnModal<CHalvoAboutDlg>([&](CHalvoAboutDlg& about) {
            seen = true;
            const auto* icon = platform::ui::Control<QLabel>(&about, CHalvoAboutDlg::IDC_ICON);
            if (icon) shown = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
            about.reject();
        });
    app.MainFrame()->Command(travan::ID_APP_ABOUT)->trigger();
    delete watch.data();
    EXPECT_TRUE(seen);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(shown, expected);
}

// A user of a German locale (a decimal comma) whose instrument is set to 1.5 stop bits chooses
// them on the port settings sheet from the Options menu, typing the number into the list as on
// the keyboard: the settings file keeps "1.5", the program talks to the instrument at that
// setting, and the sheet shows "1.5" again when it is opened next.
TEST_F(TravanShell, AGermanUserKeepsOneAndAHalfStopBits) {
    const platform::testing::ScopedUserLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Installed()) << german.Missing();
    // An installation whose instrument on COM1 offers 1, 1.5 and 2 stop bits, and the
    // instrument on COM1, answering at 1.5 stop bits only.
    const std::string install = tmp_.File("suite");
    ASSERT_TRUE(platform::MakeDirs(install + "/Global"));
    ASSERT_TRUE(platform::WriteFileAtomically(install + "/Global/af.ini", kStopBitsIni));
    const RegistryKey shared(RegRoot::LocalMachine, platform::keys::kShared);
    const RegistryKey programs(RegRoot::LocalMachine, platform::keys::kSondrix);
    shared.SetString(platform::keys::kSharedPath, install);
    programs.SetString(platform::keys::kApplicationPath, install);
    ResetStore();
    instrument_sim::PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    ASSERT_TRUE(platform::WriteFileAtomically(platform::ResolveInWindowsDir("ports.ini"),
                                              "[Ports]\nCOM1=" + pty.SlavePath() + "\n"));
    ASSERT_TRUE(platform::MakeDirs(tmp_.File("memory")));
    instrument_sim::SerialCommandInstrument instrument(instrument_sim::SerialModel::VKS600,
                                                       tmp_.File("memory"));
    instrument_sim::MasterLine line;  // 1.5 stop bits take the two-stop-bit framing
    line.baud = 9600;
    line.two_stop_bits = true;
    instrument.SetLine(line);
    instrument_sim::InstrumentRunner runner(pty, instrument);
    ASSERT_TRUE(runner.Start());

    Args args({"travan", std::string(kLaunchArgument)});
    CTravanApp app;
    ASSERT_TRUE(app.InitInstance(args.argc, args.argv.data()));
    QAction* entry = MenuEntryOf(app.MainFrame(), "&Options(O)", travan::ID_PORT_SETTINGS);
    ASSERT_NE(entry, nullptr) << "no Port settings in the Options menu";

    // Runs the sheet from the menu; `during` acts on its page and closes it.
    const auto run_sheet = [&](const std::function<void(CMySheet&, QComboBox&)>& during) {
        bool seen = false;
        const QPointer<QTimer> watch = platform::testing::OnModal<CMySheet>([&](CMySheet& sheet) {
            seen = true;
            auto* stop_bits =
                sheet.findChild<QComboBox*>(QString::number(CComSettingsPage::IDC_STOPBITS));
            if (stop_bits)
                during(sheet, *stop_bits);
            else
                ADD_FAILURE() << "no stop-bits list on the sheet";
            if (sheet.isVisible()) {
                ADD_FAILURE() << "the sheet was left open";
                sheet.close();
            }
        });
        entry->trigger();
        delete watch.data();
        return seen;
    };

    ASSERT_TRUE(run_sheet([](CMySheet& sheet, QComboBox& stop_bits) {
        EXPECT_EQ(stop_bits.currentText(), "1");
        EXPECT_TRUE(stop_bits.isEnabled()) << "the serial-line settings are the user's to change";
        stop_bits.setFocus();
        QTest::keyClicks(&stop_bits, "1.5");
        EXPECT_EQ(stop_bits.currentText(), "1.5");
        QTest::mouseClick(sheet.Button(platform::ui::PropertySheet::kOk), Qt::LeftButton);
    }));
    SETTINGS stored;
    ASSERT_NE(CAfIni::GetSettings("VKS600", stored), 0);
    EXPECT_EQ(stored.stopBits, "1.5");
    EXPECT_EQ(platform::GetProfileString(install + "/Global/af.ini", "CURRENTSETTINGS_VKS600",
                                         "Stopbits", ""),
              "1.5");
    EXPECT_TRUE(pty.Line().two_stop_bits) << "the port was not reopened at 1.5 stop bits";

    std::string shown;
    ASSERT_TRUE(run_sheet([&](CMySheet& sheet, QComboBox& stop_bits) {
        shown = stop_bits.currentText().toStdString();
        QTest::mouseClick(sheet.Button(platform::ui::PropertySheet::kCancel), Qt::LeftButton);
    }));
    EXPECT_EQ(shown, "1.5");
    runner.Stop();
    ResetStore();
}

}  // namespace
