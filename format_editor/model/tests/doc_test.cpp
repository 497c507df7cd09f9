// A variable's conversion, the document data over a format file, and its validation against
// the template and the profile, on the fixture files.
#include <gtest/gtest.h>

#include "format_editor/model/doc_format.h"
#include "format_editor/model/edit_var.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/rosmet_doc.h"
#include "format_editor/model/template_manager.h"
#include "format_editor/model/tests/test_support.h"
#include "hosting/active_flags.h"

namespace rosmet {
namespace {

// Shared ground for the document tests. Each test gets the loaded installation and the bytes of
// one valid format file. It changes a copy of those bytes, writes it through Open and looks at the
// document or at the message boxes recorded on the way.
class RosmetDoc : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        LoadInstallation();
        // Tests copy this before altering it, so the rows of a table do not see each other's
        // changes.
        good = test::ReadFixture("frt/good.frt");
    }
    // Opens a file the way the document does: template name first, then the load.
    bool Open(const std::string& bytes, const std::string& name = "good.frt",
              const char16_t* tpl = nullptr) {
        // The file is really written, so a later step of the same test can load it again by name
        // without going through Open.
        const std::string path = dir.File(name);
        EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
        // A fresh document replaces the one from the last Open, so no strings or header values
        // carry over between files.
        doc = std::make_unique<CDocFormat>(engine);
        WString template_name;
        if (!doc->ReadTemplateName(path, template_name)) return false;
        // A template passed by the test wins over the one named in the file. That is how a valid
        // file meets a template too small for it.
        doc->SetTemplate(manager->FindTemplate(tpl ? WString(tpl) : template_name));
        return doc->LoadFormat(path);
    }
    CPSEngineWin32 engine{g_adaptor};
    // Null until the first Open. Declared after the engine it is built with, so it is destroyed
    // before it.
    std::unique_ptr<CDocFormat> doc;
    std::string good;
};

// Covers building a printf-style spec from the fields, parsing one back, and the defaults of a new
// variable. The constructor's flag is true for the output form and false for the input form.
TEST_F(RosmetDoc, ConversionsBuildAndParseOnlyTheirOwnForm) {
    CROSMETEditVar f(31, true);  // HzAngle, floating
    // Sign 1 gives "+", Align 0 leaves out "-", and FillCharacter 0 gives the "0" before the
    // length 10. With FillCharacter 1, as for Count below, no "0" is written.
    f.Sign = 1, f.Align = 0, f.FillCharacter = 0, f.Length = 10, f.Precision = 3;
    f.Representation = 0, f.AlternateFormat = 0;
    EXPECT_EQ(f.GetConversionSpec(), u"%+010.3f");
    CROSMETEditVar g(31, true);
    EXPECT_TRUE(g.ParseOutputSpec(u"%+010.3f"));
    EXPECT_EQ(std::tuple(g.Sign, g.Align, g.FillCharacter, g.Length, g.Precision, g.Representation),
              std::tuple(1, 0, 0, 10, 3, 0));
    // printf would accept both of these specs, the parser accepts neither: one has "-" ahead of
    // "+", the other has no precision.
    EXPECT_FALSE(g.ParseOutputSpec(u"%-+10.3f"));
    EXPECT_FALSE(g.ParseOutputSpec(u"%10f"));
    EXPECT_TRUE(g.ParseOutputSpec(u"%#-12.2E"));
    // An integer variable is still written with an "f" conversion and precision 0, so the output
    // spec ends in ".0f" and not in "d".
    CROSMETEditVar i(41, true);  // Count, integer
    i.Length = 6, i.Align = 0, i.FillCharacter = 1, i.Sign = 0;
    EXPECT_EQ(i.GetConversionSpec(), u"%6.0f");
    CROSMETEditVar c(51, true);  // Quality, character
    // Precision is not set here; the ".1" in the result comes with the character variable itself.
    c.Align = 1, c.Length = 3;
    EXPECT_EQ(c.GetConversionSpec(), u"%-3.1s");
    CROSMETEditVar s(11, true);  // PointId, string
    // A length of 0 is left out of the spec, while a precision of 0 is still written as ".0".
    s.Length = 0, s.Precision = 0, s.Align = 0, s.FillCharacter = 1;
    EXPECT_EQ(s.GetConversionSpec(), u"%.0s");
    CROSMETEditVar in(41, false);
    // The "*" ends up in SubpressAssignment and the width in Length. A width of 21 and any
    // precision at all, as in "%8.2d", make the input form fail.
    EXPECT_TRUE(in.ParseInputSpec(u"%*8d"));
    EXPECT_EQ(in.SubpressAssignment, 1);
    EXPECT_EQ(in.Length, 8);
    EXPECT_FALSE(in.ParseInputSpec(u"%21d"));
    EXPECT_FALSE(in.ParseInputSpec(u"%8.2d"));
    // A new variable takes the profile's defaults of its class.
    EXPECT_EQ(CROSMETEditVar(31, true).GetConversionSpec(), u"%12.3f");
    EXPECT_EQ(CROSMETEditVar(11, true).GetConversionSpec(), u"%-10.0s");
    EXPECT_EQ(CROSMETEditVar(21, true).m_nWidthClass, 12);
    // The last three of the nine digits are the variable's code, here 021 for 21.
    EXPECT_EQ(CROSMETEditVar(21, true).GetCodeString(), u"112208021");

    int start = 0, end = 0;
    // The doubled percent at 1 and 2 is literal and skipped. The conversion starts at 4, and the
    // end is inclusive: 8 is the index of its "f".
    EXPECT_TRUE(CROSMETEditVar::FindConversion(u"A%%B%5.2fC", start, end));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 8);
    EXPECT_FALSE(CROSMETEditVar::FindConversion(u"100%%", start, end));
}

// The constructor takes both texts by reference. It replaces the first conversion left in the text
// with the variable's name between the markers 1 and 2, and removes the first nine digits from the
// groups. Building variables in a row therefore walks through the string, and their order matters.
TEST_F(RosmetDoc, TextConstructorTurnsConversionsIntoTokens) {
    WString text = u"P=%-10.0s H=%12.4f";
    WString groups = u"000011011100108031";
    int ok = 0;
    CROSMETEditVar a(text, groups, ok, true);
    EXPECT_EQ(ok, 1);
    CROSMETEditVar b(text, groups, ok, true);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(text, u"P=\u0001PointId\u0002 H=\u0001HzAngle\u0002");
    EXPECT_EQ(groups, u"");
    EXPECT_EQ(b.m_flags.GetBits(), 1);
    WString other = u"%d";
    WString unknown = u"000000999";
    // An unknown code, 999, reports 0 and leaves the text alone, but its nine digits are consumed
    // all the same.
    CROSMETEditVar x(other, unknown, ok, true);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(unknown, u"");
    EXPECT_EQ(other, u"%d");
}

TEST_F(RosmetDoc, GoodFileOpensWithItemCodesAndThreeTexts) {
    ASSERT_TRUE(Open(good)) << (boxes.Shown().empty() ? "" : boxes.Shown()[0].text);
    EXPECT_TRUE(boxes.Shown().empty());
    std::vector<uint32_t> codes;
    for (int i = 0; i < doc->GetFormat().GetCount(); ++i)
        codes.push_back(doc->GetFormat().GetPoolAt(i)->GetItemCode());
    EXPECT_EQ(codes,
              (std::vector<uint32_t>{11010001, 11010002, 17010000, 12010000, 11011001, 13000101,
                                     14000000, 15000000, 21010001, 24010000, 26010000}));
    WString text, vars, apps;
    ASSERT_TRUE(doc->GetFormatString(11010001, text, vars, apps));
    EXPECT_EQ(text, u"%-10.0s%12.4f");
    // A group's digits are arranged differently in the file, where this text reads
    // 011000011108001031. The last three digits of a group, the code, are the same in both.
    EXPECT_EQ(vars, u"000011011100108031");
    EXPECT_EQ(apps, u"101");
    ASSERT_TRUE(doc->GetFormatString(13000101, text, vars, apps));
    // The application of this string is part of its item code, the closing 101, so the third text
    // comes back empty.
    EXPECT_EQ(apps, u"");
    EXPECT_FALSE(doc->GetFormatString(11099001, text, vars, apps));

    WString preview;
    doc->PreviewFormatString(preview, u"%-10.0s%12.4f", u"000011011100108031");
    // "PT1001" is padded to 10 and "123.4567" to 12, which puts eight blanks between them. The
    // precision 0 of "%-10.0s" does not cut the text, as it would in printf.
    EXPECT_EQ(preview, u"PT1001        123.4567");
    // Two conversions but one group: the missing variable turns the whole preview into the error
    // text.
    doc->PreviewFormatString(preview, u"%s %s", u"000011011");
    EXPECT_EQ(preview, u"object not found");

    // A second document does not take the preview over, nor does closing it break the first.
    {
        CDocFormat other(engine);
        other.GetFormat().SetDefaultValue(11, u"other");
    }
    doc->PreviewFormatString(preview, u"%s", u"000000999");
    EXPECT_EQ(preview, u"object not found");
}

// Header values are set and read by their item names, and may come back in another form than they
// went in: "Meter" as "M", "0.5" with eight decimals.
TEST_F(RosmetDoc, HeaderItemsUseTheDocumentMapping) {
    CDocFormat d(engine);
    EXPECT_TRUE(d.SetFileHeader(u"@Dd", u"1.5"));
    EXPECT_EQ(d.GetFormat().GetDefaultValue(8), u"1.5");  // written on the "@Df" line
    EXPECT_TRUE(d.SetFileHeader(u"#L", u"Meter"));
    WString v;
    EXPECT_TRUE(d.GetFileHeader(u"#L", v));
    EXPECT_EQ(v, u"M");
    EXPECT_TRUE(d.SetFileHeader(u"&L", u"0.5"));
    EXPECT_TRUE(d.GetFileHeader(u"&L", v));
    EXPECT_EQ(v, u"0.50000000");
    std::vector<uint32_t> active_while_shown;
    // The hook runs while a box is up and records the active flag at that moment: 0 for both
    // boxes, and 1 again once they are closed.
    boxes.WhileShown([&](const auto&) { active_while_shown.push_back(GetActiveFlag()); });
    EXPECT_FALSE(d.SetFileHeader(u"#X", u"1"));
    EXPECT_FALSE(d.GetFileHeader(u"%Q", v));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "programming error in CDocFormat::SetFileHeader");
    EXPECT_EQ(boxes.Shown()[0].string_id, 0u);
    EXPECT_EQ(boxes.Shown()[0].type, unsigned(platform::MB_OK));
    EXPECT_EQ(active_while_shown, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(GetActiveFlag(), 1u);
    std::string bytes;
    ASSERT_EQ(d.GetFormat().Write(1, bytes), kOk);
    EXPECT_NE(bytes.find("@Df1.5\r\n"), std::string::npos);
}

TEST_F(RosmetDoc, NewFormatSaveAndReopen) {
    CDocFormat d(engine);
    // The template has to be set before NewFormat, which takes the slot count, instrument and
    // format type from it.
    d.SetTemplate(manager->FindTemplate(u"KRV700_Basic"));
    ASSERT_TRUE(d.NewFormat());
    CFormatEx& f = d.GetFormat();
    EXPECT_EQ(f.GetSlotCount(), 12);
    EXPECT_EQ(f.GetInstrument(), u"KRV700");
    EXPECT_EQ(f.GetFormatType(), u"KRV700_Basic");
    EXPECT_EQ(f.GetAuthor(), u"Rosmet");
    EXPECT_EQ(f.GetUnitChar(1), 'D');
    EXPECT_EQ(f.GetDefaultValue(8), u"-9999.999");
    EXPECT_EQ(f.GetDefaultValue(1), u"-9999");
    WString v;
    d.GetFileHeader(u"&L", v);
    EXPECT_EQ(v, u"1.00000000");
    // Strings set through the document; a code that has none yet creates it with number 0.
    d.SetFormatString(11010002, u"N=%6.0f", u"000004041", u"101");
    d.SetFormatString(13000101, u"SURVEY", u"", u"");
    d.SetFormatString(11010005, u"", u"", u"");
    PoolStringRecord* r = nullptr;
    ASSERT_EQ(f.FindByItemCode(&r, 11010002), kOk);
    // The digits 1, 1 and 010 of the item code give the first three parts of the key. The closing
    // 002 does not enter it; the last part is 0.
    EXPECT_EQ(r->GetKey(), (FormatStringKey{1, 1, 10, 0}));
    EXPECT_EQ(r->Variables()[0], (FormatVariable{41, 0, 4, 0, 0}));  // types from the pool
    ASSERT_EQ(f.FindByItemCode(&r, 13000101), kOk);
    // The id was not passed in, as the third text was empty. It comes from the last three digits
    // of 13000101.
    EXPECT_EQ(r->GetApplication(0), 101);
    // Emptying a string keeps its entry: reading it afterwards succeeds with an empty text,
    // whereas a code that has no string returns false.
    d.SetFormatString(11010002, u"", u"", u"");
    WString text, vars, apps;
    EXPECT_TRUE(d.GetFormatString(11010002, text, vars, apps));
    EXPECT_EQ(text, u"");
    d.SetFormatString(11010002, u"N=%6.0f", u"000004041", u"101");

    const std::string path = dir.File("road.frt");
    ASSERT_TRUE(d.SaveFormat(path));
    // A successful save renames the format after the file, without the extension.
    EXPECT_EQ(f.GetName(), u"road");
    ASSERT_TRUE(Open(*platform::ReadFile(path), "road.frt"));
    EXPECT_EQ(doc->GetFormat().GetName(), u"road");  // matches the file name but for case
    std::string again;
    ASSERT_EQ(doc->GetFormat().Write(1, again), kOk);
    // Loading the saved file and writing it again has to give the same bytes, so neither direction
    // may drop or reformat anything.
    EXPECT_EQ(again, *platform::ReadFile(path));
    // A failed save keeps the old file and says why.
    d.GetFormat().SetAuthor(u"\u4e2d");
    EXPECT_FALSE(d.SaveFormat(dir.File("other.frt")));
    EXPECT_EQ(f.GetName(), u"road");  // still the name of the file it came from
    EXPECT_EQ(boxes.Shown().back().string_id, 1113u);
    EXPECT_EQ(boxes.Shown().back().text,
              "format file cannot be saved.\n error:  cannot save format file at (line:0)");
}

TEST_F(RosmetDoc, LoadFailuresShowTheirMessage) {
    EXPECT_FALSE(Open(good, "good.frt", u"KRV700_Plus"));  // 4 strings allowed, 11 in the file
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "cannot load format file.\n Results Analysis: Insufficient Memory \n error at "
              "line: 25");
    EXPECT_EQ(boxes.Shown()[0].type, unsigned(platform::MB_OK | platform::MB_ICONSTOP));
    // Without a template the table has 27 slots and any string is too many.
    boxes.Clear();
    // Loads the file that the Open above left in the directory.
    const std::string path = dir.File("good.frt");
    CDocFormat bare(engine);
    WString name;
    ASSERT_TRUE(bare.ReadTemplateName(path, name));
    EXPECT_FALSE(bare.LoadFormat(path));
    EXPECT_EQ(test::Ids(boxes), std::vector<unsigned>{1115});
    boxes.Clear();
    std::string broken = good;
    // An unknown header key stops the load at its own line, 20, just before the first string.
    test::Replace(broken, "@Ds----", "@Dx");
    EXPECT_FALSE(Open(broken));
    EXPECT_EQ(boxes.Shown()[0].text,
              "cannot load format file.\n Results Analysis: invalid format file\n error at line: "
              "20");
}

// Each row makes one change to the valid file and expects exactly one box, with the message of the
// check that fails.
TEST_F(RosmetDoc, ValidationRefusesWithTheFirstFailingCheck) {
    struct {
        const char* name;
        const char* from;
        std::string to;
        unsigned id;
        // Text after the message, for string errors the line in the file. A conflict between two
        // strings is reported at the first of them: giving the second string application 101
        // yields 21, where 101 already stands, and a second file header yields 27, the place of
        // the first.
        const char16_t* detail;
    } cases[] = {
        {"unknown instrument", "@i:KRV700", "@i:KRV999", 1201, u""},
        {"version", "@v:1.00", "@v:1.01", 1203, u""},
        {"unit", "#TC", "#TQ", 1205, u" #T Temperature"},
        {"unassigned software", "\"N=%6.0f\"004000041;102", "\"N=%6.0f\"004000041;", 1108, u""},
        {"wrong unit type", "011000011108001031;101", "111000011108001031;101", 1212, u" 21"},
        {"variable of no slot", "\"N=%6.0f\"004000041;102", "\"N=%6.0f\"004000051;102", 1212,
         u" 22"},
        {"conversion form", "\"%-10.0s%12.4f\"", "\"%-10s%12.4f\"", 1213, u" 21"},
        {"too long", "\"%-10.0s%12.3f%12.3f%1.1s\"",
         "\"%-10.0s%12.3f%12.3f%1.1s                                                              "
         "                                                           \"",
         1210, u" 25"},
        {"two software ids", "\"SURVEY\";101", "\"SURVEY\";101102", 1215, u" 26"},
        {"unknown software id", "\"SURVEY\";101", "\"SURVEY\";105", 1214, u" 26"},
        {"repeated application", "\"N=%6.0f\"004000041;102", "\"N=%6.0f\"004000041;101", 1214,
         u" 21"},
        {"number not 0", "$1210000\"HEADER", "$1210001\"HEADER", 1208, u" 24"},
        {"two file headers", "$1500000\"END\"", "$1400000\"END\"", 1216, u" 27"},
        {"header too long", "\"FILE START\"", "\"" + std::string(81, 'h') + "\"", 1210, u" 27"},
        {"unknown block", "$1111000", "$1112000", 1207, u" 25"},
        {"class", "$1610000\"R\"", "$1610000\"R\"", 0, u""},
    };
    for (const auto& c : cases) {
        if (c.id == 0) continue;
        std::string text = good;
        test::Replace(text, c.from, c.to);
        // Without this the boxes of earlier rows would break the count of one below.
        boxes.Clear();
        EXPECT_FALSE(Open(text)) << c.name;
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.Shown()[0].string_id, c.id) << c.name;
        EXPECT_EQ(test::DetailOf(boxes.Shown()[0]), c.detail) << c.name;
    }
    std::string text = good;
    // The first digit of a string's key is 1 or 2 in the valid file; a 3 there is refused with a
    // message of its own.
    test::Replace(text, "$2610000\"R\"", "$3610000\"R\"");
    boxes.Clear();
    EXPECT_FALSE(Open(text));
    EXPECT_EQ(test::Ids(boxes), std::vector<unsigned>{1206});
}

// When the name stored in the file differs from the file name, it is replaced by the file name in
// capitals: GOOD in site12.frt becomes SITE12. When the two agree, the stored spelling stays, so
// "site12" is not capitalised.
TEST_F(RosmetDoc, NameFollowsTheFileSilently) {
    ASSERT_TRUE(Open(good, "site12.frt"));
    EXPECT_EQ(doc->GetFormat().GetName(), u"SITE12");
    std::string named = good;
    test::Replace(named, "%NGOOD", "%Nsite12");
    ASSERT_TRUE(Open(named, "site12.frt"));
    EXPECT_EQ(doc->GetFormat().GetName(), u"site12");
    ASSERT_TRUE(Open(good, "caf\xc3\xa9.frt"));  // the letters of the code page, too
    EXPECT_EQ(doc->GetFormat().GetName(), u"CAF\u00c9");
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
}  // namespace rosmet

namespace rosmet {
namespace {

TEST_F(RosmetDoc, DocumentNewOpenAndSave) {
    // OnNewDocument takes its template from the application, so this must be set first.
    App().m_pActiveTemplate = manager->FindTemplate(u"KRV700_Basic");
    CROSMETDoc fresh(engine);
    ASSERT_TRUE(fresh.OnNewDocument());
    // A new document counts as modified from the start, an opened one does not.
    EXPECT_TRUE(fresh.IsModified());
    EXPECT_EQ(fresh.GetTemplate()->m_strName, u"KRV700_Basic");

    const std::string path = dir.File("good.frt");
    ASSERT_TRUE(platform::WriteFileAtomically(path, good));
    CROSMETDoc opened(engine);
    ASSERT_TRUE(opened.OnOpenDocument(path));
    EXPECT_FALSE(opened.IsModified());
    // Save refused while the view's check fails; the file stays as it was.
    opened.SetSoftwareCheck([] { return false; });
    // Marked as modified first, so that the check after the refused save can show that the mark
    // survived it.
    opened.SetModifiedFlag();
    EXPECT_FALSE(opened.OnSaveDocument(path));
    EXPECT_TRUE(opened.IsModified());
    opened.SetSoftwareCheck(nullptr);
    ASSERT_TRUE(opened.OnSaveDocument(dir.File("copy.frt")));
    EXPECT_FALSE(opened.IsModified());

    struct {
        const char* name;
        std::string bytes;
        unsigned id;
        // For an unknown template the detail is a line break and the name. For an empty name
        // nothing is added.
        const char16_t* detail;
    } cases[] = {
        {"letter form", "@frt_orig\r\n%Nx\r\n", 1203, u""},
        {"unknown template",
         [&] {
             std::string t = good;
             test::Replace(t, "@l:KRV700_Basic", "@l:KRV900_Pro");
             return t;
         }(),
         1202, u"\nKRV900_Pro"},
        {"empty template name",
         [&] {
             std::string t = good;
             test::Replace(t, "@l:KRV700_Basic", "@l:");
             return t;
         }(),
         1202, u""},
    };
    for (const auto& c : cases) {
        // Overwrites the same file for each row; the documents opened from it earlier are not used
        // again.
        ASSERT_TRUE(platform::WriteFileAtomically(path, c.bytes));
        boxes.Clear();
        CROSMETDoc doc(engine);
        EXPECT_FALSE(doc.OnOpenDocument(path)) << c.name;
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.Shown()[0].string_id, c.id) << c.name;
        EXPECT_EQ(test::DetailOf(boxes.Shown()[0]), c.detail) << c.name;
    }
}

TEST_F(RosmetDoc, InstallationDefaultsLoad) {
    // The default profile and template of the installation start the editor.
    ini_text = *platform::ReadFile(test::FixtureDir() + "/../../defaults/ROSMET.ini");
    tpl_text = *platform::ReadFile(test::FixtureDir() + "/../../defaults/ROSMET.tpl");
    WriteIni();
    WriteTpl();
    // The replacements below are constructed before the assignments destroy the fixture's own
    // objects, so the application's pointers are cleared ahead of both.
    App().m_pProfile = nullptr;
    App().m_pTemplateManager = nullptr;
    profile = std::make_unique<CROSMETProfile>();
    ASSERT_TRUE(profile->Load());
    manager = std::make_unique<CFormatTemplateManager>();
    ASSERT_TRUE(manager->Load());
    EXPECT_NE(manager->FindTemplate(u"KRV700_Basic"), nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
}  // namespace rosmet
