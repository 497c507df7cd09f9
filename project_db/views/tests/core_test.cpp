// The views' rules without windows: folders, cell texts and order, edit limits, stored cells,
// time zones, and blobs read within their records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "outside/class_extensions/time_ex.h"
#include "outside/database_tasks/task_strings.h"
#include "platform/message_box.h"
#include "platform/testing/packed.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/proj_db.h"
#include "project_db/views/core/archive_cells.h"
#include "project_db/views/core/assign_rules.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/folder_rules.h"
#include "project_db/views/core/project_cells.h"
#include "project_db/views/core/time_zone.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_menus.h"
#include "project_db/views/core/view_strings.h"

namespace {

using namespace merrow_views;
using platform::testing::Field;

// Each table row is one rule, and the streamed text after a failed check names the row, so a
// broken rule can be found without a debugger.
TEST(FolderRules, ProposalReductionAndShortFolders) {
    struct {
        const char* base;
        const char* name;
        // The name replaces what follows the last slash of the base, so "/Jobs/Old" gives
        // "/Jobs/A_B" while "/Survey/" keeps its whole path. Each character that may not stand in
        // a folder name becomes one underscore, the slash and the dot included. A base without any
        // slash proposes nothing.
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

    // One trailing slash is dropped before the last part is cut, so "/Jobs/Bridge" and
    // "/Jobs/Bridge/" both give "/Jobs/". A folder directly under the root is the exception:
    // "/Bridge" stays whole, but "/Bridge/" is reduced to "/".
    struct {
        const char* path;
        const char* remembered;
    } reductions[] = {
        {"/Jobs/Bridge", "/Jobs/"}, {"/Jobs/Bridge/", "/Jobs/"}, {"/Bridge", "/Bridge"},
        {"/Bridge/", "/"},          {"Bridge", "Bridge"},        {"/a/b/c", "/a/b/"},
    };
    for (const auto& r : reductions) EXPECT_EQ(RememberedFolder(r.path), r.remembered) << r.path;

    // Too short is about more than length: "Jobs/Old" is refused because it does not begin with a
    // slash. One character after the leading slash is enough, as "/a" shows below.
    for (const char* short_folder : {"", "/", "//", "ab", "Jobs/Old"})
        EXPECT_TRUE(IsTooShortFolder(short_folder)) << short_folder;
    for (const char* folder : {"/a", "/a/", "/Jobs/Bridge"}) EXPECT_FALSE(IsTooShortFolder(folder));
    EXPECT_EQ(WithTrailingSlash("/a"), "/a/");
    EXPECT_EQ(WithTrailingSlash("/a/"), "/a/");
}

// Zones are stored as fractions of a day. When split, the hours carry the sign and the minutes
// stay positive: -3.5 / 24 becomes -3 and 30, and joining them gives -0.14583 again.
TEST(TimeZone, SplitJoinAndTheComputersStandardOffset) {
    const HoursMinutes west = SplitTimeZone(-(3.5 / 24.0));
    EXPECT_EQ(west.hours, -3);
    EXPECT_EQ(west.minutes, 30);
    EXPECT_NEAR(JoinTimeZone(-3, 30), -0.14583, 1e-5);
    EXPECT_GT(JoinTimeZone(0, 30), 0.0);  // no hours to carry the sign
    EXPECT_DOUBLE_EQ(JoinTimeZone(5, 30), 5.5 / 24.0);
    // The bound is a million days, 24000000 / 24. Converting 1e300 to an integer without a bound
    // would be undefined behaviour.
    EXPECT_EQ(SplitTimeZone(1e300).hours, 24000000);  // a damaged value stays bounded

    {
        // POSIX counts the offset westwards, so "XYZ-5:30" lies 5.5 hours east and must come out
        // positive. The daylight rule runs from March to October; the expected value is the same
        // on whatever day the test runs.
        platform::testing::ScopedEnv tz("TZ", "XYZ-5:30ABC,M3.5.0,M10.5.0");  // daylight saving too
        EXPECT_DOUBLE_EQ(ComputerTimeZone(), 5.5 / 24.0);
    }
    {
        platform::testing::ScopedEnv tz("TZ", "XYZ3");
        EXPECT_DOUBLE_EQ(ComputerTimeZone(), -3.0 / 24.0);
    }
    // Both scoped values are gone by here. The C library keeps the zone it read last, so it has to
    // read TZ again before later tests use local time.
    tzset();
}

TEST(TimeClasses, FormatInTheCLocale) {
    // 3 February 2021 04:05:06 as a modified Julian date.
    const double mjd = 59248.0 + (4 * 3600 + 5 * 60 + 6) / 86400.0;
    // 14706 / 86400 has no exact binary form. A conversion that merely cut off the fraction could
    // show second 05 instead of 06.
    EXPECT_EQ(CTimeEx(mjd).Format("%m/%d/%Y %H:%M:%S", 0), "02/03/2021 04:05:06");
    EXPECT_EQ(CTimeEx(mjd).Format("%A %B", 0), "Wednesday February");
    // A date far beyond the calendar gives an empty text rather than a wrong year.
    EXPECT_EQ(CTimeEx(1e12).Format("%Y", 0), "");
    EXPECT_EQ(CTimeSpanEx(5.5 / 24).Format(" %Hh%M'", 0), " 05h30'");
    // A span is written by its size without a sign: -1.25 days is 1 day and 6 hours. Callers that
    // need the minus must add it themselves, as the time zone column does.
    EXPECT_EQ(CTimeSpanEx(-1.25).Format("%D %H %M %S %%", 0), "1 06 00 00 %");
}

// One project line made of three structures the tests change directly. Line() hands out their
// addresses, so the next Text() call sees each change without any refresh.
class Cells : public ::testing::Test {
protected:
    Cells() {
        std::strcpy(record.SZPROJECTNAME, "Bridge");
        std::strcpy(record.SZPROJECTPATH, "/Jobs/Bridge/");
        record.EPROJECTTYPE = -2;
        // Noon, a half that a double holds exactly, so the expected time text does not depend on
        // rounding.
        record.DCREATED = 59248.5;
        std::strcpy(settings.szCoordSystem, "Gauss Zone 3");
    }
    ProjectLine Line() const { return {&record, &settings, &statistics}; }
    std::string Text(int column) const {
        return ProjectCellText(Line(), column, {"%m/%d/%Y %H:%M:%S", " %Hh%M'"});
    }

    // The braces clear the record, and the dates the constructor leaves alone stay zero, which the
    // cells show as "-". The settings bring defaults of their own, such as the limit 0.075.
    _PROJECT record{};
    ProjDb::_projectSETTINGS settings;
    _projectSTATISTICS statistics;
};

TEST_F(Cells, TextsOfTheColumns) {
    // Ten days cannot be a real offset; this value marks a zone that is not set and is shown as
    // "-". Zero could not serve for that, since it is a valid zone.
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
    // The value lies above 2147483647, so a count printed as a signed 32-bit number would come out
    // negative.
    statistics.nBaselines = 4000000000u;
    EXPECT_EQ(Text(kColBaselines), "4000000000");

    // The sign stands before the formatted span, and the blank comes from the format itself: "-"
    // and " 03h30'" make "- 03h30'". Zones from zero upwards get no sign.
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

// The position column works on dHeightLimit and the height column on dPositionLimit, for storing
// and for showing alike. Changing one direction alone would make a cell show a value other than
// the one typed into it.
TEST_F(Cells, TheLimitColumnsAreCrossedWithTheSheet) {
    EXPECT_EQ(StoreProjectCell(record, settings, kColLimitPos, "0.5"), StoredIn::Settings);
    EXPECT_DOUBLE_EQ(Field(settings.dHeightLimit), 0.5);
    // A text that is no number is not refused; it is stored as 0.
    EXPECT_EQ(StoreProjectCell(record, settings, kColLimitHgt, "junk"), StoredIn::Settings);
    EXPECT_DOUBLE_EQ(Field(settings.dPositionLimit), 0.0);
    EXPECT_EQ(Text(kColLimitPos), "0.500");
    EXPECT_EQ(std::string(ProjectColumnAt(kColLimitPos).title), "Avg. Limit Pos.");
}

// The return value tells the caller which structure changed, the record or the settings. Texts are
// cut one short of the field to keep the terminator: 300 characters leave 31 in the manager and 79
// in the footer.
TEST_F(Cells, StoredTextsAreCutToTheirFields) {
    const std::string long_text(300, 'x');
    EXPECT_EQ(StoreProjectCell(record, settings, kColManager, long_text.c_str()), StoredIn::Record);
    EXPECT_EQ(std::strlen(record.SZMANAGER), 31u);
    EXPECT_EQ(StoreProjectCell(record, settings, kColPrintFooter, long_text.c_str()),
              StoredIn::Settings);
    EXPECT_EQ(std::strlen(settings.szPrintFooter), 79u);
    // These columns can't be edited here, and Nothing tells the caller that there is no change to
    // save.
    EXPECT_EQ(StoreProjectCell(record, settings, kColCreated, "1"), StoredIn::Nothing);
    EXPECT_EQ(StoreProjectCell(record, settings, kColCoordSystem, "x"), StoredIn::Nothing);
}

TEST_F(Cells, OrderByteWiseAndByNumber) {
    _PROJECT other = record;
    ProjDb::_projectSETTINGS other_settings = settings;
    _projectSTATISTICS other_statistics;
    // The line points at the copies, so what is written into them below takes part in the next
    // comparison.
    const ProjectLine b{&other, &other_settings, &other_statistics};
    std::strcpy(record.SZPROJECTNAME, "a");
    std::strcpy(other.SZPROJECTNAME, "B");
    EXPECT_TRUE(ProjectCellLess(b, Line(), kColName));  // upper case first
    EXPECT_FALSE(ProjectCellLess(Line(), b, kColName));
    // Where char is signed this byte is negative and would sort before "a"; the comparison has to
    // take bytes as unsigned.
    std::strcpy(other.SZPROJECTNAME, "\xE4");  // a byte above 127 sorts last
    EXPECT_TRUE(ProjectCellLess(Line(), b, kColName));
    // Compared as texts, "-2" would come before "-5"; as numbers -5 is the smaller.
    other.EPROJECTTYPE = -5;
    EXPECT_TRUE(ProjectCellLess(b, Line(), kColType));
    // Read as a signed 32-bit number this would be -294967296 and would sort first instead of
    // last.
    other_statistics.nStations = 4000000000u;
    EXPECT_TRUE(ProjectCellLess(Line(), b, kColStations));
    other_settings.dTimeZone = -1;
    EXPECT_TRUE(ProjectCellLess(b, Line(), kColTimeZone));
    // An unknown column orders nothing, so lines count as equal and a sort stays valid.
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
        // The starting values matter: the Location row expects 7 back, which shows that a column
        // without limits leaves the caller's variables as they were.
        unsigned length = 7;
        double min = 0, max = 0;
        ProjectEditLimits(l.column, length, min, max);
        EXPECT_EQ(length, l.length) << l.column;
        EXPECT_EQ(min, l.min);
        EXPECT_EQ(max, l.max);
    }
    for (int c : {kColType, kColStations, kColBaselines}) EXPECT_FALSE(ProjectColumnAt(c).inserted);
    const MenuTable& list = ProjectListMenu();
    // The size is asserted, not just expected, because the lines below index up to 18.
    ASSERT_EQ(list.size(), 19u);
    EXPECT_EQ(list[18].text, "Note");
    ASSERT_EQ(list[0].items.size(), 2u);
    EXPECT_EQ(list[0].items[1].text, "Column");
    EXPECT_EQ(ProjectTreeMenu()[0].items[0].text, "%01");
}

// Blobs of other lengths than their records are read within bounds.
TEST(BlobRecords, ShortAndLongPayloadsKeepTheRecordWhole) {
    // The folder and the variable come before the database is opened, so the test works on an
    // empty directory of its own. They are declared first and thus outlive everything used here.
    platform::testing::ScopedTempDir dir("merrow-core");
    platform::testing::ScopedEnv env("SUITE_PROJDB_DIR", dir.path());
    IProjDb* db = GetIProjDb();
    ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    IDbBlob* blob = db->CreateBlob(kSettingsBlob, kSettingsBlobType);
    ASSERT_NE(blob, nullptr);

    ProjDb::_projectSETTINGS settings;
    EXPECT_TRUE(ReadBlobRecord(blob, settings));  // empty: the defaults
    EXPECT_DOUBLE_EQ(Field(settings.dTimeZone), 10.0);

    // The 13 bytes go over the start of the record and the rest keeps its defaults, which is why
    // the height limit is still 0.075. The name has to be ended by the reader, as the blob holds
    // no terminator.
    const std::string shorter = "Lambert North";  // no terminator, 13 bytes
    blob->Write(shorter.data(), uint32_t(shorter.size()));
    EXPECT_TRUE(ReadBlobRecord(blob, settings));
    EXPECT_STREQ(settings.szCoordSystem, "Lambert North");
    EXPECT_DOUBLE_EQ(Field(settings.dHeightLimit), 0.075);

    // The blob is larger than the record, and each byte is a "z". Copying must stop at the end of
    // the record, and the text fields must still get terminators, or strlen would run on into the
    // next field.
    const std::string longer(1000, 'z');
    blob->Write(longer.data(), uint32_t(longer.size()));
    ProjDb::_projectSETTINGS filled;
    EXPECT_TRUE(ReadBlobRecord(blob, filled));
    EXPECT_EQ(std::strlen(filled.szCoordSystem), 32u);
    EXPECT_EQ(std::strlen(filled.szPrintFooter), 79u);
    // The blob belongs to the open database, so it is released before the database is closed.
    blob->Release();
    db->CloseDB();
    db->Release();
    EXPECT_FALSE(ReadBlobRecord(static_cast<IDbBlob*>(nullptr), filled));
}

TEST(ArchiveCells, TextsOrderAndEditLimits) {
    _FILEARCHIVE a{};
    std::memcpy(a.SZFILEARCHIVENAME, "Beta", 5);
    std::memcpy(a.SZFILEARCHIVEPATH, "/store/b/", 10);
    // One and a half days after the epoch keeps the year at 1970 even if a zone shifts the time by
    // hours in either direction.
    a.DCREATED = CTimeEx::FromTime(0) + 1.5;
    _FILEARCHIVE b = a;
    std::memcpy(b.SZFILEARCHIVENAME, "alpha", 6);
    b.DCREATED = 0;  // not set
    EXPECT_EQ(ArchiveCellText(a, kArchiveColName, "%Y"), "Beta");
    EXPECT_EQ(ArchiveCellText(a, kArchiveColLocation, "%Y"), "/store/b/");
    EXPECT_EQ(ArchiveCellText(a, kArchiveColCreated, "%Y"), "1970");
    EXPECT_EQ(ArchiveCellText(b, kArchiveColCreated, "%Y"), "-");
    EXPECT_EQ(ArchiveCellText(b, 4, "%Y"), "");
    // Bytes, capitals first; times as numbers, whatever their texts.
    EXPECT_TRUE(ArchiveCellLess(a, b, kArchiveColName));
    EXPECT_TRUE(ArchiveCellLess(b, a, kArchiveColCreated));
    EXPECT_FALSE(ArchiveCellLess(a, b, 7));
    // A name that fills its field without terminator ends at the field.
    std::memset(a.SZFILEARCHIVENAME, 'n', sizeof a.SZFILEARCHIVENAME);
    EXPECT_EQ(ArchiveCellText(a, kArchiveColName, "").size(), 41u);
    EXPECT_EQ(ArchiveEditLength(kArchiveColName), 40u);
    EXPECT_EQ(ArchiveEditLength(kArchiveColNote), 255u);
    EXPECT_EQ(ArchiveEditLength(kArchiveColLocation), 0u);

    const MenuTable& list = ArchiveListMenu();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].text, "Date Created");
    EXPECT_EQ(ArchiveTreeMenu()[0].items[0].text, "%01");
}

TEST(AssignRules, CoordinateSetsAreAskedForTheKindsTheDataOffers) {
    // The names used here are shorter than the field, so strncpy pads the rest with zeros.
    auto description = [](int32_t kind, const char* name) {
        _COORDDESCRIPTION d;
        d.nCoordKind = kind;
        std::strncpy(d.szCoordSystem, name, sizeof d.szCoordSystem);
        return d;
    };
    _ASCIIIMPORTSETTINGS global, local, by_name;
    global.nSystemChoice = 0;
    local.nSystemChoice = 1;
    by_name.nSystemChoice = 7;
    // The flags have two parts. Data of kind 1, 2 or 3 offers 0x08, 0x10 or 0x20, and the system
    // adds 0x01 for a WGS 84 name or 0x02 for others. For kind 5, "  wgs 1984 " with data kind 1
    // gives 0x08 + 0x01 = 0x09, as case and blanks don't count. Kinds 1 and 4 have the fixed
    // answer 0x11. In kind 6 the settings decide first: choice 0 gives 0x01, choice 1 gives 0x02,
    // and 7 leaves it to the name.
    struct {
        int kind;
        _COORDDESCRIPTION d;
        const _ASCIIIMPORTSETTINGS* settings;
        unsigned flags;
    } cases[] = {
        {1, description(3, "WGS 84"), nullptr, 0x11},
        {4, description(0, ""), nullptr, 0x11},
        {5, description(1, "  wgs 1984 "), nullptr, 0x09},
        {5, description(3, "WGS84"), nullptr, 0x22},  // 0x20 never takes 0x01
        {5, description(1, "Local grid"), nullptr, 0x0A},
        {5, description(2, "WGS"), nullptr, 0x12},  // "84" missing
        {5, description(9, "WGS 84"), nullptr, 0x01},
        {6, description(3, "WGS 84"), nullptr, 0x03},
        {6, description(1, "Local"), &global, 0x09},
        {6, description(2, "WGS 84"), &local, 0x12},
        {6, description(2, "WGS 84"), &by_name, 0x11},
        {7, description(1, "WGS 84"), nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoordSetCheckFlags(c.kind, &c.d, c.settings), c.flags)
            << c.kind << " " << c.d.szCoordSystem;
    // A name that fills its field without terminator is read within the record; a missing
    // description counts as an empty one.
    _COORDDESCRIPTION full = description(1, "");
    // The name sits in the last six bytes, so it is found only when the whole field is searched,
    // and nothing behind it may be needed.
    std::memset(full.szCoordSystem, 'x', sizeof full.szCoordSystem);
    std::memcpy(full.szCoordSystem + sizeof full.szCoordSystem - 6, "WGS 84", 6);
    EXPECT_EQ(CoordSetCheckFlags(5, &full, nullptr), 0x09u);
    EXPECT_EQ(CoordSetCheckFlags(5, nullptr, nullptr), 0x02u);
}

TEST(AssignRules, RoutesPatternsAndRates) {
    // Kinds outside the table give a null pointer, so a caller must test the result before using
    // it.
    EXPECT_EQ(RouteOf(0), nullptr);
    EXPECT_EQ(RouteOf(8), nullptr);
    EXPECT_STREQ(RouteOf(4)->library, "Hollin32.DLL");
    EXPECT_STREQ(RouteOf(6)->page_class, "CVexAsciiViewPropertyPage");
    EXPECT_EQ(RouteOf(6)->page_kind, 2);
    EXPECT_STREQ(RouteOf(7)->page_class, "COvixViewPropertyPage");
    EXPECT_EQ(RouteOf(7)->page_kind, 0);
    EXPECT_FALSE(RouteOf(7)->checks);
    EXPECT_EQ(RouteOf(4)->coord_set_form, 0);
    EXPECT_EQ(FilePattern("/raw/day1"), "/raw/day1/*.alm");
    EXPECT_EQ(FilePattern("/raw/day1/"), "/raw/day1/*.alm");
    // The value and its text are kept apart and joined by the string id. Checking both at the same
    // index shows that the pairs have not slipped against each other.
    const auto& rates = ObservationRates();
    ASSERT_EQ(rates.size(), 13u);
    EXPECT_EQ(rates.front().value, 0);
    EXPECT_EQ(Strings().Load(rates.front().text_id), "Use all");
    EXPECT_EQ(rates[7].value, 10);
    EXPECT_EQ(Strings().Load(rates[7].text_id), "10");
    EXPECT_EQ(Strings().Load(rates.back().text_id), "60");
}

// A mending step after a failure runs with a use of its own; when it fails too, that is
// reported as well, not dropped.
TEST(DbSteps, AMendThatFailsIsReported) {
    platform::testing::ScopedTempDir dir("merrow-core");
    platform::testing::ScopedEnv env("SUITE_PROJDB_DIR", dir.path());
    IProjDb* db = GetIProjDb();
    ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    // The boxes are recorded instead of shown, so a failing step cannot halt the test waiting for
    // a click.
    platform::ScriptedMessageBoxes boxes;
    int mended = 0;
    Mend(db, [&] { ++mended; });
    EXPECT_EQ(mended, 1);
    EXPECT_TRUE(boxes.Shown().empty());

    // The failure must not leave Mend; it ends there as exactly one message.
    Mend(db, [] { Fail(2); });
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].string_id, unsigned(database_tasks::IDS_TASK_REFUSED));
    EXPECT_TRUE(db->IsOpen());  // the mend's use was given back, the first one stays
    db->CloseDB();
    db->Release();
}

}  // namespace
