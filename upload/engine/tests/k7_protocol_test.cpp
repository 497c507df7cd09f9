/*
 * Checks the text the engine puts on the wire and the replies it reads back, with no instrument or
 * port involved. Request lines and both kinds of block frame are compared character by character,
 * and the checksum is computed a second time by zlib so that the engine's own CRC cannot confirm
 * itself. The reply parsers run over tables of good, cut and foreign lines.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "upload/engine/k7/k7_protocol.h"

namespace ulmar::k7 {
namespace {

uint32_t ZlibCrc(std::string_view bytes) {
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

TEST(K7Protocol, RequestLines) {
    EXPECT_EQ(FormatRequest(kOpen), "%K7Q,30005,0:\r\n");
    EXPECT_EQ(FormatRequest(kImageLength, 300000u), "%K7Q,30001,0:300000\r\n");
    // The third argument is a width filled with zeros: 12345 at width 10 goes out as 0000012345.
    EXPECT_EQ(FormatRequest(kImageCrc, 12345u, 10), "%K7Q,30002,0:0000012345\r\n");
    EXPECT_EQ(FormatRequest(kBootKind, "1"), "%K7Q,30017,0:1\r\n");
}

TEST(K7Protocol, FrameOfAShortImage) {
    std::string image(1000, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = char(i * 7 + 1);
    const std::string frame =
        BuildBlockFrame(image.data(), image.size(), kSerialBlockSize, true, 0, kImageBlocks);
    // 1000 image bytes and 1048 zeros make the 2048-byte serial block; the length field and the
    // CRC both cover the padded block, not the image alone.
    std::string block = image + std::string(1048, '\0');
    char header[64];
    std::snprintf(header, sizeof header, "%%K7Q,30000,0:00000000,00002048,0,%010u,",
                  ZlibCrc(block));
    EXPECT_EQ(frame, header + block);

    // This frame numbers blocks with four digits, 12 as 0012, and carries no CRC. The flag is
    // written inverted: true gave 0 above, false gives 1 here.
    const std::string frame4 =
        BuildBlockFrame4(image.data(), image.size(), kSerialBlockSize, false, 12, kBootBlocks);
    EXPECT_EQ(frame4, "%K7Q,30015,0:0012,00002048,1," + block);
}

TEST(K7Protocol, FrameCrcMatchesZlibOnRandomBlocks) {
    std::mt19937 rng(7);
    for (uint32_t block_size : {kSerialBlockSize, kUsbBlockSize}) {
        for (size_t count : {size_t(0), size_t(1), size_t(block_size) - 1, size_t(block_size)}) {
            std::string data(count, '\0');
            for (auto& c : data) c = char(rng());
            const std::string frame =
                BuildBlockFrame(data.data(), count, block_size, false, 3, kImageBlocks);
            const std::string header = frame.substr(0, frame.size() - block_size);
            // The prefix up to the colon takes 13 characters, number and length 9 each with their
            // commas, the flag 2 and the CRC 11: 44 in all, with the CRC digits from offset 33.
            ASSERT_EQ(header.size(), 44u);
            const std::string block = frame.substr(header.size());
            EXPECT_EQ(std::stoul(header.substr(33, 10)), ZlibCrc(block)) << count;
            EXPECT_EQ(block.substr(0, count), data);
            EXPECT_EQ(block.find_first_not_of('\0', count), std::string::npos);
        }
    }
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(K7Protocol, ReplyCodes) {
    struct Case {
        const char* reply;
        bool ok;
        int code;
    } cases[] = {
        {"%K7P,30001,0:0\r\n", true, 0},
        {"%K7P,30001,0:0", true, 0},
        {"%K7P,30001,0:29955\r\n", false, 29955},
        {"%K7P,30001,0:29955\r", false, 29955},
        {"%K7P,a:b:12\r\n", false, 12},  // the number after the last colon
        {"%K7Q,30001,0:0\r\n", false, -1},
        {"K7P,30001,0:0\r\n", false, -1},
        {"", false, -1},
        {"%K7P,30001,0:\r\n", false, -1},  // no number where the code stands
        {"%K7P\r\n", false, -1},
    };
    for (const auto& c : cases) {
        int code = 99;
        // A failing parse still overwrites the 99, with the code it read or with -1.
        EXPECT_EQ(ParseReply(c.reply, &code), c.ok) << c.reply;
        EXPECT_EQ(code, c.code) << c.reply;
    }
}

TEST(K7Protocol, BlockReplies) {
    struct Case {
        const char* reply;
        bool ok;
        int code;
        int next;  // 77: left as it was
    } cases[] = {
        {"%K7P,30000,0:0,4\r\n", true, 0, 4},
        {"%K7P,30000,0:29955,3\r\n", false, 29955, 3},
        {"%K7P,30000,0:29960,9", false, 29960, 9},
        {"%K7P,30000,0:0\r\n", true, 0, 77},  // no block id after the code
        {"%K7X,30000,0:0,4\r\n", false, -1, 77},
        {"%K7P,30000,0:,4\r\n", false, -1, 4},
    };
    for (const auto& c : cases) {
        int code = 99, next = 77;
        // The block number is stored apart from the verdict: a refusal with 29955,3 still yields
        // 3, and a missing code still yields 4.
        EXPECT_EQ(ParseBlockReply(c.reply, &code, &next), c.ok) << c.reply;
        EXPECT_EQ(code, c.code) << c.reply;
        EXPECT_EQ(next, c.next) << c.reply;
    }
}

TEST(K7Protocol, CodeTexts) {
    EXPECT_EQ(TextForCode(kLowBattery).string_id, 61376);
    EXPECT_EQ(TextForCode(kChecksumError).string_id, 61371);
    EXPECT_EQ(TextForCode(12).string_id, 61382);
    EXPECT_EQ(TextForCode(kRestartImage).string_id, 61382);
    EXPECT_STREQ(TextForCode(kCeError).text, "CE error！\n Transfer failed！");
    for (int code : {29954, 29955, 29956, 29957}) EXPECT_TRUE(IsResendCode(code));
    for (int code : {0, 29953, 29958, 29959, 29960, -1}) EXPECT_FALSE(IsResendCode(code));
}

}  // namespace
}  // namespace ulmar::k7
