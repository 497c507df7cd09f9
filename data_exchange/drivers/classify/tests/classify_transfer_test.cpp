/*
 * Runs the classification on real files in a temporary folder and compares the questions asked,
 * the kind text and the resulting paths with what is expected. A scripted Questions object stands
 * in for the user: it logs each call, gives one preset answer to both kinds of Yes/No question,
 * and makes and removes the temporary files for conversions. The log accumulates over calls, so a
 * test that classifies more than once clears it wherever an earlier call may have asked something.
 * The expected numbers are the raw string ids passed to the questions.
 */
#include "data_exchange/drivers/classify/classify_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data_exchange/drivers/driver_strings.h"
#include "outside/codelist_db/dbm.h"
#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace fs = std::filesystem;
using travan::ClassifiedFile;

namespace {

// Records every question; answers Yes unless told otherwise.
class Questions : public travan::TransferQuestions {
public:
    // The caption is dropped; the two logged ids are the text lines.
    void ShowError(unsigned, unsigned first, unsigned second) override {
        asked.push_back({'E', first, second});
    }
    // Unlike the other two, this one logs the caption and the first text and drops the second, so
    // {'Q', 333, 253} holds a caption id and then a text id.
    bool AskYesNo(unsigned caption, unsigned first, unsigned) override {
        asked.push_back({'Q', caption, first});
        return yes;
    }
    bool AskLocationWarning(const std::string&, const std::string&, unsigned first,
                            unsigned second) override {
        asked.push_back({'W', first, second});
        return yes;
    }
    // With temp_is_folder set, a directory takes the place of the empty file, so a conversion
    // cannot open its output for writing. The path is kept in made, which stays empty as long as
    // no conversion got this far.
    std::string MakeTempFileName(const std::string&, const std::string& extension) override {
        made = (dir / ("conv" + extension)).string();
        if (temp_is_folder)
            fs::create_directory(made);
        else
            platform::WriteFileAtomically(made, "");
        return made;
    }
    // remove_all also takes the directory that temp_is_folder puts there, which a plain file
    // removal would not do if it had content.
    void RemoveTempFile(const std::string& path) override {
        removed.push_back(path);
        fs::remove_all(path);
    }
    void ShowConversionError(int result) override { asked.push_back({'C', unsigned(result), 0}); }

    // One logged call: kind is 'E' for an error, 'Q' for Yes/No, 'W' for a location warning and
    // 'C' for a failed conversion. What a and b hold depends on it; for 'C', a is the result code
    // and b is 0.
    struct Asked {
        char kind;
        unsigned a, b;
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;
    bool yes = true;
    bool temp_is_folder = false;
    std::vector<std::string> removed;
    fs::path dir;
    std::string made;
};

class ClassifyTest : public ::testing::Test {
protected:
    // Sources lie in a subfolder of their own, while conversion output goes to the root of the
    // temporary folder, so the two cannot collide.
    void SetUp() override {
        fs::create_directories(src_);
        q_.dir = fs::path(tmp_.path());
    }
    // EXPECT is used because the fatal ASSERT macros work only in functions returning void.
    // Writing a name again replaces the earlier content.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (src_ / name).string();
        EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
        return path;
    }
    // Must stay declared before src_, whose initializer reads its path; members are built in
    // declaration order.
    const platform::testing::ScopedTempDir tmp_{"classify"};
    const fs::path src_ = fs::path(tmp_.path()) / "src";
    Questions q_;
};

const std::string kOvixHead = "#OVIX-TEXT 1\r\n5 version=1 converter=\"x\"\r\n";
const std::string kOvixPoints = kOvixHead +
                                "6 length_unit=10\r\n8 target=\"P\"\r\n34 name=\"P1\" easting=1.2 "
                                "northing=-3.4 height=0\r\n#END\r\n";
const std::string kOvixCodes = kOvixHead + "20 name=\"L\"\r\n17 number=1 name=\"A\"\r\n#END\r\n";
const std::string kQxf = "*110001+0000000000000P12 81..18+000";
const std::string kCodeText = "@new_lst_orig\r\nheader\r\n";

TEST_F(ClassifyTest, KindAgainstFolderDecidesTheQuestionAndKindText) {
    using A = Questions::Asked;
    struct Case {
        const char* name;
        std::string bytes;
        const char* folder;
        std::vector<A> asked;
        unsigned kind_id;
    };
    // The ids pair up with the branches: 245 and 246 are the points warning, 247 and 248 the codes
    // warning, 251 and 252 the one for an unreadable code list. For example, "l.cde" is asked
    // about in both folders, but with 247 in "/d/QXF" and 251 in "/d/CODE", because the QXF branch
    // returns first.
    const Case cases[] = {
        {"p.qxf", kQxf, "/d/QXF", {}, travan::IDS_KIND_QXF_FILE},
        {"p.qxf", kQxf, "/d/qxf/", {}, travan::IDS_KIND_QXF_FILE},  // trailing slash, any case
        {"p.qxf", kQxf, "/d/JOBS", {{'W', 245, 246}}, travan::IDS_KIND_QXF_FILE},
        {"c.ovx", kOvixCodes, "/d/QXF", {{'W', 247, 248}}, travan::IDS_KIND_QXF_FILE},
        {"l.cde", kCodeText, "/d/QXF", {{'W', 247, 248}}, travan::IDS_KIND_QXF_FILE},
        {"l.cde", kCodeText, "/d/CODE", {{'W', 251, 252}}, travan::IDS_CODE},
        {"c.ovx", kOvixCodes, "/d/JOBS", {{'W', 251, 252}}, travan::IDS_CODE},
        {"notes.txt", "hello", "/d/QXF", {}, travan::IDS_KIND_UNKNOWN},
        {"notes.txt", "hello", "/d/JOBS", {}, travan::IDS_KIND_UNKNOWN},
        {"f.frt", "x\r\n@frt_orig\r\n", "/d/CODE", {}, travan::IDS_KIND_UNKNOWN},
    };
    for (const Case& c : cases) {
        q_.asked.clear();
        ClassifiedFile out;
        const std::string source = Write(c.name, c.bytes);
        // The scripted answer is Yes here, so even the cases with a warning must return true.
        EXPECT_TRUE(travan::ClassifyTransferFile(out, source, c.folder, q_)) << c.name;
        EXPECT_EQ(q_.asked, c.asked) << c.name << " to " << c.folder;
        EXPECT_EQ(out.kind_id, c.kind_id) << c.name << " to " << c.folder;
        EXPECT_EQ(out.source_path, source);
        EXPECT_EQ(out.destination_name, c.name);
        EXPECT_FALSE(out.converted);
    }
}

TEST_F(ClassifyTest, NoToALocationWarningRefuses) {
    q_.yes = false;
    ClassifiedFile out;
    EXPECT_FALSE(travan::ClassifyTransferFile(out, Write("p.qxf", kQxf), "/d/JOBS", q_));
}

TEST_F(ClassifyTest, CodelistDatabaseGoesQuietlyOnlyIntoACodeFolder) {
    // A real database is created through the library, as its kind has to be recognised from the
    // file itself.
    ASSERT_EQ(DBM_SetWorkDB(src_.c_str()), DBM_OK);
    // Zero-initialised, so the fields not set below have defined values.
    _DBM_CODELIST list{};
    std::strcpy(list.name, "Roads");
    std::strcpy(list.fileName, "Roads.crf");
    ASSERT_EQ(DBM_Create(&list), DBM_OK);
    const std::string db = (src_ / "Roads.crf").string();
    ClassifiedFile out;
    EXPECT_TRUE(travan::ClassifyTransferFile(out, db, "/card/Code", q_));
    EXPECT_TRUE(q_.asked.empty());
    EXPECT_EQ(out.kind_id, travan::IDS_CODE);
    // No clearing is needed in between: the first call logged nothing, so the single warning must
    // come from this one.
    EXPECT_TRUE(travan::ClassifyTransferFile(out, db, "/card/JOBS", q_));
    EXPECT_EQ(q_.asked, (std::vector<Questions::Asked>{{'W', 247, 248}}));
}

TEST_F(ClassifyTest, OvixPointsIntoQxfFolderConvertOnYes) {
    const std::string source = Write("survey.points.ovx", kOvixPoints);
    ClassifiedFile out;
    ASSERT_TRUE(travan::ClassifyTransferFile(out, source, "/d/QXF", q_));
    EXPECT_EQ(q_.asked, (std::vector<Questions::Asked>{{'Q', 333, 253}}));
    EXPECT_TRUE(out.converted);
    EXPECT_EQ(out.source_path, q_.made);
    // Only the part from the last dot on is replaced: "survey.points.ovx" keeps ".points" and gets
    // the upper-case extension.
    EXPECT_EQ(out.destination_name, "survey.points.QXF");
    EXPECT_EQ(out.kind_id, travan::IDS_KIND_QXF_FILE);
    // The temporary file starts out empty, so a size above zero shows that the conversion wrote to
    // it.
    EXPECT_GT(fs::file_size(out.source_path), 0u);

    q_.yes = false;  // declined: the file goes as it is
    // The same record is passed again on purpose: the converted flag and temporary path from the
    // first call must be gone.
    ASSERT_TRUE(travan::ClassifyTransferFile(out, source, "/d/QXF", q_));
    EXPECT_FALSE(out.converted);
    EXPECT_EQ(out.source_path, source);
    EXPECT_EQ(out.destination_name, "survey.points.ovx");
}

// Points and observations in exchange format without the file's header record: a point file of
// no kind the folders know.
const std::string kHeadlessPoints = "#OVIX-TEXT 1\r\n" + kOvixPoints.substr(kOvixPoints.find("6 "));

TEST_F(ClassifyTest, TheLevelCardRefusesADeclinedConversionIntoAQxfFolder) {
    const std::string source = Write("survey.ovx", kOvixPoints);
    q_.yes = false;
    ClassifiedFile out;
    EXPECT_FALSE(
        travan::ClassifyTransferFile(out, source, "/card/QXF", q_, travan::FolderRules::LevelCard));
    // The question is still asked; the refusal comes from the answer, before a temporary name is
    // requested.
    EXPECT_EQ(q_.asked, (std::vector<Questions::Asked>{{'Q', 333, 253}}));
    EXPECT_TRUE(q_.made.empty()) << "nothing converted, no temporary file";

    // Yes converts as for the other cards.
    q_.yes = true;
    q_.asked.clear();
    ASSERT_TRUE(
        travan::ClassifyTransferFile(out, source, "/card/QXF", q_, travan::FolderRules::LevelCard));
    EXPECT_TRUE(out.converted);
    EXPECT_EQ(out.destination_name, "survey.QXF");
    EXPECT_EQ(out.kind_id, travan::IDS_KIND_QXF_FILE);
}

TEST_F(ClassifyTest, TheLevelCardTakesAnotherPointFileIntoAQxfFolderAsUnknown) {
    const std::string source = Write("survey.ovx", kHeadlessPoints);
    ClassifiedFile out;
    q_.yes = false;
    // The other cards warn about it, and No refuses it.
    EXPECT_FALSE(travan::ClassifyTransferFile(out, source, "/card/QXF", q_));
    EXPECT_EQ(q_.asked, (std::vector<Questions::Asked>{{'W', 245, 246}}));
    q_.asked.clear();
    // The answer is still No, so success here proves that no question decided the outcome.
    ASSERT_TRUE(
        travan::ClassifyTransferFile(out, source, "/card/QXF", q_, travan::FolderRules::LevelCard));
    EXPECT_TRUE(q_.asked.empty());
    EXPECT_EQ(out.kind_id, travan::IDS_KIND_UNKNOWN);
    EXPECT_EQ(out.source_path, source);
    EXPECT_FALSE(out.converted);

    // Everywhere else the two tables agree.
    struct Case {
        const char* name;
        std::string bytes;
        const char* folder;
    };
    // Left out are the two pairs on which the tables differ: exchange points with a header, and
    // headless ones, into a QXF folder. The headless file appears only with "/d/JOBS", where both
    // tables let it go as unknown.
    const Case cases[] = {
        {"p.qxf", kQxf, "/d/QXF"},        {"p.qxf", kQxf, "/d/JOBS"},
        {"c.ovx", kOvixCodes, "/d/QXF"},  {"l.cde", kCodeText, "/d/QXF"},
        {"l.cde", kCodeText, "/d/CODE"},  {"c.ovx", kOvixCodes, "/d/JOBS"},
        {"notes.txt", "hello", "/d/QXF"}, {"h.ovx", kHeadlessPoints, "/d/JOBS"},
    };
    // Both answers are tried, since a table that ignored a No would look the same under Yes alone.
    for (const bool yes : {false, true}) {
        q_.yes = yes;
        for (const Case& c : cases) {
            const std::string path = Write(c.name, c.bytes);
            ClassifiedFile cards, level;
            q_.asked.clear();
            const bool cards_go = travan::ClassifyTransferFile(cards, path, c.folder, q_);
            // Copied before the log is cleared for the second call.
            const auto cards_asked = q_.asked;
            q_.asked.clear();
            const bool level_goes = travan::ClassifyTransferFile(level, path, c.folder, q_,
                                                                 travan::FolderRules::LevelCard);
            EXPECT_EQ(level_goes, cards_go) << c.name << " to " << c.folder;
            EXPECT_EQ(q_.asked, cards_asked) << c.name << " to " << c.folder;
            EXPECT_EQ(level.kind_id, cards.kind_id) << c.name << " to " << c.folder;
        }
    }
}

TEST_F(ClassifyTest, FailedConversionRemovesItsTemporaryFile) {
    q_.temp_is_folder = true;  // the conversion cannot write its output
    ClassifiedFile out;
    EXPECT_FALSE(travan::ClassifyTransferFile(out, Write("p.ovx", kOvixPoints), "/d/QXF", q_));
    // Fatal, because back() on an empty vector is undefined. The log begins with the conversion
    // question, so the last entry is the one to check.
    ASSERT_FALSE(q_.asked.empty());
    EXPECT_EQ(q_.asked.back().kind, 'C');
    // Comparing the whole list also proves that the removal happened exactly once.
    EXPECT_EQ(q_.removed, std::vector<std::string>{q_.made});
    EXPECT_FALSE(fs::exists(q_.made));
}

}  // namespace
