// Request and reply lines: ASCII and binary headers, transaction numbers, checksum, acknowledge.
#include <cstring>

#include "instrument_rpc/src/state.h"
#include "platform/c_locale.h"

namespace garvik {

namespace {
// Byte sum modulo 256. With n of 0 the pointer is not read, so SendReply may pass null data.
uint8_t Sum(const uint8_t* bytes, int n) {
    unsigned sum = 0;
    for (int i = 0; i < n; ++i) sum += bytes[i];
    return static_cast<uint8_t>(sum);
}
}  // namespace

// Writes the header for either direction into out and its size, without the terminating null, into
// header_length. The data is only read for the binary checksum, so it must be in its final form
// before this is called.
short EncodeHeader(char* out, int type, uint16_t number, const void* data, short data_length,
                   short& header_length) {
    FramingState& f = Framing();
    // Requests cycle through 1 to 7 (7 % 7 + 1 gives 1 again) and so never use 0, which
    // DecodeHeader accepts in any reply. A reply keeps the number DecodeHeader stored from the
    // request.
    if (type == kRequest) f.transaction = static_cast<uint16_t>(f.transaction % 7 + 1);
    if (f.format != COM_BINARY) {
        // With transaction 3, request 105 becomes "%R1Q,105,3:" and a reply with code 3080 becomes
        // "%R1P,0,3:3080".
        std::string h =
            type == kRequest
                ? platform::CFormat("%cR1%c,%u,%d:%s", '%', 'Q', number, f.transaction, "")
                : platform::CFormat("%cR1%c,%u,%d:%u", '%', 'P', 0u, f.transaction,
                                    static_cast<unsigned>(number));
        std::memcpy(out, h.c_str(), h.size() + 1);
        header_length = static_cast<short>(h.size());
        return 0;
    }
    auto* o = reinterpret_cast<uint8_t*>(out);
    int n = 0;
    o[n++] = '!';
    // The low three bits carry the transaction, 0x20 marks a reply, 0x40 a checksum and 0x80 the
    // extension bytes.
    uint8_t flag = static_cast<uint8_t>(f.transaction & 7);
    if (type != kRequest) flag |= 0x20;
    if (f.checksum) flag |= 0x40;
    if (f.extension) flag |= 0x80;
    o[n++] = flag;
    if (f.extension) {
        o[n++] = 0;
        o[n++] = 0;
        o[n++] = 0;
    }
    o[n++] = static_cast<uint8_t>(number >> 8);
    o[n++] = static_cast<uint8_t>(number);
    if (f.checksum) {
        // Covers the header so far and the data, but not the checksum byte itself. Request 105,
        // transaction 3, no extension and no data: 0x21 + 0x43 + 0x00 + 0x69 gives 0xCD.
        unsigned sum = Sum(o, n) + Sum(static_cast<const uint8_t*>(data), data_length);
        o[n++] = static_cast<uint8_t>(sum);
    }
    header_length = static_cast<short>(n);
    return 0;
}

// Reads decimal digits from position and leaves it on the first other character; with no digit the
// result is 0. Values above 32767 come back negative, so callers cast to uint16_t. too_long is set
// but never cleared, so one flag can serve several reads.
short ReadShort(const char* text, short& position, short length, bool* too_long) {
    uint32_t value = 0;
    while (position < length && text[position] >= '0' && text[position] <= '9') {
        if (value <= 0xFFFF) value = value * 10 + static_cast<uint32_t>(text[position] - '0');
        ++position;
    }
    // A run too long for a header number saturates instead of wrapping into a plausible one.
    if (value > 0xFFFF) {
        value = 0xFFFF;
        if (too_long) *too_long = true;
    }
    return static_cast<short>(value);
}

// Finds the frame start, reads the header in whichever form its first character announces, and
// leaves position where the data begins. A request updates the shared FramingState so that the
// reply matches it; a reply is checked against that state. The result is 0 or a return code, while
// number receives the procedure or the reply's code.
short DecodeHeader(const char* line, short length, int expected, short& position,
                   uint16_t& number) {
    FramingState& f = Framing();
    short i = 0;
    while (i < length && line[i] != '@' && line[i] != '!' && line[i] != '%') ++i;
    if (i >= length) return 3094;
    const short frame_start = i;
    bool request = false;
    uint16_t transaction = 0;
    auto at = [&](short k) { return k < length ? line[k] : '\0'; };
    if (line[i] == '%') {
        ++i;
        // An N part and a T part may precede the R part, in that order. Each one is skipped up to
        // and past the next '%'.
        for (char prefix : {'N', 'T'}) {
            if (at(i) != prefix) continue;
            while (i < length && line[i] != '%') ++i;
            if (i >= length) return 3078;
            ++i;
        }
        if (at(i) != 'R') return 3078;
        ++i;
        if (at(i) != '1') return 3079;
        ++i;
        request = at(i) == 'Q';
        ++i;
        // Refused before the format is touched, so a frame of the wrong direction cannot change
        // how later lines are sent.
        if (expected != kEither && request != (expected == kRequest)) return 3078;
        if (request) f.format = COM_ASCII;
        if (at(i) != ',') return 3078;
        ++i;
        // A number that does not fit 16 bits is no header (it must not pass for 65535, the
        // end of an extended operation).
        bool too_long = false;
        number = static_cast<uint16_t>(ReadShort(line, i, length, &too_long));
        if (at(i) == ',') {
            ++i;
            transaction = static_cast<uint16_t>(ReadShort(line, i, length, &too_long));
        }
        if (at(i) != ':') return 3078;
        ++i;
        if (!request) {
            uint16_t code = static_cast<uint16_t>(ReadShort(line, i, length, &too_long));
            // In "%R1P,0,3:3080" the leading number is 0, so the code after the colon counts; a
            // nonzero leading number wins over it. The step after this passes the comma before the
            // results.
            if (number == 0) number = code;
            if (i < length) ++i;
        }
        if (too_long) return 3078;
    } else if (line[i] == '!') {
        ++i;
        if (i >= length) return 3078;
        uint8_t flag = static_cast<uint8_t>(line[i++]);
        if (flag & 0x18) {
            // A reply sent after this carries transaction 0, which the check at the end accepts
            // whatever number is outstanding.
            f.transaction = 0;
            return 3079;
        }
        request = (flag & 0x20) == 0;
        if (expected != kEither && request != (expected == kRequest)) return 3078;
        if (flag & 0x80) ++i;
        if (i + 2 > length) return 3078;
        number = static_cast<uint16_t>((static_cast<uint8_t>(line[i]) << 8) |
                                       static_cast<uint8_t>(line[i + 1]));
        i = static_cast<short>(i + 2);
        if (flag & 0x40) {
            if (i >= length) return 3078;
            const auto* b = reinterpret_cast<const uint8_t*>(line);
            // Starts at the '!' so that bytes skipped before the frame do not count, and leaves
            // out the checksum byte, as EncodeHeader does.
            unsigned sum = Sum(b + frame_start, i - frame_start) + Sum(b + i + 1, length - i - 1);
            if (static_cast<uint8_t>(sum) != b[i]) return 3102;
            ++i;
        }
        if (request) {
            f.format = COM_BINARY;
            f.checksum = (flag & 0x40) ? TRUE : FALSE;
            f.extension = (flag & 0x80) ? TRUE : FALSE;
        }
        transaction = flag & 7;
    } else {
        // A lone '@' is the short form of a reply with code 0. It carries no transaction, so there
        // is none to compare.
        if (expected == kRequest) return 3078;
        number = 0;
        position = static_cast<short>(i + 1);
        return 0;
    }
    position = i > length ? length : i;
    if (request) {
        f.transaction = transaction;
        return 0;
    }
    // Codes in this range are returned ahead of the transaction check, so they are reported even
    // if the numbers differ. Other codes are left in number for the caller.
    if (number >= 3072 && number <= 3107) return static_cast<short>(number);
    return transaction == f.transaction || transaction == 0 ? 0 : 3093;
}

short SendReply(short code) {
    // Success shrinks to one '@' without a terminator, since GetChars ends a line as soon as '@'
    // comes first.
    if (Framing().format == COM_BINARY && code == 0) return SendData("@", 1);
    char header[40];
    short n = 0;
    EncodeHeader(header, kReply, static_cast<uint16_t>(code), nullptr, 0, n);
    if (short r = SendData(header, n)) return r;
    return SendTerminator();
}

short EncodeAndSend(Coder coder, void* results, uint16_t code) {
    if (Framing().format == COM_BINARY && code == 0 && coder == CodeVoid) return SendData("@", 1);
    char data[1024];
    short length = 0;
    bool ascii = Framing().format != COM_BINARY;
    // ASCII keeps data[0] free for the comma, which is why the coder is offered one byte less than
    // the buffer holds.
    if (Encode(ascii ? data + 1 : data, sizeof data - 1, coder, results, length)) {
        SendReply(3073);
        return 3073;
    }
    if (ascii) {
        data[0] = ',';
        // The comma counts only when there are results: 12 encoded bytes become 13, while 0 stays
        // 0 and SendData sends nothing.
        if (length) ++length;
    }
    char header[40];
    short n = 0;
    EncodeHeader(header, kReply, code, data, length, n);
    if (short r = SendData(header, n)) return r;
    if (short r = SendData(data, length)) return r;
    return SendTerminator();
}

// Decodes the arguments held in EroState. On FALSE the error reply has already gone out, so the
// caller has none left to send; on TRUE nothing was sent.
BOOLE DecodeAndSend(Coder coder, void* arguments) {
    EroState& e = Ero();
    if (Decode(e.args, e.args_length, coder, arguments) != 0) {
        SendReply(3080);
        return FALSE;
    }
    return TRUE;
}

// Indexes follow BaudValue in link.cpp, where 0 is 38400 and 4 is 2400. Anything out of range
// falls back to 55, the code for index 2 (9600), and V24ToBaud falls back to the same index.
int32_t BaudToV24(int32_t baud) {
    static const int32_t k[] = {14, 27, 55, 109, 218};
    return baud >= 0 && baud <= 4 ? k[baud] : 55;
}
int32_t V24ToBaud(int32_t code) {
    switch (code) {
        case 14:
            return 0;
        case 27:
            return 1;
        case 55:
            return 2;
        case 109:
            return 3;
        case 218:
            return 4;
        default:
            return 2;
    }
}
// Maps every value other than 0, 2 and 3 to 1. Applying it twice changes nothing, so the parity
// and flow conversions share it in both directions.
static int32_t Same023(int32_t v) {
    return v == 0 || v == 2 || v == 3 ? v : 1;
}
int32_t ParityToV24(int32_t v) {
    return Same023(v);
}
int32_t V24ToParity(int32_t v) {
    return Same023(v);
}
int32_t FlowToV24(int32_t v) {
    return Same023(v);
}
int32_t V24ToFlow(int32_t v) {
    return Same023(v);
}
int32_t DBitsToV24(int32_t v) {
    return v == 0 ? 0 : 1;
}
int32_t V24ToDBits(int32_t v) {
    return v == 0 ? 0 : 1;
}
const char* TermToChar(int32_t term) {
    return term == 0 ? "\r" : "\r\n";
}
// Null, empty text or text not starting with CR counts as CR LF (1); a CR followed by anything but
// LF gives 0.
int32_t CharToTerm(const char* text) {
    if (!text || text[0] != '\r') return 1;
    return text[1] == '\n' ? 1 : (text[1] ? 0 : 0);
}
short ProtToIndex(int32_t type) {
    return static_cast<short>(type);
}
// Swaps 0 and 1 and keeps 2; any other value becomes 1.
int32_t V24ToType(int32_t type) {
    return type == 1 ? 0 : type == 2 ? 2 : 1;
}

}  // namespace garvik

using namespace garvik;

short COM_SetFormat(COM_FORMAT format, BOOLE checksum, BOOLE extension) {
    FramingState& f = Framing();
    if (!Link().connected) return 3104;
    if (f.format == COM_ASCII && format == COM_BINARY) {
        // Binary frames use all eight bits, for instance the 0xDD escape byte, so the line must
        // run at 8 data bits (data_bits 1).
        if (Link().sets[1].data_bits != 1) return 3090;
        BOOLE available = FALSE;
        // The far end is asked while the format is still ASCII, and a refusal leaves all three
        // framing settings as they were.
        if (COM_GetBinaryAvailable(available) != 0 || available != TRUE) return 3086;
    }
    f.format = format;
    f.checksum = checksum;
    f.extension = extension;
    return 0;
}

short COM_SetComFormat(COM_FORMAT format) {
    return COM_SetFormat(format, Framing().checksum, Framing().extension);
}

short COM_GetComFormat(COM_FORMAT& format) {
    format = static_cast<COM_FORMAT>(Framing().format);
    return 0;
}
