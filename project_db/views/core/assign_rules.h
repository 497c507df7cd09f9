#pragma once
// The routes of an assignment by the kind of its data: the plug-in page that shows the data,
// the task that imports it into a project, the import form of a coordinate set, and the kinds
// of data a coordinate set is asked whether it can take. Also the settings page's choices of
// observation rate and the file pattern handed to the pattern task.
#include <cstdint>
#include <string>
#include <vector>

#include "project_db/views/core/assign_data.h"

namespace merrow_views {

// The kinds of data (the sheet's RAWDATATYPE).
enum RawDataKind : int {
    kRawData1 = 1,
    kRawData2 = 2,
    kRawData3 = 3,
    kRawData4 = 4,
    kAsciiCoordinates1 = 5,
    kAsciiCoordinates2 = 6,
    kExchangeData = 7,
};

struct AssignRoute {
    const char* library;     // the plug-in that offers the "View data" page
    const char* page_class;  // the page's class
    int page_kind;           // the kind the page is told; 0: only the data is handed over
    int project_task;        // the task that imports into a project
    int project_form;        // its import form; 0: it is not asked to import
    bool patterns;           // the data's folders go to the pattern task as file patterns
    int coord_set_form;      // a coordinate set's import form; 0: none
    bool checks;             // the coordinate sets are asked whether they can take the data
};
// The route of a kind, or null for a value outside 1 to 7.
const AssignRoute* RouteOf(int kind);

// The kinds of data `kind` offers a coordinate set (bits 0x01 global system, 0x02 local
// system, 0x08, 0x10 and 0x20 the coordinate kinds); read within the records' bounds, a
// missing record counting as an empty one.
unsigned CoordSetCheckFlags(int kind, const _COORDDESCRIPTION* description,
                            const _ASCIIIMPORTSETTINGS* settings);

// The pattern of the raw-data files in `folder`: the folder with one "/" at its end, then
// "*.alm".
std::string FilePattern(const std::string& folder);

// The observation rates of the settings page in their order: the stored value and the text's
// string id.
struct RateChoice {
    int32_t value;
    unsigned text_id;
};
const std::vector<RateChoice>& ObservationRates();

}  // namespace merrow_views
