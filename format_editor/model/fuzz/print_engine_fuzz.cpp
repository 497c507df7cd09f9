// Random format strings through the print engine, with values of every kind, into a buffer
// that is checked for writes past its end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "format_editor/model/ps_engine.h"

namespace {

// Supplies the values to print. Each pointer handed out refers to a literal or to a member, so a
// number stays valid only until the next value of the same kind overwrites it.
class FuzzAdaptor : public rosmet::CAdaptorEx {
public:
    int GetValue(uint16_t, const void**, int) override { return rosmet::kNotFound; }
    int SetValue(uint16_t, const void*) override { return rosmet::kOk; }
    int GetVarValue(rosmet::FormatVariable* e, const void** v, int type) override {
        // With the codes 0 to 11 used below, 4 and 9 have no value, so the engine also meets a
        // failed lookup.
        if (e->code % 5 == 4) return rosmet::kNotFound;
        if (type == 11 || type == 12) {
            *v = u"sample text";
        } else if (type <= 7) {
            // The unsigned product wraps, which spreads small codes over positive and negative
            // values: code 1 gives -1640531535.
            i32_ = static_cast<int32_t>(e->code * 2654435761u);
            *v = &i32_;
        } else if (type == 10) {
            f_ = static_cast<float>(e->code) * 1.5e30f;
            *v = &f_;
        } else {
            static const double values[] = {0.0,  -1.5,      1e308,    5e-324, 123456789.987654321,
                                            -0.0, 1.0 / 0.0, 0.0 / 0.0};
            // The code picks the edge case: 6 gives infinity and 7 gives not-a-number.
            d_ = values[e->code % 8];
            *v = &d_;
        }
        return rosmet::kOk;
    }
    int SetVarValue(rosmet::FormatVariable*, const void*) override { return rosmet::kOk; }

private:
    int32_t i32_ = 0;
    float f_ = 0;
    double d_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rosmet::WString text;
    // Two bytes form one character, low byte first, and an odd last byte becomes a character of
    // its own: 25 00 64 (hex) gives "%d".
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    if (size % 2) text.push_back(static_cast<char16_t>(data[size - 1]));
    rosmet::FormatStringRecord record;
    record.SetText(text);
    for (uint16_t code = 0; code < 12; ++code)
        record.AddVariable({code, 2, 0, 0, static_cast<uint8_t>(code % 16)});
    FuzzAdaptor adaptor;
    rosmet::CPSEngineWin32 engine(adaptor);
    rosmet::CFormat format;
    engine.SetFormat(&format);
    // Heap buffers of exact size let a memory checker catch a write just past the end. The second
    // print passes its 17-character limit, so output that does not fit must be cut off there.
    std::vector<char16_t> out(rosmet::kPrintBufferSize);
    engine.Print(&record, out.data());
    std::vector<char16_t> small(17);
    engine.Print(&record, small.data(), small.size());
    return 0;
}
