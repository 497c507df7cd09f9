/*
 * Builds the one table that pairs the program's string ids with the texts it shows, and hands it
 * out by reference. The inline Text(id) looks a text up by way of Strings(), so the wording is
 * kept in a single place. Some entries hold a literal, others a named constant that code can also
 * use directly without a lookup.
 */
#include "pointlist_editor/app/logic/ostrin_texts.h"

#include "pointlist_editor/core/host.h"

namespace ostrin {

const platform::StringTable& Strings() {
    // Built on the first call and only once, even when several threads call together. The property
    // headings 61555 to 61561 stand as plain numbers because the enum names only the first of the
    // eight, IDS_EXP_PROPERTY1. Texts with %s are formats that need their argument filled in
    // before they are shown. The QXF-8, QXF-16 and ASCII filters end without a bar, since
    // FilterText joins them with '|' and adds the closing '||' itself.
    static const platform::StringTable table{
        {IDS_E, "E"},
        {IDS_N, "N"},
        {IDS_H, "H"},
        {IDS_WIZARD_CAPTION, "Import assistant "},
        {IDR_MAINFRAME, "Ostrin"},
        {IDR_OSTRINTYPE, "\nOstrin\nOstrin\n\n\nOstrin.Document\nOstrin.Document"},
        {IDS_ROW, "Row"},
        {IDS_FILE_DATA, "File Data"},
        {IDS_POINT_ID_HEADING, "Point Id"},
        {IDS_METERS, "Meters"},
        {IDS_FEET_US, "ft (US)"},
        {IDS_OPEN_TITLE, "Open file"},
        {IDS_DATA_AVAILABLE, "Data available"},
        {IDS_DATA_INVALID, texts::kDataInvalid},
        {IDS_UNKNOWN_FORMAT, text::kUnknownFormat},
        {IDS_SELECTED_IS_QXF, text::kSelectedIsQxf},
        {IDS_QXF_CORRUPTED, text::kQxfCorrupted},
        {IDS_SAVE_AS_TITLE, "(A)Save as"},
        {IDS_OPEN_FILTER, "QXF file (*.qxf)|*.qxf|all files (*.*)|*.*||"},
        {IDS_SAVE_QUESTION, "Do you want to save?"},
        {IDS_OLD_SAVE_FILTER,
         "QXF-8 file (*.qxf)|*.qxf|QXF-16 fiel (*.qxf)|*.qxf|ASCII file (*.txt) *.txt"},
        {IDS_NONE, text::kNoTemplate},
        {IDS_PROCEED, texts::kProceed},
        {IDS_FILE_NOT_FOUND, text::kFileNotFound},
        {IDS_QXF_NOT_FOUND, text::kQxfNotFound},
        {IDS_INVALID_NOT_SAVED, texts::kInvalidNotSaved},
        {IDS_QXF8_FILTER, "QXF-8 Files (*.qxf)|*.qxf"},
        {IDS_QXF16_FILTER, "QXF-16 Files (*.qxf)|*.qxf"},
        {IDS_CODE_HEADING, "Code"},
        {IDS_ATTRIBUTE_HEADING, "Attribute"},
        {IDS_ASCII_FILTER, "ASCII file (*.txt)|*.txt"},
        {IDS_CANNOT_CREATE, text::kCannotCreate},
        {IDS_EXPORT_TITLE, text::kExportTitle},
        {IDS_EXP_POINT_ID, "Point Id"},
        {IDS_EXP_Y, "Y"},
        {IDS_EXP_X, "X"},
        {IDS_EXP_H, "H"},
        {IDS_EXP_CODE, "Code"},
        {61554, "property 1"},
        {61555, "property 2"},
        {61556, "property 3"},
        {61557, "property 4"},
        {61558, "property 5"},
        {61559, "property 6"},
        {61560, "property 7"},
        {61561, "property 8"},
        {IDS_PRINT_FILE, "File"},
        {IDS_PRINT_DATE, "Date"},
        {IDS_WRONG_COORDINATES, text::kWrongCoordinates},
        {IDS_DELETE_LINES, "Are you sure to delete the selected lines?"},
        {IDS_TEMPLATE_EXISTS, "template name already exists. \n Do you want to overwrite it?"},
        {IDS_TEMPLATE_NOT_STORED, "The template cannot be stored in %s."},
        {IDS_TEMPLATE_FOLDER_MISSING,
         "The template cannot be stored: the folder %s is missing.\nRun install-data to lay it "
         "out."},
        {IDS_ERROR_DELIMITER, "Error delimiter \"%s\""},
        {IDS_TEMPLATE_LABEL, "Template"},
    };
    return table;
}

}  // namespace ostrin
