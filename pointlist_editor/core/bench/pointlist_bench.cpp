// Reading and writing a million points as QXF and as template text, and sorting and searching
// a point set of that size. The memory counter is the heap in use after a read, per point, as
// a multiple of the row record's size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/c_locale.h"
#include "platform/files.h"
#include "pointlist_editor/core/ascii_export.h"
#include "pointlist_editor/core/ascii_reader.h"
#include "pointlist_editor/core/data_manager.h"
#include "pointlist_editor/core/qxf_reader.h"
#include "pointlist_editor/core/qxf_writer.h"

namespace {

using namespace ostrin;

// One size for every data set here. The import template's max_line is derived from it, so changing
// the count keeps that limit above the number of rows.
constexpr int kPoints = 1000000;

// Stands in for the user: each dialog is answered at once, so no timed run waits for input.
class BenchHost : public OstrinHost {
public:
    int Box(std::string_view, unsigned) override { return 1; }
    std::string TemplateFilePath() const override { return "/nonexistent/ostrin.tpl"; }
    std::string SettingsFile() const override { return "/nonexistent/Ostrin.INI"; }
    // Describes tab-separated lines with point id, north, east and height in fields 0 to 3. The
    // fields are found by separator, so the widths stay 0. BM_AsciiRead depends on this layout
    // matching the text it exports first.
    int RunImportWizard(const std::string&, UserAsciiFile& d) override {
        d.unit = 1;
        d.separators = "\t";
        d.max_line = kPoints + 1;
        d.columns = {{kColPointId, 0, 0}, {kColNorth, 1, 0}, {kColEast, 2, 0}, {kColHeight, 3, 0}};
        return kWizardFinish;
    }
    bool ShowExportSettings(ExportSettings& s) override {
        s = ExportSettings{};
        // A heading would be a line that the four-column template above does not describe.
        s.heading = false;
        return true;
    }
    bool ShowSaveAs(std::string&, int&) override { return false; }
};

// Gives the same rows on every run, so timings compare like with like. Row 1234 gets id "P1234",
// east 500169.058, north 5199912.386 and height 402.34; heights repeat after 1000 rows.
void Fill(CDataManager& dm) {
    dm.rows.resize(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        SpreadColumns& r = dm.rows[size_t(i)];
        SetFieldText(r.point_id, platform::CFormat("P%d", i));
        r.east = 500000.0 + i * 0.137;
        r.north = 5200000.0 - i * 0.071;
        r.height = 400.0 + (i % 1000) * 0.01;
        r.kind = kKindAll;
    }
}

// The process id goes last, so two runs at once do not share a file: "bench.qxf" in process 42
// becomes "/tmp/bench.qxf42" without TMPDIR. The lost extension does no harm, since the readers
// are called directly and not through CDataManager::Open.
std::string TempPath(const char* name) {
    const char* tmp = getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/" + name + std::to_string(getpid());
}

// Useful only as a difference between two calls placed around the work to be measured.
size_t HeapInUse() {
    malloc_trim(0);
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;  // the heap and the blocks mapped on their own
}

void BM_QxfWrite(benchmark::State& state) {
    BenchHost host;
    CDataManager dm(host);
    Fill(dm);
    const std::string path = TempPath("bench.qxf");
    for (auto _ : state) benchmark::DoNotOptimize(WriteQxfFile(dm, path, kKindQxf16));
    unlink(path.c_str());
}
BENCHMARK(BM_QxfWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QxfRead(benchmark::State& state) {
    BenchHost host;
    const std::string path = TempPath("bench.qxf");
    {
        // The writing document lives in its own scope, so its million rows are freed before the
        // first heap reading.
        CDataManager dm(host);
        Fill(dm);
        WriteQxfFile(dm, path, kKindQxf16);
    }
    double per_point = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Taken before the document exists, so the difference covers the object itself and
        // everything the read leaves allocated.
        const size_t before = HeapInUse();
        auto dm = std::make_unique<CDataManager>(host);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadQxfFile(*dm, path));
        // Measuring and freeing stay outside the timing. The document must still be alive for the
        // second heap reading.
        state.PauseTiming();
        per_point = double(HeapInUse() - before) / double(dm->rows.size());
        dm.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_point"] = per_point;
    // Heap use relative to the bare row: 300 bytes per point with a 200-byte record would give
    // 1.5. Both counters come from the last iteration.
    state.counters["x_record"] = per_point / double(sizeof(SpreadColumns));
    unlink(path.c_str());
}
BENCHMARK(BM_QxfRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AsciiWrite(benchmark::State& state) {
    BenchHost host;
    CDataManager dm(host);
    Fill(dm);
    const std::string path = TempPath("bench.txt");
    for (auto _ : state) benchmark::DoNotOptimize(WriteAsciiExport(path, dm));
    unlink(path.c_str());
}
BENCHMARK(BM_AsciiWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Follows the same steps as BM_QxfRead, so the time and memory of the two formats can be compared.
void BM_AsciiRead(benchmark::State& state) {
    BenchHost host;
    const std::string path = TempPath("bench.txt");
    {
        CDataManager dm(host);
        Fill(dm);
        WriteAsciiExport(path, dm);
    }
    double per_point = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = HeapInUse();
        auto dm = std::make_unique<CDataManager>(host);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadTemplateAsciiFile(path, *dm));
        state.PauseTiming();
        per_point = double(HeapInUse() - before) / double(dm->rows.size());
        dm.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_point"] = per_point;
    state.counters["x_record"] = per_point / double(sizeof(SpreadColumns));
    unlink(path.c_str());
}
BENCHMARK(BM_AsciiRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// A fixed seed and unsigned wrap-around give the same pseudo-random sequence on every run. The
// first x is 3554416254, so the first point gets id "4416254" and 587 as coordinate 2. Ids can
// repeat, because only the remainder below ten million is used.
std::vector<DbPoint> Points() {
    std::vector<DbPoint> points(kPoints);
    unsigned x = 12345;
    for (auto& p : points) {
        x = x * 1103515245u + 12345u;
        p.SetId(std::to_string(x % 10000000u));
        p.SetCoordinate(2, double(x % 997));
    }
    return points;
}

void BM_PointSetSortById(benchmark::State& state) {
    const auto points = Points();
    for (auto _ : state) {
        state.PauseTiming();
        // Built afresh in each iteration, because a set sorted by the last one would no longer
        // measure sorting unordered points. It is given addresses into points, which must
        // therefore stay unchanged while the set is in use.
        CPointItems set;
        set.Reserve(kPoints);
        for (const auto& p : points) set.Add(&p);
        state.ResumeTiming();
        set.Sort(0);
        benchmark::DoNotOptimize(set.GetAt(0));
    }
}
BENCHMARK(BM_PointSetSortById)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PointSetFindById(benchmark::State& state) {
    const auto points = Points();
    CPointItems set;
    set.Reserve(kPoints);
    for (const auto& p : points) set.Add(&p);
    // Sorted once before the timing, so the loop measures lookups alone.
    set.Sort(0);
    size_t i = 0;
    for (auto _ : state) {
        // Each id searched for is present in the set. The index wraps at the end of points, as the
        // library chooses the iteration count and may go past a million.
        const std::string id(points[i++ % points.size()].Id());
        benchmark::DoNotOptimize(set.FindById(id.c_str()));
    }
}
BENCHMARK(BM_PointSetFindById);

}  // namespace

BENCHMARK_MAIN();
