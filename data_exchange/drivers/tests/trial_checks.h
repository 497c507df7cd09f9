#pragma once
// What the drivers' trials on a failing line (tools/instrument_sim/harness/trial_run.h) check
// after each run, and the host they run with: its progress window hands the trial the Cancel
// the user presses.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "data_exchange/drivers/driver_host.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace travan::testing {

template <class Host>
class CancellingHost : public Host {
public:
    std::unique_ptr<SerialProgressWindow> MakeSerialProgressWindow(WorkerControl& c) override {
        control = &c;
        return std::make_unique<RecordingProgress>();
    }
    WorkerControl* control = nullptr;
};

// Every box shown once at most (questions left out); a failure that is no cancel reported, by
// a box or by the message that makes the main window show its time-out box.
inline std::string CheckReports(const platform::ScriptedMessageBoxes& boxes, const FakeHost& host,
                                size_t posts_before, bool failed, bool cancel_only) {
    std::map<std::string, int> seen;
    std::string all;
    for (const auto& box : boxes.Shown()) {
        if ((box.type & 0xF) == platform::MB_YESNO) continue;
        all += " [" + box.text + "]";
        if (++seen[box.text] > 1) return "the box \"" + box.text + "\" came twice";
    }
    if (!failed) return all.empty() ? "" : "a transfer that went through showed" + all;
    if (cancel_only) return {};
    const auto posts = host.Posts();
    for (size_t i = posts_before; i < posts.size(); ++i)
        if (posts[i].first == WM_INSTRUMENT_SILENT) return {};
    return all.empty() ? "a failed transfer was not reported" : "";
}

// The PC destination after a run: the old file untouched or the complete new one, never a
// partial file; `whole` tells whether the new file arrived.
struct DestinationCheck {
    bool whole = false;
    std::string fault;
};
inline DestinationCheck CheckDestination(const std::string& path, bool had_old,
                                         const std::string& old, const std::string& complete) {
    const auto now = platform::ReadFile(path);
    DestinationCheck check;
    check.whole = now && *now == complete;
    if (had_old && !check.whole && now != old)
        check.fault = "the old file was changed: " + now.value_or("<gone>");
    else if (!had_old && now && !check.whole)
        check.fault = "a partial file: " + *now;
    return check;
}

// Only `allowed` in `folder`, and `temporary` (where the transfer keeps its partial files)
// empty.
inline std::string CheckLeftovers(const std::string& folder, const std::set<std::string>& allowed,
                                  const std::string& temporary) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!allowed.count(entry.path().filename().string()))
            return "the folder holds " + entry.path().filename().string();
    if (!temporary.empty() && !fs::is_empty(temporary)) return "a temporary file was left";
    return {};
}

// The boxes shown, questions left out, for a transfer that had to go through.
inline std::string BoxesShown(const platform::ScriptedMessageBoxes& boxes) {
    std::string all;
    for (const auto& box : boxes.Shown())
        if ((box.type & 0xF) != platform::MB_YESNO) all += " [" + box.text + "]";
    return all.empty() ? "" : "it showed" + all;
}

}  // namespace travan::testing
