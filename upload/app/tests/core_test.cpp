// The program's Qt-free core: the command line, the settings files and the frame's placement.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "hosting/launch_argument.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"
#include "upload/app/core/command_line.h"
#include "upload/app/core/engines.h"
#include "upload/app/core/placement.h"
#include "upload/app/core/settings_files.h"

namespace {

using platform::testing::ScopedTempDir;
using ulmar::CreateParams;

// A std::string, so that the tables can build variants such as kLaunch + "x". The text comes from
// the constant, so the cases follow it if it changes.
const std::string kLaunch(kLaunchArgument);

// The rows fix two rules. The launch argument must match exactly but may stand at any of the tried
// positions, the first included. The recovery switch ignores case, yet counts only beside the
// launch argument and not in the row where a further argument follows it.
TEST(CommandLine, LaunchArgumentAndRecoveryMode) {
    const struct {
        std::vector<std::string> args;
        bool launched;
        bool recovery;
    } cases[] = {
        {{"ulmar"}, false, false},
        {{"ulmar", "/host"}, false, false},        // case counts
        {{"ulmar", kLaunch + "x"}, false, false},  // an extra character
        {{"ulmar", "/RECOVERY"}, false, false},    // recovery alone is no start
        {{"ulmar", kLaunch}, true, false},         // as the launcher starts it
        {{kLaunch}, true, false},                  // where the program name stands
        {{"ulmar", "file", kLaunch}, true, false},
        {{"ulmar", kLaunch, "/RECOVERY"}, true, true},
        {{"ulmar", kLaunch, "/Recovery"}, true, true},  // case ignored
        {{"ulmar", "/recovery", kLaunch}, true, true},  // on either side
        {{kLaunch, "/rEcOvErY"}, true, true},
        {{"ulmar", kLaunch, "/RECOVERY", "x"}, true, false},
        {{"ulmar", kLaunch, "/RECOVERYx"}, true, false},
        {{"ulmar", kLaunch, "/RECOVERY /RECOVERY"}, true, false},
    };
    for (const auto& c : cases) {
        // The brackets show where each argument ends: the last row prints its switch text as
        // [/RECOVERY /RECOVERY], one argument and not two.
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        const ulmar::CommandLine line = ulmar::ParseCommandLine(c.args);
        EXPECT_EQ(line.launched, c.launched) << shown;
        EXPECT_EQ(line.recovery, c.recovery) << shown;
    }
}

// The position is settled first and the size is then fitted to it. Left 1030 leaves 1280 - 1030 =
// 250 and is kept with the width cut to 250. Left 1031 leaves 249, so the window goes back to 0,
// where its full 640 fits. A width of 249 or a height of 149 is too small and is replaced by the
// room up to the screen's edge, as in 1280 - 10 = 1270 for the width of -500.
TEST(FitWindowToScreen, Table) {
    const struct {
        CreateParams in;
        int w, h;
        CreateParams out;
        // The expected return value. 0 does not mean an untouched rectangle: moving a negative
        // corner to 0 and cutting at the edges both change it and still give 0.
        int changed;
    } cases[] = {
        {{0, 0, 640, 480}, 1280, 1024, {0, 0, 640, 480}, 0},        // the first start's values
        {{-20, -5, 640, 480}, 1280, 1024, {0, 0, 640, 480}, 0},     // negative: moved silently
        {{2000, 10, 640, 480}, 1280, 1024, {0, 10, 640, 480}, 1},   // left past the screen
        {{10, 900, 640, 480}, 1280, 1024, {10, 0, 640, 480}, 1},    // top past the screen
        {{1030, 0, 640, 480}, 1280, 1024, {1030, 0, 250, 480}, 0},  // 250 left on screen
        {{1031, 0, 640, 480}, 1280, 1024, {0, 0, 640, 480}, 1},
        {{100, 50, 3000, 2000}, 1280, 1024, {100, 50, 1180, 974}, 0},  // cut at the edges
        {{0, 0, 0, 0}, 1280, 1024, {0, 0, 1280, 1024}, 1},             // four zeros
        {{0, 0, 249, 480}, 1280, 1024, {0, 0, 1280, 480}, 1},
        {{0, 0, 640, 149}, 1280, 1024, {0, 0, 640, 1024}, 1},
        {{10, 10, -500, 300}, 1280, 1024, {10, 10, 1270, 300}, 1},  // a negative size
        // Sums past 32 bits give no undefined behaviour.
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 1280, 1024, {0, 0, 1280, 1024}, 1},
        {{100, 100, INT_MAX, INT_MAX}, 1280, 1024, {100, 100, 1180, 924}, 0},
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, 1280, 1024, {0, 0, 1280, 1024}, 1},
    };
    for (const auto& c : cases) {
        // FitWindowToScreen changes its argument in place, so each row works on a copy and the
        // message below can still print the input.
        CreateParams cs = c.in;
        const std::string shown = std::to_string(c.in.x) + "," + std::to_string(c.in.y) + " " +
                                  std::to_string(c.in.cx) + "x" + std::to_string(c.in.cy);
        // This call must come before the comparison of cs, which reads the rectangle it leaves
        // behind.
        EXPECT_EQ(ulmar::FitWindowToScreen(cs, c.w, c.h), c.changed) << shown;
        EXPECT_EQ(cs, c.out) << shown << " gave " << cs.x << "," << cs.y << " " << cs.cx << "x"
                             << cs.cy;
    }
}

// The file holds a style and four edges, while a window is created from a corner and a size. The
// test follows the conversion both ways and then feeds it edges that give no usable size.
TEST(Placement, StoredValuesRoundTripAndHostileOnesGiveTheDefault) {
    const ScopedTempDir dir("ulmar-placement");
    const std::string file = dir.File("ULMAR.INI");
    const CreateParams fallback{0, 0, 640, 480};

    // The values are style, left, top, right and bottom. Reading them back gives a width of 830 -
    // 30 = 800 and a height of 640 - 40 = 600.
    ASSERT_TRUE(ulmar::StorePlacement(file, {0, 30, 40, 830, 640}));
    EXPECT_EQ(ulmar::ChoosePlacement(file, 1280, 1024, fallback), (CreateParams{30, 40, 800, 600}));

    // Minimised or maximised: the style alone, the rectangle stays.
    for (const int style : {1, 2}) {
        // The rectangle passed here differs from the stored one on purpose: if it reached the
        // file, the 30, 40, 800, 600 expected below would be lost.
        ASSERT_TRUE(ulmar::StorePlacement(file, {style, 1, 1, 2, 2}));
        // ChoosePlacement does not return the style, so it is read from the file directly. The
        // default of -1 cannot be mistaken for either tested style.
        EXPECT_EQ(platform::GetProfileInt(file, "Settings", "Style", -1), style);
        EXPECT_EQ(ulmar::ChoosePlacement(file, 1280, 1024, fallback),
                  (CreateParams{30, 40, 800, 600}));
    }

    // The edges are text, since some rows hold what no int can. In the fourth row the height would
    // be 2147483647 + 2147483648 = 4294967295, which does not fit 32 bits either.
    const struct {
        const char* left;
        const char* top;
        const char* right;
        const char* bottom;
    } hostile[] = {
        {"abc", "x", "y", "z"},
        {"-100", "-100", "-50", "-50"},
        {"2147483647", "0", "-2147483648", "480"},  // a width past 32 bits
        {"0", "-2147483648", "640", "2147483647"},
        {"99999999999999", "0", "640", "480"},
        {"0", "0", "", ""},
    };
    for (const auto& h : hostile) {
        // Written key by key, because StorePlacement takes numbers. Style is still 2 from the loop
        // above, and with that style a good rectangle was accepted, so the fallback here comes
        // from the edges.
        ASSERT_TRUE(platform::WriteProfileString(file, "Settings", "Left", h.left));
        ASSERT_TRUE(platform::WriteProfileString(file, "Settings", "Top", h.top));
        ASSERT_TRUE(platform::WriteProfileString(file, "Settings", "Right", h.right));
        ASSERT_TRUE(platform::WriteProfileString(file, "Settings", "Bottom", h.bottom));
        EXPECT_EQ(ulmar::ChoosePlacement(file, 1280, 1024, fallback), fallback)
            << h.left << " " << h.top << " " << h.right << " " << h.bottom;
    }
    // No file at all.
    EXPECT_EQ(ulmar::ChoosePlacement(dir.File("none.ini"), 1280, 1024, fallback), fallback);
}

// Gives each test two fresh folders, one in the role of the Windows folder and one in that of the
// program's folder. gtest builds a new fixture for every test, so no settings file is carried
// over.
class SettingsFiles : public ::testing::Test {
protected:
    // Builds the path without creating the file, so a test can also use it to check that a file is
    // absent.
    std::string Windows(std::string_view name) const { return windows_.File(name); }
    std::string Program(std::string_view name) const { return program_.File(name); }
    // The marker keeps a file that cannot be read apart from an empty one, which gives "". The
    // empty HALVO_WB.INI below depends on that difference.
    static std::string Bytes(const std::string& path) {
        return platform::ReadFile(path).value_or("<missing>");
    }

    ScopedTempDir windows_{"ulmar-windows"};
    ScopedTempDir program_{"ulmar-program"};
};

TEST_F(SettingsFiles, FirstStartCreatesEachInTheWindowsFolderInTheKeyOrder) {
    // The defaults passed in matter only when the file has to be created. Whoever comes first,
    // frame or document, therefore decides which sections a new ULMAR.INI starts with.
    const std::string frame =
        ulmar::FindSettingsFile(windows_.path(), program_.path(), ulmar::FrameSettingsDefaults());
    EXPECT_EQ(frame, Windows("ULMAR.INI"));
    EXPECT_EQ(Bytes(frame),
              "[Settings]\r\nStyle=0\r\nTop=0\r\nLeft=0\r\nBottom=480\r\nRight=640\r\n");
    // The document then finds it and writes none of its own defaults.
    EXPECT_EQ(ulmar::FindSettingsFile(windows_.path(), program_.path(),
                                      ulmar::DocumentSettingsDefaults()),
              frame);
    EXPECT_EQ(Bytes(frame),
              "[Settings]\r\nStyle=0\r\nTop=0\r\nLeft=0\r\nBottom=480\r\nRight=640\r\n");

    // This lookup takes the Windows folder alone, with no program folder to fall back on, and
    // creates its own section and keys.
    const std::string instrument = ulmar::FindInstrumentIniFile(windows_.path());
    EXPECT_EQ(instrument, Windows("HALVO_WB.INI"));
    EXPECT_EQ(Bytes(instrument), "[KRV_1000]\r\nBaudrate=9600\r\nCOMPort=0:\r\n");

    // Created by the document alone (the frame never ran): its two sections.
    const ScopedTempDir other("ulmar-windows2");
    // A second, empty Windows folder is needed, because the ULMAR.INI created above would be found
    // and the document's defaults would not be written.
    const std::string doc =
        ulmar::FindSettingsFile(other.path(), program_.path(), ulmar::DocumentSettingsDefaults());
    EXPECT_EQ(Bytes(doc), "[SELECTED_SENSOR]\r\nSensor=0\r\n[LAST_DIRECTORY]\r\nPath=/\r\n");
}

TEST_F(SettingsFiles, ExistingFilesAreUsedAndNeverReplaced) {
    // Only beside the program: that one, and nothing is created in the Windows folder.
    const std::string beside = program_.Write("ULMAR.INI", "[Settings]\r\nLeft=7\r\n");
    EXPECT_EQ(
        ulmar::FindSettingsFile(windows_.path(), program_.path(), ulmar::FrameSettingsDefaults()),
        beside);
    EXPECT_FALSE(platform::FileExists(Windows("ULMAR.INI")));
    EXPECT_EQ(Bytes(beside), "[Settings]\r\nLeft=7\r\n");

    // In both folders: the Windows folder's wins; neither changes.
    const std::string windows = windows_.Write("ULMAR.INI", "; mine\r\n");
    EXPECT_EQ(ulmar::FindSettingsFile(windows_.path(), program_.path(),
                                      ulmar::DocumentSettingsDefaults()),
              windows);
    EXPECT_EQ(Bytes(windows), "; mine\r\n");

    // An empty file counts as present: it is returned as it is and not filled with the defaults.
    const std::string halvo = windows_.Write("HALVO_WB.INI", "");
    EXPECT_EQ(ulmar::FindInstrumentIniFile(windows_.path()), halvo);
    EXPECT_EQ(Bytes(halvo), "");

    // Present but unreadable (a folder in its place): not replaced, no path.
    const ScopedTempDir odd("ulmar-odd");
    // A folder with the file's name exists but cannot be read as a file, which separates
    // "unreadable" from "absent". Treating the two alike would lead to an attempt to create the
    // file.
    ASSERT_TRUE(platform::MakeDirs(odd.File("ULMAR.INI")));
    ASSERT_TRUE(platform::MakeDirs(odd.File("HALVO_WB.INI")));
    // The program folder still holds the ULMAR.INI written at the start of this test, so a path
    // below it that does not exist is passed to keep that file out of the search.
    EXPECT_EQ(ulmar::FindSettingsFile(odd.path(), program_.path() + "/none",
                                      ulmar::FrameSettingsDefaults()),
              "");
    EXPECT_EQ(ulmar::FindInstrumentIniFile(odd.path()), "");
}

TEST_F(SettingsFiles, AWindowsFolderThatCannotBeWrittenGivesEmptyPaths) {
    // A file in place of the folder: nothing can be made below it, whoever runs the test.
    const std::string not_a_folder = windows_.Write("plain", "x");
    EXPECT_EQ(
        ulmar::FindSettingsFile(not_a_folder, program_.path(), ulmar::FrameSettingsDefaults()), "");
    EXPECT_EQ(ulmar::FindInstrumentIniFile(not_a_folder), "");
    // The plain file standing in the folder's place must come through both failed attempts
    // unchanged.
    EXPECT_EQ(Bytes(not_a_folder), "x");
    // The readers then take their defaults.
    EXPECT_EQ(ulmar::ChoosePlacement("", 1280, 1024, {0, 0, 640, 480}),
              (CreateParams{0, 0, 640, 480}));
    // Storing to an empty path reports failure, so a caller can pass on the result of a failed
    // lookup and still learn that nothing was saved.
    EXPECT_FALSE(ulmar::StorePlacement("", {0, 1, 2, 3, 4}));
}

TEST(K7FirmwareKinds, OnlyTheTableHasEngines) {
    for (const int code : {888, 999, 777, 670, 671, 672, 555, 556})
        EXPECT_TRUE(ulmar::IsK7FirmwareKind(code)) << code;
    // These are mostly direct neighbours of valid codes: 669 and 673 enclose 670 to 672, 554 and
    // 557 enclose 555 and 556. The value -888 shows that the sign counts.
    for (const int code : {0, 669, 673, 557, 554, 889, -888})
        EXPECT_FALSE(ulmar::IsK7FirmwareKind(code)) << code;
    // 671 and 888 are both in the table above, so the second check shows that the EDM kinds are a
    // narrower set.
    EXPECT_TRUE(ulmar::IsK7EdmFirmwareKind(671));
    EXPECT_FALSE(ulmar::IsK7EdmFirmwareKind(888));
}

}  // namespace

namespace {

TEST_F(SettingsFiles, TheLastDirectoryIsAFolderWhateverWasStored) {
    const std::string ini = Windows("ULMAR.INI");
    // With no file yet, the plain reader answers "None", and the folder reader turns that into an
    // empty string.
    EXPECT_EQ(ulmar::ReadLastDirectory(ini), "None");
    EXPECT_EQ(ulmar::LastDirectoryFolder(ini), "");
    EXPECT_FALSE(ulmar::WriteLastDirectory("", "/tmp"));  // no settings file, nothing written

    const std::string folder = windows_.path() + "/firmware";
    ASSERT_TRUE(platform::MakeDirs(folder));
    const std::string file = windows_.Write("firmware/main.fw", "image");
    // A folder gives itself and a file gives the folder it lies in. A path that is gone, the word
    // "None" and a relative path give an empty string.
    const struct {
        std::string stored, folder;
    } cases[] = {
        {folder, folder},       {file, folder},  // an older file holds the chosen file itself
        {folder + "/gone", ""}, {"None", ""},   {"relative/folder", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(ulmar::WriteLastDirectory(ini, c.stored));
        // The stored text comes back unchanged even when no folder can be derived from it. Only
        // LastDirectoryFolder judges it.
        EXPECT_EQ(ulmar::ReadLastDirectory(ini), c.stored);
        EXPECT_EQ(ulmar::LastDirectoryFolder(ini), c.folder);
    }
}

}  // namespace
