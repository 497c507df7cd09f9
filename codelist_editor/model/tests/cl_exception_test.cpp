/*
 * Checks the exact texts and codes of the code list editor's exceptions and the message box that
 * reports them. The object and template exceptions choose a text by their code and fill in the
 * names they were given, while the database exception keeps its parts as they come. Texts are
 * compared byte for byte, including their full-width punctuation and odd spacing.
 */
#include "codelist_editor/model/cl_exception.h"

#include <gtest/gtest.h>

#include "hosting/active_flags.h"
#include "platform/message_box.h"

namespace {

TEST(CCLObjectExceptionTest, TextByKindAndCode) {
    struct Case {
        int kind;
        int code;
        const char* name;
        const char* text;
    };
    // The kind supplies the noun and the code the sentence. Kinds 0 and 6 have no noun, so the
    // blank beside it remains, as in "cannot save  N". Code 300 shows the name itself as the whole
    // text, and code 102 has no text. Names holding %1 or %2 come out unchanged, so inserted text
    // is not expanded a second time.
    const Case cases[] = {
        {1, 100, "L1", "codelist L1 already exist。\nplease choose another name"},
        {2, 101, "a", "Layers a invalid\nplease choose another name"},
        {3, 110, "C", "Code C does not exist。\nplease choose another name"},
        {4, 120, "x", "create attribute x，out of memory。\nselect the software and try again"},
        {5, 130, "i", "create Infos i，out of memory。\nselect the software and try again"},
        {3, 140, "C", "cannot update Code C.\nselect the software and try again"},
        {2, 150, "ignored", "cannot delete Layers.\nselect the software and try again"},
        {1, 160, "ignored", "cannot open codelist 。"},
        {0, 170, "N", "cannot save  N。\nchange another name"},
        {1, 180, "x", "DB error"},
        {1, 190, "x", "software error\nselect the software and try again"},
        {2, 200, "x", "Cannot add Layers。Already reach the maximum capacity。\n"},
        {1, 210, "/a/b.crf", "Open code: /a/b.crf not found。\nPlease define a valid path"},
        {1, 220, "AB", "Code name AB different from the file name\nPlease change name"},
        {3, 230, "K",
         "Code K has been registered in the library 。\n"
         "Delete the existing code or change to another name"},
        {1, 240, "f.crf",
         "Codelist template ID in file f.crf not found. \n"
         "Open codelist with full information."},
        {9, 300, "whole %1 text", "whole %1 text"},
        {1, 310, "x.bin", "Unknown file type: x.bin"},
        {1, 320, "/r/o.crf",
         "cannnot save the file. /r/o.crf\n"
         "Maybe file is read-only or locked by another application."},
        {1, 102, "x", ""},
        {6, 100, "%2", " %2 already exist。\nplease choose another name"},
    };
    for (const Case& c : cases) {
        const CCLObjectException e(c.kind, c.code, c.name);
        EXPECT_EQ(e.GetText(), c.text) << c.kind << " " << c.code;
        EXPECT_EQ(e.GetCode(), c.code);
        EXPECT_EQ(e.GetCodeString(), std::to_string(c.code));
    }
}

TEST(CCLTemplateExceptionTest, TextByCodeAndCodeStaysUnset) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {1, "Template file version 3Not supported。 supported2.xx。\nCheck your installation"},
        {2, "Template file A inconsistent!\nCheck your installation"},
        {3, "Template file A inconsistent!\nCheck your installation"},
        {4, "Template file A inconsistent!\nCheck your installation"},
        {5, "Template file A inconsistent!\nCheck your installation"},
        {6, "Template file A not found\nCheck your installation"},
        {7, ""},
        {0, ""},
    };
    for (const Case& c : cases) {
        // The first text is a version for code 1 and a file name for the others. "C" and "D" are
        // expected in none of the texts.
        const CCLTemplateException e(c.code, c.code == 1 ? "3" : "A", "2.xx", "C", "D");
        EXPECT_EQ(e.GetText(), c.text) << c.code;
        // The template code has a getter of its own, and the general code stays at -1 whatever the
        // template code is.
        EXPECT_EQ(e.GetCodeString(), "-1");
        EXPECT_EQ(e.GetTemplateCode(), c.code);
    }
}

TEST(CCLDBExceptionTest, KeepsWhatItIsGivenAndCopies) {
    const CCLDBException e(-7, "", CCLDBException::kDatabaseName, "DBM_Find");
    // The copy has to carry all four parts, since a thrown exception may be copied on its way to
    // the handler.
    const CCLDBException copy = e;
    EXPECT_EQ(copy.GetCodeString(), "-7");
    EXPECT_EQ(copy.GetDatabaseName(), "Halvo Plot-DB");
    EXPECT_EQ(copy.GetFunctionName(), "DBM_Find");
    EXPECT_EQ(copy.GetText(), "");
}

TEST(CCLExceptionTest, ReportShowsStopBoxWhileInactive) {
    platform::ScriptedMessageBoxes boxes;
    // Gives the flag a known start of 1, so the 0 seen while a box is up and the 1 afterwards both
    // come from ReportError.
    SetLauncherActiveFlag(1);
    int active_while_shown = -1;
    boxes.WhileShown(
        [&](const platform::MessageBoxRequest&) { active_while_shown = int(GetActiveFlag()); });
    // An unknown code leaves the box empty, with its title and icon still.
    const CCLObjectException empty(1, 102, "x");
    EXPECT_EQ(empty.ReportError(), platform::IDOK);
    CCLObjectException renamed(3, 110, "C");
    // Replaces the text chosen for code 110; the box shows the new text, and its request carries a
    // string id as well.
    renamed.SetText("other");
    renamed.ReportError();

    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "");
    EXPECT_EQ(shown[0].caption, "Kelmo");
    EXPECT_EQ(shown[0].type, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_EQ(shown[1].text, "other");
    EXPECT_EQ(shown[1].string_id, 61263u);
    EXPECT_EQ(active_while_shown, 0);
    EXPECT_EQ(GetActiveFlag(), 1u);
}

}  // namespace
