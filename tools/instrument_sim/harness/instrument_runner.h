#pragma once
// Runs a simulated instrument on the master side of a PtyPair in a thread of its own: reads
// what the PC sends (waiting with poll), hands it to the instrument, writes the answer back and
// records every byte each way. Stop() (or the destructor) ends and joins the thread.
//
// A pseudo-terminal carries bytes as fast as they are written. Paced (SetPacing), the runner
// gives every byte its time on the wire each way instead, as a serial line at the baud rate and
// framing the PC set: the instrument gets the PC's bytes only once they would have arrived, and
// its answers reach the PC at the line's rate.
//
// For trials of transfers on a line that fails: the line cut once a given number of bytes
// (both ways together) has crossed, hung up or silent from there on, and a hook run when a
// given byte has crossed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/unique_fd.h"
#include "tools/instrument_sim/harness/byte_recorder.h"
#include "tools/instrument_sim/harness/instrument.h"
#include "tools/instrument_sim/harness/line_timing.h"
#include "tools/instrument_sim/harness/pty_pair.h"

namespace instrument_sim {

// How a cut line behaves from the cut on: the device gone (the PC's reads and writes fail), or
// a line that carries nothing either way, as a cable pulled at the instrument's end.
enum class LineCut { HangUp, Silence };

class InstrumentRunner {
public:
    // The pair and the instrument must outlive the runner.
    InstrumentRunner(PtyPair& pty, Instrument& instrument, int idle_tick_ms = 20);
    ~InstrumentRunner();
    InstrumentRunner(const InstrumentRunner&) = delete;
    InstrumentRunner& operator=(const InstrumentRunner&) = delete;

    // Before Start(): bytes take their time on the wire (see line_timing.h).
    void SetPacing(const Pacing& pacing) { pacing_ = pacing; }
    const Pacing& GetPacing() const { return pacing_; }

    bool Start();
    void Stop();
    bool Running() const { return thread_.joinable(); }

    // Sends bytes to the PC from outside the instrument (a test's own injection); recorded.
    // Unpaced, they are on their way to the PC when this returns. From a handler of the
    // instrument they go ahead of its answer.
    void Send(std::string_view bytes);

    // Returns once what the instrument answered before the call has gone the way of Send's
    // bytes: an answer the runner took from the instrument just before the instrument stopped
    // sending must not reach the PC after the PC has opened the line again. Not from a
    // handler of the instrument.
    void Flush();

    // Bytes that have crossed the line so far, both ways together.
    uint64_t BytesCrossed() const { return crossed_; }
    // Cuts the line once `byte` bytes have crossed (counted as BytesCrossed counts): the bytes
    // up to it arrive, none after it. A hang-up lets the PC read what arrived first, then the
    // runner closes the master and stops.
    void CutAt(uint64_t byte, LineCut how);
    // Whether the cut has happened.
    bool IsCut() const { return cut_done_; }
    // Whether the line has been hung up (by a cut or by the instrument): the pair is gone.
    bool LineGone() const { return cut_off_ || closing_; }
    // A silent line carries bytes again (the cable back in); the instrument is where the cut
    // left it, and what the PC sent meanwhile is dropped. Nothing to do after a hang-up: that
    // line is gone.
    void Restore();
    // Whether the instrument has taken in every byte the PC wrote so far, under the line
    // settings they were sent at (none unread, none read and not yet handled; paced bytes on
    // their way count as taken), or the line is gone. Any thread.
    bool TookAllFromPc() const;
    // Runs `hook` once, on the runner's thread, when `byte` bytes have crossed. It must not wait
    // for the PC: the line stands still while it runs.
    void AtByte(uint64_t byte, std::function<void()> hook);

    ByteRecorder& Recorder() { return recorder_; }
    const ByteRecorder& Recorder() const { return recorder_; }

private:
    using Steady = std::chrono::steady_clock;
    // Bytes read from the PC, handed to the instrument once they would have arrived.
    struct Inbound {
        Steady::time_point due;
        MasterLine line;  // the settings the bytes left the PC at
        std::string bytes;
    };
    // Bytes for the PC: byte i of `bytes` has arrived at `start` + (i + 1) * `byte_time`.
    struct Outbound {
        Steady::time_point start;
        std::chrono::nanoseconds byte_time;
        std::string bytes;
        size_t done = 0;
    };

    void Loop();
    void Wake();
    // Hands bytes to the loop and waits until it has written them (Send from outside).
    void Inject(std::string bytes);
    void ReadFromPc();
    void TakeFromPc();
    void DeliverToInstrument(std::string_view bytes, Steady::time_point arrived,
                             const MasterLine& line);
    void AnswerFromInstrument(std::string bytes, Steady::time_point at);
    // Queues bytes that the instrument starts to send at `at` (paced: behind what is still on
    // its way).
    void QueueForPc(std::string bytes, Steady::time_point at);
    // Writes what is due; false when the PC's side is full and a write must wait for room.
    bool WriteDue(Steady::time_point now);
    // The next moment an outbound byte falls due (the far future when none waits).
    Steady::time_point NextOutboundDue() const;
    // How many of `count` bytes may still cross before the cut.
    size_t Allowed(size_t count) const;
    // Counts bytes that crossed; applies the cut and runs the hook once they are reached.
    void Crossed(size_t count);
    // Whether the line carries nothing (silent, or cut by a hang-up).
    bool Dead() const { return silent_ || cut_off_; }
    void FinishHangUp();

    PtyPair& pty_;
    Instrument& instrument_;
    const int idle_tick_ms_;
    Pacing pacing_;
    ByteRecorder recorder_;
    std::atomic<bool> stop_{false};
    platform::UniqueFd wake_fd_;  // eventfd that ends a wait of the thread
    std::thread thread_;
    std::atomic<std::thread::id> loop_thread_{};

    std::deque<Inbound> inbound_;         // the runner's thread only
    Steady::time_point from_pc_free_{};   // when the PC's direction of the wire is free
    Steady::time_point last_activity_{};  // the last read or idle call

    // Only the runner's thread writes; Send queues and waits until its bytes went.
    mutable std::mutex out_mutex_;
    std::condition_variable written_;
    std::deque<Outbound> outbound_;
    std::deque<std::string> injected_;  // from Send, for the runner's thread to queue
    uint64_t injected_count_ = 0;       // Send calls so far
    uint64_t injected_done_ = 0;        // of them written (or lost on a cut line)
    bool loop_ended_ = false;
    Steady::time_point to_pc_free_{};

    mutable std::mutex fault_mutex_;  // guards the cut and the hook
    uint64_t cut_at_ = UINT64_MAX;
    LineCut cut_how_ = LineCut::Silence;
    uint64_t hook_at_ = UINT64_MAX;
    std::function<void()> hook_;
    std::atomic<uint64_t> crossed_{0};
    std::atomic<bool> cut_done_{false};
    std::atomic<bool> silent_{false};
    std::atomic<bool> cut_off_{false};  // cut by a hang-up: nothing crosses any more
    std::atomic<bool> closing_{false};  // the instrument hangs up once its answer went
    std::atomic<bool> taking_{false};   // read from the PC and not yet all delivered
};

}  // namespace instrument_sim
