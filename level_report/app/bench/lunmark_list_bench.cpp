// Reading a large level file into the form and listing a line's data.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <string>

#include "level_report/app/lunmark_doc.h"
#include "level_report/app/lunmark_view.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// `lines` level lines of `stations` third-order stations each (four readings a station).
std::string LevelFile(int lines, int stations) {
    // The header row is written once; the rows under it end in CRLF as well.
    std::string out = "PtID Type Reading Distance A B Code\r\n";
    for (int l = 0; l < lines; ++l) {
        out += platform::CFormat("@L%d line 0 0 0 0 0\r\n", l);
        // Each station reads A, B, B, A, and its number gives both the point name and the last
        // digits of the reading: station 7 writes A7, B7, B7, A7, each with 1.00007.
        for (int s = 0; s < stations; ++s)
            for (const char* p : {"A", "B", "B", "A"})
                out += platform::CFormat("%s%d B 1.%05d 20.000 0 0 105\r\n", p, s, s);
    }
    return out;
}

void BM_ReadAndListLevelFile(benchmark::State& state) {
    char pattern[] = "/tmp/lunmark-list-bench-XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern must be a writable array, and `dir` points
    // into it.
    const char* dir = ::mkdtemp(pattern);
    if (!dir) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(dir) + "/lines.mdt";
    platform::WriteFileAtomically(path, LevelFile(100, 100));  // 40,000 readings
    CLunmarkDoc document;
    CLunmarkView view(document);
    for (auto _ : state) {
        view.LoadLevelFile(path);
        // Each load builds new list items with none selected, and DetectSurveyOrder lists nothing
        // without a selection.
        view.LineList()->topLevelItem(0)->setSelected(true);
        view.DetectSurveyOrder();
        benchmark::DoNotOptimize(view.DataList()->topLevelItemCount());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ReadAndListLevelFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Widgets need the application object, so it is made before a benchmark builds its view; the
    // platform variable must be set earlier still.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
