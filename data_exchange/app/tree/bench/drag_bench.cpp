// One step of a drag over a pane of 10,000 items: the hit test, QueryDropEffect and the drag
// image, which changes between copy and no-drop at every step (the goal: under 5 ms a step).
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <cstdio>
#include <cstdlib>

#include "data_exchange/app/tree/drive_view.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "travan_drag_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);  // see drive_view_bench.cpp
    return *app;
}

class DragView : public CDriveViewEx {
public:
    using CDriveViewEx::OnBeginDrag;
};

void Send(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, {});
    QApplication::sendEvent(viewport, &event);
}

void BM_DragStepOver10000Items(benchmark::State& state) {
    App();
    // Made once for every run of the benchmark, with plain writes (no sync per file).
    static const platform::testing::ScopedTempDir dir{"travan-drag-bench"};
    static const bool made = [] {
        platform::MakeDirs(dir.File("home"));
        for (int i = 0; i < 10000; ++i)
            if (FILE* f =
                    std::fopen(dir.File("home/file" + std::to_string(i) + ".txt").c_str(), "w"))
                std::fclose(f);
        return true;
    }();
    (void)made;
    const platform::DriveSources sources{dir.Write("mounts", ""), dir.File("block"),
                                         dir.File("home")};
    QSplitter splitter;
    auto* view = new DragView;
    splitter.addWidget(view);
    view->SetViewFlags(0x2F);
    view->SetDriveSources(sources);
    view->OnInitialUpdate();
    splitter.resize(400, 600);
    splitter.show();
    QTreeWidgetItem* home = view->topLevelItem(0);
    view->expandItem(home);
    QTreeWidgetItem* middle = home->child(5000);
    QApplication::processEvents();
    view->doItemsLayout();
    view->scrollToItem(middle);
    QApplication::processEvents();
    const QPoint from = view->visualItemRect(middle).center();
    const QPoint onto = view->visualItemRect(home->child(4999)).center();
    Send(view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    view->OnBeginDrag(middle);
    if (!view->IsDragging()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    bool over_other = false;
    int64_t copies = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        over_other = !over_other;
        Send(view->viewport(), QEvent::MouseMove, over_other ? onto : from, Qt::LeftButton);
        copies += view->DragMode() == 2;
    }
    const double step =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(state.iterations());
    state.counters["goal_met"] = step < 0.005 ? 1 : 0;
    // Half the steps show the copy image, or the steps measured no change of image.
    if (copies != (int64_t(state.iterations()) + 1) / 2)
        state.SkipWithError("the drag image did not follow the cursor");
    Send(view->viewport(), QEvent::MouseButtonRelease, from, Qt::NoButton);
}
BENCHMARK(BM_DragStepOver10000Items)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
