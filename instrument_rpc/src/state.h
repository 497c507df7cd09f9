#pragma once
// The library's module-wide state: one set per process, nothing on the heap but the port.
#include <cstdint>
#include <memory>

#include "instrument_rpc/garvik107.h"
#include "instrument_rpc/src/coding.h"
#include "platform/deadline.h"
#include "platform/serial_port.h"

namespace garvik {

struct LinkState {
    bool initialised = false;
    bool connected = false;
    platform::SerialPort port;
    COM_PARAMS sets[3] = {};
    char terminator[9] = "\r\n";
    short terminator_length = 2;
    short match = 0;              // terminator match position
    bool escape_pending = false;  // a 0xDD arrived, its partner not yet
    short timeout_s = 5;
    short pc_accuracy = 15;
    int32_t mode = COM_REMOTE;
    BOOLE dialogs = TRUE;
    COM_WINDOW owner = nullptr;
    bool error_box_shown = false;
    // Bytes read from the port but not yet taken into a line.
    uint8_t pending[1024];
    int pending_begin = 0;
    int pending_end = 0;
    // While COM_Input assembles a line: the last read took all that was queued, so the next
    // look at the port is a wait, not a read that finds nothing.
    bool reads_follow_waits = false;
    bool queue_taken = false;
};

struct FramingState {
    int32_t format = COM_ASCII;
    BOOLE checksum = FALSE;
    BOOLE extension = FALSE;
    uint16_t transaction = 0;
};

struct CallState {
    int32_t krv_state = COM_KRV_UNDETERMINED;
    BOOLE sign_off = FALSE;
    bool busy = false;
    short retries = 0;
    bool found_before = false;
};

struct EroState {
    bool active = false;
    bool aborting = false;
    platform::Deadline abort_deadline = platform::Deadline::Never();
    std::unique_ptr<EroWindow> window;
    BOOLE shown = TRUE;
    short result = 1;
    bool polling = false;
    char buffer[1024];
    short fill = 0;
    const char* args = nullptr;
    short args_length = 0;
};

struct TwinState {
    BOOLE translate = TRUE;
    short port_result = 0;
};

LinkState& Link();
FramingState& Framing();
CallState& Call();
EroState& Ero();
TwinState& Twin();
CODE_STREAM& Stream();

// Link helpers shared by the other parts of the library.
short InitHardware();
short SendData(const void* bytes, short count);
short SendTerminator();
// A header, its data and the terminator in one write: the bytes of the three sent one by one.
short SendFrame(const void* header, short header_length, const void* data, short data_length);
BOOLE GetChars(char* buffer, short& length, short size);
void Pause(long ms);
void ShowError(unsigned text_id);
void PurgeReceive();
// Waits at most `ms` for input (port poll), without spinning.
void WaitForInput(uint32_t ms);
short OpenAndDetect(COM_PORT port, COM_BAUD_RATE baud);
short ApplyActiveSet(const COM_PARAMS& set);
short GetVersionFromDLL(short& major, short& minor, short& build);

// Framing.
enum PacketType { kRequest = 0, kReply = 1, kEither = 2 };
short EncodeHeader(char* out, int type, uint16_t number, const void* data, short data_length,
                   short& header_length);
short DecodeHeader(const char* line, short length, int expected, short& position, uint16_t& number);
// A run of more than 16 bits reads as 65535 and sets `too_long` when given.
short ReadShort(const char* text, short& position, short length, bool* too_long = nullptr);
short SendReply(short code);
short EncodeAndSend(Coder coder, void* results, uint16_t code);
BOOLE DecodeAndSend(Coder coder, void* arguments);
int32_t BaudToV24(int32_t baud);
int32_t V24ToBaud(int32_t code);
int32_t ParityToV24(int32_t v);
int32_t V24ToParity(int32_t v);
int32_t FlowToV24(int32_t v);
int32_t V24ToFlow(int32_t v);
int32_t DBitsToV24(int32_t v);
int32_t V24ToDBits(int32_t v);
const char* TermToChar(int32_t term);
int32_t CharToTerm(const char* text);
short ProtToIndex(int32_t type);
int32_t V24ToType(int32_t type);

// Call cycle.
short RpcCall(uint16_t number, Coder arg_coder, void* args, Coder res_coder, void* results);
BOOLE DetectServer(COM_BAUD_RATE baud);
BOOLE ProbeServer(const COM_PARAMS* set);
void ParseStateLine(const char* line);
short RunRPC(uint16_t number);
void ResetCallState();
void InitERO();
short COM_ExecCmnd(const char* line, short length, BOOLE& unused);
short EROTerminate(uint16_t number, const char* args, short args_length);

}  // namespace garvik
