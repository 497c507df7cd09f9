#pragma once
// The launcher's string table.
#include "platform/string_table.h"

namespace brevant {

enum StringId : unsigned {
    // The tools' tab texts.
    IDS_TAB_DATA_EXCHANGE = 15000,
    IDS_TAB_POINT_LIST = 15001,
    IDS_TAB_CODE_LIST = 15002,
    IDS_TAB_UPLOAD = 15003,
    IDS_TAB_OUTPUT_FORMAT = 15004,
    IDS_TAB_LEVEL_REPORT = 15005,
    IDS_TAB_ALIGNMENT = 15010,
    IDS_NO_EXECUTABLE = 15006,
    IDS_OPEN_FAILED = 15007,
    IDS_DEFAULT_PAGE = 15009,
    IDS_TITLE = 15011,
    // Messages for tools that misbehave, beyond the start-up ones.
    IDS_NO_WINDOW = 15020,
    IDS_ENDED = 15021,
    IDS_STILL_RUNNING = 15022,
};

// The id the single-instance guard takes the launcher's name from. The table has no such
// string, so the guard's name is " Class".
inline constexpr unsigned kGuardTitleId = 102;

const platform::StringTable& Strings();

}  // namespace brevant
