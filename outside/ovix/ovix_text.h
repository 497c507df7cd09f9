#pragma once
// The line form of exchange-format records: one record per line, "<type> key=value ...".
// Used by the reader and writer here and by the code-list database's export.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovix {

inline constexpr std::string_view kHeaderLine = "#OVIX-TEXT 1";
inline constexpr std::string_view kEndLine = "#END";

// Size of the record of a type, 0 for a type this library does not know.
size_t RecordSize(int type);

// One record as its line (without line end); false for an unknown type.
bool EncodeRecord(int type, const void* record, std::string* line);

// One line back to its type and zero-filled record; false with a message for anything that is
// not a well-formed record of a known type (unknown field, text too long, number out of range).
bool DecodeRecord(std::string_view line, int* type, std::vector<uint8_t>* record,
                  std::string* error);

// The record lines of a whole file, CR LF or LF ends, blank lines skipped. The header line
// must come first and, when `requireEnd`, the end line last. On failure `errorLine` is the
// line (from 1) at fault and the result is OVX_ERR_NOT_OVIX or OVX_ERR_FORMAT.
struct FileLines {
    std::vector<std::string_view> records;
    std::vector<int> lineNumbers;
};
int SplitFile(std::string_view text, bool requireEnd, FileLines* out, int* errorLine,
              std::string* error);

}  // namespace ovix
