// A 100,000-point QXF file in the point grid, offscreen (the import wizard's benches are in
// wizard_bench.cpp): the core reader alone, the open into the grid with one paint (goal: under
// 2 s and at most 1.3 times the reader plus one paint), the refill after a settings change and
// the sort by point id (each goal: under 0.5 s), the memory above an empty document (goal:
// under 1.5 times the row table), and clipboard text of 10,000 lines pasted into a new list.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <QClipboard>
#include <QPixmap>
#include <string>

#include "platform/files.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "pointlist_editor/app/bench/bench_memory.h"
#include "pointlist_editor/app/frame/main_frame.h"
#include "pointlist_editor/app/logic/quiet_host.h"
#include "pointlist_editor/app/ostrin_app.h"
#include "pointlist_editor/app/ostrin_doc.h"
#include "pointlist_editor/app/view/ostrin_view.h"
#include "pointlist_editor/core/qxf_reader.h"
#include "pointlist_editor/core/qxf_writer.h"

namespace {

constexpr int kPoints = 100000;

// Built once and shared by the benchmarks: it writes the point file, then starts the application
// and shows its main frame, so none of that falls inside a timed loop.
struct Installation {
    Installation() {
        ostrin::QuietHost host;
        ostrin::CDataManager dm(host);
        for (int i = 0; i < kPoints; ++i) {
            ostrin::SpreadColumns r{};
            // Ids run from 100000 down to 1, against the row order, so the sort by id has rows to
            // move.
            ostrin::SetFieldText(r.point_id, std::to_string(kPoints - i));
            ostrin::SetFieldText(r.code, i % 2 ? "TREE" : "FENCE");
            r.east = 1000 + i * 0.25;
            // The value repeats after 977 rows, running from 5000 up to 5000 + 976 * 1.5 = 6464.
            r.north = 5000 + (i % 977) * 1.5;
            r.height = 100 + (i % 31);
            r.kind = ostrin::kKindAll;
            dm.rows.push_back(r);
        }
        platform::WriteFileAtomically(file, *ostrin::FormatQxf(dm, ostrin::kKindQxf16, nullptr));
        // Static, so the argument strings and the count outlive this constructor for as long as
        // the application may refer to them.
        static char name[] = "Ostrin";
        static char host_arg[] = "/HOST";
        static char* argv[] = {name, host_arg, nullptr};
        static int argc = 2;
        app.InitInstance(argc, argv);
        app.MainFrame()->resize(1200, 800);
        app.MainFrame()->show();
    }
    COstrinDoc* Open() {
        app.m_nRequestedKind = 2;
        return app.OpenDocumentFile(file);
    }
    void Paint() {
        // Grabbing renders the frame into a pixmap at once, so a paint can be timed without a
        // screen or a wait for the event loop.
        const QPixmap shot = app.MainFrame()->grab();
        benchmark::DoNotOptimize(shot.width());
    }

    // Members are built in this order: the folder first, as the paths below come from it, and the
    // environment before app, so that its constructor already runs under the redirected settings.
    platform::testing::ScopedTempDir dir{"ostrin-bench"};
    platform::testing::ScopedEnv registry{"SUITE_REGISTRY_ROOT", dir.File("registry")};
    platform::testing::ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.File("windows")};
    platform::testing::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path()};
    std::string file = dir.File("points.qxf");
    COstrinApp app;
};

Installation& Shared() {
    // Made on first use, which must come after main has created the QApplication, and never
    // deleted, so its widgets are not destroyed after that QApplication is gone.
    static Installation* installation = new Installation;
    return *installation;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CoreReaderAlone(benchmark::State& state) {
    Installation& in = Shared();
    ostrin::QuietHost host;
    for (auto _ : state) {
        // A new manager per pass, so rows do not pile up from one read to the next; its
        // construction and destruction are timed too.
        ostrin::CDataManager dm(host);
        benchmark::DoNotOptimize(ostrin::ReadQxfFile(dm, in.file));
    }
}
BENCHMARK(CoreReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(15);

// Its goal's anchor, the reader alone and one paint, is timed in the same repetition, apart.
void OpenIntoTheGridAndPaint(benchmark::State& state) {
    Installation& in = Shared();
    ostrin::QuietHost host;
    double open = 0, anchor = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        COstrinDoc* doc = in.Open();
        in.Paint();
        open += SecondsSince(start);
        // The anchor and the closing stay out of the library's time; the two sums are kept by hand
        // because the counters need them apart.
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        // The document is still open here, so this paint draws the filled grid as the timed one
        // did.
        in.Paint();
        {
            ostrin::CDataManager dm(host);
            benchmark::DoNotOptimize(ostrin::ReadQxfFile(dm, in.file));
        }
        anchor += SecondsSince(start);
        in.app.DocumentTemplate()->CloseDocument(doc);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["open_over_reader_and_paint"] = anchor > 0 ? open / anchor : 0;
    // Over 15 passes, open = 15 s and anchor = 12 s give a mean of 1 s and a ratio of 1.25, so the
    // goal is met.
    state.counters["goal_met"] = open / n < 2.0 && open <= 1.3 * anchor ? 1 : 0;
}
BENCHMARK(OpenIntoTheGridAndPaint)->Unit(benchmark::kMillisecond)->Iterations(15);

void PaintAlone(benchmark::State& state) {
    Installation& in = Shared();
    COstrinDoc* doc = in.Open();
    for (auto _ : state) in.Paint();
    in.app.DocumentTemplate()->CloseDocument(doc);
}
BENCHMARK(PaintAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void RefillAfterASettingsChange(benchmark::State& state) {
    Installation& in = Shared();
    COstrinDoc* doc = in.Open();
    COstrinView* view = doc->GetView();
    int unit = 1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Switches between 1 and 2, starting with 2, so each pass really changes the unit.
        unit = 3 - unit;
        doc->DataManager().data_unit = uint8_t(unit);
        view->OnUpdate(nullptr, 0);  // the settings dialog's ApplyDisplaySettings and RefillGrid
        in.Paint();
    }
    state.counters["goal_met"] = SecondsSince(start) / double(state.iterations()) < 0.5 ? 1 : 0;
    in.app.DocumentTemplate()->CloseDocument(doc);
}
BENCHMARK(RefillAfterASettingsChange)->Unit(benchmark::kMillisecond)->Iterations(5);

void SortByPointId(benchmark::State& state) {
    Installation& in = Shared();
    COstrinDoc* doc = in.Open();
    COstrinView* view = doc->GetView();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Only the first pass is sure to meet the rows as the file was opened; later ones start
        // from what the pass before left.
        view->SortByColumn(1);
        in.Paint();
    }
    state.counters["goal_met"] = SecondsSince(start) / double(state.iterations()) < 0.5 ? 1 : 0;
    in.app.DocumentTemplate()->CloseDocument(doc);
}
BENCHMARK(SortByPointId)->Unit(benchmark::kMillisecond)->Iterations(5);

// Clipboard text of 10,000 lines pasted into a new list: each line past the last appends one.
void PasteOfTenThousandLines(benchmark::State& state) {
    Installation& in = Shared();
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "P" + std::to_string(i) + "\t1.5\t2.5\t3.5\tTREE\r\n";
    QApplication::clipboard()->setText(QString::fromStdString(text));
    for (auto _ : state) {
        state.PauseTiming();
        in.app.OnFileNew();
        // Relies on the new document being the last in the template's list.
        auto* doc = static_cast<COstrinDoc*>(in.app.DocumentTemplate()->GetDocuments().back());
        COstrinView* view = doc->GetView();
        view->Grid().SetFocusCell(1, 1);
        state.ResumeTiming();
        // Timing covers the paste command and one paint; making and closing the list are paused
        // out.
        view->OnCmdMsg(ostrin::ID_EDIT_PASTE);
        in.Paint();
        state.PauseTiming();
        in.app.DocumentTemplate()->CloseDocument(doc);
        state.ResumeTiming();
    }
}
BENCHMARK(PasteOfTenThousandLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void MemoryAboveAnEmptyDocument(benchmark::State& state) {
    Installation& in = Shared();
    double ratio = 0;
    for (auto _ : state) {
        // The empty document stays open across both readings, so what the frame and an empty view
        // take is in each and cancels out of the difference.
        in.app.OnFileNew();
        auto docs = in.app.DocumentTemplate()->GetDocuments();
        COstrinDoc* empty = static_cast<COstrinDoc*>(docs.back());
        in.Paint();
        const size_t before = HeapInUse();
        COstrinDoc* doc = in.Open();
        in.Paint();
        const size_t after = HeapInUse();
        // Capacity rather than size counts the spare room the vector has reserved as part of the
        // table.
        const double table =
            double(doc->DataManager().rows.capacity() * sizeof(ostrin::SpreadColumns));
        ratio = double(after - before) / table;
        in.app.DocumentTemplate()->CloseDocument(doc);
        in.app.DocumentTemplate()->CloseDocument(empty);
    }
    state.counters["above_empty_over_table"] = ratio;
    state.counters["goal_met"] = ratio < 1.5 ? 1 : 0;
}
BENCHMARK(MemoryAboveAnEmptyDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before the QApplication is constructed, which picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
