#pragma once
// For benchmarks of a paced line: wraps the simulated remote-call instrument and notes which
// recorded chunks brought the requests of one procedure, so that the stretch of a transfer
// (its first block request to the answer of its last) can be measured on the line.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/instrument_sim/harness/byte_recorder.h"
#include "tools/instrument_sim/harness/instrument.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

namespace instrument_sim::rpc {

class ProcedureMarks : public Instrument {
public:
    ProcedureMarks(RpcInstrument& inner, uint16_t number) : inner_(inner), number_(number) {}
    // The runner's recorder, set once the runner is made (before it starts).
    void Watch(const ByteRecorder& recorder) { recorder_ = &recorder; }
    // Forgets the marks (with the recorder's chunks cleared).
    void Reset() {
        first_ = kNone;
        last_ = kNone;
    }

    std::string OnBytes(std::string_view from_pc, const MasterLine& line) override {
        const size_t before = inner_.RequestCount();
        std::string answer = inner_.OnBytes(from_pc, line);
        const size_t after = inner_.RequestCount();
        for (size_t i = before; i < after && recorder_; ++i) {
            if (inner_.RequestNumber(i) != number_) continue;
            const size_t chunk = recorder_->Count() - 1;  // recorded just before this call
            if (first_ == kNone) first_ = chunk;
            last_ = chunk;
        }
        return answer;
    }
    std::string OnIdle(const MasterLine& line) override { return inner_.OnIdle(line); }
    bool HangUpNow() override { return inner_.HangUpNow(); }

    static constexpr size_t kNone = SIZE_MAX;
    // The chunk of the first and of the last request of the procedure (kNone: none came).
    size_t First() const { return first_; }
    size_t Last() const { return last_; }

private:
    RpcInstrument& inner_;
    const uint16_t number_;
    const ByteRecorder* recorder_ = nullptr;
    std::atomic<size_t> first_{kNone};
    std::atomic<size_t> last_{kNone};
};

}  // namespace instrument_sim::rpc
