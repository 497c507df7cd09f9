#pragma once
// Remote-call client library: calls procedures of a surveying instrument over a serial line.
// Free functions with module-wide state (one set per process), 16-bit return codes (0 = success).
// Records are owned by the caller and cross by reference, except where a function takes one by
// value. Texts are single-byte (Windows-1252) C strings.
#include <cstddef>
#include <cstdint>

#include "instrument_rpc/export.h"

// ---- Enumerations (32 bits on the PC and on the line) ----
enum BOOLE : int32_t { FALSE = 0, TRUE = 1 };
enum ON_OFF_TYPE : int32_t { OFF = 0, ON = 1 };
enum COM_BAUD_RATE : int32_t {
    COM_BAUD_38400 = 0,
    COM_BAUD_19200 = 1,
    COM_BAUD_9600 = 2,
    COM_BAUD_4800 = 3,
    COM_BAUD_2400 = 4
};
enum COM_PARITY : int32_t {
    COM_PARITY_NONE0 = 0,
    COM_PARITY_NONE = 1,
    COM_PARITY_EVEN = 2,
    COM_PARITY_ODD = 3
};
enum COM_DATA_BITS : int32_t { COM_DATA_7 = 0, COM_DATA_8 = 1 };
enum COM_TERM : int32_t { COM_TERM_CR = 0, COM_TERM_CRLF = 1 };
enum COM_FLOW_CONTROL : int32_t {};
enum COM_PARAMS_TYPE : int32_t {};
enum COM_MODE : int32_t { COM_REMOTE = 0, COM_LOCAL = 1 };
enum COM_FORMAT : int32_t { COM_ASCII = 0, COM_BINARY = 1 };
enum COM_KRV_STATUS : int32_t {
    COM_KRV_OFF = 0,
    COM_KRV_ASLEEP = 1,
    COM_KRV_ON = 2,
    COM_KRV_UNDETERMINED = 4
};
// Instrument codes and pass-through values; their meaning lies with the instrument.
enum COM_V24_RATE : int32_t {};
enum COM_V24_PARITY : int32_t {};
enum COM_V24_DBITS : int32_t {};
enum COM_L_FLOW_CONTROL : int32_t {};
enum COM_L_PARMS_TYPE : int32_t {};
enum COM_KRV_STARTUP_MODE : int32_t {};
enum COM_KRV_STOP_MODE : int32_t {};
enum INIT_MODE : int32_t {};
enum STOP_MODE : int32_t {};
enum CSV_POWER_PATH : int32_t {};
enum CTL_LRSTATUS : int32_t {};
enum FLASHMEM : int32_t {};
enum RAMMEM : int32_t {};
enum MOT_GEAR : int32_t {};
enum BMM_ATTR_TYPE : int32_t {};
enum FIL_TEST_TYPE : int32_t {};
enum FIL_TEST_RESULTS : int32_t {};
enum IOS_V24_CHANNEL : int32_t {};
enum LDR_MEMORY_TY : int32_t {};
enum ATA_LOAD_FW_KIND : int32_t {};
enum EDM_LOAD_FW_KIND : int32_t {};
using COM_PORT = int32_t;  // 0..23 for COM1..COM24

// Owner window of the library's boxes and dialogs (opaque to the library).
using COM_WINDOW = void*;

// ---- Records ----
struct COM_PARAMS {
    int32_t baud;       // COM_BAUD_RATE
    int32_t parity;     // COM_PARITY
    int32_t data_bits;  // COM_DATA_BITS
    int32_t fourth;     // carried, not interpreted
    int32_t term;       // COM_TERM
    int32_t sixth;      // carried, not interpreted
};

struct SW_VERSION {
    char name[25];
    char version[7];
    char date[21];
};

struct DATIME {
    int16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

struct KRV_DEVICE {
    int32_t instrument_class;
    int32_t options;
};

#pragma pack(push, 4)
struct EDM_DEVICE_TYPE {
    int32_t kind[4];
    uint32_t value;
    double number;
};
#pragma pack(pop)

struct COM_L_PARM {
    COM_V24_RATE rate;
    COM_V24_PARITY parity;
    COM_V24_DBITS data_bits;
    unsigned char terminator[8];
    int32_t fifth;
    uint16_t sixth;
};

struct BMM_CHARSET_STAT {
    uint16_t value[3];
};

struct MEM_INFO {
    uint32_t a;
    int16_t b;
    uint32_t c;
    uint32_t d;
    uint32_t e;
};

struct MEM_FLASH_STATUS_TY {
    uint32_t a, b, c;
    uint16_t d, e;
};

struct TXT_LANG_TY {
    uint8_t number;
    char name[20];
};

struct FIL_DSTAT {
    unsigned char name[9];
    unsigned char ext[4];
    uint8_t attrib;
    uint16_t time;  // MS-DOS layout: hours, minutes, seconds / 2
    uint16_t date;  // MS-DOS layout: years since 1980, month, day
    uint32_t size;
};

struct FIL_DEVINFO {
    char label[12];
    uint32_t a;
    uint32_t b;
    char info[256];
};

struct FIL_CARD_STATUS {
    int32_t value[3];
};

constexpr uint16_t kBlockCapacity = 450;

struct FIL_BUFFER {
    uint8_t data[kBlockCapacity];
    uint16_t count;  // 0..450
};

// Loader records.
struct LDR_GEN_OBJ_TY {
    uint16_t kind;
    int32_t object_type;
    int16_t a, b;
    char name[20];
    uint32_t v[4];
};

struct LDR_OBJ_GEN_1100_TYPE {
    uint16_t kind, flags;
    int16_t a, b, c;
    char name[20];
    uint32_t v[4];
};

struct LDR_NAME_ULONG {
    char name[20];
    uint32_t value;
};
struct LDR_NAME_SHORT {
    char name[20];
    int16_t value;
};
struct LDR_SHORT_NAME_ULONG {
    char name[10];
    int16_t a;
    uint32_t b;
};

struct LDR_OBJ_C_TY {
    LDR_NAME_ULONG head[3];
    int16_t count;
    LDR_NAME_ULONG entries[20];
    int16_t a, b;
    LDR_SHORT_NAME_ULONG modules[15];
    char flag;
};
using LDR_OBJ_C_1100_TYPE = LDR_OBJ_C_TY;

struct LDR_OBJ_BASIC_TY {
    LDR_NAME_SHORT head[3];
    int16_t count;
    LDR_NAME_SHORT entries[20];
    uint32_t v[4];
};
using LDR_OBJ_BASIC_1100_TYPE = LDR_OBJ_BASIC_TY;

struct LDR_OBJ_TEXT_TY {
    char name[20];
    int16_t a;
    int32_t b;
    uint8_t c;
    int16_t d;
    uint16_t e;
    uint8_t f;
};

struct LDR_OBJ_TEXT_1100_TYPE {
    char name[20];
    int16_t a;
    int32_t b;
    uint8_t c;
    int16_t d;
    uint16_t e;
    uint8_t f;
    char text1[20];
    char text2[16];
};

constexpr uint16_t kCharSetBytes = 310;

struct LDR_OBJ_CHRSET_TY {
    int16_t a, b;
    uint8_t data[kCharSetBytes];
};

struct LDR_OBJ_CHRSET_1100_TYPE {
    int16_t a;
    unsigned char b, c;
    int16_t d;
    uint8_t data[kCharSetBytes];
};

struct LDR_BUFFER {
    uint8_t data[kBlockCapacity];
    uint16_t count;  // 0..450
};
using LDR_BUFFER_1100 = LDR_BUFFER;

// Text results that the instrument sends into a caller's buffer are bounded: a function that
// receives a text takes the buffer's size, by default this many bytes. A longer text is refused
// with 3074 and the buffer holds an empty text.
constexpr size_t kRpcTextSize = 256;

// ---- Library state and serial link ----
GARVIK107_API short COM_Init(INIT_MODE mode);
GARVIK107_API short COM_Init();
GARVIK107_API short COM_Stop(STOP_MODE mode);
GARVIK107_API short COM_End();
GARVIK107_API short COM_SetParams(COM_PARAMS_TYPE set, COM_PARAMS& params);
GARVIK107_API short COM_GetParams(COM_PARAMS_TYPE set, COM_PARAMS& params);
GARVIK107_API short COM_GetBaudRate(COM_BAUD_RATE& baud);
GARVIK107_API short COM_SetBaudRate(COM_BAUD_RATE baud);
GARVIK107_API short COM_SetTerminator(COM_PARAMS_TYPE set, const char* text);
GARVIK107_API short COM_GetTerminator(COM_PARAMS_TYPE set, char* text);
GARVIK107_API short GetCurrTerminator(char* text, short& length);
GARVIK107_API short COM_SetTimeOut(short seconds);
GARVIK107_API short COM_GetTimeOut(short& seconds);
GARVIK107_API short COM_SetPCAccuracy(short digits);
GARVIK107_API short COM_GetPCAccuracy(short& digits);
GARVIK107_API short COM_SetMode(COM_MODE mode);
GARVIK107_API short COM_GetMode(COM_MODE& mode);
GARVIK107_API BOOLE IsModeLocal();
GARVIK107_API short COM_UseWindow(COM_WINDOW window);
GARVIK107_API short COM_UseWindow(unsigned value);
GARVIK107_API short COM_OpenPort(COM_PORT port);
GARVIK107_API short COM_ClosePort();
GARVIK107_API short COM_OpenConnection(COM_PORT port, COM_BAUD_RATE& baud, short retries);
GARVIK107_API short COM_CloseConnection();
GARVIK107_API short COM_ResetBuffers();
GARVIK107_API short COM_Output(const void* bytes, short count);
GARVIK107_API short COM_Input(char* buffer, short size, short& length);
GARVIK107_API short COM_SetFormat(COM_FORMAT format, BOOLE checksum, BOOLE extension);
GARVIK107_API short COM_SetComFormat(COM_FORMAT format);
GARVIK107_API short COM_GetComFormat(COM_FORMAT& format);
GARVIK107_API short COM_GetKRVState(COM_KRV_STATUS& state);
GARVIK107_API short COM_SetConnDlgFlag(BOOLE on);
GARVIK107_API short COM_ShowDialogs(BOOLE on);
GARVIK107_API BOOLE bShowDialogs();
GARVIK107_API short COM_WinVersion(SW_VERSION& version);
GARVIK107_API short COM_GetWinSWVersion(short& major, short& minor, short& build);
GARVIK107_API short CTL_GetSysTime(long& ticks);
GARVIK107_API short CTL_GetElapseSysTime(long start, long& elapsed);
GARVIK107_API short IOS_SendV24Block(IOS_V24_CHANNEL channel, const void* bytes,
                                     unsigned short count, long);

// ---- Return codes ----
GARVIK107_API short COM_GetErrorText(short code, char* buffer);
GARVIK107_API void COM_ChkError(short code, const char* caption);
GARVIK107_API short COM_ViewError(short code, const char* caption);

// ---- Extended operations ----
GARVIK107_API short StartERO(unsigned short unused);
GARVIK107_API short COM_RunERO(short& result);
GARVIK107_API short COM_EROPoll(void* unused);
GARVIK107_API short COM_Abort();
GARVIK107_API short COM_SetERODlgFlag(BOOLE shown);
GARVIK107_API short COM_RegisterERO(void* instance, COM_WINDOW window);

// The progress window of an extended operation. The library draws nothing itself: a program
// installs a factory (the upload program's Qt dialog); without one no window exists.
class GARVIK107_API EroWindow {
public:
    virtual ~EroWindow() = default;
    virtual void SetStaticText(int control_id, const char* text) = 0;
    virtual void DisableAbortButton() = 0;
    // Handles pending UI events once (the message pump of the wait).
    virtual void PumpOne() = 0;
};
// `visible`: ERODLG (true) or the hidden ERODLGHIDE (false). `on_abort` is called by the
// window's Abort button. Returns nullptr when the window cannot be created.
using EroWindowFactory = EroWindow* (*)(bool visible, COM_WINDOW owner, void (*on_abort)());
GARVIK107_API void COM_SetEroWindowFactory(EroWindowFactory factory);

// ---- Remote procedures ----
#include "instrument_rpc/procedures.h"

// ---- VB_ twins ----
// Plain functions with the semantics of their function. Twins of remote procedures take their
// scalar inputs by reference. Twins that receive a text write its length into the 32-bit word in
// front of the caller's buffer (while automatic string translation is on, the default): the
// buffer must have that word and hold kRpcTextSize bytes.
#define VB(name, params, call, text) GARVIK107_API short name params;
#include "instrument_rpc/twins.def"
#undef VB
GARVIK107_API short VB_COM_AutoTranslateStrings(BOOLE on);
GARVIK107_API short VB_COM_Init();
GARVIK107_API short VB_COM_Start(long unused);
GARVIK107_API short VB_COM_STOP();
GARVIK107_API short VB_COM_OpenPort(short port, long baud_code, long parity_code,
                                    long data_bits_code, long);
GARVIK107_API short VB_COM_NewParameters(short port, long baud_code, long parity_code,
                                         long data_bits_code);
GARVIK107_API BOOLE VB_COM_IsPortOpen(long unused);
GARVIK107_API short VB_COM_SetProtocol(long unused);
GARVIK107_API short VB_COM_T_GetTimeout(long& seconds);
GARVIK107_API short VB_COM_T_SetTimeout(short& seconds);
GARVIK107_API short VB_COM_RegisterERO();
GARVIK107_API short VB_COM_GetComplexEROResult(short& result);
