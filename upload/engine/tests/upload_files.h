#pragma once
// Upload files for tests, made in the test run: the headers and object records as the upload
// program's header reader reads them, whole files of every family (the classic general header,
// the 1100 series, the system-loader family), the "par" and "app" description ini files, loader
// version files (object type 220), and S-record bodies made by srec_cat.
//
//     const std::string dir = tmp.path();
//     ClassicHeader h{2, 2, 10, "SURVEY"};           // a C application 2.10
//     WriteUploadFile(dir, "survey.bin",
//                     ClassicFile(h, CRecordHeader(), CRecords({{"", "abc"}, {"\x01\x02\x83",
//                     "xy"}})));
//     WriteUploadFile(dir, "sys.bin",
//                     SystemFirmwareFile(6, 2, 20, "SYSTEM", SRecordBody(image, 0x1000,
//                     "KRV 2.20")));
//
// All numbers little-endian; the data offset (the file's first word) is filled by the file
// builders.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ulmar::test {

// The general header of the classic family (object types 0 to 6). words: [1] the object size
// (filled with the data's size when 0), [2] the article number or identifier.
struct ClassicHeader {
    int16_t type = 0;
    uint16_t major = 1;
    uint16_t minor = 0;
    std::string name;  // at most 19 characters
    std::array<uint32_t, 4> words{};
};

// The 46-byte header of the 1100 series and of the system-loader family. words: [0] the
// identifier of a system-loader file, [3] the object size (filled with the data's size when 0).
struct Header1100 {
    uint16_t type = 100;
    int16_t major = 1;
    int16_t minor = 0;
    int16_t build = 0;
    std::string name;  // at most 19 characters
    std::array<uint32_t, 4> words{};
};

// Object records.
// A text's record: the application it belongs to, its handle, article number, language slot,
// system text module number and character set.
std::string TextRecord(const std::string& application, uint32_t article = 0, uint16_t module = 0,
                       uint8_t charset = 0, int16_t handle = 0, uint8_t slot = 0);
// The same of the 1100 series, with its two texts (the second is a configuration's language).
std::string TextRecord1100(const std::string& application, uint32_t article = 0,
                           uint16_t module = 0, uint8_t charset = 0, const std::string& text1 = {},
                           const std::string& text2 = {});
std::string CharSetRecord(uint8_t number, int entries = 1);
std::string CharSetRecord1100(uint8_t number, int entries = 1);
// A C application's record (both families): three names, no tables.
std::string CRecordHeader();
// A Tarnbasic application's record (both families): where its code part lies after the data
// offset, its size and the size of its second part.
std::string BasicRecord(uint32_t code_offset, uint32_t code_size, uint32_t second_size);
// The records of sensor firmware: where its lines begin and from where Cancel is offered, in
// the classic form (type 4, 31 bytes) and in the 1100 form (types 104 to 111, 32 bytes).
std::string SensorRecord4(uint32_t start, uint32_t cancel_threshold);
std::string SensorRecord1100(uint32_t start, uint32_t cancel_threshold);

// Whole files: the header, the record, then `data` at the data offset.
std::string ClassicFile(ClassicHeader header, const std::string& record, const std::string& data);
std::string File1100(Header1100 header, const std::string& record, const std::string& data);

// C application records. A record without header is its length and its data; one with a
// header is 0xE2, the header's bytes (three, then one to four more when the third lies from
// 0x81 to 0x84), a byte the loader does not get, the data's length and the data. With
// `fillers` each record is preceded by the filler 0xE5 0x00.
struct CRecord {
    std::string header;  // the bytes after 0xE2; empty for a record without header
    std::string data;    // at most 255 bytes; without header never 226 or 229 (0xE2, 0xE5)
};
std::string CRecords(const std::vector<CRecord>& records, bool fillers = false);
// The data bytes the records count (the object size of a C application).
uint32_t CRecordsSize(const std::vector<CRecord>& records);

// The description ini files: a package parameter file ("par") and an application file ("app").
std::string ParameterIni(const std::string& name, const std::string& release);
std::string ApplicationIni(const std::string& internal_name, const std::string& version);

// A loader version file of object type 220: the 48-byte header, the three counts (-1: every
// instrument) and the tables, each entry complemented byte by byte.
std::string LoaderVersionFile(int16_t major, int16_t minor, int16_t build, const std::string& name,
                              const std::vector<std::string>& versions,
                              const std::vector<std::string>& instrument_names,
                              const std::vector<std::string>& instrument_numbers,
                              bool all_names = false, bool all_numbers = false);

// S-records of `binary` from `address`, made by srec_cat, with an S0 record holding
// `header_text` (the instrument reads its new version there), CR LF line ends.
std::string SRecordBody(const std::string& binary, uint32_t address,
                        const std::string& header_text = {});

// Firmware files whose S-record lines begin right after their header:
// system software (type 5 or 6: classic header; 104 or 108: 1100 header),
std::string SystemFirmwareFile(int16_t type, int16_t major, int16_t minor, const std::string& name,
                               const std::string& body);
// sensor firmware (type 4: classic header with its record; 105, 106, 111: 1100 header), Cancel
// offered once `cancel_after` characters of lines went,
std::string SensorFirmwareFile(int16_t type, int16_t major, int16_t minor, const std::string& name,
                               const std::string& body, uint32_t cancel_after = 0);
// a file of the system-loader family (202, 204, 211), its lines after the bytes the loader
// skips (40 for 211, 32 for 204).
std::string SystemLoaderFile(uint16_t type, int16_t major, int16_t minor, const std::string& name,
                             const std::string& body, uint32_t identifier = 0);

// Writes `bytes` as `dir`/`name` and returns the path.
std::string WriteUploadFile(const std::string& dir, const std::string& name,
                            const std::string& bytes);

}  // namespace ulmar::test
