/*
 * Gathers text, checksum and date routines that work on their arguments alone. The list id builds
 * on two of the others: the file path is composed first, then name, path and date run through one
 * continued checksum, so a change in any of them feeds into the id.
 */
#include "codelist_editor/model/codelist_helpers.h"

#include <cmath>
#include <cstring>

#include "platform/crc32.h"

namespace kelmo {

int CCLDelimitedList::Split(std::vector<std::string>& pieces) const {
    pieces.clear();
    size_t start = 0;
    for (size_t at; (at = text_.find(delimiter_, start)) != std::string::npos; start = at + 1)
        pieces.push_back(text_.substr(start, at - start));
    if (start < text_.size()) pieces.push_back(text_.substr(start));
    return int(pieces.size());
}

// An empty text is never contained, even though Split can produce empty pieces.
bool CCLDelimitedList::Contains(std::string_view text) const {
    if (text.empty()) return false;
    std::vector<std::string> pieces;
    Split(pieces);
    for (const auto& piece : pieces)
        if (piece == text) return true;
    return false;
}

void NormaliseRealText(std::string& text) {
    // Text without a point is left alone, otherwise "100" would lose its zeros.
    if (text.size() <= 1 || text.find('.') == std::string::npos) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // One leading zero goes too: "0.50" becomes ".5", while "0.0" has already shrunk to "0" and is
    // kept by the length test.
    if (text.size() >= 2 && text.front() == '0') text.erase(0, 1);
    // ".0" would otherwise lose its number altogether.
    if (text.empty()) text.assign(1, '0');
}

void NormaliseRealList(std::string& text) {
    std::string result;
    size_t start = 0;
    for (size_t at; (at = text.find(' ', start)) != std::string::npos; start = at + 1) {
        std::string piece = text.substr(start, at - start);
        NormaliseRealText(piece);
        result += piece;
        result += ' ';
    }
    if (start < text.size()) {
        std::string piece = text.substr(start);
        NormaliseRealText(piece);
        result += piece;
    }
    text = std::move(result);
}

uint32_t Crc32Update(const void* bytes, long length, uint32_t crc) {
    // An empty part leaves the running checksum as it was, so calls can be chained without testing
    // for it.
    if (length < 1) return crc;
    return platform::Crc32(bytes, size_t(length), crc);
}

std::string CodelistFilePath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    path += ".crf";
    return path;
}

uint32_t CodelistIdOf(std::string_view name, std::string_view path, double modified) {
    unsigned char date[8];
    uint64_t bits;
    std::memcpy(&bits, &modified, sizeof bits);
    // Shifting instead of copying the bytes makes their order the same on every machine.
    for (int i = 0; i < 8; ++i) date[i] = static_cast<unsigned char>(bits >> (8 * i));
    uint32_t crc = Crc32Update(name.data(), long(name.size()), 0);
    crc = Crc32Update(path.data(), long(path.size()), crc);
    return Crc32Update(date, sizeof date, crc);
}

uint32_t ComputeCodelistId(std::string_view name, std::string_view folder, double modified) {
    return CodelistIdOf(name, CodelistFilePath(folder, name), modified);
}

double CTimeToMJD(const std::tm& local) {
    const int y = local.tm_year + 1900;
    const int mo = local.tm_mon + 1;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end. For 1 January 2000, 0:00, Y is 1999, M is 13 and B is -13; jd becomes 2451544.5
    // and the result 51544.
    const int Y = mo <= 2 ? y - 1 : y;
    const int M = mo <= 2 ? mo + 12 : mo;
    const int B = 2 - Y / 100 + Y / 400;
    const double jd = std::floor(365.25 * Y) + std::floor(30.6001 * (M + 1)) + local.tm_mday + B +
                      1720994.5 + local.tm_sec / 86400.0 + local.tm_min / 1440.0 +
                      local.tm_hour / 24.0;
    return jd - 2400000.5;
}

double CTimeToMJD(std::time_t time) {
    std::tm local{};
    // The date follows the machine's time zone, so the same moment gives different results in
    // different zones.
    localtime_r(&time, &local);
    return CTimeToMJD(local);
}

}  // namespace kelmo
