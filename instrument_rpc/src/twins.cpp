// The VB_ twins: plain exported functions that call their function and add the length word of
// received texts. Only these twins write that word; the library's own functions never do.
#include <cstring>

#include "instrument_rpc/garvik107.h"
#include "instrument_rpc/src/state.h"

using namespace garvik;

namespace garvik {
// Writes the text's length into the 32-bit word in front of the caller's buffer (the length word
// of a Basic string), when automatic string translation is on, whatever the call's result: the
// word then always tells what the buffer holds (an empty text after a refused one).
void SetVBStringLength(short, char* text) {
    if (!text || !Twin().translate) return;
    int32_t length = static_cast<int32_t>(strnlen(text, kRpcTextSize));
    std::memcpy(text - sizeof length, &length, sizeof length);
}
}  // namespace garvik

#define VB(name, params, call, text)  \
    short name params {               \
        short r = call;               \
        SetVBStringLength(r, (text)); \
        return r;                     \
    }
#include "instrument_rpc/twins.def"
#undef VB

short VB_COM_AutoTranslateStrings(BOOLE on) {
    Twin().translate = on;
    return 0;
}

short VB_COM_Init() {
    short r = COM_Init();
    if (r == 0) Twin().port_result = 3085;
    return r;
}

short VB_COM_Start(long) {
    return VB_COM_Init();
}

short VB_COM_STOP() {
    COM_Output("%R1Q,2:", 7);
    Pause(1000);
    if (Twin().port_result == 0) COM_ClosePort();
    Twin().port_result = 3085;
    return COM_Stop(static_cast<STOP_MODE>(0)), 0;
}

short VB_COM_OpenPort(short port, long baud_code, long parity_code, long data_bits_code, long) {
    short r = COM_OpenPort(port);
    Twin().port_result = r;
    if (r != 0) return r;
    COM_PARAMS p{};
    COM_GetParams(static_cast<COM_PARAMS_TYPE>(1), p);
    p.baud = V24ToBaud(static_cast<int32_t>(baud_code));
    p.parity = V24ToParity(static_cast<int32_t>(parity_code));
    p.data_bits = V24ToDBits(static_cast<int32_t>(data_bits_code));
    return COM_SetParams(static_cast<COM_PARAMS_TYPE>(1), p);
}

short VB_COM_NewParameters(short port, long baud_code, long parity_code, long data_bits_code) {
    return VB_COM_OpenPort(port, baud_code, parity_code, data_bits_code, 1);
}

BOOLE VB_COM_IsPortOpen(long) {
    return Twin().port_result == 0 ? TRUE : FALSE;
}
short VB_COM_SetProtocol(long) {
    return 0;
}

short VB_COM_T_GetTimeout(long& seconds) {
    short s = 0;
    COM_GetTimeOut(s);
    seconds = s;
    return 0;
}
short VB_COM_T_SetTimeout(short& seconds) {
    COM_SetTimeOut(seconds);
    return 0;
}
short VB_COM_RegisterERO() {
    return 0;
}
short VB_COM_GetComplexEROResult(short& result) {
    result = Ero().result;
    return 0;
}
