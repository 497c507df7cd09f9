/*
 * Builds the text of the settings file in memory from one table of instrument classes.
 * DefaultAfIni joins the class names into the two lists, then writes for each class the sections
 * whose names end in the class name, and serializes the document at the end. A new row in the
 * table is therefore enough to add a class.
 */
#include "tools/install_data/default_af_ini.h"

#include <vector>

#include "platform/profile.h"

namespace {

struct InstrumentClass {
    const char* name;
    const char* baud_rates;
    const char* stop_bits;
};

// The instrument names the drivers and programs create, with the line settings each accepts:
// the remote-call instruments run up to 38400 baud with one stop bit, the level's own command
// set up to 38400, the others up to 115200.
constexpr const char* kFastRates = "115200,38400,19200,9600,4800,2400";
constexpr const char* kRemoteCallRates = "38400,19200,9600,4800,2400";
const std::vector<InstrumentClass> kClasses = {
    {"VK70", kFastRates, "1,1.5,2"},    {"LVQ", kRemoteCallRates, "1,1.5,2"},
    {"VKS600", kFastRates, "1,1.5,2"},  {"KX600/800", kFastRates, "1,1.5,2"},
    {"RQN700", kFastRates, "1,1.5,2"},  {"KRV1000", kRemoteCallRates, "1"},
    {"KRV1100", kRemoteCallRates, "1"}, {"WMC1100", kRemoteCallRates, "1"},
};

// The values have to occur in the lists DefaultAfIni writes for each class: 9600 is in both rate
// strings, and stop bits 1 is in "1" as well as in "1,1.5,2".
void AddSettings(platform::IniDocument& doc, const std::string& section) {
    doc.Set(section, "Baudrate", "9600");
    doc.Set(section, "Parity", "1");
    doc.Set(section, "Databits", "8");
    doc.Set(section, "Endmark", "CRLF");
    doc.Set(section, "Stopbits", "1");
}

}  // namespace

std::string DefaultAfIni() {
    platform::IniDocument doc;
    doc.Set("FileHeader", "Type", "AF_INI");
    std::string all;
    // The comma goes before each name but the first, giving "VK70,LVQ,VKS600" after three rows.
    for (const auto& c : kClasses) all += (all.empty() ? "" : ",") + std::string(c.name);
    doc.Set("INSTRUMENT_CLASSES", "List", all);
    doc.Set("INSTRUMENTS_IN_USE", "List", all);
    for (const auto& c : kClasses) {
        const std::string name = c.name;
        doc.Set("INSTRUMENTS_" + name, "List", name);
        AddSettings(doc, "SETTINGS_" + name);
        AddSettings(doc, "CURRENTSETTINGS_" + name);
        doc.Set("COM_BAUDRATE_" + name, "List", c.baud_rates);
        doc.Set("COM_PARITY_" + name, "List", "1,2,3");
        doc.Set("COM_DATABITS_" + name, "List", "7,8");
        doc.Set("COM_ENDMARK_" + name, "List", "CRLF,CR");
        doc.Set("COM_STOPBITS_" + name, "List", c.stop_bits);
    }
    return doc.Serialize();
}
