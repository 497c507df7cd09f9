/*
 * Checks the naming of copied files and the thread body of a copy job, over real files in a
 * temporary folder. A recording link stands in for the windows and logs the calls it gets in
 * order, and the tests compare that log with what happened on disk. The thread body is called
 * directly, so nothing has to be waited for.
 */
#include "data_exchange/app/browser/copy_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs a table of names through CopyTargetPath. The folders come with and without a final slash,
// and the dot in "my.folder" must not be taken for an extension of "README".
TEST(CopyTargetPath, ExtensionFollowsTheSecondNameOnlyAfterAConversion) {
    struct Case {
        const char* folder;
        const char* source;
        const char* second;
        bool converted;
        const char* expected;
    };
    const Case cases[] = {
        {"/d/QXF", "/s/points.ovx", "points.QXF", true, "/d/QXF/points.QXF"},
        {"/d/QXF/", "/s/a.b.ovx", "a.b.QXF", true, "/d/QXF/a.b.QXF"},
        // No extension to take: no bare dot is left at the end.
        {"/d/x", "/s/points.ovx", "points", true, "/d/x/points"},
        // Unconverted: the name is the file's own, a long extension included.
        {"/d/x", "/s/report.html", "report.html", false, "/d/x/report.html"},
        {"/d/my.folder", "/s/README", "README", false, "/d/my.folder/README"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(travan::CopyTargetPath(c.folder, c.source, c.second, c.converted), c.expected)
            << c.source;
}

// Records the calls as short texts, such as "+11:5" for suspending drive 5. Drive change notices
// are left out of the log, so the expected lists need not mention them.
class Link : public travan::CopyJobLink {
public:
    int Ask(const platform::MessageBoxRequest& request) override {
        log.push_back("ask");
        return platform::DefaultAnswer(request.type);
    }
    void PostDriveChanged(int) override {}
    void PostSuspendDrive(int drive) override { log.push_back("+11:" + std::to_string(drive)); }
    void PostResumeDrive(int drive) override { log.push_back("+12:" + std::to_string(drive)); }
    void PostCopyEnded() override { log.push_back("+13"); }
    void RemoveTempFile(const std::string& path) override {
        log.push_back("rm");
        // A source that is already gone does no harm: fs::remove then just returns false.
        fs::remove(path);
    }
    std::vector<std::string> log;
};

class CopyJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(a_);
        fs::create_directories(b_);
    }
    std::string Write(const fs::path& path, const std::string& bytes) {
        EXPECT_TRUE(platform::WriteFileAtomically(path.string(), bytes));
        return path.string();
    }
    const platform::testing::ScopedTempDir tmp_{"copyjob"};
    const fs::path a_ = fs::path(tmp_.path()) / "a", b_ = fs::path(tmp_.path()) / "b";
    Link link_;
};

TEST_F(CopyJobTest, FolderJobBracketsBothDrivesAndAlwaysEnds) {
    fs::create_directories(a_ / "tree" / "sub");
    Write(a_ / "tree" / "f.txt", "x");
    Write(a_ / "tree" / "sub" / "g.txt", "yy");
    // The last two values are the source drive 3 and the target drive 5.
    travan::COPY_JOB job{
        (a_ / "tree").string(), b_.string() + "/", travan::kJobMove, false, true, 3, 5};
    EXPECT_TRUE(travan::CopyMoveThread(job, link_));
    // The target drive comes before the source drive in both brackets, so 5 precedes 3 each time.
    EXPECT_EQ(link_.log, (std::vector<std::string>{"+11:5", "+11:3", "+12:5", "+12:3", "+13"}));
    EXPECT_TRUE(fs::exists(b_ / "tree" / "sub" / "g.txt"));
    EXPECT_FALSE(fs::exists(a_ / "tree"));  // moved

    // A refused copy (into itself) still closes its brackets and ends with +13.
    link_.log.clear();
    const travan::COPY_JOB into_itself{(b_ / "tree").string(),
                                       (b_ / "tree" / "sub").string() + "/",
                                       travan::kJobCopy,
                                       false,
                                       true,
                                       3,
                                       3};
    // With 3 as both source and target the drive is posted twice on each side; equal drives are
    // not merged. The "ask" in the log is the message box about the refusal.
    EXPECT_FALSE(travan::CopyMoveThread(into_itself, link_));
    EXPECT_EQ(link_.log,
              (std::vector<std::string>{"+11:3", "+11:3", "ask", "+12:3", "+12:3", "+13"}));
}

TEST_F(CopyJobTest, FileJobMovesOnlyAfterTheCopyAndKeepsBothOnNo) {
    const std::string source = Write(a_ / "f.txt", "new");
    const std::string target = Write(b_ / "f.txt", "old");
    travan::COPY_JOB job{source, target, travan::kJobMove, false, false};
    // The overwrite question is answered with its default; with No both files stay.
    struct NoLink : Link {
        int Ask(const platform::MessageBoxRequest&) override { return platform::IDNO; }
    } no;
    // The target exists, so the copy has to ask. This link answers No without logging it, which
    // leaves "+13" alone in the log: a file job posts no drive brackets.
    travan::CopyMoveThread(job, no);
    EXPECT_TRUE(fs::exists(source));
    EXPECT_EQ(platform::ReadFile(target).value_or(""), "old");
    EXPECT_EQ(no.log, std::vector<std::string>{"+13"});

    // With the target gone there is nothing to ask about, and the same job now moves the file.
    fs::remove(target);
    EXPECT_TRUE(travan::CopyMoveThread(job, link_));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(platform::ReadFile(target).value_or(""), "new");
}

TEST_F(CopyJobTest, ConvertedSourceGoesWhateverHappens) {
    for (bool target_blocked : {false, true}) {
        const std::string temp = Write(fs::path(tmp_.path()) / "conv.tmp", "QXF words");
        const fs::path target = b_ / "p.QXF";
        // Clears the file that the first round left, so the second can put a folder of that name
        // in its place.
        fs::remove_all(target);
        if (target_blocked) fs::create_directory(target);  // the copy cannot write there
        travan::COPY_JOB job{temp, target.string(), travan::kJobCopy | travan::kJobConverted, false,
                             false};
        // Emptied in each round, so the "rm" found below belongs to this one.
        link_.log.clear();
        EXPECT_EQ(travan::CopyMoveThread(job, link_), !target_blocked);
        EXPECT_FALSE(fs::exists(temp)) << target_blocked;
        EXPECT_NE(std::find(link_.log.begin(), link_.log.end(), "rm"), link_.log.end());
    }
}

}  // namespace
