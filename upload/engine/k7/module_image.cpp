/*
 * Reads Intel HEX text into one contiguous byte image and builds the header that goes in front of
 * it. ParseIntelHex takes one record at a time: digits to bytes, checksum, then an action by
 * record type. The start address and data it collects are what SmmImage and LcmImage take as
 * arguments.
 */
#include "upload/engine/k7/module_image.h"

#include <optional>

#include "upload/engine/k7/k7_protocol.h"

namespace ulmar::k7 {
namespace {

// A record holds at most 255 data bytes: count, address (2), type, data, checksum.
constexpr size_t kMaxRecordDigits = 2 * (1 + 2 + 1 + 255 + 1);

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool DecodeHexPairs(std::string_view digits, std::string* bytes) {
    // The even count checked here keeps digits[i + 1] inside the text.
    if (digits.size() % 2 != 0 || digits.size() > kMaxRecordDigits) return false;
    bytes->clear();
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigitValue(digits[i]);
        const int low = HexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes->push_back(char(high * 16 + low));
    }
    return true;
}

// 256 minus the sum of every byte but the last, modulo 256, is the last byte.
bool CheckRecord(std::string_view record) {
    // Needs a record that is not empty; ParseIntelHex tests the size first. For the end record 00
    // 00 00 01 FF the sum is 1, and 256 - 1 is FF.
    const uint32_t sum = ByteSum(record.substr(0, record.size() - 1));
    return uint8_t(256 - sum % 256) == static_cast<unsigned char>(record.back());
}

void PutLe32(std::string& out, size_t at, uint32_t value) {
    // Writes the low byte first on any host: 0x15263748 becomes 48 37 26 15.
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

}  // namespace

uint32_t ByteSum(std::string_view bytes) {
    uint32_t sum = 0;
    for (const char c : bytes) sum += static_cast<unsigned char>(c);
    return sum;
}

bool ParseIntelHex(std::string_view text, size_t max_data, HexImage* image) {
    // Reset so that a reused image keeps nothing of an earlier file. After a false return, data
    // may hold the part read so far.
    image->data.clear();
    image->start = 0;
    image->out_of_order = false;
    bool have_start = false;
    uint32_t base = 0;             // from the last extended address record
    std::optional<uint32_t> next;  // where the next data record must begin
    std::string record;
    for (size_t pos = 0;;) {
        // Whatever stands between records is skipped up to the next colon.
        const size_t colon = text.find(':', pos);
        if (colon == std::string_view::npos) return false;  // no end record
        const size_t eol = text.find('\n', colon);
        if (eol == std::string_view::npos) return false;
        size_t end = eol;
        if (end > colon + 1 && text[end - 1] == '\r') --end;
        if (!DecodeHexPairs(text.substr(colon + 1, end - colon - 1), &record)) return false;
        if (record.size() < 5 || !CheckRecord(record)) return false;
        const int type = static_cast<unsigned char>(record[3]);
        const std::string_view data = std::string_view(record).substr(4, record.size() - 5);
        const uint32_t offset = uint32_t(static_cast<unsigned char>(record[1])) << 8 |
                                static_cast<unsigned char>(record[2]);
        if (type == 0x00) {
            const uint32_t address = base + offset;
            // The first data record may begin anywhere. If it has 16 bytes at 0x0100, the next one
            // must begin at 0x0110, even when an address record comes between them.
            if (next && address != *next) {
                image->out_of_order = true;
                return false;
            }
            next = address + uint32_t(data.size());
            if (image->data.size() + data.size() > max_data) return false;
            image->data.append(data);
        } else if ((type == 0x02 || type == 0x04) && data.size() == 2) {
            const uint32_t value = uint32_t(static_cast<unsigned char>(data[0])) << 8 |
                                   static_cast<unsigned char>(data[1]);
            // A type 2 value of 0x1000 gives base 0x10000; a type 4 value of 0x0800 gives
            // 0x08000000. Each one replaces the base before it.
            base = type == 0x02 ? value << 4 : value << 16;
        } else if (type == 0x01) {
            return true;
        } else if (type == 0x05 && !have_start) {
            uint32_t start = 0;
            // A start record with fewer than four bytes is filled with zeros at its low end.
            for (size_t i = 0; i < 4; ++i)
                start = start << 8 | (i < data.size() ? static_cast<unsigned char>(data[i]) : 0u);
            image->start = start;
            have_start = true;
        }
        pos = eol + 1;
    }
}

std::string SmmImage(uint32_t start, std::string_view data) {
    std::string image(kModuleHeaderSize, '\0');
    PutLe32(image, 0, kModuleMagic);
    PutLe32(image, 4, Crc32(data.data(), data.size()));
    PutLe32(image, 8, uint32_t(data.size()));
    PutLe32(image, 12, start);
    // Computed last, because it covers the four fields written above.
    PutLe32(image, 252, Crc32(image.data(), 252));
    image.append(data);
    return image;
}

std::string LcmImage(uint32_t start, std::string_view data) {
    std::string image(kModuleHeaderSize, '\0');
    PutLe32(image, 0, kModuleMagic);
    PutLe32(image, 4, kModuleMagic);
    PutLe32(image, 8, ByteSum(data));
    PutLe32(image, 12, uint32_t(data.size()));
    PutLe32(image, 16, start);
    PutLe32(image, 252, ByteSum(std::string_view(image).substr(0, 252)));
    image.append(data);
    return image;
}

}  // namespace ulmar::k7
