/*
 * Supplies the texts of the settings library and its dialogs by id, from one table that is built
 * on the first call. Message boxes load from it directly, while UseLibraryResources makes it the
 * current source for other loads. Some texts are more than display text: the unit words become
 * part of section names in the settings file, so changing one changes which section is used.
 */
#include "settings/settings_strings.h"

namespace selvane {

// UseLibraryResources stores the address of this table in a global, so the function has to return
// the same long-lived object on every call.
const platform::StringTable& Strings() {
    // Parity names are found by adding the parity value to the base: 57733 + 2 = 57735 gives
    // "Even". Texts with %s are format strings, so the number and order of the placeholders must
    // stay in step with the arguments: one in IDS_UNREGISTERED, two in IDS_PORT_INVALID.
    static const platform::StringTable table{
        {IDS_UNITS_ANGULAR, "Angular"},
        {IDS_UNITS_LINEAR, "Linear"},
        {IDS_UNITS_TEMPERATURE, "Temperature"},
        {IDS_UNITS_PRESSURE, "Pressure"},
        {IDS_FILE_TYPE, "AF_INI"},
        {IDS_ERROR_CAPTION, "Error Message"},
        {IDS_PARITY_BASE, "Unused"},  // parity 0 is never stored
        {IDS_PARITY_BASE + 1, "None"},
        {IDS_PARITY_BASE + 2, "Even"},
        {IDS_PARITY_BASE + 3, "Odd"},
        {IDS_SUPPORT_NEW, "Support new instrument"},
        {IDS_CANCEL_SUPPORT, "Cancel the support of some instrument "},
        {IDS_ALL_TERVIK, "All Tervik instruments"},
        {IDS_ALL_SUPPORTED, "All supported instruments"},
        {IDS_SUPPORT_ALL, "Support all instruments"},
        {IDS_CANCEL_ALL, "Cancel the support of all instruments"},
        {IDS_STORE_FAILED,
         "Could not load/store settings from initialization data, settings file is probably "
         "corrupted or was moved to another location."},
        {IDS_NO_COM_PORT, "COM port is not installed on your system"},
        {IDS_NO_DEFAULTS,
         "Cannot find valid default settings for the given instrument class, \n probably your "
         "initialization data is incorrect. "},
        {IDS_MAPPED_INSTRUMENT,
         "You can not remove a currently mapped instrument. \n If you want to remove this "
         "instrument, please deselect it before in the \n COM settings dialog."},
        {IDS_NO_MAPPING,
         "There is currently no instrument-port mapping, the first mapped instrument\nis now "
         "selected by default."},
        {IDS_UNREGISTERED,
         "An instrument was found mapped to a COM port, that was not registered before. \nThis "
         "can be caused by corrupted initialization data. Please register your instruments "
         "before you continue. \n\nWrong instrument: %s"},
        {IDS_PORT_INVALID,
         "Selected port（%s）invalid。\n\n it will be reset to%s，you can change the port number "
         "in the settings。"},
        {IDS_NO_CLASS,
         "Instrument without valid instrument class was found, please\n\ncheck your installation "
         "!"},
        {IDS_NONE, "-None-"},
        {IDS_NO_TYPES, "Instrument type not available"},
        {IDS_SELECT_TYPE, "please select an instrument type"},
    };
    return table;
}

}  // namespace selvane
