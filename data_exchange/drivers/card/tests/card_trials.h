#pragma once
// The memory-card trials on a failing line (tools/instrument_sim/harness/trial_run.h) that the
// card drivers and the level's card share: a file and a folder tree each way. After each run
// every file of the destination is the old one, the whole new one, or (where the clean-up
// takes it) gone, and nothing else is there; the source is as it was; a transfer that did not
// arrive whole was reported; and the next transfer on the same port goes through.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data_exchange/drivers/card/card_workers.h"
#include "data_exchange/drivers/tests/trial_checks.h"
#include "platform/files.h"
#include "platform/testing/trial_clock.h"
#include "tools/instrument_sim/harness/trial_run.h"

namespace travan::testing {

enum class CardTrial { FileDown, TreeDown, FileUp, TreeUp };

inline const char* CardTrialName(CardTrial trial) {
    switch (trial) {
        case CardTrial::FileDown:
            return "card download of a file";
        case CardTrial::TreeDown:
            return "card download of a folder tree";
        case CardTrial::FileUp:
            return "card upload of a file";
        case CardTrial::TreeUp:
            return "card upload of a folder tree";
    }
    return "";
}

// Files below a folder by their relative paths ("SUB/B.TXT"), with their bytes.
using Files = std::map<std::string, std::string>;

inline Files ReadFiles(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    Files files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            files[fs::relative(it->path(), folder).generic_string()] =
                platform::ReadFile(it->path().string()).value_or("<unreadable>");
    return files;
}

inline void WriteFiles(const std::filesystem::path& folder, const Files& files) {
    for (const auto& [relative, bytes] : files) {
        const std::filesystem::path path = folder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
}

// Each file of `now` is its `old` or `complete` self, or is missing where `may_vanish`.
inline std::string CheckFiles(const Files& now, const Files& old, const Files& complete,
                              bool may_vanish) {
    for (const auto& [relative, bytes] : now) {
        const auto whole = complete.find(relative);
        const auto before = old.find(relative);
        if (whole == complete.end() && before == old.end()) return "a stray file " + relative;
        if ((whole == complete.end() || bytes != whole->second) &&
            (before == old.end() || bytes != before->second))
            return "a partial file " + relative + " (" + std::to_string(bytes.size()) + " bytes)";
    }
    if (!may_vanish)
        for (const auto& [relative, bytes] : old)
            if (!now.count(relative)) return "the old " + relative + " is gone";
    return {};
}

// What a card fixture supplies: where the PC and card files are, and the drag as the user
// does it (onto the card root, or from the card item into the PC folder).
struct CardTrialDriver {
    std::filesystem::path pc;    // the PC folder the trials use
    std::filesystem::path card;  // the card's root in the simulator
    std::string temporary;       // where partial downloads may lie aside ("" for none)
    std::function<bool(const std::string& pc_source, bool folder)> upload;
    std::function<bool(const std::string& card_item)> download;  // "TRIP", "JOBS\\LOG.TXT"
    std::function<bool()> running;
    std::function<void()> cancel;
    std::function<int()> result;    // kCardDone after a transfer that went through
    std::function<bool()> refresh;  // lists the card again, so new card items show
    platform::ScriptedMessageBoxes* boxes = nullptr;
    FakeHost* host = nullptr;
};

inline std::string CardBytes(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(seed + i % 23);
    return bytes;
}

// Runs `trial` for every plan that `plans` gives for the byte count of a clean run.
inline instrument_sim::TrialTally RunCardTrials(
    CardTrial trial, instrument_sim::SimulatedLine& line, platform::testing::TrialClock& clock,
    CardTrialDriver& d,
    const std::function<std::vector<instrument_sim::TrialPlan>(uint64_t)>& plans,
    std::string& setup_failure) {
    namespace fs = std::filesystem;
    using instrument_sim::TrialOutcome;
    using instrument_sim::TrialPlan;
    const bool down = trial == CardTrial::FileDown || trial == CardTrial::TreeDown;
    const bool tree = trial == CardTrial::TreeDown || trial == CardTrial::TreeUp;
    // The source, the destination's files before and after a whole transfer.
    const Files source =
        tree ? Files{{"A.TXT", CardBytes(1500, 'a')}, {"SUB/B.TXT", CardBytes(1000, 'k')}}
             : Files{{"LOG.TXT", CardBytes(3000, 'A')}};
    const Files older = tree ? Files{{"A.TXT", "an older A\n"}} : Files{{"LOG.TXT", "older\n"}};
    const std::string name = tree ? "TRIP" : "LOG.TXT";
    const fs::path source_root = (down ? d.card : d.pc) / (tree ? "TRIP" : "");
    const fs::path destination_root = (down ? d.pc : d.card) / (tree ? "TRIP" : "");
    const auto clear_destination = [&] {
        if (tree)
            fs::remove_all(destination_root);
        else
            fs::remove(destination_root / name);
    };
    const std::string card_item = down ? (tree ? "TRIP" : "JOBS\\" + name) : std::string();
    const fs::path card_source = d.card / (down && !tree ? "JOBS" : "");
    const auto start = [&] {
        if (down) return d.download(card_item);
        return d.upload((d.pc / name).string(), tree);
    };
    const auto wait = [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (d.running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !d.running();
    };
    const fs::path source_folder = down ? (tree ? d.card / "TRIP" : card_source) : source_root;
    WriteFiles(source_folder, source);
    if (down && !d.refresh()) {
        setup_failure = "the card could not be listed";
        return {};
    }
    clear_destination();
    const uint64_t before = line.Runner().BytesCrossed();
    if (!start() || !wait() || d.result() != kCardDone) {
        setup_failure = "the clean transfer failed";
        return {};
    }
    const uint64_t bytes = line.Runner().BytesCrossed() - before;
    const Files complete = ReadFiles(destination_root);
    const Files expected = tree ? source : Files{{name, source.at(name)}};
    const Files only_ours = [&] {
        Files own;
        for (const auto& [relative, bytes_of] : complete)
            if (tree || relative == name) own[relative] = bytes_of;
        return own;
    }();
    if (only_ours != expected) {
        setup_failure = "the clean transfer brought other files";
        return {};
    }
    const Files source_now = ReadFiles(source_folder);

    size_t posts_before = 0;
    Files old_now;
    instrument_sim::TrialKind kind;
    // Each remote call waits 3 s for its answer, a few times; every file of a tree tries.
    kind.limit_ms = 120000;
    // The detection's 1 s for an answer, kept at half of it: a busy machine must not miss it
    // (after a cut the instrument may still hold half a request, so the first try waits it
    // out in full).
    kind.normal_factor = 2;
    kind.prepare = [&](const TrialPlan& plan) {
        d.boxes->Clear();
        posts_before = d.host->Posts().size();
        clear_destination();
        old_now = plan.old_destination ? older : Files{};
        WriteFiles(destination_root, old_now);
    };
    kind.start = start;
    kind.running = d.running;
    kind.cancel = d.cancel;
    kind.check = [&](const TrialPlan&, const TrialOutcome& outcome) -> std::string {
        Files now = ReadFiles(destination_root);
        if (!tree)
            for (auto it = now.begin(); it != now.end();)
                it = it->first == name ? std::next(it) : now.erase(it);
        // A download keeps what was there; on the card a cancelled or failed file goes, and
        // after a cut the file being written may wait there for the next transfer to go.
        if (std::string bad = CheckFiles(now, old_now, expected, !down);
            !bad.empty() && (down || !outcome.cut || bad.rfind("a partial", 0) != 0))
            return bad;
        if (ReadFiles(source_folder) != source_now) return "the source changed";
        if (!d.temporary.empty() && !fs::is_empty(d.temporary)) return "a temporary file was left";
        const bool whole = now == expected;
        // A transfer stopped before its worker ran has no result of its own.
        const bool done = outcome.started && d.result() == kCardDone;
        if (done && !whole) return "a transfer that did not arrive was done";
        // After a cut, a whole transfer may still have lost its last answer, and say so.
        return CheckReports(*d.boxes, *d.host, posts_before, (!done && !whole) || outcome.cut,
                            (outcome.cancelled && !outcome.cut) || (outcome.cut && whole));
    };
    kind.next = [&]() -> std::string {
        d.boxes->Clear();
        clear_destination();
        if (!start()) return "it did not start;" + BoxesShown(*d.boxes);
        if (!wait()) return "it did not end";
        Files now = ReadFiles(destination_root);
        if (!tree)
            for (auto it = now.begin(); it != now.end();)
                it = it->first == name ? std::next(it) : now.erase(it);
        if (now != expected || d.result() != kCardDone)
            return "it did not bring the files;" + BoxesShown(*d.boxes);
        return BoxesShown(*d.boxes);
    };
    return instrument_sim::RunTrials(line, clock, plans(bytes), kind);
}

}  // namespace travan::testing
