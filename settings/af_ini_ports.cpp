// Port slots, the instrument on each slot, and the serial-line settings with their value lists.
#include <algorithm>

#include "platform/c_locale.h"
#include "platform/text.h"
#include "settings/af_ini.h"
#include "settings/af_ini_detail.h"
#include "settings/com_app.h"
#include "settings/settings_strings.h"

using selvane::detail::Key;
using selvane::detail::kMaxSlots;
using selvane::detail::Section;

namespace {

// Followed by the slot number: "Portname3" names the port of the slot whose instrument is under
// "COM3".
const std::string kPortNameKey = "Portname";
// Passed as the default of a read to recognise a slot with no instrument, so it cannot serve as an
// instrument name.
const std::string kMissing = "xxx";

// The port number in a stored port name "COMn" (n from 1 to 255), or 0.
unsigned ComPortNumber(const std::string& name) {
    // Four to six characters cover "COM1" to "COM255"; the prefix may be in either case.
    if (name.size() < 4 || name.size() > 6 || platform::ToUpperAscii(name.substr(0, 3)) != "COM")
        return 0;
    const std::string digits = name.substr(3);
    // Only plain digits pass, so a sign or a blank after the prefix gives 0.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const auto n = platform::ParseInt(digits);
    // Three digits can still be too large: "COM256" gives 0.
    return n && *n >= 1 && *n <= long(kMaxSlots) ? unsigned(*n) : 0;
}

int ReadValueList(const std::string& key_word, const std::string& type,
                  std::vector<std::string>& out) {
    if (!CAfIni::Initialize()) return 0;
    std::string text;
    // Nested calls build a three-part section: "BAUDRATE" and "KX" give "COM_BAUDRATE_KX".
    const std::string section = Section(Section(CAfIni::COM_SECTION, key_word), type);
    if (!CAfIni::getProfileString(section, CAfIni::LISTKEY, CAfIni::EMPTYSTR, text)) return 0;
    return CAfIni::FillStringList(text, out);
}

// Fields are filled in reading order and the first one that fails ends the call, so on a 0 result
// `out` may hold a mix of new and earlier values.
int ReadSettings(const std::string& section, SETTINGS& out) {
    std::string text;
    if (!CAfIni::getProfileString(section, CAfIni::BAUDRATEKEY, CAfIni::EMPTYSTR, text)) return 0;
    out.baudRate = text;
    unsigned parity = 0;
    if (!CAfIni::getProfileInt(section, CAfIni::PARITYKEY, parity)) return 0;
    out.parity = static_cast<int>(parity);
    if (!CAfIni::getProfileString(section, CAfIni::DATABITSKEY, CAfIni::EMPTYSTR, text)) return 0;
    out.dataBits = text;
    if (!CAfIni::getProfileString(section, CAfIni::ENDMARKKEY, CAfIni::EMPTYSTR, text)) return 0;
    out.endMark = text;
    if (!CAfIni::getProfileString(section, CAfIni::STOPBITSKEY, CAfIni::EMPTYSTR, text)) return 0;
    out.stopBits = text;
    return 1;
}

}  // namespace

// Gives the slot number, not the port number; GetSelectedPortInstrument resolves the slot to its
// port.
int CAfIni::GetSelectedPort(unsigned& slot) {
    if (!Initialize()) return 0;
    return getProfileInt(COM_SECTION, SELECTKEY, slot);
}

int CAfIni::SelectPort(unsigned slot) {
    if (!Initialize()) return 0;
    return setProfileInt(COM_SECTION, SELECTKEY, static_cast<int>(slot));
}

int CAfIni::GetSelectedPortInstrument(unsigned& port, std::string& instrument) {
    if (!Initialize()) return 0;
    // Works on locals and assigns both results at the end, so a failure leaves the caller's values
    // as they were. With slot 3 selected, "COM3" holding "KX600" and "Portname3" holding "COM7",
    // the answer is port 7 and "KX600"; without "Portname3" it is port 3.
    unsigned slot = 0;
    if (!getProfileInt(COM_SECTION, SELECTKEY, slot)) return 0;
    std::string name;
    if (!getProfileString(COM_SECTION, Key(COMKEY, slot), EMPTYSTR, name)) return 0;

    std::string port_name;
    unsigned number = slot;  // a slot stored without its port name stands for itself
    if (getProfileString(COM_SECTION, Key(kPortNameKey, slot), EMPTYSTR, port_name)) {
        // "USB" has no number to parse and is reported as the fixed value 99.
        if (port_name == "USB")
            number = 99;
        else if (!(number = ComPortNumber(port_name)))
            return 0;  // not a port name this store writes: no usable port
    }
    port = number;
    instrument = std::move(name);
    return 1;
}

unsigned CAfIni::SearchForPort(const std::string& port_name) {
    std::string stored;
    // Slots must be filled without gaps: with "Portname1" and "Portname3" stored but no
    // "Portname2", the walk ends at 2 and the third is not found. The comparison is exact,
    // including case. Initialize is left to the caller, as the reads need its path.
    for (unsigned slot = 1; slot <= kMaxSlots; ++slot) {
        if (!getProfileString(COM_SECTION, Key(kPortNameKey, slot), EMPTYSTR, stored)) return 0;
        if (stored == port_name) return slot;
    }
    return 0;
}

int CAfIni::GetInstrument(unsigned slot, std::string& instrument) {
    if (!Initialize()) return 0;
    // `instrument` is input as well as output: a non-empty value is taken as a port name and
    // overrides `slot`. Pass an empty string to look up by slot; a string still holding an earlier
    // answer would be searched for as a port.
    if (!instrument.empty() && !(slot = SearchForPort(instrument))) return 0;
    return getProfileString(COM_SECTION, Key(COMKEY, slot), EMPTYSTR, instrument);
}

int CAfIni::StorePortInstrument(unsigned slot, const std::string& instrument) {
    if (!Initialize()) return 0;
    // Storing an empty name makes the slot read as unassigned, and GetMappedInstruments then stops
    // there.
    return setProfileString(COM_SECTION, Key(COMKEY, slot), instrument);
}

int CAfIni::StorePortInstrument(const std::string& port_name, const std::string& instrument) {
    if (!Initialize()) return 0;
    const unsigned slot = SearchForPort(port_name);
    // Slot 0 means the port name was not found; going on would write a stray "COM0" key.
    if (!slot) return 0;
    return setProfileString(COM_SECTION, Key(COMKEY, slot), instrument);
}

int CAfIni::GetMappedInstruments(std::vector<std::string>& out) {
    if (!Initialize()) return 0;
    std::string name;
    // Collects up to the first unassigned slot: with slots 1, 2 and 4 assigned, only 1 and 2 are
    // added. The result is 1 even when none is.
    for (unsigned slot = 1; slot <= kMaxSlots; ++slot) {
        getProfileString(COM_SECTION, Key(COMKEY, slot), kMissing, name);
        if (name == kMissing) break;  // an empty value reads as the default too
        out.push_back(name);
    }
    return 1;
}

int CAfIni::GetMappedSeries(std::vector<std::string>& out) {
    if (!Initialize()) return 0;
    std::string name;
    // Unlike GetMappedInstruments this does not stop at a gap. It appends one entry for each of
    // the 255 slots, so in a vector that was empty on entry slot n is at index n - 1.
    for (unsigned slot = 1; slot <= kMaxSlots; ++slot) {
        // For an unassigned slot the empty default overwrites `name`, so the previous slot's
        // instrument is not repeated.
        getProfileString(COM_SECTION, Key(COMKEY, slot), EMPTYSTR, name);
        out.push_back(name);
    }
    return 1;
}

int CAfIni::IsMapped(const std::string& instrument) {
    std::vector<std::string> mapped;
    // Sees just what GetMappedInstruments collects, so an instrument behind an unassigned slot
    // counts as not mapped.
    if (!GetMappedInstruments(mapped)) return 0;
    return std::find(mapped.begin(), mapped.end(), instrument) != mapped.end();
}

int CAfIni::GetSettings(const std::string& instrument, SETTINGS& out) {
    if (!Initialize()) return 0;
    // Settings of one instrument; there is no fallback to those of its class, which
    // GetDefaultSettings reads from a section of their own.
    return ReadSettings(Section(CURRENT_SETTINGS_SECTION, instrument), out);
}

int CAfIni::GetDefaultSettings(const std::string& type, SETTINGS& out) {
    if (!Initialize()) return 0;
    return ReadSettings(Section(SETTINGS_SECTION, type), out);
}

int CAfIni::StoreSettings(const std::string& instrument, const SETTINGS& settings) {
    if (!Initialize()) return 0;
    const std::string section = Section(CURRENT_SETTINGS_SECTION, instrument);
    // The writes stop at the first failure, and keys written before it keep their new values. The
    // keys must stay the same as in ReadSettings.
    return setProfileString(section, BAUDRATEKEY, settings.baudRate) &&
           setProfileInt(section, PARITYKEY, settings.parity) &&
           setProfileString(section, DATABITSKEY, settings.dataBits) &&
           setProfileString(section, ENDMARKKEY, settings.endMark) &&
           setProfileString(section, STOPBITSKEY, settings.stopBits);
}

int CAfIni::GetBaudrates(const std::string& type, std::vector<std::string>& out) {
    return ReadValueList("BAUDRATE", type, out);
}

int CAfIni::GetEndmarks(const std::string& type, std::vector<std::string>& out) {
    return ReadValueList("ENDMARK", type, out);
}

int CAfIni::GetDatabits(const std::string& type, std::vector<std::string>& out) {
    return ReadValueList("DATABITS", type, out);
}

int CAfIni::GetStopBits(const std::string& type, std::vector<std::string>& out) {
    return ReadValueList("STOPBITS", type, out);
}

int CAfIni::GetParities(const std::string& type, std::vector<std::string>& out) {
    // ReadValueList appends, so only entries from here on are numbers to translate; what the
    // caller already had is left as it is.
    const size_t first = out.size();
    // Returns before the resource switch, so the two UseLibraryResources calls stay paired.
    if (!ReadValueList("PARITY", type, out)) return 0;
    UseLibraryResources(1);
    for (size_t i = first; i < out.size(); ++i) {
        // An item that does not parse as a number is treated as 0.
        const long long n = platform::ParseInt(out[i]).value_or(0);
        const std::string text =
            CurrentResourceSource()->Load(static_cast<unsigned>(selvane::IDS_PARITY_BASE + n));
        // The number stays behind the text: a stored "2" becomes the text at IDS_PARITY_BASE + 2
        // followed by "_2".
        out[i] = text + "_" + platform::CFormat("%lld", n);
    }
    UseLibraryResources(0);
    return 1;
}
