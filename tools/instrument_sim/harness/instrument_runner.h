#pragma once
// Runs a simulated instrument on the master side of a PtyPair in a thread of its own: reads
// what the PC sends (waiting with poll), hands it to the instrument, writes the answer back and
// records every byte each way. Stop() (or the destructor) ends and joins the thread.
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/unique_fd.h"
#include "tools/instrument_sim/harness/byte_recorder.h"
#include "tools/instrument_sim/harness/instrument.h"
#include "tools/instrument_sim/harness/pty_pair.h"

namespace instrument_sim {

class InstrumentRunner {
public:
    // The pair and the instrument must outlive the runner.
    InstrumentRunner(PtyPair& pty, Instrument& instrument, int idle_tick_ms = 20);
    ~InstrumentRunner();
    InstrumentRunner(const InstrumentRunner&) = delete;
    InstrumentRunner& operator=(const InstrumentRunner&) = delete;

    bool Start();
    void Stop();
    bool Running() const { return thread_.joinable(); }

    // Sends bytes to the PC from outside the instrument (a test's own injection); recorded.
    void Send(std::string_view bytes);

    ByteRecorder& Recorder() { return recorder_; }
    const ByteRecorder& Recorder() const { return recorder_; }

private:
    void Loop();
    void WriteAll(std::string_view bytes);

    PtyPair& pty_;
    Instrument& instrument_;
    const int idle_tick_ms_;
    ByteRecorder recorder_;
    std::mutex write_mutex_;
    std::atomic<bool> stop_{false};
    platform::UniqueFd wake_fd_;  // eventfd that ends a wait of the thread when Stop() is called
    std::thread thread_;
};

}  // namespace instrument_sim
