#pragma once
// S-record firmware files as the upload engine sends them: one line at a time, as it stands.
// Only a record's length field is checked against its line; the checksum is the instrument's.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include "platform/unique_fd.h"

namespace ulmar {

class CSRecord {
public:
    static constexpr size_t kMaxPath = 259;

    bool Open(const std::string& path);
    void Close() { file_.reset(); }
    bool IsOpen() const { return static_cast<bool>(file_); }
    void Rewind();
    bool Seek(long offset);

    // Reads the next whitespace-delimited token (an S-record line without its line end) into
    // `buffer` with a terminating zero. A token that does not fit, and a record whose length
    // field does not match its line, are skipped and reported through the error flag, so the
    // caller never sends a cut or garbled line.
    bool ReadToken(char* buffer, size_t size);
    bool ReadToken(std::string& token, size_t max_length);
    int GetError() const { return error_; }
    long GetFileLength() const;

    // 0 when the file ends with "S705" exactly sixteen bytes before its end, else 8.
    static short CheckEndRecord(const std::string& path);

private:
    platform::UniqueFile file_;
    int error_ = 0;
};

}  // namespace ulmar
