// Extended operations: started by the PC, ended by a request of the instrument, with a progress
// window that offers Abort.
#include <cstring>
#include <memory>

#include "instrument_rpc/src/instrument_rpc_strings.h"
#include "instrument_rpc/src/state.h"
#include "platform/clock.h"

namespace garvik {
namespace {

// Runs an extended operation on the shared Ero() state. StartERO sends the opening call and marks
// the operation active; COM_RunERO then repeats COM_EROPoll, which gathers a line in the state's
// buffer and passes it to COM_ExecCmnd. That function either ends the operation through
// EROTerminate or hands the request to RunRPC. An abort only sends a message and starts a
// deadline, so the end still comes from the instrument or from the poll after the deadline.
EroWindowFactory g_factory = nullptr;
constexpr uint32_t kAbortWaitMs = 4000;

void DestroyWindow() {
    Ero().window.reset();
}

void OnAbortButton() {
    COM_Abort();
}

}  // namespace

void InitERO() {
    EroState& e = Ero();
    DestroyWindow();
    e.active = false;
    e.aborting = false;
    e.abort_deadline = platform::Deadline::Never();
    e.shown = TRUE;
    e.result = 1;
    e.polling = false;
    e.fill = 0;
    e.args = nullptr;
    e.args_length = 0;
}

short EROTerminate(uint16_t number, const char* args, short args_length) {
    EroState& e = Ero();
    e.active = false;
    DestroyWindow();
    if (number == 65535) {
        uint16_t result = 0;
        if (Framing().format == COM_BINARY) {
            // High byte first: 0x01 0x02 gives 258. Fewer than two bytes leave the result 0.
            if (args_length >= 2)
                result = static_cast<uint16_t>((static_cast<uint8_t>(args[0]) << 8) |
                                               static_cast<uint8_t>(args[1]));
        } else {
            // The sign is taken off before the digits are read, so "-5" is read as 5 from position
            // 1 and then negated.
            short pos = 0;
            bool negative = args_length > 0 && args[0] == '-';
            if (negative) pos = 1;
            result = static_cast<uint16_t>(ReadShort(args, pos, args_length));
            if (negative) result = static_cast<uint16_t>(-static_cast<int16_t>(result));
        }
        e.result = static_cast<short>(result);
    }
    Framing().transaction = 0;
    SendReply(0);
    PurgeReceive();
    // Only 65535 carries a result; COM_RunERO tells the two endings apart by 3099 and 8.
    return number == 65535 ? 3099 : 8;
}

short COM_ExecCmnd(const char* line, short length, BOOLE&) {
    EroState& e = Ero();
    short position = 0;
    uint16_t number = 0;
    short r = DecodeHeader(line, length, kRequest, position, number);
    if (r != 0) {
        Framing().transaction = 0;
        if (r != 3094) SendReply(r);
        return r;
    }
    const char* args = line + position;
    short args_length = static_cast<short>(length - position);
    // Tested before the aborting flag, so an ending request still gets through while an abort is
    // pending; other requests are then dropped without a reply.
    if (number == 8 || number == 32767 || number == 65535)
        return EROTerminate(number, args, args_length);
    if (e.aborting) return 0;
    // Points into the caller's line, not a copy, so it holds only as long as that buffer is
    // unchanged.
    e.args = args;
    e.args_length = args_length;
    return RunRPC(number);
}

}  // namespace garvik

using namespace garvik;

void COM_SetEroWindowFactory(EroWindowFactory factory) {
    g_factory = factory;
}

short StartERO(unsigned short) {
    EroState& e = Ero();
    e.aborting = false;
    short r = RpcCall(32768, CodeVoid, nullptr, CodeVoid, nullptr);
    if (r != 0 && r != 3074) return r;
    DestroyWindow();
    if (g_factory) e.window.reset(g_factory(e.shown == TRUE, Link().owner, OnAbortButton));
    if (!e.window) {
        // Without a factory the program chose to show no window: only a failed one is an error.
        if (g_factory) ShowError(IDS_NO_DIALOG);
    } else {
        e.window->SetStaticText(1002, LibraryText(IDS_TRANSMITTING));
    }
    e.fill = 0;
    // Set last: until then COM_Abort returns 3106 and sends nothing.
    e.active = true;
    return 0;
}

short COM_Abort() {
    EroState& e = Ero();
    if (!e.active) return 3106;
    if (e.window) {
        e.window->SetStaticText(-1, LibraryText(IDS_ABORT_REQUESTED));
        e.window->DisableAbortButton();
    }
    Framing().transaction = 0;
    if (Framing().format == COM_BINARY) {
        // The last two bytes are 0x7FFF, the same 32767 that the ASCII form spells out.
        const uint8_t abort[] = {0x21, 0x00, 0x7F, 0xFF};
        COM_Output(abort, sizeof abort);
    } else {
        COM_Output("%R1Q,32767:", 11);
    }
    e.aborting = true;
    e.abort_deadline = platform::Deadline(kAbortWaitMs);
    return 0;
}

short COM_EROPoll(void*) {
    EroState& e = Ero();
    // A nested call, made while a request is being run, gets the "nothing yet" code and leaves the
    // buffer alone.
    if (e.polling) return 3076;
    // An unanswered abort ends the operation locally, window or not: nothing else would.
    if (e.aborting && e.abort_deadline.Expired()) {
        e.aborting = false;
        e.active = false;
        DestroyWindow();
        e.result = 8;
        Pause(500);
        PurgeReceive();
        return 8;
    }
    e.polling = true;
    BOOLE complete = GetChars(e.buffer, e.fill, sizeof e.buffer);
    short r;
    // Tested before completeness, so even a finished line that exactly fills the buffer is dropped
    // with 3100.
    if (e.fill >= static_cast<short>(sizeof e.buffer)) {
        e.fill = 0;
        r = 3100;
    } else if (!complete) {
        r = 3076;
    } else {
        BOOLE unused = FALSE;
        short length = e.fill;
        // Emptied before the request runs, so the next line starts at the front of the buffer.
        e.fill = 0;
        r = COM_ExecCmnd(e.buffer, length, unused);
    }
    e.polling = false;
    return r;
}

short COM_RunERO(short& result) {
    for (;;) {
        short r = COM_EROPoll(nullptr);
        if (r == 3076) {
            // The window is fetched anew on each pass because a poll may have destroyed it.
            if (Ero().window) Ero().window->PumpOne();
            WaitForInput(20);
            continue;
        }
        if (r == 3099) {
            result = Ero().result;
            return 3099;
        }
        if (r == 8 || r == 32767) return 8;
        return 2;
    }
}

short COM_SetERODlgFlag(BOOLE shown) {
    Ero().shown = shown;
    return 0;
}

short COM_RegisterERO(void*, COM_WINDOW window) {
    return COM_UseWindow(window);
}
