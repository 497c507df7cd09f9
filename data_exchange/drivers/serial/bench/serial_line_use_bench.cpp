// A VKS600 job download of 500 lines through the real driver over a line paced at 9600 baud:
// the time from the transfer command leaving the PC to the end-of-data line arriving, against
// what the bytes of that stretch take on the wire both ways (the goal: at most 1.05 times).
// The wake-up and format selection before it are left out: their pauses are the protocol's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "data_exchange/drivers/serial/krv100new.h"
#include "data_exchange/drivers/serial/tests/serial_fixture.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/line_use.h"
#include "tools/instrument_sim/serial/serial_memory.h"

namespace {

using instrument_sim::Direction;
using instrument_sim::SerialMemory;

constexpr int kLines = 500;
constexpr double kGoal = 1.05;
constexpr uint32_t kMeasurementsItem = 0x403;
constexpr uint32_t kFolderItem = 0x08;

// Numbering from 100 keeps every point number at three digits for 500 lines (100 to 599). Each
// line is then 30 characters with its newline, 15000 in all.
std::string MeasurementLines(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "PT " + std::to_string(100 + i) + " 45.6789 89.9876 23.456\n";
    return text;
}

struct Bench {
    // The memory is filled and the pacing set before the runner starts, so the instrument answers
    // from complete data at line speed from its first byte. The driver comes last, because opening
    // the port already talks to the instrument.
    Bench() {
        std::filesystem::create_directories(dir.path() + "/pc");
        sim.SeedSample();
        sim.Memory().Write(SerialMemory::Area::Jobs, 1, "measurements", MeasurementLines(kLines));
        runner.SetPacing({true, 8});
        ok = pty.Ok() && mapping.Ok() && runner.Start();
        if (!ok) return;
        port_item = tree.InsertItem(nullptr, "COM3", 0, 0x400);
        ok = driver.OpenPort("COM3", travan::testing::LineSettings()) &&
             driver.FillTree(&tree, port_item);
    }

    bool Download() {
        // The file of an earlier run must go first, or the existence check at the end would pass
        // without a new download.
        std::filesystem::remove(dir.path() + "/pc/job.txt");
        host.download_name = "job.txt";
        // The item value carries the job number in its upper half and the item kind in the lower:
        // (1 << 16) | 0x403 = 0x10403.
        if (!driver.Transfer("COM3: X\\Job group\\Jobs 1: X\\Measurements data: 2 Block",
                             (1u << 16) | kMeasurementsItem, dir.path() + "/pc", kFolderItem, 0, 0))
            return false;
        // Transfer only starts the worker, so its end is polled for. The limit of 5 minutes keeps
        // a stuck transfer from hanging the benchmark.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (driver.IsWorkerRunning() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        driver.RunQueuedJob();  // the re-read and the port's close after the worker
        // A worker still running here means the time limit was reached. The result and the file
        // are both needed for success.
        return !driver.IsWorkerRunning() && driver.LastResult() == 0 &&
               std::filesystem::exists(dir.path() + "/pc/job.txt");
    }

    const platform::testing::ScopedTempDir dir{"serial-line-use"};
    const platform::testing::ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.path()};
    platform::ScriptedMessageBoxes boxes;
    travan::testing::DialogHost host;
    travan::testing::FakeTree tree;
    instrument_sim::PtyPair pty;
    instrument_sim::SerialCommandInstrument sim{instrument_sim::SerialModel::VKS600,
                                                dir.path() + "/memory"};
    instrument_sim::InstrumentRunner runner{pty, sim, 5};
    travan::testing::ScopedPortMapping mapping{"COM3", pty.SlavePath()};
    travan::TreeItem port_item = nullptr;
    // Declared after everything it talks to, so it is destroyed first and can still close its port
    // against a live instrument and host.
    travan::CKRV100new driver;
    bool ok = false;
};

void BM_SerialDownloadOverWire(benchmark::State& state) {
    Bench bench;
    if (!bench.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    // The same 8 goes to SetPacing above. The two must agree, or the wire time would be worked out
    // for another byte length than the one being paced.
    const auto byte_time = instrument_sim::ByteTime(bench.pty.Line(), 8);
    double over = 0;
    int runs = 0;
    for (auto _ : state) {
        // Drops the traffic of opening the port and filling the tree, so the chunks belong to this
        // download.
        bench.runner.Recorder().Clear();
        if (!bench.Download()) {
            state.SkipWithError("the download failed");
            return;
        }
        const auto chunks = bench.runner.Recorder().Chunks();
        const size_t first =
            instrument_sim::FindChunk(chunks, Direction::FromPc, "JOB/RCV/OBSERV/1");
        // The search begins at the transfer command, so an end mark sent earlier cannot be taken
        // for this one. Passing last + 1 below takes the chunk with the end mark into the measured
        // stretch.
        const size_t last = instrument_sim::FindChunk(chunks, Direction::ToPc, "\x1a", first);
        const auto use = instrument_sim::MeasureLineUse(chunks, first, last + 1, byte_time);
        over += use.OverWire();
        ++runs;
        state.counters["bytes_to_pc"] = double(use.to_pc);
        state.counters["bytes_from_pc"] = double(use.from_pc);
        state.counters["wire_s"] = use.wire_s;
        state.counters["elapsed_s"] = use.elapsed_s;
    }
    // The mean over all runs; a failed run returns before this, so runs is not 0 here.
    over /= runs;
    state.counters["over_wire"] = over;
    state.counters["goal"] = kGoal;
    // A missed goal is only reported as 0 and does not fail the benchmark. A ratio of exactly 1.05
    // still meets it.
    state.counters["meets_goal"] = over <= kGoal ? 1 : 0;
}
BENCHMARK(BM_SerialDownloadOverWire)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
