// A code list with layers, codes of each kind, shortcuts and attributes of each value type,
// with choice lists and ranges, through the exchange format and through QXF code blocks.
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "data_exchange/formats/codelist/tests/codelist_fixture.h"
#include "data_exchange/formats/detection/detect_file_kind.h"

namespace codelist_test {
namespace {

// Builds the list both round trips start from. Range limits are spelled with six decimals because
// the import writes them so; "5" in place of "5.000000" would come back different. Shortcut 0 on
// AREA stands beside -1, the value for no shortcut, to show that the two are kept apart. AREA sets
// the fixed bit along with the option bit, since the import returns both for an option.
List Sample() {
    List l;
    l.description = "Survey office";
    l.listClass = 5000;
    l.layers = {"Kerbs", "Trees"};
    l.codes["KERB"] = {"Kerbs",
                       "Kerb stone",
                       2,
                       7,
                       {{"Height", 2, DBM_ATTR_RANGE | DBM_ATTR_VALUE | DBM_ATTR_MANDATORY,
                         "0.000000\x01"
                         "5.000000",
                         0.15},
                        {"Material", 1, DBM_ATTR_CHOICE | DBM_ATTR_VALUE,
                         "stone\x01"
                         "concrete\x01"
                         "steel",
                         2},
                        {"Note", 1, DBM_ATTR_VALUE, "ok", 1.0}}};
    l.codes["OAK"] = {"Trees",
                      "Oak tree",
                      1,
                      -1,
                      {{"Girth", 3, DBM_ATTR_RANGE | DBM_ATTR_FIXED,
                        "1.000000\x01"
                        "50.000000",
                        0},
                       {"Age", 1, 0, "", 0}}};
    l.codes["AREA"] = {"",
                       "Area",
                       3,
                       0,
                       {{"Use", 3, DBM_ATTR_CHOICE | DBM_ATTR_FIXED | DBM_ATTR_OPTION,
                         "1\x01"
                         "2",
                         0}}};
    l.codes["FREE"] = {"", "Free", 4, -1, {}};
    return l;
}

class RoundTrip : public TempFolder {};

TEST_F(RoundTrip, DatabaseThroughExchangeFileAndBack) {
    const List original = Sample();
    Build(dir_.string(), "Roads", original);
    ASSERT_EQ(CodelistDbToOVIX(Path("Roads.crf").c_str(), Path("roads.ovx").c_str(), nullptr, 2),
              0);
    int kind = 0, content = 0;
    // The exported file must also be recognised by its content: the analysis stops at the first
    // layer, code list, code or attribute record when no observation came before it.
    ASSERT_EQ(DetectFileKind(Path("roads.ovx").c_str(), &kind, &content), 0);
    EXPECT_EQ(kind, file_kind::kOvix);
    EXPECT_EQ(content, file_kind::kContentCodelist);

    ASSERT_EQ(OVIXToCodelistDb(Path("roads.ovx").c_str(), Path("Back.crf").c_str(), nullptr, 2), 0);
    const List back = Dump(dir_.string(), "Back.crf");
    List expected = original;
    // A text default travels as text; its number does not.
    expected.codes["KERB"].attributes[2].value = 0;
    EXPECT_EQ(back.description, expected.description);
    EXPECT_EQ(back.listClass, expected.listClass);
    EXPECT_EQ(back.layers, expected.layers);
    EXPECT_EQ(back.codes, expected.codes);
    // Neither conversion may leave a working file beside its result.
    EXPECT_EQ(OtherFiles({"Roads.crf", "roads.ovx", "Back.crf"}), std::vector<std::string>{});

    _DBM_CODELIST rec{};
    std::strcpy(rec.fileName, "Back.crf");
    ASSERT_EQ(DBM_Find(&rec, DBM_KEY_LIST_FILE, DBM_COMP_EQUAL), DBM_OK);
    EXPECT_STREQ(rec.name, "Back");  // the list is named after its file
    // 1e-6 of a day is about 0.09 seconds, which leaves room for rounding when the day number
    // passes through calendar fields.
    EXPECT_NEAR(rec.created, 60369.25, 1e-6);
}

// The way back is lossy by design of the blocks: layers, descriptions, kinds, shortcuts, attribute
// names and ranges have no word to travel in, so the codes return with kind 4 and text attributes.
TEST_F(RoundTrip, DatabaseThroughCodeBlocksAndBack) {
    Build(dir_.string(), "Roads", Sample());
    // The result is 0, not 6, because nothing is cut: "concrete" and "1.000000" fill the eight
    // characters exactly, and the blank word for Age, which has no value, does not count as a
    // loss.
    ASSERT_EQ(CodelistDbToQXF(Path("Roads.crf").c_str(), Path("roads.qxf").c_str(), nullptr, 2), 0);
    EXPECT_EQ(Read("roads.qxf"),
              "41....+    AREA 42....+       1 \r\n"
              "41....+    FREE \r\n"
              "41....+    KERB 42....+   0.150 43....+concrete 44....+      ok \r\n"
              "41....+     OAK 42....+1.000000 43....+         \r\n");
    ASSERT_EQ(QXFToCodelistDb(Path("roads.qxf").c_str(), Path("Back.crf").c_str(), nullptr, 2), 0);

    // What code blocks carry: the codes and their values as text attributes by position.
    const auto info = [](const char* name, const char* value) {
        return Attr{name, 1, DBM_ATTR_VALUE, value, 0};
    };
    std::map<std::string, Code> expected;
    expected["AREA"] = {"", "", 4, -1, {info("Info1", "1")}};
    expected["FREE"] = {"", "", 4, -1, {}};
    // Stripping leading zeros turns the word 0.150 into ".150".
    expected["KERB"] = {
        "", "", 4, -1, {info("Info1", ".150"), info("Info2", "concrete"), info("Info3", "ok")}};
    // The blank word 43 yields no attribute, so Age is gone.
    expected["OAK"] = {"", "", 4, -1, {info("Info1", "1.000000")}};
    const List back = Dump(dir_.string(), "Back.crf");
    EXPECT_EQ(back.codes, expected);
    // This class comes from the import itself, not from the sample: the blocks hold no class, and
    // CodeBlocksIntoANewDatabase gets 5000 too.
    EXPECT_EQ(back.listClass, 5000);
    EXPECT_EQ(OtherFiles({"Roads.crf", "roads.qxf", "Back.crf"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace codelist_test
