#include "project_db/views/core/view_strings.h"

#include "project_db/views/core/view_ids.h"

namespace merrow_views {

const platform::StringTable& Strings() {
    static const platform::StringTable table{
        {IDS_NEW_PROJECT, "New Project"},
        {IDS_PROJECT_PROPERTIES, "Project Properties"},
        {IDS_CONTENTS, "Contents"},
        {IDS_NEW_ARCHIVE, "New Archive"},
        {IDS_ARCHIVE_PROPERTIES, "Archive Properties"},
        {IDS_RATE_ALL, "Use all"},
        {IDS_RATE_ALL + 1, "1"},
        {IDS_RATE_ALL + 2, "2"},
        {IDS_RATE_ALL + 3, "3"},
        {IDS_RATE_ALL + 4, "4"},
        {IDS_RATE_ALL + 5, "5"},
        {IDS_RATE_ALL + 6, "6"},
        {IDS_RATE_ALL + 7, "10"},
        {IDS_RATE_ALL + 8, "12"},
        {IDS_RATE_ALL + 9, "15"},
        {IDS_RATE_ALL + 10, "20"},
        {IDS_RATE_ALL + 11, "30"},
        {IDS_RATE_ALL + 12, "60"},
        {IDS_DATE_FORMAT, "%m/%d/%Y %H:%M:%S"},
        {IDS_PROJECT_MANAGEMENT, "Project Management"},
        {IDS_TIMESPAN_FORMAT, " %Hh%M'"},
        {IDS_ARCHIVE_MANAGEMENT, "Archive Management"},
        {IDS_COORD_SET_MANAGEMENT, "Project / Coordinate-Set Management"},
        {IDS_TREE_CONTENTS, "Contents"},
        {IDS_GENERAL, "General"},
        {IDS_COORD_SET_MANAGEMENT_PAGE, "Project / Coordinate-Set Management"},
        {IDS_ASSIGN, "Assign"},
        {IDS_CLOSE, "Close"},
        {IDS_ASSIGN_BUTTON, "&Assign"},
        {IDS_COPY_TO, "Copy to"},
        {IDS_MOVE_TO, "Move to"},
        {IDS_PROJECT_NAME_LABEL, "Project name :"},
        {IDS_POINTS, "Points"},
        {IDS_ANTENNAS, "Antennas"},
        {IDS_VIEW_DATA, "View data"},
        {IDS_OPEN_BUTTON, "&Open"},
        {IDS_OPEN_TITLE, "Open Project / Coordinate Set"},
        {IDS_PROJECTS, "Projects"},
        {IDS_COORD_SETS, "Coordinate Sets"},
        {IDS_OPEN_PROJECT, "Open Project"},
        {IDS_OPEN_COORD_SET, "Open Coordinate set"},
    };
    return table;
}

std::string LoadString(unsigned id, const char* fallback) {
    return Strings().Has(id) ? Strings().Load(id) : std::string(fallback);
}

}  // namespace merrow_views
