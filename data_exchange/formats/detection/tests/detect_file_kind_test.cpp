/*
 * Checks which pair of kind and content DetectFileKind reports for small files, and how
 * SplitDirAndName cuts a path. The fixture writes the bytes of a case into a scratch folder and
 * reads the pair back, so most cases are just a name, some bytes and the expected pair. Codelist
 * databases are made through the DBM functions instead, because plain bytes under that extension
 * are not accepted. Detection of an unknown or absent file still returns status 0, with the pair
 * 1, 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "data_exchange/formats/detection/detect_file_kind.h"
#include "outside/codelist_db/dbm.h"
#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class DetectFileKindTest : public ::testing::Test {
protected:
    // EXPECT is used because a fatal ASSERT returns without a value, which a function returning a
    // string cannot do.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
        return path;
    }
    static std::pair<int, int> Detect(const std::string& path) {
        // No case expects -1, so an output that was never set shows up as a mismatch.
        int kind = -1, content = -1;
        EXPECT_EQ(DetectFileKind(path.c_str(), &kind, &content), 0) << path;
        return {kind, content};
    }

    // Must stay declared before dir_: members are initialised in declaration order, and dir_ takes
    // its path from this one.
    const platform::testing::ScopedTempDir tmp_{"detect"};
    const fs::path dir_ = tmp_.path();
};

using KC = std::pair<int, int>;

TEST_F(DetectFileKindTest, TextKindsFromTheirFirstBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        KC expected;
    };
    // In long.qxf the star, six characters and the sign fill bytes 0 to 7, and 16 data characters
    // put the blank at byte 24; in short.qxf eight data characters put it at byte 15. In both.frt
    // @frt_orig wins although it comes second. In late.frt the tag starts at byte 251, too late to
    // be found.
    const Case cases[] = {
        {"long.qxf", "*110001+0000000000000P12 81..18+000", {5, 1}},
        {"code.QXF", "*41....+0000000000000ABC 42....+", {5, 2}},
        {"short.qxf", "110001+0000P123 81..18+00001234", {4, 1}},
        {"shortcode.Qxf", "41....+     ABC 42....+      12", {4, 2}},
        {"word81.qxf", "81..18+0000000000001234 ", {1, 0}},
        {"cut.qxf", "*110001+0000000000", {1, 0}},  // byte 24 lies past the end
        {"blank.qxf", "", {1, 0}},
        {"list.cde", "@new_lst_orig\r\nheader\r\n", {6, 2}},
        {"LIST.CDE", "@new_lst_orig", {6, 2}},
        {"empty.cde", "", {1, 0}},
        {"other.cde", "@new_lst", {1, 0}},
        {"orig.frt", "x\r\n@frt_orig\r\n", {7, 4}},
        {"tag.frt", "header\r\n@t:FRT\r\n", {7, 12}},
        {"both.frt", "@t:FRT\r\n@frt_orig\r\n", {7, 4}},
        {"late.frt", std::string(251, ' ') + "@frt_orig", {1, 0}},
        {"neither.frt", "hello", {1, 0}},
        {"points.txt", "*110001+0000000000000P12 ", {1, 0}},
        {"noext", "@new_lst_orig", {1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Detect(Write(c.name, c.bytes)), c.expected) << c.name;
    EXPECT_EQ(Detect((dir_ / "missing.qxf").string()), KC(1, 0));
}

TEST_F(DetectFileKindTest, CodelistDatabaseOnlyWhenItOpens) {
    // DBM_Create below makes its files in this folder, so the folder has to be set first.
    ASSERT_EQ(DBM_SetWorkDB(dir_.c_str()), DBM_OK);
    // The empty braces zero the record, so fields not filled in below hold zero.
    _DBM_CODELIST list{};
    std::strcpy(list.name, "Roads");
    std::strcpy(list.fileName, "Roads.crf");
    ASSERT_EQ(DBM_Create(&list), DBM_OK);
    EXPECT_EQ(Detect((dir_ / "Roads.crf").string()), KC(2, 2));
    EXPECT_EQ(Detect((dir_ / "Roads.CRF").string()), KC(1, 0));  // file names keep their case
    std::strcpy(list.name, "Upper");
    std::strcpy(list.fileName, "Upper.CRF");
    ASSERT_EQ(DBM_Create(&list), DBM_OK);
    EXPECT_EQ(Detect((dir_ / "Upper.CRF").string()), KC(2, 2));  // extension in capitals
    EXPECT_EQ(Detect(Write("junk.crf", "junk")), KC(1, 0));
    EXPECT_EQ(Detect((dir_ / "absent.crf").string()), KC(1, 0));
    // A bare name without a folder part.
    EXPECT_EQ(Detect("nofolder.crf"), KC(1, 0));
}

TEST_F(DetectFileKindTest, ExchangeFilesByTheirRecordTypes) {
    const std::string head = "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        KC expected;
    };
    // The content depends on which records occur together: record 21 gives 2 in headless.ovx but 0
    // beside record 8 in obs-codes.ovx. Without the record 5 line of the common head, the kind
    // drops to 1.
    const Case cases[] = {
        {"codes.ovx", head + "20 name=\"L\"\r\n17 number=1 name=\"A\"\r\n#END\r\n", {3, 2}},
        {"points.ovx", head + "8 target=\"P\"\r\n34 name=\"P\"\r\n#END\r\n", {3, 1}},
        {"obs-codes.ovx", head + "8 target=\"P\"\r\n21 code=\"A\"\r\n#END\r\n", {3, 0}},
        {"bare.OVX", head + "#END\r\n", {3, 0}},
        {"headless.ovx", "#OVIX-TEXT 1\r\n21 code=\"A\"\r\n#END\r\n", {1, 2}},
        {"foreign.ovx", "\x01\x02OVIX binary", {1, 0}},
        // Records before a broken line count, as the analyser saw them; a cut file shows none.
        {"broken.ovx", head + "17 number=1 name=\"A\"\r\n17 nonsense\r\n#END\r\n", {3, 2}},
        {"cut.ovx", head + "17 number=1 name=\"A\"\r\n", {1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Detect(Write(c.name, c.bytes)), c.expected) << c.name;
}

TEST_F(DetectFileKindTest, NullPathLeavesOutputsAlone) {
    // Two different values, so that a swap would be noticed as well as an overwrite.
    int kind = 42, content = 43;
    EXPECT_EQ(DetectFileKind(nullptr, &kind, &content), 7);
    EXPECT_EQ(kind, 42);
    EXPECT_EQ(content, 43);
}

TEST(SplitDirAndName, Parts) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
    };
    // Only a dot after the last slash starts an extension, and of several the last one counts. The
    // folder keeps its slash, so the three parts joined give the path again.
    const Case cases[] = {
        {"/a/b/c.crf", "/a/b/", "c", ".crf"},
        {"/a.b/c", "/a.b/", "c", ""},
        {"c.tar.gz", "", "c.tar", ".gz"},
        {"/x/", "/x/", "", ""},
    };
    for (const Case& c : cases) {
        std::string folder, name, ext;
        SplitDirAndName(c.path, &folder, &name, &ext);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

}  // namespace
