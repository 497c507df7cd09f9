/*
 * Checks how an object's bytes are cut into the blocks sent to the loader, for plain objects, C
 * records and Tarnbasic applications. Each splitter returns an optional list: an empty list means
 * there is nothing to send, no list means the bytes do not fit the sizes given.
 */
#include "upload/engine/object_blocks.h"

#include <gtest/gtest.h>

#include "upload/engine/tests/upload_files.h"

namespace ulmar {
namespace {

using test::CRecord;

std::vector<size_t> Sizes(const std::vector<LoaderBlock>& blocks) {
    std::vector<size_t> out;
    for (const LoaderBlock& b : blocks) out.push_back(b.data.size());
    return out;
}

TEST(ObjectBlocks, PlainObjectsGoIn450ByteBlocksOfWhatTheHeaderCounts) {
    const std::string data(1000, 'x');
    // The eight bytes of "trailing" lie past the counted 1000 and must not reach a block; the last
    // argument comes back as each block's memory.
    const auto blocks = SplitPlain(data + "trailing", 1000, 1);
    ASSERT_TRUE(blocks);
    EXPECT_EQ(Sizes(*blocks), (std::vector<size_t>{450, 450, 100}));
    EXPECT_EQ((*blocks)[2].memory, 1);
    EXPECT_TRUE(SplitPlain(data, 0)->empty());
    EXPECT_FALSE(SplitPlain(data, 1001));  // the file holds less than its header says
}

TEST(ObjectBlocks, CRecordsAreOneBlockEachWithTheirHeaderFirst) {
    const std::vector<CRecord> records{
        {"", "plain"},
        {"\x01\x02\x03", "abc"},           // a header of three bytes
        {"\x01\x02\x82\x07\x08", "defg"},  // 0x82: two more header bytes
        {"", ""},                          // nothing to send
        {"", std::string(255, 'z')},
    };
    const std::string bytes = test::CRecords(records, true);
    const auto blocks = SplitCRecords(bytes, test::CRecordsSize(records));
    ASSERT_TRUE(blocks);
    // Five records give four blocks, as the empty one is dropped.
    ASSERT_EQ(blocks->size(), 4u);
    EXPECT_EQ((*blocks)[0].data, "plain");
    EXPECT_EQ((*blocks)[0].header_length, 0);
    // The literal is split because a hex escape would otherwise take the letters of "abc" as
    // further digits.
    EXPECT_EQ((*blocks)[1].data,
              "\xE2\x01\x02\x03"
              "abc");
    EXPECT_EQ((*blocks)[1].header_length, 4);
    EXPECT_EQ((*blocks)[1].counted, 3u);
    EXPECT_EQ((*blocks)[2].data,
              "\xE2\x01\x02\x82\x07\x08"
              "defg");
    // 0xE2, three header bytes and the two more that 0x82 announces make 6.
    EXPECT_EQ((*blocks)[2].header_length, 6);
    EXPECT_EQ((*blocks)[3].data.size(), 255u);

    // a record that runs past the end, or a size the records never reach
    EXPECT_FALSE(SplitCRecords(bytes.substr(0, bytes.size() - 1), test::CRecordsSize(records)));
    EXPECT_FALSE(SplitCRecords(bytes, test::CRecordsSize(records) + 1));
    EXPECT_FALSE(SplitCRecords("\xE2\x01", 1));
}

TEST(ObjectBlocks, ATarnbasicApplicationSendsItsCodeThenItsSecondPart) {
    const std::string data = std::string(500, 'c') + std::string(20, 's');
    const auto blocks = SplitTarnbasic(data, 500, 20, 1);
    ASSERT_TRUE(blocks);
    // The second part starts a block of its own; its 20 bytes do not fill up the 50-byte one,
    // since they go to memory 0 and the code to memory 1.
    EXPECT_EQ(Sizes(*blocks), (std::vector<size_t>{450, 50, 20}));
    EXPECT_EQ((*blocks)[1].memory, 1);
    EXPECT_EQ((*blocks)[2].memory, 0);
    EXPECT_EQ((*blocks)[2].data, std::string(20, 's'));
    // 500 and 21 ask for one byte more than the 520 present.
    EXPECT_FALSE(SplitTarnbasic(data, 500, 21, 1));
}

}  // namespace
}  // namespace ulmar
