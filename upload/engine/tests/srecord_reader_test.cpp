/*
 * Checks CSRecord on files made by srec_cat and on small ones written by hand. ReadToken hands out
 * one line per call and returns false both at the end and on a bad line, so the tests ask GetError
 * to tell the two apart: 0 for the end, 1 for a refused line. CheckEndRecord is static and takes a
 * path, so it needs no open reader.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/testing/temp_dir.h"
#include "upload/engine/readers/srecord_reader.h"

namespace ulmar {
namespace {

using platform::testing::ScopedTempDir;

std::vector<std::string> AllTokens(CSRecord& rec) {
    std::vector<std::string> tokens;
    // The longest S-record has 2 + 2 + 2 * 255 = 514 characters, so 600 bytes hold any valid line
    // with its closing zero.
    char buffer[600];
    while (rec.ReadToken(buffer, sizeof buffer)) tokens.emplace_back(buffer);
    return tokens;
}

// An S-record file as srec_cat writes it: 32-bit addresses, a start address (S7) and CR LF.
std::string MakeSRecordFile(const ScopedTempDir& dir, const std::string& termination) {
    // The line end is part of the name, so the two kinds of file can lie in one folder.
    const std::string path = dir.File("fw-" + termination + ".s19");
    const std::string cmd = "srec_cat -generate 0 0x100 -repeat-string Firmware -o " + path +
                            " -Motorola -Address_Length=4 -execution-start-address=0x100" +
                            " -line-termination=" + termination;
    if (std::system(cmd.c_str()) != 0) return {};
    return path;
}

TEST(SRecordReader, ReadsLinesOfAnSrecCatFileAndRewinds) {
    ScopedTempDir dir;
    const std::string path = MakeSRecordFile(dir, "crlf");
    ASSERT_FALSE(path.empty()) << "srec_cat failed";
    const std::string bytes = *platform::ReadFile(path);

    CSRecord rec;
    ASSERT_TRUE(rec.Open(path));
    EXPECT_EQ(rec.GetFileLength(), long(bytes.size()));
    const auto tokens = AllTokens(rec);
    EXPECT_EQ(rec.GetError(), 0);
    ASSERT_GE(tokens.size(), 3u);
    std::string joined;
    for (const auto& t : tokens) joined += t + "\r\n";
    EXPECT_EQ(joined, bytes);  // every line as it stands, without its line end
    // S7 carries a 32-bit start address: the count 05 stands for four address bytes and the
    // checksum.
    EXPECT_EQ(tokens.back().substr(0, 4), "S705");

    rec.Rewind();
    EXPECT_EQ(AllTokens(rec), tokens);
    // The second line begins after the first one's characters and its CR LF, hence the 2.
    ASSERT_TRUE(rec.Seek(long(tokens[0].size() + 2)));
    char buffer[600];
    ASSERT_TRUE(rec.ReadToken(buffer, sizeof buffer));
    EXPECT_EQ(buffer, tokens[1]);

    EXPECT_EQ(CSRecord::CheckEndRecord(path), 0);
    EXPECT_EQ(CSRecord::CheckEndRecord(MakeSRecordFile(dir, "nl")), 8);  // shifted by one
}

TEST(SRecordReader, EndRecordCheckOnSmallFiles) {
    ScopedTempDir dir;
    // Fourteen characters and CR LF make 16 bytes. The next file lacks one digit and has 15, and
    // in the third the end record is not the last line.
    EXPECT_EQ(CSRecord::CheckEndRecord(dir.Write("a", "S70500000000FA\r\n")), 0);
    EXPECT_EQ(CSRecord::CheckEndRecord(dir.Write("b", "S7050000000FA\r\n")), 8);  // 15 bytes
    EXPECT_EQ(CSRecord::CheckEndRecord(dir.Write("c", "S90300FC\r\nS1050000FF\r\n")), 8);
    EXPECT_EQ(CSRecord::CheckEndRecord(dir.File("missing")), 8);
}

TEST(SRecordReader, BadLengthsAndOverlongTokensAreRefused) {
    ScopedTempDir dir;
    // A wrong checksum is not this reader's to judge: the line passes as it stands.
    const std::string good = "S1050000AABB00";
    const std::string bad_checksum = "S9030000FF";
    struct Case {
        const char* what;
        std::string token;
    } refused[] = {
        {"length field too big", "S1130000AA"},
        {"length field too small", "S1020000AABB"},
        {"no hex in the length field", "S1G50000AABB"},
        {"too short for a length field", "S1"},
        {"longer than the buffer", "S1" + std::string(698, '0')},
    };
    for (const auto& c : refused) {
        // Empty lines and leading blanks around the bad line must be skipped without giving empty
        // tokens.
        const std::string path =
            dir.Write("a.s19", "\r\n" + good + "\r\n\r\n\n  " + c.token + "\r\n" + bad_checksum);
        CSRecord rec;
        ASSERT_TRUE(rec.Open(path));
        EXPECT_EQ(AllTokens(rec), std::vector<std::string>{good}) << c.what;
        EXPECT_EQ(rec.GetError(), 1) << c.what;
        char buffer[600] = "x";
        EXPECT_TRUE(rec.ReadToken(buffer, sizeof buffer)) << c.what;  // the caller may go on
        EXPECT_EQ(buffer, bad_checksum) << c.what;
    }
    CSRecord rec;
    ASSERT_TRUE(rec.Open(dir.Write("b.s19", good + "\n")));
    // Fourteen characters and the closing zero. With a size of 14 below, the same line is refused
    // and the buffer is left empty.
    char small[15];
    ASSERT_TRUE(rec.ReadToken(small, sizeof small));  // exactly fits
    EXPECT_STREQ(small, good.c_str());
    EXPECT_FALSE(rec.ReadToken(small, sizeof small));  // the end
    EXPECT_EQ(rec.GetError(), 0);
    rec.Rewind();
    EXPECT_FALSE(rec.ReadToken(small, sizeof small - 1));  // one short
    EXPECT_EQ(rec.GetError(), 1);
    EXPECT_STREQ(small, "");
}

TEST(SRecordReader, OpenFailures) {
    CSRecord rec;
    EXPECT_FALSE(rec.Open("/nonexistent/fw.s19"));
    ScopedTempDir dir;
    const std::string long_path = dir.path() + "/" + std::string(260 - dir.path().size(), 'a');
    // A file exists under the first 255 characters of the path, so a reader that silently cut the
    // long path would open it and fail the test.
    platform::WriteFileAtomically(long_path.substr(0, 255), "S0");
    EXPECT_FALSE(rec.Open(long_path));
    EXPECT_FALSE(rec.IsOpen());
    rec.Rewind();  // nothing open: nothing happens
    EXPECT_EQ(rec.GetFileLength(), 0);
}

}  // namespace
}  // namespace ulmar
