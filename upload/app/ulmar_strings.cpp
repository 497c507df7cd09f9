/*
 * Holds the upload program's texts by id and serves them from one lookup table laid over the
 * engine's. Callers go through Strings() for the text as stored, or through TableBytes() for a
 * Windows-1252 copy of it. Both tables are built on first use and then shared for the rest of the
 * run.
 */
#include "upload/app/ulmar_strings.h"

#include "platform/text.h"

namespace ulmar {

namespace {

// A static inside a function is built at the first call, whichever source file asks first, so no
// start-up order between files matters.
const platform::StringTable& ProgramTexts() {
    // Some entries have an inner form that must survive an edit. The main frame's string is split
    // at "\n" into seven fields, where position gives the meaning. In command prompts the blanks
    // around "\n" belong to the text, and the toolbar and status bar entries have no tool tip
    // part. File filters are pairs of label and pattern closed by "|"; only the "All files" entry
    // ends in "||", which closes a filter list, so it has to come last when entries are joined.
    // The percent format turns 45 into "<45%>".
    static const platform::StringTable table{
        {IDR_MAINFRAME,
         "ulmar\nUpload\nUpload Document\nUpload Files (*.ulm)\n.ulm\nUpload.Document\nUpload "
         "Document"},
        {IDS_COMM_SETTINGS, "Communication Settings"},
        {IDS_TERVIK, "Tervik"},
        {IDS_TERVIK_ULMAR, "Tervik - ulmar"},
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
        {IDS_RECOVERY_QUESTION,
         "Ulmar has been started in RECOVERY mode\n\nThis is an emergency feature for "
         "experienced users only\nBe sure of what you select for upload, no checks will be "
         "made!\nAll of your data will be lost and it is not sure, if your sensor will work "
         "after the recovery\n\nContinue anyway ?"},
        {IDS_DELETE_FONT_LANGUAGES,
         "The languages below use the selected fonts and are deleted with them. Do you want to "
         "delete them?\n"},
        {IDS_DELETE_FONT, "Delete Font"},
        {IDS_NO_GROUP_CHOSEN, "No group was chosen: nothing was uploaded."},
        {IDS_CLOSE_DURING_TRANSFER, "A transfer is in progress.\nCancel it and close the program?"},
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
        {IDS_NO_APPLICATION_LOADED, "no application software loaded "},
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
        {IDS_VIEW_APPLICATION_CAPTION, "View application software and systems "},
        {IDS_NO_EDM, "No EDM"},
        {IDS_PERCENT_FORMAT, "<%d%%>"},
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
    };
    return table;
}

}  // namespace

// The program's texts over the engine's.
const platform::StringTable& Strings() {
    // The program's table is the first argument and the engine's the one beneath it.
    // ProgramTexts() has finished building its table before this one is complete, and statics are
    // destroyed in reverse order, so this table goes before the program's texts do.
    static const platform::StringTable table(ProgramTexts(), EngineStrings());
    return table;
}

// Returns a string the caller owns. ASCII texts have the same bytes in both encodings; a letter
// such as ü shrinks from two bytes (C3 BC) to one (FC), so lengths can differ from the stored
// text.
std::string TableBytes(unsigned id) {
    const std::string_view utf8 = Strings().Text(id);
    // When the conversion gives no value, the whole text comes back in UTF-8 instead, with no sign
    // to the caller that it was not converted.
    return platform::Utf8ToCp1252(utf8).value_or(std::string(utf8));
}

}  // namespace ulmar
