/*
 * Pins down the exact column layout of code-block words, in reading and writing, and the splitting
 * of text into lines that the conversions rely on.
 */
#include <gtest/gtest.h>

#include "data_exchange/formats/codelist/code_block.h"
#include "platform/text.h"

namespace {

using Values = std::vector<std::string>;

TEST(CodeBlock, WordsOfALine) {
    struct Case {
        const char* line;
        Values values;
    };
    // Leading zeros and padding are dropped, yet a word of nothing but zeros still gives "0" and a
    // blank word gives an empty value.
    const Case cases[] = {
        {"41....+     ABC 42....+00000012 ", {"ABC", "12"}},
        {"41....+     ABC 42....+00000000 43....+         ", {"ABC", "0", ""}},
        {"41....+     ABC 42....+     000 ", {"ABC", "0"}},
        {"41....+  a+b123 42....+       x", {"a+b123", "x"}},  // a "+" inside a value
        {"41....+     ABC 42....+1234567", {"ABC"}},           // cut word at the end
        {"", {}},
        {"++++++++", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(code_block::ParseLine(c.line), c.values) << c.line;
}

TEST(CodeBlock, WordsAndFitting) {
    EXPECT_EQ(code_block::Word(1, "ABC"), "41....+     ABC ");
    EXPECT_EQ(code_block::Word(9, "12345678"), "49....+12345678 ");
    // Starts as true to show that FitText also clears the flag when the text fits.
    bool cut = true;
    EXPECT_EQ(code_block::FitText("12345678", &cut), "12345678");
    EXPECT_FALSE(cut);
    EXPECT_EQ(code_block::FitText("abcdefghij", &cut), "abcdefg~");
    EXPECT_TRUE(cut);
}

TEST(CodeBlock, LinesEndWithCrLfCrOrLf) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(platform::SplitLines("a\r\nb\nc\rd", platform::LineEnds::Cr),
              (Lines{"a", "b", "c", "d"}));
    // A blank line in the middle is kept, but the final line end does not open another line.
    EXPECT_EQ(platform::SplitLines("a\r\n\r\nb\r\n", platform::LineEnds::Cr),
              (Lines{"a", "", "b"}));
    EXPECT_EQ(platform::SplitLines("", platform::LineEnds::Cr), Lines{});
}

}  // namespace
