// The scan side of the engine: reads text that arrives in pieces back into values, guided by
// the input format strings of one data block type.
#include <cmath>
#include <cstring>

#include "format_editor/model/ps_engine.h"
#include "platform/c_locale.h"

namespace rosmet {
namespace {

// Bits of m_scan.flags. kStopped ends the scan for good, and kStartOver makes the next lookup
// begin at the first data string instead of going on with FindNext.
enum ScanFlag : uint16_t {
    kIncomplete = 1,
    kHeaderDone = 2,
    kRestrictionDone = 4,
    kMatched = 8,
    kBegun = 16,
    kStartOver = 32,
    kTypeError = 64,
    kNoneMatched = 128,
    kStopped = 256,
    kDone = 512,
};

// Gathered for one conversion while MatchString walks its characters, and cleared at the next '%'.
enum ConvFlag : uint16_t {
    kSuppress = 1,
    kWidthGiven = 4,
    kLongSize = 16,
    kShortSize = 32,
};

// How one try ended: a failed string gives way to the next one, an incomplete string waits for
// more text, and a stopped one ends the whole scan.
enum Attempt { kAttemptMatched, kAttemptIncomplete, kAttemptFailed, kAttemptStopped };

// Equal position and fill mean "empty", so the ring holds at most 2046 unread characters.
constexpr uint16_t kRingText = 2047;  // positions 0..2046
constexpr int kMaxFloatField = 1928;
constexpr size_t kMaxTextField = 199;

enum SState : uint8_t { sNormal, sPercent, sFlag, sWidth, sSize, sType };

bool IsTypeChar(char16_t c) {
    return std::u16string_view(u"eEfgxdicsou").find(c) != std::u16string_view::npos;
}

// One step of the format-string automaton. "%*5ld" passes through sPercent, sFlag, sWidth, sSize
// and sType. In "%%" the second '%' returns to sNormal, so it is compared as a literal. A
// character that cannot continue a conversion also falls back to sNormal.
SState Next(char16_t c, SState s) {
    const bool conv = s == sPercent || s == sFlag || s == sWidth;
    if (c == u'%') return s == sPercent ? sNormal : sPercent;
    if (c == u'*') return (s == sPercent || s == sFlag) ? sFlag : sNormal;
    if (IsDigit(c)) return conv ? sWidth : sNormal;
    if (c == u'l' || c == u'h') return conv ? sSize : sNormal;
    if (IsTypeChar(c)) return (conv || s == sSize) ? sType : sNormal;
    return sNormal;
}

// Tells whether the character after a text field may end that field: in "%s," the comma does, but
// in "%sd" the 'd' does not.
bool IsOther(char16_t c) {
    return c != u'%' && c != u'*' && c != u'l' && c != u'h' && !IsDigit(c) && !IsTypeChar(c);
}

int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    // Larger than any base used here, so one comparison with the base ends a digit loop.
    return 99;
}

}  // namespace

// Must run before Scan, which otherwise returns 0. It throws away all state of an earlier scan,
// including unread text and values not yet delivered.
int CPSEngineWin32::BeginScan(CFormat* format, uint8_t block_type) {
    if (!format) return kNullArgument;
    m_scan = ScanState{};
    m_scan.format = format;
    m_adaptor.SetFormat(format);
    m_scan.block_type = block_type;
    m_scan.flags = kBegun;
    m_pending.clear();
    m_pending.reserve(16);
    return kOk;
}

bool CPSEngineWin32::IsScanDone() {
    return m_scan.flags & kDone;
}

int CPSEngineWin32::Append(const char16_t* text) {
    if (!text) return kOk;
    const size_t len = std::char_traits<char16_t>::length(text);
    // Adding the ring size keeps the difference positive after a wrap: mark 2040 and fill 5 give
    // (5 + 2047 - 2040) % 2047 = 12 unread characters.
    const size_t unread = (m_scan.fill + kRingText - m_scan.mark) % kRingText;
    // All or nothing, and one slot always stays free for the terminator, so no unread
    // character is ever overwritten.
    if (len > static_cast<size_t>(kRingText - 1) - unread) return kNoMemory;
    for (size_t i = 0; i < len; ++i) {
        m_scan.ring[m_scan.fill] = text[i];
        m_scan.fill = static_cast<uint16_t>((m_scan.fill + 1) % kRingText);
    }
    // The terminator is not counted in fill, so the next Append writes over it.
    m_scan.ring[m_scan.fill] = 0;
    return kOk;
}

char16_t CPSEngineWin32::Read() {
    // At the end of the text the position stays put, so more text can still be appended and read
    // from here.
    if (m_scan.position == m_scan.fill) return 0;
    const char16_t c = m_scan.ring[m_scan.position];
    m_scan.position = static_cast<uint16_t>((m_scan.position + 1) % kRingText);
    return c;
}

void CPSEngineWin32::StepBack() {
    // Adding the size less one moves back without going below zero: position 0 becomes 2046.
    m_scan.position = static_cast<uint16_t>((m_scan.position + kRingText - 1) % kRingText);
}

// Matches one conversion at the current position, with format_pos already past its type character.
// Values are only queued in m_pending; Deliver hands them on once the whole string has matched, so
// a string that fails halfway changes no variable.
int CPSEngineWin32::MatchField(char16_t type) {
    ScanState& s = m_scan;
    auto at_end = [&] { return s.position == s.fill; };
    auto peek = [&]() -> char16_t { return at_end() ? 0 : s.ring[s.position]; };
    auto advance = [&] { s.position = static_cast<uint16_t>((s.position + 1) % kRingText); };
    const bool suppress = s.conversion & kSuppress;
    // The format goes on after this field: a field cut short by the end of the text waits for
    // the rest instead of taking what it has.
    const bool more_format = *s.format_pos != 0;
    FormatVariable* entry = nullptr;
    // A suppressed field uses up no variable: in "%*d %d" the second number goes to the first
    // variable.
    if (!suppress) {
        if (s.record->GetVariable(s.variable++, &entry) != kOk || !entry) return kAttemptStopped;
    }
    const char16_t conv = type == u'E' ? u'e' : type;
    // Blanks before a field are skipped except for 'c'. A 'c' field that starts on a blank takes
    // no character and fails below.
    if (conv != u'c')
        while (IsBlank(peek())) advance();
    // An explicit width of zero, as in "%0d", ends the whole scan, not just this string.
    if ((s.conversion & kWidthGiven) && s.field_width == 0) {
        StepBack();
        return kAttemptStopped;
    }
    if (at_end()) return kAttemptIncomplete;
    Pending p{};
    p.entry = entry;
    const int dt = entry ? entry->data_type : 0;
    auto fits = [&](bool ok) {
        if (!ok) s.flags |= kTypeError;
        return ok;
    };
    if (conv == u'i') return kAttemptMatched;
    if (conv == u's' || conv == u'c') {
        // A width of -1 means no limit: the countdown works on positive widths only, so -1 never
        // reaches the zero that ends the loop.
        int width = (s.conversion & kWidthGiven) ? s.field_width : (conv == u'c' ? 1 : -1);
        const char16_t stop = IsOther(*s.format_pos) ? *s.format_pos : 0;
        size_t n = 0;
        while (width != 0) {
            const char16_t c = peek();
            if (c == 0 || c == u'\t' || c == u'\r' || c == u' ' || c == u'\n' ||
                (stop && c == stop))
                break;
            if (n >= kMaxTextField) return kAttemptFailed;  // longer than a text field holds
            p.text[n++] = c;
            advance();
            if (width > 0) --width;
        }
        if (n == 0) return kAttemptFailed;
        // With "%s,%d" and only "AB" received, the text may still grow before the comma, so the
        // field waits. If the format ended after "%s", "AB" would be taken at once.
        if (width != 0 && at_end() && more_format) return kAttemptIncomplete;
        p.text[n] = 0;
        p.kind = 3;
        if (suppress) return kAttemptMatched;
        // Data type 0 takes either conversion; otherwise 's' needs 11 and 'c' needs 12.
        if (!fits(dt == 0 || dt == (conv == u's' ? 11 : 12))) return kAttemptFailed;
        m_pending.push_back(p);
        return kAttemptMatched;
    }
    int width = (s.conversion & kWidthGiven) ? s.field_width : -1;
    auto take = [&] {
        advance();
        if (width > 0) --width;
    };
    if (conv == u'e' || conv == u'f' || conv == u'g') {
        // Each put() below is guarded by the width and spends one of it, so this cap keeps the
        // characters within the buffer and leaves room for the terminator.
        if (width < 0 || width > kMaxFloatField) width = kMaxFloatField;
        char field[kMaxFloatField + 1];
        size_t n = 0;
        bool digits = false;
        auto put = [&] { field[n++] = static_cast<char>(peek()), take(); };
        if (width && (peek() == u'+' || peek() == u'-')) put();
        while (width && IsDigit(peek())) put(), digits = true;
        if (width && peek() == u'.') {
            put();
            while (width && IsDigit(peek())) put(), digits = true;
        }
        // An exponent counts only after at least one digit of the number itself, so "12.5e-3" is
        // taken whole while "e5" fails.
        if (digits && width && (peek() == u'e' || peek() == u'E')) {
            put();
            if (width && (peek() == u'+' || peek() == u'-')) put();
            while (width && IsDigit(peek())) put();
        }
        if (!digits) return kAttemptFailed;
        if (width && at_end() && more_format) return kAttemptIncomplete;
        field[n] = 0;
        const double v = platform::LeadingDouble(std::string_view(field, n));
        if (suppress) return kAttemptMatched;
        const bool is_long = s.conversion & kLongSize;
        // With 'l' the variable must be of type 8 or 9, without it 8 or 10; type 0 accepts both.
        if (!fits(is_long ? (dt == 0 || dt == 8 || dt == 9) : (dt == 0 || dt == 8 || dt == 10)))
            return kAttemptFailed;
        // The kind chosen here decides which member Deliver points at. Type 8 gets a double even
        // without 'l', while type 0 follows the size letter.
        if (dt == 10 || (dt == 0 && !is_long)) {
            p.kind = 2;
            p.f = static_cast<float>(v);
        } else {
            p.kind = 1;
            p.d = v;
        }
        m_pending.push_back(p);
        return kAttemptMatched;
    }
    // Integer fields: d, u, o, x.
    const unsigned base = conv == u'o' ? 8 : conv == u'x' ? 16 : 10;
    bool negative = false;
    if (peek() == u'-') {
        negative = true;
        advance();
    } else if (peek() == u'+') {
        take();
        if (width == 0) return kAttemptStopped;
    }
    // Skips a "0x" prefix only when its second character has already arrived; a plain "0" stays an
    // ordinary digit. A width of 1 has no room for a prefix.
    if (conv == u'x' && peek() == u'0' && width != 1) {
        const uint16_t next = static_cast<uint16_t>((s.position + 1) % kRingText);
        if (next != s.fill && (s.ring[next] == u'x' || s.ring[next] == u'X')) take(), take();
    }
    uint32_t value = 0;
    bool digits = false;
    while (width != 0) {
        const int d = DigitValue(peek());
        if (d >= static_cast<int>(base)) break;
        // Unsigned arithmetic wraps on overflow instead of being undefined.
        value = value * base + static_cast<uint32_t>(d);
        digits = true;
        take();
    }
    // With no digit yet at the end of the text, perhaps after a sign alone, the number may still
    // follow, so this waits even when the format ends here.
    if (!digits) return at_end() ? kAttemptIncomplete : kAttemptFailed;
    if (width != 0 && at_end() && more_format) return kAttemptIncomplete;
    // Negation modulo 2^32: 5 becomes 4294967291, which the cast below stores as -5.
    if (negative) value = 0u - value;
    if (suppress) return kAttemptMatched;
    if (!fits(dt <= 7)) return kAttemptFailed;
    p.kind = 0;
    p.i = static_cast<int32_t>(value);
    m_pending.push_back(p);
    return kAttemptMatched;
}

// Tries the current record against the unread text from mark. Each try begins again at the first
// format character and first variable with an empty queue, so a waiting string can be repeated
// after more text arrives without delivering a value twice.
int CPSEngineWin32::MatchString() {
    ScanState& s = m_scan;
    s.position = s.mark;
    s.format_pos = s.record->GetText().c_str();
    s.variable = 0;
    s.flags &= static_cast<uint16_t>(~(kMatched | kIncomplete));
    m_pending.clear();
    SState st = sNormal;
    while (true) {
        // Tested before the end of the text, so a string that uses up the last character counts as
        // matched and not as incomplete.
        if (*s.format_pos == 0) {
            s.flags |= kMatched;
            return kAttemptMatched;
        }
        if (s.position == s.fill) {
            s.flags |= kIncomplete;
            return kAttemptIncomplete;
        }
        const char16_t fc = *s.format_pos++;
        st = Next(fc, st);
        s.automaton = st;
        switch (st) {
            case sNormal:
                // Literals must match exactly, blanks included; only MatchField skips blanks.
                if (Read() != fc) return kAttemptFailed;
                break;
            case sPercent:
                s.conversion = 0;
                s.field_width = 0;
                break;
            case sFlag:
                s.conversion |= kSuppress;
                break;
            case sWidth:
                s.conversion |= kWidthGiven;
                // Growth stops at six digits, so the width cannot pass 999999 however many digits
                // the format has.
                if (s.field_width < 100000) s.field_width = s.field_width * 10 + (fc - u'0');
                break;
            case sSize:
                s.conversion |= fc == u'h' ? kShortSize : kLongSize;
                break;
            case sType: {
                const int r = MatchField(fc >= u'A' && fc <= u'Z' ? fc + 32 : fc);
                if (r == kAttemptIncomplete) s.flags |= kIncomplete;
                if (r != kAttemptMatched) return r;
                s.flags |= kMatched;
                break;
            }
        }
    }
}

// Hands the queued values to their variables. SetVarValue gets an untyped pointer, so the kind
// picked in MatchField has to suit the entry's data type. The pointers lead into m_pending, which
// is therefore cleared only after the loop.
void CPSEngineWin32::Deliver() {
    for (Pending& p : m_pending) {
        const void* v = p.kind == 0   ? static_cast<const void*>(&p.i)
                        : p.kind == 1 ? static_cast<const void*>(&p.d)
                        : p.kind == 2 ? static_cast<const void*>(&p.f)
                                      : static_cast<const void*>(p.text.data());
        m_adaptor.SetVarValue(p.entry, v);
    }
    m_pending.clear();
}

// The order matters: a stop outranks a mismatch, and a mismatch outranks waiting text.
int CPSEngineWin32::Outcome() const {
    if (m_scan.flags & kStopped) return 0;
    if (m_scan.flags & kNoneMatched) return kInputMismatch;
    if (m_scan.flags & kIncomplete) return kInputIncomplete;
    return kOk;
}

// Takes the next piece of text, or null for the end of the input. The first calls may go to the
// header and restriction strings; after that each call matches as many data strings as the text
// allows. A partly matched string is remembered through kIncomplete and tried again with the next
// piece.
int CPSEngineWin32::Scan(const char16_t* text) {
    ScanState& s = m_scan;
    if (s.flags & kStopped) {
        s.flags |= kDone;
        return 0;
    }
    if (s.flags & kDone) return Outcome();
    if (!(s.flags & kBegun)) return 0;
    auto stop = [&] {
        s.flags |= kStopped | kDone;
        return 0;
    };
    // Once header and restriction are done the data phase starts on an empty ring.
    auto begin_data = [&] {
        s.mark = s.fill = s.position = 0;
        s.ring[0] = 0;
        s.flags &= static_cast<uint16_t>(~(kMatched | kIncomplete));
        s.flags |= kStartOver;
    };
    // Header and restriction strings: each matched once, against the text of one call.
    for (const auto& [kind, done] : {std::pair<uint8_t, uint16_t>{4, kHeaderDone},
                                     std::pair<uint8_t, uint16_t>{6, kRestrictionDone}}) {
        if (s.flags & done) continue;
        FormatStringRecord* r = nullptr;
        // Set before the lookup, so a string that is missing or does not match is not looked for
        // again.
        s.flags |= done;
        // The kind of the found key is compared as well, so a record of another kind counts as
        // missing. When neither string exists, the same text goes on to the data phase in this
        // call.
        if (s.format->FindFormatString(&r, {2, kind, s.block_type, 0}, -1) != kOk || !r ||
            r->GetKey().kind != kind) {
            if (kind == 6) begin_data();
            continue;
        }
        s.mark = s.fill = s.position = 0;  // each of the two sees the text of its own call
        s.ring[0] = 0;
        if (Append(text) != kOk) return kNoMemory;
        s.record = r;
        const int a = MatchString();
        if (a == kAttemptStopped || a == kAttemptFailed) return stop();
        if (a == kAttemptMatched) Deliver();
        // An incomplete header or restriction is not tried again; clearing the flag keeps the data
        // phase from taking it for a waiting string.
        s.flags &= static_cast<uint16_t>(~kIncomplete);
        if (kind == 6) begin_data();
        return Outcome();
    }
    if (text && Append(text) != kOk) return kNoMemory;
    s.flags &= static_cast<uint16_t>(~kNoneMatched);
    bool waiting = s.flags & kIncomplete;
    // With nothing unread and no string waiting, no lookup is made; a null text then ends the
    // scan.
    if (!waiting && s.mark == s.fill) {  // nothing left to match
        if (!text) s.flags |= kDone;
        return Outcome();
    }
    while (true) {
        int a;
        if (waiting && text) {
            a = MatchString();  // the waiting string again, now with more text
        } else {
            FormatStringRecord* r = nullptr;
            unsigned found;
            if (!waiting && (s.flags & kStartOver)) {
                found = s.format->FindFormatString(&r, {2, 1, s.block_type, 0}, -1);
                if (found == kOk && r && r->GetKey().kind != 1) found = kNotFound;
            } else {
                found = s.format->FindNext(&r);  // also gives up a waiting string
            }
            s.flags &= static_cast<uint16_t>(~(kStartOver | kIncomplete));
            if (found != kOk || !r) {
                s.flags |= kNoneMatched | kStartOver;
                s.mark = s.position = s.fill;  // the text that nothing matched is dropped
                break;
            }
            s.record = r;
            a = MatchString();
        }
        waiting = false;
        if (a == kAttemptStopped) return stop();
        if (a == kAttemptMatched) {
            Deliver();
            // Consumes the matched text and searches again from the first string. With the format
            // "%d,", the text "1,2," is matched twice in one call.
            s.mark = s.position;
            s.flags |= kStartOver;
            if (s.mark == s.fill) break;
            continue;
        }
        if (a == kAttemptIncomplete) break;
        // kStartOver is clear by now, so the next round goes on with FindNext over the same text.
        s.position = s.mark;  // not matched: the next string of the key
    }
    // If a null call ends on another incomplete string, the scan is not done yet; the next null
    // call gives that string up and moves on.
    if (!text && !(s.flags & kIncomplete)) s.flags |= kDone;
    return Outcome();
}

}  // namespace rosmet
