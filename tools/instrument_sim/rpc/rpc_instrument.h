#pragma once
// A simulated remote-call instrument: answers ASCII and binary requests (checksum, transaction
// numbers, acknowledge), sends state lines, sleeps and switches off, and answers only when the
// PC's line settings match its own. Faults can be injected reply by reply. Procedures are
// handlers by number; RpcModel (model.h) installs the stateful ones.
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/instrument_sim/harness/instrument.h"
#include "tools/instrument_sim/rpc/wire.h"

namespace instrument_sim::rpc {

enum class Fault {
    Silence,           // no reply at all
    WrongTransaction,  // the reply carries another transaction number
    BadChecksum,       // binary reply with a wrong checksum byte
    GarbageBefore,     // bytes before the reply
    DropAfterEscape,   // the byte after the first 0xDD escape of the reply is lost
    CutAfterEscape,    // the reply ends right after its first 0xDD escape byte
    ServerChecksum,    // reply with communication code 3101
    PacketError,       // reply with communication code 3078
    QuestionFirst,     // a "?" line before the reply (one per fault in a row)
};

// One line the instrument received, with the line settings it arrived at.
struct ReceivedLine {
    std::string bytes;  // unstuffed, without the terminator
    MasterLine line;
    bool answered = false;
};

// A request the instrument decoded.
struct Request {
    bool binary = false;
    uint16_t number = 0;
    uint16_t transaction = 0;
    bool checksum = false;
    std::string args;  // the data part, as on the line (unstuffed)
};

struct Reply {
    uint16_t code = 0;
    std::string results;  // already coded in the request's form (ResultWriter)
    // After this reply the instrument restarts: it answers nothing for this long, then comes
    // back at its own line settings, in remote mode, with sign-off notices off.
    uint32_t restart_ms = 0;
    // From the next line on the instrument listens at this baud rate (0: unchanged).
    uint32_t baud_after = 0;
};

// The instrument's own line settings.
struct LineSettings {
    uint32_t baud = 9600;
    bool parity = false;  // even or odd parity (7 data bits)
    bool odd = false;
};

class RpcInstrument : public Instrument {
public:
    using Handler = std::function<Reply(const Request&, ArgReader&, ResultWriter&)>;

    RpcInstrument();

    std::string OnBytes(std::string_view from_pc, const MasterLine& line) override;

    // Configuration (any thread).
    void SetLine(const LineSettings& line);
    void SetBinaryAvailable(bool available);
    void SetHandler(uint16_t number, Handler handler);
    // The procedures the instrument knows in its present mode (all when unset); the others
    // answer 3081. The filter runs with the instrument's lock held.
    void SetKnown(std::function<bool(uint16_t)> known);
    void InjectFault(Fault fault, int count = 1);
    void ClearFaults();
    // The request of procedure `number` that comes after `skip` others gets no answer: the
    // line hangs up instead, as a pulled cable would.
    void HangUpOnProcedure(uint16_t number, int skip = 0);
    bool HangUpNow() override;
    // Sends the state line of a new state (0 off, 1 asleep, 2 on) on the next answer, as the
    // instrument does when it changes state on its own.
    std::string StateLine(int state) const;

    // What happened (any thread).
    std::vector<ReceivedLine> Lines() const;
    std::vector<Request> Requests() const;
    // The count of requests so far and the procedure of one, without copying the log.
    size_t RequestCount() const;
    uint16_t RequestNumber(size_t index) const;
    int State() const;
    bool SignOff() const;
    // Switched to local mode ("%R1Q,1:"): it answers no request until it restarts.
    bool Local() const;
    // The line settings it answers at now (a parameter change of procedure 105 moves them).
    LineSettings Line() const;
    void ClearLog();

private:
    std::string HandleLine(const std::string& line, const MasterLine& settings);
    std::string Answer(const Request& request);
    std::string Frame(const Request& request, uint16_t code, const std::string& results,
                      bool comm_code);
    bool TakeFault(Fault fault);
    static std::string Stuff(const std::string& bytes);

    mutable std::mutex mutex_;
    LineSettings settings_;
    bool binary_available_ = true;
    std::map<uint16_t, Handler> handlers_;
    std::function<bool(uint16_t)> known_;
    std::deque<Fault> faults_;
    std::string partial_;
    bool escape_ = false;
    std::vector<ReceivedLine> lines_;
    std::vector<Request> requests_;
    int state_ = 2;
    bool sign_off_ = false;
    bool local_ = false;
    LineSettings home_;  // the settings it comes back at after a restart
    uint64_t restart_until_ms_ = 0;
    int hang_up_number_ = -1;
    int hang_up_skip_ = 0;
    bool hang_up_ = false;
};

}  // namespace instrument_sim::rpc
