// The card drivers' speed against the simulated instrument on a pseudo-terminal: a 1 MiB
// upload by the driver against a bare FIL_Write loop over the same binary link in the same
// run, the merge of a 1,000-entry listing into the real instrument pane, and the processor
// time a wait on a silent instrument costs.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/drivers/card/card_listing.h"
#include "data_exchange/drivers/card/tests/card_fixture.h"
#include "platform/message_box.h"
#include "platform/testing/process_roots.h"
#include "platform/testing/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kMiB = 1 << 20;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The registry, Windows and runtime folders of the process, for all its benchmarks.
void ProcessRoots() {
    static platform::testing::ProcessRoots roots;
}

// A KRV1000 driver opened and listed on COM3 against the simulator, in a folder of its own.
struct OpenCard {
    OpenCard() {
        fs::create_directories(pc);
        travan::testing::RegisterCardInstrument(dir.File("suite"), "KRV1000");
        ok = sim.pty.Ok() && driver.OpenPort("COM3", Line()) && driver.FillTree(&tree, port);
    }
    ~OpenCard() { driver.ClosePort(); }
    static SETTINGS Line() {
        SETTINGS settings;
        settings.baudRate = "9600";
        return settings;
    }

    const bool roots = (ProcessRoots(), true);
    const platform::testing::ScopedTempDir dir{"card-bench"};
    const fs::path pc = fs::path(dir.path()) / "pc";
    platform::ScriptedMessageBoxes boxes;
    travan::testing::CardHost host;
    travan::testing::FakeTree tree;
    travan::testing::SimulatedCardInstrument sim{dir.File("instrument")};
    travan::CKRV1000 driver;
    travan::TreeItem port = tree.InsertItem(nullptr, "COM3", 0, 0x400);
    bool ok = false;
};

// The driver's upload of a 1 MiB file onto the card, and the same bytes written by a bare
// loop of FIL_Write calls of 450 bytes over the same connection, alternately.
void BM_CardUploadAgainstBareWrites(benchmark::State& state) {
    OpenCard card;
    if (!card.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    const std::string source = (card.pc / "MIB.BIN").string();
    {
        std::string bytes(kMiB, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + 3);
        std::ofstream(source, std::ios::binary) << bytes;
    }
    const fs::path on_card = card.sim.Card().Root('A') / "MIB.BIN";
    const travan::TreeItem root = card.tree.FirstChild(card.port);
    double driver_seconds = 0, bare_seconds = 0;
    for (auto _ : state) {
        fs::remove(on_card);
        auto start = Clock::now();
        if (!card.driver.Transfer(source, 0, card.tree.ItemPath(root), card.tree.ItemData(root),
                                  intptr_t(root), 2) ||
            !travan::testing::WaitForWorkerEnd(card.driver, 600) ||
            card.driver.LastResult() != travan::kCardDone || fs::file_size(on_card) != kMiB) {
            state.SkipWithError("the upload failed");
            break;
        }
        driver_seconds += Seconds(start);

        fs::remove(on_card);
        start = Clock::now();
        if (!card.driver.Connect()) {
            state.SkipWithError("no connection");
            break;
        }
        unsigned long handle = 0;
        bool written = FIL_Open("A:\\MIB.BIN", 0x301, 0, handle) == 0;
        std::ifstream in(source, std::ios::binary);
        for (size_t done = 0; written && done < kMiB;) {
            FIL_BUFFER buffer{};
            in.read(reinterpret_cast<char*>(buffer.data), kBlockCapacity);
            buffer.count = uint16_t(in.gcount());
            written = FIL_Write(handle, buffer, -1) == 0;
            done += buffer.count;
        }
        written = FIL_Close(handle) == 0 && written;
        card.driver.Disconnect();
        bare_seconds += Seconds(start);
        if (!written || fs::file_size(on_card) != kMiB) {
            state.SkipWithError("the bare writes failed");
            break;
        }
    }
    const double n = double(state.iterations());
    if (n == 0 || driver_seconds == 0) return;
    state.counters["driver_KiB_per_s"] = 1024.0 * n / driver_seconds;
    state.counters["bare_KiB_per_s"] = 1024.0 * n / bare_seconds;
    state.counters["driver_percent_of_bare"] = 100.0 * bare_seconds / driver_seconds;
}
// The link's timing varies with the machine's load: the two alternate, and the median of the
// repetitions is the figure.
BENCHMARK(BM_CardUploadAgainstBareWrites)
    ->Iterations(3)
    ->Repetitions(4)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

QApplication& App() {
    ProcessRoots();
    static int argc = 1;
    static char name[] = "travan_card_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A listing of 1,000 entries: 100 folders and 900 files, in the instrument's order.
std::vector<FIL_DSTAT> Listing(int skip_every = 0) {
    std::vector<FIL_DSTAT> entries;
    for (int i = 0; i < 1000; ++i) {
        if (skip_every && i % skip_every == 0) continue;
        FIL_DSTAT entry{};
        const std::string name = (i < 100 ? "D" : "F") + std::to_string(100000 + i).substr(1);
        std::memcpy(entry.name, name.data(), name.size());
        if (i >= 100) std::memcpy(entry.ext, "QXF", 3);
        entry.attrib = i < 100 ? 0x10 : 0x20;
        travan::CKRV::InsertSortedEntry(entries, entry);
    }
    return entries;
}

// The PC time of the merge into the program's real tree: into an empty folder item, again
// unchanged, and with every tenth entry gone.
void BM_MergeThousandEntries(benchmark::State& state) {
    App();
    const std::vector<FIL_DSTAT> full = Listing(), thinned = Listing(10);
    for (auto _ : state) {
        CDriveViewEx view;
        travan::ui::QtDriverTree tree(&view);
        const travan::TreeItem card = tree.InsertItem(nullptr, "Memory card", -1, 0x46B);
        const double cpu = ProcessCpuSeconds();
        travan::MergeCardListing(tree, card, full, false);
        const double first = ProcessCpuSeconds();
        travan::MergeCardListing(tree, card, full, false);
        const double again = ProcessCpuSeconds();
        travan::MergeCardListing(tree, card, thinned, false);
        const double thin = ProcessCpuSeconds();
        state.counters["new_ms"] = 1000 * (first - cpu);
        state.counters["unchanged_ms"] = 1000 * (again - first);
        state.counters["tenth_gone_ms"] = 1000 * (thin - again);
    }
}
BENCHMARK(BM_MergeThousandEntries)->Iterations(5)->Unit(benchmark::kMillisecond);

// A refresh against an instrument that stopped answering: the driver waits for the library's
// time-out; the processor time the whole process (the simulator too) takes meanwhile.
void BM_WaitOnSilentInstrument(benchmark::State& state) {
    OpenCard card;
    if (!card.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    for (auto _ : state) {
        card.sim.instrument.InjectFault(instrument_sim::rpc::Fault::Silence, 1000);
        const double cpu = ProcessCpuSeconds();
        const auto start = Clock::now();
        const bool refreshed = card.driver.RefreshTree(0, 1);
        const double wall = Seconds(start);
        state.counters["wait_s"] = wall;
        state.counters["cpu_percent_of_core"] = 100.0 * (ProcessCpuSeconds() - cpu) / wall;
        if (refreshed) state.SkipWithError("the silent instrument answered");
        card.sim.instrument.ClearFaults();
    }
}
BENCHMARK(BM_WaitOnSilentInstrument)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
