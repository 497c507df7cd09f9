/*
 * Checks reading and writing of INI files by the rules of the Windows profile functions. The
 * fixture points an environment variable at a temporary folder, so a bare name such as "af.ini" is
 * looked up there. Each test starts with a fresh copy of the sample text, changes it through the
 * profile calls, and then compares values or the exact bytes of the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

using testing::ScopedEnv;
using testing::ScopedTempDir;

// Each oddity here serves a test: the repeated Count key, the section that returns in lower case,
// quotes, an empty value, a line without '=', a blank inside the brackets of Ports, and LF line
// ends in the last three lines.
const char kAfIni[] =
    "; written by hand\r\n"
    "[FileHeader]\r\n"
    "Version=3\r\n"
    "\r\n"
    "[Instrument Types]\r\n"
    "  Count = 2  \r\n"
    "Type1=\"  quoted  \"\r\n"
    "Type2=\r\n"
    "Neg=-17abc\r\n"
    "Junk=abc\r\n"
    "Big=99999999999\r\n"
    "Count=9\r\n"
    "lonely line\r\n"
    "[instrument types]\r\n"
    "Late=1\n"
    "[Ports ]\n"
    "COM1=/dev/ttyS0\n";

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteFileAtomically(dir.File("af.ini"), kAfIni)); }
    // Must stay declared before windows, whose initializer uses its path. Members are destroyed in
    // reverse order, so the variable is dealt with before the folder.
    ScopedTempDir dir;
    ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.path()};
};

// The default stands in only when file, section or key is missing; an empty value such as Type2 is
// returned as it is. The default is trimmed like a stored value.
TEST_F(ProfileTest, ReadsWithTheWindowsRules) {
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        const char* def;
        const char* expect;
    } cases[] = {
        {"af.ini", "FileHeader", "Version", "", "3"},
        {"af.ini", "fileheader", "VERSION", "", "3"},               // case of names
        {"af.ini", "Instrument Types", "Count", "", "2"},           // trimmed, first wins
        {"af.ini", "Instrument Types", "Type1", "", "  quoted  "},  // one pair of quotes off
        {"af.ini", "Instrument Types", "Type2", "dflt", ""},        // empty value is a value
        {"af.ini", "Instrument Types", "Late", "none", "none"},     // first section only
        {"af.ini", "Ports", "COM1", "", "/dev/ttyS0"},              // LF lines, blank in name
        {"af.ini", "FileHeader", "Missing", "  a default  ", "a default"},
        {"af.ini", "No Section", "Version", "d", "d"},
        {"missing.ini", "FileHeader", "Version", "d", "d"},
        {"af.ini", "Instrument Types", "lonely line", "d", "d"},  // a line without '='
        {"af.ini", "written by hand", "x", "d", "d"},             // a comment is no section
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetProfileString(c.file, c.section, c.key, c.def), c.expect)
            << c.section << "/" << c.key;
    // The folder form of a name reads the same file.
    EXPECT_EQ(GetProfileString(dir.File("af.ini"), "FileHeader", "Version", ""), "3");
}

// A key that exists but holds no number gives 0, not the default: Junk and the empty Type2 both
// read as 0, while Missing gives 5. Text after the digits is ignored, so "-17abc" is -17.
TEST_F(ProfileTest, IntegersTakeTheLeadingNumber) {
    struct Case {
        const char* key;
        int def;
        int expect;
    } cases[] = {
        {"Count", 5, 2}, {"Neg", 5, -17}, {"Junk", 5, 0}, {"Type2", 5, 0}, {"Missing", 5, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(GetProfileInt("af.ini", "Instrument Types", c.key, c.def), c.expect) << c.key;
    EXPECT_EQ(GetProfileInt("missing.ini", "A", "B", 42), 42);
}

TEST_F(ProfileTest, WholeSectionReads) {
    // Listing keeps both spellings of the repeated section, although a lookup by name stops at the
    // first. Names lose the blanks inside the brackets.
    EXPECT_EQ(
        GetProfileSectionNames("af.ini"),
        (std::vector<std::string>{"FileHeader", "Instrument Types", "instrument types", "Ports"}));
    EXPECT_EQ(GetProfileKeyNames("af.ini", "INSTRUMENT TYPES"),
              (std::vector<std::string>{"Count", "Type1", "Type2", "Neg", "Junk", "Big", "Count"}));
    const auto entries = GetProfileSection("af.ini", "Instrument Types");
    // Seven keys, with Count twice, plus the line without '=', which appears here with an empty
    // value but is missing from the key names above.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"Count", "2"}));
    EXPECT_EQ(entries[7], (std::pair<std::string, std::string>{"lonely line", ""}));
    EXPECT_TRUE(GetProfileSection("af.ini", "none").empty());
    EXPECT_TRUE(GetProfileSectionNames("missing.ini").empty());
}

TEST_F(ProfileTest, WritesCreateFileAndSectionAndKeepEveryOtherLine) {
    ASSERT_TRUE(WriteProfileString("new.ini", "SingleInstance", "Brevant", "1"));
    EXPECT_EQ(ReadFile(dir.File("new.ini")), "[SingleInstance]\r\nBrevant=1\r\n");

    // The key is found regardless of case and its line is rewritten with the spelling of the
    // caller, while the section header keeps its own.
    ASSERT_TRUE(WriteProfileString("af.ini", "fileheader", "version", "4"));
    ASSERT_TRUE(WriteProfileString("af.ini", "FileHeader", "Added", "x"));
    ASSERT_TRUE(WriteProfileString("af.ini", "New", "K", "v"));
    // No value means that the key's line is deleted, which is different from writing an empty
    // value.
    ASSERT_TRUE(WriteProfileString("af.ini", "Instrument Types", "Neg", std::nullopt));
    // The expected text is built from the sample by the same edits. It starts with CR LF
    // throughout, because a write turns the LF lines of the file into CR LF as well.
    std::string expect = ToCrLf(kAfIni);
    // Replaces the first match only, and fails the test if the text is not there, so an edit
    // cannot silently do nothing.
    auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = expect.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expect.replace(at, from.size(), to);
    };
    // A new key goes after the last entry of its section, before the blank line that separates it
    // from the next one.
    replace("Version=3\r\n", "version=4\r\nAdded=x\r\n");
    replace("Neg=-17abc\r\n", "");
    // A new section is added at the end of the file, without a blank line before it.
    expect += "[New]\r\nK=v\r\n";
    EXPECT_EQ(ReadFile(dir.File("af.ini")), expect);

    // Writing a whole section replaces its content: K is gone afterwards, and only A and B remain.
    ASSERT_TRUE(WriteProfileSection("af.ini", "New", {{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(GetProfileKeyNames("af.ini", "New"), (std::vector<std::string>{"A", "B"}));
    ASSERT_TRUE(DeleteProfileSection("af.ini", "new"));
    EXPECT_FALSE(IniDocument::Parse(*ReadFile(dir.File("af.ini"))).HasSection("New"));
    EXPECT_EQ(GetProfileString("af.ini", "Ports", "COM1", ""), "/dev/ttyS0");

    // A file that cannot be written reports it.
    EXPECT_FALSE(WriteProfileString(dir.File("no/such/folder.ini"), "A", "B", "C"));
}

TEST_F(ProfileTest, AWriteThatCannotTakeTheLockFailsAndChangesNothing) {
    // Something that is no lock file stands at the lock's name: writing unlocked could lose
    // another process's change, so the write reports failure.
    ASSERT_TRUE(MakeDirs(dir.File("af.ini.lock")));
    EXPECT_FALSE(WriteProfileString("af.ini", "FileHeader", "Version", "9"));
    // Compared with the sample as it stands, LF lines included, so even a change of line ends
    // would show.
    EXPECT_EQ(ReadFile(dir.File("af.ini")), std::string(kAfIni));
}

TEST_F(ProfileTest, ACorruptFileGivesDefaultsAndIsNotDamagedByReads) {
    // The explicit length is needed because the text contains NUL bytes, at which a plain C string
    // would end.
    const std::string garbage("\x00\xff[\x01\x02\n\r\r=\x00=[]\n[\n]=]\xfe\x00\n[ ]\nk\x00=v\n",
                              32);
    ASSERT_TRUE(WriteFileAtomically(dir.File("bad.ini"), garbage));
    EXPECT_EQ(GetProfileString("bad.ini", "FileHeader", "Version", "d"), "d");
    EXPECT_EQ(GetProfileInt("bad.ini", "FileHeader", "Version", 7), 7);
    // The results do not matter here: these calls only have to return on such input and leave the
    // file alone.
    GetProfileSectionNames("bad.ini");
    GetProfileSection("bad.ini", "");
    EXPECT_EQ(ReadFile(dir.File("bad.ini")), garbage);
    // A write keeps what was there and adds the value.
    ASSERT_TRUE(WriteProfileString("bad.ini", "FileHeader", "Version", "1"));
    EXPECT_EQ(GetProfileString("bad.ini", "FileHeader", "Version", "d"), "1");
    // The searched piece also needs its length, or it would end at the NUL and prove less.
    EXPECT_NE(ReadFile(dir.File("bad.ini"))->find(std::string("]=]\xfe\x00", 5)),
              std::string::npos);
}

}  // namespace
}  // namespace platform
