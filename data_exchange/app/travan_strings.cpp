#include "data_exchange/app/travan_strings.h"

namespace travan {

const platform::StringTable& Strings() {
    static const platform::StringTable table{
        {IDR_MAINFRAME, "Travan\n\nTravan\n\n\nTravan.Document\nTravan.Document"},
        {IDS_GENERAL_ERROR, "General Error. Please try again!"},
        {IDS_DELETE_CARD, "Delete memory card data:"},
        {IDS_DELETE_CARD_QUESTION, "Data will be deteled! - Do you want to proceed?"},
        {IDS_DELETE_FOLDER, "Delete directory "},
        {IDS_DELETE_FOLDER_QUESTION, "Data will be deteled - Do you want to proceed?"},
        {IDS_DELETE_FILE, "Delete file"},
        {IDS_DELETE_FILE_QUESTION, "Data will be deteled - Do you want to proceed?"},
        {IDS_DELETE_MEMORY, "Delete data in the memory:"},
        {IDS_DELETE_MEMORY_QUESTION, "Data will be deteled - Do you want to proceed?"},
        {IDS_WARNING, "Warning"},
        {IDS_COMM_TIMEOUT, "Communication timeout "},
        {IDS_ERROR, "Error"},
        {IDS_NO_VALID_MEDIUM, "No valid medium found in drive."},
        {IDS_INIT_COMMUNICATION, "Initiate communication"},
        {IDS_PLEASE_WAIT, "Please wait..."},
        {IDS_FILE_EXISTS, "File already exists, overwrite it?"},
        {IDS_READ_MEMORY_CARD, "Read memory card ..."},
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
        {IDS_FILE_FILTERING, "File filtering"},
        {IDS_NEW_FOLDER_FAILED, "Failed to create new folder"},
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
