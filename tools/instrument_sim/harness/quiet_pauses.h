#pragma once
// A clock for link tests whose fixed pauses end once the simulated instrument has gone quiet:
// it has answered everything that reached it, and its runner then waited a whole idle tick
// with nothing to read. A pause in which the code under test gives the instrument time to
// answer thus lasts as long as the instrument needs, however loaded the machine, and no longer;
// a pause the instrument does not end (it keeps sending, or it has hung up) lasts its full
// time. The clock's time is real time, so time-outs keep their length.
//
// The runner drives Watch(instrument) in place of the instrument itself.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "tools/instrument_sim/harness/instrument.h"

namespace instrument_sim {

class QuietPauses : public platform::Clock {
public:
    QuietPauses() = default;
    QuietPauses(const QuietPauses&) = delete;
    QuietPauses& operator=(const QuietPauses&) = delete;

    // The instrument for the runner: it passes every call on to `inner` and tells this clock
    // about the idle ticks. One instrument at a time; both must outlive the runner.
    Instrument& Watch(Instrument& inner) {
        watcher_.inner = &inner;
        return watcher_;
    }

    uint64_t NowMs() override {
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }
    // Two quiet ticks: the first may be one whose wait began before the last bytes came.
    void SleepMs(uint32_t ms) override {
        std::unique_lock lock(mutex_);
        const uint64_t until = quiet_ticks_ + 2;
        quiet_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return quiet_ticks_ >= until; });
    }

private:
    class Watcher : public Instrument {
    public:
        explicit Watcher(QuietPauses& clock) : clock_(clock) {}
        std::string OnBytes(std::string_view from_pc, const MasterLine& line) override {
            return inner->OnBytes(from_pc, line);
        }
        std::string OnIdle(const MasterLine& line) override {
            std::string out = inner->OnIdle(line);
            if (out.empty()) clock_.QuietTick();
            return out;
        }
        bool HangUpNow() override { return inner->HangUpNow(); }

        Instrument* inner = nullptr;

    private:
        QuietPauses& clock_;
    };

    void QuietTick() {
        {
            std::lock_guard lock(mutex_);
            ++quiet_ticks_;
        }
        quiet_.notify_all();
    }

    Watcher watcher_{*this};
    std::mutex mutex_;
    std::condition_variable quiet_;
    uint64_t quiet_ticks_ = 0;
};

}  // namespace instrument_sim
