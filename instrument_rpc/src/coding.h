#pragma once
// Argument and result coding: one stream over a byte buffer, a table of primitive operations per
// line format, and type coders that pick the operation for the stream's mode. A record coder is a
// sequence of type coders in field order and serves encode, decode and free alike.
#include <cstddef>
#include <cstdint>

struct CODE_STREAM;
using CODE_OP = bool (*)(CODE_STREAM*, void* value, void* aux);
using CODE_OPS = CODE_OP[40];
using Coder = bool (*)(CODE_STREAM*, void* values);

enum CodeMode : int32_t { kEncode = 0, kDecode = 1, kFree = 2 };

struct CODE_STREAM {
    int32_t mode = kEncode;
    const CODE_OP* ops = nullptr;
    uint8_t* cursor = nullptr;
    uint8_t* start = nullptr;
    int32_t left = 0;
};

// Slot numbers of the operation table.
enum CodeSlot : int {
    kSlotVoid = 0,
    kSlotDouble = 2,
    kSlotFloat = 4,
    kSlotLong = 6,
    kSlotULong = 8,
    kSlotShort = 10,
    kSlotUShort = 12,
    kSlotWChar = 14,
    kSlotChar = 16,
    kSlotUChar = 18,
    kSlotBlock = 20,
    kSlotBytes = 22,
    kSlotShortEnc = 24,
    kSlotArrayStartEnc = 25,
    kSlotSepEnc = 26,
    kSlotTextStartEnc = 27,
    kSlotBlockStartEnc = 28,
    kSlotTextEndEnc = 29,
    kSlotArrayEndEnc = 30,
    kSlotArrayStartDec = 31,
    kSlotSepDec = 32,
    kSlotTextStartDec = 33,
    kSlotBlockStartDec = 34,
    kSlotTextEndDec = 35,
    kSlotArrayEndDec = 36,
    kSlotLength = 37,
    kSlotSeek = 38,
    kSlotClear = 39,
};

const CODE_OP* AsciiOps();
const CODE_OP* BinaryOps();

void InitStream(CODE_STREAM* s, void* buffer, unsigned size, int32_t mode, int32_t format);

// Encodes `values` with `coder` in the current line format; 3073 on failure.
short Encode(void* buffer, short size, Coder coder, void* values, short& length);
// Decodes `length` bytes of `data`; 3074 on failure.
short Decode(const void* data, short length, Coder coder, void* values);

bool CodeVoid(CODE_STREAM* s, void* values);
bool CodeDouble(CODE_STREAM* s, double* v);
bool CodeLong(CODE_STREAM* s, int32_t* v);
bool CodeULong(CODE_STREAM* s, uint32_t* v);
bool CodeShort(CODE_STREAM* s, int16_t* v);
bool CodeUShort(CODE_STREAM* s, uint16_t* v);
bool CodeWideChar(CODE_STREAM* s, uint16_t* v);
bool CodeChar(CODE_STREAM* s, char* v);
bool CodeUChar(CODE_STREAM* s, unsigned char* v);
bool CodeEnum(CODE_STREAM* s, int32_t* v);
bool CodeByte(CODE_STREAM* s, uint8_t* v);
bool CodeBytes(CODE_STREAM* s, uint8_t* data, uint16_t* count, uint16_t n, uint16_t capacity);
bool CodeBlock(CODE_STREAM* s, uint8_t* data, uint16_t* count, uint16_t capacity);
// A NUL-terminated text. Decoding writes at most `capacity` bytes (NUL included) and fails on a
// longer text; the buffer then holds an empty text.
bool CodeString(CODE_STREAM* s, char** text, size_t capacity);
// A text field of n bytes: at most n-1 characters and the NUL.
bool CodeTextField(CODE_STREAM* s, char* field, size_t n);
bool CodeSRecord(CODE_STREAM* s, char** text, size_t capacity);

void ReverseByteOrder(uint8_t* bytes, short n);
uint8_t BDCToBin(const char** cursor);
uint8_t BinToBDC(const uint8_t** bytes, char** text);

// The double text of the ASCII form with `digits` decimals ("2e+020", "1.5", "0").
bool FormatDouble(double value, int digits, char* out, size_t size);
