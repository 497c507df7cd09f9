/*
 * Builds one lookup table from the program's own texts and the drivers' table and hands it out by
 * reference. Strings() is the way in: its first call builds ProgramTexts() and then joins it with
 * DriverStrings(), and later calls return the same finished table. Texts with %d, %s or %lu are
 * formats, so the arguments a caller supplies must match them in number, order and type.
 */
#include "data_exchange/app/travan_strings.h"

namespace travan {

namespace {

const platform::StringTable& ProgramTexts() {
    // Line breaks inside a text separate its parts, so their number matters even where parts are
    // empty. The IDR_MAINFRAME text splits into seven: part 0 is "Travan", 1 is empty, 2 is
    // "Travan", 3 and 4 are empty, 5 and 6 are "Travan.Document". The command texts begin with a
    // break because their status-bar prompt is empty.
    static const platform::StringTable table{
        {IDR_MAINFRAME, "Travan\n\nTravan\n\n\nTravan.Document\nTravan.Document"},
        {IDS_EXT_ASC, ".asc"},
        {IDS_COMM_TIMEOUT, "Communication timeout "},
        {IDS_EXT_DXF, ".dxf"},
        {IDS_BYTES_OF, "%lu of %lu Bytes "},
        {IDS_DELETE_TITLE, "Delete..."},
        {IDS_ENTER_NEW_NAME, "Enter a new name"},
        {IDS_COMM_SETTINGS, "Communication Settings"},
        {IDS_NEW_FOLDER, "New Folder"},
        {378, "All files (*.*)"},
        {379, "Coordinate files (*.crd)"},
        {380, "Mesurement files (*.mdt)"},
        {381, "Format files (*.frt)"},
        {382, "Code files (*.crf)"},
        {383, "Text files (*.txt)"},
        {384, "Code (*.cde)"},
        {385, "QXF files (*.qxf)"},
        {386, "OVIX files (*.ovx)"},
        {IDS_EXT_TXT, ".txt"},
        {IDS_FILE_FILTERING, "File filtering"},
        {IDS_NEW_FOLDER_FAILED, "Failed to create new folder"},
        {IDS_NO_MEMORY_CARD, "<no memory card plugged in>"},
        {IDS_SOURCE_FILE, "source file"},
        {IDS_DESTINATION, "Destination"},
        {IDS_EXT_DAT, ".dat"},
        {IDS_COMMAND_DELETE, "\nDelete file"},
        {IDS_COMMAND_UPDATE, "\nUpdate equipment"},
        {IDS_COMMAND_COPY, "\nCopy file"},
        {IDS_COMMAND_MOVE, "\nMove file "},
        {IDS_OLE_INIT_FAILED,
         "OLE initialization failed. Please ensure the correct version of the OLE library "},
        {IDS_DRAG_NOT_DRAGGABLE, "\"%s\" cannot be dragged."},
        {IDS_DRAG_ITEMS_BELOW,
         "\"%s\" cannot be dragged as a whole: drag the items below it one at a time."},
        {IDS_DROP_NOT_TAKEN, "\"%s\" cannot take \"%s\"."},
        {IDS_DROP_COPY_ONLY, "\"%s\" can be copied there, not moved."},
        {IDS_DROP_SAME_PANE,
         "\"%s\" cannot be dropped within its own pane: drop it onto the other pane."},
        {IDS_ATTRIBUTE, "Attribute"},
        {IDS_COUNTER, "%d"},
        // The browser view.
        {IDS_BYTES, "bytes"},
        {IDS_DEVICE_NOT_DETECTED, "<device not detected>"},
        {IDS_CODE_ASCII, "Code/Ascii"},
        {IDS_FORMAT_ASCII, "Format/Ascii"},
        {IDS_COPY, "Copy"},
        {IDS_MOVE, "Move"},
        {IDS_CODELIST_PLOTBASE, "Codelist/PlotBase"},
    };
    return table;
}

}  // namespace

// The program's texts over the drivers'.
const platform::StringTable& Strings() {
    // A static local is built once, at the first call, so the reference returned stays valid until
    // the program's statics are destroyed.
    static const platform::StringTable table(ProgramTexts(), DriverStrings());
    return table;
}

}  // namespace travan
