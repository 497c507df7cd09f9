// A VK70 job download through the real driver over a line paced at 115200 baud, over a COM
// port and over the USB connection: how busy the line is while the data lines come (the goal:
// at least 95 %). The stretch measured runs from the worker's first "?" to the end-of-data
// line; the set-up before it (format, command, the first query and its pause of a second) is
// left out.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>

#include "data_exchange/drivers/k7/k7.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "data_exchange/drivers/tests/port_mapping.h"
#include "outside/usb_connection/pordex.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/line_use.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "tools/instrument_sim/k7/k7_memory.h"

namespace {

using instrument_sim::Direction;

constexpr int kLines = 500;
constexpr double kGoal = 0.95;

// A QXF file of `lines` point records, each a line of 80 characters or so.
std::string PointLines(int lines) {
    std::string qxf;
    for (int i = 0; i < lines; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "110001+%016d 81..00+%016d 82..00+%016d 83..00+%016d\r\n",
                      i + 1, 500000000 + i, 100000000 + i, 10000 + i);
        qxf += line;
    }
    return qxf;
}

class DownloadHost : public travan::testing::FakeHost {
public:
    bool AskDownload(travan::DownloadDialogRequest& request) override {
        request.file_name = "job.qxf";
        if (request.formats) request.format = travan::kK7Qxf;
        return true;
    }
};

struct Bench {
    explicit Bench(bool usb) : port_name(usb ? "USB" : "COM3") {
        std::filesystem::create_directories(dir.path() + "/pc");
        instrument_sim::K7Memory memory(dir.path() + "/memory");
        memory.AddSamplesIfEmpty();
        memory.Write(instrument_sim::K7Memory::Part::Coords, 1, 0, PointLines(kLines));
        sim.SetMemoryFolder(memory.Folder());
        runner.SetPacing({true, 8});
        ok = pty.Ok() && mapping.Ok() && runner.Start();
        if (!ok) return;
        SETTINGS settings;
        settings.baudRate = "115200";
        settings.dataBits = "8";
        settings.endMark = "CRLF";
        port_item = tree.InsertItem(nullptr, port_name, 0, 0x440);
        ok = driver.OpenPort(port_name, settings) && driver.FillTree(&tree, port_item);
    }
    ~Bench() {
        driver.ClosePort();
        if (port_name == "USB") DeletePordexConnection();
    }

    travan::TreeItem Find(std::initializer_list<std::string> labels) const {
        travan::TreeItem item = port_item;
        for (const std::string& label : labels) {
            travan::TreeItem child = tree.FirstChild(item);
            while (child && tree.ItemText(child).rfind(label, 0) != 0)
                child = tree.NextSibling(child);
            if (!child) return nullptr;
            item = child;
        }
        return item;
    }

    // One download of the job's fixed points; false when it did not end well.
    bool Download() {
        std::filesystem::remove(dir.path() + "/pc/job.qxf");
        const travan::TreeItem source = Find({"Job group", "Jobs 1", "Fixed"});
        if (!source) return false;
        driver.SetBusy(true);
        if (!driver.Transfer(tree.ItemPath(source), tree.ItemData(source), dir.path() + "/pc", 0x18,
                             0, 0)) {
            driver.SetBusy(false);
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while ((driver.IsWorkerRunning() || driver.IsBusy()) &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !driver.IsWorkerRunning() && driver.LastResult() == 0 &&
               std::filesystem::exists(dir.path() + "/pc/job.qxf");
    }

    const std::string port_name;
    const platform::testing::ScopedTempDir dir{"k7-line-use"};
    const platform::testing::ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.path()};
    const platform::testing::ScopedEnv tmpdir{"TMPDIR", dir.path()};
    platform::ScriptedMessageBoxes boxes;
    DownloadHost host;
    instrument_sim::PtyPair pty;
    instrument_sim::K7Instrument sim;
    instrument_sim::InstrumentRunner runner{pty, sim, 5};
    travan::testing::ScopedPortMapping mapping{port_name, pty.SlavePath()};
    travan::testing::FakeTree tree;
    travan::TreeItem port_item = nullptr;
    travan::CK7 driver;
    bool ok = false;
};

void BM_K7DownloadLineUse(benchmark::State& state) {
    Bench bench(state.range(0) == 1);
    if (!bench.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    const auto byte_time = instrument_sim::ByteTime(bench.pty.Line(), 8);
    double busy = 0;
    int runs = 0;
    for (auto _ : state) {
        bench.runner.Recorder().Clear();
        if (!bench.Download()) {
            state.SkipWithError("the download failed");
            return;
        }
        const auto chunks = bench.runner.Recorder().Chunks();
        const size_t command = instrument_sim::FindChunk(chunks, Direction::FromPc, "RCV");
        // The query that starts the stream is followed by the set-up's pause of a second; the
        // worker's first query starts the line-by-line stretch.
        const size_t query = instrument_sim::FindChunk(chunks, Direction::FromPc, "?", command + 1);
        const size_t first = instrument_sim::FindChunk(chunks, Direction::FromPc, "?", query + 1);
        const size_t last = instrument_sim::FindChunk(chunks, Direction::ToPc, "\x1a", first);
        const auto use = instrument_sim::MeasureLineUse(chunks, first, last + 1, byte_time);
        busy += use.Busy();
        ++runs;
        state.counters["bytes_to_pc"] = double(use.to_pc);
        state.counters["bytes_from_pc"] = double(use.from_pc);
        state.counters["data_phase_s"] = use.elapsed_s;
    }
    busy /= runs;
    state.counters["line_busy_pct"] = 100 * busy;
    state.counters["goal_pct"] = 100 * kGoal;
    state.counters["meets_goal"] = busy >= kGoal ? 1 : 0;
}
BENCHMARK(BM_K7DownloadLineUse)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("usb")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
