#pragma once
// What the x11 tests of the launcher and of the programs it hosts share: one folder for the run
// (with the stand-in tools' control folder), the test's application on the X display, bounded
// waits that keep the test's own windows served, the launcher window shown and started as its
// program does it, and the processes of a test's own program copies.
#include <signal.h>
#include <sys/wait.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "launcher/brevant_dlg.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/desktop/process.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace brevant::testing {

// One folder for the whole run: program copies and the stand-in tools' logs. The registry,
// Windows folder and lock files are the process's own from the test main; started processes
// inherit all of it.
inline const std::string& Root() {
    static const platform::testing::ScopedTempDir dir("launcher-x11");
    static const std::string root = [] {
        platform::MakeDirs(dir.File("control"));
        platform::testing::SetEnv("LAUNCHER_TEST_TOOL_DIR", dir.File("control"));
        platform::testing::SetEnv("QT_QPA_PLATFORM", "xcb");
        return dir.path();
    }();
    return root;
}

inline QApplication& App() {
    Root();
    static int argc = 1;
    static char name[] = "launcher_x11_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Waits for `done` at most `ms` milliseconds, serving the test's own windows meanwhile.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 20000) {
    const platform::Deadline deadline{uint64_t(ms)};
    while (!done()) {
        if (deadline.Expired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        platform::Sleep(10);
    }
    return true;
}

// Shows the launcher window and, once it is on the screen, runs its start-up.
inline void ShowLauncher(CBrevantDlg& dialog) {
    dialog.show();
    WaitUntil([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); });
    dialog.OnInitDialog();
}

inline void ClickTab(CBrevantDlg& dialog, int tab) {
    QTest::mouseClick(dialog.Tabs(), Qt::LeftButton, {}, dialog.Tabs()->tabRect(tab).center());
}

// Processes started from the copy of program `name` in `folder` (tests running in parallel
// start programs of the same names).
inline std::vector<long> RunningFrom(const std::string& folder, const std::string& name) {
    std::vector<long> out;
    for (long pid : platform::desktop::FindProcessesByFileName(name)) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
        if (!ec && exe.string().starts_with(folder + "/")) out.push_back(pid);
    }
    return out;
}

// Ends them; those the test process started are reaped, so that no record of theirs outlives
// them.
inline void KillRunningFrom(const std::string& folder, const std::string& name) {
    for (long pid : RunningFrom(folder, name)) {
        ::kill(pid_t(pid), SIGKILL);
        ::waitpid(pid_t(pid), nullptr, 0);  // ECHILD at once for another's child
    }
}

}  // namespace brevant::testing
