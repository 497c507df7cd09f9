/*
 * Keeps the editor's texts in one table from numeric id to narrow string and hands them out in two
 * ways. Strings() gives the table itself, built at the first call and shared from then on, and
 * LoadString() looks up one id in it and converts the text to the wide string type of the model.
 * Status texts have no names of their own: their ids are IDS_STATUS_BASE plus the status, so the
 * order of those rows is tied to the status numbers. The table is constant once it is built.
 */
#include "format_editor/model/format_editor_strings.h"

namespace rosmet {

// The status rows fill the ids 1118 to 1149, since the base is 1118 and the last offset is 31. The
// next id, 1150, is the question about replacing the edited string, so adding a row for status 32
// would collide with it. Inserting a status in the middle would shift the meaning of the later
// texts.
const platform::StringTable& Strings() {
    // A static inside the function is built when control first gets here, so the table can be used
    // even while other static objects are being initialized; the language also guards this first
    // build against threads that arrive together. Some texts hold an ideographic full stop or a
    // fullwidth comma in narrow literals, so the compiler must encode these as UTF-8 for
    // LoadString to decode them. Where a text has two %s marks, their order is part of the
    // contract with the code that fills them in.
    static const platform::StringTable table{
        {IDS_ABOUT, "Rosmet English version 1.0"},
        {IDS_TITLE, "Rosmet"},
        {IDS_COMPANY, "Tervik AG"},
        {IDS_ITEMS_ALIGNMENT, "right,left"},
        {IDS_ITEMS_NUMBER_FORMAT, "Normal,format exp. Basis e, format exp. Basis E"},
        {IDS_ITEMS_FILL, "0, space"},
        {IDS_ITEMS_NO_YES, "No, Yes"},
        {IDS_ITEMS_NUMBER_FORMAT_2, "Normal,format exp. Basis e, format exp. Basis E"},
        {IDS_ITEMS_NO_YES_2, "No, Yes"},
        {IDS_ITEMS_SIGN, "Only negative, Always"},
        {IDS_ERROR_CAPTION, "error message"},
        {IDS_WARNING_CAPTION, "Warning Message"},
        {IDS_NO_INITIALIZATION_DATA, "failed to start, couldn't find initialization data !"},
        {IDS_FORMAT_STRING_TOO_LONG, "format string too long"},
        {IDS_INI_WRITE_ERROR, "write error on  ROSMET.ini file\u3002"},
        {IDS_INI_NO_UNIT, "ROSMET.ini no unit error:"},
        {IDS_INI_REPEATED_UNIT, "rosmet.ini contains repeated unit"},
        {IDS_TOO_MANY_VARIABLES, "Format Error:\nMaximal number of variables exceeded. "},
        {IDS_NO_APPLICATION_DISTRIBUTED,
         "format error:\n no application software distribute to format string \u3002\n "
         "distribution should be done before storage"},
        {IDS_EMPTY_STRING_NOT_POOLED, "empty format string can not be pooled "},
        {IDS_NO_STRING_POOL_MANAGER,
         "cannot create string pool manager, \n invalid string pool. May be due to "
         "insufficent memory."},
        {IDS_SAVE_FAILED, "format file cannot be saved.\n error:  %s at (line:%s)"},
        {IDS_LOAD_FAILED, "cannot load format file.\n Results Analysis: %s\n error at line: %s"},
        {IDS_TOO_MANY_STRINGS_FOR_TYPE,
         "load error: for the selected format type\uff0cthe file has exceeded the allowable "
         "number of format string \n"},
        {IDS_TOO_MANY_STRINGS,
         "Insufficient Memory ! \n exceed the allowable number of format string \n"},
        {IDS_STATUS_BASE, "confirm"},
        {IDS_STATUS_BASE + 1, "undefined error"},
        {IDS_STATUS_BASE + 2, "Insufficient Memory "},
        {IDS_STATUS_BASE + 3, "object not found"},
        {IDS_STATUS_BASE + 4, "File not found"},
        {IDS_STATUS_BASE + 5, "library initialize failed."},
        {IDS_STATUS_BASE + 6, "library uninitialized."},
        {IDS_STATUS_BASE + 7, "Function not available, Contact Customer support!"},
        {IDS_STATUS_BASE + 8, "name invalid"},
        {IDS_STATUS_BASE + 9, "invalid data"},
        {IDS_STATUS_BASE + 10, "data truncated"},
        {IDS_STATUS_BASE + 11, "Unknown data type"},
        {IDS_STATUS_BASE + 12, "call type error"},
        {IDS_STATUS_BASE + 13, "another pointer"},
        {IDS_STATUS_BASE + 14, "invalid logical expression"},
        {IDS_STATUS_BASE + 15, "file incorrect "},
        {IDS_STATUS_BASE + 16, "cannot close the file"},
        {IDS_STATUS_BASE + 17, "file is still open"},
        {IDS_STATUS_BASE + 18, "reach the end of file"},
        {IDS_STATUS_BASE + 19, "invalid format file"},
        {IDS_STATUS_BASE + 20, "format file invalid to this instrument"},
        {IDS_STATUS_BASE + 21, "cannot save format file"},
        {IDS_STATUS_BASE + 22, "File already exists !"},
        {IDS_STATUS_BASE + 23, "save format string to former format file"},
        {IDS_STATUS_BASE + 24, "input data incomplete"},
        {IDS_STATUS_BASE + 25, "find repeated object, the object must be unique."},
        {IDS_STATUS_BASE + 26, "insufficient internal buffer"},
        {IDS_STATUS_BASE + 27, "input mismatch"},
        {IDS_STATUS_BASE + 28, "file loading error"},
        {IDS_STATUS_BASE + 29, "internal fatal error, please consult HELP."},
        {IDS_STATUS_BASE + 30, "undefined error (Consult HELP!)"},
        {IDS_STATUS_BASE + 31,
         "this format string is for other instruments.\n\n some variables invalid to "
         "current instrument\u3002 \n string cannot be loaded."},
        {IDS_REPLACE_EDITED_STRING, "Do you want to replace the string that you are editing?"},
        {IDS_BAD_INSTRUMENT_NAME, "invalid format file.\n instrument name invalid ."},
        {IDS_BAD_TEMPLATE_NAME, "invalid format file.\n template name invalid."},
        {IDS_BAD_VERSION_OR_TYPE, "invalid format file.\n version or file type invalid."},
        {IDS_BAD_UNIT, "invalid format file.\n invalid unit in code:"},
        {IDS_BAD_FORMAT_STRING, "invalid format file.\n invalid format string at line:"},
        {IDS_BAD_DATA_BLOCK, "invalid format file.\n invalid data block in at line:"},
        {IDS_BAD_CODE, "invalid format file.\n invalid code at line:"},
        {IDS_TOO_MANY_FORMAT_STRINGS,
         "invalid format file.\n exceed the maximum number of format string at line:"},
        {IDS_FORMAT_STRING_TOO_LONG_AT,
         "invalid format file.\n exceed the maximum length of format string at line:"},
        {IDS_TOO_MANY_VARIABLES_AT,
         "invalid format file.\n exceed the maximum variable number of format string at "
         "line:"},
        {IDS_BAD_VARIABLE, "invalid format file.\n format string has an invalid variable "},
        {IDS_BAD_VARIABLE_FORMAT, "invalid format file.\n invalid variable format at line:"},
        {IDS_BAD_SOFTWARE_ID,
         "invalid format file.\n invalid or repeated software ID number at line:"},
        {IDS_WRONG_SOFTWARE_NUMBER, "invalid format file.\n wrong software number \n at line:"},
        {IDS_MULTIPLE_FORMAT_STRINGS, "invalid format file \n multi format string at line:"},
        {IDS_INVALID_FLOAT, "invalid floating-point"},
        {IDS_NO_STRING_POOL, "can not load the string pool"},
    };
    // The reference stays valid after the return because the table has static storage, so callers
    // need no copy of it.
    return table;
}

WString LoadString(unsigned id) {
    // The rows are decoded from UTF-8 at each call and the result is returned by value. For status
    // 3 the id is 1118 + 3 = 1121, which gives "object not found".
    return FromUtf8(Strings().Text(id));
}

}  // namespace rosmet
