// The all-code view of a code list of 2,000 codes in 10 layers: its fill from the object
// manager (goal: under 1 s), and one in-place edit of a description, which writes its own row
// only.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <string>

#include "codelist_editor/app/views/code_views.h"
#include "codelist_editor/app/views/tree_view.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "platform/app_profile.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kLayers = 10;
constexpr int kCodesPerLayer = 200;

// The template below a temporary shared folder, in place before the manager works out its path.
struct TemplateFolder {
    // The body runs after both members below are built, so the registry root is already redirected
    // when the shared path is written.
    TemplateFolder() {
        platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
            .SetString(platform::keys::kSharedPath, dir.path());
        platform::MakeDirs(dir.path() + "/Templates/Codelist");
        // If the template file cannot be read, an empty one is written instead and the setup
        // carries on.
        platform::WriteFileAtomically(dir.path() + "/Templates/Codelist/KELMO.tpl",
                                      platform::ReadFile(KELMO_TPL).value_or(""), nullptr);
    }
    // Must stay above registry, whose initializer takes a path inside this folder.
    platform::testing::ScopedTempDir dir{"kelmo-code-view-bench"};
    platform::testing::ScopedEnv registry{"SUITE_REGISTRY_ROOT", dir.File("registry")};
};

// The base class is constructed before the members, so the template is on disk before om exists.
struct LargeList : TemplateFolder {
    LargeList() {
        platform::AppProfile::SetCurrent(profile);
        om.GetTemplate().Load(1);
        om.Initialize();
        om.NewCodelist("LARGE");
        om.SelectCodelist("LARGE");
        for (int l = 0; l < kLayers; ++l) {
            const std::string layer = "Layer" + std::to_string(l);
            om.NewLayer(layer);
            om.SelectLayer(layer);
            // Numbers run on across the layers, so no code repeats: layer 3, position 5 gives
            // C605.
            for (int c = 0; c < kCodesPerLayer; ++c)
                om.NewCode("C" + std::to_string(l * kCodesPerLayer + c));
        }
        tree.SetObjectManager(&om);
        view.resize(800, 600);
        view.SetObjectManager(&om);
        view.SetTreeView(&tree);
        view.OnInitialUpdate();
        view.SetTemplate(&om.GetTemplate());
    }

    // The declaration order matters: members are destroyed in reverse, so view goes before the
    // tree and manager it points to.
    platform::AppProfile profile{"Tervik\\Sondrix", "Kelmo"};
    kelmo::CCLObjectManager om;
    kelmo::CKELMOTreeView tree;
    kelmo::CKELMOAllCodeView view;
};

void FillAllCodeView(benchmark::State& state) {
    LargeList list;
    // Started after the list is built, so the setup does not count towards the mean.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        list.view.Refresh();
        benchmark::DoNotOptimize(list.view.CodeGrid().GetRowCount());
    }
    const double mean =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(state.iterations());
    // One row is taken off for the header; data rows start at 1.
    state.counters["rows"] = double(list.view.CodeGrid().GetRowCount() - 1);
    state.counters["goal_met"] = mean < 1.0 ? 1 : 0;
}
BENCHMARK(FillAllCodeView)->Unit(benchmark::kMillisecond)->Iterations(5);

void EditOneDescription(benchmark::State& state) {
    LargeList list;
    list.view.Refresh();
    int i = 0;
    for (auto _ : state) {
        // Cycles through rows 1 to 2000: i = 0 gives row 1, i = 1999 gives row 2000, and i = 2000
        // starts again at row 1.
        const int row = 1 + (i++ % (kLayers * kCodesPerLayer));
        // i has already been incremented, so row 1 gets "d1" on the first pass and "d2001" on the
        // second; a row never receives the text it already holds.
        list.view.EndEdit(row, 3, QString("d%1").arg(i));
        benchmark::DoNotOptimize(list.view.CodeGrid().GetItemText(row, 3));
    }
}
BENCHMARK(EditOneDescription)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, since that picks the platform plugin;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
