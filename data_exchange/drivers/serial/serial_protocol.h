#pragma once
// The serial command protocol of the older instruments, PC side: line settings, the port, one
// exchange of a command and its reply with retries and error replies, data lines in both
// directions, and the parsers of replies (identification, list entries). Free functions over a
// platform::SerialPort, so the user-interface thread and the workers share them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data_exchange/drivers/driver_services.h"
#include "data_exchange/drivers/instrument_reply.h"
#include "platform/serial_port.h"
#include "settings/settings_record.h"

namespace platform {
class Event;
}

namespace travan {

// A reply line holds at most this many characters; reading stops at kReplyReadLimit.
inline constexpr size_t kReplyBufferSize = 8100;
inline constexpr size_t kReplyReadLimit = 8095;
// A patient exchange without a cancel event gives up after this long without a reply line.
inline constexpr uint32_t kPatientBoundMs = 30000;
// The fixed extra wait of a data line.
inline constexpr uint32_t kDataLineExtraWaitMs = 5000;

inline constexpr char kEndOfData = 0x1A;  // Ctrl-Z: ends a data stream
inline constexpr char kFiller = 0x16;     // SYN: a filler line the receiver skips

// The line settings of a SETTINGS record, in the form the port takes them.
struct SerialCommandLine {
    platform::SerialLineSettings line;
    std::string end_mark;  // "\r\n" or "\r"
};
// Nullopt for a baud rate text or end mark text the protocol does not know. A parity or stop
// bits value it does not know keeps `keep`'s.
std::optional<SerialCommandLine> MapSerialSettings(const SETTINGS& settings,
                                                   const platform::SerialLineSettings& keep = {});

// The device a port name opens: "\\.\" before names longer than four characters, as the
// system expects; the suite's port map resolves both forms.
std::string SerialDeviceName(const std::string& port_name);

// The port's time-outs of the serial command drivers: read interval 100, read total 0/100,
// write total 2/1000 ms.
inline constexpr platform::SerialTimeouts kSerialCommandTimeouts{100, 0, 100, 2, 1000};

// Why OpenSerialCommandPort failed: the string id of the box's second line.
enum class SerialOpenError { None, CannotOpen, CannotSetParameters };
// Opens the port for reading and writing, unshared, sets the line and the time-outs. No box:
// the caller shows it.
SerialOpenError OpenSerialCommandPort(
    platform::SerialPort& port, const std::string& port_name,
    const platform::SerialLineSettings& line,
    const platform::SerialTimeouts& timeouts = kSerialCommandTimeouts);

// Everything an exchange needs besides the command.
struct ExchangeOptions {
    uint32_t extra_wait_ms = 0;
    bool patient = false;
    platform::Event* cancel = nullptr;  // polled before every read
    bool* cancelled = nullptr;          // set when the cancel event ended the exchange
    // A patient exchange gives up after kPatientBoundMs of silence when no cancel event is
    // given; `bounded` makes it give up then with one too.
    bool bounded = false;
    // Set when the exchange failed for want of an answer without showing a box (a silent
    // instrument, or a patient exchange on a failed line), so that the caller can tell.
    bool* unanswered = nullptr;
    // The LVQ's order: the box of an echoed command and of the third low-battery reply comes
    // before the line is cleared twice (the older instruments clear first).
    bool box_before_clearing = false;
};

// One command and its reply, with the retries, clearing and boxes of the protocol. True when
// the command was answered; `reply` then holds the reply line without its end mark (also an
// accepted "@E1..." reply, see IsErrorReply). An empty command succeeds without sending.
bool ExchangeCommand(platform::SerialPort& port, std::string_view end_mark,
                     std::string_view command, std::string& reply, const ExchangeOptions& options);

// A fixed pause of the protocol. On the user-interface thread the windows keep answering
// meanwhile, and a Cancel ends it early (the next wait then ends at once too).
void PauseAnswering(uint32_t ms);

// Writes the text and the end mark once; false when the write failed.
bool SendLine(platform::SerialPort& port, std::string_view text, std::string_view end_mark);

// Reads one data line (end mark stripped into `line`) and acknowledges it with "?". A line cut
// off by silence that begins with 0x1A is acknowledged too; `complete` tells a line that
// arrived with its end mark from one cut off by silence. False on silence (after clearing the
// line `silence_clears` times: twice on most instruments, once on the LVQ), on a failed read, on a
// line longer than any reply (cleared too) and on cancel; `line` then holds what arrived. Patient
// reads wait through silence, but not longer than kPatientBoundMs, and a line that has arrived up
// to a 0x1A ends on silence at once.
bool ReceiveLine(platform::SerialPort& port, std::string_view end_mark, std::string& line,
                 bool patient, platform::Event* cancel, bool* cancelled, bool* complete = nullptr,
                 int silence_clears = 2);

// --- parsers of replies ---

// The number behind the first "/" of a reply; nullopt when there is no "/" or nothing behind
// it. Read as atoi reads.
std::optional<int> NumberAfterSlash(std::string_view reply);

// The instrument's name from the "GET//WI13" reply: the part behind its first "+" without the
// zeros that follow it and trailing blanks; a reply without "+" is the name as it stands, but
// names "Corvalis" when the model setting was 0 and it holds "W427". A name that may not become
// a file name (IsSafeInstrumentName, driver_services.h) gives nullopt: the identification
// fails.
std::optional<std::string> InstrumentNameFromReply(std::string_view reply, bool model_setting_zero);
// "KX%d00" from the "CONF/180" reply; nullopt without a number behind a "/".
std::optional<std::string> KxNameFromReply(std::string_view reply);

// Whether a PC name may go into a command ("CODE/SET", "JOB/SET"): letters and digits only,
// not digits only, 16 characters at most.
bool IsValidCommandName(std::string_view name);

// One entry of an instrument list ("JOB/CONF/LIST", "FORM/CONF/LIST"): fields split at ",";
// the name (empty when the field is missing or empty) and the decimal numbers behind it.
struct ListEntry {
    std::string name;
    bool name_empty = false;
    std::vector<int> numbers;
};
// Nullopt for a line the list cannot hold: a number field that is empty, not decimal digits
// or longer than nine, or a name longer than 64 characters.
std::optional<ListEntry> ParseListEntry(std::string_view line);

// Reads a list: purge, the list command (patient, 100), "?" once more after a "?" reply, then
// "?" for each further entry until a 0x1A reply or a repeat of the previous entry. False on a
// failed exchange, a second "?", an error reply, an entry that does not parse or that `accept`
// (when given) refuses, or a list that does not end (4096 entries); nothing more is asked then.
// `unreadable` (when given) tells whether it was a line that does not parse or is refused.
bool ReadInstrumentList(platform::SerialPort& port, std::string_view end_mark,
                        std::string_view list_command, bool patient,
                        std::vector<ListEntry>& entries,
                        const std::function<bool(const ListEntry&)>& accept = {},
                        bool* unreadable = nullptr);

// --- the commands (format strings of the program) ---
namespace serial_command {
inline constexpr char kWakeA[] = "a";
inline constexpr char kWakeB[] = "b";
inline constexpr char kClear[] = "c";
inline constexpr char kNext[] = "?";
inline constexpr char kVersion[] = "CONF/182";
inline constexpr char kDataFormat[] = "CONF/136";
inline constexpr char kModelSetting[] = "CONF/137";
inline constexpr char kSetModelSetting1[] = "SET/137/1";
inline constexpr char kSetModelSetting0[] = "SET/137/0";
inline constexpr char kInstrumentName[] = "GET//WI13";
inline constexpr char kSerialNumber[] = "GET//WI12";
inline constexpr char kModelNumber[] = "CONF/180";
inline constexpr char kReady[] = "SET/177/0";
inline constexpr char kSelectDataFormat[] = "SET/136/%d";
inline constexpr char kSelectFormat[] = "FORM/SET/%d";
inline constexpr char kSlotName[] = "CONF/FORM/%d";
inline constexpr char kJobList[] = "JOB/CONF/LIST";
inline constexpr char kFormatList[] = "FORM/CONF/LIST";
inline constexpr char kReceiveObservations[] = "RCV/OBSERV";
inline constexpr char kReceiveCoordinates[] = "RCV/COORDS";
inline constexpr char kReceiveCodes[] = "RCV/CODES";
inline constexpr char kReceiveJobObservations[] = "JOB/RCV/OBSERV/%d";
inline constexpr char kReceiveJobCoordinates[] = "JOB/RCV/COORDS/%d";
inline constexpr char kReceiveCodeList[] = "CODE/RCV/%d";
inline constexpr char kSendCodes[] = "SND/CODES";
inline constexpr char kSendCoordinates[] = "SND/COORDS";
inline constexpr char kSendFormat[] = "SND/FORM/%d";
inline constexpr char kEraseObservations[] = "ERASE/OBSERV";
inline constexpr char kEraseCoordinates[] = "ERASE/COORDS";
inline constexpr char kEraseCodes[] = "ERASE/CODES";
inline constexpr char kEraseJobObservations[] = "JOB/ERASE/OBSERV/%d";
inline constexpr char kEraseJobCoordinatesMove[] = "JOB/ERASE/COORDS/%d";
inline constexpr char kEraseJobCoordinates[] = "JOB/ERASE/COORD/%d";
inline constexpr char kEraseJob[] = "JOB/ERASE/%d";
inline constexpr char kEraseFormat[] = "FORM/ERASE/%d";
inline constexpr char kEraseCode[] = "CODE/ERASE/%d";
inline constexpr char kEraseJobPrefix[] = "JOB/ERASE/";
inline constexpr char kEraseFormatPrefix[] = "FORM/ERASE/";
inline constexpr char kEraseCodePrefix[] = "CODE/ERASE/";
inline constexpr char kRenameJob[] = "JOB/SET/%s/%d";
inline constexpr char kRenameCode[] = "CODE/SET/%s/%d";
}  // namespace serial_command

// A command from one of the formats above with one number ("%d") or a name and a number
// ("%s/%d").
std::string FormatCommand(const char* format, int number);
std::string FormatCommand(const char* format, const std::string& name, int number);

}  // namespace travan
