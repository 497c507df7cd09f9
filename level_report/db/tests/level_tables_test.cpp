/*
 * Checks the writing of reports through the real ODBC driver by reading the SQLite file back
 * directly, past the code under test. Most tests write a first report from BM1, attempt a second
 * under another name, and then see which of the two the tables hold. The fixture must be
 * constructed before any connection is opened, because it makes the database and puts its odbc.ini
 * in force. Failures are looked for at the connection, in the texts, in the tables and in a
 * session that ends without a commit.
 */
#include "level_report/db/level_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include "level_report/db/tests/odbc_fixture.h"

#include "platform/paths.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace lunmark {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The values go in by position, in the column order the first test expects after Record_ID. Only
// the station number differs between records.
ObservationRecord Station(int n) {
    const std::string s = std::to_string(n);
    return {s,      "12", "13", "-0.1", "-0.2", "1234", "1111",  "1235",
            "1112", "+1", "+1", "+0",   "0123", "0123", "0 0123"};
}

LevelReport Report(const std::string& from, int stations) {
    LevelReport report;
    report.info.sStationStGo = from;
    report.info.sStationEnGo = "BM2";
    report.info.sYear = "2026";
    report.info.sWeather = "sunny";
    // The line result holds no stations, just a total distance and a total height.
    // MakeResultRecord puts 0.12 in both distances and -0.0123456 in all three heights.
    report.result = MakeResultRecord(from, "BM2", LineResult{{}, 0.12, -0.0123456});
    for (int i = 1; i <= stations; ++i) report.observations.push_back(Station(i));
    return report;
}

// The second report is the shorter one, so stations left over from the first would make five rows
// instead of two. The unset sSun reads back as an empty text; a null would show as "NULL".
TEST(LevelTables, GeneratingTwiceKeepsOneHeaderOneResultAndTheSecondRunsStations) {
    testing::TestDataSource source;
    ASSERT_EQ(WriteLevelReport(Report("BM1", 3)), "");
    ASSERT_EQ(WriteLevelReport(Report("BM7", 2)), "");

    EXPECT_THAT(
        source.Rows("SELECT sStationStGo, sStationEnGo, sYear, sWeather, sSun FROM Info_tbl"),
        ElementsAre("BM7|BM2|2026|sunny|"));
    // The result record: the total distance outward and back, the total height for both runs.
    EXPECT_THAT(source.Rows("SELECT sStationSt, sStationEn, dDis_Go, dDis_Back, HeightAvg_Go, "
                            "HeightAvg_Back, HeightAvg FROM Result_tbl"),
                ElementsAre("BM7|BM2|0.12|0.12|-0.0123456|-0.0123456|-0.0123456"));
    // The match starts at the '|' behind Record_ID, whose value is not fixed here.
    EXPECT_THAT(
        source.Rows("SELECT * FROM Observation_tbl ORDER BY Record_ID"),
        ElementsAre(HasSubstr("|1|12|13|-0.1|-0.2|1234|1111|1235|1112|+1|+1|+0|0123|0123|0 0123"),
                    HasSubstr("|2|12|")));
    // Record_ID is the database's.
    EXPECT_EQ(source.Rows("SELECT COUNT(DISTINCT Record_ID) FROM Observation_tbl")[0], "2");
}

TEST(LevelTables, TextsGoInAsTheyStandWhateverTheyHold) {
    testing::TestDataSource source;
    LevelReport report = Report("O'Brien\"; DROP TABLE Info_tbl; --", 1);
    report.info.sRoad = std::string(kTextColumnLength, 'r');     // the full bound length
    // 255 characters become 510 bytes, so a buffer measured in bytes by the column length would
    // cut the text. SQLite's length() counts characters and gives 255 again.
    report.info.sWind = std::string(kTextColumnLength, '\xFC');  // two bytes each in UTF-8
    // The literal is split because a hex escape runs on through every hex digit, and the 'd' that
    // follows is one.
    report.info.sSun =
        "s\xFC"
        "d 30\xB0";  // Windows-1252
    ASSERT_EQ(WriteLevelReport(report), "");
    EXPECT_THAT(
        source.Rows("SELECT sStationStGo, length(sRoad), length(sWind), sSun FROM Info_tbl"),
        ElementsAre("O'Brien\"; DROP TABLE Info_tbl; --|255|255|s\xC3\xBC"
                    "d 30\xC2\xB0"));
}

// Every failure leaves the previous report whole, and is reported once with its own text.
TEST(LevelTables, AFailureRollsTheWholeReportBack) {
    struct Case {
        const char* what;
        const char* damage;  // SQL run on the file before the second report
        int text_length;     // of the second report's weather field
        const char* error;
    };
    // 256 is one character over the limit. The other two cases keep the text short, so that the
    // damaged table is what fails.
    const Case cases[] = {
        {"text over the bound length", "", 256, "sWeather is longer than 255"},
        {"observation table missing", "DROP TABLE Observation_tbl", 5, "Observation_tbl"},
        {"result table differs", "ALTER TABLE Result_tbl RENAME COLUMN HeightAvg TO Height", 5,
         "HeightAvg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a database of its own, since the damage changes the tables for good.
        testing::TestDataSource source;
        ASSERT_EQ(WriteLevelReport(Report("BM1", 3)), "");
        if (*c.damage) {
            ASSERT_TRUE(source.Exec(c.damage));
        }
        LevelReport second = Report("BM9", 4);
        second.info.sWeather = std::string(size_t(c.text_length), 'w');
        EXPECT_THAT(WriteLevelReport(second), HasSubstr(c.error));
        EXPECT_THAT(source.Rows("SELECT sStationStGo FROM Info_tbl"), ElementsAre("BM1"));
        EXPECT_THAT(source.Rows("SELECT sStationSt FROM Result_tbl"), ElementsAre("BM1"));
        // One of the damaged cases has no Observation_tbl left to count. The first report has 3
        // stations and the second 4, so the number tells which one is there.
        if (*c.damage == 0) {
            EXPECT_EQ(source.Rows("SELECT COUNT(*) FROM Observation_tbl")[0], "3");
        }
    }
}

// The driver manager keeps what it read of odbc.ini for the process, so a data source that
// vanishes is shown here by a name that was never there.
TEST(LevelTables, AMissingDataSourceFailsOnceAtTheConnection) {
    testing::TestDataSource source;
    const std::string missing = "DSN=NoSuchSource";
    LevelTables tables(missing);
    EXPECT_FALSE(tables.ok());
    EXPECT_THAT(tables.error(), HasSubstr("Data source name not found"));
    const std::string first = tables.error();
    // Later steps fail at once and keep the first text.
    EXPECT_FALSE(tables.ClearLevelTables());
    EXPECT_FALSE(tables.WriteObservationRecord(Station(1)));
    EXPECT_FALSE(tables.Commit());
    EXPECT_EQ(tables.error(), first);
    // Fifty stations still give the one text, not a message for each record.
    EXPECT_EQ(WriteLevelReport(Report("BM1", 50), missing), first);
}

// SQLite by default creates a file that is not there, which would turn a lost database into an
// empty one without a word.
TEST(LevelTables, AMissingDatabaseFileIsAnErrorNotANewFile) {
    testing::TestDataSource source;
    ASSERT_EQ(std::remove(source.database().c_str()), 0);
    EXPECT_NE(WriteLevelReport(Report("BM1", 1)), "");
    EXPECT_FALSE(platform::FileExists(source.database()));
}

TEST(LevelTables, NothingCommittedIsKeptWhenTheSessionGoes) {
    testing::TestDataSource source;
    ASSERT_EQ(WriteLevelReport(Report("BM1", 1)), "");
    {
        // The block ends the session without Commit, so its destructor has to undo both the
        // clearing and the new header before the rows are read.
        LevelTables tables;
        ASSERT_TRUE(tables.ClearLevelTables());
        ASSERT_TRUE(tables.WriteInfoRecord(Report("BM5", 0).info));
    }
    EXPECT_THAT(source.Rows("SELECT sStationStGo FROM Info_tbl"), ElementsAre("BM1"));
}

}  // namespace
}  // namespace lunmark
