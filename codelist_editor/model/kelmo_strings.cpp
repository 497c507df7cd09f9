/*
 * Supplies the editor's texts and fills in their placeholders. One table, built on first use and
 * shared by all callers, maps each string id to its text. Many texts hold "%1" or "%2" where a
 * name or kind belongs, and FormatText builds the finished message from such a text and the
 * caller's arguments. The two functions do not call each other, so a text taken straight from the
 * table still shows its placeholders.
 */
#include "codelist_editor/model/kelmo_strings.h"

#include <vector>

namespace kelmo {

const platform::StringTable& Strings() {
    // Being local and static, the table is built once, on the first call, even if several threads
    // arrive together. Other static objects can therefore use it during their own construction,
    // whatever the order of the source files. A placeholder number in a text is a position in the
    // caller's argument list, so renumbering one here means changing the calls that use it.
    static const platform::StringTable table{
        {IDS_ATTR_NORMAL, "normal"},
        {IDS_ATTR_NECESSARY, "necessary"},
        {IDS_ATTR_FIXED, "Fixed"},
        {IDS_VALUE_STRING, "string"},
        {IDS_VALUE_REAL, "Real"},
        {IDS_VALUE_INTEGER, "Integer"},
        {IDS_REGION_CHOICE_LIST, "Choice List"},
        {IDS_REGION_RANGE, "Range"},
        {IDS_REGION_NONE, "None"},
        {IDS_NO_DEFAULT, "None"},
        {IDS_ATTRIBUTE_TITLE, "Attribute"},
        {IDS_PROPERTY_NAME, "Property name"},
        {IDS_PROPERTY_TYPE, "Property type"},
        {IDS_NEW_PROPERTY, "New Property..."},
        {IDS_MODIFIED_FORMAT, "%m-%d-%y %I:%M"},
        {IDS_KIND_CODELIST, "codelist"},
        {IDS_KIND_LAYER, "Layers"},
        {IDS_KIND_CODE, "Code"},
        {IDS_KIND_ATTRIBUTE, "attribute"},
        {IDS_KIND_INFO, "Infos"},
        {IDS_ALREADY_EXISTS, "%1 %2 already exist。"},
        {IDS_DOES_NOT_EXIST, "%1 %2 does not exist。"},
        {IDS_OUT_OF_MEMORY, "create %1 %2，out of memory。"},
        {IDS_OUT_OF_MEMORY_2, "create %1 %2，out of memory。"},
        {IDS_CANNOT_UPDATE, "cannot update %1 %2."},
        {IDS_CANNOT_DELETE, "cannot delete %1."},
        {IDS_CANNOT_OPEN, "cannot open %1 。"},
        {IDS_CANNOT_SAVE, "cannot save %1 %2。"},
        {IDS_DB_ERROR, "DB error"},
        {IDS_SOFTWARE_ERROR, "software error"},
        {IDS_CHOOSE_ANOTHER_NAME, "please choose another name"},
        {IDS_TRY_AGAIN, "select the software and try again"},
        {IDS_INVALID, "%1 %2 invalid"},
        {IDS_CHANGE_NAME, "change another name"},
        {IDS_PRODUCT_NAME, "Kelmo"},
        {IDS_OBJECT_POINT, "Point"},
        {IDS_OBJECT_ROW, "Row"},
        {IDS_OBJECT_POLYGON, "Polygon"},
        {IDS_MAX_CAPACITY, "Cannot add %1。Already reach the maximum capacity。"},
        {IDS_HEADER_CODE, "Code"},
        {IDS_HEADER_DESCRIPTION, "Description"},
        {IDS_HEADER_SHORTCUTS, "Shortcuts"},
        {IDS_HEADER_CODELIST, "Code"},
        {IDS_HEADER_AUTHOR, "Author"},
        {IDS_HEADER_MODIFIED, "Modified"},
        {IDS_HEADER_LAYER_NAME, "Layer's name"},
        {IDS_HEADER_ATTRIBUTE_TYPE, "Attribute Type"},
        {IDS_HEADER_VALUE_TYPE, "Value Type"},
        {IDS_HEADER_VALUE_RANGE, "value range"},
        {IDS_HEADER_VALUES, "Property\n value"},
        {IDS_HEADER_DEFAULT, "Default values"},
        {IDS_OPEN_CODE_NOT_FOUND, "Open code: %1 not found。"},
        {IDS_DEFINE_VALID_PATH, "Please define a valid path"},
        {IDS_NAME_DIFFERS, "Code name %1 different from the file name"},
        {IDS_PLEASE_CHANGE_NAME, "Please change name"},
        {IDS_CODE_REGISTERED, "Code %1 has been registered in the library 。"},
        {IDS_DELETE_OR_RENAME, "Delete the existing code or change to another name"},
        {IDS_TEMPLATE_ID_NOT_FOUND, "Codelist template ID in file %1 not found. "},
        {IDS_OPEN_FULL_INFO, "Open codelist with full information."},
        {IDS_OBJECT_FREE, "Free"},
        {IDS_WARN_RANGE_DELETED, "Will be deleted\n the range and default values!"},
        {IDS_WARN_LIST_DELETED, "Will be deleted\n selection list and default values"},
        {IDS_WARN_DEFAULT_DELETED, "Default values will be deleted"},
        {IDS_CHANGE_ITEMS, "Change items"},
        {IDS_POINT_NO_SHORTCUT, "point codes cannot have shortcuts.\n shortcuts deleted"},
        {IDS_VERSION_MISMATCH,
         "Code version %1 and database version  %2 mismatch, please upgrade。"},
        {IDS_UNKNOWN_FILE_TYPE, "Unknown file type: %1"},
        {IDS_TEMPLATE_VERSION, "Template file version %1Not supported。 supported%2。"},
        {IDS_TEMPLATE_INCONSISTENT, "Template file %1 inconsistent!"},
        {IDS_TEMPLATE_NOT_FOUND, "Template file %1 not found"},
        {IDS_CHECK_INSTALLATION, "Check your installation"},
        {IDS_HEADER_TYPE, "Type"},
        {IDS_CODE_PROPERTY, "Code Property"},
        {IDS_NEW_CODE, "new code"},
        {IDS_NEW_LAYER, "New layer..."},
        {IDS_LAYER_PROPERTIES, "layer properties"},
        {IDS_NEW_CODELIST, "New Code"},
        {IDS_CODELIST_PROPERTIES, "Code Properties"},
        {IDS_CANNOT_OVERWRITE, "File cannot be overwritten:\n%1"},
        {IDS_CANNOT_SAVE_FILE, "cannnot save the file. %1"},
        {IDS_READ_ONLY_OR_LOCKED, "Maybe file is read-only or locked by another application."},
        {IDS_DEFAULT_TEMPLATE, "KRV700_basis"},
        {IDS_TEMPLATE_CLASS_MISSING, "Template file %1 has no template for code-list class %2."},
        {IDS_ADD_CLASS_TEMPLATE, "Add a template of that class to the file to open the list."},
        {IDS_APP_TITLE, "Kelmo"},
        {IDS_DOC_TEMPLATE, "\nNoName\nNoName\n\n\nKELMO.Document\nKELMO Document"},
        {IDS_SAVE_QUESTION, "Do you want to save?"},
        {IDS_FRAME_CAPTION, "Open code "},
        {IDS_DELETE_QUESTION, "Delete %1 %2?"},
        {IDS_EXIT_CODE, "Exit Code"},
        {IDS_CODES_NOT_SAVED, "Changed codes won't be saved."},
        // The tool bar's buttons have tool tips only.
        {IDS_PROMPT_FILE_NEW, "\nNew"},
        {IDS_PROMPT_FILE_OPEN, "\nOpen"},
        {IDS_PROMPT_FILE_SAVE, "\nSave"},
        {IDS_PROMPT_FILE_PRINT, "\nPrint"},
        {IDS_PROMPT_APP_ABOUT, "\nAbout"},
        {IDS_PROMPT_CODELIST_NEW, "new code"},
        {IDS_PROMPT_CODELIST_INSERT, "Insert codes"},
        {IDS_PROMPT_CODELIST_DELETE, "Delete the selected items"},
        {IDS_PROMPT_CODELIST_PROPERTIES, "Edit the properties of the selected item"},
        {IDS_PROMPT_LAYER_NEW, "Create a layer"},
        {IDS_PROMPT_LAYER_INSERT, "Insert layers"},
        {IDS_PROMPT_LAYER_DELETE, "Delete the selected items"},
        {IDS_PROMPT_LAYER_PROPERTIES, "Edit the properties of the selected item"},
        {IDS_PROMPT_CODE_NEW, "Create code"},
        {IDS_PROMPT_CODE_INSERT, "Insert codes"},
        {IDS_PROMPT_CODE_DELETE, "Delete the selected items"},
        {IDS_PROMPT_CODE_PROPERTIES, "Edit the properties of the selected item"},
        {IDS_PROMPT_ATTRIBUTE_NEW, "New property"},
        {IDS_PROMPT_ATTRIBUTE_INSERT, "Insert properties"},
        {IDS_PROMPT_ATTRIBUTE_DELETE, "Delete the selected items"},
        {IDS_PROMPT_ATTRIBUTE_GOTO_CODES, "Show codes"},
        {IDS_PROMPT_ATTRIBUTE_PROPERTIES, "Edit property"},
    };
    // The reference stays good until the program's static objects are destroyed, so callers need
    // not copy the table.
    return table;
}

// With the text "cannot delete %1." and the argument "L1" the result is "cannot delete L1.".
// Arguments may be used in any order, more than once or not at all.
std::string FormatText(std::string_view text, std::initializer_list<std::string_view> args) {
    // An initializer_list has no index operator, hence the vector. It copies the views and not
    // their characters, so the arguments must live until the call returns.
    const std::vector<std::string_view> values(args);
    std::string out;
    // Only a first estimate: the string still grows when the arguments are longer than their
    // placeholders.
    out.reserve(text.size());
    // Walks bytes, not characters. That does no harm to UTF-8 texts such as those ending in "。",
    // since no byte of a multi-byte character equals '%' or a digit.
    for (size_t i = 0; i < text.size(); ++i) {
        // The length test must come before the look at the next byte, so that a '%' at the very
        // end is copied and nothing past the text is read. "%0" is no placeholder, and "%%" is no
        // escape: "%%1" with "A" gives "%A". Date patterns such as "%m-%d-%y" pass through
        // unchanged.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            // Turns the digit into an index from zero: '1' gives 0 and '9' gives 8. Just one digit
            // is read, so "%12" is the first argument followed by a "2".
            const size_t n = size_t(text[i + 1] - '1');
            // With two arguments "%3" gives n = 2, which fails here; the '%' is then copied below
            // and the '3' in the next round.
            if (n < values.size()) {
                out += values[n];
                // Steps onto the digit, and the loop's own increment steps past it. In "cannot
                // delete %1." the '%' is at 14, so i becomes 15 here and the next round starts at
                // the '.' at 16.
                ++i;
                // Skips the plain copy below, which would otherwise add the digit after the
                // argument and give "cannot delete L11.".
                continue;
            }
        }
        out += text[i];
    }
    // The result owns its characters, so the arguments may go away once the call is over.
    return out;
}

}  // namespace kelmo
