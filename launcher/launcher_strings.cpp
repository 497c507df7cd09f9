/*
 * Holds the launcher's user-visible texts in one table, keyed by the ids of the header, which
 * Strings() hands to callers by reference.
 */
#include "launcher/launcher_strings.h"

namespace brevant {

const platform::StringTable& Strings() {
    // Built on the first call and shared by later ones, so the returned reference stays usable
    // until static objects are destroyed at exit.
    static const platform::StringTable table{
        {IDS_TAB_DATA_EXCHANGE, "Travan"},
        {IDS_TAB_POINT_LIST, "Ostrin"},
        {IDS_TAB_CODE_LIST, "Kelmo"},
        {IDS_TAB_UPLOAD, "onboard software update"},
        {IDS_TAB_OUTPUT_FORMAT, "Rosmet"},
        {IDS_TAB_LEVEL_REPORT, "format converter "},
        {IDS_NO_EXECUTABLE, "no executable file, open failed"},
        {IDS_OPEN_FAILED, "application open failed"},
        {IDS_DEFAULT_PAGE, "the default page can not be closed"},
        {IDS_TAB_ALIGNMENT, "Road set out"},
        {IDS_TITLE, "Brevant"},
        {IDS_NO_WINDOW, "The program did not show its window in time and was stopped."},
        {IDS_ENDED,
         "The program ended while it showed a dialog. The launcher accepts input again."},
        {IDS_STILL_RUNNING, "The program has not ended after closing; it stays on its tab."},
    };
    return table;
}

}  // namespace brevant
