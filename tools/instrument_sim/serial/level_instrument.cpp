/*
 * Cuts the PC's bytes into lines and passes each line to serial_ or rpc_ by its first character.
 * SerialLine keeps track of a running upload, because its lines are data even when they look like
 * remote-call frames. An answer that must come late is kept in held_ instead of being returned,
 * and OnIdle gives it out once its time has come, so the harness has to keep calling OnIdle.
 * OnBytes holds mutex_ while SerialLine runs, so SerialLine must not lock it again.
 */
#include "tools/instrument_sim/serial/level_instrument.h"

#include <filesystem>

#include "platform/c_locale.h"
#include "platform/files.h"

namespace instrument_sim {
namespace {

using Area = SerialMemory::Area;

constexpr char kEnd = 0x1A;

// The empty line is tested first because front() needs at least one character.
bool IsRemoteCallLine(std::string_view line) {
    return line.empty() || line.front() == '%' || line.front() == '!';
}

// The job number of a whole-job erase ("JOB/ERASE/<n>"), nullopt for any other line.
std::optional<int> WholeJobErase(std::string_view line) {
    constexpr std::string_view prefix = "JOB/ERASE/";
    if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
    const auto number = platform::ParseInt(std::string(line.substr(prefix.size())));
    // The range is checked before the value is narrowed to int.
    if (!number || *number < 0 || *number > 100000) return std::nullopt;
    return int(*number);
}

}  // namespace

LevelInstrument::LevelInstrument(std::string folder, SerialModel model)
    : serial_(model, folder), model_(folder) {
    model_.Install(rpc_);
    // Only this one name is replaced, so another name already in the model stays as it is.
    if (model_.Get("name") == "KRV1000")
        model_.Set("name", model == SerialModel::VKS600 ? "VKS601" : "LVQ1");
}

void LevelInstrument::SetEndMark(std::string end_mark) {
    std::lock_guard lock(mutex_);
    // Copied before the argument is moved on. Both sides need the same mark: OnBytes strips the
    // line end, and SerialLine adds end_mark_ again for serial_.
    end_mark_ = end_mark;
    serial_.SetEndMark(std::move(end_mark));
}

void LevelInstrument::SetLine(const MasterLine& line) {
    serial_.SetLine(line);
    rpc_.SetLine({line.baud, line.parity_check, line.parity_odd});
}

void LevelInstrument::SetFormatEndDelay(uint32_t ms) {
    std::lock_guard lock(mutex_);
    format_end_delay_ms_ = ms;
}

// The line must match exactly, without its end mark, and the delay applies once.
void LevelInstrument::AnswerLate(std::string line, uint32_t ms) {
    std::lock_guard lock(mutex_);
    late_line_ = std::move(line);
    late_ms_ = ms;
}

LevelInstrument::Protocol LevelInstrument::Current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

int LevelInstrument::Switches() const {
    std::lock_guard lock(mutex_);
    return switches_;
}

std::string LevelInstrument::OnBytes(std::string_view from_pc, const MasterLine& line) {
    std::lock_guard lock(mutex_);
    // A line may arrive in several pieces; what follows the last CR waits here for the next call.
    pending_.append(from_pc);
    std::string out;
    // Both protocols end a line with CR (a remote-call frame stuffs the CR of its data); the
    // LF of a CR LF stands at the start of the next piece.
    for (size_t end; (end = pending_.find('\r')) != std::string::npos;) {
        std::string text = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        // From "a\r\nb\r" the loop first takes "a", then "\nb", which loses its LF here.
        if (!text.empty() && text.front() == '\n') text.erase(0, 1);
        // An upload's data lines are the serial side's whatever they begin with.
        const Protocol protocol = upload_ == Upload::None && IsRemoteCallLine(text)
                                      ? Protocol::RemoteCall
                                      : Protocol::Serial;
        // An empty line goes to the remote-call side outside an upload but does not count as a
        // change of protocol.
        if (protocol != current_ && !text.empty()) {
            current_ = protocol;
            ++switches_;
        }
        out += protocol == Protocol::RemoteCall ? rpc_.OnBytes(text + "\r\n", line)
                                                : SerialLine(text, line);
    }
    // Only an unfinished line is left after the loop. One that grows past 65536 bytes without a CR
    // is dropped, so the buffer stays bounded.
    if (pending_.size() > 65536) pending_.clear();
    return out;
}

std::string LevelInstrument::SerialLine(const std::string& text, const MasterLine& line) {
    // The job is recognised by its present name, whatever its number. The refusal has to be queued
    // before serial_ gets the line below.
    if (const auto job = WholeJobErase(text);
        job && serial_.Memory().Name(Area::Jobs, *job) == kMeasureAndRecordJob)
        serial_.QueueReplies(text, {kErasePartsOnly});
    // Worked out before upload_ is reset further down, which would hide that a format upload has
    // just ended.
    const bool end_of_upload = upload_ != Upload::None && text == std::string(1, kEnd);
    const bool end_of_format = end_of_upload && upload_ == Upload::Format;
    std::string answer = serial_.OnBytes(text + end_mark_, line);
    if (end_of_upload || text == "a" || text == "b") upload_ = Upload::None;
    // An upload starts only when the serial side accepts the command. After a refusal, lines with
    // "%" or "!" still go to the remote-call side.
    const bool accepted = answer.rfind("OK", 0) == 0;
    if (accepted && text.rfind("FORM/SND/", 0) == 0) upload_ = Upload::Format;
    if (accepted && (text.rfind("CODE/SND/", 0) == 0 || text.rfind("JOB/SND/COORD/", 0) == 0))
        upload_ = Upload::Data;
    const bool late = !late_line_.empty() && text == late_line_;
    // When both reasons apply, the delay set by AnswerLate wins over the one for formats.
    if (end_of_format || late) {
        held_ = std::move(answer);
        held_until_ = std::chrono::steady_clock::now() +
                      std::chrono::milliseconds(late ? late_ms_ : format_end_delay_ms_);
        if (late) late_line_.clear();
        return {};
    }
    return answer;
}

std::string LevelInstrument::OnIdle(const MasterLine&) {
    std::lock_guard lock(mutex_);
    if (held_.empty() || std::chrono::steady_clock::now() < held_until_) return {};
    // The exchange empties held_, so the answer goes out once.
    return std::exchange(held_, std::string());
}

// A level line as the level records it on its card: the column heading, the line's mark, then
// the back and fore readings of its two stations, each read twice.
constexpr char kSampleLevelLine[] =
    "PtID Type Reading Distance A B Code\r\n"
    "@L1 line 0 0 0 0 0\r\n"
    "A B 1.23456 30.000 0 0 107\r\n"
    "B F 1.10000 30.000 0 0 107\r\n"
    "B F 1.09990 30.000 0 0 107\r\n"
    "A B 1.23440 30.000 0 0 107\r\n"
    "C F 0.98765 30.000 0 0 107\r\n"
    "B B 1.45678 30.000 0 0 107\r\n"
    "B B 1.45690 30.000 0 0 107\r\n"
    "C F 0.98770 30.000 0 0 107\r\n";

void LevelInstrument::SeedSample() {
    SerialMemory& memory = serial_.Memory();
    // Must be read before memory.SeedSample() fills the memory. Job 3 is then added only to a
    // memory that was empty, and never over existing jobs.
    const bool empty = memory.Numbers(Area::Codes).empty() && memory.Numbers(Area::Jobs).empty() &&
                       memory.Numbers(Area::Formats).empty();
    memory.SeedSample();
    if (empty) {
        memory.SetName(Area::Jobs, 3, kMeasureAndRecordJob);
        memory.Write(Area::Jobs, 3, "fixed", "FP7 500.000 600.000 50.000\n");
        memory.Write(Area::Jobs, 3, "measurements", "ST FP7 1.500\nPT 300 1.2345 2.3456 3.456\n");
    }
    namespace fs = std::filesystem;
    const fs::path card = model_.Card().Root('A');
    std::error_code error;
    // A card that already has entries is left alone, and so is one whose folder cannot be read.
    if (!fs::is_empty(card, error) || error) return;
    // The folder comes first because LINE1.MDT is written into it; CODE stays empty.
    fs::create_directories(card / "JOBS", error);
    fs::create_directories(card / "CODE", error);
    platform::WriteFileAtomically((card / "JOBS" / "LINE1.MDT").string(), kSampleLevelLine,
                                  nullptr);
    platform::WriteFileAtomically((card / "README.TXT").string(), "Level memory card\n", nullptr);
}

}  // namespace instrument_sim
