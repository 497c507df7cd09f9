// The output preview's text and the small rules of the pool dialogs and settings pages, on the
// fixture files and a template written for the preview's cases.
#include <gtest/gtest.h>

#include "format_editor/model/doc_format.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/output_preview.h"
#include "format_editor/model/pool_rules.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/settings_fields.h"
#include "format_editor/model/template_manager.h"
#include "format_editor/model/tests/test_support.h"

namespace rosmet {
namespace {

// Applications 5 and 7, each with a software string; output slots 3 (block header) and 4.
constexpr const char* kSampleTemplate =
    "[Sample_Generalities]\r\nStrLength=100\r\nFileHeader=1\r\nFileHeaderLength=80\r\n"
    "FileFooter=1\r\nFileFooterLength=60\r\nPrintFDefaultStrings=1\r\n"
    "[Sample_Applications]\r\nList=Five,Seven\r\n"
    "[Sample_Application_Five]\r\nId=5\r\nHeader=40\r\n"
    "[Sample_Application_Seven]\r\nId=7\r\nHeader=40\r\n"
    "[Sample_Formatstring_List]\r\nExport=Three,Four\r\n"
    "[Sample_Export_Three]\r\nID=3\r\nLength=100\r\nStrCount=2\r\nVarCount=2\r\nHeader=60\r\n"
    "[Sample_Export_Three_Variables]\r\nCode1=11\r\n"
    "[Sample_Export_Four]\r\nID=4\r\nLength=100\r\nStrCount=1\r\nVarCount=2\r\nHeader=0\r\n"
    "[Sample_Export_Four_Variables]\r\nCode1=11\r\n";

// Adds the sample template to the installation that the base fixture prepares. The order matters:
// the base SetUp comes first, then the template text is changed, and only then is it loaded, so
// later changes to tpl_text would not be seen. The new sections alone are not enough, as the
// template must also be named in TemplateList. The aliases below give the same fixture a suite
// name for each subject.
class ModelWithTemplates : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        test::Replace(tpl_text, "TemplateList=KRV700_Basic,KRV700_Plus",
                      "TemplateList=KRV700_Basic,KRV700_Plus,Sample");
        tpl_text += kSampleTemplate;
        LoadInstallation();
    }
    std::unique_ptr<CDocFormat> NewFormat(const char16_t* name) {
        auto doc = std::make_unique<CDocFormat>(engine);
        // The template has to be set before NewFormat, which starts the format from it. The check
        // in between names the template that was not found.
        doc->SetTemplate(manager->FindTemplate(name));
        EXPECT_NE(doc->GetTemplate(), nullptr) << ToUtf8(name);
        doc->NewFormat();
        return doc;
    }
    CPSEngineWin32 engine{g_adaptor};
};

// The ids are one run of three-digit groups. From 005007005 both groups 005 go and 007 stays; in
// 00500 the first group goes and the incomplete rest 00 is kept as it is.
TEST(RemoveApplicationId, DropsEveryEqualGroupOfThree) {
    struct Case {
        const char16_t *ids, *id, *kept;
    };
    for (const Case& c : {Case{u"005007", u"005", u"007"}, Case{u"005007005", u"005", u"007"},
                          Case{u"007", u"005", u"007"}, Case{u"", u"005", u""},
                          Case{u"00500", u"005", u"00"}, Case{u"050", u"005", u"050"}})
        EXPECT_EQ(RemoveApplicationId(c.ids, c.id), c.kept) << ToUtf8(c.ids);
}

using OutputPreview = ModelWithTemplates;

TEST_F(OutputPreview, LinesFollowSoftwareStringsBlockHeadersAndDefaults) {
    struct String {
        uint32_t code;
        const char16_t *text, *ids;
    };
    struct Case {
        const char* name;
        std::vector<String> strings;
        const char16_t* lines;
    };
    const String s5{13000005, u"S5", u""}, s7{13000007, u"S7", u""};
    // A code reads as 1, the kind, three digits for the slot and three for the number: 11003001 is
    // output string 1 of slot 3, and 13000005 the software string of application 5. Output strings
    // appear three times, all others once. In the fourth case A covers only application 5 in slot
    // 3, so D3 serves 7; slot 4 has no string of its own, so D4 serves both.
    const Case cases[] = {
        {"software string of 5, none of 7, no block header",
         {{13000005, u"S5", u""}, {11003001, u"A", u"005007"}},
         u"S5\nA\nA\nA\n"},
        {"with a block header",
         {s5, {12003000, u"B", u""}, {11003001, u"A", u"005007"}},
         u"S5\nB\nA\nA\nA\n"},
        {"no application ids, no block header", {{11003001, u"A", u""}}, u"A\nA\nA\n"},
        {"each slot's default output covers the applications its strings left",
         {s5, s7, {11003001, u"A", u"005"}, {17003000, u"D3", u""}, {17004000, u"D4", u""}},
         u"S5\nA\nA\nA\nS7\nD3\nD3\nD3\nS5\nD4\nD4\nD4\nS7\nD4\nD4\nD4\n"},
        {"a default output string shown bare when no application remains",
         {s5, s7, {11003001, u"A", u"005007"}, {17003000, u"D3", u""}},
         u"S5\nA\nA\nA\nS7\nA\nA\nA\nD3\nD3\nD3\n"},
        {"file header and footer around, strings in slot order",
         {{15000000, u"F", u""},
          {11004001, u"C", u""},
          {11003002, u"A2", u""},
          {14000000, u"H", u""}},
         u"H\nA2\nA2\nA2\nC\nC\nC\nF\n"},
        {"an empty format", {}, u""},
    };
    for (const Case& c : cases) {
        auto doc = NewFormat(u"Sample");
        // The strings are set in the order listed, which in the header and footer case is
        // deliberately not the printed order: the result must come from the codes.
        for (const String& s : c.strings) doc->SetFormatString(s.code, s.text, u"", s.ids);
        COutputPreview preview(*doc, *doc->GetTemplate());
        EXPECT_EQ(ToUtf8(preview.Build()), ToUtf8(c.lines)) << c.name;
    }
}

TEST_F(OutputPreview, StringsArePrintedWithTheSampleValues) {
    auto doc = NewFormat(u"KRV700_Basic");
    // PointId (string, default "PT1001") as "%-10.0s", then a literal percent sign.
    doc->SetFormatString(11010001, u"P=%-10.0s;%%", u"100011011", u"101");
    doc->SetFormatString(13000101, u"Survey", u"", u"");
    COutputPreview preview(*doc, *doc->GetTemplate());
    // The sample value has 6 characters and is padded on the right to 10, hence the four spaces.
    // The precision .0 does not cut it to nothing, as it would in C's printf.
    EXPECT_EQ(preview.Build(), u"Survey\nP=PT1001    ;%\nP=PT1001    ;%\nP=PT1001    ;%\n");
}

using PoolRules = ModelWithTemplates;

TEST_F(PoolRules, BlockTypeNamesAndUnknownVariables) {
    EXPECT_EQ(PoolBlockTypeName(manager.get(), 10, u"KRV700_Basic", 1), u"Measure");
    EXPECT_EQ(PoolBlockTypeName(manager.get(), 10, u"KRV700_Basic", 2), u"Read");
    EXPECT_EQ(PoolBlockTypeName(manager.get(), 12, u"KRV700_Basic", 1), u"General Header");
    // An unknown template and a missing manager both give the same placeholder text, so a caller
    // can show the result without checking either first.
    EXPECT_EQ(PoolBlockTypeName(manager.get(), 10, u"NoSuchTemplate", 1), u"*** no template ***");
    EXPECT_EQ(PoolBlockTypeName(nullptr, 10, u"KRV700_Basic", 1), u"*** no template ***");

    PoolStringRecord record;
    record.AddVariable({11, 0, 11, 0, 1});
    // The result is a variable code, or -1 when the templates know all of them. With two unknown
    // ones the first in the record's order is reported: 999, although 998 is smaller.
    EXPECT_EQ(FirstUnknownVariable(record, *manager), -1);
    record.AddVariable({999, 0, 8, 0, 1});
    record.AddVariable({998, 0, 8, 0, 1});
    EXPECT_EQ(FirstUnknownVariable(record, *manager), 999);

    PoolStringProperties props;
    props.block_type = u"Measure";
    props.length = u"12";
    // Assigning the info replaces just the five descriptive fields. The block type and the length
    // were set before and must survive, so the order of these assignments is part of the check.
    props = PoolStringInfo{{u"name", u"about", u"author", u"date", u"tpl"}};
    EXPECT_EQ(std::tuple(props.name, props.about, props.author, props.date_created,
                         props.template_name, props.block_type, props.length),
              std::tuple(WString(u"name"), WString(u"about"), WString(u"author"), WString(u"date"),
                         WString(u"tpl"), WString(u"Measure"), WString(u"12")));
}

TEST(SettingsFields, NumbersAndWholeNumbers) {
    struct Case {
        const char16_t* text;
        FieldCheck check;
        double value;
    };
    // The largest number with 15 digits, which a double still holds exactly. The limits are
    // inclusive, so this value passes and the next whole number is out of range.
    const double max = 999999999999999.0;
    for (const Case& c :
         {Case{u"2.5", FieldCheck::kOk, 2.5}, Case{u"  -1e3 ", FieldCheck::kOk, -1000},
          Case{u"999999999999999", FieldCheck::kOk, max},
          Case{u"1000000000000000", FieldCheck::kOutOfRange, 0},
          Case{u"", FieldCheck::kNotANumber, 0}, Case{u"2.5x", FieldCheck::kNotANumber, 0},
          Case{u"inf", FieldCheck::kNotANumber, 0}, Case{u"nan", FieldCheck::kNotANumber, 0}}) {
        double v = 0;
        EXPECT_EQ(ParseNumberField(c.text, -max, max, v), c.check) << ToUtf8(c.text);
        // The parsed value is compared only on success; after a refusal the test makes no demand
        // on v.
        if (c.check == FieldCheck::kOk) {
            EXPECT_EQ(v, c.value) << ToUtf8(c.text);
        }
    }
    struct Whole {
        const char16_t* text;
        FieldCheck check;
    };
    // Both limits, 0 and 8, are allowed. The 20-digit number does not fit a long long, yet it must
    // count as out of range and not as a non-number. A fraction such as 1.5 is not a whole number,
    // so it is refused as no number rather than by range.
    for (const Whole& c :
         {Whole{u"8", FieldCheck::kOk}, Whole{u"0", FieldCheck::kOk},
          Whole{u"9", FieldCheck::kOutOfRange}, Whole{u"-1", FieldCheck::kOutOfRange},
          Whole{u"99999999999999999999", FieldCheck::kOutOfRange},
          Whole{u"", FieldCheck::kNotANumber}, Whole{u"1.5", FieldCheck::kNotANumber}}) {
        long long v = -5;
        EXPECT_EQ(ParseWholeField(c.text, 0, 8, v), c.check) << ToUtf8(c.text);
    }
    EXPECT_EQ(FieldMessage(FieldCheck::kOutOfRange, true, u"1", u"8"),
              u"Enter a whole number between 1 and 8.");
    EXPECT_EQ(FieldMessage(FieldCheck::kNotANumber, false, u"", u""), u"Enter a number.");
}

using FormatUnitsTest = ModelWithTemplates;

TEST_F(FormatUnitsTest, InstrumentStateOnlyWhenNoUnitIsListed) {
    auto doc = NewFormat(u"KRV700_Basic");  // the profile's selected units: D, M, C, T
    FormatUnits units = ReadFormatUnits(*doc, *profile);
    EXPECT_FALSE(units.instrument);
    // Each entry is the position of the stored unit in its list, or -1 when the text is not in the
    // list, as for the 0 stored next. The text itself is kept in texts, so that an unlisted value
    // is not lost.
    EXPECT_EQ(units.listed, (std::array<int, 4>{1, 0, 0, 0}));
    doc->SetFileHeader(u"#T", u"0");
    units = ReadFormatUnits(*doc, *profile);
    EXPECT_FALSE(units.instrument);
    EXPECT_EQ(units.listed[2], -1);
    EXPECT_EQ(units.texts[2], u"0");
    // One unlisted unit did not set the instrument state; it takes all four.
    for (const char16_t* tag : kUnitTags) doc->SetFileHeader(tag, u"0");
    EXPECT_TRUE(ReadFormatUnits(*doc, *profile).instrument);

    // With the instrument state on, 0 is stored whatever is chosen. Otherwise the chosen position
    // picks the unit: in the first list 1 is D and 2 is R.
    EXPECT_EQ(UnitToStore(*profile, 0, true, 2, u"D"), u"0");
    EXPECT_EQ(UnitToStore(*profile, 0, false, 2, u"D"), u"R");
    EXPECT_EQ(UnitToStore(*profile, 2, false, -1, u"0"), u"0");  // nothing chosen: kept
    EXPECT_EQ(UnitToStore(*profile, 2, false, 1, u"0"), u"F");
}

TEST_F(ModelWithTemplates, AWriteBatchShowsOneBoxForItsFailedKeys) {
    CROSMETProfDefault* d = profile->GetProfDefault();
    const std::string before = *platform::ReadFile(App().profile_path);
    d->m_strStringValue = u"\u4e2d";  // not a character the file can hold
    {
        ProfileWriteBatch outer;
        {
            // A nested batch sees the failure itself but shows nothing when it closes; the box
            // waits for the outermost one. That is why the scopes are braced: the end of outer is
            // what brings up the box.
            ProfileWriteBatch inner;
            EXPECT_FALSE(d->WriteDefaults());
            EXPECT_TRUE(inner.Failed());
        }
        EXPECT_FALSE(d->WriteDefaults());
        EXPECT_TRUE(outer.Failed());
        EXPECT_TRUE(boxes.Shown().empty());  // not while a batch is open
    }
    // Two writes failed inside the batch, but there is one box, and its detail names the failed
    // key once under its section.
    ASSERT_EQ(test::Ids(boxes), std::vector<unsigned>{IDS_INI_WRITE_ERROR});
    EXPECT_EQ(test::DetailOf(boxes.Shown()[0]), u"\n\n[DefaultValues]\nStringValue=");
    // The keys that could be written were; the failed one kept its old value.
    EXPECT_EQ(*platform::ReadFile(App().profile_path), before);
    // Outside a batch a failure is the objects' own box again.
    EXPECT_FALSE(d->WriteDefaults());
    EXPECT_EQ(test::Ids(boxes).back(), IDS_NO_INITIALIZATION_DATA);
}

}  // namespace
}  // namespace rosmet
