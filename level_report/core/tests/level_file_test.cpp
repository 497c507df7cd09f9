/*
 * Feeds small level files, built as text in memory, to ParseLevelFile and checks the level lines
 * that come out. The helpers make header lines and seven-token data lines, and Points reduces a
 * parsed line to its point names, so that an expectation shows which data line went where. The
 * cases cover the split of a double run, stations cut short, lines that are skipped, the limit on
 * level lines and the regrouping by code.
 */
#include "level_report/core/level_file.h"

#include <gtest/gtest.h>

#include "platform/c_locale.h"

namespace lunmark {
namespace {

// Seven tokens, as many as a data line has, so the token count alone does not tell this heading
// from data.
const std::string kHeader = "PtID Type Reading Distance A B Code\r\n";

std::string Header(const std::string& name) {
    return "@" + name + " 1 2 3 4 5 6\r\n";
}
// Side, reading and distance are the same in every line, since these tests look only at the point
// and the code.
std::string Data(const std::string& point, const std::string& code = "107") {
    return point + " B 1.23456 20.000 0 0 " + code + "\r\n";
}
std::string Data(std::initializer_list<const char*> points, const std::string& code = "107") {
    std::string out;
    for (const char* p : points) out += Data(p, code);
    return out;
}
// Relies on each kept data line having at least two tokens, because SplitTokens gives an empty
// list for a single word.
std::vector<std::string> Points(const LevelLine& line) {
    std::vector<std::string> out;
    for (const auto& d : line.data) out.push_back(SplitTokens(d)[0]);
    return out;
}

TEST(LevelSplitTokens, Cases) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitTokens(""), V{});
    // A text without a separator gives no token at all, not one.
    EXPECT_EQ(SplitTokens("word"), V{});
    EXPECT_EQ(SplitTokens("  a  b c\r\n"), (V{"a", "b", "c"}));
    EXPECT_EQ(SplitTokens("a,b", ','), (V{"a", "b"}));
}

// The groups of four data lines go to the right and the left line in turn: A B B A to L1(R), A C C
// A to L1(L). The empty tail ends the run at the end of the text, the other one at the next
// header.
TEST(LevelFile, DoubleRunSplitsIntoRightAndLeftLines) {
    const std::string eight = Data({"A", "B", "B", "A", "A", "C", "C", "A"});
    for (const std::string& tail : {std::string(), Header("L2") + Data({"X"})}) {
        const LevelFile f = ParseLevelFile(kHeader + Header("L1") + eight + tail);
        ASSERT_TRUE(f.complete);
        ASSERT_GE(f.lines.size(), 2u);
        EXPECT_EQ(f.lines[0].name, "L1(R)");
        EXPECT_EQ(f.lines[1].name, "L1(L)");
        EXPECT_EQ(Points(f.lines[0]), (std::vector<std::string>{"A", "B", "B", "A"}));
        EXPECT_EQ(Points(f.lines[1]), (std::vector<std::string>{"A", "C", "C", "A"}));
        EXPECT_EQ(f.lines.size(), tail.empty() ? 2u : 3u);
    }
}

TEST(LevelFile, IncompleteStations) {
    const std::string five = Data({"A", "B", "B", "A", "A"});
    const std::string six = Data({"A", "B", "B", "A", "A", "C"});
    const std::string ten = Data({"A", "B", "B", "A", "A", "C", "C", "A", "A", "D"});
    const std::string next = Header("N") + Data({"Z"});
    struct Case {
        std::string body;
        bool complete;
        std::vector<std::string> names;
    } cases[] = {
        {five + next, true, {"L", "N"}},  // 5 is not more than 7: no split
        {five, false, {"L"}},             // last line: split, incomplete second group
        {ten + next, false, {"L"}},       // incomplete third group on the right
        {six, false, {"L"}},
    };
    for (const auto& c : cases) {
        const LevelFile f = ParseLevelFile(Header("L") + c.body);
        EXPECT_EQ(f.complete, c.complete) << c.body;
        // When a station is incomplete the line keeps its plain name, without (R) or (L), and the
        // line N after it is not read.
        std::vector<std::string> names;
        for (const auto& l : f.lines) names.push_back(l.name);
        EXPECT_EQ(names, c.names) << c.body;
        EXPECT_EQ(f.messages.empty(), c.complete) << c.body;
    }
    // Closed by a header, a short last group on the left goes there as it is.
    const LevelFile f = ParseLevelFile(
        Header("L") + Data({"A", "B", "B", "A", "A", "C", "C", "A", "A", "D", "D", "A", "A", "E"}) +
        next);
    ASSERT_TRUE(f.complete);
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(Points(f.lines[0]),
              (std::vector<std::string>{"A", "B", "B", "A", "A", "D", "D", "A"}));
    EXPECT_EQ(Points(f.lines[1]), (std::vector<std::string>{"A", "C", "C", "A", "A", "E"}));
}

TEST(LevelFile, LinesThatDoNotCountAndDataBeforeTheFirstHeader) {
    const LevelFile f = ParseLevelFile("A B 1 2 3 4 107\r\n" + Header("L1") +
                                       "only six tokens here at all\r\n"
                                       "eight tokens are one too many for it\r\n"
                                       "single\r\n\r\n   \t\r\n" +
                                       Data({"P", "Q"}));
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(Points(f.lines[0]), (std::vector<std::string>{"P", "Q"}));
    EXPECT_TRUE(f.complete);
    ASSERT_EQ(f.messages.size(), 1u);  // the skipped line before the header
    // A header whose first blank comes before the '@' has an empty name.
    EXPECT_EQ(ParseLevelFile("x @L 1 2 3 4 5\n").lines[0].name, "");
    // Text in front of the '@' is no part of the name as long as it holds no blank.
    EXPECT_EQ(ParseLevelFile("Line@L9 1 2 3 4 5 6\n").lines[0].name, "L9");
}

TEST(LevelFile, MissingFile) {
    EXPECT_FALSE(ReadLevelFile("/nonexistent/dir/line.mdt"));
}

TEST(LevelFile, AtMostAHundredLevelLines) {
    std::string file;
    for (int i = 0; i < 101; ++i) file += Header(platform::CFormat("L%d", i)) + Data({"P"});
    const LevelFile f = ParseLevelFile(file);
    EXPECT_EQ(f.lines.size(), 100u);
    // The 101st header ends the reading with one message, and the hundred lines before it are
    // kept.
    EXPECT_FALSE(f.complete);
    EXPECT_EQ(f.messages.size(), 1u);
}

TEST(LevelFile, DataLinesMoveToTheLineOfTheirCode) {
    const LevelFile f =
        ParseLevelFile(Header("A") + Data({"A1", "A2"}, "107") + Header("B") + Data({"B1"}, "105") +
                       Data({"M"}, "107") + Data({"B2"}, "105") + Data({"U"}, "999"));
    // M stands under header B but carries 107, the code of line A, so it is appended to A after
    // A2.
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(Points(f.lines[0]), (std::vector<std::string>{"A1", "A2", "M"}));
    // A line whose code no earlier line carries stays where it is.
    EXPECT_EQ(Points(f.lines[1]), (std::vector<std::string>{"B1", "B2", "U"}));
}

}  // namespace
}  // namespace lunmark
