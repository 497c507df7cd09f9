/*
 * Builds upload files byte by byte for the tests. Small functions make the headers and object
 * records, and ClassicFile and File1100 join header, record and data, filling in the data offset
 * and, where it is zero, the object size. The firmware builders sit on top of these two and take
 * S-record text, such as SRecordBody gets from srec_cat, as their body. Results are plain strings
 * that may hold zero bytes, so their size counts and not a terminator.
 */
#include "upload/engine/tests/upload_files.h"

#include <cstdio>
#include <stdexcept>

#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"
#include "upload/engine/tests/bytes.h"

namespace ulmar::test {
namespace {

// Cuts or zero-fills to exactly `size` bytes. A text that fills the field has no closing zero.
std::string Fixed(const std::string& text, size_t size) {
    std::string out = text.substr(0, size);
    out.resize(size, '\0');
    return out;
}

// Three empty names, each with a zero value of four bytes in a C record or two bytes in a Basic
// record.
void Names(Bytes& b, bool long_values) {
    for (int i = 0; i < 3; ++i) {
        b.Text("");
        if (long_values)
            b.U32(0);
        else
            b.U16(0);
    }
}

// The name is stored with its count, so the length varies: "SURVEY" gives 8 + 7 + 16 = 31 bytes.
std::string ClassicHeaderBytes(const ClassicHeader& h, uint16_t offset) {
    Bytes b;
    b.U16(offset).U16(uint16_t(h.type)).U16(h.major).U16(h.minor).Text(h.name.substr(0, 19));
    for (uint32_t w : h.words) b.U32(w);
    return b.str();
}

std::string HeaderBytes1100(const Header1100& h, uint16_t offset) {
    Bytes b;
    b.U16(offset).U16(h.type).U16(uint16_t(h.major)).U16(uint16_t(h.minor));
    b.U16(uint16_t(h.build)).Raw(Fixed(h.name, 20));
    for (uint32_t w : h.words) b.U32(w);
    return b.str();
}

}  // namespace

std::string TextRecord(const std::string& application, uint32_t article, uint16_t module,
                       uint8_t charset, int16_t handle, uint8_t slot) {
    Bytes b;
    // The file order differs from the parameters: handle, article, slot, an unused zero, module,
    // character set.
    b.Text(application.substr(0, 20)).U16(uint16_t(handle)).U32(article).U8(slot).U16(0);
    b.U16(module).U8(charset);
    return b.str();
}

std::string TextRecord1100(const std::string& application, uint32_t article, uint16_t module,
                           uint8_t charset, const std::string& text1, const std::string& text2) {
    Bytes b;
    b.Raw(Fixed(application, 20)).U16(0).U32(article).U8(0).U16(0).U16(module).U8(charset);
    b.Raw(Fixed(text1, 20)).Raw(Fixed(text2, 16));
    return b.str();
}

std::string CharSetRecord(uint8_t number, int entries) {
    Bytes b;
    // Entries take 31 bytes, so two of them make a record of 4 + 62 = 66 bytes. The 1100 form has
    // two more bytes before the count.
    b.U16(number).U16(uint16_t(entries));
    for (int i = 0; i < entries; ++i) b.Raw(Fixed("entry", 31));
    return b.str();
}

std::string CharSetRecord1100(uint8_t number, int entries) {
    Bytes b;
    b.U16(number).U8(0).U8(0).U16(uint16_t(entries));
    for (int i = 0; i < entries; ++i) b.Raw(Fixed("entry", 31));
    return b.str();
}

std::string CRecordHeader() {
    Bytes b;
    Names(b, true);
    b.U16(0).U16(0).U16(0).U8(0);
    return b.str();
}

std::string BasicRecord(uint32_t code_offset, uint32_t code_size, uint32_t second_size) {
    Bytes b;
    Names(b, false);
    b.U16(0).U32(code_offset).U32(code_size).U32(0).U32(second_size);
    return b.str();
}

std::string SensorRecord4(uint32_t start, uint32_t cancel_threshold) {
    Bytes b;
    // The 7 bytes of small fields put the start at byte 11 of the record and the Cancel threshold
    // at byte 19, and six words bring it to 31 bytes.
    b.U16(0).U8(0).U16(0).U16(0).U32(0).U32(start).U32(0).U32(cancel_threshold).U32(0).U32(0);
    return b.str();
}

std::string SensorRecord1100(uint32_t start, uint32_t cancel_threshold) {
    Bytes b;
    b.U8(0).U8(0).U16(0).U16(0).U16(0).U32(start).U32(0).U32(cancel_threshold);
    b.U32(0).U32(0).U32(0);
    return b.str();
}

std::string ClassicFile(ClassicHeader header, const std::string& record, const std::string& data) {
    if (header.words[1] == 0) header.words[1] = uint32_t(data.size());
    // The header is built once with offset 0 only to measure it, as its length depends on the name
    // but not on the offset. The offset is a 16-bit word, so header and record together must stay
    // below 65536 bytes.
    const size_t offset = ClassicHeaderBytes(header, 0).size() + record.size();
    return ClassicHeaderBytes(header, uint16_t(offset)) + record + data;
}

std::string File1100(Header1100 header, const std::string& record, const std::string& data) {
    if (header.words[3] == 0) header.words[3] = uint32_t(data.size());
    const size_t offset = 46 + record.size();
    return HeaderBytes1100(header, uint16_t(offset)) + record + data;
}

std::string CRecords(const std::vector<CRecord>& records, bool fillers) {
    Bytes b;
    for (const CRecord& r : records) {
        // With fillers and no header, "abc" becomes E5 00 03 and the three letters.
        if (fillers) b.U8(0xE5).U8(0);
        if (!r.header.empty()) b.U8(0xE2).Raw(r.header).U8(0);
        b.Text(r.data);
    }
    return b.str();
}

uint32_t CRecordsSize(const std::vector<CRecord>& records) {
    uint32_t size = 0;
    // Counts, fillers and header bytes are left out: "abc" and "xy" give 5. A caller who wants
    // this size must put it in the header's size word, because a zero there is replaced by the
    // length of the whole data.
    for (const CRecord& r : records) size += uint32_t(r.data.size());
    return size;
}

std::string ParameterIni(const std::string& name, const std::string& release) {
    return "[HEADER]\r\nHEADER=" + name + "\r\nRelease=" + release + "\r\n";
}

std::string ApplicationIni(const std::string& internal_name, const std::string& version) {
    return "[Appl Information]\r\nInternal=" + internal_name + "\r\nVersion=" + version + "\r\n";
}

std::string LoaderVersionFile(int16_t major, int16_t minor, int16_t build, const std::string& name,
                              const std::vector<std::string>& versions,
                              const std::vector<std::string>& instrument_names,
                              const std::vector<std::string>& instrument_numbers, bool all_names,
                              bool all_numbers) {
    auto entry = [](const std::string& text, size_t size) {
        std::string e = Fixed(text, size);
        // The complement comes after the padding, so "A" (0x41) is stored as 0xBE and the padding
        // as 0xFF.
        for (char& c : e) c = char(~uint8_t(c));
        return e;
    };
    Bytes b;
    b.U16(0).U16(220).U16(uint16_t(major)).U16(uint16_t(minor)).U16(uint16_t(build));
    // The two extra zero bytes make this header 10 + 20 + 2 + 16 = 48 bytes long instead of 46.
    b.Raw(Fixed(name, 20)).Zeros(2).Zeros(16);
    b.U32(uint32_t(versions.size()));
    // A count with all bits set means every instrument, and its table is then left out. The three
    // counts come before the first table.
    b.U32(all_names ? 0xFFFFFFFFu : uint32_t(instrument_names.size()));
    b.U32(all_numbers ? 0xFFFFFFFFu : uint32_t(instrument_numbers.size()));
    for (const auto& v : versions) b.Raw(entry(v, 14));
    if (!all_names)
        for (const auto& v : instrument_names) b.Raw(entry(v, 51));
    if (!all_numbers)
        for (const auto& v : instrument_numbers) b.Raw(entry(v, 51));
    return b.str();
}

std::string SRecordBody(const std::string& binary, uint32_t address,
                        const std::string& header_text) {
    const platform::testing::ScopedTempDir dir("srecord");
    const std::string input = dir.Write("image.bin", binary);
    std::vector<std::string> argv{"srec_cat", input, "-binary", "-offset", std::to_string(address)};
    if (!header_text.empty()) argv.insert(argv.end(), {"-header", header_text});
    // The start address makes srec_cat write an end record, and "-o -" sends the lines to standard
    // output, where they are captured. Its messages go to standard error and so stay out of the
    // result.
    argv.insert(argv.end(), {"-execution-start-address", std::to_string(address), "-o", "-",
                             "-motorola", "-crlf", "-obs=32"});
    const platform::testing::ProgramResult result =
        platform::testing::RunProgram(argv, platform::testing::StandardError::Inherited);
    if (result.exit_code != 0) throw std::runtime_error("srec_cat failed on the test image");
    return result.output;
}

std::string SystemFirmwareFile(int16_t type, int16_t major, int16_t minor, const std::string& name,
                               const std::string& body) {
    if (type == 5 || type == 6)
        return ClassicFile({type, uint16_t(major), uint16_t(minor), name}, "", body);
    Header1100 h{uint16_t(type), major, minor, 0, name};
    return File1100(h, SensorRecord1100(0, 0), body);
}

std::string SensorFirmwareFile(int16_t type, int16_t major, int16_t minor, const std::string& name,
                               const std::string& body, uint32_t cancel_after) {
    if (type == 4) {
        const ClassicHeader h{4, uint16_t(major), uint16_t(minor), name};
        // Measured with zeros in the record, since its 31 bytes do not depend on the values. For
        // the name "SURVEY" the lines start at 31 + 31 = 62, and with cancel_after 100 the
        // threshold is 162.
        const uint32_t start =
            uint32_t(ClassicFile(h, SensorRecord4(0, 0), "").size());  // the record's size is fixed
        return ClassicFile(h, SensorRecord4(start, start + cancel_after), body);
    }
    // The 46-byte header and the 32-byte record, so the lines start at byte 78.
    const uint32_t start = 46 + 32;
    return File1100({uint16_t(type), major, minor, 0, name},
                    SensorRecord1100(start, start + cancel_after), body);
}

std::string SystemLoaderFile(uint16_t type, int16_t major, int16_t minor, const std::string& name,
                             const std::string& body, uint32_t identifier) {
    const size_t skip = type == 211 ? 40 : type == 204 ? 32 : 0;
    Header1100 h{type, major, minor, 0, name};
    h.words[0] = identifier;
    // The skipped zeros are part of the data, so the size word counts them too: 40 + the body's
    // length for type 211.
    return File1100(h, "", std::string(skip, '\0') + body);
}

std::string WriteUploadFile(const std::string& dir, const std::string& name,
                            const std::string& bytes) {
    FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write the upload file " + name);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first, so the file is closed even after a short write. Its result matters
    // because buffered bytes may fail only then.
    if (std::fclose(f) != 0 || !written)
        throw std::runtime_error("cannot write the upload file " + name);
    return dir + "/" + name;
}

}  // namespace ulmar::test
