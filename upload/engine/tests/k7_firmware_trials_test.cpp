// The K7 firmware engine on a line that fails, over a COM port and over the USB connection: for
// every seed the line is cut at a random byte (hung up, or silent from there on) and, apart
// from that, Cancel is pressed at a random moment. After each run the instrument was told to
// update only with the whole image in its memory, the dialog told of success only then and
// otherwise of the failure, once (a cancel says nothing), and the next transfer on the same
// port goes through.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "platform/testing/trial_clock.h"
#include "tools/instrument_sim/harness/simulated_line.h"
#include "tools/instrument_sim/harness/trial_run.h"
#include "upload/engine/k7/firmware_file.h"
#include "upload/engine/k7/k7_protocol.h"
#include "upload/engine/tests/k7_engine_fixture.h"

namespace ulmar::test {
namespace {

using instrument_sim::TrialKind;
using instrument_sim::TrialOutcome;
using instrument_sim::TrialPlan;
using PlansFor = std::function<std::vector<TrialPlan>(uint64_t bytes)>;

// Four opening requests of 10 s (the last of 60 s), every block's ten repeats of 10 s, the
// update's 60 s and the close's 10 s, and the USB connection's thirty polls.
constexpr uint64_t kFirmwareLimitMs = 3 * 10000 + 60000 + 11 * 10000 + 60000 + 10000 + 4000;

class K7FirmwareTrials : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override {
        ASSERT_TRUE(line_.Ok());
        SETTINGS settings;
        settings.baudRate = "115200";
        ASSERT_TRUE(SelectPortInstrument(3, kTestInstrument, settings));
        CAfIni::SetFirst(Usb() ? 1 : 0);
        host_.document = {3, 115200, 6};
    }
    void TearDown() override {
        engine_.reset();
        CAfIni::SetFirst(0);
    }

    bool Usb() const { return GetParam() == Transport::Usb; }
    uint32_t BlockSize() const { return Usb() ? 0x20000u : 0x800u; }

    bool Start(const std::string& path) {
        {
            const std::lock_guard lock(host_.dialog->mutex);
            host_.dialog->posts.clear();
        }
        engine_ = std::make_unique<CK7Download>();
        engine_->m_strLogPath = tmp_.File("ulmar.log");
        engine_->Init(3, 115200, 6, path);
        return engine_->Download(1) == 0;
    }
    bool Running() const { return engine_ && engine_->WorkerRunning(); }
    // The user's Cancel in the transfer dialog.
    void PressCancel() {
        std::function<void(bool)> press;
        {
            const std::lock_guard lock(host_.dialog->mutex);
            press = host_.dialog->press;
        }
        if (press) press(false);
    }
    // Waits for the worker and lets the engine go (which joins its worker).
    bool Finish() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool ended = !Running();
        engine_.reset();
        return ended;
    }
    std::vector<std::string> Statuses() const {
        const std::lock_guard lock(host_.dialog->mutex);
        std::vector<std::string> out;
        for (const auto& post : host_.dialog->posts)
            if (post.rfind("status ", 0) == 0) out.push_back(post.substr(7));
        return out;
    }
    bool Succeeded() const {
        const auto statuses = Statuses();
        return !statuses.empty() &&
               statuses.back() == "10 " + EngineStrings().Load(IDS_SYSTEM_SOFTWARE_UPLOADED);
    }
    // The request numbers since the `from`-th request the instrument received.
    std::vector<int> RequestsSince(size_t from) const {
        std::vector<int> out;
        const auto requests = sim_.Snapshot().requests;
        for (size_t i = from; i < requests.size(); ++i)
            out.push_back(std::stoi(requests[i].substr(5)));
        return out;
    }
    // Each box at most once, each failure text at most once, and a failure that was no cancel
    // told by a failure text.
    std::string CheckReports(bool failed, bool cancel_only) const {
        std::map<std::string, int> seen;
        for (const auto& box : boxes_.Shown())
            if (++seen["box " + box.text] > 1) return "the box \"" + box.text + "\" came twice";
        int failures = 0;
        for (const auto& status : Statuses()) {
            if (status.rfind("9 ", 0) != 0) continue;
            if (++failures > 1) return "a second failure text: " + status;
        }
        if (!failed) return failures ? "a transfer that went through showed a failure" : "";
        if (cancel_only || failures || !boxes_.Shown().empty()) return {};
        return "a failed transfer was not reported";
    }
    void Trials(const PlansFor& plans);

    const platform::testing::ScopedTempDir tmp_{"k7fwtrials"};
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", tmp_.path()};
    platform::testing::TrialClock clock_;
    const platform::ScopedClock clock_scope_{clock_};
    platform::ScriptedMessageBoxes boxes_;
    K7EngineHost host_;
    instrument_sim::K7Instrument sim_;
    instrument_sim::SimulatedLine line_{sim_, {"COM3", "USB"}};
    const instrument_sim::FarEndOfClock far_end_{clock_, line_};
    std::unique_ptr<CK7Download> engine_;
};

void K7FirmwareTrials::Trials(const PlansFor& plans) {
    const std::string file = k7::BuildFirmwareFile(
        RandomBytes(BlockSize() * 3 - BlockSize() / 2 - k7::kFirmwareHeaderSize, 7),
        uint32_t(BlockSize() * 3 - BlockSize() / 2));
    const std::string path = tmp_.Write("system.fw", file);
    // A clean run, and the bytes it takes.
    const uint64_t before = line_.Runner().BytesCrossed();
    ASSERT_TRUE(Start(path));
    ASSERT_TRUE(Finish());
    ASSERT_TRUE(Succeeded());
    ASSERT_TRUE(sim_.Snapshot().image == file);
    const uint64_t bytes = line_.Runner().BytesCrossed() - before;

    size_t requests_before = 0;
    TrialKind kind;
    kind.limit_ms = kFirmwareLimitMs;
    kind.prepare = [&](const TrialPlan&) {
        boxes_.Clear();
        requests_before = sim_.Snapshot().requests.size();
    };
    kind.start = [&] { return Start(path); };
    kind.running = [&] { return Running(); };
    kind.cancel = [&] { PressCancel(); };
    kind.check = [&](const TrialPlan&, const TrialOutcome& outcome) -> std::string {
        if (!Finish()) return "the engine did not end";
        const auto state = sim_.Snapshot();
        const bool whole = state.image_complete && state.image == file;
        const auto requests = RequestsSince(requests_before);
        const bool updated =
            std::find(requests.begin(), requests.end(), k7::kUpdate) != requests.end();
        if (updated && !whole)
            return "the instrument was told to update with a partial image (" +
                   std::to_string(state.image.size()) + " of " + std::to_string(file.size()) +
                   " bytes)";
        const bool succeeded = Succeeded();
        if (succeeded && !(whole && updated)) return "a transfer that did not arrive was done";
        return CheckReports(!succeeded, outcome.cancelled && !outcome.cut);
    };
    kind.next = [&]() -> std::string {
        boxes_.Clear();
        if (!Start(path) || !Finish()) return "it did not start or end";
        if (!Succeeded()) {
            const auto statuses = Statuses();
            return "it failed: " + (statuses.empty() ? std::string("no text") : statuses.back());
        }
        if (!(sim_.Snapshot().image == file)) return "the instrument holds another image";
        return boxes_.Shown().empty() ? "" : "it showed " + boxes_.Shown().front().text;
    };
    const auto tally = instrument_sim::RunTrials(line_, clock_, plans(bytes), kind);
    for (const std::string& failure : tally.failures) ADD_FAILURE() << failure;
    std::cout << tally.Row(std::string("K7 firmware over ") + (Usb() ? "USB" : "COM")) << "\n";
}

TEST_P(K7FirmwareTrials, CutOrCancelledAnywhere) {
    Trials([](uint64_t bytes) { return instrument_sim::AllPlans(bytes); });
}

INSTANTIATE_TEST_SUITE_P(Links, K7FirmwareTrials, ::testing::Values(Transport::Com, Transport::Usb),
                         TransportName);

}  // namespace
}  // namespace ulmar::test
