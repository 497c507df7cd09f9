// Expanding a folder of 10,000 files, and re-reading it unchanged, in the real view (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "data_exchange/app/tree/drive_view.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"

namespace {

QApplication& App() {
    // QApplication keeps references to argc and argv, so both must live as long as the application
    // does; hence the statics.
    static int argc = 1;
    static char name[] = "travan_tree_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: the Gui library's own statics (the icon theme's loader) go at exit
    // before a static application would, and its clean-up would reach them.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A home folder holding one folder of 10,000 files.
struct BigFolder {
    platform::testing::ScopedTempDir dir{"travan-tree-bench"};
    platform::DriveSources sources;
    BigFolder() {
        platform::MakeDirs(dir.File("home/big"));
        // Every third name gets the second extension: file0.crd, file1.txt, file2.txt, file3.crd.
        // That makes 3334 .crd and 6666 .txt files.
        for (int i = 0; i < 10000; ++i)
            dir.Write("home/big/file" + std::to_string(i) + (i % 3 ? ".txt" : ".crd"), "x");
        sources.mount_table = dir.Write("mounts", "");
        sources.sys_block = dir.File("block");
        sources.home = dir.File("home");
    }
};

BigFolder& Folder() {
    // Shared by the benchmarks, so the 10,000 files are written once, when the first view is made.
    static BigFolder folder;
    return folder;
}

std::unique_ptr<CDriveViewEx> View() {
    // A QApplication must exist before any widget is constructed.
    App();
    auto view = std::make_unique<CDriveViewEx>();
    view->SetViewFlags(0x2F);
    view->SetDriveSources(Folder().sources);
    view->OnInitialUpdate();
    view->expandItem(view->topLevelItem(0));
    return view;
}

// Looked up afresh at each use instead of being kept, because a re-read of the home folder may
// replace its items.
QTreeWidgetItem* Big(CDriveViewEx& view) {
    return view.topLevelItem(0)->child(0);
}

void BM_ExpandFolderOf10000Files(benchmark::State& state) {
    auto view = View();
    for (auto _ : state) {
        view->expandItem(Big(*view));
        if (Big(*view)->childCount() != 10000) state.SkipWithError("not every file listed");
        // Collapsing throws the children away, so the next round reads the folder again. It is
        // kept out of the measured time, and without it expandItem would find the folder already
        // open and do nothing.
        state.PauseTiming();
        view->collapseItem(Big(*view));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExpandFolderOf10000Files)->Unit(benchmark::kMillisecond);

void BM_RefreshUnchangedFolderOf10000Files(benchmark::State& state) {
    auto view = View();
    // The folder is opened before timing starts, so that its 10,000 items are already in the tree
    // when the refresh runs.
    view->expandItem(Big(*view));
    for (auto _ : state) {
        view->RefreshDrive(0);
        if (Big(*view)->childCount() != 10000) state.SkipWithError("files lost");
    }
}
BENCHMARK(BM_RefreshUnchangedFolderOf10000Files)->Unit(benchmark::kMillisecond);

void BM_SyncFolderUnchanged10000Files(benchmark::State& state) {
    auto view = View();
    view->expandItem(Big(*view));
    for (auto _ : state) view->SyncFolder(Big(*view));
}
BENCHMARK(BM_SyncFolderUnchanged10000Files)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
