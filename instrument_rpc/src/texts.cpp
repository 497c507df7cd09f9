// The library's own texts, loaded from its own table.
#include "instrument_rpc/src/state.h"
#include "platform/string_table.h"

namespace garvik {

// Text 1504 holds a %d, so it has to be formatted with a number before it is shown.
const char* LibraryText(unsigned id) {
    // The function returns a bare pointer, so the table must outlive the call. Being static, it is
    // built once, on first use.
    static const platform::StringTable table{
        {1501, "Abort Requested.\nPlease Wait..."},
        {1502, "Unable to set parameters"},
        {1503,
         "Unable to find a Tekvor device at the common settings.\nDo you wish to try all "
         "possible settings?"},
        {1504, "Return Code: %d\n"},
        {1513, "Unable to create dialog box."},
        {1515, "There is no help information for this error."},
        {1516, "Transmitting Data..."},
        {1517, "Abort"},
        {1518, "TEKVOR"},
    };
    return table.Text(id).data();
}

}  // namespace garvik
