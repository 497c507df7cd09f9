// The project list over 1,000 projects, offscreen. Goals: the list fills in under 1 s and
// within 3 times the engine's own fetch of the projects with their settings and statistics
// (the anchor, measured in the same run); the shown list with its check timer, left alone,
// costs under 1 % of a core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/testing/bench_main.h"
#include "platform/testing/cpu_use.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/document.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_records.h"
#include "project_db/views/project_view.h"

namespace {

using merrow_views::kSettingsBlob;
using merrow_views::kSettingsBlobType;
using merrow_views::kStatisticsBlob;
using merrow_views::kStatisticsBlobType;

constexpr int kProjects = 1000;

// One database of 1,000 projects (type 1, so no task is asked), each with its two blobs.
class Fixture {
public:
    // dir_ is declared before env_, so its path exists when the variable is set, and both come
    // before the database is opened.
    Fixture() : env_("SUITE_PROJDB_DIR", dir_.path() + "/db") {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication keeps a reference to argc and uses argv for its whole life, so both must
        // outlive this constructor.
        static int argc = 1;
        static char name[] = "merrow_views_bench";
        static char* argv[] = {name, nullptr};
        // Made after the platform variable is set, because Qt reads it here, and before any
        // widget, which cannot exist without an application.
        app_ = std::make_unique<QApplication>(argc, argv);
        db_ = GetIProjDb();
        // Leaves made_ at 0, so Ready is false and the benchmarks skip with an error.
        if (!db_ || !db_->OpenDB(nullptr, nullptr)) return;
        IProjects* all = db_->GetProjects();
        for (int i = 0; all && i < kProjects; ++i) {
            _PROJECT record{};
            std::snprintf(record.SZPROJECTNAME, sizeof record.SZPROJECTNAME, "Project %04d", i);
            std::snprintf(record.SZPROJECTPATH, sizeof record.SZPROJECTPATH, "%s/jobs/",
                          dir_.path().c_str());
            record.EPROJECTTYPE = 1;
            IProject* made = all->AddProject(record);
            // A project that could not be added is not counted, so a single failure makes Ready
            // false.
            if (!made) continue;
            ProjDb::_projectSETTINGS settings;
            // Seven names in rotation: project 9 gets "System 2".
            std::snprintf(settings.szCoordSystem, sizeof settings.szCoordSystem, "System %d",
                          i % 7);
            // Counts differ by project, so project 3 stores 3 and 6.
            _projectSTATISTICS counts{uint32_t(i), uint32_t(2 * i)};
            if (IDbBlob* blob = made->CreateBlob(kSettingsBlob, kSettingsBlobType)) {
                blob->Write(&settings, sizeof settings);
                blob->Release();
            }
            if (IDbBlob* blob = made->CreateBlob(kStatisticsBlob, kStatisticsBlobType)) {
                blob->Write(&counts, sizeof counts);
                blob->Release();
            }
            ++made_;
        }
        if (all) all->Release();
        // Closes the database but keeps the reference, so Db can be opened again for the engine's
        // own pass.
        db_->CloseDB();
    }
    // Runs before the members are destroyed, so the database is released while the application,
    // the variable and the folder still exist. Those then go in that order.
    ~Fixture() {
        if (db_) db_->Release();
    }
    bool Ready() const { return made_ == kProjects; }
    IProjDb* Db() const { return db_; }

private:
    platform::testing::ScopedTempDir dir_{"merrow-views-bench"};
    platform::testing::ScopedEnv env_;
    std::unique_ptr<QApplication> app_;
    IProjDb* db_ = nullptr;
    int made_ = 0;
};

// Made on first use, ended by main.
std::optional<Fixture>& SharedFixture() {
    static std::optional<Fixture> fixture;
    return fixture;
}
Fixture& Shared() {
    // Built by the first benchmark that asks and shared by the later ones, so the 1,000 projects
    // are written once.
    if (!SharedFixture()) SharedFixture().emplace();
    return *SharedFixture();
}

// The engine alone: every project with its settings and statistics, in the list's order.
double EngineFetchSeconds(IProjDb* db) {
    // The clock covers opening, sorting, reading and closing, so the anchor is a complete fetch.
    const auto start = std::chrono::steady_clock::now();
    db->OpenDB(nullptr, nullptr);
    IProjects* all = db->GetProjects();
    double checksum = 0;
    if (all) {
        all->Sort(5);
        for (int32_t i = 0; i < all->GetCount(); ++i) {
            IProject* project = all->GetAt(i);
            ProjDb::_projectSETTINGS settings;
            _projectSTATISTICS counts;
            if (IDbBlob* blob = project->GetBlob(kSettingsBlob, kSettingsBlobType)) {
                merrow_views::ReadBlobRecord(blob, settings);
                blob->Release();
            }
            if (IDbBlob* blob = project->GetBlob(kStatisticsBlob, kStatisticsBlobType)) {
                merrow_views::ReadBlobRecord(blob, counts);
                blob->Release();
            }
            // Uses a value from both records; together with DoNotOptimize below this keeps the
            // compiler from dropping the reads.
            checksum += settings.dTimeZone + counts.nStations;
        }
        all->Release();
    }
    db->CloseDB();
    benchmark::DoNotOptimize(checksum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FillProjectList(benchmark::State& state) {
    Fixture& fixture = Shared();
    if (!fixture.Ready()) {
        state.SkipWithError("the database of 1,000 projects could not be made");
        return;
    }
    platform::ui::Document document;
    CProjectView list;
    list.AttachDocument(&document);
    list.resize(1000, 700);
    list.OnInitialUpdate();
    // A list that is short of projects would give a flattering time, so it is refused before
    // anything is measured.
    if (list.GetItemCount() != kProjects) {
        state.SkipWithError("the list does not show every project");
        return;
    }
    double fill_total = 0, engine_total = 0;
    for (auto _ : state) {
        // Measured right before each fill, so both meet the same machine load. It lies outside the
        // manual time, which holds the fill alone.
        const double engine = EngineFetchSeconds(fixture.Db());
        const auto start = std::chrono::steady_clock::now();
        list.OnUpdateView(nullptr, 0, nullptr);  // a full reload, as another list asks for
        const double fill =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(fill);
        fill_total += fill;
        engine_total += engine;
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engine_total / n * 1000;
    state.counters["fill_ms"] = fill_total / n * 1000;
    state.counters["ratio"] = engine_total > 0 ? fill_total / engine_total : 0;
    // With 10 runs, an engine total of 0.5 s and a fill total of 1.2 s, the mean is 0.12 s and the
    // ratio 2.4, so the goal is met; a fill total of 1.6 s gives 3.2 and misses it. An engine
    // total of 0 counts as a miss.
    state.counters["goal_met"] =
        fill_total / n < 1.0 && engine_total > 0 && fill_total <= 3 * engine_total ? 1 : 0;
}
BENCHMARK(BM_FillProjectList)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The list shown with its check timer running (a check every 5 s), nothing else to do.
void BM_IdleProjectList(benchmark::State& state) {
    Fixture& fixture = Shared();
    if (!fixture.Ready()) {
        state.SkipWithError("the database of 1,000 projects could not be made");
        return;
    }
    // Checks fall at about 5 s and 10 s, and the last second gives the second one room to finish.
    constexpr int kIdleSeconds = 11;  // two checks
    platform::ui::Document document;
    CProjectView list;
    list.AttachDocument(&document);
    list.resize(1000, 700);
    list.OnInitialUpdate();
    list.show();
    // Handles the events waiting after show, so the first painting is not counted as idle cost.
    QApplication::processEvents();
    const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
    for (auto _ : state) {
        const long before = platform::testing::CpuTicks(::getpid());
        QElapsedTimer wall;
        wall.start();
        // The check timer needs a running event loop; a plain sleep would stop it and measure
        // nothing.
        QEventLoop loop;
        QTimer::singleShot(kIdleSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        // Divides by the time that really passed, which can be longer than the 11 s asked for.
        const double seconds = wall.elapsed() / 1000.0;
        const long after = platform::testing::CpuTicks(::getpid());
        // At 100 ticks per second, 5 ticks over 11 s are 100 * 5 / 100 / 11, about 0.45 %. A
        // negative tick reading gives -1, which the goal below counts as a miss.
        const double percent = before < 0 || after < 0
                                   ? -1
                                   : 100.0 * double(after - before) / ticks_per_second / seconds;
        state.SetIterationTime(seconds);
        state.counters["cpu_percent"] = percent;
        state.counters["checks"] = list.VerifyLine();
        state.counters["goal_met"] = percent >= 0 && percent < 1.0 ? 1 : 0;
    }
}
// One iteration, since each one waits the full idle time.
BENCHMARK(BM_IdleProjectList)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // The callback destroys the fixture, and QApplication with it, while main still runs and not
    // among the static objects at exit. If no benchmark made it, the reset does nothing.
    return platform::testing::RunBenchmarks(argc, argv, [] { SharedFixture().reset(); });
}
