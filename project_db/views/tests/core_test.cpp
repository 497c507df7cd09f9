// The views' rules without windows: folders, cell texts and order, edit limits, stored cells,
// time zones, and blobs read within their records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "outside/class_extensions/time_ex.h"
#include "platform/testing/packed.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/proj_db.h"
#include "project_db/views/core/folder_rules.h"
#include "project_db/views/core/project_cells.h"
#include "project_db/views/core/time_zone.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_menus.h"

namespace {

using namespace merrow_views;
using platform::testing::Field;

TEST(FolderRules, ProposalReductionAndShortFolders) {
    struct {
        const char* base;
        const char* name;
        const char* proposed;
    } proposals[] = {
        {"/Jobs/Old", "A.B", "/Jobs/A_B"},
        {"/Survey/", "Site 7/North", "/Survey/Site 7_North"},
        {"/Bridge", "Dam", "/Dam"},
        {"/", "Dam", "/Dam"},
        {"/x/", "?*;.,\"<>/|\\", "/x/___________"},
        {"Jobs", "Dam", ""},
    };
    for (const auto& p : proposals)
        EXPECT_EQ(ProposeFolder(p.base, p.name), p.proposed) << p.base << " + " << p.name;

    struct {
        const char* path;
        const char* remembered;
    } reductions[] = {
        {"/Jobs/Bridge", "/Jobs/"}, {"/Jobs/Bridge/", "/Jobs/"}, {"/Bridge", "/Bridge"},
        {"/Bridge/", "/"},          {"Bridge", "Bridge"},        {"/a/b/c", "/a/b/"},
    };
    for (const auto& r : reductions) EXPECT_EQ(RememberedFolder(r.path), r.remembered) << r.path;

    for (const char* short_folder : {"", "/", "//", "ab", "Jobs/Old"})
        EXPECT_TRUE(IsTooShortFolder(short_folder)) << short_folder;
    for (const char* folder : {"/a", "/a/", "/Jobs/Bridge"}) EXPECT_FALSE(IsTooShortFolder(folder));
    EXPECT_EQ(WithTrailingSlash("/a"), "/a/");
    EXPECT_EQ(WithTrailingSlash("/a/"), "/a/");
}

TEST(TimeZone, SplitJoinAndTheComputersStandardOffset) {
    const HoursMinutes west = SplitTimeZone(-(3.5 / 24.0));
    EXPECT_EQ(west.hours, -3);
    EXPECT_EQ(west.minutes, 30);
    EXPECT_NEAR(JoinTimeZone(-3, 30), -0.14583, 1e-5);
    EXPECT_GT(JoinTimeZone(0, 30), 0.0);  // no hours to carry the sign
    EXPECT_DOUBLE_EQ(JoinTimeZone(5, 30), 5.5 / 24.0);
    EXPECT_EQ(SplitTimeZone(1e300).hours, 24000000);  // a damaged value stays bounded

    {
        platform::testing::ScopedEnv tz("TZ", "XYZ-5:30ABC,M3.5.0,M10.5.0");  // daylight saving too
        EXPECT_DOUBLE_EQ(ComputerTimeZone(), 5.5 / 24.0);
    }
    {
        platform::testing::ScopedEnv tz("TZ", "XYZ3");
        EXPECT_DOUBLE_EQ(ComputerTimeZone(), -3.0 / 24.0);
    }
    tzset();
}

TEST(TimeClasses, FormatInTheCLocale) {
    // 3 February 2021 04:05:06 as a modified Julian date.
    const double mjd = 59248.0 + (4 * 3600 + 5 * 60 + 6) / 86400.0;
    EXPECT_EQ(CTimeEx(mjd).Format("%m/%d/%Y %H:%M:%S", 0), "02/03/2021 04:05:06");
    EXPECT_EQ(CTimeEx(mjd).Format("%A %B", 0), "Wednesday February");
    EXPECT_EQ(CTimeEx(1e12).Format("%Y", 0), "");
    EXPECT_EQ(CTimeSpanEx(5.5 / 24).Format(" %Hh%M'", 0), " 05h30'");
    EXPECT_EQ(CTimeSpanEx(-1.25).Format("%D %H %M %S %%", 0), "1 06 00 00 %");
}

class Cells : public ::testing::Test {
protected:
    Cells() {
        std::strcpy(record.SZPROJECTNAME, "Bridge");
        std::strcpy(record.SZPROJECTPATH, "/Jobs/Bridge/");
        record.EPROJECTTYPE = -2;
        record.DCREATED = 59248.5;
        std::strcpy(settings.szCoordSystem, "Gauss Zone 3");
    }
    ProjectLine Line() const { return {&record, &settings, &statistics}; }
    std::string Text(int column) const {
        return ProjectCellText(Line(), column, {"%m/%d/%Y %H:%M:%S", " %Hh%M'"});
    }

    _PROJECT record{};
    ProjDb::_projectSETTINGS settings;
    _projectSTATISTICS statistics;
};

TEST_F(Cells, TextsOfTheColumns) {
    settings.dTimeZone = 10.0;
    EXPECT_EQ(Text(kColName), "Bridge");
    EXPECT_EQ(Text(kColLocation), "/Jobs/Bridge/");
    EXPECT_EQ(Text(kColType), "-2");
    EXPECT_EQ(Text(kColCreated), "02/03/2021 12:00:00");
    EXPECT_EQ(Text(kColLastUsed), "-");
    EXPECT_EQ(Text(kColLastArchived), "-");
    EXPECT_EQ(Text(kColCoordSystem), "Gauss Zone 3");
    EXPECT_EQ(Text(kColStations), "-");
    EXPECT_EQ(Text(kColTimeZone), "-");
    EXPECT_EQ(Text(kColLimitHgt), "0.075");
    EXPECT_EQ(Text(19), "");
    statistics.nBaselines = 4000000000u;
    EXPECT_EQ(Text(kColBaselines), "4000000000");

    struct {
        double zone;
        const char* text;
    } zones[] = {{0.0, " 00h00'"}, {-3.5 / 24, "- 03h30'"}, {5.75 / 24, " 05h45'"}};
    for (const auto& z : zones) {
        settings.dTimeZone = z.zone;
        EXPECT_EQ(Text(kColTimeZone), z.text) << z.zone;
    }
    EXPECT_EQ(FormatLimit(2), "2.000");
    EXPECT_EQ(FormatLimit(0.075), "0.075");
}

TEST_F(Cells, TheLimitColumnsAreCrossedWithTheSheet) {
    EXPECT_EQ(StoreProjectCell(record, settings, kColLimitPos, "0.5"), StoredIn::Settings);
    EXPECT_DOUBLE_EQ(Field(settings.dHeightLimit), 0.5);
    EXPECT_EQ(StoreProjectCell(record, settings, kColLimitHgt, "junk"), StoredIn::Settings);
    EXPECT_DOUBLE_EQ(Field(settings.dPositionLimit), 0.0);
    EXPECT_EQ(Text(kColLimitPos), "0.500");
    EXPECT_EQ(std::string(ProjectColumnAt(kColLimitPos).title), "Avg. Limit Pos.");
}

TEST_F(Cells, StoredTextsAreCutToTheirFields) {
    const std::string long_text(300, 'x');
    EXPECT_EQ(StoreProjectCell(record, settings, kColManager, long_text.c_str()), StoredIn::Record);
    EXPECT_EQ(std::strlen(record.SZMANAGER), 31u);
    EXPECT_EQ(StoreProjectCell(record, settings, kColPrintFooter, long_text.c_str()),
              StoredIn::Settings);
    EXPECT_EQ(std::strlen(settings.szPrintFooter), 79u);
    EXPECT_EQ(StoreProjectCell(record, settings, kColCreated, "1"), StoredIn::Nothing);
    EXPECT_EQ(StoreProjectCell(record, settings, kColCoordSystem, "x"), StoredIn::Nothing);
}

TEST_F(Cells, OrderByteWiseAndByNumber) {
    _PROJECT other = record;
    ProjDb::_projectSETTINGS other_settings = settings;
    _projectSTATISTICS other_statistics;
    const ProjectLine b{&other, &other_settings, &other_statistics};
    std::strcpy(record.SZPROJECTNAME, "a");
    std::strcpy(other.SZPROJECTNAME, "B");
    EXPECT_TRUE(ProjectCellLess(b, Line(), kColName));  // upper case first
    EXPECT_FALSE(ProjectCellLess(Line(), b, kColName));
    std::strcpy(other.SZPROJECTNAME, "\xE4");  // a byte above 127 sorts last
    EXPECT_TRUE(ProjectCellLess(Line(), b, kColName));
    other.EPROJECTTYPE = -5;
    EXPECT_TRUE(ProjectCellLess(b, Line(), kColType));
    other_statistics.nStations = 4000000000u;
    EXPECT_TRUE(ProjectCellLess(Line(), b, kColStations));
    other_settings.dTimeZone = -1;
    EXPECT_TRUE(ProjectCellLess(b, Line(), kColTimeZone));
    EXPECT_FALSE(ProjectCellLess(Line(), b, 40));
}

TEST(ProjectColumns, TableLimitsAndMenus) {
    struct {
        int column;
        unsigned length;
        double min, max;
    } limits[] = {{kColName, 40, 0, 0},    {kColLimitHgt, 8, 0, 10}, {kColLimitPos, 8, 0, 10},
                  {kColManager, 31, 0, 0}, {kColMapRef, 31, 0, 0},   {kColPrintHeader, 79, 0, 0},
                  {kColNote, 255, 0, 0},   {kColLocation, 7, 0, 0}};
    for (const auto& l : limits) {
        unsigned length = 7;
        double min = 0, max = 0;
        ProjectEditLimits(l.column, length, min, max);
        EXPECT_EQ(length, l.length) << l.column;
        EXPECT_EQ(min, l.min);
        EXPECT_EQ(max, l.max);
    }
    for (int c : {kColType, kColStations, kColBaselines}) EXPECT_FALSE(ProjectColumnAt(c).inserted);
    const MenuTable& list = ProjectListMenu();
    ASSERT_EQ(list.size(), 19u);
    EXPECT_EQ(list[18].text, "Note");
    ASSERT_EQ(list[0].items.size(), 2u);
    EXPECT_EQ(list[0].items[1].text, "Column");
    EXPECT_EQ(ProjectTreeMenu()[0].items[0].text, "%01");
}

// Blobs of other lengths than their records are read within bounds.
TEST(BlobRecords, ShortAndLongPayloadsKeepTheRecordWhole) {
    platform::testing::ScopedTempDir dir("merrow-core");
    platform::testing::ScopedEnv env("SUITE_PROJDB_DIR", dir.path());
    IProjDb* db = GetIProjDb();
    ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    IDbBlob* blob = db->CreateBlob(kSettingsBlob, kSettingsBlobType);
    ASSERT_NE(blob, nullptr);

    ProjDb::_projectSETTINGS settings;
    EXPECT_TRUE(ReadBlobRecord(blob, settings));  // empty: the defaults
    EXPECT_DOUBLE_EQ(Field(settings.dTimeZone), 10.0);

    const std::string shorter = "Lambert North";  // no terminator, 13 bytes
    blob->Write(shorter.data(), uint32_t(shorter.size()));
    EXPECT_TRUE(ReadBlobRecord(blob, settings));
    EXPECT_STREQ(settings.szCoordSystem, "Lambert North");
    EXPECT_DOUBLE_EQ(Field(settings.dHeightLimit), 0.075);

    const std::string longer(1000, 'z');
    blob->Write(longer.data(), uint32_t(longer.size()));
    ProjDb::_projectSETTINGS filled;
    EXPECT_TRUE(ReadBlobRecord(blob, filled));
    EXPECT_EQ(std::strlen(filled.szCoordSystem), 32u);
    EXPECT_EQ(std::strlen(filled.szPrintFooter), 79u);
    blob->Release();
    db->CloseDB();
    db->Release();
    EXPECT_FALSE(ReadBlobRecord(static_cast<IDbBlob*>(nullptr), filled));
}

}  // namespace
