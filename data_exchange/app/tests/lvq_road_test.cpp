// An LVQ level's main road as a new user walks it: the launcher starts the program, the port
// registered for the level shows its internal memory and, through remote calls on the same
// port, its memory card; a file dragged from the card onto a PC folder arrives there, and
// dragged back onto a card folder lands on the card.
#include <algorithm>
#include <string>

#include "data_exchange/app/tests/road_fixture.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/serial/level_instrument.h"

namespace {

using namespace road_test;

// The level line the simulated card holds.
const char kLine[] =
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

class LevelRoad : public MainRoad {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainRoad::SetUp());
        ASSERT_TRUE(pty_.Ok());
        SETTINGS settings;  // the level's line: 9600 baud, no parity, one stop bit
        settings.dataBits = "8";
        ASSERT_NO_FATAL_FAILURE(
            Install(brevant::testing::OneInstrumentIni("LVQ"), "LVQ", settings, pty_.SlavePath()));
        level_.emplace(memory_);
        level_->SeedSample();
        runner_.emplace(pty_, *level_);
        ASSERT_TRUE(runner_->Start());
    }
    void TearDown() override {
        MainRoad::TearDown();
        if (runner_) runner_->Stop();
    }
    // Whether the level was asked to list its card.
    bool Listed() {
        const auto calls = level_->Card().Calls();
        return std::any_of(calls.begin(), calls.end(),
                           [](const auto& call) { return call.first == 7011; });
    }
    std::string OnCard(const std::string& relative) {
        return platform::ReadFile((level_->Card().Root('A') / relative).string())
            .value_or("<missing>");
    }

    instrument_sim::PtyPair pty_;
    std::optional<instrument_sim::LevelInstrument> level_;
    std::optional<instrument_sim::InstrumentRunner> runner_;
};

TEST_F(LevelRoad, AFileTravelsByDragFromTheLevelsCardToAPcFolderAndBack) {
    ASSERT_NO_FATAL_FAILURE(StartTravan());

    // The user opens the port: the driver reads the internal memory, then lists the card.
    ASSERT_TRUE(OpenFirst(kInstruments)) << "no selection in the instrument pane";
    ASSERT_TRUE(WaitUntil([&] { return Listed(); }, 60000)) << "the driver did not list the card";
    const auto port = OpenFirst(kInstruments);  // opened after the connection
    ASSERT_TRUE(port);
    ASSERT_TRUE(Select(kInstruments, "com3: lvq1"));
    EXPECT_TRUE(UnderParent(kInstruments, *port));
    const std::string changed = std::string(kLine) + "@L2 line 0 0 0 0 0\r\n";
    ASSERT_NO_FATAL_FAILURE(CardFileThereAndBack(
        *port, "JOBS", "LINE1.MDT", kLine, changed, "CODE",
        [&](const std::string& path) { return OnCard(path); }, "lvq_road_tree"));
}

}  // namespace
