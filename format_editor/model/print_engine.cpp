// The print side of the engine: the walk over a format text, the conversions of the engine's
// own printf dialect, and the sample-value adaptor of the editor.
#include <cmath>
#include <cstring>

#include "format_editor/model/format_slots.h"
#include "format_editor/model/ps_engine.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/template_manager.h"
#include "format_editor/model/utility.h"

namespace rosmet {

// Must stand before g_engine: objects in one source file are constructed in order, and the engine
// is given a reference to this one.
CAdaptorROSMET g_adaptor;
CPSEngineWin32 g_engine(g_adaptor);

namespace {

// Width and precision stop growing here, far beyond any buffer, so they never overflow.
constexpr int kFieldLimit = 100000;
constexpr size_t kScratch = 1928;

// Where the walk stands inside a conversion. Print acts on the state that NextState gives for the
// current character.
enum State : uint8_t {
    kNormal,
    kPercent,
    kFlag,
    kWidth,
    kDot,
    kPrecision,
    kSize,
    kType,
};

enum Flags : unsigned {
    kSpaceSign = 1,
    kAlternate = 2,
    kPlusSign = 4,
    kLeft = 8,
    kZeroPad = 16,
    kLong = 32,
    kShort = 64,
};

// Decides the state from the character and the state before it. "%-08.3lf" runs through kPercent,
// kFlag, kFlag, kWidth, kDot, kPrecision, kSize and kType. A character that does not fit gives
// kNormal, so Print writes it as plain text while the part of the conversion already read is
// dropped.
State NextState(char16_t c, State s) {
    switch (c) {
        case u'%':
            // The second sign of "%%" falls back to kNormal and is printed once. After a flag or a
            // width the sign starts a new conversion instead.
            return s == kPercent ? kNormal : kPercent;
        case u' ':
        case u'#':
        case u'+':
        case u'-':
            return (s == kPercent || s == kFlag) ? kFlag : kNormal;
        // A zero is a flag only before the width has begun: the first one in "%010d" asks for zero
        // padding, the second belongs to the width 10.
        case u'0':
            if (s == kPercent || s == kFlag) return kFlag;
            if (s == kWidth) return kWidth;
            if (s == kDot || s == kPrecision) return kPrecision;
            return kNormal;
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7':
        case u'8':
        case u'9':
            if (s == kPercent || s == kFlag || s == kWidth) return kWidth;
            if (s == kDot || s == kPrecision) return kPrecision;
            return kNormal;
        case u'.':
            return (s == kPercent || s == kFlag || s == kWidth) ? kDot : kNormal;
        case u'l':
        case u'h':
        case u'L':
            return (s == kPercent || s == kFlag || s == kWidth || s == kPrecision) ? kSize
                                                                                   : kNormal;
        case u'e':
        case u'E':
        case u'f':
        case u'g':
        case u'x':
        case u'd':
        case u'i':
        case u'c':
        case u's':
        case u'o':
            // kDot is not in this list, so a precision needs at least one digit before the type
            // letter.
            return (s == kPercent || s == kFlag || s == kWidth || s == kPrecision || s == kSize)
                       ? kType
                       : kNormal;
        default:
            return kNormal;
    }
}

// A bounded output: every write is checked, the text stays terminated.
class Out {
public:
    // The capacity counts the terminator and must be at least 1. From here on len_ stays below
    // cap_, so cap_ - len_ in the other methods cannot wrap around.
    Out(char16_t* buf, size_t capacity) : buf_(buf), cap_(capacity) { buf_[0] = 0; }
    bool Put(char16_t c) {
        if (len_ + 1 >= cap_) return false;
        buf_[len_++] = c;
        buf_[len_] = 0;
        return true;
    }
    // All or nothing: when the text and its terminator do not fit, nothing is written.
    bool Put(const char16_t* s, size_t n) {
        if (n >= cap_ - len_) return false;
        std::memcpy(buf_ + len_, s, n * sizeof(char16_t));
        len_ += n;
        buf_[len_] = 0;
        return true;
    }
    bool Fill(char16_t c, long n) {
        // A negative count is normal here: Print passes width minus length without checking which
        // is larger.
        if (n <= 0) return true;
        if (static_cast<size_t>(n) >= cap_ - len_) return false;
        for (long k = 0; k < n; ++k) buf_[len_++] = c;
        buf_[len_] = 0;
        return true;
    }

private:
    char16_t* buf_;
    size_t cap_;
    size_t len_ = 0;
};

// Maps a conversion to the number of the data form its value is read in: "%hd" gives 2, "%d" 4,
// "%ld" 6, "%f" 8 and "%lf" 9. The same number picks the default text in Print and the union
// member filled in Supply, so the three places must agree. With both size flags set, short wins
// for whole numbers.
int DataTypeOf(char16_t conv, unsigned flags) {
    switch (conv) {
        case u'd':
        case u'i':
            return flags & kShort ? 2 : flags & kLong ? 6 : 4;
        case u'o':
        case u'x':
            return flags & kShort ? 1 : flags & kLong ? 6 : 3;
        case u's':
            return 11;
        case u'c':
            return 12;
        default:
            return flags & kLong ? 9 : 8;
    }
}

// Entry i is 10 to the power 2^i, so a power of ten is put together from the bits of its exponent:
// 10^5 is entry 0 times entry 2.
const double kPow10[] = {1e1, 1e2, 1e4, 1e8, 1e16, 1e32, 1e64, 1e128, 1e256};

// Appends decimal digits of a whole number below 1e9 (padded to `pad` digits) to a text.
bool PutGroup(char16_t* t, size_t& n, size_t cap, uint32_t g, int pad) {
    // Digits come out lowest first and are copied back in reverse. The room is checked before
    // anything is copied, so a failure leaves the text and `n` as they were.
    char16_t digits[12];
    int k = 0;
    do {
        digits[k++] = static_cast<char16_t>(u'0' + g % 10);
        g /= 10;
    } while (g);
    while (k < pad) digits[k++] = u'0';
    if (n + static_cast<size_t>(k) >= cap) return false;
    while (k) t[n++] = digits[--k];
    return true;
}

}  // namespace

// Writes the magnitude of `value` only; Print adds the sign. Digits are produced in groups of
// nine, then cut and rounded as text. 3.14159 with letter f and P 2 first becomes "3.141590000";
// the third fraction digit, 1, decides the rounding, and "3.14" is left. False means that the
// buffer is too small, and the text may then be unfinished and unterminated.
bool FormatFloat(double value, char16_t* out, size_t capacity, char letter, int P, bool capitals,
                 bool strip_zeros, bool alternate, bool truncate) {
    size_t n = 0;
    auto put = [&](char16_t c) {
        if (n + 1 >= capacity) return false;
        out[n++] = c;
        return true;
    };
    double v = std::fabs(value);
    if (std::isnan(v) || std::isinf(v)) {
        // Not a number or beyond range: a word, never digits of garbage.
        const char* word = std::isnan(v) ? "nan" : "inf";
        for (const char* p = word; *p; ++p)
            if (!put(static_cast<char16_t>(capitals ? *p - 32 : *p))) return false;
        out[n] = 0;
        return true;
    }
    // D is the number of digits asked for: significant ones for g, and one more than P for e and
    // f, the extra one deciding the rounding. S starts as the same count held to 12 and ends as
    // the fraction position of the deciding digit.
    const int D = letter == 'g' ? P : P + 1;
    int S = D < 12 ? D : 12;
    bool fixed = letter == 'f';
    int E = 0;
    double m = 0;
    const bool zero = v == 0;
    if (!zero) {
        int e2 = 0;
        std::frexp(v, &e2);
        // 308/1024 is close to log10(2), so the binary exponent gives an estimate of the decimal
        // one, corrected by one step below. For 9.9 the binary exponent is 4 and E starts as 1; m
        // is then 0.99, so it becomes 9.9 and E becomes 0.
        E = (e2 * 308) >> 10;
        m = v;
        const unsigned a = static_cast<unsigned>(E < 0 ? -E : E);
        for (int bit = 0; bit < 9; ++bit)
            if (a & (1u << bit)) m = E >= 0 ? m / kPow10[bit] : m * kPow10[bit];
        if (m >= 10)
            m /= 10, ++E;
        else if (m < 1)
            m *= 10, --E;
    }
    // The g letter uses plain notation from 0.0001 up to as many integer digits as D allows, and
    // an exponent otherwise.
    if (letter == 'g' && E >= -4 && E < D) fixed = true;

    // Integer part.
    double w = 0;
    bool fraction_zeros_only = false;
    if (zero) {
        if (!put(u'0')) return false;
    } else if (!fixed) {
        const uint32_t g = static_cast<uint32_t>(m);
        if (!PutGroup(out, n, capacity, g, 0)) return false;
        w = m - g;
    } else if (E < 0) {
        if (!put(u'0')) return false;
        // m/10 puts the first significant digit right behind the point. The zeros that belong
        // before it are written later: 0.0025 has E -3 and m 2.5, so w is 0.25 and two zeros
        // precede its digits.
        w = m / 10;
    } else {
        w = v;
        int k = 0;
        // Scales the number down until its leading group has at most nine digits. 1234567890.5 has
        // E 9, so w becomes 1.2345678905; the loop below prints "1", then "234567890", and leaves
        // about 0.5 for the fraction.
        for (int c = E; c >= 9; c -= 9) w /= 1e9, ++k;
        for (int i = 0; i <= k; ++i) {
            if (i) w *= 1e9;
            double g = std::floor(w);
            // Multiplying by 1e9 can round up to exactly 1e9, which would be a tenth digit and
            // break the fixed group width.
            if (g >= 1e9) g = 999999999;
            if (!PutGroup(out, n, capacity, static_cast<uint32_t>(g), i ? 9 : 0)) return false;
            w -= g;
        }
        if (E > 17)
            for (size_t i = 17; i < n; ++i) out[i] = u'0';
        // S counts fraction positions for f. For g it counts significant digits, which never
        // pass 12, so the cut at 17 applies to f alone (applied to g it would print a wrong
        // digit: %.10g of 158134534.2 as 158134534.0).
        if (letter == 'f' && E + S >= 17) {
            // With E 11 and P 6, S drops from 7 to 6: the sixth fraction digit decides the
            // rounding and is then printed as 0.
            S = 17 - E;
            if (S < 1) S = 1, fraction_zeros_only = true;
        }
    }
    // Turns a count of significant digits into a fraction position. For 123.456 with P 6, E is 2
    // and S becomes 4: three integer and three fraction digits are kept, and the fourth fraction
    // digit decides.
    if (letter == 'g' && fixed) S -= E;
    if (S < 1) S = 1;
    const size_t int_len = n;
    if (!put(u'.')) return false;
    const size_t frac_start = n;
    if (zero || fraction_zeros_only) {
        const int zeros = fraction_zeros_only ? D - 1 : (D <= 9 ? 9 : 18);
        for (int i = 0; i < zeros; ++i)
            if (!put(u'0')) return false;
    } else {
        if (fixed && E < 0)
            for (int i = 0; i < -E - 1; ++i)
                if (!put(u'0')) return false;
        // Enough groups to reach the deciding digit, so that a value rounds and is not cut.
        const int lead = fixed && E < 0 ? -E - 1 : 0;
        const int groups = (D <= 9 && lead + 9 >= S) ? 1 : (lead + 18 >= S ? 2 : 3);
        for (int grp = 0; grp < groups; ++grp) {
            w *= 1e9;
            double g = std::floor(w);
            if (g >= 1e9) g = 999999999;
            if (!PutGroup(out, n, capacity, static_cast<uint32_t>(g), 9)) return false;
            w -= g;
        }
    }
    // Digits behind the deciding one are cleared, so a long precision shows zeros there.
    for (size_t i = frac_start + static_cast<size_t>(S); i < n; ++i) out[i] = u'0';

    // End of the text.
    size_t end;
    if (letter != 'g') {
        end = frac_start + static_cast<size_t>(P);
        while (n < end)
            if (!put(u'0')) return false;
    } else {
        // Here the end is counted from the start of the text. 0.00123 with P 3 has S 6, which
        // gives 7 characters: the leading zero, the point and five fraction digits.
        const size_t positions = static_cast<size_t>(D > S ? D : S);
        end = positions < int_len ? int_len : positions + 1;  // +1: the point
        if (end > n) end = n;
    }

    // Rounding at fraction position S.
    size_t point = int_len;
    size_t decider = frac_start + static_cast<size_t>(S) - 1;
    // No deciding digit is present when only zeros were asked for and none were written; there is
    // nothing to round then.
    if (decider < n) {
        if (!truncate && out[decider] >= u'5') {
            size_t i = decider;
            bool carry = true;
            while (carry && i > 0) {
                // The carry moves left through nines and over the point: 2.999 with P 2 becomes
                // "3.00".
                --i;
                if (out[i] == u'.') continue;
                if (out[i] == u'9') {
                    out[i] = u'0';
                } else {
                    ++out[i];
                    carry = false;
                }
            }
            if (carry && fixed) {
                if (n + 1 >= capacity) return false;
                // The carry ran past the first digit, as when 9.999 turns into "10.00". The text
                // grows by one character at the front, so each saved position has to move with it.
                std::memmove(out + 1, out, n * sizeof(char16_t));
                out[0] = u'1';
                ++n, ++end, ++decider, ++point;
            } else if (carry) {
                out[0] = u'1';  // the mantissa becomes 1.000... of the same length
                ++E;
            }
        }
        // When S was held below the requested precision, the deciding digit lies inside the
        // printed part and is blanked after it has done its work.
        if (decider < end) out[decider] = u'0';
    }
    n = end;
    if (strip_zeros)
        while (n > point + 1 && out[n - 1] == u'0') --n;
    // A point with nothing behind it is dropped. The alternate flag keeps it, except in plain
    // notation with D 1.
    if (n == point + 1 && (!alternate || (fixed && D == 1))) --n;
    if (!fixed) {
        // In this dialect the g letter also marks the exponent: 1.5e10 comes out as "1.5g+10".
        char16_t e = letter == 'g' ? u'g' : u'e';
        if (capitals) e = static_cast<char16_t>(e - 32);
        if (!put(e) || !put(E < 0 ? u'-' : u'+')) return false;
        const int a = E < 0 ? -E : E;
        if (!PutGroup(out, n, capacity, static_cast<uint32_t>(a), a >= 100 ? 3 : 2)) return false;
    }
    out[n] = 0;
    return true;
}

// --- The walk --------------------------------------------------------------------------------

int CPrintfImpl::SetFormat(CFormat* format) {
    // A null format leaves the previous one in use. The adaptor gets the same pointer, so that
    // scales and default texts come from one format.
    if (!format) return kNullArgument;
    m_pFormat = format;
    m_adaptor.SetFormat(format);
    return kOk;
}

int CPrintfImpl::Print(FormatStringRecord* record, char16_t* out) {
    // The buffer must hold kPrintBufferSize characters, since its real size is not known here.
    return Print(record, out, kPrintBufferSize);
}

// Walks the text one character at a time, copying plain text and replacing each conversion with
// the value of the record's next variable. A failure stops the walk with the text written so far,
// still terminated. Otherwise the result is what the adaptor returned for the last conversion, so
// kNotFound can come with a complete text in which a default was used.
int CPrintfImpl::Print(FormatStringRecord* record, char16_t* out, size_t capacity) {
    if (!out || capacity == 0) return kNullArgument;
    Out o(out, capacity);
    // Checked after `o` is built, so that a null record still leaves an empty, terminated text.
    if (!record) return kNullArgument;
    const WString& text = record->GetText();
    State state = kNormal;
    long width = 0, precision = -1;
    unsigned flags = 0;
    int index = 0;
    int result = kOk;
    char16_t scratch[kScratch];
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char16_t c = text[pos];
        state = NextState(c, state);
        switch (state) {
            case kNormal:
                if (!o.Put(c)) return kBufferTooSmall;
                // A doubled backslash in the text is printed as a single one.
                if (c == u'\\' && pos + 1 < text.size() && text[pos + 1] == u'\\') ++pos;
                continue;
            case kPercent:
                // Everything collected belongs to one conversion; without this reset a width or
                // flag would carry over to the next.
                width = 0, precision = -1, flags = 0;
                continue;
            case kFlag:
                flags |= c == u' '   ? kSpaceSign
                         : c == u'#' ? kAlternate
                         : c == u'+' ? kPlusSign
                         : c == u'-' ? kLeft
                                     : kZeroPad;
                continue;
            case kWidth:
                if (width < kFieldLimit) width = width * 10 + (c - u'0');
                continue;
            case kDot:
                // From here on precision is no longer -1, the mark for "not given".
                precision = 0;
                continue;
            case kPrecision:
                if (precision < kFieldLimit) precision = precision * 10 + (c - u'0');
                continue;
            case kSize:
                flags |= c == u'h' ? kShort : kLong;
                continue;
            case kType:
                break;
        }
        // A conversion: fetch the value of the next variable.
        FormatVariable* entry = nullptr;
        // Variables are matched to conversions by order alone. A text with more conversions than
        // variables ends here with the error of GetVariable.
        const unsigned got = record->GetVariable(index++, &entry);
        if (got != kOk || !entry) return static_cast<int>(got == kOk ? kNotFound : got);
        const int type = DataTypeOf(c, flags);
        // Set before the adaptor is called, because the adaptor receives the entry and may put
        // another type there; the check after the call compares the two.
        entry->data_type = static_cast<uint16_t>(type);
        const void* value = nullptr;
        result = m_adaptor.GetVarValue(entry, &value, type);
        const char16_t conv = c == u'E' ? u'e' : c;
        const bool is_signed =
            conv == u'd' || conv == u'i' || conv == u'e' || conv == u'f' || conv == u'g';
        bool negative = false;
        const char16_t* body = scratch;
        size_t len = 0;
        char16_t prefix[2];
        size_t prefix_len = 0;
        bool prefix_allowed = true;
        if (result == kNotFound) {
            if (!m_pFormat) return kNoDefaultText;
            const WString& def = m_pFormat->GetDefaultValue(type);
            if (def.empty()) return kNoDefaultText;
            // The default text is cut to fit the scratch buffer and gets no sign. Width, cutting
            // and padding still apply to it as to a value.
            len = def.size() < kScratch ? def.size() : kScratch - 1;
            std::memcpy(scratch, def.data(), len * sizeof(char16_t));
            prefix_allowed = false;
        } else {
            const int now = entry->data_type;
            if (now != 0 && now != type && !(type == 8 && now == 10)) return kTypeMismatch;
            if (!value) return kNotFound;
            if (conv == u'd' || conv == u'i' || conv == u'o' || conv == u'x') {
                uint32_t u = 0;
                switch (type) {
                    case 1:
                        u = *static_cast<const uint16_t*>(value);
                        break;
                    case 2: {
                        const int16_t s16 = *static_cast<const int16_t*>(value);
                        negative = s16 < 0;
                        // Negated in 32 bits, since 32768, the magnitude of -32768, does not fit
                        // into 16 signed bits.
                        u = negative ? static_cast<uint32_t>(-static_cast<int32_t>(s16))
                                     : static_cast<uint32_t>(s16);
                        break;
                    }
                    case 3:
                        u = *static_cast<const uint32_t*>(value);
                        break;
                    default: {
                        const int32_t s32 = *static_cast<const int32_t*>(value);
                        if (conv == u'd' || conv == u'i') {
                            negative = s32 < 0;
                            // Unsigned subtraction gives 2147483648 for the lowest 32-bit value,
                            // where a signed negation would overflow.
                            u = negative ? 0u - static_cast<uint32_t>(s32)
                                         : static_cast<uint32_t>(s32);
                        } else {
                            u = static_cast<uint32_t>(s32);
                        }
                    }
                }
                const unsigned base = conv == u'o' ? 8 : conv == u'x' ? 16 : 10;
                long prec = precision;
                // An explicit precision switches zero padding off, as in C. Without one at least
                // one digit is printed, so 0 gives "0", while "%.0d" of 0 prints no digits.
                if (prec >= 0)
                    flags &= ~kZeroPad;
                else
                    prec = 1;
                if (conv == u'x' && (flags & kAlternate) && u != 0) {
                    prefix[0] = u'0', prefix[1] = u'x', prefix_len = 2;
                }
                // Digits from the least significant one, right to left into the scratch.
                size_t k = kScratch;
                uint32_t rest = u;
                while (rest != 0 || static_cast<long>(kScratch - k) < prec) {
                    if (k == 1) return kBufferTooSmall;
                    scratch[--k] = static_cast<char16_t>(u"0123456789abcdef"[rest % base]);
                    rest /= base;
                }
                // The alternate octal form adds a zero only if the digits do not start with one: 8
                // gives "010", and "%#.3o" of 8 stays "010".
                if (conv == u'o' && (flags & kAlternate) && k < kScratch && scratch[k] != u'0') {
                    if (k == 1) return kBufferTooSmall;
                    scratch[--k] = u'0';
                }
                body = scratch + k;
                len = kScratch - k;
            } else if (conv == u'e' || conv == u'f' || conv == u'g') {
                double d = type == 10 ? *static_cast<const float*>(value)
                                      : *static_cast<const double*>(value);
                long prec = precision < 0 ? 6 : precision;
                if (conv == u'g' && prec == 0) prec = 1;
                // The fraction alone would fill the scratch buffer, so the call is refused before
                // any work.
                if (prec >= static_cast<long>(kScratch)) return kBufferTooSmall;
                const bool g_strip = conv == u'g' && !(flags & kAlternate);
                if (!FormatFloat(d, scratch, kScratch, static_cast<char>(conv),
                                 static_cast<int>(prec), c == u'E', g_strip, flags & kAlternate,
                                 entry->IsTruncated()))
                    return kBufferTooSmall;
                len = std::char_traits<char16_t>::length(scratch);
                // The minus comes from the entry's own flag or from the value. A small negative
                // number that prints as the bare digit 0 loses it: -0.3 with "%.0f" gives "0".
                negative = entry->IsNegative() || (d < 0 && !(len == 1 && scratch[0] == u'0'));
            } else if (conv == u's') {
                const char16_t* str = static_cast<const char16_t*>(value);
                if (!str) str = u"(null)";
                size_t l = std::char_traits<char16_t>::length(str);
                if (precision > 0 && static_cast<size_t>(precision) < l)
                    l = static_cast<size_t>(precision);
                // Points straight at the adaptor's text without a copy, so it must be written out
                // before the next value is fetched.
                body = str;
                len = l;
            } else {  // c
                scratch[0] = *static_cast<const char16_t*>(value);
                // A zero character counts as empty, so no terminator lands in the middle of the
                // output.
                len = scratch[0] ? 1 : 0;
            }
        }
        if (!is_signed) negative = false;
        if (entry->IsCut() && width >= 1) {
            // A cut value keeps its last characters, with one column set aside for a sign: at
            // width 4, 123456 becomes "3456" and -123456 becomes "-456".
            const long room = width - (((flags & kPlusSign) || negative) ? 1 : 0);
            if (room >= 0 && static_cast<long>(len) > room) {
                body += len - static_cast<size_t>(room);
                len = static_cast<size_t>(room);
            }
        }
        if (prefix_allowed && is_signed) {
            if (negative)
                prefix[0] = u'-', prefix_len = 1;
            else if (flags & kPlusSign)
                prefix[0] = u'+', prefix_len = 1;
            else if (flags & kSpaceSign)
                prefix[0] = u' ', prefix_len = 1;
        }
        // The order of the writes below places the sign: -42 comes out as "  -42" for "%5d",
        // "-0042" for "%05d" and "-42  " for "%-5d". Left alignment overrides zero padding.
        const long pad = width - static_cast<long>(len) - static_cast<long>(prefix_len);
        const bool left = flags & kLeft;
        const bool zero = (flags & kZeroPad) && !left;
        if (!left && !zero && !o.Fill(u' ', pad)) return kBufferTooSmall;
        if (!o.Put(prefix, prefix_len)) return kBufferTooSmall;
        if (zero && !o.Fill(u'0', pad)) return kBufferTooSmall;
        if (!o.Put(body, len)) return kBufferTooSmall;
        if (left && !o.Fill(u' ', pad)) return kBufferTooSmall;
    }
    return result;
}

// --- The sample-value adaptor ----------------------------------------------------------------

unsigned CAdaptor::SetFormat(CFormat* format) {
    if (!format) return kNullArgument;
    m_pFormat = format;
    return kOk;
}

// Turns the pool variable's default text into a value of the wanted type. The pointer given back
// leads into this adaptor's own members and holds only until the next call. The callers have
// already checked `value` for null.
int CAdaptorROSMET::Supply(int code, bool scaled, int unit_type, const void** value, int type) {
    CFormatTemplateManager* manager = App().m_pTemplateManager.get();
    const CFTPoolVariable* pool = manager ? manager->FindPoolVariable(code) : nullptr;
    // A code that the pool does not hold has no sample: the engine prints the default text.
    if (!pool) {
        if (value) *value = nullptr;
        return kNotFound;
    }
    if (type == 11 || type == 12) {
        const size_t n = pool->m_strDefault.size() < m_text.size() - 1 ? pool->m_strDefault.size()
                                                                       : m_text.size() - 1;
        std::memcpy(m_text.data(), pool->m_strDefault.data(), n * sizeof(char16_t));
        m_text[n] = 0;
        *value = m_text.data();
        return kOk;
    }
    double d = CUtility::StringToDouble(pool->m_strDefault);
    // Scaling needs a pool type from 8 to 10, a unit type from 1 to 4 and a format to take the
    // scale from; otherwise the sample is used as it stands.
    if (pool->m_nType >= 8 && pool->m_nType <= 10 && scaled && unit_type >= 1 && unit_type <= 4 &&
        m_pFormat)
        d *= m_pFormat->GetScale(unit_type);
    // The value is given in the form the engine reads for the type.
    auto to_int = [](double x, double lo, double hi) {
        // Converting a number outside the target's range to an integer is undefined in C++, so it
        // is clamped first: for type 1, -5 gives 0 and 70000 gives 65535. A fraction is cut, 2.9
        // giving 2.
        if (std::isnan(x)) return 0.0;
        return std::trunc(x < lo ? lo : x > hi ? hi : x);
    };
    switch (type) {
        case 1:
            m_value.u16 = static_cast<uint16_t>(to_int(d, 0, 65535));
            break;
        case 2:
            m_value.i16 = static_cast<int16_t>(to_int(d, -32768, 32767));
            break;
        case 3:
            m_value.u32 = static_cast<uint32_t>(to_int(d, 0, 4294967295.0));
            break;
        case 4:
        case 5:
        case 6:
        case 7:
            m_value.i32 = static_cast<int32_t>(to_int(d, -2147483648.0, 2147483647.0));
            break;
        case 10:
            m_value.f = static_cast<float>(d);
            break;
        default:
            m_value.d = d;
            break;
    }
    *value = &m_value;
    return kOk;
}

int CAdaptorROSMET::GetVarValue(FormatVariable* entry, const void** value, int type) {
    if (!entry || !value) return kNullArgument;
    // The scaling choice and unit come from the string's own variable here, whereas GetValue takes
    // them from the pool entry.
    return Supply(entry->code, entry->IsScaled(), entry->unit_type, value, type);
}

int CAdaptorROSMET::GetValue(uint16_t code, const void** value, int type) {
    if (!value) return kNullArgument;
    CFormatTemplateManager* manager = App().m_pTemplateManager.get();
    const CFTPoolVariable* pool = manager ? manager->FindPoolVariable(code) : nullptr;
    return Supply(code, pool && (pool->m_nFlags & 1), pool ? pool->m_nUnitType : 0, value, type);
}

int CPSEngineWin32::SetFormat(CFormat* format) {
    return m_print.SetFormat(format);
}

void CPSEngineWin32::ForgetFormat(const CFormat* format) {
    // The printer, the adaptor and the scan state each keep a bare pointer to a format. This has
    // to run before the format is destroyed; holders of another format are left alone.
    if (!format) return;
    if (m_print.GetFormat() == format) m_print.ForgetFormat();
    if (m_adaptor.GetFormat() == format) m_adaptor.ForgetFormat();
    if (m_scan.format == format) m_scan = ScanState{};
}

}  // namespace rosmet
