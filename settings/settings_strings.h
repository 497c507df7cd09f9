#pragma once
// The settings library's string table: its texts by id, exactly as shown.
#include "platform/string_table.h"
#include "settings/export.h"

namespace selvane {

enum StringId : unsigned {
    IDS_UNITS_ANGULAR = 57703,
    IDS_UNITS_LINEAR = 57704,
    IDS_UNITS_TEMPERATURE = 57705,
    IDS_UNITS_PRESSURE = 57706,
    IDS_FILE_TYPE = 57714,
    IDS_ERROR_CAPTION = 57725,
    IDS_PARITY_BASE = 57733,  // + parity value: 57734 None, 57735 Even, 57736 Odd
    // The dialogs' texts.
    IDS_SUPPORT_NEW = 57698,
    IDS_CANCEL_SUPPORT = 57699,
    IDS_ALL_TERVIK = 57700,
    IDS_ALL_SUPPORTED = 57701,
    IDS_SUPPORT_ALL = 57707,
    IDS_CANCEL_ALL = 57708,
    IDS_STORE_FAILED = 57710,
    IDS_NO_COM_PORT = 57711,
    IDS_NO_DEFAULTS = 57713,
    IDS_MAPPED_INSTRUMENT = 57719,
    IDS_NO_MAPPING = 57720,
    IDS_UNREGISTERED = 57721,
    IDS_PORT_INVALID = 57724,
    IDS_NO_CLASS = 57726,
    IDS_NONE = 57737,
    IDS_NO_TYPES = 57739,
    IDS_SELECT_TYPE = 57740,
};

SELVANE_API const platform::StringTable& Strings();

}  // namespace selvane
