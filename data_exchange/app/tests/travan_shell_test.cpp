// The application object in this process, as main() runs it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>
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
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/single_instance.h"
#include "platform/testing/main_args.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"
#include "settings/ui/about_dlg.h"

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
    EXPECT_EQ(*app.PortList(), travan::PortList{"USB"});
    EXPECT_EQ(app.PortCount(), 1);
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

}  // namespace
