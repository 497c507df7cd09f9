#include "data_exchange/app/travan_strings.h"

namespace travan {

const platform::StringTable& Strings() {
    static const platform::StringTable table{
        {IDR_MAINFRAME, "Travan\n\nTravan\n\n\nTravan.Document\nTravan.Document"},
        {IDS_GENERAL_ERROR, "General Error. Please try again!"},
        {IDS_WARNING, "Warning"},
        {IDS_COMM_TIMEOUT, "Communication timeout "},
        {IDS_ERROR, "Error"},
        {IDS_NO_VALID_MEDIUM, "No valid medium found in drive."},
        {IDS_INIT_COMMUNICATION, "Initiate communication"},
        {IDS_PLEASE_WAIT, "Please wait..."},
        {IDS_FILE_EXISTS, "File already exists, overwrite it?"},
        {IDS_READ_MEMORY_CARD, "Read memory card ..."},
        {IDS_COMM_SETTINGS, "Communication Settings"},
        {378, "All files (*.*)"},
        {379, "Coordinate files (*.crd)"},
        {380, "Mesurement files (*.mdt)"},
        {381, "Format files (*.frt)"},
        {382, "Code files (*.crf)"},
        {383, "Text files (*.txt)"},
        {384, "Code (*.cde)"},
        {385, "QXF files (*.qxf)"},
        {386, "OVIX files (*.ovx)"},
        {IDS_FILE_FILTERING, "File filtering"},
        {IDS_MEMORY_CARD_FULL, "Memory card is full"},
        {IDS_NO_MEMORY_CARD, "<no memory card plugged in>"},
        {IDS_APP_TITLE, "Travan"},
        {IDS_TIP_COPY, "Copy file"},
        {IDS_TIP_MOVE, "Move file "},
        {IDS_TIP_DELETE, "Delete file"},
        {IDS_TIP_UPDATE, "Update equipment"},
        {IDS_OLE_INIT_FAILED,
         "OLE initialization failed. Please ensure the correct version of the OLE library "},
        {IDS_ATTRIBUTE, "Attribute"},
    };
    return table;
}

}  // namespace travan
