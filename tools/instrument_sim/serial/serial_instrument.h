#pragma once
// A simulated instrument of the serial command protocol, from the instrument's side, as the
// models VKS600, KX600/800 and RQN700 answer it: wake-ups, identification, lists one entry per
// "?", downloads line by line on "?" (the KX sends its first line unasked), uploads acknowledged
// line by line, renames and erases. Its memory is a folder (SerialMemory). It reads lines in
// the end mark of its settings and answers only while the PC's line settings are its own.
// Faults for tests: queued error replies, echo, silence, filler lines, a last line ending in
// Ctrl-Z without end mark.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/instrument_sim/harness/instrument.h"
#include "tools/instrument_sim/serial/serial_memory.h"

namespace instrument_sim {

enum class SerialModel { VKS600, KX600_800, RQN700, LVQ };
// "VKS600", "KX600/800", "RQN700", "LVQ"; nullopt for another name.
std::optional<SerialModel> SerialModelFromName(std::string_view name);

// What the instrument says about itself.
struct SerialIdentity {
    int version = 312;         // "CONF/182": 3.12
    int data_format = 1;       // "CONF/136"
    int model_setting = 1;     // "CONF/137"
    std::string name_reply;    // the whole "GET//WI13" reply
    std::string serial_reply;  // the whole "GET//WI12" reply
    int model_number = 6;      // "CONF/180": KX600
    // The identity a model answers with by default: VKS601, KX600, RQN701, LVQ1.
    static SerialIdentity For(SerialModel model);
    // A VKS600 whose model setting is 0 and whose name reply holds "W427" without a "+".
    static SerialIdentity Corvalis();
};

class SerialCommandInstrument : public Instrument {
public:
    SerialCommandInstrument(SerialModel model, std::string folder);

    std::string OnBytes(std::string_view from_pc, const MasterLine& line) override;

    // --- settings (thread-safe) ---
    // "\r\n" (default) or "\r": how lines end in both directions.
    void SetEndMark(std::string end_mark);
    // The line settings it answers at (default 9600 baud, one stop bit, no parity); bytes
    // that arrive at other settings are lost as on a real line.
    void SetLine(const MasterLine& line);
    void SetIdentity(const SerialIdentity& identity);

    // --- faults ---
    // The next replies to lines that begin with `prefix` ("" any line but the clearing "c")
    // are these, one each, in place of the normal answer (the line is not acted on); the first
    // `skip` such lines are answered normally before.
    void QueueReplies(const std::string& prefix, std::vector<std::string> replies, int skip = 0);
    void SetEcho(bool echo);      // sends each line back as it came, nothing else
    void SetSilent(bool silent);  // answers nothing
    // Falls silent at the first line that begins with `prefix`.
    void FallSilentAt(std::string prefix);
    // In a download, the instrument falls silent after this many data lines.
    void SilenceAfterDataLines(std::optional<int> lines);
    // In a download, a filler line (SYN) goes before every data line.
    void SetFillerLines(bool filler);
    // The last data line of a download ends in Ctrl-Z without an end mark.
    void SetLastLineCtrlZ(bool on);
    // A list ends by repeating its last entry instead of a Ctrl-Z line.
    void SetListEndsWithRepeat(bool on);

    // --- what arrived ---
    struct State {
        std::vector<std::string> lines;    // every line from the PC, without its end mark
        int wake_ups = 0;                  // "a" and "b" lines
        int selected_format = -1;          // the last "FORM/SET" or "SET/136" number
        std::vector<std::string> uploads;  // memory paths of completed uploads, in order
    };
    State Snapshot() const;
    SerialMemory& Memory() { return memory_; }
    SerialModel Model() const { return model_; }
    // The sample memory, its code list in the form this model sends.
    void SeedSample() {
        memory_.SeedSample(JobModel() ? SerialMemory::CodeForm::Exchange
                                      : SerialMemory::CodeForm::Block);
    }

private:
    enum class Mode { Idle, Download, List, Upload };
    std::string HandleLine(const std::string& line);
    std::string HandleCommand(const std::string& line);
    std::string NextDataLine();
    std::string NextListEntry();
    std::string StartDownload(SerialMemory::Area area, int number, const std::string& part,
                              bool unasked);
    std::string StartUpload(SerialMemory::Area area, int number, const std::string& part);
    std::string StartList(std::vector<std::string> entries);
    std::string Erase(SerialMemory::Area area, int number, const std::string& part);
    std::string Line(std::string_view text) const { return std::string(text) + end_mark_; }
    bool JobModel() const { return model_ != SerialModel::KX600_800; }

    const SerialModel model_;
    SerialMemory memory_;
    mutable std::mutex mutex_;
    std::string end_mark_ = "\r\n";
    MasterLine line_{9600, false, false, false};
    SerialIdentity identity_;
    std::string pending_;
    State state_;
    // faults
    struct Queued {
        std::string prefix;
        std::string reply;
        int skip = 0;
    };
    std::deque<Queued> queued_;
    bool echo_ = false;
    bool silent_ = false;
    std::optional<std::string> silent_at_;
    std::optional<int> silence_after_;
    bool filler_ = false;
    bool last_line_ctrl_z_ = false;
    bool list_repeat_ = false;
    // the running stream
    Mode mode_ = Mode::Idle;
    std::vector<std::string> stream_;
    size_t next_ = 0;
    bool filler_sent_ = false;
    SerialMemory::Area upload_area_ = SerialMemory::Area::Codes;
    int upload_number_ = 0;
    std::string upload_part_;
    std::string upload_bytes_;
};

}  // namespace instrument_sim
