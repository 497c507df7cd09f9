// A KRV1000's memory card on the main road as a new user walks it: the launcher starts the
// program, the port registered for the instrument shows the card's folders, a file dragged
// from the card onto a PC folder arrives there, and dragged back onto a card folder lands on
// the card.
#include <algorithm>
#include <string>

#include "data_exchange/app/tests/road_fixture.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

namespace {

using namespace road_test;

const char kRoad[] = "110001+00000P1 81..10+00001000 82..10+00002000 83..10+00000100 \r\n";

class CardRoad : public MainRoad {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainRoad::SetUp());
        ASSERT_TRUE(pty_.Ok());
        SETTINGS settings;
        settings.baudRate = "9600";
        ASSERT_NO_FATAL_FAILURE(Install(brevant::testing::OneInstrumentIni("KRV1000"), "KRV1000",
                                        settings, pty_.SlavePath()));
        model_.emplace(memory_);
        model_->Install(sim_);
        sim_.SetBinaryAvailable(true);
        const fs::path card = model_->Card().Root('A');
        fs::create_directories(card / "JOBS");
        fs::create_directories(card / "QXF");
        ASSERT_TRUE(platform::WriteFileAtomically((card / "JOBS/ROAD1.QXF").string(), kRoad));
        ASSERT_TRUE(runner_.Start());
    }
    void TearDown() override {
        MainRoad::TearDown();
        runner_.Stop();
    }
    // Whether the instrument was asked to list the card.
    bool Listed() {
        const auto calls = model_->Card().Calls();
        return std::any_of(calls.begin(), calls.end(),
                           [](const auto& call) { return call.first == 7011; });
    }
    std::string OnCard(const std::string& relative) {
        return platform::ReadFile((model_->Card().Root('A') / relative).string())
            .value_or("<missing>");
    }

    instrument_sim::PtyPair pty_;
    instrument_sim::rpc::RpcInstrument sim_;
    std::optional<instrument_sim::rpc::RpcModel> model_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
};

TEST_F(CardRoad, AFileTravelsByDragFromTheCardToAPcFolderAndBack) {
    ASSERT_NO_FATAL_FAILURE(StartTravan());

    // The user opens the port: the driver connects and lists the card.
    ASSERT_TRUE(OpenFirst(kInstruments)) << "no selection in the instrument pane";
    ASSERT_TRUE(WaitUntil([&] { return Listed(); }, 60000)) << "the driver did not list";
    const auto port = OpenFirst(kInstruments);  // opened after the connection
    ASSERT_TRUE(port);
    const std::string changed = std::string(kRoad) + "110002+00000P2 81..10+00003000 \r\n";
    ASSERT_NO_FATAL_FAILURE(CardFileThereAndBack(
        *port, "JOBS", "ROAD1.QXF", kRoad, changed, "QXF",
        [&](const std::string& path) { return OnCard(path); }, "card_road_tree"));
}

}  // namespace
