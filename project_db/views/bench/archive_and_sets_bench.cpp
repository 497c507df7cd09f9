// The file-archive list over 1,000 archives and the assign sheet's check of 500 coordinate
// sets of a fake coordinate-set task, offscreen. Goals: the list fills in under 1 s; one check
// of every set takes under 0.5 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/testing/bench_main.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/document.h"
#include "project_db/views/archive_view.h"
#include "project_db/views/assign_prop_sheet.h"
#include "project_db/views/core/assign_rules.h"
#include "project_db/views/tests/support/fake_assign_data.h"
#include "project_db/views/tests/support/fake_coord_sets.h"

namespace {

constexpr int kArchives = 1000;
constexpr int kCoordSets = 500;

// One database of 1,000 archives and a project; the fake tasks with 500 coordinate sets.
class Fixture {
public:
    Fixture() : env_("SUITE_PROJDB_DIR", dir_.path() + "/db") {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "merrow_views_archive_bench";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        tasks_ = std::make_unique<merrow_views::testing::FakeTasks>(
            merrow_views::testing::TaskSet{.coord_sets = true});
        for (int i = 0; i < kCoordSets; ++i) {
            char set[32];
            std::snprintf(set, sizeof set, "Set %03d", i);
            // Every third set cannot take the data, so the check marks some.
            tasks_->coord_sets()->Add(set).refuse_data = i % 3 == 0;
        }
        db_ = GetIProjDb();
        if (!db_ || !db_->OpenDB(nullptr, nullptr)) return;
        IFileArchives* all = db_->GetFileArchives();
        for (int i = 0; all && i < kArchives; ++i) {
            _FILEARCHIVE record{};
            std::snprintf(record.SZFILEARCHIVENAME, sizeof record.SZFILEARCHIVENAME, "Archive %04d",
                          i);
            std::snprintf(record.SZFILEARCHIVEPATH, sizeof record.SZFILEARCHIVEPATH,
                          "%s/store/%04d", dir_.path().c_str(), i);
            std::snprintf(record.SZFILEARCHIVENOTE, sizeof record.SZFILEARCHIVENOTE,
                          "Tapes of week %d", i % 52);
            if (all->AddFileArchive(record)) ++made_;
        }
        if (all) all->Release();
        IProjects* projects = db_->GetProjects();
        _PROJECT project{};
        std::snprintf(project.SZPROJECTNAME, sizeof project.SZPROJECTNAME, "Bridge");
        std::snprintf(project.SZPROJECTPATH, sizeof project.SZPROJECTPATH, "%s/jobs/",
                      dir_.path().c_str());
        project.EPROJECTTYPE = 1;
        if (projects) {
            projects->AddProject(project);
            projects->Release();
        }
        db_->CloseDB();
    }
    ~Fixture() {
        if (db_) db_->Release();
    }
    bool Ready() const { return made_ == kArchives; }
    merrow_views::testing::FakeTasks& Tasks() { return *tasks_; }

private:
    platform::testing::ScopedTempDir dir_{"merrow-views-bench"};
    platform::testing::ScopedEnv env_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<merrow_views::testing::FakeTasks> tasks_;
    IProjDb* db_ = nullptr;
    int made_ = 0;
};

// Made on first use, ended by main.
std::optional<Fixture>& SharedFixture() {
    static std::optional<Fixture> fixture;
    return fixture;
}
Fixture& Shared() {
    if (!SharedFixture()) SharedFixture().emplace();
    return *SharedFixture();
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FillArchiveList(benchmark::State& state) {
    Fixture& fixture = Shared();
    if (!fixture.Ready()) {
        state.SkipWithError("the database of 1,000 archives could not be made");
        return;
    }
    platform::ui::Document document;
    CFileArchiveView list;
    list.AttachDocument(&document);
    list.resize(1000, 700);
    list.OnInitialUpdate();
    if (list.GetItemCount() != kArchives) {
        state.SkipWithError("the list does not show every archive");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        list.OnUpdateView(nullptr, 0, nullptr);  // a full reload, as another list asks for
        const double fill = Since(start);
        state.SetIterationTime(fill);
        total += fill;
    }
    const double mean = total / double(state.iterations());
    state.counters["fill_ms"] = mean * 1000;
    state.counters["goal_met"] = mean < 1.0 && list.GetItemCount() == kArchives ? 1 : 0;
}
BENCHMARK(BM_FillArchiveList)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The check runs while the sheet is up, as its page makes it after the view is in place.
void BM_CheckCoordSets(benchmark::State& state) {
    Fixture& fixture = Shared();
    merrow_views::testing::FakeAssignData data;
    CAssignPropertySheet sheet;
    sheet.SetInterface(static_cast<IAssignData*>(&data), merrow_views::kRawData1);
    double total = 0;
    // The fake sets count every question of the run; this repetition's are those after now.
    const auto asked_so_far = [&] {
        size_t n = 0;
        for (const auto& set : fixture.Tasks().coord_sets()->sets) n += set.asked.size();
        return n;
    };
    const size_t asked_before = asked_so_far();
    size_t asked = 0;
    QTimer::singleShot(0, &sheet, [&] {
        // The first check, which the sheet made itself, has run once the sets were asked.
        for (int wait = 0; wait < 500 && asked_so_far() < asked_before + size_t(kCoordSets); ++wait)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            sheet.CheckCoordSets();
            const double check = Since(start);
            state.SetIterationTime(check);
            total += check;
        }
        asked = asked_so_far() - asked_before;
        sheet.reject();
    });
    sheet.DoModal();
    const double mean = state.iterations() ? total / double(state.iterations()) : 0;
    state.counters["check_ms"] = mean * 1000;
    state.counters["sets_asked"] = double(asked);
    state.counters["goal_met"] =
        mean < 0.5 && asked == size_t(kCoordSets) * (state.iterations() + 1) ? 1 : 0;
}
BENCHMARK(BM_CheckCoordSets)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return platform::testing::RunBenchmarks(argc, argv, [] { SharedFixture().reset(); });
}
