/*
 * Builds upload files in memory for the tests: the functions that return a file make its data,
 * describe it in a record and join both behind a header through the engine's writer. Where a
 * family is passed, it picks the classic or the 1100 layout, whose type number is 100 higher.
 * Nothing is random or kept between calls, so equal arguments give the same input to the writer.
 */
#include "upload/app/tests/wizard_files.h"

#include "platform/c_locale.h"

namespace ulmar::test {
namespace {

// The second record's seed is one higher, so the two records start with different bytes.
std::vector<CRecord> Records(char seed) {
    return {{"", Data(120, seed)}, {"\x10\x20\x30", Data(60, char(seed + 1))}};
}

}  // namespace

std::string Data(size_t n, char seed) {
    std::string out(n, '\0');
    // The cast keeps the low eight bits, so values wrap: seed 't' gives 116, 123, 130. The pattern
    // repeats after 256 bytes.
    for (size_t i = 0; i < n; ++i) out[i] = char(seed + i * 7);
    return out;
}

std::string Text(const std::string& language, const std::string& application, int major, int minor,
                 Family family, uint16_t identifier, uint8_t charset) {
    // Languages with the same first letter get the same data; an empty one falls back to 't'.
    const std::string data = Data(300, language.empty() ? 't' : language[0]);
    if (family == Family::Classic)
        return ClassicFile({0, uint16_t(major), uint16_t(minor), language},
                           TextRecord(application, 0, identifier, charset), data);
    return File1100({100, int16_t(major), int16_t(minor), 0, language},
                    TextRecord1100(application, 0, identifier, charset), data);
}

std::string CharacterSet(const std::string& description, uint8_t number, int major, int minor,
                         Family family) {
    const std::string data = Data(200, 'f');
    if (family == Family::Classic)
        return ClassicFile({1, uint16_t(major), uint16_t(minor), description},
                           CharSetRecord(number), data);
    return File1100({101, int16_t(major), int16_t(minor), 0, description},
                    CharSetRecord1100(number), data);
}

std::string CApplication(const std::string& name, int major, int minor, Family family) {
    const std::vector<CRecord> records = Records(name.empty() ? 'a' : name[0]);
    if (family == Family::Classic) {
        ClassicHeader h{2, uint16_t(major), uint16_t(minor), name};
        // The size must come from the same records as are written below; the 1100 header holds it
        // in words[3] instead.
        h.words[1] = CRecordsSize(records);
        return ClassicFile(h, CRecordHeader(), CRecords(records, true));
    }
    Header1100 h{102, int16_t(major), int16_t(minor), 0, name};
    h.words[3] = CRecordsSize(records);
    return File1100(h, CRecordHeader(), CRecords(records));
}

std::string BasicApplication(const std::string& name, int major, int minor, Family family) {
    const std::string code = Data(500, 'k'), second = Data(40, 's');
    // The three lengths in the record follow this layout: 16 + 500 + 40 = 556 bytes.
    const std::string data = std::string(16, '\x55') + code + second;
    const std::string record = BasicRecord(16, uint32_t(code.size()), uint32_t(second.size()));
    if (family == Family::Classic)
        return ClassicFile({3, uint16_t(major), uint16_t(minor), name}, record, data);
    return File1100({103, int16_t(major), int16_t(minor), 0, name}, record, data);
}

std::string SystemFirmware(int16_t type, int major, int minor) {
    const std::string body =
        SRecordBody(Data(1500, 'y'), 0x8000, platform::CFormat("KRV %d.%02d", major, minor));
    // The version goes in twice, as header numbers and as body text: 2 and 5 give "KRV 2.05".
    return SystemFirmwareFile(type, int16_t(major), int16_t(minor), "SYSTEM", body);
}

std::string SensorFirmware(int16_t type, const std::string& object, int major, int minor) {
    const std::string body =
        SRecordBody(Data(800, 'z'), 0x100, platform::CFormat("FW %d.%02d", major, minor));
    return SensorFirmwareFile(type, int16_t(major), int16_t(minor), object, body);
}

std::string Configuration(const std::string& name, int major, int minor) {
    return File1100({107, int16_t(major), int16_t(minor), 0, name},
                    TextRecord1100("Definition", 0, 0, 0, "", "Set 1"), Data(400, 'q'));
}

}  // namespace ulmar::test
