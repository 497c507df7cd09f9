/*
 * Checks the listing of a folder by a Windows-style wildcard: first the matching of one name, then
 * CFileList, which reads a real folder and keeps the matching files. The list is filled in the
 * constructor and then read by index, by names or by paths, all three in the same order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/file_list.h"
#include "platform/testing/temp_dir.h"

using platform::CFileList;
using platform::MatchesFilePattern;

TEST(FilePattern, WindowsWildcardRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // "*.*" takes names without a dot, as on Windows. In "a*b*c" and "*a*a" a star must be able to
    // give characters back: "*a*a" matches "aaa" only if the first star does not swallow too much.
    const Case cases[] = {
        {"*.*", "plain", true},
        {"*.*", "a.b.c", true},
        {"*", ".hidden", true},
        {"PROJ.*", "proj", true},  // "NAME.*" takes "NAME" too
        {"proj.*", "PROJ.P00", true},
        {"PROJ.*", "PROJX", false},
        {"PROJ.*", "PROJ.", true},
        {"*.TXT", "a.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"?.x", "ab.x", false},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"*a*a", "aaa", true},
        {"", "", true},
        {"", "x", false},
        {"\xC4.x", "\xE4.x", false},  // only ASCII letters fold
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFilePattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// The folder, the link to a folder and the dangling link all have names that fit the pattern, so
// it is their type that keeps them out.
TEST(FileList, ListsMatchingFilesWithFullPathsAndNoFolders) {
    platform::testing::ScopedTempDir dir;
    dir.Write("a.txt", "12345");
    dir.Write("B.TXT", "");  // empty files are listed too
    dir.Write(".h.txt", "x");
    dir.Write("other.dat", "x");
    std::filesystem::create_directory(dir.File("sub.txt"));
    ASSERT_EQ(::symlink(dir.File("sub.txt").c_str(), dir.File("link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("gone").c_str(), dir.File("dangling.txt").c_str()), 0);

    const CFileList list((dir.path() + "/*.txt").c_str());
    ASSERT_EQ(list.GetCount(), 3);
    std::vector<std::string> names = list.GetNames();
    // Sorted in a copy, because the test expects no particular order from the folder. The copy
    // leaves the list's own order intact for the index checks below.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".h.txt", "B.TXT", "a.txt"}));
    ASSERT_EQ(list.GetPaths().size(), 3u);
    for (int i = 0; i < list.GetCount(); ++i) {
        const platform::CFindData* entry = list.GetAt(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_strPath, dir.path() + "/" + entry->cFileName);
        EXPECT_EQ(list.GetPaths()[size_t(i)], entry->m_strPath);
        EXPECT_EQ(list.GetNames()[size_t(i)], entry->cFileName);
        // Building a std::string makes this a comparison of text, not of pointers.
        if (entry->cFileName == std::string("a.txt")) {
            EXPECT_EQ(entry->nFileSizeLow, 5u);
            // Tested for equality, so an ordinary file must carry no other attribute.
            EXPECT_EQ(entry->dwFileAttributes, platform::FILE_ATTRIBUTE_NORMAL);
            EXPECT_GT(entry->ftLastWriteTime, 0);
        }
        if (entry->cFileName == std::string(".h.txt")) {
            // The leading dot is what marks a file as hidden.
            EXPECT_TRUE(entry->dwFileAttributes & platform::FILE_ATTRIBUTE_HIDDEN);
        }
    }
    // An index outside 0 to count - 1 gives null and not an error, at both ends.
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(3), nullptr);

    // The wider pattern adds other.dat to the three text files; folder and links still stay out.
    EXPECT_EQ(CFileList((dir.path() + "/*.*").c_str()).GetCount(), 4);
    // A name without wildcards is matched regardless of case too, so it finds a.txt.
    EXPECT_EQ(CFileList((dir.path() + "/A.TXT").c_str()).GetCount(), 1);
}

// A pattern needs a slash to name its folder: "a.txt" alone finds nothing although such a file
// exists in the test's folder. A missing folder, a null pattern and an empty one also give an
// empty list.
TEST(FileList, EmptyWithoutSlashOrFolderOrMatch) {
    platform::testing::ScopedTempDir dir;
    dir.Write("a.txt", "x");
    for (const std::string& pattern :
         {std::string("*.*"), std::string("a.txt"), dir.path() + "/missing/*.*",
          dir.path() + "/*.dat", std::string()}) {
        const CFileList list(pattern.c_str());
        EXPECT_EQ(list.GetCount(), 0) << pattern;
        EXPECT_TRUE(list.GetNames().empty());
        EXPECT_TRUE(list.GetPaths().empty());
    }
    EXPECT_EQ(CFileList(nullptr).GetCount(), 0);
}
