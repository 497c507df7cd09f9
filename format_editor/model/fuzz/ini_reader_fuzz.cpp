// Random bytes as "ROSMET.ini" / "ROSMET.tpl": the reader and every kind of lookup.
#include <cstddef>
#include <cstdint>
#include <string>

#include "format_editor/model/ini.h"

// A failed load is not checked: it leaves no sections, so the lookups then run on an empty reader.
// The empty section and key names exercise the bare "[]" header and "=" prefix.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rosmet::CIni ini;
    ini.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    rosmet::WString s;
    int i = 0;
    double d = 0;
    bool b = false;
    for (const char16_t* section : {u"FileHeader", u"UNITS", u"Variables", u"S", u""}) {
        ini.GetString(section, u"Type", s);
        ini.GetInt(section, u"List", i);
        ini.GetDouble(section, u"Code1", d);
        ini.GetBool(section, u"", b);
    }
    return 0;
}
