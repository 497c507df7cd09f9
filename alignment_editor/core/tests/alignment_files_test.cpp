/*
 * Checks the reading, writing and line checking of alignment files by writing small files into a
 * temporary directory and comparing parsed rows, messages and raw bytes. Reading is lenient: a
 * malformed line still yields a numbered row, so the tests look at the table and the message list
 * together. Loading for upload is strict and leaves a refused line out. Expected file contents are
 * spelled out byte for byte, because the line ends are part of the format.
 */
#include "alignment_editor/core/alignment_files.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace dorvek {
namespace {

class AlignmentFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, std::string_view bytes) {
        return tmp_.Write(name, bytes);
    }
    // Must stay declared before dir_, which is initialised from it; members are built in
    // declaration order.
    const platform::testing::ScopedTempDir tmp_{"dorvek"};
    const std::string dir_ = tmp_.path();
};

TEST_F(AlignmentFiles, MainPointFileReadWriteAndReadAgain) {
    std::vector<std::string> messages;
    const auto table =
        ReadMainPointFile(Write("a.hln",
                                "0.000,0,99999999.999,10.000,20.000\r\n"
                                "12.5,2,-99999999.999,1,2\r\r\n"  // an old file's CR CR LF
                                "20,7,100,1,2\n"
                                "1,2,3,4,5,6\n"
                                ",1,100,1,2"),
                          &messages);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 5u);
    // The index is the row's position counted from 1, not a field of the file: five fields on the
    // line become six in the row.
    EXPECT_EQ((*table)[0], (MainPoint{"1", "0.000", kLine, "99999999.999", "10.000", "20.000"}));
    EXPECT_EQ((*table)[1], (MainPoint{"2", "12.5", kSpiral, "-99999999.999", "1", "2"}));
    EXPECT_EQ((*table)[2].type, "Error");
    EXPECT_EQ((*table)[3], (MainPoint{"4", "", "", "", "", ""}));  // index only
    EXPECT_EQ((*table)[4].chainage, "");
    // Two rows are bad but only one message is expected: an unknown type code such as 7 shows up
    // as "Error" in its row.
    EXPECT_EQ(messages, std::vector<std::string>{std::string(text::kInvalidMainPoint)});

    // Lines end with CR CR LF; "Error" and the empty leading field survive the round trip.
    const std::string path = dir_ + "/b.hln";
    ASSERT_TRUE(WriteMainPointFile(path, *table));
    EXPECT_EQ(*platform::ReadFile(path),
              "0.000,0,99999999.999,10.000,20.000\r\r\n"
              "12.5,2,-99999999.999,1,2\r\r\n"
              "20,Error,100,1,2\r\r\n"
              ",,,,\r\r\n"
              ",1,100,1,2\r\r\n");
    // Emptied so that the check after the second read sees only what that read reports.
    messages.clear();
    const auto back = ReadMainPointFile(path, &messages);
    ASSERT_TRUE(back);
    // The index-only row comes back with the type "Error": its empty code is no type.
    auto expected = *table;
    expected[3].type = "Error";
    EXPECT_EQ(*back, expected);
    EXPECT_TRUE(messages.empty());

    EXPECT_FALSE(ReadMainPointFile(dir_ + "/missing.hln", &messages));
    EXPECT_FALSE(WriteMainPointFile(dir_ + "/no/such/dir.hln", *table));
}

TEST_F(AlignmentFiles, IntersectionPointFile) {
    std::vector<std::string> messages;
    // The second line has three fields instead of seven: its row keeps index 2, its fields stay
    // empty, and one message is added.
    const auto table = ReadIntersectionPointFile(
        Write("a.ipt", "0,1,2,30.1500,500,60,40\r\n1,2,3\r\n"), &messages);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ((*table)[0].angle, "30.1500");
    EXPECT_EQ((*table)[0].spiral_out, "40");
    EXPECT_EQ((*table)[1].index, "2");
    EXPECT_EQ((*table)[1].chainage, "");
    EXPECT_EQ(messages, std::vector<std::string>{std::string(text::kInvalidCrossPoint)});
    EXPECT_EQ(FormatIntersectionPointFile({(*table)[0]}), "0,1,2,30.1500,500,60,40\r\r\n");
}

TEST_F(AlignmentFiles, UploadLinesChecks) {
    // `ok` and `message` are separate because a line can be refused silently, as the kTransection
    // case is.
    struct Case {
        std::string line;
        DataType type;
        bool ok;
        bool message;
    } cases[] = {
        {"P1,1,2,3,4", DataType::kFixedPoint, true, false},
        {",1,2,3,4", DataType::kFixedPoint, false, true},
        {"P1,1,2,3", DataType::kFixedPoint, false, true},
        {"10.000,2,-99999999.999,1,2", DataType::kAlignment, true, false},
        {"10.000,2,0,1,2", DataType::kAlignment, false, true},    // radius 0
        {"10.000,4,100,1,2", DataType::kAlignment, false, true},  // type code 4
        {"-1,1,100,1,2", DataType::kAlignment, false, true},
        {"P1,1,2,3,4", DataType::kTransection, false, false},
    };
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(CheckUploadLine(c.line, c.type, &message), c.ok) << c.line;
        EXPECT_EQ(message.empty(), !c.message) << c.line;
        if (c.message) {
            EXPECT_EQ(message, text::kDataInvalid);
        }
    }
    // The middle line lacks its name and is dropped with one message; the last is taken although
    // no line end follows it.
    std::vector<std::string> messages;
    const auto lines = LoadUploadFile(Write("u.fpt", "P1,1,2,3,4\r\n,1,2,3,4\r\nP2,1,2,3,4"),
                                      DataType::kFixedPoint, &messages);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"P1,1,2,3,4", "P2,1,2,3,4"}));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(AlignmentFiles, ReceivedData) {
    EXPECT_EQ(ReceivedDataDialog(DataTypeFromName("Stakeout result"))->extension, "str");
    EXPECT_EQ(ReceivedDataDialog(DataTypeFromName("Transection"))->filter,
              text::kTransectionFilter);
    EXPECT_FALSE(ReceivedDataDialog(DataTypeFromName("Other")));
    const std::string path = dir_ + "/r.str";
    // Entries are joined with nothing between them and each LF is written as CR LF, so "a,1\r\n"
    // gains a second CR, "b,2\n" gets one, and "c" stays without a line end.
    ASSERT_TRUE(SaveReceivedData(path, {"a,1\r\n", "b,2\n", "c"}));
    EXPECT_EQ(*platform::ReadFile(path), "a,1\r\r\nb,2\r\nc");
}

}  // namespace
}  // namespace dorvek
