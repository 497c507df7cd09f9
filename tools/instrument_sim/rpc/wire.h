#pragma once
// The instrument's side of the remote-call data coding: reads the arguments of a request and
// writes the results of a reply, in the ASCII or the binary form.
#include <cstdint>
#include <string>
#include <string_view>

namespace instrument_sim::rpc {

class ArgReader {
public:
    ArgReader(std::string_view data, bool binary) : data_(data), binary_(binary) {}

    bool Ok() const { return ok_; }
    bool AtEnd() const { return pos_ >= data_.size(); }

    int32_t Long();
    uint32_t ULong() { return static_cast<uint32_t>(Long()); }
    int16_t Short();
    uint16_t UShort() { return static_cast<uint16_t>(Short()); }
    int32_t Enum() { return Long(); }
    uint8_t Byte();
    char Char();  // one character field (unquoted)
    double Double();
    std::string Text();
    std::string Block();          // counted block (count, count, bytes in binary)
    std::string Bytes(size_t n);  // byte run of fixed length
    std::string SRecord();

private:
    int Peek() const { return pos_ < data_.size() ? static_cast<uint8_t>(data_[pos_]) : -1; }
    void SkipComma();
    uint64_t Big(int n);
    std::string HexPairs();

    std::string_view data_;
    bool binary_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ResultWriter {
public:
    explicit ResultWriter(bool binary) : binary_(binary) {}

    ResultWriter& Long(int32_t v);
    ResultWriter& ULong(uint32_t v);
    ResultWriter& Short(int16_t v);
    ResultWriter& UShort(uint16_t v);
    ResultWriter& Enum(int32_t v) { return Long(v); }
    ResultWriter& Byte(uint8_t v);
    ResultWriter& Double(double v);
    ResultWriter& Text(std::string_view t);
    ResultWriter& Block(std::string_view bytes);
    // Raw text of a field, as it stands on the line (ASCII only; for malformed replies).
    ResultWriter& Raw(std::string_view text);

    const std::string& Data() const { return data_; }
    bool Empty() const { return data_.empty(); }

private:
    void Sep();
    void Big(uint64_t v, int n);

    bool binary_;
    std::string data_;
};

// Escapes one text for the ASCII form.
std::string EscapeText(std::string_view t);

}  // namespace instrument_sim::rpc
