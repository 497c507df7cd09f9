// On a Wayland desktop (WAYLAND_DISPLAY and XDG_SESSION_TYPE set, no platform chosen) the suite's
// programs still open their windows on the X display, where the launcher hosts them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/process.h"
#include "platform/desktop/x11_windows.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

using platform::desktop::Process;
using platform::desktop::X11Display;

std::string MakeRoot() {
    std::string tmpl = platform::TempDir() + "/platform-choice-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl.data()) ? tmpl : platform::TempDir();
    for (const char* sub : {"registry", "windows", "run", "control"})
        platform::MakeDirs(dir + "/" + sub);
    ::chmod((dir + "/run").c_str(), 0700);
    ::setenv("SUITE_REGISTRY_ROOT", (dir + "/registry").c_str(), 1);
    ::setenv("SUITE_WINDOWS_DIR", (dir + "/windows").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
    ::setenv("LAUNCHER_TEST_TOOL_DIR", (dir + "/control").c_str(), 1);
    return dir;
}

// Sends this process's standard error, and so the started programs' too, to a file while it lives.
class StderrToFile {
public:
    explicit StderrToFile(const std::string& path)
        : saved_(::dup(2)), file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
        if (saved_ >= 0 && file_ >= 0) ::dup2(file_, 2);
    }
    ~StderrToFile() {
        if (saved_ >= 0) ::dup2(saved_, 2);
        for (int fd : {saved_, file_})
            if (fd >= 0) ::close(fd);
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

private:
    int saved_;
    int file_;
};

TEST(PlatformChoice, WindowsOnTheXDisplayUnderWayland) {
    const X11Display x;
    ASSERT_TRUE(x.Valid()) << "needs an X display";
    const std::string root = MakeRoot();
    ::setenv("WAYLAND_DISPLAY", "wayland-tervik-test", 1);
    ::setenv("XDG_SESSION_TYPE", "wayland", 1);
    ::unsetenv("QT_QPA_PLATFORM");

    const struct {
        const char* program;
        std::vector<std::string> args;
    } cases[] = {{BREVANT, {}}, {TEST_TOOL, {"/HOST"}}};
    for (const auto& c : cases) {
        const std::string errors = root + "/stderr";
        Process process;
        bool shown = false;
        bool ended = false;
        {
            const StderrToFile redirect(errors);
            ASSERT_TRUE(process.Start(c.program, c.args)) << c.program;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!shown && !process.HasExited() && std::chrono::steady_clock::now() < end) {
                shown = !x.FindByProcess(process.Pid()).empty();
                if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ended = process.HasExited();
            process.Kill();
            process.WaitForExit(5000);
        }
        EXPECT_TRUE(shown) << c.program << (ended ? " ended" : " shows no window");
        // Qt falls back to xcb when it cannot reach Wayland; the program must not try at all.
        const std::string said = platform::ReadFile(errors).value_or("");
        EXPECT_EQ(said.find("wayland"), std::string::npos) << c.program << ": " << said;
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace
