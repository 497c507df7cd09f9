/*
 * Builds loader version files byte by byte in memory, writes them to a temporary folder and reads
 * them back through CS19File. The fixture starts as a file that loads, and each test changes the
 * few fields it is about, so a different result comes from that change. Covered are the header and
 * three text tables, the two ways a table can match everything, and the files that must be
 * refused.
 */
#include <gtest/gtest.h>

#include "platform/testing/temp_dir.h"
#include "upload/engine/readers/loader_version_file.h"
#include "upload/engine/tests/bytes.h"

namespace ulmar {
namespace {

using platform::testing::ScopedTempDir;

using test::Bytes;

// Table texts are stored with every byte inverted: '1' (0x31) becomes 0xCE and the zero padding
// becomes 0xFF. The resize comes first so that the padding is inverted as well; it would also cut
// a text longer than its slot.
std::string Entry(std::string_view text, size_t size) {
    std::string e(text);
    e.resize(size, '\0');
    for (auto& c : e) c = char(~uint8_t(c));
    return e;
}

struct Fixture {
    int16_t major = 3;
    uint8_t build_lo = 0x41, build_hi = 0x42;
    std::vector<std::string> first{"1.0", "1.1"};
    // Any value other than -2 is written as it stands, so a test can make the count disagree with
    // the entries that follow.
    int32_t count2 = -2;  // -2: the size of `second`
    std::vector<std::string> second{"VK70A", "VK70B"};
    int32_t count3 = -2;
    std::vector<std::string> third{"K7"};
    uint16_t type = 220;

    // The order is the file's layout: the three counts stand together before the first table, and
    // entries take 14 bytes in the first table but 51 in the other two.
    std::string Build() const {
        Bytes b;
        std::string name = "Loader";
        name.resize(20, '\0');
        b.U16(0).U16(type).U16(uint16_t(major)).U16(7).U8(build_lo).U8(build_hi).Raw(name);
        b.Zeros(2).U32(1).U32(2).U32(3).U32(4);
        b.U32(uint32_t(first.size()));
        b.U32(uint32_t(count2 == -2 ? int32_t(second.size()) : count2));
        b.U32(uint32_t(count3 == -2 ? int32_t(third.size()) : count3));
        for (auto& e : first) b.Raw(Entry(e, 14));
        for (auto& e : second) b.Raw(Entry(e, 51));
        for (auto& e : third) b.Raw(Entry(e, 51));
        return b.str();
    }
};

TEST(LoaderVersionFile, ReadsHeaderAndTables) {
    ScopedTempDir dir;
    Fixture f;
    f.first.push_back(std::string(14, '\0'));  // all bytes 0xFF in the file: an empty text
    const CS19File file(dir.Write("a.s19", f.Build()));
    ASSERT_TRUE(file.IsLoaded());
    EXPECT_EQ(file.GetMajor(), 3);
    EXPECT_EQ(file.GetMinor(), 7);
    // The low byte comes first in the file, so 0x41, 0x42 read as 0x4241, while the text puts the
    // high byte first: "BA".
    EXPECT_EQ(file.GetBuild(), 0x4241);
    EXPECT_EQ(file.GetBuildText(), "BA");
    EXPECT_EQ(file.GetName(), "Loader");
    EXPECT_EQ(file.GetPath(), dir.File("a.s19"));
    // Each text is followed by a comma, and the empty third entry adds not even that.
    EXPECT_EQ(file.GetVersionList(), "1.0,1.1,");
    EXPECT_TRUE(file.MatchesSecondTable("VK70B"));
    EXPECT_TRUE(file.MatchesSecondTable("VK7"));   // a substring matches
    EXPECT_TRUE(file.MatchesSecondTable("A,VK"));  // across the joining comma too
    EXPECT_FALSE(file.MatchesSecondTable("vk70a"));
    EXPECT_TRUE(file.MatchesThirdTable(""));
    EXPECT_FALSE(file.MatchesThirdTable("VK70A"));
}

TEST(LoaderVersionFile, TablesThatCoverEverything) {
    ScopedTempDir dir;
    Fixture all_second;
    // A count of -1 stands for a table that matches any text; no entries follow it, and the third
    // table comes next.
    all_second.count2 = -1;
    all_second.second.clear();
    const CS19File a(dir.Write("a", all_second.Build()));
    ASSERT_TRUE(a.IsLoaded());
    EXPECT_TRUE(a.MatchesSecondTable("anything"));
    EXPECT_FALSE(a.MatchesThirdTable("anything"));

    Fixture all_third;
    // Here an entry, not the count, covers everything, and only in lower case.
    all_third.third = {"all"};
    EXPECT_TRUE(CS19File(dir.Write("b", all_third.Build())).MatchesThirdTable("anything"));
    all_third.third = {"ALL"};
    EXPECT_FALSE(CS19File(dir.Write("c", all_third.Build())).MatchesThirdTable("anything"));
}

TEST(LoaderVersionFile, FilesThatAreNotLoaded) {
    ScopedTempDir dir;
    Fixture zero_major;
    zero_major.major = 0;
    Fixture other_type;
    other_type.type = 221;
    Fixture zero_count;
    zero_count.third.clear();
    Fixture huge_count;  // promises far more entries than the file holds
    // At 51 bytes an entry this count needs more than 32 bits for its size in bytes, so a wrapped
    // product could seem to fit.
    huge_count.count2 = 0x7FFFFFFF;
    huge_count.count3 = 0x7FFFFFFF;
    const std::string truncated = Fixture().Build();
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"major 0", zero_major.Build()},
        {"type 221", other_type.Build()},
        {"count 3 of 0", zero_count.Build()},
        {"huge count", huge_count.Build()},
        {"last entry cut", truncated.substr(0, truncated.size() - 1)},
        {"header cut", truncated.substr(0, 40)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        const CS19File file(dir.Write("x", c.bytes));
        // A refused file must also leave its getters empty, with no half-read values.
        EXPECT_FALSE(file.IsLoaded()) << c.what;
        EXPECT_EQ(file.GetVersionList(), "") << c.what;
        EXPECT_EQ(file.GetPath(), "") << c.what;
    }
    EXPECT_FALSE(CS19File(dir.File("missing")).IsLoaded());
}

}  // namespace
}  // namespace ulmar
