/*
 * Pins down how CStringEx builds, edits and compares strings, and what its message box passes on.
 * The editing calls change the object and also return the new text, so several checks look at the
 * result directly.
 */
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "upload/engine/readers/string_ex.h"

namespace ulmar {
namespace {

TEST(StringEx, NumbersAndPrepend) {
    EXPECT_EQ(CStringEx(short(-5)), "-5");
    EXPECT_EQ(CStringEx(12345678L), "12345678");
    CStringEx v("V");
    EXPECT_EQ(v.Prepend(short(-5)), "-5V");
    CStringEx empty;
    EXPECT_EQ(empty.Prepend(0), "0");
    EXPECT_EQ(CStringEx("abc", 0), "abc");  // the length argument never cuts
}

TEST(StringEx, InsertAndRemoveAt) {
    // An index past the end appends, as 9 does in a text of four characters.
    struct Case {
        int index;
        const char* expected;
    } inserts[] = {{0, "xyabcd"}, {2, "abxycd"}, {4, "abcdxy"}, {9, "abcdxy"}};
    for (const auto& c : inserts) {
        CStringEx s("abcd");
        EXPECT_EQ(s.Insert(c.index, "xy"), c.expected) << c.index;
        // The object itself must have changed, not just the returned value.
        EXPECT_EQ(s, c.expected);
    }
    // A count that runs past the end removes what is there, and an index equal to the length
    // removes nothing.
    struct Remove {
        int index, count;
        const char* expected;
    } removes[] = {{1, 2, "ad"}, {1, 10, "a"}, {4, 1, "abcd"}, {0, 4, ""}};
    for (const auto& c : removes) {
        CStringEx s("abcd");
        EXPECT_EQ(s.RemoveAt(c.index, c.count), c.expected) << c.index << "," << c.count;
    }
}

TEST(StringEx, TrimConcatenateCompare) {
    CStringEx s(" a b\t");
    EXPECT_EQ(s.Trim(), "a b");
    EXPECT_EQ(CStringEx("   ").Trim(), "");
    CStringEx sum = "x" + CStringEx("y");
    sum += std::string("z");
    EXPECT_EQ(sum, CStringEx("xyz"));
    EXPECT_EQ(std::string("1") + CStringEx("2"), CStringEx("12"));
    EXPECT_FALSE(CStringEx("Abc") == CStringEx("abc"));
}

TEST(StringEx, MessageBoxShowsTheText) {
    platform::ScriptedMessageBoxes boxes;
    // The answer must be queued before the box is called, as nobody is there to press a button.
    boxes.Answer(platform::IDNO);
    const CStringEx text("Caf\xE9 loaded");  // Windows-1252 bytes
    EXPECT_EQ(text.MessageBox(platform::MB_YESNO | platform::MB_ICONQUESTION, "Ulmar"),
              platform::IDNO);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    // The single byte E9 arrives as the UTF-8 pair C3 A9.
    EXPECT_EQ(shown[0].text, "Caf\xC3\xA9 loaded");
    EXPECT_EQ(shown[0].caption, "Ulmar");
    EXPECT_EQ(shown[0].type, unsigned(platform::MB_YESNO | platform::MB_ICONQUESTION));
}

}  // namespace
}  // namespace ulmar
