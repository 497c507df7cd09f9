/*
 * Checks the path helpers on plain strings, mostly at the edges of their rules. Tables of cases
 * run through EXPECT_EQ, which goes on after a failure and prints the row's input, so one bad row
 * does not hide the others. The shortening cases sit on both sides of a 45-character limit.
 */
#include <gtest/gtest.h>

#include "data_exchange/drivers/files/file_utils.h"

using namespace travan;

// Case is ignored, and the filter must equal all the text after the first dot: "a.b.txt" yields
// "b.txt", so "B.TXT" matches and "txt" does not. A lone "*" also takes names without a dot.
TEST(FileUtilsPaths, MatchFilterTakesTheTextAfterTheFirstDot) {
    const struct {
        const char* name;
        const char* filter;
        bool match;
    } cases[] = {
        {"notes.TXT", "txt", true}, {"notes", "txt", false},      {"a.b.txt", "txt", false},
        {"a.b.txt", "B.TXT", true}, {"notes", "*", true},         {"", "*", true},
        {"a.", "", true},           {"a.", "txt", false},         {".txt", "TXT", true},
        {"a.txt", "*.*", false},    {"x\xff.t\\t", "T\\T", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchFilter(c.name, c.filter), c.match) << c.name << " / " << c.filter;
}

TEST(FileUtilsPaths, Splitters) {
    EXPECT_EQ(FileNameOf("/home/ann/a.txt"), "a.txt");
    EXPECT_EQ(FileNameOf("/home/ann/"), "");
    EXPECT_EQ(FileNameOf("a.txt"), "");
    EXPECT_EQ(FileNameOf("back\\slash/x\\y"), "x\\y");  // '\' is part of a Linux name
    EXPECT_EQ(FolderOf("/home/ann/a.txt"), "/home/ann/");
    EXPECT_EQ(FolderOf("/a"), "/");
    EXPECT_EQ(FolderOf("a.txt"), "");
    // The last dot counts here, and an extension has one to three characters: "a.b.crd" gives
    // "crd", "REPORT.HTML" gives nothing.
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        {"REPORT.HTML", ""}, {"A.TXT", "TXT"}, {"README", ""}, {"AUX", ""},     {"a.b.crd", "crd"},
        {"x.", ""},          {"x.c", "c"},     {"x.cc", "cc"}, {".txt", "txt"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtensionOf(c.name), c.extension) << c.name;
}

TEST(FileUtilsPaths, ShortenPathKeepsHeadAndName) {
    const std::string file = "/c/Data/Projects/2014/Survey/Jobs/Site42/Measurements.txt";
    EXPECT_EQ(ShortenPath(file), "/c/Data/Projects/2014/.../Measurements.txt");
    const std::string folder = "/c/Data/Projects/2014/Survey/Jobs/Site42/Measurements/";
    EXPECT_EQ(ShortenPath(folder), "/c/Data/Projects/2014/.../Measurements/");
    EXPECT_EQ(folder.back(), '/');  // the caller's string is left as it was

    const std::string exact(45, 'a');
    EXPECT_EQ(ShortenPath(exact), exact);
    const std::string longer = "/data/" + std::string(34, 'x') + "/a.txt";
    ASSERT_EQ(longer.size(), 46u);
    EXPECT_EQ(ShortenPath(longer), "/data/.../a.txt");
    // A name of 40 or more characters leaves no head.
    const std::string long_name = "/dir/" + std::string(41, 'n');
    // The name is kept whole, so the result may exceed 45 characters: 5 + 41 = 46 here, 55 below.
    EXPECT_EQ(ShortenPath(long_name), "/.../" + std::string(41, 'n'));
    EXPECT_EQ(ShortenPath(std::string(50, 'x')), "/.../" + std::string(50, 'x'));
}
