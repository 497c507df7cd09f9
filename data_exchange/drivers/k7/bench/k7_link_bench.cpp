// The VK70 link's speed over a pseudo-terminal: how soon the PC asks for the next data line,
// what waiting on a silent instrument costs on both links, and a 10,000-point job's conversion.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "data_exchange/drivers/k7/k7_completion.h"
#include "data_exchange/drivers/k7/k7_line.h"
#include "outside/usb_connection/pordex.h"
#include "platform/c_locale.h"
#include "platform/event.h"
#include "platform/profile.h"
#include "platform/serial_port.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/pty_pair.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLineChars = 80;
constexpr double kBaud = 115200;

// The serial port as the driver opens it.
bool OpenAsDriver(platform::SerialPort& port, const std::string& device) {
    if (!port.Open(device)) return false;
    platform::SerialLineSettings line;
    line.baud = 115200;
    port.SetLine(line);
    platform::SerialTimeouts t;
    t.read_interval_ms = 5;
    t.read_total_constant_ms = 5;
    t.write_total_constant_ms = 250;
    port.SetTimeouts(t);
    return true;
}

// Reads from the master until a "?" line came; false after a second without one.
bool AwaitQuery(int fd, std::string& pending) {
    const auto end = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < end) {
        const size_t at = pending.find("?\r\n");
        if (at != std::string::npos) {
            pending.erase(0, at + 3);
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) pending.append(buffer, size_t(n));
    }
    return false;
}

// The instrument writes an 80-character data line; the time until the PC's "?" is back.
void BM_QueryAfterDataLine(benchmark::State& state) {
    instrument_sim::PtyPair pty;
    platform::SerialPort port;
    if (!pty.Ok() || !OpenAsDriver(port, pty.SlavePath())) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const std::string line = std::string(kLineChars, 'P') + "\r\n";
    std::atomic<bool> stop{false};
    std::thread pc([&] {
        while (!stop) {
            std::string got;
            travan::ReceiveDataLineSerial(&port, "\r\n", got, nullptr, nullptr);
        }
    });
    std::vector<double> latencies;
    std::string pending;
    for (auto _ : state) {
        const auto sent = Clock::now();
        if (::write(pty.MasterFd(), line.data(), line.size()) != ssize_t(line.size()) ||
            !AwaitQuery(pty.MasterFd(), pending)) {
            state.SkipWithError("no query");
            break;
        }
        latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    }
    stop = true;
    // The PC's last wait ends with one more line (or its time limit for a silent line).
    ::write(pty.MasterFd(), line.data(), line.size());
    pc.join();
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    const double median_us = latencies[latencies.size() / 2];
    // At 115200 baud a line of 82 characters takes 10 bits each on the wire; the PC's answer
    // delay is the line's idle time.
    const double line_us = (kLineChars + 2) * 10 / kBaud * 1e6;
    state.counters["median_us"] = median_us;
    state.counters["p90_us"] = latencies[latencies.size() * 9 / 10];
    state.counters["line_busy_pct"] = 100 * line_us / (line_us + median_us);
}
BENCHMARK(BM_QueryAfterDataLine)->Iterations(2000)->UseRealTime();

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A data line awaited from an instrument that says nothing, for a second of each iteration;
// the processor time the wait took, in per cent of one core. Range 0: serial, 1: USB.
void BM_SilentInstrumentWait(benchmark::State& state) {
    const bool usb = state.range(0) == 1;
    instrument_sim::PtyPair pty;
    platform::SerialPort port;
    if (!pty.Ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    // A Windows folder of the bench's own, so that the user's port map stays as it is.
    const platform::testing::ScopedTempDir windows("k7bench");
    const platform::testing::ScopedEnv windows_dir("SUITE_WINDOWS_DIR", windows.path());
    if (usb) {
        platform::WriteProfileString("ports.ini", "Ports", "USB", pty.SlavePath());
        if (!CreatePordexConnection()) {
            state.SkipWithError("no USB connection");
            return;
        }
    } else if (!OpenAsDriver(port, pty.SlavePath())) {
        state.SkipWithError("cannot open");
        return;
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        platform::Event cancel(platform::Event::Reset::Auto);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            cancel.Set();
        });
        const auto start = Clock::now();
        const double cpu_start = ThreadCpuSeconds();
        std::string got;
        int cancelled = 0;
        if (usb)
            travan::ReceiveDataLineUsb(got, "\r\n", &cancelled, &cancel);
        else
            travan::ReceiveDataLineSerial(&port, "\r\n", got, &cancelled, &cancel);
        cpu += ThreadCpuSeconds() - cpu_start;
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        canceller.join();
    }
    if (usb) DeletePordexConnection();
    state.counters["cpu_pct"] = wall > 0 ? 100 * cpu / wall : 0;
}
BENCHMARK(BM_SilentInstrumentWait)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime();

const std::string& TenThousandPointJob() {
    static const std::string path = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("k7_link_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string p = (dir / "job.xml").string();
        std::ofstream out(p, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.1\" version=\"1.1\">\r\n"
               "  <Units><Metric linearUnit=\"meter\" angularUnit=\"grads\"/></Units>\r\n"
               "  <CgPoints>\r\n";
        for (int i = 0; i < 10000; ++i)
            out << platform::CFormat(
                "    <CgPoint name=\"P%d\" oID=\"%d\" code=\"C%d\" role=\"control point\">"
                "%.4f %.4f %.3f</CgPoint>\r\n",
                i, i, i % 20, 5000 + i * 0.01, 1000 + i * 0.02, 10 + (i % 100) * 0.1);
        out << "  </CgPoints>\r\n</LandXML>\r\n";
        return p;
    }();
    return path;
}

// The received job to a point list, as the completion makes it. Range: the target format.
void BM_ConvertTenThousandPoints(benchmark::State& state) {
    const std::string& job = TenThousandPointJob();
    size_t bytes = 0;
    for (auto _ : state) {
        bool matched = false;
        const auto out =
            travan::ConvertReceivedJob(job, int(state.range(0)), 0, "/tmp/out", matched);
        bytes = out ? out->size() : 0;
        benchmark::DoNotOptimize(out);
    }
    state.counters["output_bytes"] = double(bytes);
}
BENCHMARK(BM_ConvertTenThousandPoints)
    ->Arg(3)
    ->Arg(7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
