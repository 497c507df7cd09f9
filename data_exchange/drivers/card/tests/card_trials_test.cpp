// The card driver's transfers on a line that fails: a file and a folder tree each way, for
// every seed with the line cut at a random byte (hung up, or silent from there on) and,
// apart from that, Cancel pressed at a random moment (card_trials.h).
#include <gtest/gtest.h>

#include <iostream>

#include "data_exchange/app/browser/instrument_factory.h"
#include "data_exchange/drivers/card/remote_turn.h"
#include "data_exchange/drivers/card/tests/card_fixture.h"
#include "data_exchange/drivers/card/tests/card_trials.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/trial_clock.h"
#include "tools/instrument_sim/harness/simulated_line.h"

namespace travan {
namespace {

namespace fs = std::filesystem;
using instrument_sim::TrialFault;
using instrument_sim::TrialPlan;
using testing::CardTrial;

constexpr unsigned kPcFile = 0x00;
constexpr unsigned kPcFolder = 0x08;
constexpr int kCopy = 2;

// The card host whose progress window hands the trial the Cancel the user presses.
class TrialCardHost : public testing::CardHost {
public:
    std::unique_ptr<CardProgressWindow> MakeCardProgressWindow(WorkerControl& c,
                                                               int template_id) override {
        control = &c;
        return CardHost::MakeCardProgressWindow(c, template_id);
    }
    WorkerControl* control = nullptr;
};

class CardTrials : public ::testing::TestWithParam<CardTrial> {
protected:
    void SetUp() override {
        fs::create_directories(pc_);
        fs::create_directories(temp_);
        model_.Install(instrument_);
        instrument_.SetBinaryAvailable(true);
        ASSERT_TRUE(line_.Ok());
        ASSERT_TRUE(testing::RegisterCardInstrument(dir_.File("suite"), "KRV1000"));
        model_.Set("name", "KRV1000");
        std::unique_ptr<CKRV> made = InstrumentFactory::Instance().Create("KRV1000");
        driver_.reset(dynamic_cast<CKRV1000*>(made.release()));
        ASSERT_TRUE(driver_);
        port_ = tree_.InsertItem(nullptr, "COM3", 0, 0x400);
        SETTINGS settings;
        settings.baudRate = "9600";
        settings.dataBits = "8";
        settings.stopBits = "1";
        ASSERT_TRUE(driver_->OpenPort("COM3", settings));
        ASSERT_TRUE(driver_->FillTree(&tree_, port_));

        trial_.pc = pc_;
        trial_.card = model_.Card().Root('A');
        trial_.temporary = temp_.string();
        trial_.upload = [this](const std::string& source, bool folder) {
            const TreeItem item = Item("Memory card");
            return driver_->Transfer(source, folder ? kPcFolder : kPcFile, Path("Memory card"),
                                     tree_.ItemData(item), intptr_t(item), kCopy);
        };
        trial_.download = [this](const std::string& card_item) {
            const TreeItem item = Item("Memory card\\" + card_item);
            if (!item) return false;
            return driver_->Transfer(Path("Memory card\\" + card_item), tree_.ItemData(item),
                                     pc_.string(), kPcFolder, intptr_t(item), kCopy);
        };
        trial_.running = [this] { return driver_->IsWorkerRunning(); };
        trial_.cancel = [this] {
            if (host_.control && driver_->IsWorkerRunning()) host_.control->CancelWorkerAndWait();
        };
        trial_.result = [this] { return driver_->LastResult(); };
        trial_.refresh = [this] { return driver_->RefreshTree(0, 1); };
        trial_.boxes = &boxes_;
        trial_.host = &host_;
    }
    void TearDown() override {
        if (driver_) driver_->ClosePort();
        driver_.reset();
    }

    TreeItem Item(const std::string& path) const { return testing::ItemAt(tree_, port_, path); }
    std::string Path(const std::string& below_port) const {
        return tree_.ItemText(port_) + "\\" + below_port;
    }
    void Run(CardTrial trial, const std::function<std::vector<TrialPlan>(uint64_t)>& plans) {
        std::string setup;
        const auto tally = testing::RunCardTrials(trial, line_, clock_, trial_, plans, setup);
        ASSERT_EQ(setup, "");
        for (const std::string& failure : tally.failures) ADD_FAILURE() << failure;
        std::cout << tally.Row(testing::CardTrialName(trial)) << "\n";
    }

    const platform::testing::ScopedTempDir dir_{"card-trials"};
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", dir_.path()};
    const fs::path pc_ = fs::path(dir_.path()) / "pc";
    const fs::path temp_ = fs::path(dir_.path()) / "tmp";
    const platform::testing::ScopedEnv tmpdir_{"TMPDIR", temp_.string()};
    platform::testing::TrialClock clock_;
    const platform::ScopedClock clock_scope_{clock_};
    platform::ScriptedMessageBoxes boxes_;
    TrialCardHost host_;
    testing::FakeTree tree_;
    instrument_sim::rpc::RpcInstrument instrument_;
    instrument_sim::rpc::RpcModel model_{fs::path(dir_.path()) / "instrument"};
    instrument_sim::SimulatedLine line_{instrument_, {"COM3"}};
    const instrument_sim::FarEndOfClock far_end_{clock_, line_};
    std::unique_ptr<CKRV1000> driver_;
    TreeItem port_ = nullptr;
    testing::CardTrialDriver trial_;
};

TEST_P(CardTrials, CutOrCancelledAnywhere) {
    Run(GetParam(), [](uint64_t bytes) { return instrument_sim::AllPlans(bytes); });
}

std::function<std::vector<TrialPlan>(uint64_t)> Fixed(std::vector<TrialPlan> plans) {
    return [plans](uint64_t) { return plans; };
}

// The trials that found faults, kept as they ran: a download cut short ended without a word;
// a listing of a folder cut short passed for the whole folder, so the download brought less
// and was done.
TEST_F(CardTrials, DownloadTrialsThatFoundFaults) {
    Run(CardTrial::FileDown, Fixed({{1, TrialFault::HangUp, 1260, true, 0}}));
    Run(CardTrial::TreeDown,
        Fixed({{6, TrialFault::HangUp, 187, true, 0}, {19, TrialFault::Silence, 206, true, 0}}));
}

// The trials that found faults, kept as they ran: a card file half written when the line went
// stayed open and on the card; a hang-up in the detection showed a box for every speed tried;
// a card folder of a tree that could not be entered on a silent line failed without a word.
TEST_F(CardTrials, UploadTrialsThatFoundFaults) {
    Run(CardTrial::FileUp,
        Fixed({{2, TrialFault::Silence, 1168, false, 0}, {29, TrialFault::HangUp, 12, false, 0}}));
    Run(CardTrial::TreeUp, Fixed({{21, TrialFault::Silence, 101, false, 0}}));
}

std::string KindName(const ::testing::TestParamInfo<CardTrial>& info) {
    switch (info.param) {
        case CardTrial::FileDown:
            return "FileDown";
        case CardTrial::TreeDown:
            return "TreeDown";
        case CardTrial::FileUp:
            return "FileUp";
        case CardTrial::TreeUp:
            return "TreeUp";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CardTrials,
                         ::testing::Values(CardTrial::FileDown, CardTrial::TreeDown,
                                           CardTrial::FileUp, CardTrial::TreeUp),
                         KindName);

}  // namespace
}  // namespace travan
