/*
 * Numbers the program's texts and gives a short way to look one up: Text(id) asks the table that
 * Strings() returns. The numbers are the keys of that table, so an id added here needs an entry
 * there too. The parts in the texts namespace are constants from which longer messages are put
 * together.
 */
#pragma once
// The point-list editor's own texts by string id, exactly as the program shows them.
#include <string_view>

#include "platform/string_table.h"

namespace ostrin {

enum StringId : unsigned {
    IDS_E = 104,
    IDS_N = 105,
    IDS_H = 106,
    IDS_WIZARD_CAPTION = 118,
    IDR_MAINFRAME = 128,   // the title
    IDR_OSTRINTYPE = 129,  // the document string
    IDS_ROW = 152,
    IDS_FILE_DATA = 153,
    IDS_POINT_ID_HEADING = 169,
    IDS_METERS = 61450,
    IDS_FEET_US = 61451,
    IDS_OPEN_TITLE = 61452,
    IDS_DATA_AVAILABLE = 61518,
    IDS_DATA_INVALID = 61519,
    IDS_UNKNOWN_FORMAT = 61520,
    IDS_SELECTED_IS_QXF = 61522,
    IDS_QXF_CORRUPTED = 61524,
    IDS_SAVE_AS_TITLE = 61525,
    IDS_OPEN_FILTER = 61526,
    IDS_SAVE_QUESTION = 61528,
    IDS_OLD_SAVE_FILTER = 61529,
    IDS_NONE = 61530,
    IDS_PROCEED = 61532,
    IDS_FILE_NOT_FOUND = 61533,
    IDS_QXF_NOT_FOUND = 61535,
    IDS_INVALID_NOT_SAVED = 61537,
    IDS_QXF8_FILTER = 61542,
    IDS_QXF16_FILTER = 61543,
    IDS_CODE_HEADING = 61544,
    IDS_ATTRIBUTE_HEADING = 61545,
    IDS_ASCII_FILTER = 61546,
    IDS_CANNOT_CREATE = 61547,
    IDS_EXPORT_TITLE = 61548,
    // ColumnHeading counts from IDS_EXP_POINT_ID to IDS_EXP_CODE, so these five ids must stay
    // consecutive and in the order of the fields that PointLine prints.
    IDS_EXP_POINT_ID = 61549,  // 61549 to 61561: the export's and the print's headings
    IDS_EXP_Y = 61550,
    IDS_EXP_X = 61551,
    IDS_EXP_H = 61552,
    IDS_EXP_CODE = 61553,
    IDS_EXP_PROPERTY1 = 61554,
    IDS_PRINT_FILE = 61562,
    IDS_PRINT_DATE = 61563,
    IDS_WRONG_COORDINATES = 61564,
    IDS_DELETE_LINES = 61566,
    IDS_TEMPLATE_EXISTS = 61539,
    IDS_ERROR_DELIMITER = 61667,
    IDS_TEMPLATE_LABEL = 61668,
    IDS_TEMPLATE_NOT_STORED = 61669,
    IDS_TEMPLATE_FOLDER_MISSING = 61670,
};

const platform::StringTable& Strings();
// Takes a plain unsigned rather than a StringId, so a loop can count through ids and an id without
// a name can be looked up.
inline std::string_view Text(unsigned id) {
    return Strings().Text(id);
}

namespace texts {
inline constexpr std::string_view kDataInvalid = "Data invalid\n\n line";
inline constexpr std::string_view kInvalidNotSaved =
    "all lines with invalid data will not be saved! \n";
inline constexpr std::string_view kProceed = "Proceed?";
}  // namespace texts

}  // namespace ostrin
