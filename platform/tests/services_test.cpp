// Message boxes, string tables and version blocks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "platform/testing/temp_dir.h"
#include "platform/version_block.h"

namespace platform {
namespace {

// The low bits of the type choose the set of buttons, the MB_DEFBUTTON bits the one that answers,
// and the icon and topmost bits change nothing. MB_YESNOCANCEL with 0x200 picks the third button,
// Cancel. The last row has an unknown set of buttons and is answered like a plain OK box.
TEST(MessageBoxes, DefaultAnswerIsTheDefaultButton) {
    struct Case {
        unsigned type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONEXCLAMATION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | 0x200, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL | 0x200, IDRETRY},  // no third button: the first
        {MB_OK | MB_TOPMOST | MB_ICONERROR, IDOK},
        {0xE, IDOK},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultAnswer(c.type), c.answer) << std::hex << c.type;
}

TEST(MessageBoxes, ScriptedBackendRecordsAndAnswersFromItsQueue) {
    // Without a backend no box waits for anybody: the default button answers, here the second one,
    // No.
    EXPECT_EQ(MessageBox("no backend", "Test", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ScriptedMessageBoxes boxes;
    // Answers are used up in the order they were queued.
    boxes.Answer(IDNO);
    boxes.Answer(IDRETRY);
    EXPECT_EQ(MessageBox("Überschreiben?", "Kelmo", MB_YESNO | MB_ICONQUESTION), IDNO);
    // The queued answer is returned as it is, although a plain OK box has no Retry button.
    EXPECT_EQ(MessageBox("Cannot open port"), IDRETRY);
    // Once the queue is empty, the answer falls back to the default button.
    EXPECT_EQ(MessageBox("queue empty", {}, MB_OKCANCEL), IDOK);
    {
        // A backend made later takes over until it goes out of scope, and then the outer one
        // receives boxes again. That is why the box "inner" is missing from the four counted
        // below.
        ScriptedMessageBoxes inner;
        MessageBox("inner");
        EXPECT_EQ(inner.Shown().size(), 1u);
    }
    MessageBox("outer again");
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "Überschreiben?");
    EXPECT_EQ(shown[0].caption, "Kelmo");
    EXPECT_EQ(shown[0].type, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(shown[1].caption, "");
    EXPECT_EQ(shown[1].type, unsigned(MB_OK));
    EXPECT_EQ(shown[3].text, "outer again");
}

TEST(StringTables, TextsByIdExactly) {
    // Of two entries with the same id the first one wins. Texts come back byte for byte, with the
    // full-width exclamation mark and an unfilled %d.
    const StringTable table{{305, "Communication error"},
                            {61212, "File error! Error code is %d！"},
                            {305, "a second entry of an id"},
                            {7, ""}};
    EXPECT_EQ(table.Text(305), "Communication error");
    EXPECT_EQ(table.Load(61212), "File error! Error code is %d！");
    // An empty text is still present. Only Has tells it from a missing one, because Text returns
    // "" for both.
    EXPECT_TRUE(table.Has(7));
    EXPECT_EQ(table.Text(7), "");
    EXPECT_FALSE(table.Has(306));
    EXPECT_EQ(table.Text(306), "");
    // A missing text is still a C string: callers hand data() on.
    ASSERT_NE(table.Text(306).data(), nullptr);
    EXPECT_STREQ(table.Text(306).data(), "");
}

TEST(StringTables, AProgramTableFindsTheTextsOfTheLayerBelow) {
    const StringTable below{{304, "Communication timeout "}, {7, ""}};
    const StringTable program({{130, "Travan"}}, below);
    EXPECT_EQ(program.Text(130), "Travan");
    // The trailing space belongs to the text and must not be trimmed.
    EXPECT_EQ(program.Text(304), "Communication timeout ");
    EXPECT_TRUE(program.Has(7));
    EXPECT_FALSE(program.Has(306));
    EXPECT_STREQ(program.Text(306).data(), "");
    // The lookup goes one way only: program sees the texts of below, but below does not see those
    // of program.
    EXPECT_FALSE(below.Has(130));  // nothing flows down
    // One text, one layer: an id the layer below has is refused.
    EXPECT_THROW(StringTable({{304, "a second copy"}}, below), std::logic_error);
}

TEST(MessageBoxes, BoxesOfATableCarryTheStringId) {
    const StringTable table{{1518, "TEKVOR"}, {1503, "Try all settings?"}};
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    // This overload takes the text from the table and records the id next to it. Scripted answers
    // work as for free text.
    EXPECT_EQ(MessageBox(table, 1503, "Caption", MB_YESNO), IDNO);
    MessageBox(table, 4711);  // no such text: an empty box, still with its id
    MessageBox("free text");
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].string_id, 1503u);
    EXPECT_EQ(shown[0].text, "Try all settings?");
    EXPECT_EQ(shown[0].caption, "Caption");
    EXPECT_EQ(shown[0].type, unsigned(MB_YESNO));
    EXPECT_EQ(shown[1].string_id, 4711u);
    EXPECT_EQ(shown[1].text, "");
    // Zero marks a box whose text did not come from a table.
    EXPECT_EQ(shown[2].string_id, 0u);
}

TEST(VersionBlocks, ReadsTheBlockOfThisProgram) {
    // Reads the test program's own file on disk, so the build has to embed the block and define
    // TEST_PROJECT_VERSION to match.
    const auto block = ReadVersionBlock(ProgramPath());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->String("FileDescription"), "Platform tests");
    EXPECT_EQ(block->String("InternalName"), "platform_tests");
    EXPECT_EQ(block->String("CompanyName"), "Tervik");
    // The project version has three numbers and the block four: a project version of 1.2.3 is
    // expected as 1.2.3.0.
    EXPECT_EQ(block->String("FileVersion"), std::string(TEST_PROJECT_VERSION) + ".0");
    EXPECT_EQ(block->String("NoSuchString"), "");
    EXPECT_EQ(block->file_version, block->product_version);
    EXPECT_EQ(std::to_string(block->file_version[0]) + "." +
                  std::to_string(block->file_version[1]) + "." +
                  std::to_string(block->file_version[2]),
              TEST_PROJECT_VERSION);
}

TEST(VersionBlocks, NoBlockOrABrokenOneReadsAsNone) {
    testing::ScopedTempDir dir;
    // This program without its block: the reader's own code must not look like one.
    std::string self = *ReadFile(ProgramPath());
    // The marker is put together from two pieces, so that this test's own source does not add a
    // full copy of it to the program it searches.
    std::string marker = "\x01TERVIK";
    marker += "-VERSION-BLOCK\x01";
    // (The block can stand twice: once in the data, once in the debug information.)
    size_t others = 0;
    // Changing one letter both destroys the marker and lets the search go on from the same
    // position without finding it again. Each marker must be followed by the 12 characters of
    // "FileVersion="; others counts those that are not.
    for (size_t at = self.find(marker); at != std::string::npos; at = self.find(marker, at)) {
        others += self.compare(at + marker.size(), 12, "FileVersion=") != 0;
        self[at + 1] = 't';
    }
    EXPECT_EQ(others, 0u) << "only the embedded block may hold the marker";
    const std::string marker_only = marker + "FileVersion=1.0.0.0";  // no end
    // The lengths are spelled out because a plain C string would stop at the first zero byte. Here
    // 12 + 3 characters and two zero bytes make 17. One zero byte ends an entry, and a second one
    // ends the block.
    const std::string bad_version = marker + std::string("FileVersion=1.x\0\0", 17);
    const std::string no_version = marker + std::string("CompanyName=T\0\0", 15);
    // The first marker is followed by something that is not a block, so the reader must go on to
    // the second marker instead of giving up.
    const std::string good = "junk" + marker + std::string("Spare\0", 6) + marker +
                             std::string("FileVersion=2.3.4.5\0CompanyName=T\0\0", 35);
    struct Case {
        const char* name;
        std::string bytes;
        bool found;
    } cases[] = {{"stripped", self, false},           {"empty", "", false},
                 {"marker only", marker_only, false}, {"bad version", bad_version, false},
                 {"no version", no_version, false},   {"second marker", good, true}};
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(WriteFileAtomically(path, c.bytes));
        EXPECT_EQ(ReadVersionBlock(path).has_value(), c.found) << c.name;
    }
    // Reads the file that the loop wrote for the last case, so the name must match that row.
    const auto block = ReadVersionBlock(dir.File("second marker"));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->file_version, (std::array<uint16_t, 4>{2, 3, 4, 5}));
    EXPECT_FALSE(ReadVersionBlock(dir.File("missing")));
}

}  // namespace
}  // namespace platform
