/*
 * Loads a file of version tables within the constructor and then answers queries from memory. The
 * header comes first, then three counts, then the tables in the same order, and a failed step ends
 * the load with the file marked as not loaded. The match queries search the joined entries, unless
 * a count of -1 has made that table match everything.
 */
#include "upload/engine/readers/loader_version_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "upload/engine/readers/input_file.h"
#include "upload/engine/readers/loader_records.h"

namespace ulmar {
namespace {

constexpr size_t kHeaderSize = 48;
constexpr size_t kFirstEntrySize = 14;
constexpr size_t kTableEntrySize = 51;

int32_t Le32(const uint8_t* p) {
    // Assembled unsigned, so the result does not depend on the host's byte order and a high top
    // byte does not overflow a signed shift.
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}
int16_t Le16(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | p[1] << 8);
}

// The 48-byte header is the library's header of the 1100 series as it lies in memory: the name
// at 10, two bytes of padding, the four words at 32.
LDR_OBJ_GEN_1100_TYPE DecodeHeader(const uint8_t* p) {
    LDR_OBJ_GEN_1100_TYPE h{};
    h.kind = static_cast<uint16_t>(Le16(p));
    h.flags = static_cast<uint16_t>(Le16(p + 2));  // the type
    h.a = Le16(p + 4);
    h.b = Le16(p + 6);
    h.c = Le16(p + 8);
    std::memcpy(h.name, p + 10, sizeof h.name);
    for (size_t i = 0; i < 4; ++i) h.v[i] = static_cast<uint32_t>(Le32(p + 32 + 4 * i));
    return h;
}

std::string Join(const std::vector<std::string>& entries) {
    std::string joined;
    for (const auto& e : entries) joined += e + ",";
    if (!joined.empty()) joined.pop_back();
    return joined;
}

// Reads `count` complemented entries of `size` bytes into `table`.
bool ReadTable(InputFile& file, int32_t count, size_t size, std::vector<std::string>& table) {
    std::string entry(size, '\0');
    for (int32_t i = 0; i < count; ++i) {
        if (!file.ReadExact(entry.data(), size)) return false;
        std::string text;
        for (char c : entry) {
            const char inverted = static_cast<char>(~static_cast<uint8_t>(c));
            // A stored 0xFF inverts to zero and ends the text, as 0xCE inverts to "1". The whole
            // entry has been read by then, so the next one starts in the right place.
            if (inverted == '\0') break;
            text += inverted;
        }
        table.push_back(std::move(text));
    }
    return true;
}

}  // namespace

CS19File::CS19File(const std::string& path) {
    Load(path);
}

void CS19File::Load(const std::string& path) {
    InputFile file(path);
    if (!file.IsOpen()) return;
    uint8_t header[kHeaderSize + 12];
    if (!file.ReadExact(header, kHeaderSize)) return;
    const LDR_OBJ_GEN_1100_TYPE h = DecodeHeader(header);
    if (h.flags != 220) return;

    // The third version word again as text, high byte first: 0x41 at 9 and 0x32 at 8 give "A2". A
    // zero high byte leaves the text empty.
    const char b[2] = {static_cast<char>(header[9]), static_cast<char>(header[8])};
    for (char c : b) {
        if (c == '\0') break;
        build_text_ += c;
    }
    if (!file.ReadExact(header + kHeaderSize, 12)) return;
    const int32_t count1 = Le32(header + 48);
    const int32_t count2 = Le32(header + 52);
    const int32_t count3 = Le32(header + 56);
    major_ = h.a;
    minor_ = h.b;
    build_ = h.c;
    name_ = FieldText(h.name).substr(0, sizeof h.name - 1);
    // Set before the checks below, so a file refused there can still match everything; IsLoaded
    // has to be asked first.
    all_second_ = count2 == -1;
    all_third_ = count3 == -1;
    if (count1 == 0 || count2 == 0 || count3 == 0 || major_ == 0) return;

    // Counts that promise more entries than the file holds would otherwise make the reader
    // invent entries (or try to read billions of them): such a file is not loaded.
    auto entries = [](int32_t count) { return int64_t(std::max<int32_t>(count, 0)); };
    // A count of -1 adds no entries here: counts of 2, -1 and 1 need 60 + 28 + 51 = 139 bytes. The
    // 64-bit sum holds even the largest counts.
    const int64_t need = int64_t(kHeaderSize) + 12 + entries(count1) * int64_t(kFirstEntrySize) +
                         (entries(count2) + entries(count3)) * int64_t(kTableEntrySize);
    if (need > file.Length()) return;
    if (!ReadTable(file, count1, kFirstEntrySize, first_) ||
        !ReadTable(file, count2, kTableEntrySize, second_) ||
        !ReadTable(file, count3, kTableEntrySize, third_)) {
        first_.clear();
        second_.clear();
        third_.clear();
        return;
    }
    // A single entry "all" has the same effect as a count of -1.
    if (count3 == 1 && third_.size() == 1 && third_[0] == "all") all_third_ = true;
    loaded_ = true;
    path_ = path;
}

std::string CS19File::GetVersionList() const {
    return Join(first_);
}

bool CS19File::MatchesSecondTable(const std::string& text) const {
    // The search ignores entry borders: "1,2" is found across the entries "1" and "2", and an
    // empty text matches.
    return all_second_ || Join(second_).find(text) != std::string::npos;
}

bool CS19File::MatchesThirdTable(const std::string& text) const {
    return all_third_ || Join(third_).find(text) != std::string::npos;
}

}  // namespace ulmar
