/*
 * Checks the exchange-file conversions end to end: points into QXF coordinate lines, a code list
 * into a database, and a database out to text. The fixture tests write or build a small input in a
 * temporary folder, call a conversion with a flag (1 for points, 2 for code lists) and compare the
 * return code and the resulting file or dumped database. Two of them put an old target in place
 * first and expect failed runs to leave it unchanged. The last test calls the import's create,
 * close and callback functions directly, because these work on state shared between calls.
 */
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/codelist/tests/codelist_fixture.h"

namespace codelist_test {
namespace {

const std::string kHead = "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n";
// An input that stops before this trailer is refused with 4, as the cut files below show.
const std::string kEnd = "#END\r\n";

class CodelistOvix : public TempFolder {};

// Coordinates come out as rounded thousandths in 16 digits: 1.2 gives 1200 and -3.4567 gives
// -3457. The digit before the sign is 0 for length_unit=10 and 1 for length_unit=12. The point
// with flags=1 yields no line.
TEST_F(CodelistOvix, PointsAsQxfCoordinateLines) {
    Write("m.ovx", kHead + "6 length_unit=10\r\n" +
                       "34 name=\"P1\" easting=1.2 northing=-3.4567 height=0\r\n" +
                       "34 name=\"SKIP\" easting=1 flags=1\r\n" + kEnd);
    ASSERT_EQ(OVIXPointsToQXF(Path("m.ovx").c_str(), Path("m.qxf").c_str(), nullptr, 1), 0);
    const std::string line =
        "*11....+00000000000000P1 81...0+0000000000001200 "
        "82...0-0000000000003457 83...0+0000000000000000 \r\n";
    // The starred point word takes 25 characters, the three coordinate words 24 each and the line
    // end 2, which makes 99.
    EXPECT_EQ(line.size(), 99u);
    EXPECT_EQ(Read("m.qxf"), line);

    // Here lengths are converted to feet: 1.2 / 0.3048 is about 3.937, written as 3937. The absent
    // northing and height become zeros, not blanks.
    Write("f.ovx", kHead + "6 length_unit=12\r\n34 name=\"P1\" easting=1.2\r\n" + kEnd);
    ASSERT_EQ(OVIXPointsToQXF(Path("f.ovx").c_str(), Path("f.qxf").c_str(), nullptr, 1), 0);
    EXPECT_EQ(Read("f.qxf"),
              "*11....+00000000000000P1 81...1+0000000000003937 "
              "82...1+0000000000000000 83...1+0000000000000000 \r\n");
}

// 1e14 in thousandths is 1e17, 18 digits for a field of 16, so the field goes blank, sign
// included, just as for nan. The 20-character name keeps its first 16 characters. Both lines are
// still written, and result 6 reports the loss.
TEST_F(CodelistOvix, PointsThatDoNotFitWarn) {
    Write("big.ovx", kHead + "34 name=\"P\" easting=1e14 northing=nan\r\n" +
                         "34 name=\"12345678901234567890\" height=1\r\n" + kEnd);
    ASSERT_EQ(OVIXPointsToQXF(Path("big.ovx").c_str(), Path("big.qxf").c_str(), nullptr, 1), 6);
    EXPECT_EQ(Read("big.qxf"),
              "*11....+000000000000000P 81...0                  82...0                  "
              "83...0+0000000000000000 \r\n"
              "*11....+1234567890123456 81...0+0000000000000000 82...0+0000000000000000 "
              "83...0+0000000000001000 \r\n");
}

TEST_F(CodelistOvix, PointConversionRefusals) {
    const std::string qxf = Path("out.qxf");
    Write("out.qxf", "old");
    // Point A precedes the unit record, so this refusal comes after a point has been read; the old
    // target has to survive that as well.
    Write("inch.ovx", kHead + "34 name=\"A\"\r\n6 length_unit=11\r\n34 name=\"B\"\r\n" + kEnd);
    EXPECT_EQ(OVIXPointsToQXF(Path("inch.ovx").c_str(), qxf.c_str(), nullptr, 1), 5);
    Write("bad.ovx", kHead + "34 name=\"A\" colour=3\r\n" + kEnd);
    EXPECT_EQ(OVIXPointsToQXF(Path("bad.ovx").c_str(), qxf.c_str(), nullptr, 1), 4);
    Write("cut.ovx", kHead + "34 name=\"A\"\r\n");
    EXPECT_EQ(OVIXPointsToQXF(Path("cut.ovx").c_str(), qxf.c_str(), nullptr, 1), 4);
    // A hex escape takes in every hex digit that follows, so the literal is split to keep the E of
    // "ELF" out of "\x7f".
    Write("foreign.ovx",
          "\x7f"
          "ELF");
    EXPECT_EQ(OVIXPointsToQXF(Path("foreign.ovx").c_str(), qxf.c_str(), nullptr, 1), 1);
    EXPECT_EQ(OVIXPointsToQXF(Path("none.ovx").c_str(), qxf.c_str(), nullptr, 1), 1);
    // The same file gives 4 with flag 1; getting 3 here shows that the missing points flag takes
    // precedence over the file's format error.
    EXPECT_EQ(OVIXPointsToQXF(Path("bad.ovx").c_str(), qxf.c_str(), nullptr, 2), 3);
    EXPECT_EQ(OVIXPointsToQXF(nullptr, qxf.c_str(), nullptr, 1), 7);
    EXPECT_EQ(Read("out.qxf"), "old");  // nothing failed over the old file

    // The caller's error file gets the analyser's messages.
    EXPECT_EQ(OVIXPointsToQXF(Path("bad.ovx").c_str(), qxf.c_str(), Path("errors.txt").c_str(), 1),
              4);
    EXPECT_EQ(Read("errors.txt"), "line 3: unknown field \"colour\"\r\n");
}

// Record numbers exist just to link records: a code names its layer by number, an attribute its
// code by number or text, and its choice list by number. Choices keep their file order, so list 3
// becomes red, green, blue although an entry of list 9 stands between them. Code 12 repeats the
// text SIGN: it changes neither kind nor layer of the first SIGN, but its number now leads there,
// which is how Shape ends up beside Colour.
TEST_F(CodelistOvix, ImportOfCodesAttributesAndChoiceLists) {
    Write("in.ovx",
          kHead +
              "20 name=\"ignored\" description=\"Office\" year=2024 month=2 day=29 hour=6 "
              "class=77\r\n"
              "17 number=4 name=\"Roads\"\r\n"
              "17 number=5 name=\"Roads\"\r\n"  // same name: the same layer
              "19 list=3 text=\"red\"\r\n19 list=9 text=\"other\"\r\n"
              "19 list=3 text=\"green\"\r\n19 list=3 text=\"blue\"\r\n"
              "21 number=10 code=\"SIGN\" description=\"Sign\" kind=111 layer=5 shortcut=12\r\n"
              "21 number=11 code=\"POST\" kind=999 flags=1\r\n"
              "21 number=12 code=\"SIGN\" kind=110 layer=4 flags=1\r\n"  // known: found by text
              "22 name=\"Colour\" type=100 code_number=10 choice_list=3 flags=1 value=2\r\n"
              "22 name=\"Shape\" type=100 code_number=12 choice_list=3 flags=3\r\n"
              "22 name=\"Label\" type=100 code=\"POST\" value_text=\"A1\" mandatory=130\r\n"
              "22 name=\"Plain\" type=100 code=\"POST\" flags=2 fixed=130\r\n"
              "22 name=\"Width\" type=101 code=\"POST\" lowest=-1.5 highest=2 value=0.5 "
              "option=130\r\n"
              "22 name=\"Width\" type=102 code=\"POST\" flags=2\r\n"  // exists: no error
              // Choice bit without a list number: neither a choice list nor a range.
              "22 name=\"Odd\" type=101 code=\"POST\" flags=1 lowest=1 highest=2 value=3\r\n"
              "34 name=\"P\"\r\n" +
              kEnd);
    ASSERT_EQ(OVIXToCodelistDb(Path("in.ovx").c_str(), Path("Signs.crf").c_str(), nullptr, 2), 0);
    const List back = Dump(dir_.string(), "Signs.crf");
    EXPECT_EQ(back.description, "Office");
    EXPECT_EQ(back.listClass, 77);
    EXPECT_EQ(back.layers, std::vector<std::string>{"Roads"});
    // Choices and range limits are stored as one text joined by \x01, limits with six decimals.
    // The literals are split after \x01 because a following hex digit, such as the b of "blue",
    // would otherwise join the escape.
    std::map<std::string, Code> expected;
    expected["SIGN"] = {"Roads",
                        "Sign",
                        3,
                        12,
                        {{"Colour", 1, DBM_ATTR_CHOICE | DBM_ATTR_VALUE,
                          "red\x01"
                          "green\x01"
                          "blue",
                          2},
                         {"Shape", 1, DBM_ATTR_CHOICE,
                          "red\x01"
                          "green\x01"
                          "blue",
                          0}}};
    // Kind 999 comes back as 1 and the absent shortcut as -1. Width carries both the fixed and the
    // option bit although its record gives just option=130.
    expected["POST"] = {
        "",
        "",
        1,
        -1,
        {{"Label", 1, DBM_ATTR_MANDATORY | DBM_ATTR_VALUE, "A1", 0},
         {"Plain", 1, DBM_ATTR_FIXED, "", 0},
         {"Width", 2, DBM_ATTR_RANGE | DBM_ATTR_VALUE | DBM_ATTR_FIXED | DBM_ATTR_OPTION,
          "-1.500000\x01"
          "2.000000",
          0.5},
         {"Odd", 2, DBM_ATTR_VALUE, "", 3}}};
    EXPECT_EQ(back.codes, expected);

    // The list is named after its file, not after the record's name field. The creation time is a
    // Modified Julian Date: 2024-02-29 is day 60369, and 6 hours are 0.25 of a day.
    _DBM_CODELIST rec{};
    std::strcpy(rec.fileName, "Signs.crf");
    ASSERT_EQ(DBM_Find(&rec, DBM_KEY_LIST_FILE, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_STREQ(rec.name, "Signs");
    EXPECT_DOUBLE_EQ(rec.created, 60369.25);
}

// Failing after 300 accepted codes shows that the import does not write into the destination as it
// goes: the old file must stay identical byte for byte, with no working file left beside it.
TEST_F(CodelistOvix, FailedImportLeavesTheDatabaseAsItWas) {
    List old;
    old.codes["OLD"] = {"", "Old code", 1, -1, {{"A", 1, DBM_ATTR_VALUE, "x", 1}}};
    Build(dir_.string(), "Dest", old);
    const std::string before = Read("Dest.crf");
    const std::string dest = Path("Dest.crf");
    const std::vector<std::string> known = {"Dest.crf", "in.ovx"};

    struct Case {
        const char* what;
        std::string text;
        int result;
    };
    std::string manyCodes;
    for (int i = 1; i <= 300; ++i)
        manyCodes += "21 number=" + std::to_string(i) + " code=\"C" + std::to_string(i) + "\"\r\n";
    const Case cases[] = {
        // Half-way, after 300 codes, a code names a layer that never came.
        {"unknown layer", kHead + manyCodes + "21 number=999 code=\"X\" layer=7\r\n" + kEnd, 1},
        {"unknown code", kHead + manyCodes + "22 name=\"A\" code_number=777\r\n" + kEnd, 1},
        {"empty layer name", kHead + "17 number=1 name=\"\"\r\n" + kEnd, 1},
        {"format error", kHead + manyCodes + "21 code=\"0123456789\"\r\n" + kEnd, 4},
        {"cut file", kHead + manyCodes, 4},
        {"foreign file", "OVIX\x01\x02\x03", 1},
    };
    for (const Case& c : cases) {
        Write("in.ovx", c.text);
        EXPECT_EQ(OVIXToCodelistDb(Path("in.ovx").c_str(), dest.c_str(), nullptr, 2), c.result)
            << c.what;
        EXPECT_EQ(Read("Dest.crf"), before) << c.what;
        EXPECT_EQ(OtherFiles(known), std::vector<std::string>{}) << c.what;
    }
    // in.ovx still holds the foreign file from the last case, which gives 1 with the right flag,
    // so 3 means the flag decides first.
    EXPECT_EQ(OVIXToCodelistDb(Path("in.ovx").c_str(), dest.c_str(), nullptr, 1), 3);
    EXPECT_EQ(OVIXToCodelistDb(nullptr, dest.c_str(), nullptr, 2), 7);
    EXPECT_EQ(Read("Dest.crf"), before);

    // A good file replaces the old database.
    Write("in.ovx", kHead + manyCodes + kEnd);
    ASSERT_EQ(OVIXToCodelistDb(Path("in.ovx").c_str(), dest.c_str(), nullptr, 2), 0);
    const List back = Dump(dir_.string(), "Dest.crf");
    EXPECT_EQ(back.codes.size(), 300u);
    EXPECT_EQ(back.codes.count("OLD"), 0u);
    EXPECT_EQ(OtherFiles(known), std::vector<std::string>{});
}

TEST_F(CodelistOvix, ExportRefusals) {
    Build(dir_.string(), "L", List{});
    const std::string ovx = Path("l.ovx");
    EXPECT_EQ(CodelistDbToOVIX(nullptr, ovx.c_str(), nullptr, 2), 7);
    EXPECT_EQ(CodelistDbToOVIX(Path("L.crf").c_str(), ovx.c_str(), nullptr, 1), 3);
    EXPECT_EQ(CodelistDbToOVIX(Path("none.crf").c_str(), ovx.c_str(), nullptr, 2), 1);
    EXPECT_EQ(CodelistDbToOVIX(Path("L.crf").c_str(), Path("no/dir/l.ovx").c_str(), nullptr, 2), 1);
    EXPECT_FALSE(fs::exists(ovx));
    ASSERT_EQ(CodelistDbToOVIX(Path("L.crf").c_str(), ovx.c_str(), nullptr, 2), 0);
    const std::string text = Read("l.ovx");
    // The first 14 characters of kHead are its first line with the line end. A reverse search from
    // position 0 can match just at the start, which makes this a prefix test.
    EXPECT_EQ(text.rfind(kHead.substr(0, 14) + "1 numbers=1,2\r\n5 version=1 converter=\"OVIX "
                                               "Converter, Version 1.0\"\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\r\n15 numbers=31,32,209,28,26,33,34,35,36,207,208\r\n20 name=\"L\""),
              std::string::npos);
}

// Closing with nothing open counts as success, while a record arriving with no database open makes
// the callback stop the analysis.
TEST(CodelistImportState, CreateAndCloseWithoutAnImport) {
    EXPECT_EQ(CreateCodelistDb(nullptr, "x.crf"), 3351);
    EXPECT_EQ(CloseCodelistDb(), 0);
    OVX_LAYER layer{};
    EXPECT_EQ(CodelistImportCallback(OVX_REC_LAYER, &layer), OVX_STOP);  // no database open
}

}  // namespace
}  // namespace codelist_test
