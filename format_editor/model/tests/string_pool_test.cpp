// "pool.dat": exact sizes, order, searches, and damaged files that keep what came before.
#include <gtest/gtest.h>

#include <filesystem>

#include "format_editor/model/string_pool.h"
#include "format_editor/model/tests/test_support.h"

namespace rosmet {
namespace {

// Builds a complete record of known size: with the default five-character text and two variables
// it serializes to 1340 bytes, namely 4 + 1280 for the info block, 4 + 6 for the key, 4 + 10 for
// the text, 4 for the variable count and 2 x (4 + 10) for the variables. The size and damage tests
// count on these defaults.
std::unique_ptr<PoolStringRecord> Rec(const char16_t* name, FormatStringKey key,
                                      const char16_t* tpl = u"KRV700_Basic",
                                      WStringView text = u"abcde", int variables = 2) {
    auto r = std::make_unique<PoolStringRecord>();
    r->SetName(name);
    r->SetTemplateName(tpl);
    r->SetAbout(u"about");
    r->SetKey(key);
    r->SetText(text);
    for (int i = 0; i < variables; ++i) r->AddVariable({uint16_t(21 + i), 2, 8, 20, 9});
    r->AddApplication(101);
    return r;
}

TEST(RosmetStringPool, FileFormRoundTripsWithExactSizes) {
    platform::testing::ScopedTempDir dir;
    const std::string path = dir.File("pool.dat");
    {
        CFormatStringPool empty(path);
        EXPECT_EQ(empty.Load(), kOk);  // no file: an empty pool
        empty.SetModified();
        EXPECT_EQ(empty.Save(), kOk);
        EXPECT_EQ(*platform::ReadFile(path), std::string(4, '\0'));
    }
    CFormatStringPool pool(path);
    pool.Add(Rec(u"beta", {1, 1, 5, 0}));
    EXPECT_EQ(pool.Serialize().size(), 4u + 1340u);
    pool.Add(Rec(u"Alpha", {2, 4, 5, 7}, u"KRV700_Basic", u"x\u4e2d", 0));
    // The name identifies a record: this "beta" has another key, yet the count stays at two.
    pool.Add(Rec(u"beta", {1, 1, 6, 0}));  // replaces the first "beta"
    EXPECT_EQ(pool.GetCount(), 2);
    const std::string bytes = pool.Serialize();
    // Upper case sorts first; the text length field counts bytes.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\0\0\0", 4));
    // Offset 8 skips the count and the first info length, so this is the first letter of the first
    // stored name: "Alpha", though it was added second.
    EXPECT_EQ(bytes.substr(8, 2), std::string("A\0", 2));
    // The text length stands at 4 + 4 + 1280 + 4 + 6 = 1298, behind the count, the info block and
    // the key block; two UTF-16 units make 4 bytes.
    EXPECT_EQ(bytes.substr(4 + 4 + 1280 + 4 + 6, 4), std::string("\x04\0\0\0", 4));
    ASSERT_EQ(pool.Save(), kOk);
    EXPECT_FALSE(pool.IsModified());

    CFormatStringPool back(path);
    ASSERT_EQ(back.Load(), kOk);
    PoolStringRecord* r = nullptr;
    ASSERT_EQ(back.Find(u"beta", &r), kOk);
    EXPECT_EQ(r->GetKey(), (FormatStringKey{1, 1, 6, 0}));
    EXPECT_EQ(r->Variables()[1], (FormatVariable{22, 2, 8, 20, 9}));
    EXPECT_EQ(r->GetApplicationCount(), 0);  // ids are not kept
    PoolStringInfo info;
    r->GetInfo(info);
    EXPECT_EQ(info.texts[1], u"about");
    ASSERT_EQ(back.Find(u"Alpha", &r), kOk);
    EXPECT_EQ(r->GetText(), u"x\u4e2d");
    EXPECT_EQ(r->GetKey(), (FormatStringKey{2, 4, 5, 7}));
    EXPECT_EQ(back.Serialize(), bytes);
    // r still points to "Alpha" here; a failed lookup resets it, so a caller cannot go on with the
    // earlier record.
    EXPECT_EQ(back.GetAt(u"none", &r), kNotFound);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(back.GetCount(), 2);
}

TEST(RosmetStringPool, SetFileNameUsesTheCurrentFolder) {
    platform::testing::ScopedTempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    CFormatStringPool pool("");
    EXPECT_EQ(pool.SetFileName(nullptr), kNullArgument);
    EXPECT_EQ(pool.SetFileName("pool.dat"), kOk);
    EXPECT_EQ(pool.SetFileName("other.dat"), kOk);  // a path once set stays
    pool.SetModified();
    EXPECT_EQ(pool.Save(), kOk);
    // Restored before the scratch folder is removed at the end of the test. The checks above are
    // EXPECT, not ASSERT, so a failed one does not leave the test before this line.
    std::filesystem::current_path(before);
    EXPECT_EQ(*platform::ReadFile(dir.File("pool.dat")), std::string(4, '\0'));
}

TEST(RosmetStringPool, DamagedFilesKeepTheRecordsBefore) {
    CFormatStringPool pool("");
    pool.Add(Rec(u"a", {1, 1, 5, 0}));
    pool.Add(Rec(u"b", {1, 1, 5, 0}));
    const std::string good = pool.Serialize();
    const size_t first = 4 + 1340;
    // The second record starts at 4 + 1340 = 1344, and each case changes that record or the count.
    // The info length 0x0501 is 1281, one more than the block's 1280 bytes. A text length of 11
    // instead of 10 takes in the first byte of the variable count, which is then read as 00 00 00
    // 0A, that is 167772160. The last case sets that count to 2147483647.
    struct {
        const char* name;
        std::string bytes;
        // The first record stays whole in each case, so one is kept by default; where only the
        // count is raised to 3, both real records survive.
        int kept = 1;
    } cases[] = {
        {"cut inside the second record", good.substr(0, first + 100)},
        {"count larger than the records", std::string("\x03", 1) + good.substr(1), 2},
        {"oversized info block",
         good.substr(0, first) + std::string("\x01\x05\0\0", 4) + good.substr(first + 4)},
        {"text length one too long", good.substr(0, first + 4 + 1280 + 4 + 6) +
                                         std::string("\x0b\0\0\0", 4) +
                                         good.substr(first + 4 + 1280 + 4 + 6 + 4)},
        {"huge variable count", good.substr(0, first + 4 + 1280 + 10 + 4 + 10) +
                                    std::string("\xff\xff\xff\x7f", 4) +
                                    good.substr(first + 4 + 1280 + 10 + 4 + 10 + 4)},
    };
    for (const auto& c : cases) {
        CFormatStringPool back("");
        EXPECT_EQ(back.Deserialize(c.bytes), kLoadError) << c.name;
        EXPECT_EQ(back.GetCount(), c.kept) << c.name;
    }
    // Blocks are read with the length written before them: a short info or variable block
    // fills the start of its field, an odd text length drops its last byte.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // One record by hand, each block behind its length: 4 info bytes, 6 key bytes, 5 text bytes,
    // then a count of one variable with a block of 2 bytes.
    std::string hand = u32(1) + u32(4) + std::string("n\0\0\0", 4) + u32(6) +
                       std::string("\x01\x01\x05\0\x02\0", 6) + u32(5) + std::string("a\0b\0!", 5) +
                       u32(1) + u32(2) + std::string("\x15\0", 2);
    CFormatStringPool shortened("");
    ASSERT_EQ(shortened.Deserialize(hand), kOk);
    PoolStringRecord* h = nullptr;
    ASSERT_EQ(shortened.Find(u"n", &h), kOk);
    EXPECT_EQ(h->GetText(), u"ab");
    EXPECT_EQ(h->GetKey(), (FormatStringKey{1, 1, 5, 2}));
    // The block holds only the first 16-bit field, 0x15 = 21; the other fields stay zero.
    EXPECT_EQ(h->Variables().at(0), (FormatVariable{21, 0, 0, 0, 0}));
    // An info text without its terminator is cut at 127 characters.
    std::string unterminated = good;
    // Bytes 8 to 263 are the name field of the first record, 128 units; filling them all leaves no
    // terminator.
    for (size_t i = 0; i < 256; i += 2) unterminated[8 + i] = 'n', unterminated[9 + i] = 0;
    CFormatStringPool back("");
    ASSERT_EQ(back.Deserialize(unterminated), kOk);
    PoolStringRecord* r = nullptr;
    ASSERT_EQ(back.Find(WString(127, u'n'), &r), kOk);
}

TEST(RosmetStringPool, SearchesAndWalks) {
    CFormatStringPool pool("");
    PoolStringRecord* r = nullptr;
    EXPECT_EQ(pool.FindFirst({1, 1, 5, 0}, u"KRV700_Basic", &r), kNotFound);
    EXPECT_EQ(pool.FindNext(), nullptr);
    EXPECT_EQ(pool.GetNextRecord(), nullptr);
    pool.Add(Rec(u"d7", {1, 7, 5, 0}));
    pool.Add(Rec(u"fh", {1, 4, 0, 0}));
    pool.Add(Rec(u"bh", {1, 2, 0, 0}));
    pool.Add(Rec(u"d1", {1, 1, 5, 3}));
    pool.Add(Rec(u"other", {1, 1, 5, 0}, u"KRV500_Basic"));
    pool.Add(Rec(u"in", {2, 1, 5, 0}));
    // Matches come in name order. "d1" and "d7" both match although their second and fourth
    // numbers differ; "other" fails on the template and "in" on the first number.
    ASSERT_EQ(pool.FindFirst({1, 1, 5, 0}, u"KRV700_Basic", &r), kOk);
    EXPECT_EQ(r->GetName(), u"d1");
    EXPECT_EQ(pool.FindNext()->GetName(), u"d7");
    EXPECT_EQ(pool.FindNext(), nullptr);
    EXPECT_EQ(pool.FindNext(), nullptr);
    ASSERT_EQ(pool.FindFirst({1, 4, 0, 0}, u"KRV700_Basic", &r), kOk);
    EXPECT_EQ(r->GetName(), u"bh");
    EXPECT_EQ(pool.FindNext()->GetName(), u"fh");
    // Here -1 accepts any third number. Unlike FindFirst, the count takes no template, so "other"
    // is included.
    EXPECT_EQ(pool.CountByType(1, -1), 5);
    EXPECT_EQ(pool.CountByType(1, 5), 3);
    EXPECT_EQ(pool.Remove(u"none"), kNotFound);
    ASSERT_EQ(pool.Remove(u"in"), kOk);
    std::vector<WString> walk;
    // Six calls over five records show that the walk starts again at the first name after the
    // last.
    for (int i = 0; i < 6; ++i) walk.push_back(pool.GetNextRecord()->GetName());
    EXPECT_EQ(walk, (std::vector<WString>{u"bh", u"d1", u"d7", u"fh", u"other", u"bh"}));
    // The walk stands on "bh" and the record due next is removed; the walk has to go on with the
    // one after it.
    pool.Remove(u"d1");
    EXPECT_EQ(pool.GetNextRecord()->GetName(), u"d7");
}

TEST(RosmetStringPool, FailedSaveKeepsTheOldFileAndTheMark) {
    platform::testing::ScopedTempDir dir;
    // The test does not create the folder "missing", so the write fails; the mark stays, so the
    // pool still counts as unsaved.
    CFormatStringPool pool(dir.File("missing/pool.dat"));
    pool.Add(Rec(u"a", {1, 1, 5, 0}));
    EXPECT_EQ(pool.Save(), kCannotSave);
    EXPECT_TRUE(pool.IsModified());
    CFormatStringPool none("");
    none.Add(Rec(u"a", {1, 1, 5, 0}));
    EXPECT_EQ(none.Save(), kOk);  // no path: nothing is written anywhere
}

}  // namespace
}  // namespace rosmet
