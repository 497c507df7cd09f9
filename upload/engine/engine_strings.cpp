/*
 * Holds the engine's texts for messages, progress and error names in one table keyed by id and
 * hands them out in two forms. EngineStrings gives the table itself, whose texts are UTF-8; the
 * message-box helpers read it, taking a text whole or first filling in its insert marks.
 * EngineTableBytes looks up the same table and converts the text to Windows-1252 for callers that
 * work with single-byte text. Both go through one table object, built on the first request and
 * constant from then on, so no set-up call is needed and the order of calls does not matter.
 */
#include "upload/engine/engine_strings.h"

#include "platform/text.h"

namespace ulmar {

// Returns a reference to one shared table. The table is local to the function, not a global, so it
// exists as soon as anyone asks: a static initializer in another source file may call this before
// main without depending on the order in which files are initialized. If two threads make the
// first call together, the language lets one build the table while the other waits, so an engine's
// worker thread may be the first to ask. The reverse holds at exit: the table is destroyed along
// with the other statics, so a destructor that runs after that must not ask for it.
const platform::StringTable& EngineStrings() {
    // Each entry pairs an id with its text. The compiler joins the pieces of a long text without a
    // separator, so a space between words has to stand inside the quotes: "error " and "or
    // software" give "error or software". "%1" and "%2" are marks for FormatString and must
    // survive an edit; "%d" is not one, and FormatString copies it unchanged. The source has to
    // stay UTF-8, because some texts hold characters outside ASCII. Some texts occur under two
    // ids, such as IDS_SYSTEM_DELETING and IDS_SYSTEM_CLOSING; changing one leaves the other as it
    // was.
    static const platform::StringTable table{
        {IDS_ALL_FILES_UPLOADED, "all files uploaded successfully"},
        {IDS_NOTHING_UPLOADED, "Nothing was uploaded: the instrument took no file."},
        {IDS_APP_TITLE, "onboard software update"},
        {IDS_INITIALIZE_COMMUNICATIONS, "Initialize communications"},
        {IDS_PLEASE_WAIT, "Please wait..."},
        {IDS_INITIALIZE_TEKVOR, "initialize Tekvor."},
        {IDS_RETURN_CODE, "Return Code: "},
        {IDS_DELETE, "Delete:"},
        {IDS_INITIALIZE, "Initialize:"},
        {IDS_CANNOT_DETECT_INSTRUMENT,
         "Fatal error:\n cannot detect the instrument type.\n Perhaps the initialization error "
         "or software version is too old."},
        {IDS_INSTRUMENT_NOT_FOUND,
         "Warning or instrument not found:\n\n The connected instrument does not match your port "
         "settings.\n Connect the right instrument or change the port settings."},
        {IDS_DOWNLOAD_IN_PROGRESS, "Download in progress"},
        {IDS_SYSTEM_SOFTWARE_UPLOADED, "System software uploaded successfully！"},
        {IDS_FIRMWARE_UPLOADING, "Firmware uploading "},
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
        {IDS_K7_HEX_OUT_OF_ORDER,
         "The records of the file do not follow each other in ascending order without gaps, "
         "uploading aborted!"},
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
        {IDS_ASK_REPLACE_IN_PLACE,
         "The instrument cannot take the new version of %1 while the old one is loaded.\n"
         "The old version must be deleted first; should the upload then fail, the instrument has "
         "neither.\n\nDelete the old version now?"},
        {IDS_NO_DISTANCE_METER,
         "The instrument has no distance meter: the distance-meter firmware was not uploaded."},
    };
    // This must stay a return by reference. FormatString and EngineTableBytes keep a string_view
    // from Text after the statement that called this function has ended; with a table returned by
    // value, the temporary would be gone by then and the view could point at freed characters. As
    // the static outlives the call, a caller may also keep the reference for later lookups. It is
    // const, so one caller cannot alter a text for the others: FormatString builds its result in a
    // new string, and the entry keeps its "%1" for the next use.
    return table;
}

// Gives a table text as Windows-1252 bytes where that is possible, the opposite direction to
// BoxText, which turns such bytes into UTF-8 for a box. Inserts are not filled in:
// IDS_EDM_FILE_NOTE comes back with its "%1" still in it. A text of plain ASCII is the same in
// both encodings; "upload aborted" is 14 bytes either way. For other texts the length in bytes can
// differ from that of the table's text, so take sizes from the returned string and not from the
// entry. The returned string is the caller's own copy.
std::string EngineTableBytes(unsigned id) {
    // The view copies nothing, so its characters have to stay valid until the next statement has
    // finished: that statement reads them twice, once for the conversion and once for the fallback
    // string. The static table behind EngineStrings outlives both readings. Looking the text up
    // once also makes sure that both work on the same entry. The id goes to the table unchecked;
    // what an id without an entry yields is decided by the table's Text, not here.
    const std::string_view utf8 = EngineStrings().Text(id);
    // The conversion gives an optional result, and value_or covers the case without a value: the
    // caller then gets the UTF-8 bytes unchanged, not an exception. The fullwidth exclamation mark
    // in IDS_K7_CHECKSUM_ERROR, for example, has no code in Windows-1252 and takes three bytes in
    // UTF-8. Nothing in the returned string tells which encoding it holds, so a caller that counts
    // characters has to allow for both. The explicit std::string is needed because a string_view
    // does not convert to a string implicitly; it is built on each call, even when the conversion
    // succeeds.
    return platform::Utf8ToCp1252(utf8).value_or(std::string(utf8));
}

}  // namespace ulmar
