#pragma once
// The eight K7 firmware parts the K7 firmware kind dialog offers: each kind button with the
// kind code the document receives, the file dialog's default extension and its filter, whose
// first entry is the one preselected and whose "All files" entry always comes last.
#include <array>
#include <string>

namespace ulmar {

struct K7FirmwareKind {
    int button_id;  // 1225 to 1232, in the dialog's order
    const char* label;
    int code;                         // the document's K7 firmware kind code
    unsigned default_extension;       // string id, the extension with its leading point
    std::array<unsigned, 8> filters;  // string ids of the filter entries, in order
};

inline constexpr int kFirstK7KindButton = 1225;
inline constexpr int kLastK7KindButton = 1232;

const std::array<K7FirmwareKind, 8>& K7FirmwareKinds();
// The kind of a button id, or nullptr outside 1225 to 1232.
const K7FirmwareKind* K7FirmwareKindOfButton(int button_id);
// The file dialog's filter: the entries' texts one after the other ("...|*.fw|...|*.*||").
std::string K7FileFilter(const K7FirmwareKind& kind);

}  // namespace ulmar
