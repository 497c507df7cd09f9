// The ".frt" format file: header pre-read, full read with its line parser and completeness
// check, and the writer of both forms. Files are Windows-1252 text with CR LF line ends.
#include <cmath>

#include "format_editor/model/format.h"
#include "format_editor/model/utility.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/text.h"

namespace rosmet {
namespace {

// One bit for each line that may occur only once in a body. The parser collects them in m_items,
// both to refuse a repeated line and to check at the end that the required ones came. Format
// strings have no bit, since they may occur many times.
enum Item : uint16_t {
    kItemName = 1,
    kItemUnitW = 4,
    kItemUnitL = 8,
    kItemUnitT = 16,
    kItemUnitP = 32,
    kItemScaleW = 64,
    kItemScaleL = 128,
    kItemScaleT = 256,
    kItemScaleP = 512,
    kItemDefD = 2048,
    kItemDefF = 4096,
    kItemDefS = 8192,
};

// Format-string text escapes of the file.
char16_t DecodeControlChar(char16_t c) {
    // Both 18 and 21 become a line feed here, but EncodeControlChar writes a line feed as 18 only,
    // so a text read with 21 is saved with 18.
    switch (c) {
        case 18:
            return u'\n';
        case 19:
            return u'"';
        case 20:
            return u'\r';
        case 21:
            return u'\n';
        default:
            return c;
    }
}

char16_t EncodeControlChar(char16_t c) {
    // A raw quote would end the text early and a raw line feed would split the line, so they must
    // not reach the file.
    switch (c) {
        case u'\n':
            return 18;
        case u'"':
            return 19;
        case u'\r':
            return 20;
        default:
            return c;
    }
}

WString EncodeText(WStringView text) {
    WString out(text);
    // One character is replaced by one character, so the length stays the same and the limit
    // checked in Quoted() holds for the raw and the decoded text alike.
    for (char16_t& c : out) c = EncodeControlChar(c);
    return out;
}

// A cursor over one body line.
struct Cursor {
    // Only a view: the line must outlive the cursor and the views that Rest() returns.
    WStringView s;
    size_t i = 0;
    bool End() const { return i >= s.size(); }
    // The 0 at the end matches none of the tag letters, so callers can compare without a bounds
    // check of their own.
    char16_t Peek() const { return End() ? 0 : s[i]; }
    void SkipBlanks() {
        while (!End() && IsBlank(s[i])) ++i;
    }
    // n decimal digits as a number; false when any position holds no digit.
    bool Digits(size_t n, unsigned& value) {
        value = 0;
        // The length is checked before the first digit is read, so a field cut off by the end of
        // the line fails as a whole.
        if (i + n > s.size()) return false;
        for (size_t k = 0; k < n; ++k) {
            if (!IsDigit(s[i + k])) return false;
            value = value * 10 + (s[i + k] - u'0');
        }
        // The cursor moves only after all n digits are accepted. With n = 3, "007" gives 7 and
        // moves by three, while "07;" fails and leaves the cursor where it was, though value may
        // then hold a partial number.
        i += n;
        return true;
    }
    // Opening quote, text up to the next quote (decoded), closing quote.
    bool Quoted(WString& text) {
        if (Peek() != u'"') return false;
        // The search can stop at the first quote because a quote that belongs to the text is
        // stored as code 19. If a check below fails, neither the cursor nor the caller's text has
        // changed.
        const size_t close = s.find(u'"', i + 1);
        if (close == WStringView::npos) return false;
        const WStringView raw = s.substr(i + 1, close - i - 1);
        if (raw.find(u'\n') != WStringView::npos) return false;
        if (raw.size() > kMaxFormatText) return false;
        text.assign(raw);
        for (char16_t& c : text) c = DecodeControlChar(c);
        i = close + 1;
        return true;
    }
    WStringView Rest() const { return End() ? WStringView() : s.substr(i); }
};

WString Pad(long long v, int width) {
    return CUtility::IntToString(v, width);
}

// The scale number form: the value with 12 decimals.
std::string ScaleText(double v) {
    // A scale below half of the last decimal is written as zero, so such a value does not survive
    // a save.
    return platform::CFormat("%.12f", v);
}

}  // namespace

// --- FrtLineParser --------------------------------------------------------------------------

bool FrtLineParser::TakeItem(uint16_t bit) {
    // A second line of the same sort finds its bit set and makes the caller reject the file, so a
    // later value never silently replaces an earlier one.
    if (m_items & bit) return false;
    m_items |= bit;
    return true;
}

// Decides the form that the later lines are parsed in. Once a header has been recognized, further
// calls return kOk without looking at the line, so the form cannot change. An unknown line sets
// the form to 0, which ParseLine refuses.
unsigned FrtLineParser::CheckHeaderLine(const WString* line) {
    if (!line) return kNullArgument;
    if (m_headerSeen) return kOk;
    if (!m_bound) return kUninitialized;
    m_counted = 1;
    if (line->starts_with(u"@t:FRT")) {
        m_form = 1;
        // Of the seven header lines that follow, only the instrument line goes through this
        // parser; the other six are allowed for here. The counted and uncounted lines then add up
        // to the position in the file: 1 + 6 after this line, 2 + 6 = 8 after the instrument line,
        // and 3 + 6 = 9 for the first body line.
        m_uncounted = 6;
    } else if (line->starts_with(u"@frt_orig")) {
        m_form = 2;
        m_uncounted = 0;
    } else {
        m_form = 0;
        return kInvalidFormatFile;
    }
    m_headerSeen = true;
    return kOk;
}

// Unlocks the body of the first form: ParseLine refuses its lines until this has succeeded. The
// name in the line is not compared with anything; a bound parser and a recognized header are
// enough.
unsigned FrtLineParser::CheckInstrumentLine(const WString* line) {
    ++m_counted;
    if (!line) return kNullArgument;
    if (!m_headerSeen || !m_bound) return kUninitialized;
    m_instrumentAccepted = true;
    return kOk;
}

unsigned FrtLineParser::ParseLine(const WString* line) {
    if (!line) return kNullArgument;
    if (!m_bound) return kUninitialized;
    if (!m_headerSeen || m_form == 0) return kInvalidFormatFile;
    // Counted before parsing, so that when a line is refused the count already includes it.
    ++m_counted;
    if (m_form == 1) {
        if (!m_instrumentAccepted) return kNotThisInstrument;
        return ParseFrtLine(*line);
    }
    return ParseLetterLine(*line);
}

// Parses one body line of the first form. The first character chooses the sort of line, and after
// that the fields have fixed places. Values go straight into the format, so lines accepted before
// an error keep their effect.
unsigned FrtLineParser::ParseFrtLine(WStringView line) {
    Cursor c{line};
    c.SkipBlanks();
    if (c.End()) return kOk;
    const char16_t first = c.s[c.i++];
    CFormatEx& f = *m_format;
    // Two slashes start a comment line; a single one is an error.
    if (first == u'/') return c.Peek() == u'/' ? kOk : kInvalidFormatFile;
    if (first == u'%') {
        if (c.Peek() != u'N' || !TakeItem(kItemName)) return kInvalidFormatFile;
        ++c.i;
        c.SkipBlanks();
        const WStringView name = c.Rest();
        if (name.size() > kMaxNameText) return kInvalidFormatFile;
        f.SetName(name);
        return kOk;
    }
    // Units (#) and scales (&) share their letters and type numbers, W 1, L 2, T 3 and P 4, and
    // differ only in the bit they take. Write() uses the same numbers to get the values back.
    if (first == u'#' || first == u'&') {
        int type = 0;
        uint16_t bit = 0;
        switch (c.Peek()) {
            case u'W':
                type = 1, bit = first == u'#' ? kItemUnitW : kItemScaleW;
                break;
            case u'L':
                type = 2, bit = first == u'#' ? kItemUnitL : kItemScaleL;
                break;
            case u'T':
                type = 3, bit = first == u'#' ? kItemUnitT : kItemScaleT;
                break;
            case u'P':
                type = 4, bit = first == u'#' ? kItemUnitP : kItemScaleP;
                break;
            default:
                return kInvalidFormatFile;
        }
        if (!TakeItem(bit)) return kInvalidFormatFile;
        ++c.i;
        c.SkipBlanks();
        if (first == u'#') {
            if (c.End()) return kInvalidFormatFile;
            // One byte is kept. Write() widens it again through unsigned char, so that a value
            // above 127 does not turn negative on the way.
            f.SetUnitChar(type, static_cast<char>(c.Peek() & 0xFF));
            return kOk;
        }
        size_t used = 0;
        const double v = LeadingDouble(c.Rest(), &used);
        // At least one character must have been read as a number. Text after the number is
        // accepted here, while ParseLetterLine requires the number to fill the rest of the line.
        if (used == 0) return kInvalidFormatFile;
        f.SetScale(type, v);
        return kOk;
    }
    if (first == u'@') {
        // The seven header lines with @ have been consumed before the body starts, so the defaults
        // are the only @ lines left in this form.
        if (c.Peek() != u'D') return kInvalidFormatFile;
        ++c.i;
        int data_type = 0;
        uint16_t bit = 0;
        switch (c.Peek()) {
            case u'd':
                data_type = 1, bit = kItemDefD;
                break;  // integer default
            case u'f':
                data_type = 8, bit = kItemDefF;
                break;  // floating-point default
            case u's':
                data_type = 11, bit = kItemDefS;
                break;
            default:
                return kInvalidFormatFile;
        }
        if (!TakeItem(bit)) return kInvalidFormatFile;
        ++c.i;
        // No blanks are skipped before a default, unlike before a name, so leading blanks belong
        // to the value.
        const WStringView text = c.Rest();
        if (text.size() > kMaxNameText) return kInvalidFormatFile;
        f.SetDefaultValue(data_type, text);
        return kOk;
    }
    if (first != u'$') return kInvalidFormatFile;

    unsigned direction, kind, block, number;
    // The fields have no separators and are told apart by width alone: "$1110005" is direction 1,
    // kind 1, block type 10, number 5. The calls must stay in this order, since each one moves the
    // cursor.
    if (!c.Digits(1, direction) || !c.Digits(1, kind) || !c.Digits(2, block) ||
        !c.Digits(3, number))
        return kInvalidFormatFile;
    FormatStringKey key{static_cast<uint8_t>(direction), static_cast<uint8_t>(kind),
                        static_cast<uint8_t>(block), static_cast<uint16_t>(number)};
    FormatStringRecord* r = nullptr;
    // The record is requested before the text is checked, and an error further down returns
    // without taking it back. After a failed read the format should therefore not be used as if it
    // were complete.
    const unsigned s = f.NewFormatString(&r, key);
    if (s != kOk) return s;
    c.SkipBlanks();
    WString text;
    if (!c.Quoted(text)) return kInvalidFormatFile;
    r->SetText(text);
    // File header and footer lines carry nothing after their text, except an input header,
    // which carries its variables like a data string, since the writer writes them.
    const bool input_header = direction == 2 && kind == 4;
    const bool header_or_footer = kind == 4 || kind == 5;
    if (header_or_footer && !input_header) return c.End() ? kOk : kInvalidFormatFile;
    // Kind 3 carries application ids but no variables, so the ';' must follow the text at once.
    if (kind == 3 && c.Peek() != u';') return kInvalidFormatFile;
    // Each variable takes nine digits: unit 1, type 2, width 2, flags 1, code 3. "108121045" is
    // unit 1, type 8, width 12, flags 1, code 45.
    while (!c.End() && c.Peek() != u';' && c.Peek() != u'\n') {
        unsigned unit, type, width, flags, code;
        if (!c.Digits(1, unit) || !c.Digits(2, type) || !c.Digits(2, width) ||
            !c.Digits(1, flags) || !c.Digits(3, code))
            return kInvalidFormatFile;
        // With a unit, a width other than 0 or 1 must lie in the ten values of that unit: for unit
        // 2 these are 20 to 29, so 31 is refused. Without a unit the width is not checked.
        if (unit != 0 && width != 0 && width != 1 && (width < unit * 10 || width > unit * 10 + 9))
            return kInvalidFormatFile;
        // The line gives the code last, but the variable takes it first; the order here is that of
        // the structure.
        r->AddVariable({static_cast<uint16_t>(code), static_cast<uint16_t>(unit),
                        static_cast<uint16_t>(type), static_cast<uint16_t>(width),
                        static_cast<uint8_t>(flags)});
    }
    // The ';' may be missing, and the string then has no applications.
    if (c.End() || c.Peek() == u'\n') return kOk;
    if (kind == 2 || input_header) {
        // An input header has no application ids: at most the ';' that ends its variables.
        if (kind == 2 || c.i + 1 != c.s.size()) return kInvalidFormatFile;
        return kOk;
    }
    ++c.i;  // ';'
    // The ids follow each other in groups of three digits: "101102" adds 101 and 102. One or two
    // digits left over make the line invalid, and a refusal by the record is passed on unchanged.
    while (!c.End()) {
        unsigned id;
        if (!c.Digits(3, id)) return kInvalidFormatFile;
        const unsigned a = r->AddApplication(static_cast<uint16_t>(id));
        if (a != kOk) return a;
    }
    return kOk;
}

// Parses one body line of the second form, which names blocks and applications by letters instead
// of numbers. It has no comment lines and no T or P units, and its strings are all stored with
// direction 1.
unsigned FrtLineParser::ParseLetterLine(WStringView line) {
    Cursor c{line};
    c.SkipBlanks();
    if (c.End()) return kOk;
    CFormatEx& f = *m_format;
    const char16_t first = c.s[c.i++];
    // These letters must agree with the block table in Write(), or a saved file would come back
    // with its strings under other blocks. The -1 for an unknown letter is tested before the value
    // is narrowed to a key field.
    auto block_of = [](char16_t l) -> int {
        switch (l) {
            case u'M':
                return 10;
            case u'S':
                return 11;
            case u'C':
                return 12;
            case u'J':
                return 13;
            case u'F':
                return 14;
            case u'O':
                return 19;
            default:
                return -1;
        }
    };
    auto app_of = [](char16_t l) -> int {
        switch (l) {
            case u'S':
                return 101;
            case u'F':
                return 102;
            case u'A':
                return 103;
            case u'T':
                return 104;
            case u'R':
                return 106;
            default:
                return -1;
        }
    };
    if (first == u'%') {
        if (c.Peek() != u'N' || !TakeItem(kItemName)) return kInvalidFormatFile;
        ++c.i;
        c.SkipBlanks();
        if (c.Rest().size() > kMaxNameText) return kInvalidFormatFile;
        f.SetName(c.Rest());
        return kOk;
    }
    if (first == u'#') {
        const char16_t which = c.Peek();
        WStringView allowed;
        int type = 0;
        uint16_t bit = 0;
        // Each unit has its own set of letters, unlike in the first form, where any character is
        // taken.
        if (which == u'L')
            allowed = u"FMX", type = 2, bit = kItemUnitL;
        else if (which == u'W')
            allowed = u"DGRSX", type = 1, bit = kItemUnitW;
        else
            return kInvalidFormatFile;
        if (!TakeItem(bit)) return kInvalidFormatFile;
        ++c.i;
        c.SkipBlanks();
        if (c.End() || allowed.find(c.Peek()) == WStringView::npos) return kInvalidFormatFile;
        f.SetUnitChar(type, static_cast<char>(c.Peek()));
        return kOk;
    }
    if (first == u'&') {
        const char16_t which = c.Peek();
        // These two lines are accepted and ignored. They take no bit, so they may be repeated and
        // are not required by CheckComplete().
        if (which == u'C' || which == u'P') return kOk;
        int type = 0;
        uint16_t bit = 0;
        if (which == u'L')
            type = 2, bit = kItemScaleL;
        else if (which == u'W')
            type = 1, bit = kItemScaleW;
        else
            return kInvalidFormatFile;
        if (!TakeItem(bit)) return kInvalidFormatFile;
        ++c.i;
        size_t used = 0;
        const double v = LeadingDouble(c.Rest(), &used);
        // The number must start right after the letter and reach the end of the line, as no blanks
        // are skipped by this branch.
        if (used == 0 || used != c.Rest().size()) return kInvalidFormatFile;
        f.SetScale(type, v);
        return kOk;
    }
    if (first == u'$') {
        c.SkipBlanks();
        const int block = block_of(c.Peek());
        if (block < 0) return kInvalidFormatFile;
        ++c.i;
        FormatStringRecord* r = nullptr;
        // The line names only the block, so direction 1 and number 0 are fixed.
        const unsigned s = f.NewFormatString(&r, {1, 7, static_cast<uint8_t>(block), 0});
        if (s != kOk) return s;
        c.SkipBlanks();
        WString text;
        if (!c.Quoted(text)) return kInvalidFormatFile;
        r->SetText(text);
        while (!c.End()) {
            unsigned code;
            if (!c.Digits(3, code)) return kInvalidFormatFile;
            // Only the code is in the file: "001014" adds the variables 1 and 14. Unit, type and
            // width stay 0 and flags is set to 1.
            r->AddVariable({static_cast<uint16_t>(code), 0, 0, 0, 1});
        }
        return kOk;
    }
    if (first == u'@') {
        FormatStringKey key{1, 0, 0, 0};
        int app = -1;
        const char16_t a = c.Peek();
        // The second letter is looked up past the cursor, so the end of the line is tested here;
        // the 0 then fails in the choices below.
        const char16_t b = c.i + 1 < c.s.size() ? c.s[c.i + 1] : 0;
        if (a == u'_') {
            const int block = block_of(b);
            if (block < 0) return kInvalidFormatFile;
            // For a block string the letter after the underscore gives the block type: @_C becomes
            // kind 2 with block type 12.
            key.kind = 2, key.block_type = static_cast<uint8_t>(block);
        } else if (a == u'A') {
            app = app_of(b);
            if (app < 0) return kInvalidFormatFile;
            key.kind = 3;
        } else if (a == u'B' && (b == u'A' || b == u'E')) {
            // @BA becomes kind 4 and @BE kind 5, the header and footer kinds of the first form.
            key.kind = b == u'A' ? 4 : 5;
        } else {
            return kInvalidFormatFile;
        }
        // Skips both tag letters at once; the opening quote must follow directly.
        c.i += 2;
        FormatStringRecord* r = nullptr;
        const unsigned s = f.NewFormatString(&r, key);
        if (s != kOk) return s;
        WString text;
        if (!c.Quoted(text)) return kInvalidFormatFile;
        r->SetText(text);
        // The application is not part of the key, so it is attached to the record afterwards. @AS,
        // for example, gives kind 3 with application 101.
        if (app >= 0) return r->AddApplication(static_cast<uint16_t>(app));
        return kOk;
    }
    return kInvalidFormatFile;
}

// Tells whether the required once-only lines have all been seen. The first form needs four units,
// four scales and three defaults, the second only the W and L units and scales. A missing name is
// not an error.
unsigned FrtLineParser::CheckComplete() const {
    const bool frt = m_form == 1;
    const uint16_t units =
        frt ? (kItemUnitW | kItemUnitL | kItemUnitT | kItemUnitP) : (kItemUnitW | kItemUnitL);
    const uint16_t scales =
        frt ? (kItemScaleW | kItemScaleL | kItemScaleT | kItemScaleP) : (kItemScaleW | kItemScaleL);
    // All bits of the mask must be set, not just one. The four units make 4 + 8 + 16 + 32 = 60, so
    // a first-form file with only #W and #L has 12 and is incomplete.
    if ((m_items & units) != units) return kUnitsIncomplete;
    if ((m_items & scales) != scales) return kScalesIncomplete;
    const uint16_t defaults = kItemDefD | kItemDefF | kItemDefS;
    if (frt && (m_items & defaults) != defaults) return kDefaultsIncomplete;
    return kOk;
}

// --- Reading --------------------------------------------------------------------------------

namespace {

struct FileLines {
    unsigned status = kOk;
    std::vector<WString> lines;
};

FileLines LoadLines(const char* path) {
    FileLines out;
    if (!path) return {kNullArgument, {}};
    auto bytes = platform::ReadFile(path);
    // Whatever keeps the file from being read ends in this one status; a file that is read but has
    // no bytes gets kEmptyFile instead.
    if (!bytes) return {kFileNotFound, {}};
    if (bytes->empty()) return {kEmptyFile, {}};
    out.lines = SplitLines(platform::Cp1252ToUtf16(*bytes), false);
    return out;
}

FileLines SplitBytes(std::string_view bytes) {
    if (bytes.empty()) return {kEmptyFile, {}};
    return {kOk, SplitLines(platform::Cp1252ToUtf16(bytes), false)};
}

}  // namespace

// Reads the header from lines[next] on and leaves next at the first body line. The first form has
// eight header lines in a fixed order, the second only one. Fields are set as they are read, so an
// error part way leaves the earlier ones changed.
unsigned CFormatEx::ReadHeaderLines(const std::vector<WString>& lines, size_t& next,
                                    bool frt_only) {
    if (next >= lines.size()) return kReadError;
    const WString& first = lines[next++];
    if (first.empty() || first[0] != u'@') return kInvalidFormatFile;
    unsigned s = m_parser.CheckHeaderLine(&first);
    if (s != kOk) return s;
    // For "@t:FRT" this takes "FRT"; for "@frt_orig" the same cut gives "t_orig".
    SetFileType(WStringView(first).substr(3, 6));
    if (frt_only && m_parser.Form() != 1) return kInvalidFormatFile;
    if (m_parser.Form() == 1) {
        static const char16_t letters[] = u"ivacdol";
        for (int k = 0; k < 7; ++k) {
            if (next >= lines.size()) return kReadError;
            const WString& line = lines[next++];
            // The letters must come in exactly this order, which is also the order in which
            // Write() puts them out. The third character is not checked.
            if (line.size() < 2 || line[0] != u'@' || line[1] != letters[k])
                return kInvalidFormatFile;
            // A line of only two characters has an empty value; cutting at 3 there would throw.
            const WStringView rest = WStringView(line).substr(line.size() < 3 ? line.size() : 3);
            switch (k) {
                case 0:
                    s = m_parser.CheckInstrumentLine(&line);
                    if (s != kOk) return s;
                    // The whole field is read, so that an instrument name of up to 8
                    // characters comes back as it was written.
                    SetInstrument(rest.substr(0, 8));
                    break;
                case 1:
                    SetVersion(rest.substr(0, 7));
                    break;
                case 2:
                    // 197 is the 200 characters of a whole line less the three of its tag. Longer
                    // values are cut without an error.
                    SetAuthor(rest.substr(0, 197));
                    break;
                case 3:
                    SetCompany(rest.substr(0, 197));
                    break;
                case 4:
                    SetDateCreated(rest.substr(0, 197));
                    break;
                case 5: {
                    WString about(WStringView(line).substr(0, 200));
                    for (char16_t& c : about) {
                        // The header has its own codes for line breaks: here 18 is a carriage
                        // return, whereas in format strings it is a line feed. DecodeControlChar
                        // can therefore not be used for this field.
                        if (c == 18)
                            c = u'\r';
                        else if (c == 21)
                            c = u'\n';
                    }
                    SetAbout(WStringView(about).substr(about.size() < 3 ? about.size() : 3));
                    break;
                }
                case 6:
                    SetFormatType(rest.substr(0, 197));
                    break;
            }
        }
    }
    // Set only after the whole header was accepted. ReadBytes() relies on it to skip the header
    // instead of reading it again.
    m_headerRead = true;
    return kOk;
}

unsigned CFormatEx::ReadHeader(const char* path, bool frt_only) {
    FileLines f = LoadLines(path);
    if (f.status != kOk) return f.status;
    size_t next = 0;
    // The position after the header is dropped, since only the header is wanted here. A later read
    // starts again at the first line.
    return ReadHeaderLines(f.lines, next, frt_only);
}

unsigned CFormatEx::ReadHeaderBytes(std::string_view bytes, bool frt_only) {
    FileLines f = SplitBytes(bytes);
    if (f.status != kOk) return f.status;
    size_t next = 0;
    return ReadHeaderLines(f.lines, next, frt_only);
}

namespace {

unsigned ReadBody(CFormatEx& format, FrtLineParser& parser, const std::vector<WString>& lines,
                  size_t next) {
    // Stops at the first bad line and returns the parser's own status for it.
    for (; next < lines.size(); ++next) {
        const unsigned s = parser.ParseLine(&lines[next]);
        if (s != kOk) return s;
    }
    (void)format;
    // The separate codes for missing units, scales or defaults are all reported as kLoadError.
    return parser.CheckComplete() == kOk ? kOk : kLoadError;
}

}  // namespace

// Reads a whole file from memory, with or without an earlier header read. After one, the header
// fields and the form come from that earlier call, so the bytes must be those of the same file.
unsigned CFormatEx::ReadBytes(std::string_view bytes) {
    FileLines f = SplitBytes(bytes);
    if (f.status != kOk) return f.status;
    size_t next = 0;
    if (m_headerRead) {
        // The first form has its type line and seven field lines, 1 + 7 = 8. When skipped they are
        // only tested for the leading @.
        const size_t header_lines = m_parser.Form() == 1 ? 8 : 1;
        for (size_t k = 0; k < header_lines; ++k, ++next) {
            if (next >= f.lines.size()) return kReadError;
            if (f.lines[next].empty() || f.lines[next][0] != u'@') return kInvalidFormatFile;
        }
    } else {
        const unsigned s = ReadHeaderLines(f.lines, next, false);
        if (s != kOk) return s;
    }
    return ReadBody(*this, m_parser, f.lines, next);
}

unsigned CFormatEx::Read(const char* path) {
    if (!path) return kNullArgument;
    auto bytes = platform::ReadFile(path);
    if (!bytes) return kFileNotFound;
    // An empty file is not tested for here; ReadBytes() returns kEmptyFile for it.
    return ReadBytes(*bytes);
}

// --- Writing --------------------------------------------------------------------------------

unsigned CFormatEx::Write(int variant, std::string& bytes) const {
    // Everything is collected as wide text with plain line feeds, and the caller's bytes are
    // assigned only at the very end, so a failure leaves them unchanged.
    WString out;
    auto line = [&out](WStringView text) {
        out.append(text);
        out.push_back(u'\n');
    };
    auto quoted = [](WStringView text) { return u"\"" + EncodeText(text) + u"\""; };
    CFormatEx& self = const_cast<CFormatEx&>(*this);  // lookups move the search state only
    if (variant == 1) {
        WString about = m_header.about;
        // The reverse of the decoding in ReadHeaderLines(): without it a line break in this text
        // would end the header line early.
        for (char16_t& c : about) {
            if (c == u'\r')
                c = 18;
            else if (c == u'\n')
                c = 21;
        }
        line(u"@t:FRT");
        line(u"@i:" + m_header.instrument);
        line(u"@v:" + m_header.version);
        line(u"@a:" + m_header.author);
        line(u"@c:" + m_header.company);
        line(u"@d:" + m_header.date_created);
        line(u"@o:" + about);
        line(u"@l:" + m_header.format_type);
        line(u"%N" + GetName());
        static const char16_t* unit_tags[] = {u"#W", u"#L", u"#T", u"#P"};
        static const char16_t* scale_tags[] = {u"&W", u"&L", u"&T", u"&P"};
        for (int t = 1; t <= 4; ++t) {
            WString l = unit_tags[t - 1];
            // Going through unsigned char keeps a byte above 127 positive; a signed char would
            // widen to a character outside the code page.
            l.push_back(static_cast<unsigned char>(GetUnitChar(t)));
            line(l);
        }
        for (int t = 1; t <= 4; ++t) line(scale_tags[t - 1] + W(ScaleText(GetScale(t))));
        line(u"@Dd" + GetDefaultValue(1));
        line(u"@Df" + GetDefaultValue(8));
        line(u"@Ds" + GetDefaultValue(11));
        for (int i = 0; i < GetCount(); ++i) {
            const FormatStringRecord* r = GetAt(i);
            // Records without text get no line, so they are gone when the file is read again.
            if (!r || !r->HasText()) continue;
            const FormatStringKey& k = r->GetKey();
            if (k.direction != 1 && k.direction != 2) return kInvalidFormatFile;
            // Every number has a fixed count of digits in the line: a larger value would give a
            // line that no reader takes back, so the save is refused rather than write it.
            if (k.kind > 9 || k.block_type > 99 || k.number > 999) return kInvalidFormatFile;
            WString l = k.direction == 1 ? u"$1" : u"$2";
            // Kind, block type and number must fill exactly 1, 2 and 3 digits, as the parser cuts
            // the line by width: direction 1, kind 1, block type 10, number 5 belongs in the file
            // as "$1110005".
            l += ToW(k.kind) + Pad(k.block_type, 2) + Pad(k.number, 3);
            l += quoted(r->GetText());
            for (const FormatVariable& v : r->Variables()) {
                if (v.unit_type > 9 || v.data_type > 99 || v.width_class > 99 || v.flags > 9 ||
                    v.code > 999)
                    return kInvalidFormatFile;
                l += ToW(v.unit_type) + Pad(v.data_type, 2) + Pad(v.width_class, 2) + ToW(v.flags) +
                     Pad(v.code, 3);
            }
            // The ';' also closes a list of variables that no application follows. A string with
            // neither gets none, which the parser requires of output headers and footers.
            if (r->GetVariableCount() > 0 || r->GetApplicationCount() > 0) l += u";";
            // Application ids are written for output strings only; an input line ends at its ';'.
            if (k.direction == 1)
                for (int a = 0; a < r->GetApplicationCount(); ++a) {
                    if (r->GetApplication(a) > 999) return kInvalidFormatFile;
                    l += Pad(r->GetApplication(a), 3);
                }
            line(l);
        }
    } else if (variant == 2) {
        // The second form holds a fixed set of lines. T and P units and scales, the defaults and
        // all strings not looked up below are left out of it.
        line(u"@frt_orig");
        line(u"%N" + GetName());
        WString l = u"#L";
        l.push_back(static_cast<unsigned char>(GetUnitChar(2)));
        line(l);
        l = u"#W";
        l.push_back(static_cast<unsigned char>(GetUnitChar(1)));
        line(l);
        line(u"&L" + W(ScaleText(GetScale(2))));
        line(u"&W" + W(ScaleText(GetScale(1))));
        static const std::pair<uint8_t, char16_t> blocks[] = {{10, u'M'}, {11, u'S'}, {19, u'O'},
                                                              {12, u'C'}, {13, u'J'}, {14, u'F'}};
        for (const auto& [type, letter] : blocks) {
            FormatStringRecord* r = nullptr;
            self.FindFormatString(&r, {1, 1, type, 0}, -1);
            WString t = u"$";
            t.push_back(letter);
            // A block without a record still gets its line, with an empty text between the quotes,
            // so the set of lines is the same in each file.
            t += quoted(r ? r->GetText() : WString());
            if (r)
                for (const FormatVariable& v : r->Variables()) {
                    if (v.code > 999) return kInvalidFormatFile;  // three digits in the line
                    t += Pad(v.code, 3);
                }
            line(t);
        }
        for (const auto& [type, letter] : blocks) {
            FormatStringRecord* r = nullptr;
            self.FindFormatString(&r, {1, 2, type, 0}, -1);
            WString t = u"@_";
            t.push_back(letter);
            line(t + quoted(r ? r->GetText() : WString()));
        }
        static const std::pair<int16_t, char16_t> apps[] = {
            {102, u'F'}, {101, u'S'}, {104, u'T'}, {103, u'A'}};
        for (const auto& [id, letter] : apps) {
            FormatStringRecord* r = nullptr;
            // Strings of kind 3 share one key here, so the application id is passed to tell them
            // apart; the other lookups pass -1.
            self.FindFormatString(&r, {1, 3, 0, 0}, id);
            WString t = u"@A";
            t.push_back(letter);
            line(t + quoted(r ? r->GetText() : WString()));
        }
        FormatStringRecord* r = nullptr;
        self.FindFormatString(&r, {1, 4, 0, 0}, -1);
        line(u"@BA" + quoted(r ? r->GetText() : WString()));
        r = nullptr;
        self.FindFormatString(&r, {1, 5, 0, 0}, -1);
        line(u"@BE" + quoted(r ? r->GetText() : WString()));
    } else {
        return kUnknownType;
    }
    // A character that the code page cannot hold is refused, never replaced.
    auto cp1252 = platform::Utf16ToCp1252(out);
    if (!cp1252) return kCannotSave;
    // Line ends are converted last. The quoted texts hold no raw line breaks by now, so the
    // conversion cannot alter them.
    bytes = platform::ToCrLf(*cp1252);
    return kOk;
}

unsigned CFormatEx::Save(const char* path, int variant) {
    if (!path) return kNullArgument;
    std::string bytes;
    // The whole content is made in memory first, so a format that cannot be written is refused
    // before the file is touched.
    const unsigned s = Write(variant, bytes);
    if (s != kOk) return s;
    // A failed save leaves the old file exactly as it was.
    return platform::WriteFileAtomically(path, bytes) ? kOk : kCannotSave;
}

}  // namespace rosmet
