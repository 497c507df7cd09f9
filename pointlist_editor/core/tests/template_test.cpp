/*
 * Runs the template store on files in a scratch folder of each test. Results are checked twice: in
 * the returned TemplateList and UserAsciiFile, and in the raw profile keys. LoadTemplateList ties
 * a list to a path, and the write and delete calls then change both that list and the file, which
 * is why some tests load the list again to see what the file alone holds. Names sit in the List
 * key of Template_List, and each template's data in a section called Template_ plus its name.
 */
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "pointlist_editor/core/template_store.h"
#include "pointlist_editor/core/tests/test_host.h"

namespace ostrin {
namespace {

using platform::testing::ScopedTempDir;

// A comma ends a name and the last comma may be left out, so "A,B," and "A,B" give the same two
// names. Nothing between two commas is still a name, an empty one. Blanks around the whole value
// are dropped, while blanks beside an inner comma stay part of the name.
TEST(TemplateStore, ListValues) {
    ScopedTempDir dir;
    struct Case {
        std::string list;
        std::vector<std::string> names;
    } cases[] = {
        {"A,B,", {"A", "B"}},
        {"A,B", {"A", "B"}},
        {"A,,B,", {"A", "", "B"}},
        {"  Road , Levels,  ", {"Road ", " Levels"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto path = dir.Write("ostrin.tpl", "[Template_List]\r\nList=" + c.list + "\r\n");
        EXPECT_EQ(LoadTemplateList(path).names, c.names) << c.list;
    }
    EXPECT_TRUE(LoadTemplateList(dir.File("missing.tpl")).names.empty());
}

TEST(TemplateStore, WriteReadAndDelete) {
    ScopedTempDir dir;
    const std::string path = dir.File("ostrin.tpl");
    TemplateList list = LoadTemplateList(path);
    UserAsciiFile t;
    t.name = "Road";
    t.unit = 2;
    t.start_line = 1;
    t.max_line = 10;
    t.end_lines_to_ignore = 1;
    t.separators = "\t ;";
    t.columns = {{kColPointId, 0, 0}, {kColNorth, 1, 0}, {kColCode, 2, 5}};
    ASSERT_TRUE(WriteTemplate(list, t));
    t.name = "Levels";
    t.columns.pop_back();
    ASSERT_TRUE(WriteTemplate(list, t));
    EXPECT_FALSE(WriteTemplate(list, t));  // already listed: nothing written
    EXPECT_EQ(platform::GetProfileString(path, "Template_List", "List", ""), "Road,Levels,");
    // A tab is stored as t and a blank as b, so tab, blank, semicolon becomes "tb;" in the file;
    // ReadTemplate must turn it back into the same three characters.
    EXPECT_EQ(platform::GetProfileString(path, "Template_Road", "Separator", ""), "tb;");
    EXPECT_EQ(platform::GetProfileString(path, "Template_Road", "ColWidth2", ""), "5");

    UserAsciiFile back;
    const TemplateList again = LoadTemplateList(path);
    ASSERT_TRUE(ReadTemplate(again, "Road", back));
    EXPECT_EQ(back.name, "Road");
    EXPECT_EQ(back.unit, 2);
    EXPECT_EQ(back.start_line, 1);
    EXPECT_EQ(back.max_line, 10);
    EXPECT_EQ(back.end_lines_to_ignore, 1);
    EXPECT_EQ(back.separators, "\t ;");
    EXPECT_EQ(back.columns, (std::vector<UserAsciiFile::ColumnData>{
                                {kColPointId, 0, 0}, {kColNorth, 1, 0}, {kColCode, 2, 5}}));
    EXPECT_FALSE(ReadTemplate(again, "Other", back));

    ASSERT_TRUE(DeleteTemplate(list, "Road"));
    // The second delete fails because the first took the name out of the list.
    EXPECT_FALSE(DeleteTemplate(list, "Road"));
    EXPECT_EQ(platform::GetProfileString(path, "Template_List", "List", ""), "Levels,");
    EXPECT_TRUE(platform::GetProfileSection(path, "Template_Road").empty());
    EXPECT_FALSE(platform::GetProfileSection(path, "Template_Levels").empty());
}

TEST(TemplateStore, DeleteAllLeavesAnEmptyList) {
    ScopedTempDir dir;
    TemplateList list = LoadTemplateList(dir.File("ostrin.tpl"));
    for (const char* n : {"A", "B", "C", "D"}) {
        UserAsciiFile t;
        t.name = n;
        ASSERT_TRUE(WriteTemplate(list, t));
    }
    ASSERT_TRUE(DeleteAllTemplates(list));
    EXPECT_TRUE(list.names.empty());
    EXPECT_EQ(platform::GetProfileSectionNames(list.path),
              std::vector<std::string>{"Template_List"});
    // The default "x" tells an empty List key from a missing one, which would give "x" back.
    EXPECT_EQ(platform::GetProfileString(list.path, "Template_List", "List", "x"), "");
}

TEST(TemplateStore, RefusesWhatCannotBeStoredAsItIs) {
    ScopedTempDir dir;
    TemplateList list = LoadTemplateList(dir.File("ostrin.tpl"));
    UserAsciiFile t;
    t.name = "Road";
    ASSERT_TRUE(WriteTemplate(list, t));
    const std::string before = *platform::ReadFile(list.path);
    struct Case {
        std::string name, separators;
    } cases[] = {
        {"road", ""},  // one ini section with Road
        {"a,b", ""},        {"a]b", ""},  {"a=b", ""},
        {" a", ""},         {"", ""},     {std::string(22, 'n'), ""},  // longer than the field
        {"Sep", "t"},       {"Sep", "b"},                              // read back as TAB and blank
        {"Sep", ",;:./"},                                              // fits
        {"Sep2", ",;:./-"},                                            // longer than the field
    };
    for (const auto& c : cases) {
        t.name = c.name;
        t.separators = c.separators;
        const bool ok = WriteTemplate(list, t);
        // Both parts of the condition are needed, since the name Sep comes three times. The two
        // refused tries must not leave Sep in the list, or the third, with five separators, would
        // fail as already listed.
        EXPECT_EQ(ok, c.name == "Sep" && c.separators == ",;:./") << c.name << " " << c.separators;
    }
    EXPECT_EQ(list.names, (std::vector<std::string>{"Road", "Sep"}));
    (void)before;

    // Replacing a template by a name that differs only in case: delete, then write.
    t.name = "ROAD";
    t.separators = ";";
    t.unit = 2;
    ASSERT_TRUE(TemplateExists(list, t.name));
    // The lookup ignores case, so "ROAD" finds and removes "Road". Without this step the write
    // below would be refused, as "road" was above. The new name goes to the end, which gives Sep,
    // ROAD.
    ASSERT_TRUE(DeleteTemplate(list, t.name));
    ASSERT_TRUE(WriteTemplate(list, t));
    EXPECT_EQ(list.names, (std::vector<std::string>{"Sep", "ROAD"}));
    const TemplateList again = LoadTemplateList(list.path);
    EXPECT_EQ(again.names, list.names);
    UserAsciiFile back;
    ASSERT_TRUE(ReadTemplate(again, "ROAD", back));
    EXPECT_EQ(back.unit, 2);
    EXPECT_EQ(back.separators, ";");
}

TEST(TemplateStore, DamagedSectionsReadAsEmpty) {
    ScopedTempDir dir;
    const auto path = dir.Write("ostrin.tpl",
                                "[Template_List]\r\nList=Gone,Big,\r\n"
                                "[Template_Big]\r\nColCount=4000000000\r\nColType0=3\r\n"
                                "Separator=  t,  \r\n");
    const TemplateList list = LoadTemplateList(path);
    UserAsciiFile t;
    // Being listed is enough for a read to succeed: Gone has no section and yields unit 0 and no
    // columns.
    ASSERT_TRUE(ReadTemplate(list, "Gone", t));
    EXPECT_EQ(t.unit, 0);
    EXPECT_TRUE(t.columns.empty());
    ASSERT_TRUE(ReadTemplate(list, "Big", t));
    // The value "  t,  " loses its outer blanks, then t becomes a tab and the comma stays.
    EXPECT_EQ(t.separators, "\t,");
    // A huge ColCount (here it wraps to a negative number) reads no columns, no allocation storm.
    EXPECT_LE(t.columns.size(), 1024u);
}

}  // namespace
}  // namespace ostrin
