/*
 * Turns the data part of a request into values and values into the data part of a reply, one field
 * per call. ASCII fields are separated by commas; binary ones follow each other directly, numbers
 * with the high byte first. ArgReader moves a single position through the data, so its methods
 * must be called in the order of the arguments. A failed check clears ok_, which is not set again,
 * so a handler can read its arguments and ask Ok() once at the end. The reader holds only a view:
 * the request's bytes must outlive it.
 */
#include "tools/instrument_sim/rpc/wire.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/c_locale.h"

namespace instrument_sim::rpc {
namespace {
// Takes an int so that the -1 Peek gives at the end of the data is simply no digit.
int Hex(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
const char kHex[] = "0123456789abcdef";
}  // namespace

// Skips one comma at most, so an empty field between two commas is still seen as a field.
void ArgReader::SkipComma() {
    if (Peek() == ',') ++pos_;
}

// Bytes 01 2C read with n = 2 give 1 * 256 + 44 = 300. With too few bytes left the position stays
// and the result is 0. The cast to uint8_t keeps bytes from 0x80 up from being sign-extended.
uint64_t ArgReader::Big(int n) {
    if (pos_ + n > data_.size()) {
        ok_ = false;
        return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(data_[pos_++]);
    return v;
}

int32_t ArgReader::Long() {
    if (binary_) return static_cast<int32_t>(Big(4));
    bool negative = false;
    if (Peek() == '-') {
        negative = true;
        ++pos_;
    }
    // Both bases are accepted: "31" and "0x1F" give the same value. In base 10 the letters a to f
    // fail the check against the base.
    int base = 10;
    if (Peek() == '0' && pos_ + 1 < data_.size() && (data_[pos_ + 1] | 0x20) == 'x') {
        base = 16;
        pos_ += 2;
    }
    // 64 bits hold 2147483648 before the sign is applied, and values up to 4294967295, which ULong
    // gets back by casting the result.
    int64_t v = 0;
    while (Peek() >= 0 && Peek() != ',') {
        int d = Hex(Peek());
        if (d < 0 || d >= base) {
            ok_ = false;
            return 0;
        }
        v = v * base + d;
        ++pos_;
    }
    SkipComma();
    return static_cast<int32_t>(negative ? -v : v);
}

int16_t ArgReader::Short() {
    if (binary_) return static_cast<int16_t>(Big(2));
    return static_cast<int16_t>(Long());
}

uint8_t ArgReader::Byte() {
    if (binary_) return static_cast<uint8_t>(Big(1));
    // In ASCII a byte is a block of one, such as '1f' with its quotes.
    std::string b = Block();
    if (b.size() != 1) {
        ok_ = false;
        return 0;
    }
    return static_cast<uint8_t>(b[0]);
}

char ArgReader::Char() {
    if (binary_) return static_cast<char>(Big(1));
    if (Peek() == '\\') {
        ++pos_;
        // Here the position is on the x: "\x41" gives 4 * 16 + 1 = 65, "A". After a backslash,
        // another character stands for itself.
        if ((Peek() | 0x20) == 'x' && pos_ + 2 < data_.size()) {
            int v = Hex(data_[pos_ + 1]) * 16 + Hex(data_[pos_ + 2]);
            pos_ += 3;
            return static_cast<char>(v);
        }
    }
    if (Peek() < 0) {
        ok_ = false;
        return 0;
    }
    return data_[pos_++];
}

double ArgReader::Double() {
    if (binary_) {
        uint64_t bits = Big(8);
        double d;
        // Big has put the bits into the host's own order, so copying them gives the double
        // unchanged.
        std::memcpy(&d, &bits, 8);
        return d;
    }
    size_t start = pos_;
    while (Peek() >= 0 && std::strchr("0123456789+-eE.", Peek())) ++pos_;
    std::string t(data_.substr(start, pos_ - start));
    SkipComma();
    return platform::LeadingDouble(t);
}

std::string ArgReader::Text() {
    std::string out;
    if (binary_) {
        while (pos_ < data_.size() && data_[pos_] != 0) out += data_[pos_++];
        // The terminating zero is required; without it the text so far is returned with ok_
        // cleared.
        if (pos_ >= data_.size()) ok_ = false;
        ++pos_;
        return out;
    }
    if (Peek() != '"') {
        ok_ = false;
        return out;
    }
    ++pos_;
    while (Peek() >= 0 && Peek() != '"') {
        char c = data_[pos_++];
        if (c == '\\') {
            int e = Peek();
            if (e == 'x' || e == 'X') {
                // A break on a cut-off escape leaves the position off a closing quote, so the
                // check after the loop reports it.
                if (pos_ + 2 >= data_.size()) break;
                out += static_cast<char>(Hex(data_[pos_ + 1]) * 16 + Hex(data_[pos_ + 2]));
                pos_ += 3;
                continue;
            }
            if (e < 0) break;
            // An escaped quote is taken here and therefore does not end the text.
            out += static_cast<char>(e);
            ++pos_;
            continue;
        }
        out += c;
    }
    if (Peek() != '"') {
        ok_ = false;
        return out;
    }
    ++pos_;
    SkipComma();
    return out;
}

// Stops at the first character that does not begin a full pair, so a single odd digit is left
// unread.
std::string ArgReader::HexPairs() {
    std::string out;
    while (pos_ + 1 < data_.size() && Hex(data_[pos_]) >= 0 && Hex(data_[pos_ + 1]) >= 0) {
        out += static_cast<char>(Hex(data_[pos_]) * 16 + Hex(data_[pos_ + 1]));
        pos_ += 2;
    }
    return out;
}

std::string ArgReader::Block() {
    if (binary_) {
        size_t n = Big(2);
        size_t n2 = Big(2);
        // The binary form sends the length twice, and both must agree and fit in what is left.
        if (n != n2 || pos_ + n2 > data_.size()) {
            ok_ = false;
            return {};
        }
        std::string out(data_.substr(pos_, n2));
        pos_ += n2;
        return out;
    }
    bool quoted = Peek() == '\'';
    if (quoted) ++pos_;
    std::string out = HexPairs();
    if (quoted) {
        if (Peek() != '\'') ok_ = false;
        ++pos_;
    }
    SkipComma();
    return out;
}

std::string ArgReader::Bytes(size_t n) {
    if (binary_) {
        // A run of fixed length has one count in binary, where a block has two.
        size_t count = Big(2);
        if (count != n || pos_ + n > data_.size()) {
            ok_ = false;
            return {};
        }
        std::string out(data_.substr(pos_, n));
        pos_ += n;
        return out;
    }
    std::string out = Block();
    if (out.size() != n) ok_ = false;
    return out;
}

// Binary bytes 01 03 AB become "S103AB". The loop takes everything that is left, so this must be
// the last argument.
std::string ArgReader::SRecord() {
    if (!binary_) return Text();
    if (AtEnd()) return {};
    uint8_t type = static_cast<uint8_t>(Big(1));
    std::string out = "S";
    out += static_cast<char>('0' + type);
    static const char kUpper[] = "0123456789ABCDEF";
    while (pos_ < data_.size()) {
        uint8_t b = static_cast<uint8_t>(data_[pos_++]);
        out += kUpper[b >> 4];
        out += kUpper[b & 15];
    }
    return out;
}

std::string EscapeText(std::string_view t) {
    std::string out;
    // The unsigned type keeps a byte such as 0xE4 at two digits, "\xe4". CR and LF are escaped as
    // well, so a text cannot end the reply's line early.
    for (unsigned char c : t) {
        if (c == '"' || c == '%' || c == '\\' || c == '~') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c <= 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

void ResultWriter::Sep() {
    if (!binary_ && !data_.empty()) data_ += ',';
}
// Writes the low n bytes, high byte first: 300 with n = 2 gives 01 2C, and -2 as a Short gives FF
// FE.
void ResultWriter::Big(uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) data_ += static_cast<char>((v >> (8 * i)) & 0xFF);
}
ResultWriter& ResultWriter::Long(int32_t v) {
    if (binary_) {
        Big(static_cast<uint32_t>(v), 4);
    } else {
        Sep();
        data_ += std::to_string(v);
    }
    return *this;
}
ResultWriter& ResultWriter::ULong(uint32_t v) {
    if (binary_) {
        Big(v, 4);
    } else {
        Sep();
        data_ += std::to_string(v);
    }
    return *this;
}
ResultWriter& ResultWriter::Short(int16_t v) {
    if (binary_) {
        Big(static_cast<uint16_t>(v), 2);
    } else {
        Sep();
        data_ += std::to_string(v);
    }
    return *this;
}
ResultWriter& ResultWriter::UShort(uint16_t v) {
    if (binary_) {
        Big(v, 2);
    } else {
        Sep();
        data_ += std::to_string(v);
    }
    return *this;
}
ResultWriter& ResultWriter::Byte(uint8_t v) {
    if (binary_) {
        data_ += static_cast<char>(v);
    } else {
        Sep();
        data_ += '\'';
        data_ += kHex[v >> 4];
        data_ += kHex[v & 15];
        data_ += '\'';
    }
    return *this;
}
ResultWriter& ResultWriter::Double(double v) {
    if (binary_) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        Big(bits, 8);
    } else {
        Sep();
        // 15 digits do not hold every double exactly, so a value sent in ASCII can differ in its
        // last bits from the binary one.
        data_ += platform::CFormat("%.15g", v);
    }
    return *this;
}
ResultWriter& ResultWriter::Text(std::string_view t) {
    if (binary_) {
        data_ += t;
        data_ += '\0';
    } else {
        Sep();
        data_ += '"';
        data_ += EscapeText(t);
        data_ += '"';
    }
    return *this;
}
ResultWriter& ResultWriter::Block(std::string_view bytes) {
    if (binary_) {
        Big(bytes.size(), 2);
        Big(bytes.size(), 2);
        data_ += bytes;
    } else {
        Sep();
        // Only a single byte is quoted: 05 gives '05' in quotes, while 05 06 gives 0506 without.
        bool quoted = bytes.size() == 1;
        if (quoted) data_ += '\'';
        for (unsigned char c : bytes) {
            data_ += kHex[c >> 4];
            data_ += kHex[c & 15];
        }
        if (quoted) data_ += '\'';
    }
    return *this;
}
ResultWriter& ResultWriter::Raw(std::string_view text) {
    Sep();
    data_ += text;
    return *this;
}

}  // namespace instrument_sim::rpc
