// The import wizard over a 100,000-line delimited text file, offscreen: the file loaded and
// step 1 shown with one paint (goal: under 1 s), step 2's delimited preview rebuilt after a
// delimiter is chosen, with one paint (goal: under 0.5 s), and the memory the wizard holds with
// both steps shown (goal: at most 3 times the file's size).
#include <benchmark/benchmark.h>

#include <chrono>

#include <QCheckBox>
#include <QPixmap>
#include <memory>
#include <string>

#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/control_id.h"
#include "pointlist_editor/app/bench/bench_memory.h"
#include "pointlist_editor/app/wizard/user_ascii_wizard.h"

namespace {

constexpr int kLines = 100000;

struct TextFile {
    TextFile() {
        std::string text = "Survey of 100000 points\r\n";
        for (int i = 0; i < kLines - 1; ++i)
            text += platform::CFormat("P%d;%.3f;%.3f;%.2f;TREE\r\n", i, 5000 + i * 0.25,
                                      1000 + (i % 977) * 1.5, 100 + (i % 31) * 0.5);
        size = text.size();
        platform::WriteFileAtomically(path, text);
    }
    platform::testing::ScopedTempDir dir{"ostrin-wizard-bench"};
    std::string path = dir.File("points.txt");
    size_t size = 0;
};

TextFile& File() {
    static TextFile* file = new TextFile;
    return *file;
}

struct Wizard {
    Wizard() {
        sheet.LoadFile(File().path);
        sheet.OnInitDialog();  // step 1, as the modal run starts it
        sheet.show();
    }
    void Paint() { benchmark::DoNotOptimize(sheet.grab().width()); }
    ostrin::UserAsciiFile descriptor;
    CUserAsciiWizardSheet sheet{nullptr, &descriptor, File().dir.File("ostrin.tpl")};
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WizardLoadsTheFileAndShowsStep1(benchmark::State& state) {
    File();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Wizard w;
        w.Paint();
    }
    state.counters["goal_met"] = SecondsSince(start) / double(state.iterations()) < 1.0 ? 1 : 0;
}
BENCHMARK(WizardLoadsTheFileAndShowsStep1)->Unit(benchmark::kMillisecond)->Iterations(5);

void WizardRebuildsTheDelimitedPreview(benchmark::State& state) {
    Wizard w;
    w.sheet.SetActivePage(1);
    auto* tab =
        platform::ui::Control<QCheckBox>(w.sheet.ActivePage(), CUserAsciiWizardPage2::IDC_TAB);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        tab->click();  // a delimiter more or less: the preview is built again
        w.Paint();
    }
    state.counters["goal_met"] = SecondsSince(start) / double(state.iterations()) < 0.5 ? 1 : 0;
}
BENCHMARK(WizardRebuildsTheDelimitedPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

void WizardMemoryOverFileSize(benchmark::State& state) {
    File();
    double ratio = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        auto w = std::make_unique<Wizard>();
        w->Paint();
        w->sheet.SetActivePage(1);
        w->Paint();
        const size_t after = HeapInUse();
        ratio = double(after - before) / double(File().size);
    }
    state.counters["held_over_file"] = ratio;
    state.counters["goal_met"] = ratio <= 3.0 ? 1 : 0;
}
BENCHMARK(WizardMemoryOverFileSize)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
