/*
 * Checks the QXF code-block conversions in three directions: database to blocks, blocks to
 * database, and text code list to blocks. Inputs are built or written in a temporary folder, and
 * the output is compared character by character or through a dump of the new database. A word is
 * an identifier, a sign, eight characters and a blank, so many cases turn on what happens when a
 * value does not fit. One test limits the file size of the process to make an import fail while
 * writing.
 */
#include <sys/resource.h>

#include <csignal>

#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "data_exchange/formats/codelist/tests/codelist_fixture.h"
#include "platform/c_locale.h"

namespace codelist_test {
namespace {

class CodelistQxf : public TempFolder {};

// Choice values count from 1 and lose their fraction: 2.9 picks item 2, "b". Value 0, or no value
// bit at all, gives the first item, while 3 of 2 items gives a blank word. Type 3 is written as a
// whole number (42.4 gives 42) and type 2 with three decimals. A range without a value gives its
// lower limit as stored. Text over eight characters keeps seven and ends in "~".
TEST_F(CodelistQxf, DatabaseValuesAsTheyFitTheirWords) {
    List l;
    l.codes["BARE"] = {};
    l.codes["LONG"] = {"", "", 1, -1, {{"Name", 1, DBM_ATTR_VALUE, "abcdefghij", 1.0}}};
    l.codes["PICK"] = {"",
                       "",
                       1,
                       -1,
                       {{"First", 1, DBM_ATTR_CHOICE | DBM_ATTR_VALUE,
                         "a\x01"
                         "b\x01"
                         "c",
                         0},
                        {"Second", 1, DBM_ATTR_CHOICE | DBM_ATTR_VALUE,
                         "a\x01"
                         "b\x01"
                         "c",
                         2.9},
                        {"Beyond", 1, DBM_ATTR_CHOICE | DBM_ATTR_VALUE,
                         "a\x01"
                         "b",
                         3},
                        {"NoValue", 1, DBM_ATTR_CHOICE,
                         "x\x01"
                         "y",
                         2},
                        {"Int", 3, DBM_ATTR_VALUE, "", 42.4},
                        {"Real", 2, DBM_ATTR_VALUE, "", -1.5},
                        {"Range", 2, DBM_ATTR_RANGE,
                         "1.5\x01"
                         "9",
                         0},
                        {"NoItems", 1, DBM_ATTR_CHOICE | DBM_ATTR_VALUE, "", 0}}};
    Build(dir_.string(), "L", l);
    EXPECT_EQ(CodelistDbToQXF(Path("L.crf").c_str(), Path("l.qxf").c_str(), nullptr, 2), 6);
    EXPECT_EQ(
        Read("l.qxf"),
        "41....+    BARE \r\n"
        "41....+    LONG 42....+abcdefg~ \r\n"
        "41....+    PICK 42....+       a 43....+       b 44....+         "
        "45....+       x 46....+      42 47....+  -1.500 48....+     1.5 49....+         \r\n");
}

// A code line has room for the words 42 to 49, so the ninth attribute is dropped. 123456.5 would
// need the ten characters of "123456.500"; unlike text it is not shortened, since a cut number
// would read as another value, and the word stays blank. Either loss is reported as 6.
TEST_F(CodelistQxf, SurplusAndLongNumbersWarn) {
    List l;
    Code& c = l.codes["MANY"];
    for (int i = 1; i <= 9; ++i)
        c.attributes.push_back({"A" + std::to_string(i), 1, DBM_ATTR_VALUE, std::to_string(i), 0});
    l.codes["BIG"] = {"", "", 1, -1, {{"R", 2, DBM_ATTR_VALUE, "", 123456.5}}};
    Build(dir_.string(), "L", l);
    EXPECT_EQ(CodelistDbToQXF(Path("L.crf").c_str(), Path("l.qxf").c_str(), nullptr, 2), 6);
    EXPECT_EQ(Read("l.qxf"),
              "41....+     BIG 42....+         \r\n"
              "41....+    MANY 42....+       1 43....+       2 44....+       3 45....+       4 "
              "46....+       5 47....+       6 48....+       7 49....+       8 \r\n");
}

// The refusals separate null paths (7), the missing code-list flag (3) and files that cannot be
// opened or are no database (1). An empty list is no error and gives an empty file.
TEST_F(CodelistQxf, RefusalsOfTheDatabaseExport) {
    Build(dir_.string(), "L", List{});
    const std::string db = Path("L.crf"), qxf = Path("l.qxf");
    EXPECT_EQ(CodelistDbToQXF(nullptr, qxf.c_str(), nullptr, 2), 7);
    EXPECT_EQ(CodelistDbToQXF(db.c_str(), nullptr, nullptr, 2), 7);
    EXPECT_EQ(CodelistDbToQXF(db.c_str(), qxf.c_str(), nullptr, 1), 3);
    EXPECT_EQ(CodelistDbToQXF(Path("none.crf").c_str(), qxf.c_str(), nullptr, 2), 1);
    EXPECT_EQ(CodelistDbToQXF(Write("junk.crf", "junk").c_str(), qxf.c_str(), nullptr, 2), 1);
    EXPECT_EQ(CodelistDbToQXF(db.c_str(), Path("no/such/l.qxf").c_str(), nullptr, 2), 1);
    EXPECT_EQ(CodelistDbToQXF(db.c_str(), qxf.c_str(), nullptr, 2), 0);
    EXPECT_EQ(Read("l.qxf"), "");
}

// Leading blanks and zeros are stripped, so 00000012 becomes "12". A blank word makes no attribute
// but still uses up its position, which is why ZERO starts at Info2. Lines that hold no words are
// passed over without a warning.
TEST_F(CodelistQxf, CodeBlocksIntoANewDatabase) {
    Write("in.qxf",
          "41....+     ABC 42....+00000012 \r\n"
          "41....+     ABC 42....+       9 \r\n"  // known code: line ignored
          "41....+    ZERO 42....+         43....+00000000 44....+       5 \n"
          "41....+       1 42....+       2 43....+       3 44....+       4 45....+       5 "
          "46....+       6 47....+       7 48....+       8 49....+       9 40....+      10 "
          "41....+      11 \r"
          "not a word line\r\n"
          "\r\n");
    ASSERT_EQ(QXFToCodelistDb(Path("in.qxf").c_str(), Path("Out.crf").c_str(), nullptr, 2), 0);
    const List back = Dump(dir_.string(), "Out.crf");
    const auto info = [](const std::string& name, const std::string& value) {
        return Attr{name, 1, DBM_ATTR_VALUE, value, 0};
    };
    std::map<std::string, Code> expected;
    expected["ABC"] = {"", "", 4, -1, {info("Info1", "12")}};
    // An all-zero field is the value 0; attributes keep the position of their word.
    expected["ZERO"] = {"", "", 4, -1, {info("Info2", "0"), info("Info3", "5")}};
    // Nine words after the code are taken by position, whatever their identifier: word 40 with 10
    // becomes Info9, and the second word 41 with 11 is left out. Info1 therefore holds 2 and Info9
    // holds 10.
    Code& ten = expected["1"] = {"", "", 4, -1, {}};
    for (int i = 1; i <= 9; ++i)
        ten.attributes.push_back(info("Info" + std::to_string(i), std::to_string(i + 1)));
    EXPECT_EQ(back.codes, expected);
    EXPECT_EQ(back.listClass, 5000);
}

TEST_F(CodelistQxf, ImportReplacesOnlyOnSuccess) {
    List old;
    old.codes["OLD"] = {};
    Build(dir_.string(), "Dest", old);
    const std::string before = Read("Dest.crf");
    const std::string dest = Path("Dest.crf");

    EXPECT_EQ(QXFToCodelistDb(Path("missing.qxf").c_str(), dest.c_str(), nullptr, 2), 1);
    // The file is missing here too, so 3 instead of 1 shows that the flag is tested before the
    // input is opened.
    EXPECT_EQ(QXFToCodelistDb(Path("missing.qxf").c_str(), dest.c_str(), nullptr, 1), 3);
    EXPECT_EQ(QXFToCodelistDb(nullptr, dest.c_str(), nullptr, 2), 7);
    EXPECT_EQ(Read("Dest.crf"), before);

    // The disk fills up half-way through a large import.
    std::string big;
    // Each line is 50 bytes, so 4000 lines make 200000. The file has to be written before the
    // limit of 65536 bytes is set, or this step itself would fail.
    for (int i = 0; i < 4000; ++i)
        big += "41....+" + platform::CFormat("%8d", i) + " 42....+aaaaaaaa 43....+bbbbbbbb \r\n";
    Write("big.qxf", big);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the import can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering just the soft limit lets the process raise it again without special rights.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the handler are restored. An assertion
    // that returned in between would leave the later tests running under the small limit.
    const int failed = QXFToCodelistDb(Path("big.qxf").c_str(), dest.c_str(), nullptr, 2);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(failed, 0);
    EXPECT_EQ(Read("Dest.crf"), before);
    EXPECT_EQ(OtherFiles({"Dest.crf", "big.qxf"}), std::vector<std::string>{});

    // With room, the import replaces the old list.
    ASSERT_EQ(QXFToCodelistDb(Path("big.qxf").c_str(), dest.c_str(), nullptr, 2), 0);
    const List back = Dump(dir_.string(), "Dest.crf");
    EXPECT_EQ(back.codes.size(), 4000u);
    EXPECT_EQ(back.codes.count("OLD"), 0u);
}

// After seven header lines, a record is six lines: the code and five values, with "-" for an empty
// one. Trailing empty values get no word, while an empty one before a later value gets a blank
// word so that the later value keeps its identifier. In NEG, -5 therefore stays in word 43. Lines
// missing from a cut last record count as empty.
TEST_F(CodelistQxf, TextFileRecordsAsCodeBlocks) {
    // The first line is the marker that DetectFileKind looks for at the start of a ".cde" file.
    const std::string header = "@new_lst_orig\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n";
    struct Case {
        std::string records;
        std::string qxf;
        int result;
    };
    const Case cases[] = {
        {"TREE\r\nOak\r\n12\r\n-\r\n-\r\n-\r\n",
         "41....+    TREE 42....+     Oak 43....+      12 \r\n", 0},
        {"BARE\r\n-\r\n-\r\n-\r\n-\r\n-\r\n", "41....+    BARE \r\n", 0},
        // Only an exact "-" is empty: "-5" is a value, a "-" inside the record a blank word.
        {"NEG\r\n-\r\n-5\r\n-\r\n-\r\n-\r\n",
         "41....+     NEG 42....+         43....+      -5 \r\n", 0},
        {"ALL\n1\n2\n3\n4\n5\n",
         "41....+     ALL 42....+       1 43....+       2 44....+       3 45....+       4 "
         "46....+       5 \r\n",
         0},
        {"LONG\r\nabcdefghij\r\n-\r\n-\r\n-\r\n-\r\n", "41....+    LONG 42....+abcdefg~ \r\n", 6},
        {"CUT\r\nx\r\n", "41....+     CUT 42....+       x \r\n", 0},  // cut last record
        {"", "", 0},
    };
    for (const Case& c : cases) {
        Write("list.cde", header + c.records);
        EXPECT_EQ(CodelistFileToQXF(Path("list.cde").c_str(), Path("l.qxf").c_str(), nullptr, 2),
                  c.result)
            << c.records;
        EXPECT_EQ(Read("l.qxf"), c.qxf) << c.records;
    }
    EXPECT_EQ(CodelistFileToQXF(Path("none.cde").c_str(), Path("l.qxf").c_str(), nullptr, 2), 1);
    EXPECT_EQ(CodelistFileToQXF(Path("list.cde").c_str(), Path("l.qxf").c_str(), nullptr, 0), 3);
    EXPECT_EQ(CodelistFileToQXF(Path("list.cde").c_str(), nullptr, nullptr, 2), 7);
}

}  // namespace
}  // namespace codelist_test
