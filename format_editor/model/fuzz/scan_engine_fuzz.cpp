// Random input lines, in random pieces, through the scan engine over a format of input
// strings of every field kind.
#include <cstddef>
#include <cstdint>

#include "format_editor/model/ps_engine.h"

namespace {

// Accepts whatever the scan stores and has no values to offer, so the scan never depends on
// earlier results.
class Sink : public rosmet::CAdaptorEx {
public:
    int GetValue(uint16_t, const void**, int) override { return rosmet::kNotFound; }
    int SetValue(uint16_t, const void*) override { return rosmet::kOk; }
    int GetVarValue(rosmet::FormatVariable*, const void**, int) override {
        return rosmet::kNotFound;
    }
    int SetVarValue(rosmet::FormatVariable*, const void*) override { return rosmet::kOk; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte is a switch and not part of the scanned text, so an empty input has nothing
    // to start from.
    if (size < 1) return 0;
    rosmet::CFormat format;
    struct {
        uint8_t kind;
        const char16_t* text;
        uint16_t types[4];
    } strings[] = {
        {4, u"H%d", {4}},
        {1, u"%d;%s;%lf;%x", {4, 11, 8, 3}},
        {1, u"%3c%*d%5s%f", {12, 11, 10}},
        {1, u"P%o,%e,%i%%", {3, 0, 4}},
    };
    for (const auto& s : strings) {
        // An odd first byte keeps the kind 4 string in the format, and an even one leaves it out.
        if (s.kind == 4 && !(data[0] & 1)) continue;
        rosmet::FormatStringRecord* r = nullptr;
        format.NewFormatString(&r, {2, s.kind, 7, 0});
        r->SetText(s.text);
        // A 0 is skipped, both as filler at the end and in the middle: {3, 0, 4} adds two
        // variables. The field %*d stores nothing and therefore has no type in the list.
        for (uint16_t t : s.types)
            if (t) r->AddVariable({t, 0, t, 0, 0});
    }
    Sink sink;
    rosmet::CPSEngineWin32 engine(sink);
    engine.BeginScan(&format, 7);
    rosmet::WString piece;
    for (size_t i = 1; i < size; ++i) {
        // Two such bytes in a row pass an empty piece to the engine.
        if (data[i] == 0xFF) {  // a piece ends
            engine.Scan(piece.c_str());
            piece.clear();
        } else {
            // A zero byte becomes the digit 0, because the piece is passed as a C string and would
            // end there.
            piece.push_back(static_cast<char16_t>(data[i] == 0 ? u'0' : data[i]));
        }
    }
    // The text after the last 0xFF has not been scanned yet; it may be empty.
    engine.Scan(piece.c_str());
    engine.Scan(nullptr);
    engine.IsScanDone();
    return 0;
}
