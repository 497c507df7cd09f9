#include "upload/engine/readers/package_description.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/profile.h"
#include "platform/text.h"
#include "upload/engine/vocabulary.h"

namespace ulmar {
namespace {

// Little-endian fields taken one after another; the first field that the file cannot supply
// marks the whole read as failed.
class FieldReader {
public:
    explicit FieldReader(InputFile& file) : file_(file) {}
    bool ok() const { return ok_; }

    template <typename T>
    T Number() {
        uint8_t bytes[sizeof(T)] = {};
        if (!Raw(bytes, sizeof(T))) return T{};
        std::make_unsigned_t<T> value = 0;
        for (size_t i = sizeof(T); i-- > 0;) value = (value << 8) | bytes[i];
        return static_cast<T>(value);
    }
    template <typename T>
    void Into(T& field) {
        field = Number<T>();
    }
    bool Raw(void* out, size_t size) {
        if (!ok_) return false;
        if (!file_.ReadExact(out, size)) ok_ = false;
        return ok_;
    }
    // A counted text: one length byte, then that many bytes. False (and the read failed) when
    // the length passes `limit`.
    template <size_t N>
    bool Text(char (&field)[N], size_t limit) {
        const uint8_t n = Number<uint8_t>();
        if (!ok_) return false;
        if (n > limit || n > N) return false;
        std::memset(field, 0, N);
        return Raw(field, n);
    }
    // A fixed field of N bytes whose text ends at the first zero, at most N-1 characters.
    template <size_t N>
    bool FixedText(char (&field)[N]) {
        if (!Raw(field, N)) return false;
        field[N - 1] = '\0';
        return true;
    }

private:
    InputFile& file_;
    bool ok_ = true;
};

bool ReadNamedLongs(FieldReader& r, LDR_NAME_ULONG* entries, int count, size_t limit) {
    for (int i = 0; i < count; ++i) {
        if (!r.Text(entries[i].name, limit)) return false;
        r.Into(entries[i].value);
    }
    return r.ok();
}

bool ReadNamedShorts(FieldReader& r, LDR_NAME_SHORT* entries, int count) {
    for (int i = 0; i < count; ++i) {
        if (!r.Text(entries[i].name, 19)) return false;
        r.Into(entries[i].value);
    }
    return r.ok();
}

// LDR_OBJ_C_TY: count = entries of the first table, a = the 16-bit field, b = entries of the
// second table (modules), flag = the final byte.
bool ReadCRecord(FieldReader& r, LDR_OBJ_C_TY& rec) {
    if (!ReadNamedLongs(r, rec.head, 3, 19)) return false;
    r.Into(rec.count);
    if (!r.ok() || rec.count > 20) return false;
    if (!ReadNamedLongs(r, rec.entries, rec.count, 19)) return false;
    r.Into(rec.a);
    r.Into(rec.b);
    if (!r.ok() || rec.b > 15) return false;
    for (int i = 0; i < rec.b; ++i) {
        if (!r.Text(rec.modules[i].name, 10)) return false;
        r.Into(rec.modules[i].a);
        r.Into(rec.modules[i].b);
    }
    r.Into(rec.flag);
    return r.ok();
}

bool ReadBasicRecord(FieldReader& r, LDR_OBJ_BASIC_TY& rec) {
    if (!ReadNamedShorts(r, rec.head, 3)) return false;
    r.Into(rec.count);
    if (!r.ok() || rec.count > 20) return false;
    if (!ReadNamedShorts(r, rec.entries, rec.count)) return false;
    for (auto& w : rec.v) r.Into(w);
    return r.ok();
}

// The numbers after the name, alike in LDR_OBJ_TEXT_TY and LDR_OBJ_TEXT_1100_TYPE; f is the
// character set.
template <typename TextRecord>
bool ReadTextFields(FieldReader& r, TextRecord& rec) {
    r.Into(rec.a);
    r.Into(rec.b);
    r.Into(rec.c);
    r.Into(rec.d);
    r.Into(rec.e);
    r.Into(rec.f);
    return r.ok();
}

bool ReadObjRecord(FieldReader& r, int type, ObjRecord& out) {
    switch (type) {
        case 0: {
            LDR_OBJ_TEXT_TY rec{};
            if (!r.Text(rec.name, 20) || !ReadTextFields(r, rec)) return false;
            out = rec;
            return true;
        }
        case 1: {
            // a = the field whose first byte is the set's number, b = count of 31-byte entries
            LDR_OBJ_CHRSET_TY rec{};
            r.Into(rec.a);
            r.Into(rec.b);
            if (!r.ok() || rec.b > 9) return false;
            for (int i = 0; i < rec.b; ++i) r.Raw(&rec.data[i * 31], 31);
            if (!r.ok()) return false;
            out = rec;
            return true;
        }
        case 2: {
            LDR_OBJ_C_TY rec{};
            if (!ReadCRecord(r, rec)) return false;
            out = rec;
            return true;
        }
        case 3: {
            LDR_OBJ_BASIC_TY rec{};
            if (!ReadBasicRecord(r, rec)) return false;
            out = rec;
            return true;
        }
        case 4: {
            LdrObjType4 rec;
            r.Into(rec.field1);
            r.Into(rec.field2);
            for (auto& s : rec.shorts) r.Into(s);
            for (auto& l : rec.longs) r.Into(l);
            if (!r.ok()) return false;
            out = rec;
            return true;
        }
        default:  // types 5 and 6 carry no record
            return true;
    }
}

bool ReadObjRecord1100(FieldReader& r, int type, ObjRecord1100& out) {
    switch (type) {
        case 100:
        case 107: {
            LDR_OBJ_TEXT_1100_TYPE rec{};
            if (!r.FixedText(rec.name) || !ReadTextFields(r, rec) || !r.FixedText(rec.text1) ||
                !r.FixedText(rec.text2))
                return false;
            out = rec;
            return true;
        }
        case 101: {
            // a = the set's field, b and c = the two bytes, d = count of 31-byte entries
            LDR_OBJ_CHRSET_1100_TYPE rec{};
            r.Into(rec.a);
            r.Into(rec.b);
            r.Into(rec.c);
            r.Into(rec.d);
            if (!r.ok() || rec.d > 9) return false;
            for (int i = 0; i < rec.d; ++i) {
                r.Raw(&rec.data[i * 31], 31);
                rec.data[i * 31 + 30] = 0;
            }
            if (!r.ok()) return false;
            out = rec;
            return true;
        }
        case 102: {
            LDR_OBJ_C_1100_TYPE rec{};
            if (!ReadCRecord(r, rec)) return false;
            out = rec;
            return true;
        }
        case 103: {
            LDR_OBJ_BASIC_1100_TYPE rec{};
            if (!ReadBasicRecord(r, rec)) return false;
            out = rec;
            return true;
        }
        case 109:
        case 110:
            return true;
        default: {  // 104, 105, 106, 108, 111
            LdrObjSmall1100 rec;
            r.Raw(rec.bytes.data(), 2);
            for (auto& s : rec.shorts) r.Into(s);
            for (auto& l : rec.longs) r.Into(l);
            if (!r.ok()) return false;
            out = rec;
            return true;
        }
    }
}

int KindOfType(int type) {
    if ((type >= 100 && type <= 107) || (type >= 109 && type <= 111)) return 1;
    if (type == 108) return 3;
    if (type == 202 || type == 204 || type == 211 || type == 220) return 2;
    if (type >= 0 && type <= 6) return 0;
    return -1;
}

// sscanf("%d.%d.%d") into the three version fields; numbers that are missing stay 0.
void ParseVersion(const std::string& text, int16_t* fields[3]) {
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != '.') return;
            ++pos;
        }
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        bool negative = false;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
            negative = text[pos] == '-';
            ++pos;
        }
        const size_t digits = pos;
        long long value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (value < 1000000000) value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos == digits) return;
        *fields[i] = static_cast<int16_t>(negative ? -value : value);
    }
}

// A profile value as the 19-character buffer of the original read saw it.
std::string ShortValue(const std::string& path, std::string_view section, std::string_view key) {
    std::string value = platform::GetProfileString(path, section, key, "");
    if (value.size() > 18) value.resize(18);
    return value;
}

}  // namespace

int CGenBetaHeader::Read(InputFile& file) {
    kind_ = -1;
    gen_ = {};
    obj_ = {};
    FieldReader r(file);
    r.Into(gen_.kind);
    gen_.object_type = r.Number<int16_t>();
    const int type = gen_.object_type;
    // A file too short for a type is no binary object; its name may still make it a
    // description ini file.
    const int kind = r.ok() ? KindOfType(type) : -1;

    if (kind == -1) {
        const std::string& path = file.Path();
        const std::string tail =
            platform::ToLowerAscii(path.size() >= 3 ? path.substr(path.size() - 3) : path);
        if (tail == "par") return ReadDescriptionIni(file, false);
        if (tail == "app") return ReadDescriptionIni(file, true);
        gen1100_.reset();
        obj1100_.reset();
        return kRefused;
    }

    if (kind == 0) {
        gen1100_.reset();
        obj1100_.reset();
        // Major and minor stand unsigned in the file; the record's fields are signed, the bytes
        // are the same.
        r.Into(gen_.a);
        r.Into(gen_.b);
        if (!r.Text(gen_.name, 19)) return kRefused;
        for (auto& w : gen_.v) r.Into(w);
        if (!r.ok() || !ReadObjRecord(r, type, obj_)) return kRefused;
        kind_ = 0;
        return kRead;
    }

    gen1100_.emplace();
    obj1100_.emplace();
    LDR_OBJ_GEN_1100_TYPE& h = *gen1100_;
    h.kind = gen_.kind;
    h.flags = static_cast<uint16_t>(type);
    r.Into(h.a);
    r.Into(h.b);
    r.Into(h.c);
    r.FixedText(h.name);
    for (auto& w : h.v) r.Into(w);
    if (!r.ok()) return kRefused;
    gen_.a = h.a;
    gen_.b = h.b;
    gen_.v[2] = h.v[0];
    gen_.v[1] = h.v[3];
    if (kind != 2 && !ReadObjRecord1100(r, type, *obj1100_)) return kRefused;
    kind_ = kind;
    return kRead;
}

int CGenBetaHeader::ReadDescriptionIni(InputFile& file, bool application) {
    const std::string path = file.Path();
    file.Close();
    gen1100_.emplace();
    obj1100_.emplace();
    LDR_OBJ_GEN_1100_TYPE& h = *gen1100_;
    h.flags = application ? 110 : 109;
    const std::string_view section = application ? "Appl Information" : g_strHeader;
    const std::string name = ShortValue(path, section, application ? "Internal" : g_strHeader2);
    const std::string version = ShortValue(path, section, application ? "Version" : g_strRelease);
    std::memcpy(h.name, name.data(), name.size());
    int16_t* fields[3] = {&h.a, &h.b, &h.c};
    ParseVersion(version, fields);
    h.kind = 0;
    if (!file.Open(path)) return kRefused;
    kind_ = 1;
    return kRead;
}

}  // namespace ulmar
