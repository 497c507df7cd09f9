// The tree of a code list of 2,000 codes in 10 layers with 5 attributes each, filled from the
// object manager as the tree's first fill and every rebuild does it. The goal: under 1 s.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <string>

#include "codelist_editor/app/views/tree_view.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace {

constexpr int kLayers = 10;
constexpr int kCodesPerLayer = 200;
constexpr int kAttributes = 5;

void FillLargeTree(benchmark::State& state) {
    // Declared first so that the folder outlives the registry override and the manager that use
    // it.
    platform::testing::ScopedTempDir dir("kelmo-tree-bench");
    platform::testing::ScopedEnv registry("SUITE_REGISTRY_ROOT", dir.File("registry"));
    // The path is written after the override above, and before the manager is created further
    // down.
    platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
        .SetString(platform::keys::kSharedPath, dir.path());
    platform::MakeDirs(dir.path() + "/Templates/Codelist");
    platform::WriteFileAtomically(dir.path() + "/Templates/Codelist/KELMO.tpl",
                                  platform::ReadFile(KELMO_TPL).value_or(""), nullptr);

    kelmo::CCLObjectManager om;
    om.GetTemplate().Load(1);
    om.Initialize();
    om.NewCodelist("LARGE");
    om.SelectCodelist("LARGE");
    for (int l = 0; l < kLayers; ++l) {
        const std::string layer = "Layer" + std::to_string(l);
        om.NewLayer(layer);
        om.SelectLayer(layer);
        for (int c = 0; c < kCodesPerLayer; ++c) {
            // The layer offset keeps codes unique across layers: layer 9, position 199 gives
            // C1999.
            const std::string code = "C" + std::to_string(l * kCodesPerLayer + c);
            om.NewCode(code);
            // Attributes are added to the current code, so each code is selected before its own
            // are created; the names A0 to A4 repeat under every code.
            om.SelectCode(code);
            for (int a = 0; a < kAttributes; ++a) om.NewAttribute("A" + std::to_string(a));
        }
    }

    kelmo::CKELMOTreeView tree;
    tree.SetObjectManager(&om);
    // Timing starts once the list is built and attached, so the mean covers the rebuilds alone.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        tree.Rebuild();
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    const double mean =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(state.iterations());
    // Worked out from the constants, not counted in the tree: 10 * 200 * 6 = 12000 codes and
    // attributes, plus 10 layers and the code list itself, 12011 in total.
    state.counters["items"] = double(kLayers * kCodesPerLayer * (kAttributes + 1) + kLayers + 1);
    // 1 when the mean rebuild took less than one second, otherwise 0; a miss does not fail the
    // run.
    state.counters["goal_met"] = mean < 1.0 ? 1 : 0;
}
// The iteration count is fixed at 5, so the library does not choose one itself.
BENCHMARK(FillLargeTree)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Has to precede the QApplication constructor, which reads it to choose the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
