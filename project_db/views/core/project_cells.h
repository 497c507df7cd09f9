#pragma once
// The nineteen columns of the project list: titles, widths and alignments, which are shown,
// the text of a cell, the order of two lines in a column, the limits of an in-place edit and
// where an edited text is stored.
#include <string>

#include "project_db/engine/records.h"
#include "project_db/views/core/view_records.h"

namespace merrow_views {

inline constexpr int kProjectColumnCount = 19;

enum ProjectColumn : int {
    kColName = 0,
    kColLocation = 1,
    kColType = 2,
    kColCreated = 3,
    kColLastUsed = 4,
    kColLastArchived = 5,
    kColCoordSystem = 6,
    kColStations = 7,
    kColBaselines = 8,
    kColLimitHgt = 9,   // the settings' position limit (offset 49)
    kColLimitPos = 10,  // the settings' height limit (offset 41)
    kColTimeZone = 11,
    kColManager = 12,
    kColClient = 13,
    kColStreet = 14,
    kColMapRef = 15,
    kColPrintHeader = 16,
    kColPrintFooter = 17,
    kColNote = 18,
};

struct ProjectColumnInfo {
    const char* title;
    int width;
    int align;      // 0 left, 1 right, 2 centred
    bool inserted;  // shown in the list at all
    bool read_only;
};
const ProjectColumnInfo& ProjectColumnAt(int column);

// What a line shows.
struct ProjectLine {
    const _PROJECT* record;
    const ProjDb::_projectSETTINGS* settings;
    const _projectSTATISTICS* statistics;
};

// The date and time-span formats the texts use.
struct CellFormats {
    std::string date;
    std::string span;
};

// The text of a cell (bytes); empty for a column outside the table.
std::string ProjectCellText(const ProjectLine& line, int column, const CellFormats& formats);
// Whether `a` sorts before `b` in `column`.
bool ProjectCellLess(const ProjectLine& a, const ProjectLine& b, int column);
// The edit limits: text length, and the range of a number column.
void ProjectEditLimits(int column, unsigned& length, double& minimum, double& maximum);

// Where an edited text went.
enum class StoredIn { Nothing, Record, Settings };
// Stores an edited text of a text or number column (not the coordinate system, which goes
// through its tasks) into the record or the settings.
StoredIn StoreProjectCell(_PROJECT& record, ProjDb::_projectSETTINGS& settings, int column,
                          const char* text);

// A limit with three decimals ("%.*f"; ".0" and a "0" per step beyond the first when the text
// holds neither "." nor "e").
std::string FormatLimit(double value);
// A date ("-" for 0 or less) and a time zone ("-" for 10.0, "-" before a negative offset).
std::string FormatDate(double mjd, const std::string& format);
std::string FormatTimeZone(double days, const std::string& format);

}  // namespace merrow_views
