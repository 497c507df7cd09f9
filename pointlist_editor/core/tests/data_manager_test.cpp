/*
 * Checks how a CDataManager recognises a file's format, opens it with the matching reader and
 * saves it again. DetectDataFormat judges the first bytes; Open combines that with the file's
 * extension and the requested kind, and asks the user through the host when they disagree.
 * TestHost queues the answers and records the boxes, so each case can compare both the outcome and
 * the questions. The save tests then follow the path, the kind and the last-used values that the
 * settings file receives.
 */
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "pointlist_editor/core/data_manager.h"
#include "pointlist_editor/core/tests/test_host.h"

namespace ostrin {
namespace {

using testing::Row;
using testing::TestHost;

// The first word is 16 characters long with its blank at index 15, the place where the detection
// looks for it. The line also ends in a blank before CR LF.
const std::string kQxfLine = "110012+0000P012 83..00+00000100 \r\n";

TEST(DetectDataFormat, FirstBytes) {
    TestHost host;
    struct Case {
        // Leading blanks and line ends are skipped, but only within a limited first part: after
        // 1024 blanks the same line is no longer found.
        std::string bytes;
        int kind;
    } cases[] = {
        {kQxfLine, kKindQxf16},
        {"\r\n  \t" + kQxfLine, kKindQxf16},
        {"410001-0000TREE \r\n", kKindQxf16},
        {"*110012+000000000000P012 83..00+0000000000000100 \r\n", kKindQxf16},
        {"110012+0000P012X83..00+00000100 \r\n", kKindTemplateText},  // no blank at 15
        {"210012+0000P012 \r\n", kKindTemplateText},
        {"; comment\r\n" + kQxfLine, kKindTemplateText},  // QXF test looks at the first byte
        {"DATA 110012+0000P012 \r\n", kKindTemplateText},
        {"H\r\n", kKindTemplateText},
        {"; x\r\n  HEAD", kKindTemplateText},
        {std::string(1024, ' ') + kQxfLine, kKindTemplateText},
        {"", kKindTemplateText},
        {"P1,1,2,3\r\n", kKindTemplateText},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectDataFormat(host.dir.Write("f.txt", c.bytes)), c.kind) << c.bytes;
    // HEADERS is no keyword: the QXF test decides (and fails here).
    EXPECT_EQ(DetectDataFormat(host.dir.Write("f.txt", "HEADERS 10012+0000P012 \r\n")),
              kKindTemplateText);
    // A file that cannot be read yields the template kind and no error, so the caller has to
    // notice its absence itself.
    EXPECT_EQ(DetectDataFormat(host.dir.File("missing")), kKindTemplateText);
}

TEST(DataManager, OpenChoosesTheReaderAndAsksWhenTheKindDiffers) {
    struct Case {
        std::string name, bytes;
        int requested;
        // The replies to the message boxes, used in order.
        std::vector<int> answers;
        bool ok;
        std::vector<std::string_view> boxes;
        int kind;
    } cases[] = {
        // The extension decides without a question, even over text.
        {"a.QxF", kQxfLine, 0, {}, true, {}, kKindQxf16},
        {"b.qxf", "P1,1,2,3\r\n", 0, {}, false, {text::kQxfCorrupted}, 0},
        // A .txt with a QXF line: no question under the QXF filter, one with no dialog used.
        {"c.txt", kQxfLine, 2, {}, true, {}, kKindQxf16},
        {"d.txt", kQxfLine, 0, {platform::IDYES}, true, {text::kSelectedIsQxf}, kKindQxf16},
        {"e.txt", kQxfLine, 0, {platform::IDNO}, false, {text::kSelectedIsQxf}, 0},
        {"f.txt", "P1,1,2,3\r\n", 2, {platform::IDNO}, false, {text::kUnknownFormat}, 0},
    };
    for (const auto& c : cases) {
        TestHost host;
        host.requested_kind = c.requested;
        host.answers.assign(c.answers.begin(), c.answers.end());
        CDataManager dm(host);
        const std::string path = host.dir.Write(c.name, c.bytes);
        EXPECT_EQ(dm.Open(path), c.ok) << c.name;
        EXPECT_EQ(std::vector<std::string>(c.boxes.begin(), c.boxes.end()), host.boxes) << c.name;
        // A refused or failed open leaves the manager as new, with an empty path and the template
        // kind. The 0 that failing cases give as their kind is therefore never compared.
        EXPECT_EQ(dm.path, c.ok ? path : "") << c.name;
        EXPECT_EQ(dm.file_kind, c.ok ? c.kind : kKindTemplateText) << c.name;
    }
}

TEST(DataManager, OpenOnceAndMissingFiles) {
    TestHost host;
    CDataManager dm(host);
    // An empty path fails silently; the single box checked below belongs to the file that does not
    // exist.
    EXPECT_FALSE(dm.Open(""));
    EXPECT_FALSE(dm.Open(host.dir.File("none.qxf")));
    EXPECT_EQ(host.boxes, std::vector<std::string>{std::string(text::kFileNotFound)});
    const std::string path = host.dir.Write("a.qxf", kQxfLine);
    EXPECT_TRUE(dm.Open(path));
    EXPECT_FALSE(dm.Open(path));  // a document opens one file once
    // Reset clears the path but leaves both the rows and the file kind from the last open.
    dm.Reset();
    EXPECT_EQ(dm.path, "");
    EXPECT_EQ(dm.rows.size(), 1u);  // the row table stays
    EXPECT_EQ(dm.file_kind, kKindQxf16);
}

TEST(DataManager, RequestedAllFilesGoesToTheTemplateReader) {
    TestHost host;
    // With this requested kind a .txt file goes to the template reader even though its content is
    // a QXF line, unlike the requests 0 and 2 in the cases above.
    host.requested_kind = kKindQxf16;
    UserAsciiFile tpl;
    tpl.unit = 1;
    tpl.separators = ",";
    tpl.max_line = 100;
    // The QXF line contains no comma, so all of it lands in the point id and no coordinate is
    // found.
    tpl.columns = {{kColPointId, 0, 0}, {kColNorth, 1, 0}, {kColEast, 2, 0}, {kColHeight, 3, 0}};
    host.wizard = tpl;
    CDataManager dm(host);
    // Open succeeds although its only row is dropped; the user learns of that from the one box.
    ASSERT_TRUE(dm.Open(host.dir.Write("q.txt", kQxfLine)));
    EXPECT_EQ(host.wizard_runs, 1);
    EXPECT_TRUE(host.boxes.size() == 1);  // the QXF line is no point of this template
}

TEST(DataManager, SaveWritesTheLastUsedValuesAndTheChosenKind) {
    TestHost host;
    CDataManager dm(host);
    // Save must fail before it touches the settings, or a document without a path would overwrite
    // the last-used values.
    EXPECT_FALSE(dm.Save());  // no path: nothing written
    EXPECT_FALSE(platform::ReadFile(host.SettingsFile()));

    dm.rows = {Row("P1", 1, 2, 3, kKindAll)};
    // These two values are the reply to the Save As dialog; a successful SaveAs takes over the
    // path.
    host.save_as_path = host.dir.File("out.qxf");
    host.save_as_kind = kKindQxf8;
    ASSERT_TRUE(dm.SaveAs());
    EXPECT_EQ(dm.path, host.save_as_path);
    EXPECT_EQ(
        platform::GetProfileString(host.SettingsFile(), "LastUsedData", "LastUsedDirectory", ""),
        host.dir.path());
    // The stored value names the kind, not the file's own extension, which is "qxf" here.
    EXPECT_EQ(
        platform::GetProfileString(host.SettingsFile(), "LastUsedData", "LastUsedExtension", ""),
        "qxf8");
    // The id is filled up with zeros to eight characters, and each coordinate is written in
    // thousandths, so 1 becomes 00001000.
    EXPECT_EQ(*platform::ReadFile(host.save_as_path),
              "110001+000000P1 81..10+00001000 82..10+00002000 83..10+00003000 \r\n");

    // The path is still set, so it is the kind alone that makes this save fail.
    dm.file_kind = kKindNoFormat;
    EXPECT_FALSE(dm.Save());
    // Changing the kind is enough to save the same path in another format; no new Save As is
    // needed.
    dm.file_kind = kKindQxf16;
    EXPECT_TRUE(dm.Save());
    EXPECT_EQ(
        platform::GetProfileString(host.SettingsFile(), "LastUsedData", "LastUsedExtension", ""),
        "qxf16");
}

}  // namespace
}  // namespace ostrin
