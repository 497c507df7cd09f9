/*
 * Simulates the instrument's end of a serial line that carries remote calls in ASCII or binary
 * form. Bytes from the PC gather in OnBytes until a carriage return ends the line; HandleLine then
 * checks line settings and power state and parses the request, Answer runs the registered handler,
 * and Frame builds the reply bytes. One mutex guards all of this state: the public methods take
 * it, while HandleLine, Answer, TakeFault and Frame expect it to be held already. Tests steer the
 * outcome through queued faults, a planned hang-up and a filter of known procedures, and read the
 * logs of lines and requests afterwards.
 */
#include "tools/instrument_sim/rpc/rpc_instrument.h"

#include <chrono>
#include <cstdio>

namespace instrument_sim::rpc {
namespace {

bool Matches(const LineSettings& mine, const MasterLine& pc) {
    if (pc.baud != mine.baud || pc.parity_check != mine.parity) return false;
    // Odd or even matters only when parity is on; without it the PC's parity_odd is ignored.
    return !mine.parity || pc.parity_odd == mine.odd;
}

// The instrument's own time: real time, whatever clock the PC side runs on.
uint64_t NowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The baud rate of a line-parameter code of procedure 105; 0 for an unknown code.
uint32_t V24Baud(int32_t code) {
    switch (code) {
        case 14:
            return 38400;
        case 27:
            return 19200;
        case 55:
            return 9600;
        case 109:
            return 4800;
        case 218:
            return 2400;
        default:
            return 0;
    }
}

// Leaves i on the first character that is not a digit, so the caller can test the separator. No
// digits give 0, and the value is cut to 16 bits: 65537 reads as 1.
uint16_t ReadNumber(const std::string& s, size_t& i) {
    unsigned v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
    return static_cast<uint16_t>(v);
}

}  // namespace

RpcInstrument::RpcInstrument() {
    SetHandler(0, [](const Request&, ArgReader&, ResultWriter&) { return Reply{}; });
    SetHandler(113, [this](const Request&, ArgReader&, ResultWriter& out) {
        out.Enum(binary_available_ ? 1 : 0);
        return Reply{};
    });
    SetHandler(115, [this](const Request&, ArgReader& in, ResultWriter&) {
        int32_t on = in.Enum();
        if (!in.Ok()) return Reply{3080, {}};
        sign_off_ = on != 0;
        return Reply{};
    });
    // New line parameters: the instrument follows the announced baud rate (handlers run with
    // the instrument's lock held).
    SetHandler(105, [this](const Request&, ArgReader& in, ResultWriter&) {
        in.Short();
        in.Enum();
        const uint32_t baud = V24Baud(in.Enum());
        // An unknown code keeps the present rate. After code 27 the next line has to arrive at
        // 19200, or HandleLine drops it as noise.
        if (baud) settings_.baud = baud;
        return Reply{};
    });
}

void RpcInstrument::SetLine(const LineSettings& line) {
    std::lock_guard lock(mutex_);
    // home_ keeps these settings for the end of a restart, when a rate changed by procedure 105 is
    // undone.
    settings_ = home_ = line;
}
LineSettings RpcInstrument::Line() const {
    std::lock_guard lock(mutex_);
    return settings_;
}
bool RpcInstrument::Local() const {
    std::lock_guard lock(mutex_);
    return local_;
}
// Lets skip requests of this procedure through and hangs up on the one after: with skip 2 the
// third request gets no answer and HangUpNow turns true.
void RpcInstrument::HangUpOnProcedure(uint16_t number, int skip) {
    std::lock_guard lock(mutex_);
    hang_up_number_ = number;
    hang_up_skip_ = skip;
}
bool RpcInstrument::HangUpNow() {
    std::lock_guard lock(mutex_);
    return hang_up_;
}
void RpcInstrument::SetBinaryAvailable(bool available) {
    std::lock_guard lock(mutex_);
    binary_available_ = available;
}
void RpcInstrument::SetHandler(uint16_t number, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[number] = std::move(handler);
}
// The filter only narrows: a number it rejects is answered with 3081 even if a handler exists. An
// empty function lets every handler answer.
void RpcInstrument::SetKnown(std::function<bool(uint16_t)> known) {
    std::lock_guard lock(mutex_);
    known_ = std::move(known);
}
void RpcInstrument::InjectFault(Fault fault, int count) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < count; ++i) faults_.push_back(fault);
}
void RpcInstrument::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}
std::vector<ReceivedLine> RpcInstrument::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}
std::vector<Request> RpcInstrument::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Spares the copy of the whole log that Requests() makes. ProcedureMarks compares the count before
// and after each chunk to find the requests it brought.
size_t RpcInstrument::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

uint16_t RpcInstrument::RequestNumber(size_t index) const {
    std::lock_guard lock(mutex_);
    // An index past the end gives 0, which is also a valid procedure number, so check against
    // RequestCount() first.
    return index < requests_.size() ? requests_[index].number : 0;
}
int RpcInstrument::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}
bool RpcInstrument::SignOff() const {
    std::lock_guard lock(mutex_);
    return sign_off_;
}
void RpcInstrument::ClearLog() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    requests_.clear();
}

std::string RpcInstrument::StateLine(int state) const {
    if (state == 2) return "%N1,0,255,,0%T0,0,0,:%R1P,0,0:0,\r\n";
    return "%N1,0,255,,0%T0,0,0,:%R1P,1,0:0," + std::to_string(state) + "\r\n";
}

bool RpcInstrument::TakeFault(Fault fault) {
    // Only the front of the queue can strike, so faults occur in the order they were injected.
    // With BadChecksum before Silence, the silence waits until a checksummed binary reply has used
    // up the first.
    if (faults_.empty() || faults_.front() != fault) return false;
    faults_.pop_front();
    return true;
}

std::string RpcInstrument::OnBytes(std::string_view from_pc, const MasterLine& line) {
    std::lock_guard lock(mutex_);
    std::string out;
    for (char ch : from_pc) {
        auto c = static_cast<uint8_t>(ch);
        // Tested before everything else, so that an escaped byte is never taken for a line end or
        // a new escape: DD 02 yields a carriage return and DD DD a single DD. The flag and
        // partial_ outlive the call, so a chunk may end anywhere, even between the two bytes.
        if (escape_) {
            escape_ = false;
            partial_ += c == 0x02 ? '\r' : static_cast<char>(c);
            continue;
        }
        if (c == 0xDD) {
            escape_ = true;
            continue;
        }
        if (c == '\r') {
            std::string l;
            l.swap(partial_);
            out += HandleLine(l, line);
            continue;
        }
        // Drops the line feed of a CR LF pair, which would otherwise begin the next line and hide
        // an empty wake-up line.
        if (c == '\n' && partial_.empty()) continue;
        partial_ += static_cast<char>(c);
    }
    return out;
}

std::string RpcInstrument::HandleLine(const std::string& text, const MasterLine& settings) {
    // Logged before any check, so lines that are ignored show up too, with answered still false.
    lines_.push_back({text, settings, false});
    if (restart_until_ms_) {
        if (NowMs() < restart_until_ms_) return {};  // still starting up
        // The restart is completed by the first line after the deadline, not by a timer; until
        // then Line() and State() report the old values. The same line is then handled at the home
        // settings.
        restart_until_ms_ = 0;
        settings_ = home_;
        state_ = 2;
        sign_off_ = false;
        local_ = false;
    }
    // A line sent at other settings arrives as noise: nothing to answer.
    if (!Matches(settings_, settings)) return {};
    if (text.empty()) {
        // The wake-up line.
        if (state_ == 1) {
            state_ = 2;
            lines_.back().answered = true;
            return sign_off_ ? StateLine(2) : std::string();
        }
        return {};
    }
    if (state_ == 0) return {};
    Request r;
    // Skips noise in front of the request, such as a leftover of an earlier line.
    size_t i = text.find_first_of("%!");
    if (i == std::string::npos) return {};
    if (text[i] == '%') {
        if (text.compare(i, 4, "%R1Q") != 0 || i + 5 > text.size() || text[i + 4] != ',') return {};
        size_t k = i + 5;
        r.number = ReadNumber(text, k);
        if (k < text.size() && text[k] == ',') {
            ++k;
            r.transaction = ReadNumber(text, k);
        }
        if (k >= text.size() || text[k] != ':') return Frame(r, 3078, {}, true);
        r.args = text.substr(k + 1);
        // The fixed lines without a transaction number act at once and get no reply.
        if (r.number == 2 && r.args.empty()) {
            state_ = 0;
            requests_.push_back(r);
            return {};
        }
        if (r.number == 112 && r.args == "1") {
            state_ = 1;
            requests_.push_back(r);
            return {};
        }
        if (r.number == 1 && r.args.empty()) {
            local_ = true;
            requests_.push_back(r);
            return {};
        }
        if (r.number == 32767) {
            // Logged but given no reply, whatever its arguments are.
            requests_.push_back(r);
            return {};
        }
    } else {
        r.binary = true;
        if (i + 4 > text.size()) return {};
        auto flag = static_cast<uint8_t>(text[i + 1]);
        // The low three bits carry the transaction, 0x40 announces a checksum byte and 0x80 three
        // more bytes, which are skipped. Flag 0x45 means transaction 5 with a checksum.
        r.transaction = flag & 7;
        r.checksum = (flag & 0x40) != 0;
        size_t k = i + 2;
        if (flag & 0x80) k += 3;
        if (k + 2 > text.size()) return {};
        r.number = static_cast<uint16_t>((static_cast<uint8_t>(text[k]) << 8) |
                                         static_cast<uint8_t>(text[k + 1]));
        k += 2;
        if (r.number == 32767 && flag == 0) {
            requests_.push_back(r);
            return {};
        }
        if (r.checksum) {
            if (k >= text.size()) return {};
            unsigned sum = 0;
            // Adds up everything from the '!' on except the checksum byte itself and compares the
            // low eight bits. OnBytes has already removed the escapes, so the sum covers the plain
            // bytes.
            for (size_t j = i; j < text.size(); ++j)
                if (j != k) sum += static_cast<uint8_t>(text[j]);
            bool good = static_cast<uint8_t>(sum) == static_cast<uint8_t>(text[k]);
            ++k;
            if (!good) {
                requests_.push_back(r);
                lines_.back().answered = true;
                return Frame(r, 3101, {}, true);
            }
        }
        r.args = text.substr(k);
    }
    requests_.push_back(r);
    lines_.back().answered = true;
    return Answer(r);
}

std::string RpcInstrument::Answer(const Request& request) {
    if (local_) return {};
    // The skip count goes down only for the matching procedure, as the left side is tested first.
    // Clearing the number below makes the hang-up strike once.
    if (request.number == hang_up_number_ && hang_up_skip_-- <= 0) {
        hang_up_ = true;
        hang_up_number_ = -1;
        return {};
    }
    // These faults come before the handler runs, so a request hit by one leaves the model
    // unchanged and can be repeated.
    if (TakeFault(Fault::Silence)) return {};
    if (TakeFault(Fault::ServerChecksum)) return Frame(request, 3101, {}, true);
    if (TakeFault(Fault::PacketError)) return Frame(request, 3078, {}, true);
    Reply reply;
    auto it = handlers_.find(request.number);
    if (it == handlers_.end() || (known_ && !known_(request.number)))
        return Frame(request, 3081, {}, true);
    ArgReader in(request.args, request.binary);
    ResultWriter out(request.binary);
    reply = it->second(request, in, out);
    // Results the handler put into the reply itself take precedence over what it wrote to out.
    if (reply.results.empty()) reply.results = out.Data();
    std::string prefix;
    while (TakeFault(Fault::QuestionFirst)) prefix += "?\r\n";
    std::string answer = prefix + Frame(request, reply.code, reply.results, false);
    // Set after framing, so the reply to the restart request still goes out and only later lines
    // meet the silence.
    if (reply.restart_ms) restart_until_ms_ = NowMs() + reply.restart_ms;
    if (reply.baud_after) settings_.baud = reply.baud_after;
    return answer;
}

std::string RpcInstrument::Stuff(const std::string& bytes) {
    std::string out;
    for (char ch : bytes) {
        auto c = static_cast<uint8_t>(ch);
        // The reverse of the unescaping in OnBytes. The closing CR LF is added after this step,
        // since it has to stay a real line end.
        if (c == 0x0D) {
            out += "\xDD\x02";
        } else if (c == 0xDD) {
            out += "\xDD\xDD";
        } else {
            out += ch;
        }
    }
    return out;
}

std::string RpcInstrument::Frame(const Request& request, uint16_t code, const std::string& results,
                                 bool comm_code) {
    uint16_t transaction = request.transaction;
    // The result always differs from the real number: 3 becomes 4, and 7 wraps to 1.
    if (TakeFault(Fault::WrongTransaction))
        transaction = static_cast<uint16_t>(transaction % 7 + 1);
    std::string garbage;
    if (TakeFault(Fault::GarbageBefore)) garbage = "xx\x01\x7F junk ";
    std::string line;
    if (!request.binary) {
        char head[64];
        // A communication error puts its code first, as in "%R1P,3078,5:0"; a handler's code comes
        // last, as in "%R1P,0,5:2051".
        if (comm_code)
            std::snprintf(head, sizeof head, "%%R1P,%u,%u:0", code, transaction);
        else
            std::snprintf(head, sizeof head, "%%R1P,0,%u:%u", transaction, code);
        line = head;
        if (!results.empty()) line += "," + results;
        line += "\r\n";
    } else if (code == 0 && results.empty() && !comm_code) {
        // A binary success without results is this single byte, with no transaction, checksum or
        // line end.
        line = "@";
    } else {
        std::string frame = "!";
        uint8_t flag =
            static_cast<uint8_t>(0x20 | (transaction & 7) | (request.checksum ? 0x40 : 0));
        frame += static_cast<char>(flag);
        frame += static_cast<char>(code >> 8);
        frame += static_cast<char>(code & 0xFF);
        if (request.checksum) {
            unsigned sum = 0;
            for (char c : frame) sum += static_cast<uint8_t>(c);
            for (char c : results) sum += static_cast<uint8_t>(c);
            // Reached only for a checksummed binary reply, so the fault waits in the queue through
            // other replies.
            if (TakeFault(Fault::BadChecksum)) sum += 1;
            frame += static_cast<char>(sum & 0xFF);
        }
        frame += results;
        // Escaping comes after the sum, because the checksum byte or the code may itself be 0D or
        // DD.
        line = Stuff(frame) + "\r\n";
    }
    // Without an escape in the line these two faults stay queued for a later reply. The first
    // removes just the byte after DD, the second everything after it, line end included.
    size_t escape = line.find('\xDD');
    if (escape != std::string::npos && escape + 1 < line.size()) {
        if (TakeFault(Fault::DropAfterEscape))
            line.erase(escape + 1, 1);
        else if (TakeFault(Fault::CutAfterEscape))
            line.erase(escape + 1);
    }
    // With sign_off_ on, any framed reply also brings the instrument back to state 2, without a
    // wake-up line.
    if (state_ != 2 && sign_off_) state_ = 2;
    return garbage + line;
}

}  // namespace instrument_sim::rpc
