/*
 * Copies the probe program into a temporary folder, runs it from there and searches its output for
 * the lines it should print. The folder's name sets the length of the program path: a short path
 * must come back whole, one of over 200 characters cut to 127, and one whose cut would split a
 * two-byte character cut to 126.
 */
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
    // The path has to fit uncut, since the test looks for all of it. The newline in the searched
    // text proves that the name ends there.
    ASSERT_LT(probe.size(), 127u);
    const auto result = platform::testing::RunProgram({probe});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("name=" + probe + "\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("icon=1\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("after=let go\n"), std::string::npos) << result.output;
    // The launcher leaves the tool alone while the box is up.
    EXPECT_NE(result.output.find("active while up=0\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("active after=1\n"), std::string::npos) << result.output;
}

TEST(OnAppAbout, AnOverLongProgramPathIsCutTo127Characters) {
    const platform::testing::ScopedTempDir dir("about");
    // The two folder names alone make 200 characters, so the path is long enough wherever the
    // temporary folder lies.
    const std::string probe =
        CopyProbe(fs::path(dir.path()) / std::string(100, 'a') / std::string(100, 'b'));
    ASSERT_GT(probe.size(), 200u);
    const auto result = platform::testing::RunProgram({probe});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("name=" + probe.substr(0, 127) + "\n"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("after=let go\n"), std::string::npos) << result.output;
}

TEST(OnAppAbout, ACutNeverEndsInsideACharacter) {
    const platform::testing::ScopedTempDir dir("about");
    // A folder of two-byte characters placed so that byte 127 is the second byte of one.
    std::string folder = dir.path().size() % 2 == 0 ? "x" : "";
    // The offset of the first two-byte character, made even by the optional "x": a folder path of
    // 20 gives 20 + 1 + 1 = 22, one of 21 gives 21 + 1 = 22. Second bytes then fall on odd offsets
    // such as 127.
    const size_t start = dir.path().size() + 1 + folder.size();
    ASSERT_LT(start, 120u);
    ASSERT_EQ(start % 2, 0u);
    while (start + folder.size() < 160) folder += "\xC3\xA4";
    const std::string probe = CopyProbe(fs::path(dir.path()) / folder);
    // Byte 127 is the first one cut off. As it is a second byte, the cut steps back to 126, where
    // the character's first byte stands, and keeps bytes 0 to 125.
    ASSERT_EQ(static_cast<unsigned char>(probe[127]), 0xA4);
    const auto result = platform::testing::RunProgram({probe});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("name=" + probe.substr(0, 126) + "\n"), std::string::npos)
        << result.output;
}

}  // namespace
