#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A copy of the probe at `folder`, so that the program path has the length the test needs.
std::string CopyProbe(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path copy = folder / "about_probe";
    fs::copy_file(ABOUT_PROBE, copy, fs::copy_options::overwrite_existing);
    return copy.string();
}

TEST(OnAppAbout, TheBlockHoldsTheProgramPath) {
    const platform::testing::ScopedTempDir dir("about");
    const std::string probe = CopyProbe(dir.path());
    ASSERT_LT(probe.size(), 127u);
    const auto result = platform::testing::RunProgram({probe});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("name=" + probe + "\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("icon=1\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("after=let go\n"), std::string::npos) << result.output;
}

TEST(OnAppAbout, AnOverLongProgramPathIsCutTo127Characters) {
    const platform::testing::ScopedTempDir dir("about");
    const std::string probe =
        CopyProbe(fs::path(dir.path()) / std::string(100, 'a') / std::string(100, 'b'));
    ASSERT_GT(probe.size(), 200u);
    const auto result = platform::testing::RunProgram({probe});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("name=" + probe.substr(0, 127) + "\n"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("after=let go\n"), std::string::npos) << result.output;
}

}  // namespace
