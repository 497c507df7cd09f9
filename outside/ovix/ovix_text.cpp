/*
 * Converts exchange records between their binary structs and text lines, both ways from one table
 * of layouts. A line is the type number followed by key=value fields, such as "10 numbers=5,7".
 * EncodeRecord goes through a layout's fields and writes each with AppendValue; DecodeRecord finds
 * each key in the layout and stores its value with StoreValue. SplitFile does the step before
 * decoding: it checks the file's frame and collects the record lines with their line numbers.
 */
#include "outside/ovix/ovix_text.h"

#include <cstring>
#include <span>

#include "outside/ovix/ovx.h"
#include "platform/c_locale.h"
#include "platform/text.h"

namespace ovix {
namespace {

// How a field lies in the record and how it looks as text. A new kind needs a case in both
// StoreValue and AppendValue, or it can be written and not read back.
enum class Kind { U8, U16, U32, I32, F32, F64, Text, I32List };

// Ties a key in the text to a place in the struct. The width matters for texts and lists only; for
// numbers the kind fixes how many bytes are read or written.
struct Field {
    const char* key;
    Kind kind;
    size_t offset;
    size_t width;  // bytes of a text, entries of a list
};

// The size is what DecodeRecord allocates, so it must cover each field's offset and width. The
// order of the fields is the order in which they are written; reading accepts them in any order.
struct Layout {
    int type;
    size_t size;
    std::span<const Field> fields;
};

// Takes offset and width from the member itself, so they follow a change of the struct. sizeof
// counts bytes, so a list, whose width counts entries, has to be spelled out by hand.
#define F(rec, key, kind, member)                                   \
    Field {                                                         \
        key, Kind::kind, offsetof(rec, member), sizeof(rec::member) \
    }

// One of the 40 entries is kept for the end mark, which leaves room for 39 numbers.
constexpr Field kFormatFields[] = {
    {"numbers", Kind::I32List, offsetof(OVX_FORMAT_RECORD, numbers), 40},
};
constexpr Field kFileHeaderFields[] = {
    F(OVX_FILE_HEADER, "version", F32, version),
    F(OVX_FILE_HEADER, "converter", Text, converter),
};
constexpr Field kUnitsFields[] = {F(OVX_UNITS, "length_unit", I32, lengthUnit)};
constexpr Field kObservationFields[] = {
    F(OVX_OBSERVATION, "target", Text, target),
    F(OVX_OBSERVATION, "hz", F64, horizAngle),
    F(OVX_OBSERVATION, "v", F64, zenithAngle),
    F(OVX_OBSERVATION, "sd", F64, slopeDistance),
};
constexpr Field kLayerFields[] = {
    F(OVX_LAYER, "number", U16, number),
    F(OVX_LAYER, "name", Text, name),
};
constexpr Field kChoiceFields[] = {
    F(OVX_CHOICE_ITEM, "list", U16, list),
    F(OVX_CHOICE_ITEM, "text", Text, text),
};
// The creation time goes out as six separate keys, read at steps of two bytes from the start of
// `created`. This relies on that member being six 16-bit values in this order.
constexpr Field kCodelistFields[] = {
    F(OVX_CODELIST, "name", Text, name),
    F(OVX_CODELIST, "description", Text, description),
    {"year", Kind::U16, offsetof(OVX_CODELIST, created) + 0, 2},
    {"month", Kind::U16, offsetof(OVX_CODELIST, created) + 2, 2},
    {"day", Kind::U16, offsetof(OVX_CODELIST, created) + 4, 2},
    {"hour", Kind::U16, offsetof(OVX_CODELIST, created) + 6, 2},
    {"minute", Kind::U16, offsetof(OVX_CODELIST, created) + 8, 2},
    {"second", Kind::U16, offsetof(OVX_CODELIST, created) + 10, 2},
    F(OVX_CODELIST, "class", U16, listClass),
};
constexpr Field kCodeFields[] = {
    F(OVX_CODE, "number", U16, number),
    F(OVX_CODE, "code", Text, code),
    F(OVX_CODE, "description", Text, description),
    F(OVX_CODE, "kind", I32, kind),
    F(OVX_CODE, "layer", U16, layer),
    F(OVX_CODE, "shortcut", U16, shortcut),
    F(OVX_CODE, "flags", U8, flags),
};
constexpr Field kAttributeFields[] = {
    F(OVX_ATTRIBUTE, "name", Text, name),
    F(OVX_ATTRIBUTE, "type", I32, valueType),
    F(OVX_ATTRIBUTE, "mandatory", I32, mandatory),
    F(OVX_ATTRIBUTE, "code_number", U16, codeNumber),
    F(OVX_ATTRIBUTE, "code", Text, code),
    F(OVX_ATTRIBUTE, "choice_list", U16, choiceList),
    F(OVX_ATTRIBUTE, "value", F64, value),
    F(OVX_ATTRIBUTE, "lowest", F64, lowest),
    F(OVX_ATTRIBUTE, "highest", F64, highest),
    F(OVX_ATTRIBUTE, "flags", U8, flags),
    F(OVX_ATTRIBUTE, "value_text", Text, valueText),
    F(OVX_ATTRIBUTE, "fixed", I32, fixed),
    F(OVX_ATTRIBUTE, "option", I32, option),
};
constexpr Field kPointFields[] = {
    F(OVX_POINT, "number", U32, number),   F(OVX_POINT, "name", Text, name),
    F(OVX_POINT, "easting", F64, easting), F(OVX_POINT, "northing", F64, northing),
    F(OVX_POINT, "height", F64, height),   F(OVX_POINT, "flags", U16, flags),
};
#undef F

// Types 10 and 12 to 15 share the number list of the format record. The search takes the first
// match, so each type may appear only once.
constexpr Layout kLayouts[] = {
    {OVX_REC_FORMAT, sizeof(OVX_FORMAT_RECORD), kFormatFields},
    {OVX_REC_FILE_HEADER, sizeof(OVX_FILE_HEADER), kFileHeaderFields},
    {OVX_REC_UNITS, sizeof(OVX_UNITS), kUnitsFields},
    {OVX_REC_OBSERVATION, sizeof(OVX_OBSERVATION), kObservationFields},
    {10, sizeof(OVX_FORMAT_RECORD), kFormatFields},
    {12, sizeof(OVX_FORMAT_RECORD), kFormatFields},
    {13, sizeof(OVX_FORMAT_RECORD), kFormatFields},
    {14, sizeof(OVX_FORMAT_RECORD), kFormatFields},
    {15, sizeof(OVX_FORMAT_RECORD), kFormatFields},
    {OVX_REC_LAYER, sizeof(OVX_LAYER), kLayerFields},
    {OVX_REC_CHOICE_ITEM, sizeof(OVX_CHOICE_ITEM), kChoiceFields},
    {OVX_REC_CODELIST, sizeof(OVX_CODELIST), kCodelistFields},
    {OVX_REC_CODE, sizeof(OVX_CODE), kCodeFields},
    {OVX_REC_ATTRIBUTE, sizeof(OVX_ATTRIBUTE), kAttributeFields},
    {OVX_REC_POINT, sizeof(OVX_POINT), kPointFields},
};

const Layout* FindLayout(int type) {
    for (const Layout& l : kLayouts)
        if (l.type == type) return &l;
    return nullptr;
}

// Copies bytes instead of casting the pointer, because a field may lie at an offset that is not
// aligned for its type. Store does the same for writing.
template <typename T>
T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void Store(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

void AppendQuoted(std::string* out, std::string_view text) {
    out->push_back('"');
    // Unsigned, because bytes from 0x80 up would be negative as a signed char, pass the test for
    // control characters and be escaped instead of copied.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out->push_back('\\');
            out->push_back(char(c));
        } else if (c < 0x20 || c == 0x7f) {
            *out += platform::CFormat("\\x%02X", c);
        } else {
            out->push_back(char(c));
        }
    }
    out->push_back('"');
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at `pos` (on the opening quote); false on a malformed one.
bool ReadQuoted(std::string_view line, size_t* pos, std::string* out) {
    // `pos` moves behind the closing quote only on success. On failure it stays where it was,
    // while `out` may already hold part of the text.
    size_t i = *pos + 1;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            *pos = i + 1;
            return true;
        }
        if (c != '\\') {
            out->push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= line.size()) return false;
        const char e = line[i + 1];
        if (e == '\\' || e == '"') {
            out->push_back(e);
            i += 2;
        } else if (e == 'x' && i + 3 < line.size() && HexDigit(line[i + 2]) >= 0 &&
                   HexDigit(line[i + 3]) >= 0) {
            // Two hex digits make one byte: \x41 gives 4 * 16 + 1 = 65, the letter A. \x00 is
            // accepted here, but StoreValue refuses a text with a zero byte in it.
            out->push_back(char(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3])));
            i += 4;
        } else {
            return false;
        }
    }
    return false;
}

// Both limits are included. Comparing with the trimmed length refuses blanks around the number,
// and `v` is left alone on failure.
bool ParseInteger(std::string_view text, long long lo, long long hi, long long* v) {
    const auto n = platform::ParseInt(text);
    if (!n || *n < lo || *n > hi || platform::Trim(text).size() != text.size()) return false;
    *v = *n;
    return true;
}

// A `break` inside the switch means the value is bad and leads to the common message at the end;
// the cases that know more set their own message and return. Nothing is written to the record for
// a refused number or text, but a refused list may have stored its first entries.
bool StoreValue(const Field& f, std::string_view text, uint8_t* rec, std::string* error) {
    uint8_t* p = rec + f.offset;
    long long n = 0;
    switch (f.kind) {
        case Kind::U8:
            if (!ParseInteger(text, 0, 0xff, &n)) break;
            Store<uint8_t>(p, uint8_t(n));
            return true;
        case Kind::U16:
            if (!ParseInteger(text, 0, 0xffff, &n)) break;
            Store<uint16_t>(p, uint16_t(n));
            return true;
        case Kind::U32:
            if (!ParseInteger(text, 0, 0xffffffffLL, &n)) break;
            Store<uint32_t>(p, uint32_t(n));
            return true;
        case Kind::I32:
            if (!ParseInteger(text, INT32_MIN, INT32_MAX, &n)) break;
            Store<int32_t>(p, int32_t(n));
            return true;
        case Kind::F32:
        case Kind::F64: {
            if (platform::Trim(text).size() != text.size()) break;
            const auto d = platform::ParseDouble(text);
            if (!d) break;
            if (f.kind == Kind::F32)
                Store<float>(p, float(*d));
            else
                Store<double>(p, *d);
            return true;
        }
        case Kind::Text:
            // The text must be shorter than the field because the terminating zero needs a byte: a
            // field of 10 bytes takes 9 characters. A zero inside would cut the text short when it
            // is written again.
            if (text.size() >= f.width || text.find('\0') != std::string_view::npos) {
                *error = std::string("text of \"") + f.key + "\" too long";
                return false;
            }
            // A field given twice keeps its last text whole.
            std::memset(p, 0, f.width);
            std::memcpy(p, text.data(), text.size());
            return true;
        case Kind::I32List: {
            size_t count = 0;
            size_t start = 0;
            // For "5,7" the first pass stores 5 and moves start to 2, the second stores 7 and
            // moves it to 4, past the length of 3. A comma at the end gives one more pass over an
            // empty piece. An empty value skips the loop and stores just the end mark.
            while (!text.empty() && start <= text.size()) {
                size_t comma = text.find(',', start);
                if (comma == std::string_view::npos) comma = text.size();
                // Checked before each store, so that an entry for the end mark is still free after
                // the last number.
                if (count + 1 >= f.width ||
                    !ParseInteger(text.substr(start, comma - start), INT32_MIN, INT32_MAX, &n)) {
                    *error = std::string("bad list \"") + f.key + "\"";
                    return false;
                }
                Store<int32_t>(p + 4 * count++, int32_t(n));
                start = comma + 1;
            }
            Store<int32_t>(p + 4 * count, OVX_LIST_END);
            return true;
        }
    }
    *error = std::string("bad value of \"") + f.key + "\"";
    return false;
}

void AppendValue(const Field& f, const uint8_t* rec, std::string* out) {
    const uint8_t* p = rec + f.offset;
    switch (f.kind) {
        case Kind::U8:
            *out += platform::CFormat("%u", unsigned(Load<uint8_t>(p)));
            break;
        case Kind::U16:
            *out += platform::CFormat("%u", unsigned(Load<uint16_t>(p)));
            break;
        case Kind::U32:
            *out += platform::CFormat("%u", unsigned(Load<uint32_t>(p)));
            break;
        case Kind::I32:
            *out += platform::CFormat("%d", int(Load<int32_t>(p)));
            break;
        // Nine significant digits are enough to read a finite float back unchanged; a double needs
        // the 17 used below.
        case Kind::F32:
            *out += platform::CFormat("%.9g", double(Load<float>(p)));
            break;
        case Kind::F64:
            *out += platform::CFormat("%.17g", Load<double>(p));
            break;
        case Kind::Text:
            // Looks at one byte less than the width, so a text without a terminator loses its last
            // byte and what is written still fits the limit StoreValue sets.
            AppendQuoted(out,
                         std::string_view(reinterpret_cast<const char*>(p),
                                          strnlen(reinterpret_cast<const char*>(p), f.width - 1)));
            break;
        case Kind::I32List:
            // Stops before the last entry even when no end mark is found, so at most 39 numbers of
            // a 40-entry list are written, as many as StoreValue accepts.
            for (size_t i = 0; i + 1 < f.width; ++i) {
                const int32_t v = Load<int32_t>(p + 4 * i);
                if (v == OVX_LIST_END) break;
                if (i) out->push_back(',');
                *out += platform::CFormat("%d", int(v));
            }
            break;
    }
}

}  // namespace

size_t RecordSize(int type) {
    const Layout* l = FindLayout(type);
    return l ? l->size : 0;
}

// The caller must pass a record of at least RecordSize(type) bytes, since only null can be
// detected here. An unknown type or a null record returns false before `line` is touched;
// otherwise its old contents are replaced.
bool EncodeRecord(int type, const void* record, std::string* line) {
    const Layout* l = FindLayout(type);
    if (!l || !record) return false;
    const auto* rec = static_cast<const uint8_t*>(record);
    *line = platform::CFormat("%d", type);
    for (const Field& f : l->fields) {
        *line += ' ';
        *line += f.key;
        *line += '=';
        AppendValue(f, rec, line);
    }
    return true;
}

// `type` is set only on success. After a failure `error` holds the reason, and the record may be
// partly filled.
bool DecodeRecord(std::string_view line, int* type, std::vector<uint8_t>* record,
                  std::string* error) {
    size_t pos = line.find(' ');
    // A line without a blank is just a type, and gives a record with all bytes zero.
    if (pos == std::string_view::npos) pos = line.size();
    long long t = 0;
    if (!ParseInteger(line.substr(0, pos), 0, 65535, &t)) {
        *error = "no record type";
        return false;
    }
    const Layout* l = FindLayout(int(t));
    if (!l) {
        *error = platform::CFormat("unknown record type %lld", t);
        return false;
    }
    // Fields the line does not name stay zero, and a vector used for an earlier record keeps
    // nothing of it.
    record->assign(l->size, 0);
    while (pos < line.size()) {
        if (line[pos] == ' ') {
            ++pos;
            continue;
        }
        const size_t eq = line.find('=', pos);
        if (eq == std::string_view::npos) {
            *error = "field without value";
            return false;
        }
        // The key is everything up to the next equals sign. In "foo name=..." it would be "foo
        // name", which is reported as an unknown field.
        const std::string_view key = line.substr(pos, eq - pos);
        const Field* field = nullptr;
        for (const Field& f : l->fields)
            if (key == f.key) field = &f;
        if (!field) {
            *error = "unknown field \"" + std::string(key) + "\"";
            return false;
        }
        pos = eq + 1;
        std::string value;
        // A quoted text may hold blanks and equals signs, so its end comes from ReadQuoted and not
        // from the next blank. Quotes around a number or a list are an error.
        if (pos < line.size() && line[pos] == '"') {
            if (field->kind != Kind::Text || !ReadQuoted(line, &pos, &value)) {
                *error = "bad text of \"" + std::string(key) + "\"";
                return false;
            }
            // Refuses a field that starts right at the closing quote, as in name="a"number=1.
            if (pos < line.size() && line[pos] != ' ') {
                *error = "text not followed by a blank";
                return false;
            }
        } else {
            // Other values end at the next blank, so a list must be written without blanks after
            // its commas.
            size_t end = line.find(' ', pos);
            if (end == std::string_view::npos) end = line.size();
            value.assign(line.substr(pos, end - pos));
            pos = end;
            if (field->kind == Kind::Text) {
                *error = "text of \"" + std::string(key) + "\" not quoted";
                return false;
            }
        }
        if (!StoreValue(*field, value, record->data(), error)) return false;
    }
    *type = int(t);
    return true;
}

// Two flags carry the state: nothing counts before the header line, and nothing but blank lines
// may follow the end line. The two output lists run in parallel, so entry i of one belongs to
// entry i of the other.
int SplitFile(std::string_view text, bool requireEnd, FileLines* out, int* errorLine,
              std::string* error) {
    out->records.clear();
    out->lineNumbers.clear();
    *errorLine = 0;
    bool header = false;
    bool ended = false;
    int number = 0;
    for (const std::string_view line : platform::SplitLines(text, platform::LineEnds::CrLf)) {
        ++number;
        if (!header) {
            // The very first line must match exactly; even a blank line before it makes the file a
            // foreign one.
            if (line != kHeaderLine) {
                *errorLine = number;
                *error = "not an exchange file of this program";
                return OVX_ERR_NOT_OVIX;
            }
            header = true;
            continue;
        }
        // Blank lines are dropped after being counted, so reported numbers match the file. It also
        // guarantees that line[0] below exists.
        if (platform::Trim(line).empty()) continue;
        if (ended || line[0] == '#') {
            // The end line counts only once; a second one falls through to the error for text
            // after the end.
            if (!ended && line == kEndLine) {
                ended = true;
                continue;
            }
            *errorLine = number;
            *error = ended ? "text after the end line" : "unknown directive";
            return OVX_ERR_FORMAT;
        }
        out->records.push_back(line);
        out->lineNumbers.push_back(number);
    }
    // Reached only when the text gave no lines at all, since a wrong first line has already
    // returned.
    if (!header) {
        *errorLine = 1;
        *error = "not an exchange file of this program";
        return OVX_ERR_NOT_OVIX;
    }
    // A missing end line is the sign of a file cut off in the middle. A caller that does not
    // require it gets the records found so far.
    if (requireEnd && !ended) {
        *errorLine = number;
        *error = "the file ends without its end line";
        return OVX_ERR_FORMAT;
    }
    return OVX_OK;
}

}  // namespace ovix
