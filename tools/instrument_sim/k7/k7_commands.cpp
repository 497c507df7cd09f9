// The command form of the simulated VK70: the lists, the data format, the transfers one line per
// "?" each way, the erase commands, and the faults a test asks for.
#include <cstdlib>

#include "tools/instrument_sim/k7/k7_instrument.h"

namespace instrument_sim {
namespace {

constexpr char kOk[] = "OK";
constexpr char kRefused[] = "@E199";
constexpr char kEndOfData[] = "\x1A";
constexpr char kSyn[] = "\x16";

// A text shorter than the prefix does not match, and an empty prefix matches every text.
bool Begins(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Empty fields are kept, so "CODE/SET//3" gives four parts with an empty third one, which the SET
// commands test for. The last part runs to the end of the text.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// A slot number; 0 when the text is none.
int NumberOf(const std::string& text) {
    // At most six characters keep the value well inside an int. "12" gives 12, while "12x", "0"
    // and "-3" give 0.
    if (text.empty() || text.size() > 6) return 0;
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && n > 0 ? int(n) : 0;
}

// The lines of a stored file, without their line ends, for sending one per "?".
std::deque<std::string> LinesOfFile(const std::string& bytes) {
    std::deque<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without a line end still counts, and a line end at the very end adds no
        // empty line: "A\r\nB" and "A\r\nB\r\n" both give "A" and "B".
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

bool K7Instrument::HangUpNow() {
    std::lock_guard lock(mutex_);
    return hang_up_;
}

void K7Instrument::SetMemoryFolder(const std::string& folder) {
    std::lock_guard lock(mutex_);
    // Replaces any memory set before. Until there is one, HandleCommand refuses everything but the
    // clear command, "?" and the end mark.
    memory_.emplace(folder);
}

void K7Instrument::FaultCommand(std::string prefix, CommandFault fault, std::string reply) {
    std::lock_guard lock(mutex_);
    // Faults are tried in the order they were added and each is used up by one command, so two
    // with the same prefix hit two commands in turn.
    command_faults_.push_back({std::move(prefix), fault, std::move(reply)});
}

void K7Instrument::SetListBusy(int count) {
    std::lock_guard lock(mutex_);
    list_busy_ = count;
}

void K7Instrument::ReplyToDataLine(int index, std::string reply) {
    std::lock_guard lock(mutex_);
    // The index is compared with the upload's own line count, which starts at 0 for each upload. A
    // reply whose line never comes stays for a later upload.
    data_line_replies_[index] = std::move(reply);
}

std::string K7Instrument::NextStreamLine() {
    if (stream_.empty()) return {};
    std::string line = std::move(stream_.front());
    stream_.pop_front();
    return line;
}

// Runs under the lock OnBytes holds, so it must not call the public setters, which take mutex_
// themselves.
std::string K7Instrument::HandleCommand(const std::string& line) {
    state_.commands.push_back(line);
    if (line == "c") {
        // The clear command ends whatever runs and is not answered.
        ++state_.clears;
        stream_.clear();
        upload_.reset();
        return {};
    }
    // This has to come before the stream is cleared below, or the first "?" would throw away the
    // download it asks for. With nothing left to send the reply is empty and the line stays
    // silent.
    if (line == "?") return CommandReply(line, NextStreamLine());
    if (line == kEndOfData) return CommandReply(line, kOk);  // an end mark sent again
    if (!memory_) return CommandReply(line, kRefused);
    // A new command ends a list or download that was not fetched to its end, so its lines cannot
    // answer a later "?".
    stream_.clear();
    K7Memory& memory = *memory_;
    const std::vector<std::string> f = Split(line, '/');
    using Part = K7Memory::Part;

    if (f.size() == 3 && f[0] == "FORM" && f[1] == "SET") {
        if (f[2] != "0" && f[2] != "1" && f[2] != "2") return CommandReply(line, kRefused);
        state_.form = f[2][0] - '0';
        return CommandReply(line, kOk);
    }
    if (line == "CODE/CONF/LIST" || line == "JOB/CONF/LIST") {
        const bool jobs = line[0] == 'J';
        if (list_busy_ > 0) {
            --list_busy_;
            // Job lists alternate between the two busy replies as busy_replies_ goes from even to
            // odd. A code list does not advance that counter, because the test stops at `jobs`.
            return CommandReply(line, jobs && (busy_replies_++ % 2) ? "@W127" : "?");
        }
        if (jobs) {
            const auto list = memory.Jobs();
            for (const auto& job : list)
                stream_.push_back(job.name + "," + std::to_string(job.number) + "," +
                                  std::to_string(job.points) + "," +
                                  std::to_string(job.measurements));
            // The slot a new job goes to.
            stream_.push_back("," + std::to_string(list.size() + 1) + ",0,0");
        } else {
            for (const auto& slot : memory.CodeSlots())
                stream_.push_back(slot.name + "," + std::to_string(slot.number) + "," +
                                  std::to_string(slot.count));
        }
        stream_.push_back(kEndOfData);
        // A list answers with its first line at once, with no OK before it; an empty code list
        // therefore answers with the end mark.
        return CommandReply(line, NextStreamLine());
    }
    // The download of a part: acknowledged, then one line per "?", Ctrl-Z last.
    auto download = [&](Part part, int number, int form) {
        if (number == 0) return CommandReply(line, kRefused);
        // A part that cannot be read is still acknowledged, and the first "?" then gets the end
        // mark.
        if (const auto bytes = memory.Read(part, number, form)) stream_ = LinesOfFile(*bytes);
        stream_.push_back(kEndOfData);
        return CommandReply(line, kOk);
    };
    // Forms 1 and 2 are both served as 2 for job data and as 1 for codes; only form 0 is passed on
    // as it is.
    const int data_form = state_.form == 0 ? 0 : 2;
    if (f.size() == 3 && f[0] == "CODE" && f[1] == "RCV")
        return download(Part::Codes, NumberOf(f[2]), state_.form == 0 ? 0 : 1);
    if (f.size() == 4 && f[0] == "JOB" && f[1] == "RCV" && (f[2] == "COORDS" || f[2] == "OBSERV"))
        return download(f[2] == "COORDS" ? Part::Coords : Part::Observ, NumberOf(f[3]), data_form);

    if (f.size() == 4 && f[0] == "CODE" && f[1] == "SET" && !f[2].empty() && NumberOf(f[3]))
        return CommandReply(line, memory.NameCodeSlot(NumberOf(f[3]), f[2]) ? kOk : kRefused);
    // The number sent must be a valid slot number but is not used further; the PC learns the job's
    // number from the reply.
    if (f.size() == 4 && f[0] == "JOB" && f[1] == "SET" && !f[2].empty() && NumberOf(f[3]))
        return CommandReply(line, std::string(kOk) + "," + std::to_string(memory.CreateJob(f[2])));
    if (f.size() == 3 && f[0] == "CODE" && f[1] == "SND" && NumberOf(f[2])) {
        // Once upload_ is set, OnBytes hands every line to HandleDataLine until the end mark or a
        // clear command resets it. It is set before CommandReply runs, so a fault on the OK leaves
        // the upload open.
        upload_ = Upload{Part::Codes, NumberOf(f[2]), state_.form == 0 ? 0 : 1, {}, 0, false};
        return CommandReply(line, kOk);
    }
    if (f.size() == 4 && f[0] == "JOB" && f[1] == "SND" && f[2] == "COORD") {
        const int number = NumberOf(f[3]);
        // Coordinates go only to a job that exists: with three jobs, 1 to 3 are taken and 4 is
        // refused.
        if (number == 0 || number > int(memory.Jobs().size())) return CommandReply(line, kRefused);
        upload_ = Upload{Part::Coords, number, data_form, {}, 0, false};
        return CommandReply(line, kOk);
    }
    if (f.size() == 3 && f[0] == "JOB" && f[1] == "ERASE")
        return CommandReply(line, memory.EraseJob(NumberOf(f[2])) ? kOk : kRefused);
    if (f.size() == 4 && f[0] == "JOB" && f[1] == "ERASE" &&
        (f[2] == "COORD" || f[2] == "COORDS" || f[2] == "OBSERV")) {
        const Part part = f[2] == "OBSERV" ? Part::Observ : Part::Coords;
        return CommandReply(line, memory.ErasePart(part, NumberOf(f[3])) ? kOk : kRefused);
    }
    if (f.size() == 3 && f[0] == "CODE" && f[1] == "ERASE")
        return CommandReply(line, memory.EraseCodeSlot(NumberOf(f[2])) ? kOk : kRefused);
    return CommandReply(line, kRefused);
}

// Needs upload_ to be set. The stripped `line` serves only to recognise "c" and the end mark; what
// is stored is `bytes`, line ends included.
std::string K7Instrument::HandleDataLine(const std::string& bytes) {
    std::string line = LineOf(bytes);
    // When a CR LF is split between two deliveries, its LF arrives at the head of the next line.
    // Left there, it would hide a "c" or an end mark; a data line still stores it through `bytes`.
    if (!line.empty() && line[0] == '\n') line.erase(0, 1);
    // The clear command that follows a failed line ends the upload unstored, unanswered, so
    // that the next command is a command again.
    if (line == "c") {
        state_.commands.push_back(line);
        ++state_.clears;
        upload_.reset();
        return {};
    }
    if (line == kEndOfData) {
        state_.commands.push_back(line);
        state_.uploads.push_back(upload_->bytes);
        // A refused line leaves the upload unstored, as a full memory would.
        if (!upload_->refused && memory_)
            memory_->Store(upload_->part, upload_->number, upload_->form, upload_->bytes);
        upload_.reset();
        return CommandReply(line, kOk);
    }
    upload_->bytes += bytes;
    std::string reply = kOk;
    if (auto it = data_line_replies_.find(upload_->lines); it != data_line_replies_.end()) {
        reply = it->second;
        data_line_replies_.erase(it);
    }
    if (!reply.empty() && reply[0] == '@') upload_->refused = true;
    ++upload_->lines;
    // Data lines do not go through CommandReply, so command faults leave them alone. An empty
    // scripted reply means silence.
    return reply.empty() ? std::string() : reply + "\r\n";
}

// Called after the command has done its work, so a fault changes what the PC hears and not what
// the instrument did: an erase whose reply is silenced has still erased.
std::string K7Instrument::CommandReply(const std::string& line, std::string reply) {
    for (auto it = command_faults_.begin(); it != command_faults_.end(); ++it) {
        if (!Begins(line, it->prefix)) continue;
        // Copied because the erase below destroys the entry that `it` points to.
        const ScriptedFault fault = *it;
        command_faults_.erase(it);
        switch (fault.fault) {
            case CommandFault::Reply:
                return fault.reply + "\r\n";
            case CommandFault::Silence:
                return {};
            case CommandFault::Cut:
                // The reply goes out without its CR LF, so the PC sees a line that never ends.
                return reply;
            case CommandFault::Echo:
                return line + "\r\n";
            case CommandFault::HangUp:
                hang_up_ = true;
                return {};
            case CommandFault::Late:
                // OnIdle sends this once the second has passed, if the line is being polled by
                // then.
                late_ = fault.reply + "\r\n";
                late_at_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                return {};
            case CommandFault::Syn:
                // The answer waits for the request that the SYN line gets.
                if (line == "?" && !reply.empty()) stream_.push_front(reply);
                return std::string(kSyn) + "\r\n";
        }
    }
    // Silence must stay silence; adding the line end here would send a blank line.
    if (reply.empty()) return {};
    return reply + "\r\n";
}

}  // namespace instrument_sim
