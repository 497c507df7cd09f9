#include "upload/app/ulmar_strings.h"

#include "platform/text.h"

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
        {IDS_DELETE_FONT_LANGUAGES,
         "The languages below use the selected fonts and are deleted with them. Do you want to "
         "delete them?\n"},
        {IDS_DELETE_FONT, "Delete Font"},
        {IDS_ARABIC, "ARABIC"},
        {IDS_ARABIC_INDIAN_NUMBERS, "ARABIC (indian numbers)"},
        {IDS_ARABIC_ARABIC_NUMBERS, "ARABIC (arabic numbers)"},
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
        {IDS_INITIALIZE_COMMUNICATIONS, "Initialize communications"},
        {IDS_PLEASE_WAIT, "Please wait..."},
        {IDS_INITIALIZE_TEKVOR, "initialize Tekvor."},
        {IDS_NO_APPLICATION_LOADED, "no application software loaded "},
        {IDS_RETURN_CODE, "Return Code: "},
        {IDS_DELETE, "Delete:"},
        {IDS_NO_LANGUAGE_TO_DELETE, "No language to delete."},
        {IDS_DELETE_LANGUAGE, "Delete Language"},
        {IDS_RECONFIRM_QUESTION,
         "Reconfirm of the instrument memory needs 5 minutes.\n。Do you want to reconfirm now?"},
        {IDS_REINITIALIZE_QUESTION,
         "Initialize memory will delete all applications on the instrument and reconfirm "
         "instrument memory，total needs 5 minutes.\n\n Do you want to initialize now?"},
        {IDS_RECONFIRM_MEMORY, "Reconfirm memory"},
        {IDS_REINITIALIZE_MEMORY, "Re-initialize memory"},
        {IDS_BYTES, "bytes"},
        {IDS_INITIALIZE, "Initialize:"},
        {IDS_VIEW_APPLICATION_CAPTION, "View application software and systems "},
        {IDS_NO_EDM, "No EDM"},
        {IDS_CANNOT_DETECT_INSTRUMENT,
         "Fatal error:\n cannot detect the instrument type.\n Perhaps the initialization error "
         "or software version is too old."},
        {IDS_INSTRUMENT_NOT_FOUND,
         "Warning or instrument not found:\n\n The connected instrument does not match your port "
         "settings.\n Connect the right instrument or change the port settings."},
        {IDS_DOWNLOAD_IN_PROGRESS, "Download in progress"},
        {IDS_SYSTEM_SOFTWARE_UPLOADED, "System software uploaded successfully！"},
        {IDS_PERCENT_FORMAT, "<%d%%>"},
        {IDS_FIRMWARE_UPLOADING, "Firmware uploading "},
        {IDS_SYSTEM_SOFTWARE_UPLOADING, "system software uploading"},
        {IDS_K7_FILTER_ALL, "All files (*.*)|*.*||"},
        {IDS_K7_EXT_FW, ".fw"},
        {IDS_K7_EXT_LOADER, ".ldfw"},
        {IDS_K7_EXT_SYS, ".sysfw"},
        {IDS_K7_EXT_GAMMA, ".gamfw"},
        {IDS_K7_FILTER_FW, "fw file (*.fw)|*.fw|"},
        {IDS_K7_FILTER_LOADER, "edm loader file(*.ldfw)|*.ldfw|"},
        {IDS_K7_FILTER_SYS, "edm sys file(*.sysfw)|*.sysfw|"},
        {IDS_K7_FILTER_GAMMA, "edm gamma file(*.gamfw)|*.gamfw|"},
        {IDS_K7_EXT_HEX, ".hex"},
        {IDS_K7_FILTER_SMM, "smm sys file(*.hex)|*.hex|"},
        {IDS_K7_EXT_XLDR, ".xldr"},
        {IDS_K7_EXT_IPL, ".ipl"},
        {IDS_K7_FILTER_XLDR, "xldr file (*.xldr)|*.xldr|"},
        {IDS_K7_FILTER_IPL, "ipl file (*.ipl)|*.ipl|"},
        {IDS_UPLOAD_FILES, "upload files"},
        {IDS_DEVICE_NOT_CONNECTED, "Device not connected, uploading aborted!"},
        {IDS_K7_FILE_TOO_LARGE,
         "The file is larger than 16M，and it does not meet the requirements, please make sure "
         "it's correct. "},
        {IDS_K7_FILE_EMPTY, "File size is 0, make sure that is the correct file ！"},
        {IDS_K7_TRANSFER_FAILED, "Firmware transfer failed, uploading aborted!"},
        {IDS_K7_CHECKSUM_ERROR, "File checksum error ！Transfer failed！"},
        {IDS_K7_INSUFFICIENT_MEMORY, "Insufficient memory！Transfer failed！"},
        {IDS_K7_SYSTEM_UPDATING, "System updating..."},
        {IDS_K7_LOW_BATTERY, "Low battery，uploading aborted！"},
        {IDS_K7_INITIAL_CONNECTION, "Initial connection "},
        {IDS_K7_TRANSFER_TIMEOUT, "File Transfer timeout ！\n"},
        {IDS_K7_HEADER_ERROR, "Header transfer error！\n"},
        {IDS_K7_ID_ERROR, "ID error！\n"},
        {IDS_K7_UNKNOWN_CODE, "Unknown error code！\n Transfer failed！"},
        {IDS_K7_CODE_FAILED, "Firmware transfer failed，uploading aborted！\n"},
        {IDS_K7_CE_ERROR, "CE error！\n Transfer failed！"},
        {IDS_K7_FILE_ERROR, "File error，uploading aborted！"},
        {IDS_K7_NO_FILE, "File does not exist"},
        {IDS_K7_INITIALIZING, "Initializing the firmware upload..."},
        {IDS_K7_ERROR_CODE, "Error code:%d！\n"},
        {IDS_K7_EDM_INITIALIZING, "Initializing the EDM firmware upload..."},
        {IDS_K7_EDM_FAILED, "EDM firmware uploading failed，please contact service provider！"},
        {IDS_K7_BOOT_INITIALIZING, "正在初始化BOOTLOADER软件上载……"},
        {IDS_K7_MODULE_INITIALIZING, "Initializing the sensor module firmware upload..."},
        {IDS_NAME_LOW_POWER, "RC_LOW_POWER"},
        {IDS_NAME_LDR_PENDING, "LDR_PENDING"},
        {IDS_NAME_LDR_PRGM_OCC, "LDR_PRGM_OCC"},
        {IDS_NAME_LDR_ALREADY_EXIST, "LDR_ALREADY_EXIST"},
        {IDS_NAME_LDR_SIZE_ERROR, "LDR_SIZE_ERROR"},
        {IDS_NAME_LDR_MEM_ERROR, "LDR_MEM_ERROR"},
        {IDS_NAME_LDR_PRGM_NOT_EXIST, "LDR_PRGM_NOT_EXIST"},
        {IDS_NAME_LDR_FUNC_OCC, "LDR_FUNC_OCC"},
        {IDS_NAME_LDR_RUN_ERROR, "LDR_RUN_ERROR"},
        {IDS_NAME_LDR_OBJ_TYPE_ERROR, "LDR_OBJ_TYPE_ERROR"},
        {IDS_NAME_UNKNOWN_RPC, "Unknown RPS, procedure ID invalid"},
        {IDS_NAME_PORT_NOT_AVAILABLE, "Port not available"},
        {IDS_NAME_PORT_NOT_OPEN, "Port isn't open"},
        {IDS_NAME_UNHANDLED, "Unhandled Tekvor error"},
        {IDS_NAME_CANNOT_FIND_KRV, "Cannot find KRV"},
        {IDS_TEXT_LOW_POWER, "Low battery. \n Please use a battery at least of 3/4 power."},
        {IDS_TEXT_LDR_PENDING, "upload is already in progress "},
        {IDS_TEXT_LDR_PRGM_OCC,
         "reached the maximum number of applications! \n please remove currently unwanted "
         "software before uploading!"},
        {IDS_TEXT_LDR_ALREADY_EXIST,
         "the files you want to upload are already exist in the instrument."},
        {IDS_TEXT_LDR_SIZE_ERROR, "Wrong number of transferred bytes ！"},
        {IDS_TEXT_LDR_MEM_ERROR,
         "Insufficient memory \n please remove unwanted software \n and confirm the memory."},
        {IDS_TEXT_LDR_PRGM_NOT_EXIST, "upload text file \n before uploading software !"},
        {IDS_TEXT_LDR_FUNC_OCC, "reached the maximum number of function"},
        {IDS_TEXT_LDR_RUN_ERROR, "cannot upload applications"},
        {IDS_TEXT_LDR_OBJ_TYPE_ERROR, "unknown format of uploaded file"},
        {IDS_TEXT_BAD_VERSION, "software version and KRV system version do not match."},
        {IDS_TEXT_UNKNOWN_RPC,
         "Function called is not implemented on your sensor.\nYou may have tried to upload a "
         "file created for a different instrument-class"},
        {IDS_TEXT_PORT_NOT_AVAILABLE,
         "\n Check the port settings and turn off all port-related software "},
        {IDS_TEXT_PORT_NOT_OPEN,
         "\nThe requested COM-port has not been opened\nThis may be caused by an application "
         "error"},
        {IDS_TEXT_UNHANDLED,
         "An unhandled error occurred during communication.\nIf this error continues, please "
         "refer to your Tekvor manual."},
        {IDS_TEXT_CANNOT_FIND_KRV,
         "\n Check to see if you've selected the right KRV\n and if the connection to the PC is "
         "correct."},
        {IDS_REQUIRED_VERSION, "Required version"},
        {IDS_NO_APPLICATION_FOR_TEXT, "You are trying to load a text file\n no application ！"},
        {IDS_TEXT_VERSION_MISMATCH,
         "the text file version \n and the uploaded application do not match!"},
        {IDS_UPLOAD_ABORTED, "upload aborted"},
        {IDS_TOO_MANY_TEXTS, "You've chosen more than three \n text files！"},
        {IDS_TOO_MANY_FONTS, "You've chosen more than three font files!"},
        {IDS_APPLICATION_NAME_MISMATCH,
         "The application name \n and the text file name do not match!"},
        {IDS_ARTICLE_MISMATCH, "The article numbers of application and text do not match!"},
        {IDS_ONLY_SYSTEM_SOFTWARE,
         "You've chosen some system software\n and some other files. Only system software will "
         "be uploaded. please complete the upload of system software and then upload the other "
         "files."},
        {IDS_LOADING, "loading"},
        {IDS_LANGUAGES_FULL,
         "You've defined a number of languages, please delete one or more languages and then "
         "define a new one."},
        {IDS_POWER_NOTICE,
         "Please make sure there is connection to the power source when uploading the "
         "software！\n if there is no power connection, the battery must shows at least 3 / 4 "
         "full or more to upload software.\n"},
        {IDS_SYSTEM_UPLOADED, "system software uploaded successfully ！"},
        {IDS_DURATION_9600,
         "Loading the system software at 9600 baud takes approximately 35 min. \n\n When "
         "transfering the system files，\n  please take note of the files needed to restore the "
         "system.\n\n"},
        {IDS_DURATION_19200,
         "Loading the system software at 19200 baud takes approximately 20 min.\n Are you sure "
         "you want to upload?"},
        {IDS_DURATION_38400,
         "Loading the system software at 38400 baud takes approximately 10 min.\n Are you sure "
         "you want to upload?"},
        {IDS_FONT_NOT_UPLOADED, "font file has not been uploaded."},
        {IDS_DURATION_4800,
         "Loading the system software at 4800 baud takes approximately 70 min.\nDo you really "
         "want to start the upload? "},
        {IDS_NOT_VALID_UPLOAD_FILE, "The file you selected is not a valid upload file!"},
        {IDS_THE_FILE, "The file"},
        {IDS_IS_NOT_VALID_UPLOAD_FILE, "is not a valid upload file!"},
        {IDS_INITIALIZE_OBJECT, "Initialize:"},
        {IDS_QLK_NOT_INSTALLED, "No QLK installed--\n Quick Lock Keying."},
        {IDS_VERSION_MISMATCH, "KRV system version and software version\n %1do not match"},
        {IDS_QLK_VERSION, "QLK software version is lower than 2.20."},
        {IDS_EDM_NAME, "EDM - Electronical Distance Measurement "},
        {IDS_QLK_SENSOR_VERSION, "QLK software version is lower than 2.20."},
        {IDS_EDM_SENSOR_VERSION, "EDM software version is lower than 2.20."},
        {IDS_FIRMWARE_DELETING, "Firmware will be deleted, please wait."},
        {IDS_SYSTEM_DELETING, "System will be deleted, please wait."},
        {IDS_EDM_ABORTED_UPLOAD,
         "Problem with upload of EDM-Firmware:\n\nThe correct type of EDM-Firmware cannot be "
         "obtained\nbecause of an abort of a prior upload. \n\nIs \"%1\" the correct file ?"},
        {IDS_EDM_FILE_NOTE,
         "Please take note of the EDM software file %1.\nIn case of a transfer problem you have "
         "to know\nwhich EDM file you should select for recovery."},
        {IDS_SMALL_BOARD_FILE,
         "The KRV system software file %1 is valid for small boards.\nPlease choose the KRV "
         "system software file for large boards."},
        {IDS_LARGE_BOARD_FILE,
         "The KRV system software file %1 is valid for large boards.\nPlease choose the KRV "
         "system software file for small boards."},
        {IDS_WRONG_SYSTEM_FILE,
         "The KRV system software file you selected is wrong. Please select the right one."},
        {IDS_ASK_SMALL_BOARDS,
         "You have selected the KRV system software file %1\nfor small boards. Are you sure that "
         "the selected file is right."},
        {IDS_ASK_LARGE_BOARDS,
         "You have selected the KRV system software file %1\nfor large boards. Are you sure that "
         "the selected file is right."},
        {IDS_SYSTEM_CLOSING, "System will be deleted, please wait."},
        {IDS_LANGUAGE_MISSING,
         "The languages of the instrument have reached the maximum number：\n\n upload the "
         "language used for\"%1\" first.\n Then select the language and KRV application "
         "software you need and try again."},
        {IDS_CANNOT_UPLOAD_FONTS, "Cannot upload fonts \"%1 V%2\" (language and software)"},
        {IDS_CANNOT_UPLOAD_SYSTEM_LANGUAGE, "Cannot upload system language \"%1 V%2\":\n"},
        {IDS_CANNOT_UPLOAD_UNIVERSAL_LANGUAGE, "Cannot upload universal language \"%1 V%2\":\n"},
        {IDS_CANNOT_UPLOAD_APPLICATION, "Cannot upload application software \"%1 V%2\":\n"},
        {IDS_REQUIRED_SYSTEM,
         "The software you tried to upload does not match the system software. The version of "
         "the software you upload must be %1."},
        {IDS_CLASS_FILE_FOR_LARGE,
         "The KRV system software file %1 is valid for KRV class 2003, 5005 or 5100.\nPlease "
         "choose the KRV system software file for large boards."},
        {IDS_LARGE_FILE_FOR_CLASS,
         "The KRV system software file %1 is valid for large boards.\nPlease choose the KRV "
         "system software file for KRV class 2003, 5005 or 5100."},
        {IDS_ASK_CLASS_BOARDS,
         "You have selected the KRV system software file %1\nfor KRV class 2003, 5005 or 5100. "
         "Are you sure that the selected file is right?"},
        {IDS_LOW_BATTERY_POWER, "Low battery power"},
        {IDS_CANNOT_DELETE_FIRMWARE,
         "Fatal error: cannot delete firmware\n\n this is perhaps due to the failure in previous "
         "upload.\n Please contact your dealer."},
        {IDS_ASK_OVERWRITE,
         "The application already exists. Do you want to overwrite it?\n Application:"},
        {IDS_INTERPRETER_TOO_OLD,
         "The Tarnbasic Interpreter that you are trying to load is older than the Tarnbasic "
         "Application on the instrument. Please load a Tarnbasic Interpreter with a higher "
         "version or delete all Tarnbasic applications on the instrument."},
        {IDS_EDM_TOO_OLD, "EDM software version must be higher than 1.10。"},
        {IDS_CALIBRATION_NOTICE,
         "System software uploaded successfully！\n\nPlease note that motorized instruments will "
         "automatically start a calibration procedure after they are switched on. \nThe "
         "calibration procedure lasts about 2 minutes. During this time the instrument will "
         "rotate to different positions. Therefore, it is necessary to mount it on a stable "
         "tripod. \n\nThe following points must also be verified before the calibration "
         "procedure starts:\n\n\t- Instrument is leveled by using the bull's-eye bubble\n\t- "
         "Internal battery is completely full and there is no external battery connected\n\t- "
         "There is no cable connection to the instrument serial port\n\t- Instrument is on "
         "tripod."},
        {IDS_SYSTEM_UPLOADED_QLK,
         "System software uploaded successfully！\n\nPlease check the installed QLK version on "
         "the instrument. To do so, choose menu item number 5 (\"Configuration\"), and then "
         "press function key F5 on the instrument. If the installed QLK version is not 1.21, "
         "upload version 1.21 please.\n \n*** QLK version 1.21 MUST be installed on "
         "instruments with system firmware version 1.21. ***"},
    };
    return table;
}

std::string TableBytes(unsigned id) {
    const std::string_view utf8 = Strings().Text(id);
    return platform::Utf8ToCp1252(utf8).value_or(std::string(utf8));
}

}  // namespace ulmar
