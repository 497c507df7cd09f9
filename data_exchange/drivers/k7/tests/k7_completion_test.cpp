// What the completion makes of a received job that the converters alone would get wrong.
#include <gtest/gtest.h>

#include "data_exchange/drivers/k7/k7.h"
#include "data_exchange/drivers/k7/k7_completion.h"
#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace travan {
namespace {

TEST(K7Completion, LineBreaksInNamesAndNumbersThatAreNoneStayOutOfEveryLine) {
    const platform::testing::ScopedTempDir tmp("k7completion");
    const std::string received = tmp.path() + "/job.xml";
    // The breaks are written as character references because an XML parser turns a raw line break
    // in an attribute into a space, while &#10; and &#13; reach the converter as real LF and CR.
    ASSERT_TRUE(platform::WriteFileAtomically(
        received,
        "<?xml version=\"1.0\"?>\n<LandXML version=\"1.1\"><CgPoints>\n"
        "<CgPoint name=\"A&#10;B\" oID=\"A&#10;B\" code=\"C&#13;&#10;D\">nan inf 5</CgPoint>\n"
        "<CgPoint name=\"2\" oID=\"2\">-inf 1 NaN</CgPoint>\n"
        "</CgPoints></LandXML>\n"));
    for (const int format : {kK7Tpc, kK7South, kK7Tervik, kK7Asc, kK7DxfEnh}) {
        bool matched = false;
        const auto bytes = ConvertReceivedJob(received, format, kK7PartFixedPoints,
                                              tmp.path() + "/out.txt", matched);
        // The checks below dereference the result, so a format that yields none ends the whole
        // test here and the later formats are not tried.
        ASSERT_TRUE(bytes) << format;
        EXPECT_TRUE(matched);
        for (const char* number : {"nan", "inf", "NAN", "INF"}) {
            EXPECT_EQ(bytes->find(number), std::string::npos) << format << " " << number;
        }
        if (format == kK7Tpc) {
            // The LF in the name becomes one space, and a value that is no finite number leaves
            // its field empty with its comma kept: "nan inf 5" gives ",,5.000" after the name, and
            // "-inf 1 NaN" gives ",1.000," after it.
            EXPECT_EQ(*bytes, "A B,,,5.000\r\n2,,1.000,\r\n");
        }
        if (format == kK7Tervik) {
            // One line per point: every line break in the file is a CR LF that ends a point.
            size_t lines = 0;
            for (size_t at = bytes->find('\n'); at != std::string::npos;
                 at = bytes->find('\n', at + 1)) {
                EXPECT_EQ((*bytes)[at - 1], '\r');
                ++lines;
            }
            // A break leaking from the first point's name or code would raise this count above the
            // two points.
            EXPECT_EQ(lines, 2u);
        }
    }
}

TEST(K7Completion, JobPartTwoMakesNoFileButTheDrawing) {
    const platform::testing::ScopedTempDir tmp("k7completion");
    const std::string received = tmp.path() + "/job.xml";
    ASSERT_TRUE(platform::WriteFileAtomically(received, "<LandXML/>"));
    for (const int format : {kK7Tpc, kK7South, kK7Tervik, kK7Txt, kK7Asc}) {
        bool matched = false;
        EXPECT_FALSE(ConvertReceivedJob(received, format, kK7PartNone, tmp.path() + "/o", matched))
            << format;
    }
    // The same empty job and part still give a result for the drawing format.
    bool matched = false;
    EXPECT_TRUE(ConvertReceivedJob(received, kK7DxfEnh, kK7PartNone, tmp.path() + "/o", matched));
}

}  // namespace
}  // namespace travan
