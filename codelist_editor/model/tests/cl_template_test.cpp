/*
 * Checks how templates are loaded from a sectioned text file that is found through a registry
 * value. The fixture points that value at a temporary folder, a test writes a file there, and Load
 * or LoadDefault then either fills a CCLTemplate or throws an exception whose template code the
 * test compares. The registry value is state shared by the whole process, so the fixture removes
 * it after its test, and the test that runs without the fixture clears it first. The last tests
 * work on the value types alone and need neither file nor registry.
 */
#include "codelist_editor/model/cl_template.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "codelist_editor/model/cl_exception.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/fixture.h"
#include "platform/testing/temp_dir.h"

namespace {

// Passes the header checks as it stands. It ends with a line break because the tests append the
// next section directly to it.
constexpr char kGoodHeader[] =
    "[FileHeader]\r\nType=KELMO_TPL\r\nVersion=2\r\nCompany=Tervik\r\nCreated=2026-01-01\r\n";

// A template file below a temporary shared folder that the registry names.
class TemplateFile : public ::testing::Test {
protected:
    // Prepares only the folder. The template file is left absent until a test calls Write, which
    // the "not found" test relies on. A fatal failure here makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
                        .SetString(platform::keys::kSharedPath, dir_.path()));
        folder_ = dir_.path() + "/Templates/Codelist";
        ASSERT_TRUE(platform::MakeDirs(folder_));
        path_ = folder_ + "/KELMO.tpl";
    }
    // The value has to go before the temporary folder does, or a later test in this process would
    // be led to a folder that is no longer there.
    void TearDown() override {
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
            .DeleteValue(platform::keys::kSharedPath);
    }
    // The ASSERT leaves only this function. After a failed write the calling test is marked as
    // failed but still runs on.
    void Write(const std::string& text) {
        std::string error;
        ASSERT_TRUE(platform::WriteFileAtomically(path_, text, &error)) << error;
    }
    // The header, two listed templates and their sections with `body` in section 7.
    void WriteTemplates(const std::string& header, const std::string& body7,
                        const std::string& body8 = "ID=8\r\n") {
        // The pieces are joined without separators, so the header and both bodies must each end in
        // a line break. The number in [Template_IDs] leads to a section name, and the section
        // repeats the number as ID; the caller supplies the bodies and can therefore make the two
        // disagree.
        Write(header + "[Template_IDs]\r\n7=KRV700_basis\r\n8=Small\r\n[KRV700_basis]\r\n" + body7 +
              "[Small]\r\n" + body8);
    }
    // Turns a load into a plain number: 0 for success, otherwise the template code of the
    // exception. Another exception type passes through and fails the test. The template is taken
    // by reference so that the caller can inspect its state after a failure.
    static int CodeOf(CCLTemplate& t, uint16_t number) {
        try {
            t.Load(number);
        } catch (const CCLTemplateException& e) {
            return e.GetTemplateCode();
        }
        return 0;
    }

    // gtest builds a new fixture object for each test, so a template file written by one test is
    // not found by the next.
    platform::testing::ScopedTempDir dir_;
    std::string folder_;
    std::string path_;
};

// The first row is the baseline, and the failing rows each break one rule. They give 1 for the
// version, 2 for the type, 3 for an empty company or a missing creation entry, 4 for the attribute
// names and 5 for a number that is not listed or does not match the section's ID.
TEST_F(TemplateFile, EachCheckGivesItsCode) {
    struct Case {
        const char* what;
        std::string header;
        std::string body;
        uint16_t number;
        int code;
    };
    const std::string ok = kGoodHeader;
    // A name list is refused with code 4 as long as names are editable, which is the state when
    // the key is absent. The rows on duplicates, count and length need editing off, or they would
    // get their 4 from that check instead of their own.
    const std::string edit_off = "ID=7\r\nAttrNameEditOn=0\r\n";
    // The last row sits on the limit: "Abcd" has exactly the 4 characters allowed, and the comma
    // at the end adds no further name. Two names against AttrMaxCount=1, or 4 characters against
    // 3, fail.
    const Case cases[] = {
        {"valid", ok, "ID=7\r\n", 7, 0},
        {"type in small letters",
         "[FileHeader]\r\nType=kelmo_tpl\r\nVersion=2\r\nCompany=T\r\n"
         "Created=x\r\n",
         "ID=7\r\n", 7, 0},
        {"wrong type", "[FileHeader]\r\nType=OTHER\r\nVersion=2\r\nCompany=T\r\nCreated=x\r\n",
         "ID=7\r\n", 7, 2},
        {"no type", "[FileHeader]\r\nVersion=2\r\nCompany=T\r\nCreated=x\r\n", "ID=7\r\n", 7, 2},
        {"empty company",
         "[FileHeader]\r\nType=KELMO_TPL\r\nVersion=2\r\nCompany=\r\n"
         "Created=x\r\n",
         "ID=7\r\n", 7, 3},
        {"no created", "[FileHeader]\r\nType=KELMO_TPL\r\nVersion=2\r\nCompany=T\r\n", "ID=7\r\n",
         7, 3},
        {"version 3", "[FileHeader]\r\nType=KELMO_TPL\r\nVersion=3\r\nCompany=T\r\nCreated=x\r\n",
         "ID=7\r\n", 7, 1},
        {"unlisted number", ok, "ID=7\r\n", 9, 5},
        {"number 0", ok, "ID=7\r\n", 0, 5},
        {"ID differs", ok, "ID=6\r\n", 7, 5},
        {"names while names editable", ok, "ID=7\r\nAttrDefNameList=A\r\n", 7, 4},
        {"names in two cases", ok, edit_off + "AttrDefNameList=Height,HEIGHT\r\n", 7, 4},
        {"names equal but for blanks", ok, edit_off + "AttrDefNameList=Height, Height\r\n", 7, 4},
        {"more names than attributes", ok, edit_off + "AttrMaxCount=1\r\nAttrDefNameList=A,B\r\n",
         7, 4},
        {"name too long", ok, edit_off + "AttrNameLength=3\r\nAttrDefNameList=Abcd\r\n", 7, 4},
        {"names that fit", ok, edit_off + "AttrNameLength=4\r\nAttrDefNameList=Abcd,B,\r\n", 7, 0},
    };
    for (const Case& c : cases) {
        // Each row needs its own file and a new template. A failed load keeps what was loaded
        // before, so a reused object would still show number 7 from the valid row.
        WriteTemplates(c.header, c.body);
        CCLTemplate t;
        EXPECT_EQ(CodeOf(t, c.number), c.code) << c.what;
        EXPECT_EQ(t.GetNumber(), c.code == 0 ? c.number : 0) << c.what;
    }
}

TEST_F(TemplateFile, MessagesNameThePathOrTheVersion) {
    CCLTemplate t;
    try {
        // FAIL returns from the test instead of throwing, so the handler below runs only when Load
        // itself throws.
        t.Load(7);
        FAIL();
    } catch (const CCLTemplateException& e) {
        EXPECT_EQ(e.GetTemplateCode(), 6);
        // No file has been written at this point, which gives code 6 and a message with the full
        // path that was tried.
        EXPECT_EQ(e.GetText(), "Template file " + path_ + " not found\nCheck your installation");
    }
    WriteTemplates("[FileHeader]\r\nType=KELMO_TPL\r\nVersion=3\r\nCompany=T\r\nCreated=x\r\n",
                   "ID=7\r\n");
    try {
        t.Load(7);
        FAIL();
    } catch (const CCLTemplateException& e) {
        EXPECT_EQ(
            e.GetText(),
            "Template file version 3Not supported。 supported2.xx。\nCheck your installation");
        // The code string is separate from the template code: the same header gives template code
        // 1 in the table of the test above.
        EXPECT_EQ(e.GetCodeString(), "-1");
    }
    // The path can be read although neither load succeeded.
    EXPECT_EQ(t.GetFilePath(), path_);
}

TEST_F(TemplateFile, ValuesReadClampedAndWhole) {
    // Long enough to show that a value is read whole and not cut at some buffer size such as 256.
    const std::string names = std::string(300, 'n');
    WriteTemplates(kGoodHeader,
                   "ID=7\r\nCodelistNameLength=20\r\nLayerNameLength=12\r\nLayerOn=0\r\n"
                   "CodeObjectType=3\r\nCodeObjectTypeList=3,1\r\nAttrNameEditOn=0\r\n"
                   "AttrNameLength=30\r\nAttrValueList=" +
                       names +
                       "\r\nAttrDefNameList=Height,Date,\r\nAttrMaxCount=2\r\n"
                       "AttrMaxCount=1\r\n");
    CCLTemplate t;
    // Success here already depends on the first AttrMaxCount. With the second one, 1, the two
    // names Height and Date would be too many and Load would throw code 4.
    EXPECT_EQ(t.Load(7), 7);
    EXPECT_EQ(t.GetSectionName(), "KRV700_basis");
    // The file asks for 20, but the built-in default is also the upper limit, so 8 remains. The
    // layer length of 12 below is within its limit and is taken as written.
    EXPECT_EQ(t.CodelistNameLength().GetValue(), 8);
    EXPECT_EQ(t.LayerNameLength().GetValue(), 12);
    // The sample has one X for each unit of the value, here twelve.
    EXPECT_EQ(t.LayerNameLength().GetSampleText(), "XXXXXXXXXXXX");
    EXPECT_EQ(t.LayerOn().GetValue(), 0);
    EXPECT_EQ(t.CodeObjectType().GetValue(), 3);
    EXPECT_EQ(t.CodeObjectType().GetListText(), "3,1");
    EXPECT_EQ(t.AttrValueType().GetListText(), names);
    EXPECT_EQ(t.AttrMaxCount().GetValue(), 2) << "the first key of a name wins";
    EXPECT_EQ(t.AttrDefNameList().Split(), (std::vector<std::string>{"Height", "Date"}));
    // The file has no key for this one, so the built-in default shows through.
    EXPECT_EQ(t.CodeMaxCount().GetValue(), 500);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the smallest int
    // cannot be had by putting a minus before that literal.
    EXPECT_EQ(t.MinInteger(), -2147483647 - 1);
}

// Loading must be all or nothing. Template 8 has a usable LayerMaxCount of 3 next to a name list
// that is refused, and neither may reach the object that already holds template 7.
TEST_F(TemplateFile, FailedLoadKeepsTheTemplateInForce) {
    WriteTemplates(kGoodHeader, "ID=7\r\nLayerMaxCount=40\r\n",
                   "ID=8\r\nLayerMaxCount=3\r\nAttrDefNameList=A,a\r\n");
    CCLTemplate t;
    // The number of the default template comes from the file: the KRV700_basis section has ID 7
    // here, whereas the shipped file gives 1.
    EXPECT_EQ(t.LoadDefault(), 7);
    EXPECT_EQ(CodeOf(t, 8), 4);
    EXPECT_EQ(t.GetNumber(), 7);
    EXPECT_EQ(t.GetSectionName(), "KRV700_basis");
    EXPECT_EQ(t.LayerMaxCount().GetValue(), 40);
    EXPECT_EQ(t.AttrDefNameList().GetValue(), "");
}

// Without its section the default's number reads as 0; the class-0 template listed under 0 must
// not be taken for it.
TEST_F(TemplateFile, DefaultWithoutItsSectionIsNotTheClassZeroTemplate) {
    Write(std::string(kGoodHeader) + "[Template_IDs]\r\n0=Zero\r\n[Zero]\r\nID=0\r\n");
    CCLTemplate t;
    // The 0 expected here is CodeOf's sign for success, not the template number.
    EXPECT_EQ(CodeOf(t, 0), 0) << "class 0 itself loads";
    // A new object is needed, since t already holds the Zero section and would keep it through the
    // failure.
    CCLTemplate fresh;
    try {
        fresh.LoadDefault();
        FAIL();
    } catch (const CCLTemplateException& e) {
        EXPECT_EQ(e.GetTemplateCode(), 5);
    }
    EXPECT_EQ(fresh.GetSectionName(), "");
    EXPECT_TRUE(t.Lists(0));
    EXPECT_FALSE(t.Lists(1));
}

TEST_F(TemplateFile, ShippedFileLoadsWithEveryValueAtItsDefault) {
    // The shipped file is copied to the place the registry leads to, so it goes through the same
    // search as an installed one.
    Write(*platform::ReadFile(
        platform::testing::SourcePath("codelist_editor/model/defaults/KELMO.tpl")));
    CCLTemplate t;
    // Never loaded, so it holds the built-in values. Comparing against it shows when the shipped
    // file and the defaults in the code drift apart.
    const CCLTemplate defaults;
    EXPECT_EQ(t.LoadDefault(), 1);
    EXPECT_EQ(t.GetSectionName(), "KRV700_basis");
    // The pairs hold pointers into both templates, which must outlive the tables. On a mismatch
    // the key of the entry is printed, because the loop line alone would not tell which one
    // differs.
    const std::pair<const CCLTemplateInt*, const CCLTemplateInt*> limits[] = {
        {&t.CodelistNameLength(), &defaults.CodelistNameLength()},
        {&t.LayerNameLength(), &defaults.LayerNameLength()},
        {&t.LayerMaxCount(), &defaults.LayerMaxCount()},
        {&t.CodeIdLength(), &defaults.CodeIdLength()},
        {&t.CodeMaxCount(), &defaults.CodeMaxCount()},
        {&t.CodeDescriptionMaxLength(), &defaults.CodeDescriptionMaxLength()},
        {&t.AttrMaxCount(), &defaults.AttrMaxCount()},
        {&t.AttrNameLength(), &defaults.AttrNameLength()},
        {&t.AttrDefValueLength(), &defaults.AttrDefValueLength()},
    };
    for (const auto& [loaded, def] : limits)
        EXPECT_EQ(loaded->GetValue(), def->GetValue()) << def->GetKey();
    const std::pair<const CCLTemplateSwitch*, const CCLTemplateSwitch*> switches[] = {
        {&t.LayerOn(), &defaults.LayerOn()},
        {&t.CodeShortCutOn(), &defaults.CodeShortCutOn()},
        {&t.CodeDescriptionOn(), &defaults.CodeDescriptionOn()},
        {&t.CodeObjectTypeOn(), &defaults.CodeObjectTypeOn()},
        {&t.AttrTypeOn(), &defaults.AttrTypeOn()},
        {&t.AttrValueTypeOn(), &defaults.AttrValueTypeOn()},
        {&t.AttrValueRegionOn(), &defaults.AttrValueRegionOn()},
        {&t.AttrDefValueOn(), &defaults.AttrDefValueOn()},
        {&t.AttrNameEditOn(), &defaults.AttrNameEditOn()},
    };
    for (const auto& [loaded, def] : switches)
        EXPECT_EQ(loaded->GetValue(), def->GetValue()) << def->GetKey();
    const std::pair<const CCLTemplateChoice*, const CCLTemplateChoice*> choices[] = {
        {&t.CodeObjectType(), &defaults.CodeObjectType()},
        {&t.AttrType(), &defaults.AttrType()},
        {&t.AttrValueType(), &defaults.AttrValueType()},
        {&t.AttrValueRegion(), &defaults.AttrValueRegion()},
    };
    // A choice has a second key for its list. The shipped file has to leave that list empty as
    // well as keep the default value.
    for (const auto& [loaded, def] : choices) {
        EXPECT_EQ(loaded->GetValue(), def->GetValue()) << def->GetKey();
        EXPECT_EQ(loaded->GetListText(), "") << def->GetListKey();
    }
    EXPECT_EQ(t.AttrDefNameList().GetValue(), "");
}

// Runs without the fixture, so it clears the value itself and does not depend on the order of the
// tests. It also needs the program's folder to hold no template file, because only a failed search
// yields the path in the message.
TEST(CCLTemplateTest, WithoutSharedPathLooksBelowTheProgram) {
    platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
        .DeleteValue(platform::keys::kSharedPath);
    CCLTemplate t;
    try {
        t.LoadDefault();
        FAIL();
    } catch (const CCLTemplateException& e) {
        const std::string expected = platform::ProgramDir() + "/Templates/Codelist/KELMO.tpl";
        EXPECT_EQ(e.GetText(), "Template file " + expected + " not found\nCheck your installation");
    }
}

TEST(CCLTemplateIntTest, SetValueClampsToZeroAndTheDefault) {
    CCLTemplateInt v(8, "CodelistNameLength");
    // -1 selects the default, 8, while another negative value such as -5 becomes 0. Values above
    // the default are cut to it, so 20 gives 8.
    const std::pair<int, int> cases[] = {{-1, 8}, {-5, 0}, {20, 8}, {3, 3}, {0, 0}};
    for (const auto& [in, out] : cases) {
        v.SetValue(in);
        EXPECT_EQ(v.GetValue(), out) << in;
    }
    // Depends on the last row above having set 0: a length of zero gives an empty sample.
    EXPECT_EQ(v.GetSampleText(), "");
}

TEST(CCLTemplateListTest, SplitKeepsInnerEmptyPieces) {
    CCLTemplateList list("AttrDefNameList");
    // Only an empty piece after the final comma is dropped. Empty pieces at the start or in the
    // middle stay, so positions are kept, and an empty text gives no pieces at all.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {}}, {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}}, {",a", {"", "a"}}};
    for (const auto& [text, pieces] : cases) {
        list.SetValue(text);
        EXPECT_EQ(list.Split(), pieces) << text;
    }
}

}  // namespace
