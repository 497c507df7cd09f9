#include "data_exchange/drivers/serial/serial_protocol.h"

namespace travan {

std::optional<SerialCommandLine> MapSerialSettings(const SETTINGS&,
                                                   const platform::SerialLineSettings&) {
    return std::nullopt;
}
std::string SerialDeviceName(const std::string& port_name) {
    return port_name;
}
SerialOpenError OpenSerialCommandPort(platform::SerialPort&, const std::string&,
                                      const platform::SerialLineSettings&) {
    return SerialOpenError::CannotOpen;
}
ReplyClass ClassifyReply(std::string_view) {
    return ReplyClass::Answer;
}
bool IsErrorReply(std::string_view) {
    return false;
}
bool ExchangeCommand(platform::SerialPort&, std::string_view, std::string_view, std::string&,
                     const ExchangeOptions&) {
    return false;
}
bool SendLine(platform::SerialPort&, std::string_view, std::string_view) {
    return false;
}
bool ReceiveLine(platform::SerialPort&, std::string_view, std::string&, bool, platform::Event*,
                 bool*, bool*) {
    return false;
}
std::optional<int> NumberAfterSlash(std::string_view) {
    return std::nullopt;
}
std::string InstrumentNameFromReply(std::string_view, bool) {
    return {};
}
std::optional<std::string> KxNameFromReply(std::string_view) {
    return std::nullopt;
}
bool IsSafeInstrumentName(std::string_view) {
    return false;
}
bool IsValidCommandName(std::string_view) {
    return false;
}
std::optional<ListEntry> ParseListEntry(std::string_view) {
    return std::nullopt;
}
bool ReadInstrumentList(platform::SerialPort&, std::string_view, std::string_view, bool,
                        std::vector<ListEntry>&) {
    return false;
}
std::string FormatCommand(const char*, int) {
    return {};
}
std::string FormatCommand(const char*, const std::string&, int) {
    return {};
}

}  // namespace travan
