/*
 * Builds the one table that maps the tool's string ids to their texts; several texts are the
 * core's own constants, so a message from the core can be matched back to its id.
 */
#include "level_report/app/lunmark_strings.h"

#include "level_report/core/level_file.h"
#include "level_report/core/level_line.h"

namespace lunmark {

const platform::StringTable& Strings() {
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // while the program runs.
    static const platform::StringTable table{
        {IDS_OLE_INIT_FAILED,
         "OLE initialization failed. Please ensure the correct version of the OLE library "},
        {IDS_REPORT_NOT_GENERATED, "report not generated"},
        {IDS_TEMPLATE_MISSING, text::kTemplateMissing},
        {IDS_NO_LINE_DATA, text::kNoLineData},
        {IDS_NO_MEASUREMENTS, text::kNoMeasurements},
        {IDS_NOT_LEVELING_LINE, text::kNotLevelingLine},
        {IDS_DELETE_SELECTED, "are you sure to delete the selected data?"},
        {IDS_NOT_SUPPORTED, text::kNotSupported},
        {IDS_LEVEL_FILE_FILTER, kLevelFileFilter},
        {IDR_MAINFRAME, "Lunmark\n\nLunmark\n\n\nLunmark.Document\nLunmark.Document"},
        {IDD_REPORT_EXPORT, "generate report"},
        {IDS_TEXT_TOO_LONG, "The text of \"%s\" is longer than 255 characters."},
        {IDS_LEVEL_FILE_PROBLEM, "%s"},
        {IDS_CANNOT_OPEN_FILE, "Cannot open the file %s."},
    };
    return table;
}

}  // namespace lunmark
