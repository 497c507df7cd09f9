/*
 * Turns typed values into the bytes of a request and reply bytes back into values, in an ASCII or
 * a binary form. Encode and Decode prepare one shared stream and hand it to a coder, which calls
 * the Code functions field by field. Those go through a table of 40 operations chosen by the
 * framing format, so the same coder serves both forms and both directions. Because the stream is
 * shared, one coding must finish before the next starts. A step that fails returns false, and this
 * ends as 3073 when encoding or 3074 when decoding.
 */
#include "instrument_rpc/src/coding.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "instrument_rpc/src/state.h"
#include "platform/c_locale.h"

namespace {

// ---- stream primitives ----
bool Take(CODE_STREAM* s, int n) {
    // Only checks that n bytes are left; moving the cursor is the job of Advance. A caller that is
    // refused therefore leaves the stream where it was.
    if (s->left - n < 0) return false;
    return true;
}
void Advance(CODE_STREAM* s, int n) {
    s->cursor += n;
    s->left -= n;
}
bool Put(CODE_STREAM* s, const char* text, size_t n) {
    if (!Take(s, static_cast<int>(n))) return false;
    std::memcpy(s->cursor, text, n);
    Advance(s, static_cast<int>(n));
    return true;
}
bool PutByte(CODE_STREAM* s, uint8_t b) {
    return Put(s, reinterpret_cast<char*>(&b), 1);
}
// The end of the data gives -1, which no byte can equal, since bytes are read as 0 to 255.
int Peek(const CODE_STREAM* s) {
    return s->left > 0 ? *s->cursor : -1;
}
bool IsControl(int c) {
    return c >= 0 && (c < 0x20 || c == 0x7F);
}
int HexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Consumes the character only on a match. The cast matters for characters above 0x7F, which a
// signed char would make negative.
bool Expect(CODE_STREAM* s, char c) {
    if (Peek(s) != static_cast<uint8_t>(c)) return false;
    Advance(s, 1);
    return true;
}
// The comma is optional because Encode drops the one after the last value of a line.
void SkipComma(CODE_STREAM* s) {
    if (Peek(s) == ',') Advance(s, 1);
}

// ---- binary numbers ----
bool PutBig(CODE_STREAM* s, uint64_t v, int n) {
    if (!Take(s, n)) return false;
    // The most significant byte goes first, whatever the byte order of the PC: 0x1234 in two bytes
    // is sent as 12 34.
    for (int i = n - 1; i >= 0; --i) {
        *s->cursor = static_cast<uint8_t>(v >> (8 * i));
        Advance(s, 1);
    }
    return true;
}
bool GetBig(CODE_STREAM* s, uint64_t* v, int n) {
    if (!Take(s, n)) return false;
    uint64_t r = 0;
    for (int i = 0; i < n; ++i) {
        r = (r << 8) | *s->cursor;
        Advance(s, 1);
    }
    *v = r;
    return true;
}

// ---- ASCII numbers ----
bool ReadNumber(CODE_STREAM* s, bool is_signed, int64_t* out) {
    // Reads a decimal number, or a hexadecimal one after "0x". A comma ends the number and is
    // consumed; a control character or the end of the data ends it and stays. An empty field reads
    // as 0.
    bool negative = false;
    if (Peek(s) == '-') {
        if (!is_signed) return false;
        negative = true;
        Advance(s, 1);
    }
    int base = 10;
    if (Peek(s) == '0' && s->left >= 2 && (s->cursor[1] == 'x' || s->cursor[1] == 'X')) {
        base = 16;
        Advance(s, 2);
    }
    uint64_t value = 0;
    for (;;) {
        int c = Peek(s);
        if (c < 0 || c == 0 || IsControl(c)) break;
        if (c == ',') {
            Advance(s, 1);
            break;
        }
        int d = HexValue(c);
        // HexValue also knows the letters, so the test against base is what refuses "1a" without
        // its prefix.
        if (d < 0 || d >= base) return false;
        value = value * base + d;
        // Checking after each digit keeps the 64-bit value from overflowing, however many digits
        // arrive.
        if (value > 0xFFFFFFFFull) return false;
        Advance(s, 1);
    }
    *out = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    return true;
}
bool WriteText(CODE_STREAM* s, const std::string& t) {
    return Put(s, t.data(), t.size());
}
// Each number is followed by its comma. The bracket operations may overwrite that comma later, and
// Encode removes the last one. 24 bytes hold the longest 64-bit number, 20 characters, and the
// comma.
bool WriteSigned(CODE_STREAM* s, long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    *r.ptr++ = ',';
    return Put(s, buf, r.ptr - buf);
}
bool WriteUnsigned(CODE_STREAM* s, unsigned long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    *r.ptr++ = ',';
    return Put(s, buf, r.ptr - buf);
}
// Collects at most 30 characters that can belong to a number and leaves the rest in the stream. A
// field without such characters gives 0.0 and still counts as read.
bool ReadFloating(CODE_STREAM* s, double* out) {
    char buf[31];
    int n = 0;
    while (n < 30) {
        int c = Peek(s);
        // The test for 0 is needed because strchr also finds the terminating zero of its own list.
        if (c < 0 || !std::strchr("0123456789+-eE.", c) || c == 0) break;
        buf[n++] = static_cast<char>(c);
        Advance(s, 1);
    }
    buf[n] = 0;
    *out = n ? platform::LeadingDouble(std::string_view(buf, n)) : 0.0;
    SkipComma(s);
    return true;
}

// ---- ASCII characters ----
bool EncodeAsciiChar(CODE_STREAM* s, unsigned c, bool wide) {
    // A wide zero writes nothing, so an empty wide character travels as an empty pair of quotes or
    // nothing at all.
    if (wide && c == 0) return true;
    // These characters have a meaning in the line itself, so they travel behind a backslash.
    // DecodeAsciiChar undoes this and refuses a bare percent sign.
    if (c == '"' || c == '%' || c == '\\' || c == '~') {
        char t[2] = {'\\', static_cast<char>(c)};
        return Put(s, t, 2);
    }
    if (c >= 0x20 && c <= 0x7F) return PutByte(s, static_cast<uint8_t>(c));
    // Other bytes become hexadecimal escapes of fixed width: 0xE4 is written as \xe4, or as \x00e4
    // when wide. The fixed width tells the decoder where the escape ends.
    std::string t =
        wide ? platform::CFormat("\\x%04x", c & 0xFFFF) : platform::CFormat("\\x%02x", c & 0xFF);
    return WriteText(s, t);
}
// Decodes one character; a double quote gives 0 without being consumed.
bool DecodeAsciiChar(CODE_STREAM* s, unsigned* out, bool wide) {
    int c = Peek(s);
    if (c < 0) return false;
    if (c == '"') {
        *out = 0;
        return true;
    }
    if (c == '%') return false;
    Advance(s, 1);
    if (c != '\\') {
        *out = static_cast<unsigned>(c);
        return true;
    }
    int e = Peek(s);
    if (e == '"' || e == '%' || e == '\\' || e == '~') {
        Advance(s, 1);
        *out = static_cast<unsigned>(e);
        return true;
    }
    if (e != 'x' && e != 'X') return false;
    Advance(s, 1);
    int digits = wide ? 4 : 2;
    // An escape cut short by the end of the data is refused before its digits are read.
    if (s->left < digits) return false;
    unsigned v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexValue(s->cursor[i]);
        if (d < 0) return false;
        v = v * 16 + d;
    }
    Advance(s, digits);
    *out = v;
    return true;
}

// ---- ASCII operations ----
bool AVoidDec(CODE_STREAM* s, void*, void*) {
    int c = Peek(s);
    return c < 0 || IsControl(c);
}
// The zero is written without moving the cursor, so it does not count towards the encoded length.
bool AVoidEnc(CODE_STREAM* s, void*, void*) {
    if (!Take(s, 1)) return false;
    *s->cursor = 0;
    return true;
}
bool ADoubleDec(CODE_STREAM* s, void* v, void*) {
    return ReadFloating(s, static_cast<double*>(v));
}
bool ADoubleEnc(CODE_STREAM* s, void* v, void*) {
    char buf[64];
    if (!FormatDouble(*static_cast<double*>(v), garvik::Link().pc_accuracy, buf, sizeof buf))
        return false;
    size_t n = std::strlen(buf);
    // The comma takes the place of the terminating zero, which Put does not need because it is
    // given the length.
    buf[n++] = ',';
    return Put(s, buf, n);
}
bool AFloatDec(CODE_STREAM* s, void* v, void*) {
    double d;
    if (!ReadFloating(s, &d)) return false;
    *static_cast<float*>(v) = static_cast<float>(d);
    return true;
}
bool AFloatEnc(CODE_STREAM* s, void* v, void*) {
    // The exponent has three digits, as in the double text ("1.500000e+000").
    std::string t = platform::CFormat("%.6e", *static_cast<float*>(v));
    size_t e = t.find('e');
    // For 1.5 the C library writes "1.500000e+00", with four characters from the 'e' on, so one
    // zero is inserted after the sign.
    if (e != std::string::npos && t.size() - e < 5) t.insert(e + 2, 5 - (t.size() - e), '0');
    return WriteText(s, t + ',');
}
// The number is read in 64 bits and then narrowed without a range check of its own: 65535 read
// into an int16_t gives -1.
template <typename T, bool Signed>
bool ANumDec(CODE_STREAM* s, void* v, void*) {
    int64_t n;
    if (!ReadNumber(s, Signed, &n)) return false;
    *static_cast<T*>(v) = static_cast<T>(n);
    return true;
}
template <typename T>
bool ANumEnc(CODE_STREAM* s, void* v, void*) {
    if constexpr (std::is_signed_v<T>)
        return WriteSigned(s, *static_cast<T*>(v));
    else
        return WriteUnsigned(s, *static_cast<T*>(v));
}
bool AWCharDec(CODE_STREAM* s, void* v, void*) {
    unsigned c;
    if (!DecodeAsciiChar(s, &c, true)) return false;
    *static_cast<uint16_t*>(v) = static_cast<uint16_t>(c);
    return true;
}
bool AWCharEnc(CODE_STREAM* s, void* v, void*) {
    return EncodeAsciiChar(s, *static_cast<uint16_t*>(v), true);
}
bool ACharDec(CODE_STREAM* s, void* v, void*) {
    unsigned c;
    if (!DecodeAsciiChar(s, &c, false)) return false;
    *static_cast<uint8_t*>(v) = static_cast<uint8_t>(c);
    return true;
}
bool ACharEnc(CODE_STREAM* s, void* v, void*) {
    return EncodeAsciiChar(s, *static_cast<uint8_t*>(v), false);
}
// Byte runs: aux points at {count, capacity}.
struct BytesAux {
    // Receives the number of bytes decoded. Encoding takes its length from n instead, and capacity
    // limits only decoding.
    uint16_t* count;
    uint16_t n;
    uint16_t capacity;
};
bool PutHexPairs(CODE_STREAM* s, const uint8_t* data, uint16_t n) {
    static const char kHex[] = "0123456789abcdef";
    if (!Take(s, 2 * n)) return false;
    for (uint16_t i = 0; i < n; ++i) {
        s->cursor[0] = kHex[data[i] >> 4];
        s->cursor[1] = kHex[data[i] & 15];
        Advance(s, 2);
    }
    return true;
}
// Stops at the first two characters that are not both hexadecimal digits, so a single leftover
// digit stays for the caller to judge. More pairs than capacity fail, and count is written only on
// success.
bool ReadHexPairs(CODE_STREAM* s, uint8_t* data, BytesAux* a) {
    uint16_t n = 0;
    while (s->left >= 2 && HexValue(s->cursor[0]) >= 0 && HexValue(s->cursor[1]) >= 0) {
        if (n >= a->capacity) return false;
        data[n++] = static_cast<uint8_t>(HexValue(s->cursor[0]) * 16 + HexValue(s->cursor[1]));
        Advance(s, 2);
    }
    *a->count = n;
    return true;
}
bool ABlockDec(CODE_STREAM* s, void* v, void* aux) {
    auto* a = static_cast<BytesAux*>(aux);
    if (!Expect(s, '\'')) return false;
    if (!ReadHexPairs(s, static_cast<uint8_t*>(v), a)) return false;
    if (!Expect(s, '\'')) return false;
    SkipComma(s);
    return true;
}
bool ABlockEnc(CODE_STREAM* s, void* v, void* aux) {
    auto* a = static_cast<BytesAux*>(aux);
    return PutByte(s, '\'') && PutHexPairs(s, static_cast<uint8_t*>(v), a->n) && Put(s, "',", 2);
}
bool ABytesDec(CODE_STREAM* s, void* v, void* aux) {
    auto* a = static_cast<BytesAux*>(aux);
    if (Peek(s) == '\'') Advance(s, 1);
    if (!ReadHexPairs(s, static_cast<uint8_t*>(v), a)) return false;
    int c = Peek(s);
    if (c == '\'') Advance(s, 1);
    // After the digits only an apostrophe, a comma, a zero, a control character or the end may
    // follow. "'0aff'," gives the bytes 0A FF, while "0af," is refused because of its odd digit.
    if (c != '\'' && c != ',' && c != 0 && c >= 0 && !IsControl(c)) return false;
    SkipComma(s);
    return true;
}
bool ABytesEnc(CODE_STREAM* s, void* v, void* aux) {
    auto* a = static_cast<BytesAux*>(aux);
    return PutHexPairs(s, static_cast<uint8_t*>(v), a->n) && PutByte(s, ',');
}
bool APutChar(CODE_STREAM* s, char c) {
    return PutByte(s, static_cast<uint8_t>(c));
}
bool AShortEnc24(CODE_STREAM* s, void* v, void*) {
    return WriteSigned(s, *static_cast<int16_t*>(v));
}
// The bracket replaces the comma of the value before it, so "5," becomes "5(". The comparison with
// start keeps the look back inside the buffer.
bool AArrayStartEnc(CODE_STREAM* s, void*, void*) {
    if (s->cursor > s->start && s->cursor[-1] == ',') {
        s->cursor[-1] = '(';
        return true;
    }
    return APutChar(s, '(');
}
bool ASepEnc(CODE_STREAM* s, void*, void*) {
    return APutChar(s, ',');
}
bool AQuoteEnc(CODE_STREAM* s, void*, void*) {
    return APutChar(s, '"');
}
bool AApoEnc(CODE_STREAM* s, void*, void*) {
    return APutChar(s, '\'');
}
bool ATextEndEnc(CODE_STREAM* s, void*, void*) {
    return Put(s, "\",", 2);
}
// The comma of the last element turns into the bracket and a new one follows: "(1,2," becomes
// "(1,2),". With no comma in front, both characters are appended.
bool AArrayEndEnc(CODE_STREAM* s, void*, void*) {
    if (s->cursor > s->start && s->cursor[-1] == ',') {
        s->cursor[-1] = ')';
        return APutChar(s, ',');
    }
    return Put(s, "),", 2);
}
bool AArrayStartDec(CODE_STREAM* s, void*, void*) {
    return Expect(s, '(');
}
bool ASepDec(CODE_STREAM* s, void*, void*) {
    return Expect(s, ',');
}
bool AQuoteDec(CODE_STREAM* s, void*, void*) {
    return Expect(s, '"');
}
bool AApoDec(CODE_STREAM* s, void*, void*) {
    return Expect(s, '\'');
}
bool ATextEndDec(CODE_STREAM* s, void*, void*) {
    if (!Expect(s, '"')) return false;
    SkipComma(s);
    return true;
}
bool AArrayEndDec(CODE_STREAM* s, void*, void*) {
    return Expect(s, ')') && Expect(s, ',');
}
// Reports the bytes from the start of the buffer to the cursor. It works alike in both formats and
// stands in both tables.
bool Length(CODE_STREAM* s, void* v, void*) {
    *static_cast<int32_t*>(v) = static_cast<int32_t>(s->cursor - s->start);
    return true;
}
bool Seek(CODE_STREAM* s, void* v, void*) {
    int32_t to = *static_cast<int32_t*>(v);
    // Bytes passed plus bytes left is the size of the whole buffer, so Seek can move either way.
    // In a buffer of 100 with the cursor at 30, seeking to 10 leaves 90.
    int32_t total = static_cast<int32_t>(s->cursor - s->start) + s->left;
    if (to < 0 || to > total) return false;
    s->cursor = s->start + to;
    s->left = total - to;
    return true;
}
bool Clear(CODE_STREAM*, void*, void*) {
    return true;
}
bool Nothing(CODE_STREAM*, void*, void*) {
    return true;
}

// ---- binary operations ----
template <typename T, typename Wire, int N>
bool BNumDec(CODE_STREAM* s, void* v, void*) {
    // The bytes are gathered into an unsigned integer of the same width and copied bit for bit, so
    // a double or a negative number arrives unchanged.
    uint64_t r;
    if (!GetBig(s, &r, N)) return false;
    Wire w = static_cast<Wire>(r);
    std::memcpy(v, &w, sizeof(T));
    return true;
}
template <typename T, typename Wire, int N>
bool BNumEnc(CODE_STREAM* s, void* v, void*) {
    Wire w;
    std::memcpy(&w, v, sizeof(T));
    return PutBig(s, w, N);
}
// A run starts with its 16-bit count. The count is checked against both the caller's capacity and
// the bytes left before anything is copied.
bool BBytesDec(CODE_STREAM* s, void* v, void* aux) {
    auto* a = static_cast<BytesAux*>(aux);
    uint64_t n;
    if (!GetBig(s, &n, 2)) return false;
    if (n > a->capacity || !Take(s, static_cast<int>(n))) return false;
    std::memcpy(v, s->cursor, n);
    Advance(s, static_cast<int>(n));
    *a->count = static_cast<uint16_t>(n);
    return true;
}
bool BBytesEnc(CODE_STREAM* s, void* v, void* aux) {
    auto* a = static_cast<BytesAux*>(aux);
    return PutBig(s, a->n, 2) && Put(s, static_cast<char*>(v), a->n);
}

// The address of this table is also the mark of an ASCII stream, since IsAscii compares against
// it. Streams must point at the table itself, not at a copy.
CODE_OPS g_ascii;
CODE_OPS g_binary;

}  // namespace

// The position in this list is the slot number, so entries must not be moved. Up to index 23 each
// decoder is followed directly by its encoder, which Dispatch relies on; from 24 on each entry
// stands alone and is reached through Op.
const CODE_OP* AsciiOps() {
    CODE_OP t[40] = {AVoidDec,
                     AVoidEnc,
                     ADoubleDec,
                     ADoubleEnc,
                     AFloatDec,
                     AFloatEnc,
                     ANumDec<int32_t, true>,
                     ANumEnc<int32_t>,
                     ANumDec<uint32_t, false>,
                     ANumEnc<uint32_t>,
                     ANumDec<int16_t, true>,
                     ANumEnc<int16_t>,
                     ANumDec<uint16_t, false>,
                     ANumEnc<uint16_t>,
                     AWCharDec,
                     AWCharEnc,
                     ACharDec,
                     ACharEnc,
                     ACharDec,
                     ACharEnc,
                     ABlockDec,
                     ABlockEnc,
                     ABytesDec,
                     ABytesEnc,
                     AShortEnc24,
                     AArrayStartEnc,
                     ASepEnc,
                     AQuoteEnc,
                     AApoEnc,
                     ATextEndEnc,
                     AArrayEndEnc,
                     AArrayStartDec,
                     ASepDec,
                     AQuoteDec,
                     AApoDec,
                     ATextEndDec,
                     AArrayEndDec,
                     Length,
                     Seek,
                     Clear};
    std::memcpy(g_ascii, t, sizeof t);
    return g_ascii;
}

// The slots match those of AsciiOps one for one. Quotes, separators and brackets do nothing here,
// so they take no bytes in the binary form.
const CODE_OP* BinaryOps() {
    CODE_OP t[40] = {Nothing,
                     Nothing,
                     BNumDec<double, uint64_t, 8>,
                     BNumEnc<double, uint64_t, 8>,
                     BNumDec<float, uint32_t, 4>,
                     BNumEnc<float, uint32_t, 4>,
                     BNumDec<int32_t, uint32_t, 4>,
                     BNumEnc<int32_t, uint32_t, 4>,
                     BNumDec<uint32_t, uint32_t, 4>,
                     BNumEnc<uint32_t, uint32_t, 4>,
                     BNumDec<int16_t, uint16_t, 2>,
                     BNumEnc<int16_t, uint16_t, 2>,
                     BNumDec<uint16_t, uint16_t, 2>,
                     BNumEnc<uint16_t, uint16_t, 2>,
                     BNumDec<uint16_t, uint16_t, 2>,
                     BNumEnc<uint16_t, uint16_t, 2>,
                     BNumDec<uint8_t, uint8_t, 1>,
                     BNumEnc<uint8_t, uint8_t, 1>,
                     BNumDec<uint8_t, uint8_t, 1>,
                     BNumEnc<uint8_t, uint8_t, 1>,
                     BBytesDec,
                     BBytesEnc,
                     BBytesDec,
                     BBytesEnc,
                     BNumEnc<int16_t, uint16_t, 2>,
                     Nothing,
                     Nothing,
                     Nothing,
                     Nothing,
                     Nothing,
                     Nothing,
                     Nothing,
                     Nothing,
                     Nothing,
                     Nothing,
                     Nothing,
                     Nothing,
                     Length,
                     Seek,
                     Clear};
    std::memcpy(g_binary, t, sizeof t);
    return g_binary;
}

void InitStream(CODE_STREAM* s, void* buffer, unsigned size, int32_t mode, int32_t format) {
    s->mode = mode;
    // When decoding, the buffer holds the received data and must not be cleared.
    if (mode != kDecode && buffer) std::memset(buffer, 0, size);
    s->ops = format == COM_BINARY ? BinaryOps() : AsciiOps();
    s->cursor = s->start = static_cast<uint8_t*>(buffer);
    s->left = static_cast<int32_t>(size);
}

namespace {
// Picks the decoder at the slot, or the encoder right after it. Free mode succeeds without
// touching the value, and a null value is an error in the other modes.
bool Dispatch(CODE_STREAM* s, int slot, void* v, void* aux = nullptr) {
    if (s->mode == kFree) return true;
    if (!v) return false;
    return s->ops[slot + (s->mode == kEncode ? 1 : 0)](s, v, aux);
}
// Calls exactly the slot given, without regard to the mode, so callers choose between the Enc and
// Dec slots themselves. The dummy gives operations that take no value a valid address.
bool Op(CODE_STREAM* s, int slot, void* v = nullptr) {
    int32_t dummy = 0;
    return s->ops[slot](s, v ? v : &dummy, nullptr);
}
bool IsAscii(const CODE_STREAM* s) {
    return s->ops == g_ascii;
}
}  // namespace

short Encode(void* buffer, short size, Coder coder, void* values, short& length) {
    CODE_STREAM& s = garvik::Stream();
    int32_t format = garvik::Framing().format;
    InitStream(&s, buffer, static_cast<unsigned>(size), kEncode, format);
    length = 0;
    if (!coder(&s, values)) return 3073;
    int32_t n = 0;
    Op(&s, kSlotLength, &n);
    // Two shorts 5 and 7 are written as "5,7," and sent as "5,7", with length 3. In binary a last
    // byte equal to a comma is data and has to stay.
    if (format == COM_ASCII && n > 0 && static_cast<char*>(buffer)[n - 1] == ',') --n;
    length = static_cast<short>(n);
    return 0;
}

// Data left over after the coder is done is not an error, and a negative length counts as empty.
// The const is cast away for the stream only; the decoding operations just read from it.
short Decode(const void* data, short length, Coder coder, void* values) {
    if (coder == CodeVoid) return 0;
    CODE_STREAM& s = garvik::Stream();
    InitStream(&s, const_cast<void*>(data), length < 0 ? 0 : static_cast<unsigned>(length), kDecode,
               garvik::Framing().format);
    return coder(&s, values) ? 0 : 3074;
}

bool CodeVoid(CODE_STREAM*, void*) {
    return true;
}
bool CodeDouble(CODE_STREAM* s, double* v) {
    return Dispatch(s, kSlotDouble, v);
}
bool CodeLong(CODE_STREAM* s, int32_t* v) {
    return Dispatch(s, kSlotLong, v);
}
bool CodeULong(CODE_STREAM* s, uint32_t* v) {
    return Dispatch(s, kSlotULong, v);
}
bool CodeShort(CODE_STREAM* s, int16_t* v) {
    return Dispatch(s, kSlotShort, v);
}
bool CodeUShort(CODE_STREAM* s, uint16_t* v) {
    return Dispatch(s, kSlotUShort, v);
}
bool CodeWideChar(CODE_STREAM* s, uint16_t* v) {
    return Dispatch(s, kSlotWChar, v);
}
bool CodeChar(CODE_STREAM* s, char* v) {
    return Dispatch(s, kSlotChar, v);
}
bool CodeUChar(CODE_STREAM* s, unsigned char* v) {
    return Dispatch(s, kSlotUChar, v);
}
bool CodeEnum(CODE_STREAM* s, int32_t* v) {
    return Dispatch(s, kSlotLong, v);
}

// In ASCII a byte is a hexadecimal pair and not a character or a decimal number, so it goes
// through CodeBytes, and a reply must hold exactly one pair.
bool CodeByte(CODE_STREAM* s, uint8_t* v) {
    if (s->mode == kFree) {
        if (v) *v = 0;
        return true;
    }
    if (!IsAscii(s)) return Dispatch(s, kSlotUChar, v);
    uint16_t count = 0;
    if (s->mode == kEncode) return CodeBytes(s, v, &count, 1, 1);
    if (!CodeBytes(s, v, &count, 1, 1)) return false;
    return count == 1;
}

// n is the length to encode and plays no part in decoding, where the data gives the length and
// capacity limits it. Encoding nothing writes nothing, and a failure sets the count to 0.
bool CodeBytes(CODE_STREAM* s, uint8_t* data, uint16_t* count, uint16_t n, uint16_t capacity) {
    if (s->mode == kFree) return true;
    if (!data || !count) return false;
    BytesAux aux{count, n, capacity};
    bool ok;
    if (s->mode == kDecode) {
        ok = s->ops[kSlotBytes](s, data, &aux);
    } else if (n == 0) {
        *count = 0;
        return true;
    } else {
        // A single byte is sent in the block form, which in ASCII puts apostrophes around it.
        ok = s->ops[n == 1 ? kSlotBlock + 1 : kSlotBytes + 1](s, data, &aux);
        if (ok) *count = n;
    }
    if (!ok) *count = 0;
    return ok;
}

bool CodeBlock(CODE_STREAM* s, uint8_t* data, uint16_t* count, uint16_t capacity) {
    if (s->mode == kFree) {
        if (data) data[0] = 0;
        return true;
    }
    if (!data || !count) return false;
    if (s->mode == kEncode && *count > capacity) return false;
    // In binary the count of a filled block travels twice, once as its own value and once in front
    // of the bytes: three bytes give 00 03 00 03 and then the data. When decoding, both counts
    // must agree.
    if (!IsAscii(s)) {
        uint16_t n = *count;
        if (!CodeUShort(s, &n)) return false;
        if (s->mode == kDecode && n > capacity) return false;
        uint16_t got = 0;
        if (!CodeBytes(s, data, &got, n, capacity)) return false;
        if (s->mode == kDecode && got != n) return false;
        *count = n;
        return true;
    }
    if (s->mode == kEncode) {
        uint16_t got = 0;
        return CodeBytes(s, data, &got, *count, capacity);
    }
    return CodeBytes(s, data, count, 0, capacity);
}

// capacity includes the terminating zero. In binary the text ends with that zero on the line; in
// ASCII it stands between quotes. A text that fails to decode leaves an empty string, not a part
// of one.
bool CodeString(CODE_STREAM* s, char** text, size_t capacity) {
    if (s->mode == kFree) return true;
    if (!text || !*text) return false;
    char* t = *text;
    if (!IsAscii(s)) {
        if (s->mode == kEncode) {
            size_t i = 0;
            for (;; ++i) {
                if (i >= capacity) return false;
                if (!Dispatch(s, kSlotChar, &t[i])) return false;
                if (t[i] == 0) return true;
            }
        }
        for (size_t i = 0;; ++i) {
            char c;
            if (i >= capacity || !Dispatch(s, kSlotChar, &c)) {
                if (capacity) t[0] = 0;
                return false;
            }
            t[i] = c;
            if (c == 0) return true;
        }
    }
    if (s->mode == kEncode) {
        if (!Op(s, kSlotTextStartEnc)) return false;
        for (size_t i = 0; i < capacity && t[i]; ++i)
            if (!Dispatch(s, kSlotChar, &t[i])) return false;
        return Op(s, kSlotTextEndEnc);
    }
    if (!Op(s, kSlotTextStartDec)) return false;
    size_t i = 0;
    for (;;) {
        char c;
        if (!Dispatch(s, kSlotChar, &c)) break;
        // DecodeAsciiChar gives 0 at a quote without consuming it, so the quote must still be
        // next. A zero that came from an escape inside the text is stored and reading goes on.
        if (c == 0 && Peek(s) == '"') {
            t[i] = 0;
            return Op(s, kSlotTextEndDec);
        }
        // One place is kept for the terminating zero, so a buffer of 8 takes 7 characters and a
        // longer text is refused.
        if (i + 1 >= capacity) break;
        t[i++] = c;
    }
    if (capacity) t[0] = 0;
    return false;
}

bool CodeTextField(CODE_STREAM* s, char* field, size_t n) {
    if (s->mode == kFree) return true;
    if (!field || n == 0) return false;
    if (s->mode == kEncode) {
        // An unterminated field is sent up to its last byte but one, as it is stored.
        char copy[1024];
        size_t len = strnlen(field, n - 1);
        if (len >= sizeof copy) return false;
        std::memcpy(copy, field, len);
        copy[len] = 0;
        char* p = copy;
        // The copy is passed with its zero counted in, because the binary encoder fails when it
        // finds no zero within the capacity.
        return CodeString(s, &p, len + 1);
    }
    return CodeString(s, &field, n);
}

// ASCII sends the record as plain text, while binary packs it: "S10400AB12CD" becomes the type 01
// and then the bytes 04 00 AB 12 CD. Decoding takes the byte after the type as the count of those
// that follow.
bool CodeSRecord(CODE_STREAM* s, char** text, size_t capacity) {
    if (s->mode == kFree) return true;
    if (!text || !*text) return false;
    if (IsAscii(s)) return CodeString(s, text, capacity);
    char* t = *text;
    if (s->mode == kEncode) {
        // A text that does not begin with 'S' writes nothing and still succeeds.
        if (t[0] != 'S') return true;
        if (t[1] < '0' || t[1] > '9') return false;
        uint8_t type = static_cast<uint8_t>(t[1] - '0');
        if (!Dispatch(s, kSlotUChar, &type)) return false;
        const char* p = t + 2;
        while (p[0] && p[1]) {
            if (HexValue(p[0]) < 0 || HexValue(p[1]) < 0) return false;
            uint8_t b = BDCToBin(&p);
            if (!Dispatch(s, kSlotUChar, &b)) return false;
        }
        // A digit left without its partner makes the record invalid.
        return *p == 0;
    }
    uint8_t type, count;
    if (!Dispatch(s, kSlotUChar, &type) || !Dispatch(s, kSlotUChar, &count)) return false;
    // The text needs 'S', the type, two digits for the count, two for each byte and the zero. For
    // a count of 4 that is 13 characters.
    if (type > 9 || capacity < 5 + 2 * static_cast<size_t>(count)) return false;
    char* out = t;
    *out++ = 'S';
    *out++ = static_cast<char>('0' + type);
    const uint8_t* pc = &count;
    BinToBDC(&pc, &out);
    for (unsigned i = 0; i < count; ++i) {
        uint8_t b;
        if (!Dispatch(s, kSlotUChar, &b)) {
            t[0] = 0;
            return false;
        }
        const uint8_t* pb = &b;
        BinToBDC(&pb, &out);
    }
    *out = 0;
    return true;
}

// Swaps from both ends towards the middle, so 0 or 1 bytes stay as they are.
void ReverseByteOrder(uint8_t* bytes, short n) {
    for (short i = 0, j = static_cast<short>(n - 1); i < j; ++i, --j) std::swap(bytes[i], bytes[j]);
}

// Moves the caller's pointer on by two characters even when they are not digits, which count as 0.
// CodeSRecord therefore checks both digits before it calls this.
uint8_t BDCToBin(const char** cursor) {
    const char* p = *cursor;
    int hi = HexValue(p[0]), lo = HexValue(p[1]);
    *cursor += 2;
    return static_cast<uint8_t>(((hi < 0 ? 0 : hi) << 4) | (lo < 0 ? 0 : lo));
}

// Writes two capital digits without a terminating zero and moves both pointers on, so calls can
// follow one another and the caller ends the text.
uint8_t BinToBDC(const uint8_t** bytes, char** text) {
    static const char kHex[] = "0123456789ABCDEF";
    uint8_t b = **bytes;
    (*text)[0] = kHex[b >> 4];
    (*text)[1] = kHex[b & 15];
    *text += 2;
    ++*bytes;
    return b;
}

// Writes a number with at most the given decimals and no trailing zeros: 2.5 with three digits
// gives "2.5", and 1e20 gives "1e+020". Infinity and NaN are refused, and so is a text that does
// not fit with its zero.
bool FormatDouble(double value, int digits, char* out, size_t size) {
    if (digits < 0) digits = 0;
    if (digits > 15) digits = 15;
    double x = std::fabs(value);
    std::string t;
    if (!std::isfinite(value)) return false;
    if (x < 1e-15 || x > 1e15) {
        std::string fmt = platform::CFormat("%%.%de", digits);
        t = platform::CFormat(fmt.c_str(), value);
        size_t e = t.find('e');
        std::string mantissa = t.substr(0, e);
        std::string exponent = t.substr(e + 1);  // sign and digits
        char sign = exponent[0];
        std::string exp_digits = exponent.substr(1);
        if (exp_digits.size() < 3)
            exp_digits = std::string(3 - exp_digits.size(), '0') + exp_digits;
        // Of the values that come this way only zero has an exponent of 0, so it is written as
        // plain "0".
        bool zero_exp = exp_digits.find_first_not_of('0') == std::string::npos;
        if (mantissa.find('.') != std::string::npos) {
            while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
            if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
        }
        t = zero_exp ? mantissa : mantissa + 'e' + sign + exp_digits;
    } else {
        std::string fmt = platform::CFormat("%%.%df", digits);
        t = platform::CFormat(fmt.c_str(), value);
        // Zeros are trimmed only behind a decimal point; without this test 100 with no decimals
        // would shrink to "1".
        if (t.find('.') != std::string::npos) {
            while (t.back() == '0') t.pop_back();
            if (t.back() == '.') t.pop_back();
        }
    }
    if (t.empty() || t.size() + 1 > size) return false;
    std::memcpy(out, t.c_str(), t.size() + 1);
    return true;
}
