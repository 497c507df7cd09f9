/*
 * Reads a firmware file one whitespace-delimited token at a time through a single open handle, and
 * hands on only tokens that fit and whose count agrees with their length. Open comes first; Rewind
 * and Seek move the read position that both ReadToken forms share and advance. The error flag
 * describes the latest ReadToken call alone: false with flag 0 means the end of the file, false
 * with flag 1 a failure.
 */
#include "upload/engine/readers/srecord_reader.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

namespace ulmar {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A record "S<type><count>..." holds `count` bytes after the count: 4 + 2 * count characters.
// A line cut or run together with another would reach the instrument as a different record.
// The checksum stays the instrument's to check.
bool LengthFieldMatches(const std::string& token) {
    if (token.empty() || token[0] != 'S') return true;  // not a record: passed on as it is
    if (token.size() < 4) return false;
    const int high = HexDigit(token[2]), low = HexDigit(token[3]);
    // "S705" carries count 5, so the whole token must have 4 + 2 * 5 = 14 characters.
    return high >= 0 && low >= 0 && token.size() == 4 + 2 * size_t(high * 16 + low);
}

}  // namespace

// The old file is dropped before any check, so a failed open leaves the reader closed.
bool CSRecord::Open(const std::string& path) {
    file_.reset();
    if (path.size() > kMaxPath) return false;
    file_.reset(std::fopen(path.c_str(), "r"));
    return static_cast<bool>(file_);
}

void CSRecord::Rewind() {
    if (file_) std::rewind(file_.get());
}

bool CSRecord::Seek(long offset) {
    return file_ && std::fseek(file_.get(), offset, SEEK_SET) == 0;
}

long CSRecord::GetFileLength() const {
    struct stat st {};
    if (!file_ || fstat(fileno(file_.get()), &st) != 0) return 0;
    return static_cast<long>(st.st_size);
}

bool CSRecord::ReadToken(std::string& token, size_t max_length) {
    token.clear();
    error_ = 0;
    if (!file_) {
        error_ = 1;
        return false;
    }
    std::FILE* f = file_.get();
    int c;
    while ((c = std::getc(f)) != EOF && std::isspace(c)) {
    }
    if (c == EOF) {
        error_ = std::ferror(f) ? 1 : 0;
        return false;
    }
    bool too_long = false;
    // An overlong token is still read to its end, so the next call starts at the next token and
    // not in the middle of this one.
    for (; c != EOF && !std::isspace(c); c = std::getc(f)) {
        if (token.size() < max_length)
            token += static_cast<char>(c);
        else
            too_long = true;
    }
    if (std::ferror(f) || too_long || !LengthFieldMatches(token)) {
        token.clear();
        error_ = 1;
        return false;
    }
    return true;
}

bool CSRecord::ReadToken(char* buffer, size_t size) {
    if (!buffer || size == 0) {
        error_ = 1;
        return false;
    }
    std::string token;
    const bool ok = ReadToken(token, size - 1);
    // After a failed read the token is empty, so the buffer holds "" and no part of the line.
    std::memcpy(buffer, token.data(), token.size());
    buffer[token.size()] = '\0';
    return ok;
}

short CSRecord::CheckEndRecord(const std::string& path) {
    const platform::UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return 8;
    char tail[4];
    // The 14 characters of an S705 record and a two-byte line end make up the sixteen; with a
    // one-byte line end the result is 8.
    if (std::fseek(file.get(), -16, SEEK_END) != 0 || std::fread(tail, 1, 4, file.get()) != 4)
        return 8;
    return std::memcmp(tail, "S705", 4) == 0 ? 0 : 8;
}

}  // namespace ulmar
