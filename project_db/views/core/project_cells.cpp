/*
 * Maps each column of the project list to the field behind it, for showing, sorting and storing.
 * TextOf and NumberOf hold that mapping for reading, and both ProjectCellText and ProjectCellLess
 * go through them, so a cell is sorted by the field it shows; the type and the two counts are read
 * directly. StoreProjectCell holds the mapping for writing and must name the same fields, or an
 * edit would land in another column.
 */
#include "project_db/views/core/project_cells.h"

#include <cstring>

#include "outside/class_extensions/time_ex.h"
#include "platform/c_locale.h"
#include "project_db/views/core/time_zone.h"

namespace merrow_views {

namespace {

// clang-format off
const ProjectColumnInfo kColumns[kProjectColumnCount] = {
    {"Name", 100, 0, true, false},
    {"Location", 100, 0, true, true},
    {"Type", 60, 2, false, true},
    {"Date Created", 160, 2, true, true},
    {"Last Used", 160, 2, true, true},
    {"Last Archived", 160, 2, true, true},
    {"Coordinate System", 150, 0, true, false},
    {"No. Stations", 110, 1, false, true},
    {"No. Baselines", 110, 1, false, true},
    {"Avg. Limit Hgt.", 130, 1, true, false},
    {"Avg. Limit Pos.", 130, 1, true, false},
    {"Time Zone", 100, 1, true, true},
    {"Manager", 100, 0, true, false},
    {"Client", 100, 0, true, false},
    {"Street", 100, 0, true, false},
    {"Map Reference", 100, 0, true, false},
    {"Print Header", 180, 0, true, false},
    {"Print Footer", 180, 0, true, false},
    {"Note", 100, 0, true, false},
};
// clang-format on

// The text of a text column, or null.
const char* TextOf(const ProjectLine& line, int column) {
    const _PROJECT& r = *line.record;
    const ProjDb::_projectSETTINGS& s = *line.settings;
    switch (column) {
        case kColName:
            return r.SZPROJECTNAME;
        case kColLocation:
            return r.SZPROJECTPATH;
        case kColCoordSystem:
            return s.szCoordSystem;
        case kColManager:
            return r.SZMANAGER;
        case kColClient:
            return r.SZCLIENT;
        case kColStreet:
            return r.SZSTREET;
        case kColMapRef:
            return r.SZMAPREF;
        case kColPrintHeader:
            return s.szPrintHeader;
        case kColPrintFooter:
            return s.szPrintFooter;
        case kColNote:
            return r.SZPROJECTNOTE;
        default:
            return nullptr;
    }
}

// The number of a number column.
bool NumberOf(const ProjectLine& line, int column, double* value) {
    const _PROJECT& r = *line.record;
    const ProjDb::_projectSETTINGS& s = *line.settings;
    switch (column) {
        case kColCreated:
            *value = r.DCREATED;
            return true;
        case kColLastUsed:
            *value = r.DLASTINUSE;
            return true;
        case kColLastArchived:
            *value = r.DLASTARCHIVED;
            return true;
        case kColLimitHgt:
            *value = s.dPositionLimit;
            return true;
        case kColLimitPos:
            *value = s.dHeightLimit;
            return true;
        case kColTimeZone:
            *value = s.dTimeZone;
            return true;
        default:
            return false;
    }
}

}  // namespace

const ProjectColumnInfo& ProjectColumnAt(int column) {
    static const ProjectColumnInfo none{"", 0, 0, false, true};
    // The rows of kColumns stand in the order of ProjectColumn and are found by position alone. A
    // number outside the table gets a static entry that is read-only and not inserted, so the
    // reference stays valid and callers need no null test.
    return column >= 0 && column < kProjectColumnCount ? kColumns[column] : none;
}

std::string FormatLimit(double value) {
    const int precision = 3;
    std::string text = platform::CFormat("%.*f", precision, value);
    // Three decimals normally bring their own point, as in "1.500", and the text is left alone. A
    // bare "2" would get ".0" and then precision - 1 = 2 zeros, giving "2.000".
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
        text.append(size_t(precision - 1), '0');
    }
    return text;
}

std::string FormatDate(double mjd, const std::string& format) {
    // Written as a negated comparison so that a value that is not a number also gives "-", besides
    // 0 and negative ones.
    if (!(mjd > 0.0)) return "-";
    return CTimeEx(mjd).Format(format.c_str(), 0);
}

std::string FormatTimeZone(double days, const std::string& format) {
    // The exact comparison works because 10.0 is a marker that a double holds exactly, not a
    // computed offset.
    if (days == kTimeZoneNotSet) return "-";
    const std::string span = CTimeSpanEx(days).Format(format.c_str(), 0);
    // The sign is put in front here, so an offset of -0.25 days gets "-" before its span text,
    // while 0 gets none.
    return days < 0 ? "-" + span : span;
}

std::string ProjectCellText(const ProjectLine& line, int column, const CellFormats& formats) {
    // Text columns are finished here, even when their text is empty; the switch below only sees
    // the others.
    if (const char* text = TextOf(line, column)) return text;
    switch (column) {
        case kColType:
            return platform::CFormat("%d", int(line.record->EPROJECTTYPE));
        case kColCreated:
        case kColLastUsed:
        case kColLastArchived: {
            // The three date columns differ only in the field NumberOf picks; the format is the
            // same for all.
            double value = 0;
            NumberOf(line, column, &value);
            return FormatDate(value, formats.date);
        }
        case kColStations:
        case kColBaselines: {
            const uint32_t n =
                column == kColStations ? line.statistics->nStations : line.statistics->nBaselines;
            // A count of 0 is shown as "-" but still sorts as the number 0, ahead of 1.
            return n == 0 ? "-" : platform::CFormat("%u", n);
        }
        case kColLimitHgt:
        case kColLimitPos: {
            double value = 0;
            NumberOf(line, column, &value);
            return FormatLimit(value);
        }
        case kColTimeZone:
            return FormatTimeZone(line.settings->dTimeZone, formats.span);
        default:
            return {};
    }
}

bool ProjectCellLess(const ProjectLine& a, const ProjectLine& b, int column) {
    if (const char* first = TextOf(a, column)) {
        // Whether TextOf gives null depends on the column alone, so the second pointer is valid
        // whenever the first is.
        const char* second = TextOf(b, column);
        return std::strcmp(first, second) < 0;  // unsigned byte order
    }
    if (column == kColType) return a.record->EPROJECTTYPE < b.record->EPROJECTTYPE;
    if (column == kColStations) return a.statistics->nStations < b.statistics->nStations;
    if (column == kColBaselines) return a.statistics->nBaselines < b.statistics->nBaselines;
    // Numbers are compared as stored and not as shown: two limits that both read "1.500" may still
    // differ, an unset date of 0 sorts before the set ones, and an unset time zone sorts as 10.0
    // behind ordinary offsets.
    double first = 0, second = 0;
    if (NumberOf(a, column, &first) && NumberOf(b, column, &second)) return first < second;
    // False in both directions makes the two lines equal, as a sort needs for a column without an
    // order.
    return false;
}

// Writes only the limits that apply and leaves the other arguments as they came: a text column
// sets the length alone, and a column not listed sets nothing. The caller therefore has to
// initialise all three.
void ProjectEditLimits(int column, unsigned& length, double& minimum, double& maximum) {
    switch (column) {
        case kColName:
            length = 40;
            break;
        case kColLimitHgt:
        case kColLimitPos:
            // Eight characters leave room for the upper bound with its decimals, "10.000".
            length = 8;
            minimum = 0.0;
            maximum = 10.0;
            break;
        case kColManager:
        case kColClient:
        case kColStreet:
        case kColMapRef:
            length = 31;
            break;
        case kColPrintHeader:
        case kColPrintFooter:
            length = 79;
            break;
        case kColNote:
            length = 255;
            break;
        default:
            break;
    }
}

// The answer tells the caller which of the two structures changed and so has to be saved. Both are
// changed in memory only, and the limits of ProjectEditLimits have to be applied before the call.
StoredIn StoreProjectCell(_PROJECT& r, ProjDb::_projectSETTINGS& s, int column, const char* text) {
    switch (column) {
        case kColName:
            CopyText(r.SZPROJECTNAME, text);
            return StoredIn::Record;
        case kColManager:
            CopyText(r.SZMANAGER, text);
            return StoredIn::Record;
        case kColClient:
            CopyText(r.SZCLIENT, text);
            return StoredIn::Record;
        case kColStreet:
            CopyText(r.SZSTREET, text);
            return StoredIn::Record;
        case kColMapRef:
            CopyText(r.SZMAPREF, text);
            return StoredIn::Record;
        case kColNote:
            CopyText(r.SZPROJECTNOTE, text);
            return StoredIn::Record;
        case kColPrintHeader:
            CopyText(s.szPrintHeader, text);
            return StoredIn::Settings;
        case kColPrintFooter:
            CopyText(s.szPrintFooter, text);
            return StoredIn::Settings;
        case kColLimitHgt:
            // A null text is read as an empty one.
            s.dPositionLimit = platform::LeadingDouble(text ? text : "");
            return StoredIn::Settings;
        case kColLimitPos:
            s.dHeightLimit = platform::LeadingDouble(text ? text : "");
            return StoredIn::Settings;
        default:
            // Columns such as the location, the dates and the counts end here with both structures
            // unchanged.
            return StoredIn::Nothing;
    }
}

}  // namespace merrow_views
