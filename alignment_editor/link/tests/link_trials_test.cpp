// The stake-out link on a line that fails: for every seed the line is cut at a random byte
// (hung up, or silent from there on) and, apart from that, Close Port is pressed at a random
// moment of a download or an upload. After each run the received list holds whole records of
// the file, in order, and all of them only when the download went through; the instrument
// holds whole framed lines of the send list, in order; the close returns at once; and the next
// transfer on a new opening of the same port brings everything, glued to nothing of before.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "alignment_editor/link/stakeout_link.h"
#include "alignment_editor/link/tests/collector.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/trial_clock.h"
#include "tools/instrument_sim/harness/simulated_line.h"
#include "tools/instrument_sim/harness/trial_run.h"
#include "tools/instrument_sim/stakeout/stakeout_instrument.h"

namespace dorvek {
namespace {

using instrument_sim::TrialFault;
using instrument_sim::TrialKind;
using instrument_sim::TrialOutcome;
using instrument_sim::TrialPlan;
using Strings = std::vector<std::string>;
using PlansFor = std::function<std::vector<TrialPlan>(uint64_t bytes)>;

// The opening's fifty probe waits, a download's twelve empty reads per cycle: the link ends
// nothing by itself, the user closes the port.
constexpr uint64_t kLinkLimitMs = 50 * 100 + 12 * 100 + 10000;
// The link waits 100 ms after every package it reads: on a clock twenty times as fast, a
// trial takes a fraction of a second.
constexpr int kNormalFactor = 20;
const std::vector<size_t> kPackages = {7, 3, 50, 2, 31};

Strings Records() {
    Strings records;
    for (int i = 0; i < 30; ++i)
        records.push_back("P" + std::to_string(100 + i) + "," + std::to_string(1000 + i) + ".125," +
                          std::to_string(2000 + i) + ".250,10.5,MH\n");
    return records;
}

Strings SendList() {
    Strings lines;
    for (int i = 0; i < 20; ++i)
        lines.push_back(std::to_string(i * 20) + ".000,0," + std::to_string(5000 + i) +
                        ".125,100.000,200.000");
    return lines;
}

// Whether `got` holds the first records of `all`, each whole, in order.
bool IsPrefix(const Strings& got, const Strings& all) {
    if (got.size() > all.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != all[i]) return false;
    return true;
}

class LinkTrials : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(line_.Ok());
        std::string file;
        for (const std::string& r : Records()) file += r;
        folder_.Write("points.fpt", file);
        for (const std::string& l : SendList()) frames_.push_back("$" + l + "$\r\n");
        link_.SetListener(&collector_);
        link_.SetSendList(SendList());
    }
    void TearDown() override { link_.CloseLink(); }

    // The user's Open Port; the boxes it showed.
    bool Open() {
        shown_.clear();
        return link_.OpenLink([this](LinkMessage m) { shown_.push_back(int(m)); }) == 1;
    }
    // Close Port; false when the link thread did not end (30 s of real time: it hangs).
    bool Close() {
        const auto start = std::chrono::steady_clock::now();
        link_.CloseLink();
        return !link_.IsConnected() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(30);
    }
    bool StartDownload() {
        if (!Open()) return false;
        link_.SetMarker("&");
        link_.SetReceiveFlag(true);
        return sim_.StartDownload("points.fpt", "&", kPackages);
    }
    bool StartUpload() {
        if (!Open()) return false;
        link_.SetReceiveFlag(false);
        link_.SetMarker("$");
        link_.StartSending();
        sim_.StartUpload(200);
        return true;
    }
    bool DownloadDone() const {
        const auto state = sim_.Snapshot();
        return state.download_complete && state.finish_reply.size() >= 4;
    }
    Strings EntriesSince(size_t from) const {
        const Strings all = collector_.Entries();
        return Strings(all.begin() + long(std::min(from, all.size())), all.end());
    }
    Strings UploadedSince(size_t from) const {
        const Strings all = sim_.Snapshot().uploaded;
        return Strings(all.begin() + long(std::min(from, all.size())), all.end());
    }
    // The transfer runs until it is through, or until the user, seeing nothing more come on a
    // cut line, presses Close Port.
    bool Running(bool done) {
        if (!link_.IsConnected()) return false;
        if (!done && !line_.Runner().IsCut()) return true;
        closed_in_time_ = Close();
        return false;
    }
    void Report(const std::string& kind, const instrument_sim::TrialTally& tally) {
        for (const std::string& failure : tally.failures) ADD_FAILURE() << failure;
        std::cout << tally.Row(kind) << "\n";
    }
    void Downloads(const PlansFor& plans);
    void Uploads(const PlansFor& plans);

    const platform::testing::ScopedTempDir folder_{"stakeout-trials"};
    platform::testing::TrialClock clock_{kNormalFactor};
    const platform::ScopedClock clock_scope_{clock_};
    instrument_sim::StakeoutInstrument sim_{folder_.path()};
    instrument_sim::SimulatedLine line_{sim_, {"USB"}};
    const instrument_sim::FarEndOfClock far_end_{clock_, line_};
    testing::Collector collector_;
    StakeoutLink link_;
    Strings frames_;
    std::vector<int> shown_;
    bool closed_in_time_ = true;
};

void LinkTrials::Downloads(const PlansFor& plans) {
    const Strings records = Records();
    const uint64_t before = line_.Runner().BytesCrossed();
    ASSERT_TRUE(StartDownload());
    ASSERT_TRUE(testing::Eventually([&] { return DownloadDone(); }, 20));
    ASSERT_TRUE(testing::Eventually([&] { return collector_.Entries().size() == 30; }, 5));
    ASSERT_TRUE(Close());
    ASSERT_EQ(collector_.Entries(), records);
    const uint64_t bytes = line_.Runner().BytesCrossed() - before;

    size_t entries_before = 0;
    TrialKind kind;
    kind.limit_ms = kLinkLimitMs;
    kind.normal_factor = kNormalFactor;
    kind.prepare = [&](const TrialPlan&) {
        entries_before = collector_.Entries().size();
        closed_in_time_ = true;
    };
    kind.start = [&] { return StartDownload(); };
    kind.running = [&] { return Running(DownloadDone()); };
    kind.cancel = [&] { closed_in_time_ = Close(); };
    kind.check = [&](const TrialPlan&, const TrialOutcome& outcome) -> std::string {
        if (!closed_in_time_) return "Close Port did not end the link";
        const Strings got = EntriesSince(entries_before);
        if (!IsPrefix(got, records))
            return "the list holds a record that is not the file's next one: " +
                   (got.empty() ? std::string() : got.back());
        if (!outcome.cut && !outcome.cancelled && got != records)
            return "a download that went through lacks records";
        return {};
    };
    kind.next = [&]() -> std::string {
        // The user at the instrument breaks off what went nowhere and starts again; what it had
        // sent by then is on the line before the port opens again.
        sim_.EndTransfer();
        line_.Runner().Flush();
        const size_t from = collector_.Entries().size();
        if (!StartDownload()) return "it did not open";
        const bool done =
            testing::Eventually([&] { return DownloadDone(); }, 20) &&
            testing::Eventually([&] { return collector_.Entries().size() >= from + 30; }, 5);
        const bool closed = Close();
        const Strings got = EntriesSince(from);
        if (!done) return "it did not go through (" + std::to_string(got.size()) + " records)";
        if (!closed) return "Close Port did not end the link";
        if (got != records)
            return "it brought other records, the first: " + (got.empty() ? "" : got.front());
        return shown_ == std::vector<int>{int(LinkMessage::kPortOpened)}
                   ? ""
                   : "the opening showed another box";
    };
    Report("stake-out download", instrument_sim::RunTrials(line_, clock_, plans(bytes), kind));
}

void LinkTrials::Uploads(const PlansFor& plans) {
    const size_t first = sim_.Snapshot().uploaded.size();
    const uint64_t before = line_.Runner().BytesCrossed();
    ASSERT_TRUE(StartUpload());
    ASSERT_TRUE(testing::Eventually([&] { return sim_.Snapshot().upload_finished; }, 20));
    ASSERT_TRUE(Close());
    ASSERT_EQ(UploadedSince(first), frames_);
    const uint64_t bytes = line_.Runner().BytesCrossed() - before;

    size_t uploaded_before = 0;
    TrialKind kind;
    kind.limit_ms = kLinkLimitMs;
    kind.normal_factor = kNormalFactor;
    kind.prepare = [&](const TrialPlan&) {
        uploaded_before = sim_.Snapshot().uploaded.size();
        closed_in_time_ = true;
    };
    kind.start = [&] { return StartUpload(); };
    kind.running = [&] { return Running(sim_.Snapshot().upload_finished); };
    kind.cancel = [&] { closed_in_time_ = Close(); };
    kind.check = [&](const TrialPlan&, const TrialOutcome& outcome) -> std::string {
        if (!closed_in_time_) return "Close Port did not end the link";
        const Strings got = UploadedSince(uploaded_before);
        if (!IsPrefix(got, frames_))
            return "the instrument holds a line that is not the list's next one: " +
                   (got.empty() ? std::string() : got.back());
        if (!outcome.cut && !outcome.cancelled && got != frames_)
            return "an upload that went through lacks lines";
        return {};
    };
    kind.next = [&]() -> std::string {
        sim_.EndTransfer();
        line_.Runner().Flush();
        const size_t from = sim_.Snapshot().uploaded.size();
        if (!StartUpload()) return "it did not open";
        const bool done = testing::Eventually([&] { return sim_.Snapshot().upload_finished; }, 20);
        const bool closed = Close();
        const Strings got = UploadedSince(from);
        if (!done) return "it did not go through (" + std::to_string(got.size()) + " lines)";
        if (!closed) return "Close Port did not end the link";
        if (got != frames_)
            return "the instrument took other lines, the first: " +
                   (got.empty() ? "" : got.front());
        return {};
    };
    Report("stake-out upload", instrument_sim::RunTrials(line_, clock_, plans(bytes), kind));
}

TEST_F(LinkTrials, DownloadCutOrCancelledAnywhere) {
    Downloads([](uint64_t bytes) { return instrument_sim::AllPlans(bytes); });
}

TEST_F(LinkTrials, UploadCutOrCancelledAnywhere) {
    Uploads([](uint64_t bytes) { return instrument_sim::AllPlans(bytes); });
}

}  // namespace
}  // namespace dorvek
