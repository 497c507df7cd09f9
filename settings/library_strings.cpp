/*
 * Keeps the unit words, the file type, the error caption and the parity names by id in one table,
 * built on the first call and returned by reference afterwards.
 */
#include "settings/library_strings.h"

namespace selvane {

const platform::StringTable& LibraryStrings() {
    static const platform::StringTable table{
        {IDS_UNITS_ANGULAR, "Angular"},
        {IDS_UNITS_LINEAR, "Linear"},
        {IDS_UNITS_TEMPERATURE, "Temperature"},
        {IDS_UNITS_PRESSURE, "Pressure"},
        {IDS_FILE_TYPE, "AF_INI"},
        {IDS_ERROR_CAPTION, "Error Message"},
        {IDS_PARITY_BASE, "Unused"},  // parity 0 is never stored
        {IDS_PARITY_BASE + 1, "None"},
        {IDS_PARITY_BASE + 2, "Even"},
        {IDS_PARITY_BASE + 3, "Odd"},
    };
    return table;
}

}  // namespace selvane
