// The real launcher starts the real program under an X server: module 7 with the launch
// argument, which the program ignores; its caption-less frame lies over the tab area, and a tab
// switch or the launcher's close ends it without "Active" or "BeClosed" from its side.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "launcher/brevant_dlg.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/desktop/x11_windows.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using brevant::testing::WaitUntil;
using platform::desktop::Rect;
using platform::desktop::WindowId;
using platform::desktop::X11Display;

std::vector<long> Property(const X11Display& x, WindowId w, const char* name) {
    auto* d = static_cast<Display*>(x.Native());
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 64, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32)
            out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        XFree(data);
    }
    return out;
}

// The arguments a process was started with, the program first.
std::vector<std::string> CommandLine(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nul; (nul = all.find('\0', start)) != std::string::npos; start = nul + 1)
        out.push_back(all.substr(start, nul - start));
    return out;
}

class DorvekUnderTheLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        brevant::testing::App();
        ASSERT_TRUE(x11_.Valid()) << "needs an X display";
        tools_ = brevant::testing::Root() + "/dorvek-tools";
        fs::remove_all(tools_);
        platform::MakeDirs(tools_);
        for (const auto& [from, name] : {std::pair{DORVEK, "DORVEK"}, {TEST_TOOL, "Ostrin"}}) {
            const std::string path = tools_ + "/" + name;
            fs::copy_file(from, path, fs::copy_options::overwrite_existing);
            ::chmod(path.c_str(), 0755);
        }
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", "7,3,");
    }
    void TearDown() override {
        dialog_.reset();
        for (const char* name : {"DORVEK", "Ostrin"})
            brevant::testing::KillRunningFrom(tools_, name);
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
        fs::remove_all(tools_);
    }
    bool IsCopyOf(long pid, const std::string& name) const {
        std::error_code ec;
        return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) ==
               fs::path(tools_ + "/" + name);
    }
    bool Alive(long pid) const { return fs::exists("/proc/" + std::to_string(pid)); }

    const X11Display x11_;
    platform::ScriptedMessageBoxes boxes_;
    std::string tools_;
    std::unique_ptr<CBrevantDlg> dialog_;
};

TEST_F(DorvekUnderTheLauncher, StartsWithTheIgnoredArgumentAndClosesWithoutTheFlags) {
    // "BeClosed" 0 would make the launcher keep a tool that stays after its close request:
    // this program ends on the request itself.
    SetBeClosedFlag(0);
    dialog_ = std::make_unique<CBrevantDlg>(tools_, nullptr, brevant::ToolHost::Timing{});
    brevant::testing::ShowLauncher(*dialog_);
    const auto& host = dialog_->Host();
    long pid = 0;
    ASSERT_TRUE(WaitUntil([&] {
        pid = host.Pid();
        return host.HasTool() && IsCopyOf(pid, "DORVEK");
    })) << "the launcher did not host DORVEK";
    EXPECT_EQ(CommandLine(pid),
              (std::vector<std::string>{tools_ + "/DORVEK", std::string(kLaunchArgument)}));
    EXPECT_TRUE(boxes_.Shown().empty());

    // Placed at the tab area, caption-less, a tool window.
    const Rect area = dialog_->ToolRect();
    Rect frame{};
    EXPECT_TRUE(WaitUntil([&] {
        return x11_.Geometry(host.Window(), frame) && frame.x == area.x && frame.y == area.y;
    })) << "frame at "
        << frame.x << "," << frame.y << ", tab area at " << area.x << "," << area.y;
    const std::vector<long> hints = Property(x11_, host.Window(), "_MOTIF_WM_HINTS");
    EXPECT_TRUE(hints.size() >= 3 && (hints[0] & 2) && hints[2] == 0);
    auto* d = static_cast<Display*>(x11_.Native());
    const std::vector<long> types = Property(x11_, host.Window(), "_NET_WM_WINDOW_TYPE");
    EXPECT_NE(std::find(types.begin(), types.end(),
                        long(XInternAtom(d, "_NET_WM_WINDOW_TYPE_UTILITY", False))),
              types.end());
    EXPECT_EQ(x11_.Title(host.Window()), "DORVEK");

    // A switch to the other tab ends the program at its close request.
    brevant::testing::ClickTab(*dialog_, 1);
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid); })) << "DORVEK did not end";
    EXPECT_TRUE(WaitUntil([&] { return host.HasTool() && IsCopyOf(host.Pid(), "Ostrin"); }));
    EXPECT_EQ(dialog_->Tabs()->currentIndex(), 1);

    // Back on its tab, and the launcher's close ends it too.
    brevant::testing::ClickTab(*dialog_, 0);
    ASSERT_TRUE(WaitUntil([&] { return host.HasTool() && IsCopyOf(host.Pid(), "DORVEK"); }));
    pid = host.Pid();
    dialog_->close();
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid); })) << "DORVEK outlived the launcher";
    EXPECT_TRUE(boxes_.Shown().empty());
}

}  // namespace
