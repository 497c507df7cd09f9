// 100,000 lines through a format of ten variables: the engine against glibc snprintf of the
// same conversions (with char strings in place of the engine's wide ones).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "format_editor/model/ps_engine.h"

namespace {

using namespace rosmet;

constexpr int kLines = 100000;

// Values change from line to line, as measurements do.
double Sample(int line, int k) {
    return (line % 997) * 1.37 + k * 101.25 - 500.0;
}

class LineAdaptor : public CAdaptorEx {
public:
    int GetValue(uint16_t, const void**, int) override { return kNotFound; }
    int SetValue(uint16_t, const void*) override { return kOk; }
    int GetVarValue(FormatVariable* e, const void** v, int type) override {
        if (type == 11) {
            *v = e->code == 1 ? u"PT1001" : u"X";
            return kOk;
        }
        // The engine is handed the address of value_, so the number has to live in the adaptor and
        // not on the stack; each numeric request overwrites the last one.
        value_ = Sample(line, e->code);
        *v = &value_;
        return kOk;
    }
    int SetVarValue(FormatVariable*, const void*) override { return kOk; }
    int line = 0;

private:
    double value_ = 0;
};

// Both texts hold the same ten conversions but for the first: a precision of 0 would make glibc
// print none of the string's characters, so its text leaves that out.
const char16_t* kFormat = u"%-10.0s %12.3f %12.3f %10.4f %6.0f %8.2f %e %.3f %5.1f %1.1s";
const char* kGlibc = "%-10s %12.3f %12.3f %10.4f %6.0f %8.2f %e %.3f %5.1f %1.1s";

void BM_EngineLines(benchmark::State& state) {
    LineAdaptor adaptor;
    CPSEngineWin32 engine(adaptor);
    FormatStringRecord record;
    record.SetText(kFormat);
    // Codes 1 to 10 follow the order of the conversions, and LineAdaptor answers by code, so
    // variable 2 gets the same Sample(line, 2) that glibc gets for its second conversion.
    for (uint16_t code = 1; code <= 10; ++code) record.AddVariable({code, 0, 0, 0, 0});
    std::vector<char16_t> out(kPrintBufferSize);
    for (auto _ : state) {
        for (int line = 0; line < kLines; ++line) {
            adaptor.line = line;
            engine.Print(&record, out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    // kIsRate divides the lines by the elapsed time and kInvert turns that into time per line, in
    // seconds: 100,000 lines in 0.05 s give 5e-7, shown as 500n.
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineLines)->Unit(benchmark::kMillisecond);

void BM_GlibcLines(benchmark::State& state) {
    char out[1024];
    for (auto _ : state) {
        for (int line = 0; line < kLines; ++line) {
            std::snprintf(out, sizeof out, kGlibc, "PT1001", Sample(line, 2), Sample(line, 3),
                          Sample(line, 4), Sample(line, 5), Sample(line, 6), Sample(line, 7),
                          Sample(line, 8), Sample(line, 9), "X");
            benchmark::DoNotOptimize(out);
        }
    }
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GlibcLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
