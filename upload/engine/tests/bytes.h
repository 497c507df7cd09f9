#pragma once
// Builds the bytes of binary fixtures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ulmar::test {

// Little-endian byte builder for binary fixtures.
class Bytes {
public:
    Bytes& U8(uint8_t v) {
        data_ += char(v);
        return *this;
    }
    Bytes& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& Raw(std::string_view s) {
        data_ += s;
        return *this;
    }
    Bytes& Zeros(size_t n) {
        data_.append(n, '\0');
        return *this;
    }
    // A counted text: length byte and the text.
    Bytes& Text(std::string_view s) { return U8(uint8_t(s.size())).Raw(s); }
    const std::string& str() const { return data_; }
    size_t size() const { return data_.size(); }

private:
    std::string data_;
};

}  // namespace ulmar::test
