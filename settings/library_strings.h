#pragma once
// The settings library's own string table.
#include "platform/string_table.h"

namespace selvane {

enum StringId : unsigned {
    IDS_UNITS_ANGULAR = 57703,
    IDS_UNITS_LINEAR = 57704,
    IDS_UNITS_TEMPERATURE = 57705,
    IDS_UNITS_PRESSURE = 57706,
    IDS_FILE_TYPE = 57714,
    IDS_ERROR_CAPTION = 57725,
    IDS_PARITY_BASE = 57733,  // + parity value: 57734 None, 57735 Even, 57736 Odd
};

const platform::StringTable& LibraryStrings();

}  // namespace selvane
