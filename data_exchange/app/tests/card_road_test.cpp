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

const char kIni[] =
    "[FileHeader]\r\nType=AF_INI\r\nVersion=1\r\n"
    "[INSTRUMENT_CLASSES]\r\nList=KRV1000\r\n[INSTRUMENTS_KRV1000]\r\nList=KRV1000\r\n"
    "[INSTRUMENTS_IN_USE]\r\nList=KRV1000\r\n"
    "[COM]\r\nSelected=3\r\nCOM1=\r\nPortname1=COM1\r\nCOM2=\r\nPortname2=COM2\r\n"
    "COM3=KRV1000\r\nPortname3=COM3\r\n";

const char kRoad[] = "110001+00000P1 81..10+00001000 82..10+00002000 83..10+00000100 \r\n";

class CardRoad : public MainRoad {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainRoad::SetUp());
        ASSERT_TRUE(pty_.Ok());
        SETTINGS settings;
        settings.baudRate = "9600";
        ASSERT_NO_FATAL_FAILURE(Install(kIni, "KRV1000", settings, pty_.SlavePath()));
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
    ASSERT_TRUE(Select(kInstruments, "memory card"));
    EXPECT_TRUE(UnderParent(kInstruments, *port));
    const auto card = Select(kInstruments, "memory card");
    ASSERT_TRUE(card);
    OpenSelected();
    ASSERT_TRUE(Select(kInstruments, "jobs"));
    EXPECT_TRUE(UnderParent(kInstruments, *card));
    const auto jobs = Select(kInstruments, "jobs");
    ASSERT_TRUE(jobs);
    OpenSelected();
    ASSERT_TRUE(Select(kInstruments, "road1.qxf"));
    EXPECT_TRUE(UnderParent(kInstruments, *jobs)) << "not in the card's folder";

    // The PC folder first, then the card file; the drag from one to the other.
    const auto home = OpenFirst(kPc);
    ASSERT_TRUE(home);
    const auto pc_jobs = Select(kPc, "jobs");
    ASSERT_TRUE(pc_jobs);
    const auto road = Select(kInstruments, "road1.qxf");
    ASSERT_TRUE(road);
    ASSERT_TRUE(brevant::testing::SaveScreenPicture(Frame(), "card_road_tree"));
    Drag(*road, *pc_jobs);

    const std::string arrived = home_ + "/Jobs/ROAD1.QXF";
    ASSERT_TRUE(WaitUntil(
        [&] { return platform::ReadFile(arrived).value_or("") == kRoad && GetActiveFlag() == 1; },
        60000))
        << "no " << arrived << ShownWindows();
    ASSERT_TRUE(WaitUntil([&] { return WaitForWindowGone("Progress", 100); }));

    // Back onto the card's QXF folder, a changed copy of it.
    const std::string changed = std::string(kRoad) + "110002+00000P2 81..10+00003000 \r\n";
    ASSERT_TRUE(platform::WriteFileAtomically(arrived, changed));
    ASSERT_EQ(Select(kPc, "jobs"), pc_jobs);
    Key(XK_KP_Subtract);  // closed and opened again: read anew
    OpenSelected();
    const auto file = Select(kPc, "road1.qxf");
    ASSERT_TRUE(file);
    EXPECT_TRUE(UnderParent(kPc, *pc_jobs));
    const auto file_again = Select(kPc, "road1.qxf");
    ASSERT_TRUE(file_again);
    const auto qxf = Select(kInstruments, "qxf");
    ASSERT_TRUE(qxf);
    EXPECT_TRUE(UnderParent(kInstruments, *card));
    const auto target = Select(kInstruments, "qxf");
    ASSERT_TRUE(target);
    Drag(*file_again, *target);

    ASSERT_TRUE(WaitUntil(
        [&] { return OnCard("QXF/ROAD1.QXF") == changed && GetActiveFlag() == 1; }, 60000))
        << "on the card: " << OnCard("QXF/ROAD1.QXF") << ShownWindows();
    EXPECT_EQ(OnCard("JOBS/ROAD1.QXF"), kRoad);
    EXPECT_EQ(TemporaryFilesLeft(), "");
}

}  // namespace
