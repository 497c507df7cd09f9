#include <gtest/gtest.h>

#include <set>

#include "data_exchange/app/core/icon_cache.h"

namespace {

// An image list that has icons for the extensions and programs it is told of, and counts the
// questions.
class FakeIcons : public travan::IconSource {
public:
    std::set<std::string> extensions;  // with an icon
    bool programs_have_icons = true;
    std::vector<std::string> asked;
    int next = 9;  // the nine built-in images come first

    int AddIconForExtension(const std::string& extension) override {
        asked.push_back("ext:" + extension);
        return extensions.count(extension) ? next++ : -1;
    }
    int AddIconOfProgram(const std::string& path) override {
        asked.push_back("exe:" + path);
        return programs_have_icons ? next++ : -1;
    }
};

}  // namespace

TEST(IconCache, OneIconPerExtensionAndPerProgram) {
    FakeIcons icons;
    icons.extensions = {"TXT"};
    travan::IconCache cache(icons);
    EXPECT_EQ(cache.GetIconIndex("/data/a.txt", true), 9);
    EXPECT_EQ(cache.GetIconIndex("/other/B.TxT", false), 9);  // one icon for all TXT files
    EXPECT_EQ(cache.GetIconIndex("/bin/tool.exe", true), 10);
    EXPECT_EQ(cache.GetIconIndex("/bin/other.EXE", true), 11);  // each program its own
    EXPECT_EQ(cache.GetIconIndex("/elsewhere/TOOL.exe", false), 10);
    EXPECT_EQ(icons.asked,
              (std::vector<std::string>{"ext:TXT", "exe:/bin/tool.exe", "exe:/bin/other.EXE"}));
    EXPECT_EQ(cache.IconCacheLookup("TXT"), 9);
    EXPECT_EQ(cache.IconCacheLookup("TOOL.EXE"), 10);
    EXPECT_EQ(cache.IconCacheLookup("txt"), -1);  // keys are upper case, compared exactly
}

TEST(IconCache, FailuresFallBackAndAreAskedOnce) {
    FakeIcons icons;
    icons.programs_have_icons = false;
    travan::IconCache cache(icons);
    EXPECT_EQ(cache.GetIconIndex("/x/a.xyz", false), travan::kDocumentImage);
    EXPECT_EQ(cache.GetIconIndex("/y/b.XYZ", true), travan::kDocumentImage);
    EXPECT_EQ(cache.IconCacheLookup("XYZ"), 0);
    EXPECT_EQ(cache.GetIconIndex("/x/new.exe", false), travan::kProgramImage);  // not added
    EXPECT_EQ(cache.IconCacheLookup("NEW.EXE"), -1);
    EXPECT_EQ(cache.GetIconIndex("/x/new.exe", true), travan::kProgramImage);
    EXPECT_EQ(cache.GetIconIndex("/x/new.exe", true), travan::kProgramImage);
    EXPECT_EQ(cache.IconCacheLookup("NEW.EXE"), 0);
    // More dots before the program extension: the extension "EXE", never asked for.
    EXPECT_EQ(cache.GetIconIndex("/x/setup.v2.exe", true), travan::kDocumentImage);
    EXPECT_EQ(cache.IconCacheLookup("EXE"), 0);
    // No extension, or one too long to be one: the empty extension, asked once.
    EXPECT_EQ(cache.GetIconIndex("/x/README", true), travan::kDocumentImage);
    EXPECT_EQ(cache.GetIconIndex("/x/REPORT.HTML", true), travan::kDocumentImage);
    EXPECT_EQ(icons.asked, (std::vector<std::string>{"ext:XYZ", "exe:/x/new.exe", "ext:"}));
    cache.Clear();
    EXPECT_EQ(cache.IconCacheLookup("XYZ"), -1);
}
