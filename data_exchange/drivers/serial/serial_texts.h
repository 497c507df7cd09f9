#pragma once
// Small helpers of the serial drivers: string-table texts as the tree and the wire take them,
// and the answers of the overwrite question.
#include <string>
#include <string_view>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/serial/serial_protocol.h"
#include "platform/text.h"

namespace travan {

inline std::string Text(unsigned id) {
    return DriverStrings().Load(id);
}

inline std::string_view TrimmedView(std::string_view text) {
    return platform::Trim(text);
}
inline std::string Trimmed(std::string_view text) {
    return std::string(platform::Trim(text));
}

// The commands of the shared transfers besides those of the protocol.
namespace serial_command {
inline constexpr char kCodeList[] = "CODE/CONF/LIST";
inline constexpr char kSendCodeList[] = "CODE/SND/%d";
inline constexpr char kSendJobCoordinates[] = "JOB/SND/COORD/%d";
inline constexpr char kSendFormatSlot[] = "FORM/SND/%d";
}  // namespace serial_command

// The answers of AskOverwriteAppend besides cancel (2).
inline constexpr int kOverwrite = 32772;
inline constexpr int kAppend = 32773;

// The folder a download goes into: the target itself when its item is a folder or a medium
// root, else the folder that holds the target file.
std::string TargetFolder(const std::string& target, unsigned target_flags);

}  // namespace travan
