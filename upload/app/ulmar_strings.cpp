#include "upload/app/ulmar_strings.h"

namespace ulmar {

const platform::StringTable& Strings() {
    static const platform::StringTable table{
        {IDR_MAINFRAME,
         "ulmar\nUpload\nUpload Document\nUpload Files (*.ulm)\n.ulm\nUpload.Document\nUpload "
         "Document"},
        {IDS_COMM_SETTINGS, "Communication Settings"},
        {IDS_TERVIK, "Tervik"},
        {IDS_TERVIK_ULMAR, "Tervik - ulmar"},
        {IDS_ALL_FILES_UPLOADED, "all files uploaded successfully"},
        {IDS_OFFLINE_QUESTION,
         "You may leave the communication mode and\nreturn to the main menu on your "
         "KRV1000\ninstrument. For reestablishing the communication\nmode, please select the "
         "On-line mode on the\ntheodolite or switch off the theodolite.\n\nLeave the "
         "communication mode now?"},
        {IDS_UNSUPPORTED_INSTRUMENT,
         "The current software version does not support the instrument type that you have "
         "selected.\n Please change."},
        {IDS_NO_WIDESWEEP, "Instrument does not have WideSweep. Ulmar will be aborted."},
        {IDS_PANE_INSTRUMENT, "  "},
        {IDS_PANE_MAKER, "  "},
        {IDS_APP_TITLE, "onboard software update"},
        {IDS_RECOVERY_QUESTION,
         "Ulmar has been started in RECOVERY mode\n\nThis is an emergency feature for "
         "experienced users only\nBe sure of what you select for upload, no checks will be "
         "made!\nAll of your data will be lost and it is not sure, if your sensor will work "
         "after the recovery\n\nContinue anyway ?"},
        {ID_FILE_OPEN, "upload file \n upload file"},
        {ID_VIEW_APPLICATION, "view software and systems \n view software and systems"},
        {ID_SAVE_CONFIGURATION,
         "Download the configuration information and save to the configuration file \n "
         "Download and save the configuration information."},
        {ID_DELETE_APPLICATION,
         "delete the software on instrument \n delete the software on instrument"},
        {ID_DELETE_SYSTEM_LANGUAGE,
         "Delete the system language on the instrument.\n delete the system language on the "
         "instrument."},
        {ID_MEMORY_MANAGEMENT,
         "Reorganize the momery on instrument \n reorganize the memory on instrument."},
        {ID_OFFLINE_MODE,
         "set the KRV system to offline mode \n set the KRV system to offline mode"},
        {ID_PORT_SETTINGS, "Change the communication settings\nChange the communication settings"},
        {ID_VIEW_TOOLBAR, "show or hide toolbar "},
        {ID_VIEW_STATUS_BAR, "show or hide statusbar"},
    };
    return table;
}

}  // namespace ulmar
