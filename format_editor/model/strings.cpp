/*
 * Turns numeric ids into fixed UTF-16 texts. A lookup asks Table() for the map, which is built on
 * the first call and only read from then on, and copies the entry found into a new WString. An id
 * without an entry gives an empty string, not an error, so a caller that needs a text has to test
 * for that. Commas, blanks and line breaks are part of the entries: option texts such as 516 hold
 * several choices in one string, and nothing here splits or trims them.
 */
#include "format_editor/model/strings.h"

#include <unordered_map>

namespace rosmet {
namespace {

// The map is a function-local static, so it exists before its first use even when another static
// object asks for a text while the program starts, and C++ guards the first call against a race
// between threads. The values point at string literals, which live as long as the program. Ids
// need not be contiguous: 1103 and 1109, for example, have no entry. Take care not to add an id
// twice, because the map keeps one of the two entries and raises no error.
const std::unordered_map<unsigned, const char16_t*>& Table() {
    static const std::unordered_map<unsigned, const char16_t*> table = {
        {20, u"Rosmet English version 1.0"},
        {128, u"Rosmet"},
        {61448, u"Tervik AG"},
        {516, u"right,left"},
        {517, u"Normal,format exp. Basis e, format exp. Basis E"},
        {518, u"0, space"},
        {519, u"No, Yes"},
        {520, u"Normal,format exp. Basis e, format exp. Basis E"},
        {521, u"No, Yes"},
        {522, u"Only negative, Always"},
        {900, u"error message"},
        {901, u"Warning Message"},
        {1010, u"failed to start, couldn't find initialization data !"},
        {1102, u"format string too long"},
        {1104, u"write error on  ROSMET.ini file\u3002"},
        {1105, u"ROSMET.ini no unit error:"},
        {1106, u"rosmet.ini contains repeated unit"},
        {1107, u"Format Error:\nMaximal number of variables exceeded. "},
        {1108,
         u"format error:\n no application software distribute to format string \u3002\n "
         u"distribution should be done before storage"},
        {1110, u"empty format string can not be pooled "},
        {1111,
         u"cannot create string pool manager, \n invalid string pool. May be due to "
         u"insufficent memory."},
        {1113, u"format file cannot be saved.\n error:  %s at (line:%s)"},
        {1114, u"cannot load format file.\n Results Analysis: %s\n error at line: %s"},
        {1115,
         u"load error: for the selected format type\uff0cthe file has exceeded the allowable "
         u"number of format string \n"},
        {1116, u"Insufficient Memory ! \n exceed the allowable number of format string \n"},
        {1118, u"confirm"},
        {1119, u"undefined error"},
        {1120, u"Insufficient Memory "},
        {1121, u"object not found"},
        {1122, u"File not found"},
        {1123, u"library initialize failed."},
        {1124, u"library uninitialized."},
        {1125, u"Function not available, Contact Customer support!"},
        {1126, u"name invalid"},
        {1127, u"invalid data"},
        {1128, u"data truncated"},
        {1129, u"Unknown data type"},
        {1130, u"call type error"},
        {1131, u"another pointer"},
        {1132, u"invalid logical expression"},
        {1133, u"file incorrect "},
        {1134, u"cannot close the file"},
        {1135, u"file is still open"},
        {1136, u"reach the end of file"},
        {1137, u"invalid format file"},
        {1138, u"format file invalid to this instrument"},
        {1139, u"cannot save format file"},
        {1140, u"File already exists !"},
        {1141, u"save format string to former format file"},
        {1142, u"input data incomplete"},
        {1143, u"find repeated object, the object must be unique."},
        {1144, u"insufficient internal buffer"},
        {1145, u"input mismatch"},
        {1146, u"file loading error"},
        {1147, u"internal fatal error, please consult HELP."},
        {1148, u"undefined error (Consult HELP!)"},
        {1149,
         u"this format string is for other instruments.\n\n some variables invalid to "
         u"current instrument\u3002 \n string cannot be loaded."},
        {1150, u"Do you want to replace the string that you are editing?"},
        {1201, u"invalid format file.\n instrument name invalid ."},
        {1202, u"invalid format file.\n template name invalid."},
        {1203, u"invalid format file.\n version or file type invalid."},
        {1205, u"invalid format file.\n invalid unit in code:"},
        {1206, u"invalid format file.\n invalid format string at line:"},
        {1207, u"invalid format file.\n invalid data block in at line:"},
        {1208, u"invalid format file.\n invalid code at line:"},
        {1209, u"invalid format file.\n exceed the maximum number of format string at line:"},
        {1210, u"invalid format file.\n exceed the maximum length of format string at line:"},
        {1211,
         u"invalid format file.\n exceed the maximum variable number of format string at "
         u"line:"},
        {1212, u"invalid format file.\n format string has an invalid variable "},
        {1213, u"invalid format file.\n invalid variable format at line:"},
        {1214, u"invalid format file.\n invalid or repeated software ID number at line:"},
        {1215, u"invalid format file.\n wrong software number \n at line:"},
        {1216, u"invalid format file \n multi format string at line:"},
        {1250, u"invalid floating-point"},
        {1251, u"can not load the string pool"},
    };
    // Handing out a reference is sound because the map is static and outlives the call; a plain
    // local map would leave it dangling.
    return table;
}

}  // namespace

// The text comes back raw: 1113 and 1114 still hold their %s marks, and filling them is the
// caller's work.
WString LoadString(unsigned id) {
    auto it = Table().find(id);
    // No entry is empty, so an empty result means that the id is unknown: 516 gives "right,left",
    // 1103 gives "".
    return it == Table().end() ? WString() : WString(it->second);
}

}  // namespace rosmet
