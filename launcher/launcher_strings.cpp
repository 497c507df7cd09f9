#include "launcher/launcher_strings.h"

namespace brevant {

const platform::StringTable& Strings() {
    static const platform::StringTable table{
        {15000, "Travan"},
        {15001, "Ostrin"},
        {15002, "Kelmo"},
        {15003, "onboard software update"},
        {15004, "Rosmet"},
        {15005, "format converter "},
        {IDS_NO_EXECUTABLE, "no executable file, open failed"},
        {IDS_OPEN_FAILED, "application open failed"},
        {IDS_DEFAULT_PAGE, "the default page can not be closed"},
        {15010, "Road set out"},
        {IDS_TITLE, "Brevant"},
        {IDS_NO_WINDOW, "The program did not show its window in time and was stopped."},
        {IDS_ENDED,
         "The program ended while it showed a dialog. The launcher accepts input again."},
        {IDS_STILL_RUNNING, "The program has not ended after closing; it stays on its tab."},
    };
    return table;
}

}  // namespace brevant
