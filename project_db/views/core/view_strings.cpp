/*
 * Serves the views' texts from one table, built on the first call and shared afterwards, with a
 * fallback from the caller for an id the table lacks.
 */
#include "project_db/views/core/view_strings.h"

#include "project_db/views/core/view_ids.h"

namespace merrow_views {

const platform::StringTable& Strings() {
    static const platform::StringTable table{
        {IDS_NEW_PROJECT, "New Project"},
        {IDS_PROJECT_PROPERTIES, "Project Properties"},
        {IDS_CONTENTS, "Contents"},
        {IDS_DATE_FORMAT, "%m/%d/%Y %H:%M:%S"},
        {IDS_PROJECT_MANAGEMENT, "Project Management"},
        {IDS_TIMESPAN_FORMAT, " %Hh%M'"},
        {IDS_COPY_TO, "Copy to"},
        {IDS_MOVE_TO, "Move to"},
        {IDS_PROJECT_NAME_LABEL, "Project name :"},
        {IDS_POINTS, "Points"},
        {IDS_ANTENNAS, "Antennas"},
    };
    return table;
}

std::string LoadString(unsigned id, const char* fallback) {
    // The table wins over the fallback: IDS_COPY_TO gives "Copy to", though the copy dialog passes
    // "Copy To".
    return Strings().Has(id) ? Strings().Load(id) : std::string(fallback);
}

}  // namespace merrow_views
