// Return-code texts and the error box.
#include <gtest/gtest.h>

#include <string>

#include "instrument_rpc/garvik107.h"
#include "platform/message_box.h"

namespace {

// Reads the texts on both sides of COM_Init. After COM_End, the call returns 10 and writes a fixed
// notice even for the listed code 3077; after COM_Init, it returns 0 also for 11, 19 and -3, which
// share one general text.
TEST(ReturnCodes, TextsOfListedAndUnlistedCodes) {
    COM_End();
    char buffer[256];
    EXPECT_EQ(COM_GetErrorText(3077, buffer), 10);
    EXPECT_STREQ(buffer, "(Error:Tekvor not initalized)");
    COM_Init();
    struct Case {
        short code;
        const char* text;
    } cases[] = {
        {0, "Function successfully completed."},
        {3077, "Request timed out."},
        {11, "There is no help information for this error."},
        {19, "There is no help information for this error."},
        {-3, "There is no help information for this error."},
        {8721, "wide sweep data array is filled\t"},
        {512, "QLK-System is not ready. "},
        {3107, "Att to send cons reqs"},
        {10191, "FATAL Error, unhandled LDR error."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(COM_GetErrorText(c.code, buffer), 0);
        EXPECT_STREQ(buffer, c.text) << c.code;
    }
    // A listed text is cut to 119 characters.
    COM_GetErrorText(769, buffer);
    EXPECT_EQ(std::string(buffer).size(), 119u);
    EXPECT_EQ(std::string(buffer).substr(0, 24), "Fatal EDM sensor error. ");
}

// Three kinds of call leave two boxes. Before COM_Init, code 3077 brings the notice under "TEKVOR"
// and the caller's caption "Upload" is not used; after it, code 0 adds no box and COM_ViewError
// puts the number in front of the text.
TEST(ReturnCodes, ErrorBox) {
    platform::ScriptedMessageBoxes boxes;
    COM_End();
    COM_ChkError(3077, "Upload");
    COM_Init();
    COM_ChkError(0, "Upload");
    EXPECT_EQ(COM_ViewError(3077, "Upload"), 0);
    auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "(Error:Tekvor not initalized)");
    EXPECT_EQ(shown[0].caption, "TEKVOR");
    EXPECT_EQ(shown[1].text, "Return Code: 3077\nRequest timed out.");
    EXPECT_EQ(shown[1].caption, "Upload");
    EXPECT_EQ(shown[1].type, platform::MB_ICONWARNING);
}

}  // namespace
