#pragma once
// The distance meter's firmware file: a kind line ("sysfw", "gamfw" or "ldfw") ended by CR LF,
// then the firmware lines, each ended by CR LF, which go to the distance meter one by one
// inside double quotes. The whole file is checked before anything is sent.
#include <cstddef>
#include <string>
#include <string_view>

namespace ulmar::k7 {

// The kind line is looked for among the first 1024 bytes; a firmware line holds at most 1023
// characters.
inline constexpr size_t kMaxKindLine = 1024;
inline constexpr size_t kMaxEdmLine = 1023;

enum class EdmFileError {
    None,
    NoKindLine,  // no CR among the first 1025 bytes
    BadFormat,   // a CR not followed by LF, a line too long, a last line without CR LF, a quote
};

struct EdmFile {
    std::string kind_line;
    std::string image;  // the firmware lines with their CR LF
};

// Splits off the kind line and checks every firmware line.
EdmFileError SplitEdmFile(std::string_view file, EdmFile* out);

}  // namespace ulmar::k7
