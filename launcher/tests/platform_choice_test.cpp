// On a Wayland desktop (WAYLAND_DISPLAY and XDG_SESSION_TYPE set, no platform chosen) the suite's
// programs still open their windows on the X display, where the launcher hosts them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/desktop/process.h"
#include "platform/desktop/x11_windows.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/unique_fd.h"

namespace {

using platform::desktop::Process;
using platform::desktop::X11Display;
using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;

// Sends this process's standard error, and so the started programs' too, to a file while it lives.
class StderrToFile {
public:
    explicit StderrToFile(const std::string& path)
        : saved_(::dup(2)),
          file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
        if (saved_ && file_) ::dup2(file_.get(), 2);
    }
    ~StderrToFile() {
        if (saved_) ::dup2(saved_.get(), 2);
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

private:
    const platform::UniqueFd saved_;
    const platform::UniqueFd file_;
};

TEST(PlatformChoice, WindowsOnTheXDisplayUnderWayland) {
    const X11Display x;
    ASSERT_TRUE(x.Valid()) << "needs an X display";
    // The test main gave the process its own registry, Windows and runtime folders.
    const ScopedTempDir root("platform-choice");
    ASSERT_TRUE(platform::MakeDirs(root.File("control")));
    const ScopedEnv tool_dir("LAUNCHER_TEST_TOOL_DIR", root.File("control"));
    const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-tervik-test");
    const ScopedEnv session("XDG_SESSION_TYPE", "wayland");
    const ScopedEnv chosen("QT_QPA_PLATFORM", std::nullopt);

    // A copy of the launcher in a folder of its own finds no tool beside it, so it starts none
    // that would outlive the test; its libraries stay where the build put them.
    const std::string launcher = root.File("Brevant");
    std::filesystem::copy_file(BREVANT, launcher);
    const ScopedEnv libraries("LD_LIBRARY_PATH",
                              std::filesystem::path(BREVANT).parent_path().string());

    const struct {
        std::string program;
        std::vector<std::string> args;
    } cases[] = {{launcher, {}}, {TEST_TOOL, {"/HOST"}}};
    for (const auto& c : cases) {
        const std::string errors = root.File("stderr");
        Process process;
        bool shown = false;
        bool ended = false;
        {
            const StderrToFile redirect(errors);
            ASSERT_TRUE(process.Start(c.program, c.args)) << c.program;
            const platform::Deadline deadline(30000);
            while (!shown && !process.HasExited() && !deadline.Expired()) {
                shown = !x.FindByProcess(process.Pid()).empty();
                if (!shown) platform::Sleep(50);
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
}

}  // namespace
