/*
 * Turns bytes from the PC into reply text in three steps. OnBytes cuts the input at the end mark,
 * HandleLine applies faults, queued replies and the state of a running transfer, and HandleCommand
 * takes what is left as a new command. A command that starts a transfer sets mode_; the lines
 * after it continue the transfer through stream_ and next_ for downloads and lists, or through the
 * upload_ fields. OnBytes, Snapshot and the setters take mutex_, and the private helpers count on
 * it being held, so a helper must not call one of those.
 */
#include "tools/instrument_sim/serial/serial_instrument.h"

#include <cctype>

#include "platform/c_locale.h"

namespace instrument_sim {
namespace {

using Area = SerialMemory::Area;

// Works in both directions: sent as a line of its own to end a download or list, and taken from
// the PC as the line that completes an upload.
constexpr char kEnd = 0x1A;
constexpr char kSyn = 0x16;
constexpr char kAck[] = "OK";
// The instrument's own refusals: an entry it does not hold, a command it does not know, a
// name it will not take.
constexpr char kNoEntry[] = "@E101";
constexpr char kUnknown[] = "@E102";
constexpr char kBadName[] = "@E120";

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
// An empty prefix matches any line, which queued replies with the prefix "" rely on.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The number behind `prefix` when the rest of the line is one.
std::optional<int> NumberAfter(std::string_view line, std::string_view prefix) {
    if (!StartsWith(line, prefix)) return std::nullopt;
    auto n = platform::ParseInt(std::string(line.substr(prefix.size())));
    // The range is checked before the cast: 0 and 100000 pass, while 100001 counts as no number,
    // and the caller goes on to its next pattern.
    if (!n || *n < 0 || *n > 100000) return std::nullopt;
    return int(*n);
}

// One to 16 letters or digits with at least one letter: "SITE2" passes, "2026" and "SITE 2" do
// not.
bool NameAllowed(std::string_view name) {
    if (name.empty() || name.size() > 16) return false;
    bool letter = false;
    // The unsigned char matters: std::isalnum is undefined for negative values, which a plain char
    // above 0x7F can have.
    for (unsigned char c : name) {
        if (!std::isalnum(c)) return false;
        if (!std::isdigit(c)) letter = true;
    }
    return letter;
}

// Counts a last line without a line feed too: "a\nb" gives 2, "a\n" gives 1 and an empty text 0.
// This agrees with SerialMemory::Lines, so the counts in a list match the lines a download sends.
size_t LineCount(const std::string& bytes) {
    size_t count = 0;
    for (char c : bytes) count += c == '\n';
    if (!bytes.empty() && bytes.back() != '\n') ++count;
    return count;
}

}  // namespace

// The match is exact, including case: "KX600" alone gives nullopt.
std::optional<SerialModel> SerialModelFromName(std::string_view name) {
    if (name == "VKS600") return SerialModel::VKS600;
    if (name == "KX600/800") return SerialModel::KX600_800;
    if (name == "RQN700") return SerialModel::RQN700;
    if (name == "LVQ") return SerialModel::LVQ;
    return std::nullopt;
}

// Starts from the member defaults and sets only what belongs to the model. The replies go out as
// they stand, blanks at the end included. A model added to the enum without a case here would
// answer with empty name and serial replies.
SerialIdentity SerialIdentity::For(SerialModel model) {
    SerialIdentity id;
    switch (model) {
        case SerialModel::VKS600:
            id.name_reply = "13+0000VKS601  ";
            id.serial_reply = "12+00000601234";
            break;
        case SerialModel::KX600_800:
            id.name_reply = "13+0000KX600";
            id.serial_reply = "12+00000060001";
            id.model_number = 6;
            break;
        case SerialModel::RQN700:
            id.name_reply = "13+000RQN701 ";
            id.serial_reply = "12+000700815";
            break;
        case SerialModel::LVQ:
            id.name_reply = "13+0000LVQ1  ";
            id.serial_reply = "12+000100815";
            break;
    }
    return id;
}

// Built on the VKS600 identity, so the serial reply, version and data format remain those of that
// model.
SerialIdentity SerialIdentity::Corvalis() {
    SerialIdentity id = For(SerialModel::VKS600);
    id.model_setting = 0;
    id.name_reply = "W427 00815";
    return id;
}

// The identity is only the starting one: SetIdentity may replace it, but the command set continues
// to follow model_, which is fixed here.
SerialCommandInstrument::SerialCommandInstrument(SerialModel model, std::string folder)
    : model_(model), memory_(std::move(folder)), identity_(SerialIdentity::For(model)) {}

// The mark serves both the search in pending_ and the end of replies, so bytes already waiting are
// cut at the new mark on the next OnBytes.
void SerialCommandInstrument::SetEndMark(std::string end_mark) {
    std::lock_guard lock(mutex_);
    end_mark_ = std::move(end_mark);
}
void SerialCommandInstrument::SetLine(const MasterLine& line) {
    std::lock_guard lock(mutex_);
    line_ = line;
}
void SerialCommandInstrument::SetIdentity(const SerialIdentity& identity) {
    std::lock_guard lock(mutex_);
    identity_ = identity;
}
void SerialCommandInstrument::QueueReplies(const std::string& prefix,
                                           std::vector<std::string> replies, int skip) {
    std::lock_guard lock(mutex_);
    for (auto& reply : replies) {
        queued_.push_back(Queued{prefix, std::move(reply), skip});
        // Only the first reply carries the skip, since the later ones wait behind it. With skip 2
        // and replies A and B, the first two matching lines are answered normally, the third gets
        // A and the fourth B.
        skip = 0;
    }
}
void SerialCommandInstrument::SetEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}
void SerialCommandInstrument::SetSilent(bool silent) {
    std::lock_guard lock(mutex_);
    silent_ = silent;
}
void SerialCommandInstrument::FallSilentAt(std::string prefix) {
    std::lock_guard lock(mutex_);
    silent_at_ = std::move(prefix);
}
// nullopt turns the fault off. With 0 the download is still acknowledged, but no data line
// follows.
void SerialCommandInstrument::SilenceAfterDataLines(std::optional<int> lines) {
    std::lock_guard lock(mutex_);
    silence_after_ = lines;
}
void SerialCommandInstrument::SetFillerLines(bool filler) {
    std::lock_guard lock(mutex_);
    filler_ = filler;
}
void SerialCommandInstrument::SetLastLineCtrlZ(bool on) {
    std::lock_guard lock(mutex_);
    last_line_ctrl_z_ = on;
}
void SerialCommandInstrument::SetListEndsWithRepeat(bool on) {
    std::lock_guard lock(mutex_);
    list_repeat_ = on;
}

// Hands out a copy made under the lock, so the caller's record does not change while more lines
// arrive.
SerialCommandInstrument::State SerialCommandInstrument::Snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string SerialCommandInstrument::OnBytes(std::string_view from_pc, const MasterLine& line) {
    std::lock_guard lock(mutex_);
    // Dropped bytes never reach pending_, and half a line received earlier at the right settings
    // goes on waiting there.
    if (!(line == line_)) return {};  // garbage at the wrong settings
    pending_.append(from_pc);
    std::string out;
    // One call may bring several lines or only part of one. With the mark "\r\n", the bytes
    // "a\r\n?\r" answer "a" and leave "?\r" until the "\n" arrives. The replies are joined in the
    // order of the lines.
    for (size_t end; (end = pending_.find(end_mark_)) != std::string::npos;) {
        const std::string text = pending_.substr(0, end);
        pending_.erase(0, end + end_mark_.size());
        out += HandleLine(text);
    }
    // A line that never ends (a wrong end mark) is not kept for ever.
    if (pending_.size() > 65536) pending_.clear();
    return out;
}

// The order of the checks decides which behaviour wins: silence, echo, queued replies, wake-up,
// running upload, clearing, "?" and only then a new command. The line is recorded before all of
// them, so a test also sees lines that got no answer.
std::string SerialCommandInstrument::HandleLine(const std::string& line) {
    state_.lines.push_back(line);
    // The line that sets off the silence gets no answer itself. silent_at_ stays set, so after
    // SetSilent(false) another matching line silences the instrument again.
    if (silent_at_ && StartsWith(line, *silent_at_)) silent_ = true;
    if (silent_) return {};
    if (echo_) return Line(line);
    // A clearing passes by the queue, so it uses up neither a reply nor a skip.
    if (line != "c") {
        for (auto it = queued_.begin(); it != queued_.end(); ++it) {
            if (!StartsWith(line, it->prefix)) continue;
            if (it->skip > 0) {
                --it->skip;
                // Stopping here keeps later entries for the same prefix from overtaking the one
                // still being skipped; the line then gets its normal answer.
                break;
            }
            // The reply is built before erase destroys the entry. mode_ stays as it was, so after
            // a queued refusal in an upload the PC can send the line again; the refused one was
            // not stored.
            std::string reply = Line(it->reply);
            queued_.erase(it);
            return reply;
        }
    }
    // Tested before the upload branch, so a wake-up in the middle of an upload abandons it and the
    // lines collected so far are never written.
    if (line == "a" || line == "b") {
        ++state_.wake_ups;
        mode_ = Mode::Idle;
        return Line(kAck);
    }
    if (mode_ == Mode::Upload) {
        // A clearing before the PC sends a line again is no data: the upload goes on.
        if (line == "c") return Line(kAck);
        if (line == std::string(1, kEnd)) {
            // Memory changes only at the end line: until then the entry keeps its old content. An
            // end line with no data before it writes an empty part.
            memory_.Write(upload_area_, upload_number_, upload_part_, upload_bytes_);
            // Gives paths such as "<folder>/jobs/1/fixed". The folder names must agree with those
            // SerialMemory uses.
            state_.uploads.push_back(memory_.Folder() + "/" +
                                     (upload_area_ == Area::Codes  ? "codes/"
                                      : upload_area_ == Area::Jobs ? "jobs/"
                                                                   : "formats/") +
                                     std::to_string(upload_number_) + "/" + upload_part_);
            mode_ = Mode::Idle;
            return Line(kAck);
        }
        // The line gets a plain line feed whatever the end mark is, because SerialMemory::Lines
        // splits at line feeds.
        upload_bytes_ += line + "\n";
        return Line(kAck);
    }
    // Outside an upload, a clearing ends a running download or list.
    if (line == "c") {
        mode_ = Mode::Idle;
        return Line(kAck);
    }
    if (line == "?") {
        if (mode_ == Mode::Download) return NextDataLine();
        if (mode_ == Mode::List) return NextListEntry();
        return {};  // the acknowledgement of a stream's last line
    }
    return HandleCommand(line);
}

// Gives the answer to one "?": a filler, a data line or the end line. next_ is the index of the
// line to send next; once the end line is out the mode is Idle, and a further "?" gets no answer.
std::string SerialCommandInstrument::NextDataLine() {
    // A filler takes up a "?" of its own, and filler_sent_ makes fillers and data lines alternate.
    // None goes before the end line, because next_ has reached the size by then.
    if (filler_ && !filler_sent_ && next_ < stream_.size()) {
        filler_sent_ = true;
        return Line(std::string(1, kSyn));
    }
    filler_sent_ = false;
    // With 2 and no fillers, two data lines go out and the third "?" stays unanswered, even if
    // only the end line was left. Only this download stops; later commands are answered again.
    if (silence_after_ && int(next_) >= *silence_after_) {
        mode_ = Mode::Idle;
        return {};
    }
    if (next_ >= stream_.size()) {
        mode_ = Mode::Idle;
        return Line(std::string(1, kEnd));
    }
    const std::string& text = stream_[next_++];
    // next_ has already moved on, so equality means that `text` is the last line. The Ctrl-Z here
    // replaces the separate end line, hence the change to Idle.
    if (last_line_ctrl_z_ && next_ == stream_.size()) {
        mode_ = Mode::Idle;
        return text + kEnd;
    }
    return Line(text);
}

std::string SerialCommandInstrument::NextListEntry() {
    if (next_ >= stream_.size()) {
        mode_ = Mode::Idle;
        // The stream still holds its entries after the last one is sent, so a list of A and B goes
        // out as A, B, B.
        if (list_repeat_ && !stream_.empty()) return Line(stream_.back());
        return Line(std::string(1, kEnd));
    }
    return Line(stream_[next_++]);
}

// Refuses only a missing entry. An entry without this part gives an empty stream: the download is
// acknowledged and then ends at once.
std::string SerialCommandInstrument::StartDownload(Area area, int number, const std::string& part,
                                                   bool unasked) {
    if (!memory_.Exists(area, number)) return Line(kNoEntry);
    stream_ = memory_.Lines(area, number, part);
    next_ = 0;
    filler_sent_ = false;
    mode_ = Mode::Download;
    std::string out = Line(kAck);
    // The acknowledgement and the first line of the stream go out in one answer, as if a "?" had
    // already come.
    if (unasked) out += NextDataLine();
    return out;
}

// Does not ask whether the entry exists, since writing the finished upload creates it; a caller
// that needs an existing entry checks first.
std::string SerialCommandInstrument::StartUpload(Area area, int number, const std::string& part) {
    upload_area_ = area;
    upload_number_ = number;
    upload_part_ = part;
    upload_bytes_.clear();
    mode_ = Mode::Upload;
    return Line(kAck);
}

// A list has no acknowledgement: its first entry is the reply, so next_ starts at 1. An empty list
// is answered by the end line alone and starts no transfer.
std::string SerialCommandInstrument::StartList(std::vector<std::string> entries) {
    if (entries.empty()) return Line(std::string(1, kEnd));
    stream_ = std::move(entries);
    next_ = 1;
    mode_ = Mode::List;
    return Line(stream_[0]);
}

// An empty `part` stands for the whole entry. Otherwise only that part is emptied, and the entry
// keeps its name and its other parts.
std::string SerialCommandInstrument::Erase(Area area, int number, const std::string& part) {
    if (!memory_.Exists(area, number)) return Line(kNoEntry);
    if (part.empty()) {
        // A job goes; a code list or format slot stays as an empty entry.
        if (area == Area::Jobs) {
            memory_.Remove(area, number);
        } else {
            memory_.Remove(area, number);
            // Remove took the data along with the folder; setting the name makes the folder again,
            // so the number still shows up in lists.
            memory_.SetName(area, number, "");
        }
    } else {
        memory_.Write(area, number, part, "");
    }
    return Line(kAck);
}

std::string SerialCommandInstrument::HandleCommand(const std::string& line) {
    // A new command drops a download or list that was still running.
    mode_ = Mode::Idle;
    const SerialIdentity& id = identity_;
    if (line == "CONF/182") return Line("182/" + std::to_string(id.version));
    if (line == "CONF/136") return Line("136/" + std::to_string(id.data_format));
    if (line == "SET/177/0") return Line(kAck);
    // The identification every model answers (the upload program asks the KX600/800 too).
    if (line == "CONF/137") return Line("137/" + std::to_string(id.model_setting));
    // Acknowledged but not stored: "CONF/137" goes on reporting the identity's setting.
    if (line == "SET/137/1" || line == "SET/137/0") return Line(kAck);
    if (line == "GET//WI13") return Line(id.name_reply);
    if (line == "GET//WI12") return Line(id.serial_reply);

    // This branch returns in all cases, so the job commands further down are unknown to a model
    // without jobs. Its data commands work on the fixed entries job 1 and code list 1.
    if (!JobModel()) {
        if (line == "CONF/180") return Line("180/" + std::to_string(id.model_number));
        if (auto n = NumberAfter(line, "SET/136/")) {
            state_.selected_format = *n;
            return Line(kAck);
        }
        if (auto n = NumberAfter(line, "CONF/FORM/")) {
            if (*n > 3) return Line(kNoEntry);
            return Line(memory_.Name(Area::Formats, *n));
        }
        if (line == "RCV/OBSERV") return StartDownload(Area::Jobs, 1, "measurements", true);
        if (line == "RCV/COORDS") return StartDownload(Area::Jobs, 1, "fixed", true);
        if (line == "RCV/CODES") return StartDownload(Area::Codes, 1, "data", true);
        if (line == "SND/CODES") return StartUpload(Area::Codes, 1, "data");
        if (line == "SND/COORDS") return StartUpload(Area::Jobs, 1, "fixed");
        // A slot above 3 falls through to the unknown-command reply, whereas "CONF/FORM/" answers
        // it with the missing-entry reply.
        if (auto n = NumberAfter(line, "SND/FORM/"); n && *n <= 3)
            return StartUpload(Area::Formats, *n, "data");
        if (line == "ERASE/OBSERV") return Erase(Area::Jobs, 1, "measurements");
        if (line == "ERASE/COORDS") return Erase(Area::Jobs, 1, "fixed");
        if (line == "ERASE/CODES") return Erase(Area::Codes, 1, "data");
        return Line(kUnknown);
    }

    if (auto n = NumberAfter(line, "FORM/SET/")) {
        state_.selected_format = *n;
        return Line(kAck);
    }
    // An entry is name, number, count of fixed points, count of measurement lines: the sample jobs
    // give "DEFAULT,1,2,3" and "SITE2,2,0,2".
    if (line == "JOB/CONF/LIST") {
        std::vector<std::string> entries;
        for (int n : memory_.Numbers(Area::Jobs))
            entries.push_back(
                memory_.Name(Area::Jobs, n) + "," + std::to_string(n) + "," +
                std::to_string(LineCount(memory_.Read(Area::Jobs, n, "fixed"))) + "," +
                std::to_string(LineCount(memory_.Read(Area::Jobs, n, "measurements"))));
        return StartList(std::move(entries));
    }
    // The third field is 1 when the slot holds data, the fourth its line count: the sample gives
    // "STANDARD,0,1,2" for slot 0 and ",3,0,0" for the empty slot 3.
    if (line == "FORM/CONF/LIST") {
        std::vector<std::string> entries;
        for (int n : memory_.Numbers(Area::Formats)) {
            const size_t lines = LineCount(memory_.Read(Area::Formats, n, "data"));
            entries.push_back(memory_.Name(Area::Formats, n) + "," + std::to_string(n) + "," +
                              std::to_string(lines ? 1 : 0) + "," + std::to_string(lines));
        }
        return StartList(std::move(entries));
    }
    if (line == "CODE/CONF/LIST") {
        std::vector<std::string> entries;
        for (int n : memory_.Numbers(Area::Codes))
            entries.push_back(memory_.Name(Area::Codes, n) + "," + std::to_string(n) + "," +
                              std::to_string(LineCount(memory_.Read(Area::Codes, n, "data"))));
        return StartList(std::move(entries));
    }
    if (auto n = NumberAfter(line, "JOB/RCV/OBSERV/"))
        return StartDownload(Area::Jobs, *n, "measurements", false);
    if (auto n = NumberAfter(line, "JOB/RCV/COORDS/"))
        return StartDownload(Area::Jobs, *n, "fixed", false);
    if (auto n = NumberAfter(line, "CODE/RCV/"))
        return StartDownload(Area::Codes, *n, "data", false);
    if (auto n = NumberAfter(line, "CODE/SND/")) return StartUpload(Area::Codes, *n, "data");
    if (auto n = NumberAfter(line, "JOB/SND/COORD/")) {
        // Coordinates go only into a job that exists, while uploads of code lists and formats may
        // create their entry.
        if (!memory_.Exists(Area::Jobs, *n)) return Line(kNoEntry);
        return StartUpload(Area::Jobs, *n, "fixed");
    }
    if (auto n = NumberAfter(line, "FORM/SND/")) return StartUpload(Area::Formats, *n, "data");
    if (auto n = NumberAfter(line, "JOB/ERASE/OBSERV/"))
        return Erase(Area::Jobs, *n, "measurements");
    if (auto n = NumberAfter(line, "JOB/ERASE/COORDS/")) return Erase(Area::Jobs, *n, "fixed");
    if (auto n = NumberAfter(line, "JOB/ERASE/COORD/")) return Erase(Area::Jobs, *n, "fixed");
    if (auto n = NumberAfter(line, "JOB/ERASE/")) return Erase(Area::Jobs, *n, "");
    if (auto n = NumberAfter(line, "FORM/ERASE/")) return Erase(Area::Formats, *n, "");
    if (auto n = NumberAfter(line, "CODE/ERASE/")) return Erase(Area::Codes, *n, "");
    for (const char* prefix : {"JOB/SET/", "CODE/SET/"}) {
        if (!StartsWith(line, prefix)) continue;
        const std::string rest = line.substr(std::string_view(prefix).size());
        // The number follows the last slash: "SITE3/7" splits into "SITE3" and 7. A further slash
        // stays in the name, which NameAllowed then refuses.
        const size_t slash = rest.rfind('/');
        if (slash == std::string::npos) return Line(kUnknown);
        const std::string name = rest.substr(0, slash);
        const auto n = NumberAfter(rest.substr(slash), "/");
        if (!n) return Line(kUnknown);
        if (!NameAllowed(name)) return Line(kBadName);
        const Area area = *prefix == 'J' ? Area::Jobs : Area::Codes;
        int number = *n;
        // A job number the instrument does not hold makes a new job at its next number.
        if (area == Area::Jobs && !memory_.Exists(area, number)) number = memory_.NextJobNumber();
        memory_.SetName(area, number, name);
        // The reply names the number really used, which may not be the one asked for: with jobs 1
        // and 2 in memory, "JOB/SET/SITE3/9" answers "JOB,3,SITE3". A code list keeps the number
        // asked for.
        if (area == Area::Jobs) return Line("JOB," + std::to_string(number) + "," + name);
        return Line(kAck);
    }
    return Line(kUnknown);
}

}  // namespace instrument_sim
