// The helpers of the driver base: boxes and questions, temporary names, paths, card entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "data_exchange/drivers/tests/test_driver.h"
#include "instrument_rpc/garvik107.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace travan::testing {
namespace {

using platform::MB_ICONERROR;
using platform::MB_ICONQUESTION;
using platform::MB_ICONWARNING;
using platform::MB_OK;
using platform::MB_YESNO;

// Pins caption, text and type for each result code; 7 and -1 share one box. The icon does not
// follow the caption: code 4 is captioned Warning yet carries the error icon.
TEST(DriverBoxes, ConversionResultsEachGetTheirBox) {
    struct Case {
        int code;
        const char* caption;
        const char* text;
        unsigned type;
    };
    const Case cases[] = {
        {1, "Error", "Conversion error \nConversion aborted", MB_OK | MB_ICONERROR},
        // Nothing was converted: reported, and the program goes on.
        {2, "Error", "Fatal hardware error (system error):\nConversion aborted",
         MB_OK | MB_ICONERROR},
        {3, "Error", "Conversion error \nConversion not completed!", MB_OK | MB_ICONERROR},
        {4, "Warning", "Conversion error \nConversion aborted", MB_OK | MB_ICONERROR},
        {5, "Error", "Conversion error \nBad units. Conversion aborted!", MB_OK | MB_ICONERROR},
        // The conversion completed, with shortened or marked values.
        {6, "Warning",
         "Conversion error \nConversion completed; some values were shortened or marked.",
         MB_OK | MB_ICONWARNING},
        {7, "Error", "Error\nCannot convert file", MB_OK | MB_ICONERROR},
        {-1, "Error", "Error\nCannot convert file", MB_OK | MB_ICONERROR},
    };
    for (const Case& c : cases) {
        // A fresh script per case, because Shown() collects boxes and the count below must be 1.
        platform::ScriptedMessageBoxes boxes;
        CKRV::ShowConversionError(c.code);
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.code;
        EXPECT_EQ(boxes.Shown()[0].caption, c.caption) << c.code;
        EXPECT_EQ(boxes.Shown()[0].text, c.text) << c.code;
        EXPECT_EQ(boxes.Shown()[0].type, c.type) << c.code;
    }
}

// Six boxes go through one script and are checked by index, so a call added in the middle shifts
// the later indexes. An id of 0 is not treated alike everywhere: as the first argument of
// ShowError it gives an empty caption, as the last of AskYesNoWithName the caption Warning.
TEST(DriverBoxes, ErrorsAndQuestionsBuildTheirTextsFromTheTable) {
    platform::ScriptedMessageBoxes boxes;
    CKRV::ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
    CKRV::ShowErrorWithName(IDS_WARNING, IDS_ERROR, IDS_INVALID_SOURCE, "JOB1");
    boxes.Answer(platform::IDYES);
    EXPECT_TRUE(CKRV::AskYesNo(0, IDS_FILE_EXISTS, IDS_WARNING));
    boxes.Answer(platform::IDNO);
    EXPECT_FALSE(CKRV::AskYesNo(IDS_ERROR, 0, IDS_FILE_EXISTS));
    boxes.Answer(platform::IDYES);
    EXPECT_TRUE(CKRV::AskYesNoWithName(IDS_FILE_EXISTS, IDS_CODE, "ROADS", 0));
    boxes.Answer(platform::IDYES);
    EXPECT_TRUE(CKRV::AskYesNoWithName(0, IDS_CODE, "ROADS", IDS_ERROR));

    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0].text, "Communication error\nCOM port is used by another thread.");
    EXPECT_EQ(shown[0].caption, "");  // the program's title
    EXPECT_EQ(shown[0].type, MB_OK | MB_ICONERROR);
    // The name is joined on without a space and closed with an exclamation mark.
    EXPECT_EQ(shown[1].text, "Error\nInvalid source fileJOB1!");
    EXPECT_EQ(shown[1].caption, "Warning");
    // With 0 as the first argument, the last id, IDS_WARNING, is expected on the first line and
    // the question below it.
    EXPECT_EQ(shown[2].text, "Warning\nFile already exists, overwrite it?");
    EXPECT_EQ(shown[2].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(shown[3].text, "\nFile already exists, overwrite it?");  // an empty first line
    EXPECT_EQ(shown[3].caption, "Error");
    // With a question id given, the name line comes first and has a space before ROADS; with 0, as
    // in the last box, the first line is empty and "CodeROADS:" is run together.
    EXPECT_EQ(shown[4].text, "Code ROADS:\nFile already exists, overwrite it?");
    EXPECT_EQ(shown[4].caption, "Warning");
    EXPECT_EQ(shown[5].text, "\nCodeROADS:");
    EXPECT_EQ(shown[5].caption, "Error");
}

TEST(DriverBoxes, AnEmptySourceIsRefused) {
    platform::ScriptedMessageBoxes boxes;
    CTestDriver driver;
    // Both calls run before the count, so a single box also proves that an idle driver with a
    // source passes silently.
    EXPECT_FALSE(CKRV::CheckSourceAndIdle("", driver));
    EXPECT_TRUE(CKRV::CheckSourceAndIdle("/pc/a", driver));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Error\nInvalid source file");
}

// A to T make 20 characters; the host is offered A to P. Only the offer is cut, so a cancel must
// leave all 20 in name, and the second question is cut again from the same full name.
TEST(DriverQuestions, ANewNameOffersTheFirst16CharactersAndKeepsTheOldOnCancel) {
    FakeHost host;
    std::string name = "ABCDEFGHIJKLMNOPQRST";
    host.Answer(0);
    EXPECT_FALSE(CKRV::AskNewName(name, 366));
    EXPECT_EQ(name, "ABCDEFGHIJKLMNOPQRST");
    host.new_name = "JOB7";
    host.Answer(1);
    EXPECT_TRUE(CKRV::AskNewName(name, 366));
    EXPECT_EQ(name, "JOB7");
    EXPECT_EQ(host.asked,
              (std::vector<std::string>{"name ABCDEFGHIJKLMNOP 366", "name ABCDEFGHIJKLMNOP 366"}));
}

// No FakeHost is made here, so the test relies on earlier ones having taken themselves out again.
TEST(DriverQuestions, WithoutAHostQuestionsAreDeclined) {
    std::string name = "A";
    EXPECT_EQ(CKRV::AskOverwriteAppend("/pc/a"), platform::IDCANCEL);
    EXPECT_FALSE(CKRV::AskNewName(name, 366));
    EXPECT_FALSE(CKRV::AskLocationWarning("/a", "/b", 245, 246));
}

// A folder starting with '/' is joined with '/', other non-empty ones with a backslash, and a
// separator is added only where the folder lacks one. A name that is just the separator asks for
// the folder with its separator at the end: "/srv/home/a" and "/" give "/srv/home/a/", while "/"
// and "/" stay "/".
TEST(DriverPaths, JoinPathKeepsItsRulesOnBothSides) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"", "x", "x"},
        // PC side; drive roots are "/" and folders such as the home folder, without a '/'.
        {"/", "x", "/x"},
        {"/", "/", "/"},
        {"/srv/home", "x", "/srv/home/x"},
        {"/srv/home/", "x", "/srv/home/x"},
        {"/srv/home", "/", "/srv/home/"},
        {"/srv/home/a", "x", "/srv/home/a/x"},
        {"/srv/home/a", "/", "/srv/home/a/"},
        {"/srv/home/a/", "x", "/srv/home/a/x"},  // never a doubled separator
        {"/srv/home/a/", "/", "/srv/home/a/"},
        {"/srv", "x", "/srv/x"},  // above a root, no root itself
        // Instrument side keeps its own form.
        {"A:\\", "x", "A:\\x"},
        {"A:\\", "\\", "A:\\"},
        {"A:\\a", "x", "A:\\a\\x"},
        {"A:\\a", "\\", "A:\\a\\"},
        {"A:\\a\\", "x", "A:\\a\\x"},
        {"COM1", "JOB1", "COM1\\JOB1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKRV::JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

// An empty path fails and leaves the output alone. Only the last extension goes, and only dots
// after the last separator count, so dir.x does not cut "/pc/dir.x/job" short.
TEST(DriverPaths, BaseNamesDropFolderAndExtension) {
    std::string name = "kept";
    EXPECT_FALSE(CKRV::GetBaseName("", name));
    EXPECT_EQ(name, "kept");
    EXPECT_TRUE(CKRV::GetBaseName("/pc/dir.x/job.dat.txt", name));
    EXPECT_EQ(name, "job.dat");
    EXPECT_TRUE(CKRV::GetBaseName("/pc/dir.x/job", name));
    EXPECT_EQ(name, "job");
    EXPECT_TRUE(CKRV::GetBaseName("A:\\DATA\\JOB1.DAT", name));
    EXPECT_EQ(name, "JOB1");
}

// The temporary name keeps the source's base name, swaps its last extension and lies in a folder
// made under TMPDIR for that one call. The extension may come as text or as a string id.
TEST(DriverPaths, TemporaryFilesLieInAPrivateFolderOfTheirOwn) {
    const platform::testing::ScopedTempDir tmp("krvtmp");
    const platform::testing::ScopedEnv env("TMPDIR", tmp.path());
    std::string first, second, third;
    ASSERT_TRUE(CKRV::MakeTempFileName("/data/job.dat.txt", ".tmp", first));
    ASSERT_TRUE(CKRV::MakeTempFileName("/dir.x/job", IDS_EXT_QXF, second));
    ASSERT_TRUE(CKRV::MakeTempFileName("A:\\DIR.X\\JOB", ".tmp", third));

    const std::filesystem::path path(first);
    EXPECT_EQ(path.filename(), "job.dat.tmp");
    EXPECT_EQ(path.parent_path().parent_path(), tmp.path());
    EXPECT_EQ(std::filesystem::path(second).filename(), "job.qxf");
    EXPECT_EQ(std::filesystem::path(third).filename(), "JOB.tmp");
    EXPECT_NE(path.parent_path(), std::filesystem::path(second).parent_path());
    struct stat info {};
    ASSERT_EQ(::stat(path.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);  // nobody else can put a file there first

    std::ofstream(first) << "converted";
    // Removes the private folder along with the file, which works only because no two calls share
    // a folder.
    CKRV::RemoveTempFile(first);
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
    // A file elsewhere goes, its folder stays.
    std::filesystem::create_directory(tmp.path() + "/mine");
    const std::string other = tmp.Write("mine/file.tmp", "x");
    CKRV::RemoveTempFile(other);
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(tmp.path() + "/mine"));
}

TEST(DriverPaths, NoTemporaryNameWithoutAUsableTemporaryFolder) {
    const platform::testing::ScopedEnv env("TMPDIR", "/nonexistent/tmp");
    std::string out = "unchanged";
    EXPECT_FALSE(CKRV::MakeTempFileName("/pc/job.dat", ".tmp", out));
    // A failed call must not leave a half-made name behind in the caller's string.
    EXPECT_EQ(out, "unchanged");
}

// Builds a card entry with blank-padded fields and no terminators: "b" becomes b and seven spaces.
// Lengths are not checked, so name may have at most 8 characters and ext at most 3.
FIL_DSTAT Entry(const char* name, const char* ext, uint8_t attrib) {
    FIL_DSTAT entry{};
    std::memset(entry.name, ' ', 8);
    std::memcpy(entry.name, name, std::strlen(name));
    std::memset(entry.ext, ' ', 3);
    std::memcpy(entry.ext, ext, std::strlen(ext));
    entry.attrib = attrib;
    return entry;
}

TEST(CardEntries, FoldersFirstThenNamesAscendingByteWise) {
    std::vector<FIL_DSTAT> list;
    // Seven entries go in and five remain: "." and ".." return true but are left out, while the
    // second "B" is kept as a duplicate. Attribute 0x10 marks the folders.
    for (const FIL_DSTAT& entry :
         {Entry(".", "", 0x10), Entry("..", "", 0x10), Entry("b", "DAT", 0), Entry("B", "", 0),
          Entry("ZDIR", "", 0x10), Entry("ADIR", "", 0x10), Entry("B", "", 0)})
        EXPECT_TRUE(CKRV::InsertSortedEntry(list, entry));
    std::vector<std::string> names;
    for (const FIL_DSTAT& entry : list) names.push_back(CKRV::CardEntryName(entry));
    // 'B' is 0x42 and 'b' 0x62, so upper case comes first. CardEntryName drops the padding and
    // adds a dot only when there is an extension.
    EXPECT_EQ(names, (std::vector<std::string>{"ADIR", "ZDIR", "B", "B", "b.DAT"}));
}

}  // namespace
}  // namespace travan::testing
