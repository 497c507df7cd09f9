// The call cycle of every remote procedure, and finding the instrument on an opened port.
#include <cstring>

#include "instrument_rpc/src/call.h"
#include "instrument_rpc/src/instrument_rpc_strings.h"
#include "instrument_rpc/src/state.h"
#include "platform/message_box.h"

namespace garvik {

namespace {

constexpr char kStateLine[] = "%N1,0,255,,0%T0,0,0,:%R1P,1,0";  // 29 characters
constexpr char kOnLine[] = "%N1,0,255,,0%T0,0,0,:%R1P,0,0";

// These are the reply errors after which RpcCallEx sends the request again, each time using up one
// retry. Other codes end the call, apart from 3101, which has its own limit there.
bool Recoverable(short code) {
    switch (code) {
        case 3074:
        case 3075:
        case 3078:
        case 3080:
        case 3085:
        case 3093:
            return true;
        default:
            return false;
    }
}

short SendFixed(const char* text) {
    return COM_Output(text, static_cast<short>(std::strlen(text)));
}

}  // namespace

void ResetCallState() {
    Call() = CallState{};
    Link().owner = nullptr;
}

// Takes the instrument's state from a line it sent unasked, and leaves the state alone for other
// lines. For "%N1,0,255,,0%T0,0,0,:%R1P,1,0:0,2" the character at index 32 is '2', which is
// COM_KRV_ON. The length test keeps a shorter line from being read past its end.
void ParseStateLine(const char* line) {
    if (std::strncmp(line, kStateLine, 29) == 0) {
        // The new state is the digit at position 33 ("...:%R1P,1,0:0,<state>").
        if (strnlen(line, 33) == 33 && line[32] >= '0' && line[32] <= '9')
            Call().krv_state = line[32] - '0';
    } else if (std::strncmp(line, kOnLine, 29) == 0) {
        Call().krv_state = COM_KRV_ON;
    }
}

// A request from the other side is not carried out, whatever its number: it is answered with 3081,
// and the caller here gets 3076.
short RunRPC(uint16_t) {
    SendReply(3081);
    return 3076;
}

short RpcCallEx(uint16_t n, Coder arg_coder, void* args, Coder res_coder, void* results,
                int32_t special) {
    LinkState& l = Link();
    CallState& c = Call();
    if (l.mode != COM_REMOTE) return 5;
    if (!l.connected) return 3104;
    if (c.busy) return 3107;

    COM_KRV_STATUS state;
    // This also reads away lines that have already arrived, so a state change since the last call
    // counts now. While sign-off is disabled the state comes back as undetermined and the call
    // goes ahead.
    COM_GetKRVState(state);
    if (n != 111 && (state == COM_KRV_OFF || state == COM_KRV_ASLEEP)) {
        if (n != 112) SendTerminator();
        return state == COM_KRV_OFF ? 3109 : 3108;
    }
    bool no_reply = false;
    if (n == 112) {
        if (special == 0) {
            SendFixed("%R1Q,2:");
            c.krv_state = COM_KRV_OFF;
        } else if (special == 1) {
            SendFixed("%R1Q,112:1");
            c.krv_state = COM_KRV_ASLEEP;
        }
        no_reply = true;
    } else if ((n == 111 && special == 3) || n == 1) {
        SendFixed("%R1Q,1:");
        c.krv_state = COM_KRV_UNDETERMINED;
        no_reply = true;
    }
    // These requests get no reply to wait for. What arrives within two seconds is thrown away so
    // that the next call does not take it for its own answer.
    if (no_reply) {
        Pause(2000);
        PurgeReceive();
        return 0;
    }

    // The buffers are shared by every call. The busy flag turns away a call made from within the
    // wait for a reply, which would otherwise overwrite them.
    static char line[1024];
    static char data[1024];
    short line_length = 0;
    int passes = 0;
    bool send = true;
    short retries = c.retries;
    short header_result = -1;
    short position = 0;
    uint16_t number = 0;
    // Two limits apply: passes counts skipped lines and 3101 replies, while retries counts
    // recoverable errors. With retries at 2, a request whose replies keep failing is sent three
    // times before the error is returned.
    while (passes < 2) {
        if (send) {
            short data_length = 0;
            if (Encode(data, sizeof data, arg_coder, args, data_length)) return 3073;
            char header[32];
            short header_length = 0;
            EncodeHeader(header, kRequest, n, data, data_length, header_length);
            if (short r = SendFrame(header, header_length, data, data_length)) return r;
            send = false;
        }
        // The flag follows the argument as soon as the request is out, so when it is switched on,
        // the reply read below already marks the instrument as on.
        if (n == 115) c.sign_off = special ? TRUE : FALSE;
        c.busy = true;
        short r = COM_Input(line, sizeof line, line_length);
        c.busy = false;
        if (r) return r;
        if (c.sign_off) c.krv_state = COM_KRV_ON;
        // Both framing options are switched off before DecodeHeader runs, so this procedure's own
        // reply is already read without them.
        if (n == 13017) {
            Framing().checksum = FALSE;
            Framing().extension = FALSE;
        }
        // Such a line is not the reply. send stays false, so the loop reads on without repeating
        // the request.
        if (line[0] == '?' || (n == 12001 && std::strncmp(line, kStateLine, 29) == 0)) {
            ++passes;
            header_result = -1;
            continue;
        }
        header_result = DecodeHeader(line, line_length, kReply, position, number);
        // The rest of the damaged reply is given a second to arrive and is then dropped, because
        // the request is about to be sent again.
        if (header_result == 3093) {
            Pause(1000);
            PurgeReceive();
        }
        if (header_result == 0) break;
        if (header_result == 3101) {
            ++passes;
            send = true;
            continue;
        }
        if (Recoverable(header_result)) {
            if (--retries < 0) return header_result;
            send = true;
            continue;
        }
        return header_result;
    }
    // Two passes that only read past '?' lines decoded no header: nothing to decode.
    if (header_result == -1) return 3078;
    if (header_result != 0) return header_result;
    // An error reply that carries no results at all keeps the instrument's own code: reporting
    // it as a decoding failure would hide why the call failed.
    if (number != 0 && position >= line_length) return static_cast<short>(number);
    // When results are present but cannot be decoded, the decoding error takes precedence over the
    // instrument's own code.
    if (short r =
            Decode(line + position, static_cast<short>(line_length - position), res_coder, results))
        return r;
    return static_cast<short>(number);
}

short RpcCall(uint16_t n, Coder arg_coder, void* args, Coder res_coder, void* results) {
    return RpcCallEx(n, arg_coder, args, res_coder, results, 0);
}

BOOLE ProbeServer(const COM_PARAMS* set) {
    LinkState& l = Link();
    COM_PARAMS p = *set;
    COM_SetParams(static_cast<COM_PARAMS_TYPE>(1), p);
    const COM_PARAMS& now = l.sets[1];
    // If the settings did not come into force, set 1 differs from what was asked, and probing
    // would test the wrong line settings.
    if (now.baud != p.baud || now.parity != p.parity || now.data_bits != p.data_bits) return FALSE;
    l.timeout_s = 1;
    SendTerminator();
    Pause(500);
    // A late answer to an earlier attempt, at other settings, must not pass for this one's.
    PurgeReceive();
    SendFixed("%R1Q,0:");
    char reply[80] = {};  // a reply cut short leaves no stale bytes to search
    short length = 0;
    // The result is not needed: after a time-out the buffer holds what came in, and the search
    // below decides.
    COM_Input(reply, sizeof reply, length);
    l.timeout_s = 5;
    reply[sizeof reply - 1] = 0;
    bool found = std::strstr(reply, "%R1P") || std::strstr(reply, "@W1");
    if (found) {
        Call().found_before = true;
        Call().krv_state = COM_KRV_ON;
    }
    PurgeReceive();
    return found ? TRUE : FALSE;
}

// Tries settings from the likeliest to the rarest and closes the port if none is answered. The
// order is the settings that worked before, the caller's rate, three rounds of four common
// settings, then the wider search. 38400 baud is not in the lists, so it is probed only when the
// caller asks for it.
BOOLE DetectServer(COM_BAUD_RATE baud) {
    LinkState& l = Link();
    CallState& c = Call();
    // What a connection before left unread (the answer to a call it gave up on) is no
    // answer to the search.
    PurgeReceive();
    if (c.found_before) {
        COM_PARAMS p = l.sets[1];
        COM_SetParams(static_cast<COM_PARAMS_TYPE>(1), p);
        if (COM_NullProc() == 0) return TRUE;
        c.found_before = false;
    }
    // A device that has gone (unplugged, far end closed) answers at no setting: the search
    // ends there, where each further setting would fail to apply, with its box.
    const auto gone = [&l] { return l.port.IsOpen() && l.port.HungUp(); };
    auto probe = [&gone](int32_t b, int32_t parity, int32_t bits) {
        if (gone()) return false;
        COM_PARAMS p{b, parity, bits, 1, COM_TERM_CRLF, 1};
        return ProbeServer(&p) == TRUE;
    };
    const auto give_up = [&l] {
        PurgeReceive();
        l.port.Close();
        return FALSE;
    };
    if (baud != COM_BAUD_9600 && probe(baud, 1, 1)) return TRUE;
    for (int pass = 0; pass < 3; ++pass) {
        if (probe(2, 1, 1) || probe(1, 1, 1) || probe(3, 1, 1) || probe(4, 2, 0)) return TRUE;
    }
    if (gone()) return give_up();
    // With dialogs off, nobody is asked and the wider search simply runs.
    if (l.dialogs) {
        int answer = platform::MessageBox(Strings(), IDS_TRY_ALL_SETTINGS, LibraryText(IDS_CAPTION),
                                          platform::MB_ICONQUESTION | platform::MB_YESNO);
        if (answer == platform::IDNO) return give_up();
    }
    // Each rate is tried with no parity and 8 data bits, then with even and odd parity and 7 data
    // bits, twelve probes in all.
    for (int32_t b : {1, 2, 3, 4}) {
        if (probe(b, 1, 1) || probe(b, 2, 0) || probe(b, 3, 0)) return TRUE;
    }
    return give_up();
}

}  // namespace garvik

using namespace garvik;

short COM_OpenConnection(COM_PORT port, COM_BAUD_RATE& baud, short retries) {
    if (baud < 0 || baud > 4) return 2;
    LinkState& l = Link();
    short saved = l.timeout_s;
    l.timeout_s = 1;
    short r = OpenAndDetect(port, baud);
    if (r == 0 && l.connected) {
        Call().retries = retries < 1 ? 0 : retries;
        COM_EnableSignOff(TRUE);
    }
    // The caller learns the rate now in set 1, even when the search failed. The time-out is put
    // back because ProbeServer leaves it at 5 s.
    baud = static_cast<COM_BAUD_RATE>(l.sets[1].baud);
    l.timeout_s = saved;
    return r;
}

short COM_SetBaudRate(COM_BAUD_RATE baud) {
    if (!Link().connected) return 3104;
    COM_PARAMS p = Link().sets[1];
    p.baud = baud;
    return COM_SetParams(static_cast<COM_PARAMS_TYPE>(1), p);
}

// Reads the waiting lines with a zero time-out and keeps the last state reported. Lines of other
// kinds are lost, including a late reply to an earlier call. One time-out is followed by a second
// read before the loop gives up.
short COM_GetKRVState(COM_KRV_STATUS& state) {
    LinkState& l = Link();
    CallState& c = Call();
    if (!l.connected || !c.sign_off) {
        state = COM_KRV_UNDETERMINED;
        return 0;
    }
    short saved = l.timeout_s;
    l.timeout_s = 0;
    state = static_cast<COM_KRV_STATUS>(c.krv_state);
    char line[1024];
    for (;;) {
        short length = 0;
        short r = COM_Input(line, sizeof line, length);
        if (r == 3077) r = COM_Input(line, sizeof line, length);
        if (r != 0) break;
        ParseStateLine(line);
        state = static_cast<COM_KRV_STATUS>(c.krv_state);
    }
    l.timeout_s = saved;
    c.krv_state = state;
    return 0;
}

short COM_SetConnDlgFlag(BOOLE on) {
    Link().dialogs = on;
    return 0;
}
short COM_ShowDialogs(BOOLE on) {
    Link().dialogs = on;
    return 0;
}
BOOLE bShowDialogs() {
    return Link().dialogs;
}
