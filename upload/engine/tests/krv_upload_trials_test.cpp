// The remote-call engine's uploads on a line that fails: an application object in blocks and
// system software in lines, for every seed with the line cut at a random byte (hung up, or
// silent from there on) and, apart from that, Cancel pressed at a random moment. After each
// run the instrument holds the old object or none (the engine deletes the old one before it
// sends the new), or the whole new one, never a part of it taken in; success was told only
// then, a failure otherwise, no box came twice; and the next upload on the same port goes
// through.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "instrument_rpc/garvik107.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/trial_clock.h"
#include "tools/instrument_sim/harness/simulated_line.h"
#include "tools/instrument_sim/harness/trial_run.h"
#include "tools/instrument_sim/rpc/loader.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/tests/fake_engine_host.h"
#include "upload/engine/tests/upload_files.h"
#include "upload/engine/vocabulary.h"

namespace ulmar::test {
namespace {

namespace fs = std::filesystem;
using instrument_sim::TrialFault;
using instrument_sim::TrialKind;
using instrument_sim::TrialOutcome;
using instrument_sim::TrialPlan;
using Program = instrument_sim::rpc::ProgramModel::Program;
using End = instrument_sim::rpc::LoaderModel::End;
using PlansFor = std::function<std::vector<TrialPlan>(uint64_t bytes)>;

// The detection's sweep, calls of 15 s tried twice, a long call of 600 s (a delete or the
// memory's reorganisation), the engine's calls after a failure.
constexpr uint64_t kUploadLimitMs = 60000 + 600000 + 12 * 2 * 15000;

std::string Bytes(size_t n, char seed) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = char(seed + i * 7);
    return out;
}

// The engine host whose gauge tells whether its Cancel button can be pressed.
class TrialHost : public FakeEngineHost {
public:
    std::unique_ptr<GaugeWindow> MakeGauge(CSwdlView*) override {
        return std::make_unique<Gauge>(cancel_enabled);
    }
    std::atomic<bool> cancel_enabled{false};

private:
    class Gauge : public GaugeWindow {
    public:
        explicit Gauge(std::atomic<bool>& enabled) : enabled_(enabled) { enabled_ = true; }
        ~Gauge() override { enabled_ = false; }
        void EnableProgress() override {}
        void Start(unsigned, const std::string&) override {}
        void SetProgress(unsigned) override {}
        void SetText(const std::string&) override {}
        void ShowConnectIcon(bool) override {}
        void ShowDeleteIcon(bool) override {}
        void ShowProgressBar(bool) override {}
        void ShowProgramIcon(bool) override {}
        void EnableCancel(bool enable) override { enabled_ = enable; }
        void SetCaption(const std::string&) override {}
        void Redraw() override {}

    private:
        std::atomic<bool>& enabled_;
    };
};

class KrvUploadTrials : public ::testing::Test {
protected:
    void SetUp() override {
        model_.Install(sim_);
        programs_.Install(sim_);
        loader_.Install(sim_);
        programs_.SetLanguage(0, {"ENGLISH", 0});
        ASSERT_TRUE(line_.Ok());
        fs::create_directories(upload_dir_);
        fs::create_directories(temp_);
        // A press of the gauge's Cancel while the button is disabled does nothing.
        host_.on_pump = [this] {
            if (cancel_.exchange(false) && host_.cancel_enabled) engine_.Cancel();
        };
    }
    void TearDown() override {
        if (worker_.joinable()) worker_.join();
        COM_CloseConnection();
        COM_End();
    }

    // The engine's Download on a thread of its own, as the upload program's main thread runs
    // it; the user's Cancel reaches it at its next pump of messages.
    bool Start(int kind, const std::vector<std::string>& names) {
        if (worker_.joinable()) worker_.join();
        cancel_ = false;
        done_ = false;
        host_.document = {3, 9600, kind};
        std::string list = upload_dir_.string();
        for (const std::string& n : names) list += ">" + n;
        worker_ = std::thread([this, kind, list] {
            engine_.Init(3, 9600, kind, list);
            result_ = engine_.Download(1);
            done_ = true;
        });
        return true;
    }
    bool Running() const { return !done_; }
    bool Finish() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (Running()) return false;
        worker_.join();
        return true;
    }
    bool Shown(unsigned id) const {
        for (const auto& box : boxes_.Shown())
            if (box.string_id == id) return true;
        return false;
    }
    // The boxes that are no questions, each at most once; a failure that was no cancel told.
    std::string CheckReports(bool failed, bool cancel_only, unsigned success_id) const {
        std::map<std::string, int> seen;
        std::string all;
        for (const auto& box : boxes_.Shown()) {
            const unsigned buttons = box.type & 0xF;
            if (buttons == platform::MB_YESNO || buttons == platform::MB_OKCANCEL) continue;
            all += " [" + box.text + "]";
            if (++seen[box.text] > 1) return "the box \"" + box.text + "\" came twice";
        }
        if (!failed) return {};
        if (Shown(success_id)) return "a failed upload was told a success:" + all;
        if (cancel_only || !all.empty()) return {};
        return "a failed upload was not reported";
    }
    std::string CheckLeftovers(const std::set<std::string>& allowed) const {
        for (const auto& entry : fs::directory_iterator(upload_dir_))
            if (!allowed.count(entry.path().filename().string()))
                return "the upload folder holds " + entry.path().filename().string();
        if (!fs::is_empty(temp_)) return "a temporary file was left";
        return {};
    }
    const Program* Find(const std::string& name) const {
        static Program found;
        for (const auto& [slot, p] : programs_.Programs())
            if (p.name == name) return &(found = p);
        return nullptr;
    }
    void ClearPrograms() {
        for (const auto& [slot, p] : programs_.Programs()) programs_.ClearProgram(slot);
        loader_.SetMemory({4000000, 4000000, 0});
    }
    void Report(const std::string& kind, const instrument_sim::TrialTally& tally) {
        for (const std::string& failure : tally.failures) ADD_FAILURE() << failure;
        std::cout << tally.Row(kind) << "\n";
    }
    void ObjectTrials(const PlansFor& plans);
    void FirmwareTrials(const PlansFor& plans);

    const platform::testing::ScopedTempDir tmp_{"krvtrials"};
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", tmp_.path()};
    const fs::path upload_dir_ = fs::path(tmp_.path()) / "upload";
    const fs::path temp_ = fs::path(tmp_.path()) / "tmp";
    const platform::testing::ScopedEnv tmpdir_{"TMPDIR", temp_.string()};
    platform::testing::TrialClock clock_;
    const platform::ScopedClock clock_scope_{clock_};
    platform::ScriptedMessageBoxes boxes_;
    TrialHost host_;
    instrument_sim::rpc::RpcInstrument sim_;
    instrument_sim::rpc::RpcModel model_{fs::path(tmp_.path()) / "instrument"};
    instrument_sim::rpc::ProgramModel programs_{model_};
    instrument_sim::rpc::LoaderModel loader_{model_, programs_};
    instrument_sim::SimulatedLine line_{sim_, {"COM3"}};
    const instrument_sim::FarEndOfClock far_end_{clock_, line_};
    CKRVDownload engine_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{true};
    std::atomic<short> result_{0};
};

void KrvUploadTrials::ObjectTrials(const PlansFor& plans) {
    // A Tarnbasic application: 16 bytes before its code, the code in five blocks. One of that
    // name on the instrument is replaced, after the user agreed.
    const std::string code = Bytes(2000, 'k');
    const std::string file =
        ClassicFile({3, 2, 10, "SURVEY"}, BasicRecord(16, 2000, 0), std::string(16, '\x55') + code);
    WriteUploadFile(upload_dir_.string(), "survey.bin", file);
    Program old;
    old.name = "SURVEY";
    old.release = 2;
    old.version = 5;
    old.type = 3;
    old.size = 3000;
    // A clean run: what the instrument takes in, and the bytes it costs.
    ClearPrograms();
    size_t transfers_before = loader_.Transfers().size();
    const uint64_t before = line_.Runner().BytesCrossed();
    ASSERT_TRUE(Start(kKindKRV1000, {"survey.bin"}));
    ASSERT_TRUE(Finish());
    ASSERT_EQ(result_, 0);
    ASSERT_TRUE(Find("SURVEY") && Find("SURVEY")->version == 10);
    const auto clean = loader_.Transfers();
    ASSERT_EQ(clean.size(), transfers_before + 1);
    const std::string complete = clean.back().bytes;
    const uint64_t bytes = line_.Runner().BytesCrossed() - before;

    TrialKind kind;
    kind.limit_ms = kUploadLimitMs;
    kind.prepare = [&](const TrialPlan& plan) {
        boxes_.Clear();
        ClearPrograms();
        if (plan.old_destination) programs_.SetProgram(0, old);
        transfers_before = loader_.Transfers().size();
    };
    kind.start = [&] { return Start(kKindKRV1000, {"survey.bin"}); };
    kind.running = [&] { return Running(); };
    kind.cancel = [&] { cancel_ = true; };
    kind.check = [&](const TrialPlan& plan, const TrialOutcome& outcome) -> std::string {
        if (!Finish()) return "the engine did not end";
        const auto transfers = loader_.Transfers();
        bool taken = false;  // the whole object closed into its slot
        for (size_t i = transfers_before; i < transfers.size(); ++i) {
            if (transfers[i].end != End::Closed) continue;
            if (transfers[i].bytes != complete)
                return "the instrument took in a part of the object (" +
                       std::to_string(transfers[i].bytes.size()) + " of " +
                       std::to_string(complete.size()) + " bytes)";
            taken = true;
        }
        const Program* now = Find("SURVEY");
        if (now && now->version == 10 && !taken) return "the new program is there unsent";
        if (now && now->version == 5 && !plan.old_destination) return "an old program came";
        if (std::string left = CheckLeftovers({"survey.bin"}); !left.empty()) return left;
        if (platform::ReadFile((upload_dir_ / "survey.bin").string()).value_or("") != file)
            return "the upload file changed";
        const bool succeeded = result_ == 0 && Shown(IDS_ALL_FILES_UPLOADED);
        if (succeeded && !taken) {
            std::string all;
            for (const auto& box : boxes_.Shown()) all += " [" + box.text + "]";
            return "an upload that did not arrive was done:" + all;
        }
        // After a cut, an upload whose object arrived may have lost its last answers.
        return CheckReports(!succeeded, (outcome.cancelled && !outcome.cut) || taken,
                            IDS_ALL_FILES_UPLOADED);
    };
    kind.next = [&]() -> std::string {
        boxes_.Clear();
        ClearPrograms();
        if (!Start(kKindKRV1000, {"survey.bin"}) || !Finish()) return "it did not start or end";
        const Program* now = Find("SURVEY");
        if (result_ != 0 || !now || now->version != 10) {
            std::string all;
            for (const auto& box : boxes_.Shown()) all += " [" + box.text + "]";
            return "it failed (" + std::to_string(result_) + "):" + all;
        }
        return {};
    };
    Report("remote-call object upload",
           instrument_sim::RunTrials(line_, clock_, plans(bytes), kind));
}

void KrvUploadTrials::FirmwareTrials(const PlansFor& plans) {
    const std::string body = SRecordBody(Bytes(1500, 'y'), 0x8000, "KRV 2.20");
    const std::string file = SystemFirmwareFile(6, 2, 20, "SYSTEM", body);
    WriteUploadFile(upload_dir_.string(), "system.bin", file);
    std::vector<std::string> lines;
    std::istringstream in(body);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    const auto prepare = [&] {
        boxes_.Clear();
        ClearPrograms();
        model_.Set("version", "2.10");
    };
    // A clean run, and the bytes it costs.
    prepare();
    const uint64_t before = line_.Runner().BytesCrossed();
    ASSERT_TRUE(Start(kKindKRV1000, {"system.bin"}));
    ASSERT_TRUE(Finish());
    ASSERT_EQ(result_, 0);
    ASSERT_EQ(model_.Get("version"), "2.20");
    ASSERT_EQ(loader_.FirmwareLines("system"), lines);
    const uint64_t bytes = line_.Runner().BytesCrossed() - before;

    TrialKind kind;
    kind.limit_ms = kUploadLimitMs;
    // The instrument restarts after its system software and answers only then; its loader's
    // time-outs pass on a clock twenty times as fast.
    kind.normal_factor = 20;
    kind.prepare = [&](const TrialPlan&) { prepare(); };
    kind.start = [&] { return Start(kKindKRV1000, {"system.bin"}); };
    kind.running = [&] { return Running(); };
    kind.cancel = [&] { cancel_ = true; };
    kind.check = [&](const TrialPlan&, const TrialOutcome& outcome) -> std::string {
        if (!Finish()) return "the engine did not end";
        const bool installed = model_.Get("version") == "2.20";
        if (installed && loader_.FirmwareLines("system") != lines)
            return "the instrument restarted with a part of the system software (" +
                   std::to_string(loader_.FirmwareLines("system").size()) + " of " +
                   std::to_string(lines.size()) + " lines)";
        if (std::string left = CheckLeftovers({"system.bin"}); !left.empty()) return left;
        const bool succeeded = result_ == 0 && Shown(IDS_SYSTEM_UPLOADED);
        if (succeeded && !installed) return "an upload that did not arrive was done";
        return CheckReports(!succeeded, (outcome.cancelled && !outcome.cut) || installed,
                            IDS_SYSTEM_UPLOADED);
    };
    kind.next = [&]() -> std::string {
        // An instrument whose system software went is left in its system loader: the way back
        // is the upload program in recovery mode, which loads the system without asking the
        // instrument what it is.
        const bool recover = loader_.InSystemLoader();
        prepare();
        host_.recovery = recover;
        engine_.m_bRecoveryMode = recover ? 1 : 0;
        const bool ran = Start(kKindKRV1000, {"system.bin"}) && Finish();
        host_.recovery = false;
        engine_.m_bRecoveryMode = 0;
        if (!ran) return "it did not start or end";
        if (result_ != 0 || model_.Get("version") != "2.20") {
            std::string all;
            for (const auto& box : boxes_.Shown()) all += " [" + box.text + "]";
            return "it failed (" + std::to_string(result_) + "):" + all;
        }
        return {};
    };
    Report("remote-call system software upload",
           instrument_sim::RunTrials(line_, clock_, plans(bytes), kind));
}

TEST_F(KrvUploadTrials, ObjectCutOrCancelledAnywhere) {
    ObjectTrials([](uint64_t bytes) { return instrument_sim::AllPlans(bytes); });
}

// The trials that found faults, kept as they ran: a line that went silent while the version
// limits were asked took the unanswered call for limits the application does not meet, and
// the upload ended without a word; one that went silent while the finished object was closed
// was then sent the cancel of the transfer with its long time-out again, and the run
// outlasted its time-outs.
TEST_F(KrvUploadTrials, ObjectTrialsThatFoundFaults) {
    ObjectTrials([](uint64_t) {
        return std::vector<TrialPlan>{{10, TrialFault::Silence, 111, false, 0},
                                      {21, TrialFault::Silence, 4723, false, 0}};
    });
}

TEST_F(KrvUploadTrials, FirmwareCutOrCancelledAnywhere) {
    FirmwareTrials([](uint64_t bytes) { return instrument_sim::AllPlans(bytes); });
}

}  // namespace
}  // namespace ulmar::test
