// The real program KELMO, started as the launcher starts it and otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "platform/desktop/process.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/single_instance.h"
#include "platform/testing/fixture.h"
#include "platform/testing/run_program.h"
#include "platform/testing/started_program.h"
#include "platform/testing/temp_dir.h"

namespace {

// Relative to the source tree; SourcePath turns it into the path that is read.
constexpr char kDefaultTemplate[] = "codelist_editor/model/defaults/KELMO.tpl";

using platform::testing::KillOnExit;
using platform::testing::RunProgram;

// The window class by which the tests wait for the frame, and by which they check that there is
// none.
constexpr char kClassName[] = "Kelmo Class";
const std::string kKelmo = std::string(KELMO);
const std::string kLaunch(kLaunchArgument);

// Gives each test a fresh shared folder with the template in it, and a registry value that points
// there before the program starts.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kKelmo)) << kKelmo;
        // The template below the shared folder, for the first document.
        shared_.SetString(platform::keys::kSharedPath, dir_.path());
        ASSERT_TRUE(platform::MakeDirs(dir_.path() + "/Templates/Codelist"));
        const auto text = platform::ReadFile(platform::testing::SourcePath(kDefaultTemplate));
        ASSERT_TRUE(text);
        ASSERT_TRUE(platform::WriteFileAtomically(dir_.path() + "/Templates/Codelist/KELMO.tpl",
                                                  *text, nullptr));
    }
    // Runs before dir_ is destroyed, so the registry value goes before the folder it names.
    void TearDown() override { shared_.DeleteValue(platform::keys::kSharedPath); }

    platform::testing::ScopedTempDir dir_{"kelmo-start"};
    platform::RegistryKey shared_{platform::RegRoot::LocalMachine, platform::keys::kShared};
};

TEST_F(Startup, WithoutTheLaunchArgumentEndsAtOnceWithoutAWindowOrActive) {
    // A marker value: if 7 can still be read after both starts, neither of them wrote the flag.
    SetLauncherActiveFlag(7);
    // No argument at all, then one that is not the launch argument; both must end in the same way.
    for (const auto& args :
         {std::vector<std::string>{kKelmo}, std::vector<std::string>{kKelmo, "/host"}}) {
        const auto result = RunProgram(args);
        EXPECT_EQ(result.exit_code, 1) << result.output;
        EXPECT_EQ(result.output, "") << "it ends without a message";
    }
    EXPECT_FALSE(platform::FindWindowClass(kClassName).has_value());
    EXPECT_EQ(GetActiveFlag(), 7u) << "\"Active\" is not written";
}

TEST_F(Startup, RunsWithItAndASecondStartEndsWhileTheFirstStays) {
    platform::desktop::Process first;
    // Ends the program even when a failed ASSERT leaves the test early. It is declared after
    // `first` and so destroyed before it.
    const KillOnExit end_first{first};
    ASSERT_TRUE(first.Start(kKelmo, {kLaunch}));
    const auto window = platform::testing::WaitForWindow(first, kClassName);
    ASSERT_TRUE(window.has_value()) << "the first instance never showed its frame";
    // The first document asks for its code list at once: the sheet is up with "Active" 0.
    for (int i = 0; i < 500 && GetActiveFlag() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above gives up after 500 waits of 10 ms, about 5 seconds, without failing, so a
    // flag that is still not 0 is reported here.
    EXPECT_EQ(GetActiveFlag(), 0u) << "the first sheet is up";

    const auto second = RunProgram({kKelmo, kLaunch});
    EXPECT_EQ(second.exit_code, 1);
    EXPECT_FALSE(first.HasExited()) << "the first instance stays";
    const auto still = platform::FindWindowClass(kClassName);
    ASSERT_TRUE(still.has_value());
    // A window of this class is not enough: the process id shows that it is the frame of the first
    // instance.
    EXPECT_EQ(still->pid, first.Pid());

    first.Kill();
    EXPECT_TRUE(first.WaitForExit(5000));
}

}  // namespace
