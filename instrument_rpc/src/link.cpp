// Library state, line parameters, the port, sending with byte stuffing and line assembly.
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "instrument_rpc/src/instrument_rpc_strings.h"
#include "instrument_rpc/src/records.h"
#include "instrument_rpc/src/state.h"
#include "platform/c_locale.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/message_box.h"
#include "platform/version_block.h"

namespace garvik {

LinkState& Link() {
    static LinkState s;
    return s;
}
FramingState& Framing() {
    static FramingState s;
    return s;
}
CallState& Call() {
    static CallState s;
    return s;
}
EroState& Ero() {
    static EroState s;
    return s;
}
TwinState& Twin() {
    static TwinState s;
    return s;
}
CODE_STREAM& Stream() {
    static CODE_STREAM s;
    return s;
}

namespace {

constexpr COM_PARAMS kSet0{4, 2, 0, 0, 1, 1};
constexpr COM_PARAMS kSet12{2, 1, 1, 1, 1, 1};

uint32_t BaudValue(int32_t baud) {
    static const uint32_t kBauds[] = {38400, 19200, 9600, 4800, 2400};
    return baud >= 0 && baud <= 4 ? kBauds[baud] : 9600;
}

bool ParamsEqualOnLine(const COM_PARAMS& a, const COM_PARAMS& b) {
    return a.baud == b.baud && a.parity == b.parity && a.data_bits == b.data_bits;
}

// Takes the next received byte: -1 when none is queued.
int NextByte() {
    LinkState& l = Link();
    if (l.pending_begin < l.pending_end) return l.pending[l.pending_begin++];
    if (!l.port.IsOpen() || (l.reads_follow_waits && l.queue_taken)) return -1;
    const long n = l.port.ReadQueued(l.pending, sizeof l.pending);
    // A read that did not fill the buffer took what was queued: on a line that brings a reply
    // a few bytes at a time another read would find nothing, and costs as much as the wait.
    l.queue_taken = n < static_cast<long>(sizeof l.pending);
    if (n <= 0) return -1;
    l.pending_begin = 0;
    l.pending_end = static_cast<int>(n);
    return l.pending[l.pending_begin++];
}

}  // namespace

short InitHardware() {
    LinkState& l = Link();
    if (l.initialised) return 4;
    l.port.Close();
    l.connected = false;
    l.match = 0;
    l.escape_pending = false;
    l.pending_begin = l.pending_end = 0;
    l.initialised = true;
    const char* t = TermToChar(l.sets[1].term);
    std::strcpy(l.terminator, t);
    l.terminator_length = static_cast<short>(std::strlen(t));
    return 0;
}

// Applies a set to the open port: baud, data bits, parity and its check, one stop bit.
short ApplyActiveSet(const COM_PARAMS& set) {
    LinkState& l = Link();
    platform::SerialLineSettings line = l.port.Line();
    line.baud = BaudValue(set.baud);
    line.data_bits = set.data_bits == 0 ? 7 : 8;
    line.parity = set.parity == 2   ? platform::Parity::Even
                  : set.parity == 3 ? platform::Parity::Odd
                                    : platform::Parity::None;
    line.stop_bits = platform::StopBits::One;
    line.parity_check = set.parity == 2 || set.parity == 3;
    return l.port.SetLine(line) ? 0 : 1;
}

void PurgeReceive() {
    LinkState& l = Link();
    l.pending_begin = l.pending_end = 0;
    l.escape_pending = false;
    l.queue_taken = false;
    if (l.port.IsOpen()) l.port.Purge(true, false);
}

void WaitForInput(uint32_t ms) {
    LinkState& l = Link();
    if (l.pending_begin < l.pending_end) return;
    // Short slices keep the CPU idle and let a caller's loop look at its other ends often.
    const uint32_t slice = std::min<uint32_t>(ms, 20);
    if (l.port.IsOpen() && !l.port.HungUp())
        l.port.WaitReadable(slice);
    else
        platform::Sleep(slice);
}

namespace {

// Bytes on their way to the port, gathered so that a frame goes out in one write; in the binary
// form a CR or 0xDD in a header or data is sent as 0xDD and a partner byte.
class Outgoing {
public:
    short Add(const uint8_t* bytes, int count, bool stuffed) {
        for (int i = 0; i < count; ++i) {
            if (n_ + 2 > static_cast<int>(sizeof bytes_))
                if (short r = Flush()) return r;
            const uint8_t b = bytes[i];
            if (stuffed && (b == 0x0D || b == 0xDD)) {
                bytes_[n_++] = 0xDD;
                bytes_[n_++] = b == 0x0D ? 0x02 : 0xDD;
            } else {
                bytes_[n_++] = b;
            }
        }
        return 0;
    }
    short Flush() {
        const auto n = static_cast<unsigned short>(std::exchange(n_, 0));
        return IOS_SendV24Block({}, bytes_, n, 0);
    }

private:
    uint8_t bytes_[2 * 2048];
    int n_ = 0;
};

bool Stuffed() {
    return Framing().format == COM_BINARY;
}

}  // namespace

short SendData(const void* bytes, short count) {
    if (count <= 0) return 0;
    if (!Stuffed()) return IOS_SendV24Block({}, bytes, static_cast<unsigned short>(count), 0);
    Outgoing out;
    if (short r = out.Add(static_cast<const uint8_t*>(bytes), count, true)) return r;
    return out.Flush();
}

short SendTerminator() {
    return IOS_SendV24Block({}, "\r\n", 2, 0);
}

short SendFrame(const void* header, short header_length, const void* data, short data_length) {
    Outgoing out;
    const bool stuffed = Stuffed();
    if (header_length > 0)
        if (short r = out.Add(static_cast<const uint8_t*>(header), header_length, stuffed))
            return r;
    if (data_length > 0)
        if (short r = out.Add(static_cast<const uint8_t*>(data), data_length, stuffed)) return r;
    if (short r = out.Add(reinterpret_cast<const uint8_t*>("\r\n"), 2, false)) return r;
    return out.Flush();
}

BOOLE GetChars(char* buffer, short& length, short size) {
    LinkState& l = Link();
    for (;;) {
        int b = NextByte();
        if (b < 0) return FALSE;
        uint8_t stored;
        if (l.escape_pending) {
            l.escape_pending = false;
            stored = b == 0x02 ? static_cast<uint8_t>(l.terminator[0]) : static_cast<uint8_t>(b);
        } else {
            if (length == 0) {
                if (b == '@') {
                    buffer[0] = '@';
                    length = 1;
                    return TRUE;
                }
                if (b < 0x20 || b > 0x7E) return FALSE;
            }
            if (b == 0xDD) {
                // The partner byte may still be on its way; the caller's time-out bounds the wait.
                int next = NextByte();
                if (next < 0) {
                    l.escape_pending = true;
                    return FALSE;
                }
                stored = next == 0x02 ? static_cast<uint8_t>(l.terminator[0])
                                      : static_cast<uint8_t>(next);
            } else {
                if (b == static_cast<uint8_t>(l.terminator[l.match])) {
                    if (++l.match == l.terminator_length) {
                        length = static_cast<short>(length - (l.terminator_length - 1));
                        if (length < 0) length = 0;
                        buffer[length] = 0;
                        l.match = 0;
                        return TRUE;
                    }
                } else {
                    l.match = 0;
                }
                if (b == 0x0D) {
                    buffer[length] = 0;
                    l.match = 0;
                    return TRUE;
                }
                stored = static_cast<uint8_t>(b);
            }
        }
        if (length + 1 >= size) {
            length = size;
            l.match = 0;
            if (size > 0) buffer[size - 1] = 0;
            return FALSE;
        }
        buffer[length++] = static_cast<char>(stored);
    }
}

void Pause(long ms) {
    if (ms > 0) platform::Sleep(static_cast<uint32_t>(ms));
}

void ShowError(unsigned text_id) {
    LinkState& l = Link();
    if (l.error_box_shown) return;
    l.error_box_shown = true;
    platform::MessageBox(Strings(), text_id, LibraryText(IDS_CAPTION), platform::MB_ICONWARNING);
    l.error_box_shown = false;
}

short OpenAndDetect(COM_PORT port, COM_BAUD_RATE baud) {
    LinkState& l = Link();
    if (!l.initialised) return 10;
    if (port < 0 || port > 23) return 2;
    if (l.mode != COM_REMOTE) return 0;
    std::string device = platform::CFormat("COM%d", port + 1);
    l.port.Close();
    l.connected = false;
    PurgeReceive();
    errno = 0;
    if (!l.port.Open(device)) {
        unsigned error = static_cast<unsigned>(errno);
        platform::MessageBox(platform::CFormat("Port: %s, Error %u", device.c_str(), error),
                             "OpenConnection", platform::MB_ICONWARNING);
        return 3103;
    }
    platform::SerialTimeouts immediate;
    immediate.read_interval_ms = platform::SerialTimeouts::kMax;
    l.port.SetTimeouts(immediate);
    // A new link starts in ASCII: the binary form of an earlier link would refuse the 7-bit
    // probes and could not serve an instrument found at 7 data bits.
    Framing().format = COM_ASCII;
    Framing().checksum = FALSE;
    Framing().extension = FALSE;
    l.connected = DetectServer(baud) == TRUE;
    if (!l.connected) return 3105;
    COM_SetFormat(COM_BINARY, FALSE, FALSE);
    return 0;
}

// The 80-byte announcement of new line parameters (procedure 105), sent without a reply.
static short AnnounceParams(const COM_PARAMS& p) {
    LinkState& l = Link();
    SetParmsArgs args{};
    args.zero = 0;
    args.type = static_cast<COM_L_PARMS_TYPE>(0);
    args.parm.rate = static_cast<COM_V24_RATE>(BaudToV24(p.baud));
    args.parm.parity = static_cast<COM_V24_PARITY>(ParityToV24(p.parity));
    args.parm.data_bits = static_cast<COM_V24_DBITS>(DBitsToV24(p.data_bits));
    std::memcpy(args.parm.terminator, l.terminator, 8);
    args.parm.fifth = 1;
    args.parm.sixth = 1;
    char data[80];
    short data_length = 0;
    if (short r = Encode(data, sizeof data, CodeSetParmsArgs, &args, data_length)) return r;
    char header[32];
    short header_length = 0;
    EncodeHeader(header, kRequest, 105, data, data_length, header_length);
    SendData(header, header_length);
    SendData(data, data_length);
    SendTerminator();
    Pause(1000);
    return 0;
}

}  // namespace garvik

using namespace garvik;

short COM_Init(INIT_MODE) {
    LinkState& l = Link();
    // A second start forgets nothing it holds: an open port is closed, not leaked.
    l.port.Close();
    l.initialised = true;
    COM_PARAMS p0 = kSet0, p2 = kSet12, p1 = kSet12;
    l.mode = COM_REMOTE;
    l.connected = false;
    COM_SetParams(static_cast<COM_PARAMS_TYPE>(0), p0);
    COM_SetParams(static_cast<COM_PARAMS_TYPE>(2), p2);
    l.sets[1] = p1;
    l.initialised = false;
    l.pc_accuracy = 15;
    l.timeout_s = 5;
    InitHardware();
    ResetCallState();
    InitERO();
    l.mode = COM_REMOTE;
    l.dialogs = TRUE;
    Framing() = FramingState{};
    return 0;
}

short COM_Init() {
    return COM_Init(static_cast<INIT_MODE>(0));
}
short COM_Stop(STOP_MODE) {
    return 0;
}

short COM_End() {
    LinkState& l = Link();
    if (!l.initialised) return 10;
    if (l.port.IsOpen()) {
        PurgeReceive();
        l.port.Close();
    }
    l.initialised = false;
    l.connected = false;
    Call().found_before = false;
    return 0;
}

short COM_SetParams(COM_PARAMS_TYPE set, COM_PARAMS& params) {
    LinkState& l = Link();
    if (!l.initialised) return 10;
    int index = static_cast<int>(set);
    if (l.mode != COM_REMOTE || index != 1) {
        if (index < 0 || index > 2) return 2;
        l.sets[index] = params;
        return 0;
    }
    if (params.parity == 0) params.parity = 1;
    if (Framing().format == COM_BINARY && params.data_bits != 1) return 3090;
    if (params.baud < 0 || params.baud > 4 || params.parity < 0 || params.parity > 3 ||
        (params.data_bits != 0 && params.data_bits != 1))
        return 2;
    if (params.data_bits == 0 && params.parity == 1) return 2;
    bool told = false;
    if (l.connected) {
        if (ParamsEqualOnLine(params, l.sets[1])) return 0;
        AnnounceParams(params);
        told = true;
    }
    if (!l.port.IsOpen() || ApplyActiveSet(params) != 0) {
        if (l.port.IsOpen())
            ShowError(IDS_SET_PARAMS_FAILED);
        else
            l.sets[1] = params;  // nothing to apply yet: the set waits for the port
    } else {
        l.sets[1] = params;
    }
    if (told) {
        Pause(1000);
        PurgeReceive();
    }
    return 0;
}

short COM_GetParams(COM_PARAMS_TYPE, COM_PARAMS& params) {
    params = Link().sets[1];
    return 0;
}

short COM_GetBaudRate(COM_BAUD_RATE& baud) {
    baud = static_cast<COM_BAUD_RATE>(Link().sets[1].baud);
    return Link().connected ? 0 : 3104;
}

short COM_SetTerminator(COM_PARAMS_TYPE set, const char* text) {
    LinkState& l = Link();
    if (!l.initialised) return 10;
    int index = static_cast<int>(set);
    if (!text || index < 0 || index > 2) return 2;
    if (std::strcmp(text, "\r\n") == 0) {
        l.sets[index].term = COM_TERM_CRLF;
        return 0;
    }
    if (text[0] == '\r' && index == 0) {
        l.sets[0].term = COM_TERM_CR;
        return 0;
    }
    return 2;
}

short COM_GetTerminator(COM_PARAMS_TYPE, char* text) {
    if (!Link().initialised) return 10;
    std::strcpy(text, Link().sets[1].term == COM_TERM_CR ? "\r" : "\r\n");
    return 0;
}

short GetCurrTerminator(char* text, short& length) {
    short r = COM_GetTerminator(static_cast<COM_PARAMS_TYPE>(1), text);
    if (r == 0) length = static_cast<short>(std::strlen(text));
    return r;
}

short COM_SetTimeOut(short seconds) {
    Link().timeout_s = seconds;
    return 0;
}
short COM_GetTimeOut(short& seconds) {
    seconds = Link().timeout_s;
    return 0;
}
short COM_SetPCAccuracy(short digits) {
    if (digits < 0 || digits > 15) return 2;
    Link().pc_accuracy = digits;
    return 0;
}
short COM_GetPCAccuracy(short& digits) {
    digits = Link().pc_accuracy;
    return 0;
}

short COM_SetMode(COM_MODE mode) {
    LinkState& l = Link();
    if (mode == 2 || mode == 3) return 5;
    if (mode == COM_REMOTE) {
        if (l.mode != COM_REMOTE) {
            l.connected = false;
            Call().found_before = false;
        }
        l.mode = COM_REMOTE;
        return 0;
    }
    l.mode = mode;
    return 0;
}
short COM_GetMode(COM_MODE& mode) {
    mode = static_cast<COM_MODE>(Link().mode);
    return 0;
}
BOOLE IsModeLocal() {
    return Link().mode != COM_REMOTE ? TRUE : FALSE;
}

short COM_UseWindow(COM_WINDOW window) {
    Link().owner = window;
    return 0;
}
short COM_UseWindow(unsigned) {
    return 0;
}

short COM_OpenPort(COM_PORT port) {
    short r = OpenAndDetect(port, COM_BAUD_9600);
    if (r == 0 && Link().connected) COM_EnableSignOff(TRUE);
    return r;
}

short COM_ClosePort() {
    LinkState& l = Link();
    if (l.mode != COM_REMOTE) return 0;
    if (!l.initialised) return 10;
    PurgeReceive();
    l.port.Close();
    l.connected = false;
    return 0;
}

short COM_CloseConnection() {
    return COM_ClosePort();
}

short COM_ResetBuffers() {
    PurgeReceive();
    return 0;
}

short IOS_SendV24Block(IOS_V24_CHANNEL, const void* bytes, unsigned short count, long) {
    LinkState& l = Link();
    if (count == 0) return 0;
    if (!l.port.IsOpen() || l.port.Write(bytes, count) != count) return 3075;
    return 0;
}

short COM_Output(const void* bytes, short count) {
    short r = SendData(bytes, count);
    if (r == 0) r = SendTerminator();
    return r;
}

namespace {

// For the time of one COM_Input: reads of the port come after waits (NextByte).
class ReadsAfterWaits {
public:
    ReadsAfterWaits() { Link().reads_follow_waits = true; }
    ~ReadsAfterWaits() { Link().reads_follow_waits = false; }
    ReadsAfterWaits(const ReadsAfterWaits&) = delete;
    ReadsAfterWaits& operator=(const ReadsAfterWaits&) = delete;
};

}  // namespace

short COM_Input(char* buffer, short size, short& length) {
    length = 0;
    if (size > 0) buffer[0] = 0;
    LinkState& l = Link();
    // A new line: the partner of an escape that an abandoned line never got is not taken from
    // this one (it would swallow the acknowledge '@' or the first byte of a reply).
    l.escape_pending = false;
    const long timeout = static_cast<long>(l.timeout_s) * 1000;
    const platform::Deadline deadline =
        timeout < 0 ? platform::Deadline::Never() : platform::Deadline(uint64_t(timeout));
    platform::SerialPort& port = l.port;
    const ReadsAfterWaits reads_after_waits;
    bool last_look = false;
    for (;;) {
        BOOLE complete = GetChars(buffer, length, size);
        if (length >= size) return 3100;
        if (complete) return 0;
        // Bytes dropped before a line (GetChars stops at each) leave others still to take.
        if (l.pending_begin < l.pending_end) continue;
        const bool expired = deadline.Expired();
        if (!port.IsOpen()) {
            if (expired) return 3077;
            platform::Sleep(deadline.SliceMs(20));
            continue;
        }
        // One poll, until the deadline, both waits and tells a gone device (unplugged, far end
        // closed), on which no byte will ever come and waiting would spin; the time-out may be
        // endless. A reply that comes a few bytes at a time costs a poll and a read per piece.
        const platform::InputWait waited =
            port.WaitForInput(expired ? platform::Deadline(0) : deadline);
        l.queue_taken = false;
        if (waited == platform::InputWait::HungUp) return 3076;
        // What the last look found is read before the time-out counts.
        if (expired && (waited != platform::InputWait::Readable || last_look)) return 3077;
        last_look = expired;
    }
}

short CTL_GetSysTime(long& ticks) {
    ticks = static_cast<long>(platform::GetTickCount());
    return 0;
}
short CTL_GetElapseSysTime(long start, long& elapsed) {
    elapsed = static_cast<long>(platform::GetTickCount() - static_cast<uint32_t>(start));
    return 0;
}

namespace garvik {
short GetVersionFromDLL(short& major, short& minor, short& build) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&GetVersionFromDLL), &info) || !info.dli_fname) return 0;
    auto block = platform::ReadVersionBlock(info.dli_fname);
    if (!block) return 0;
    major = static_cast<short>(block->file_version[0]);
    minor = static_cast<short>(block->file_version[1]);
    build = static_cast<short>(block->file_version[2]);
    return 0;
}
}  // namespace garvik

short COM_GetWinSWVersion(short& major, short& minor, short& build) {
    return GetVersionFromDLL(major, minor, build);
}

short COM_WinVersion(SW_VERSION& version) {
    short major = 0, minor = 0, build = 0;
    GetVersionFromDLL(major, minor, build);
    std::memset(&version, 0, sizeof version);
    std::strcpy(version.name, "TEKVOR/WIN-32");
    std::string v = platform::CFormat("%d.%02d", major, minor);
    std::strncpy(version.version, v.c_str(), sizeof version.version - 1);
    std::strncpy(version.date, __DATE__, sizeof version.date - 1);
    return 0;
}
