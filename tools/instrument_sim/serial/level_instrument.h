#pragma once
// A simulated LVQ digital level: one instrument on one port that speaks two protocols, one at a
// time. Lines of the level's serial commands go to the serial-command instrument as the model
// "LVQ" (its memory of code lists, jobs and format slots); remote-call frames (a line that
// begins with "%" or "!", and the empty wake-up line) go to the remote-call instrument, whose
// model serves the memory card. Both keep their state in the one folder: the serial memory's
// codes/, jobs/ and formats/, and the card in card/ beside the remote-call model's model.txt.
//
// The level's own manners on top of the serial model: a whole-job erase of the job
// "MEAS&REC" is refused (it goes by its parts), and the answer to the closing Ctrl-Z of a
// format upload ("FORM/SND/<n>") comes late, as the level stores the format first. For tests,
// the answer to another line can come late too.
//
// A VKS600 speaks the same two protocols on its one port: made with that model, the serial
// side answers as the VKS600 and the remote-call side names itself "VKS601".
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/instrument_sim/harness/instrument.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"
#include "tools/instrument_sim/serial/serial_instrument.h"

namespace instrument_sim {

class LevelInstrument : public Instrument {
public:
    explicit LevelInstrument(std::string folder, SerialModel model = SerialModel::LVQ);

    std::string OnBytes(std::string_view from_pc, const MasterLine& line) override;
    std::string OnIdle(const MasterLine& line) override;

    // The serial side's end mark ("\r\n" default or "\r") and both sides' line settings.
    void SetEndMark(std::string end_mark);
    void SetLine(const MasterLine& line);
    // How late the answer to a format upload's closing Ctrl-Z comes (default 1500 ms).
    void SetFormatEndDelay(uint32_t ms);
    // The answer to the next line `line` comes `ms` late, as from a level that is slow to wake.
    void AnswerLate(std::string line, uint32_t ms);

    SerialCommandInstrument& Serial() { return serial_; }
    rpc::RpcInstrument& RemoteCalls() { return rpc_; }
    rpc::RpcModel& Model() { return model_; }
    rpc::RpcCard& Card() { return model_.Card(); }

    enum class Protocol { Serial, RemoteCall };
    // The protocol of the last line that arrived.
    Protocol Current() const;
    // How often the protocol changed from one line to the next.
    int Switches() const;

    // The serial sample memory with the job "MEAS&REC" beside it, and, for an empty card, a
    // few folders and files on the card.
    void SeedSample();

    static constexpr char kMeasureAndRecordJob[] = "MEAS&REC";
    // The level's refusal of a whole-job erase of that job.
    static constexpr char kErasePartsOnly[] = "@E130";

private:
    std::string SerialLine(const std::string& text, const MasterLine& line);

    SerialCommandInstrument serial_;
    rpc::RpcInstrument rpc_;
    rpc::RpcModel model_;
    mutable std::mutex mutex_;
    std::string end_mark_ = "\r\n";
    std::string pending_;  // bytes of the line not ended yet
    Protocol current_ = Protocol::Serial;
    int switches_ = 0;
    // The upload the serial side runs: its lines are data, not frames.
    enum class Upload { None, Data, Format };
    Upload upload_ = Upload::None;
    uint32_t format_end_delay_ms_ = 1500;
    std::string late_line_;  // AnswerLate's line, and how late its answer comes
    uint32_t late_ms_ = 0;
    std::string held_;  // the late answer
    std::chrono::steady_clock::time_point held_until_{};
};

}  // namespace instrument_sim
