// The instrument models on a pseudo-terminal: the serial command models against the simulated
// serial instrument (one command exchange, waking and identifying), the engine's serial
// instrument check over the settings store, the remote-call model over the library, and the
// table of names to models.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "instrument_rpc/garvik107.h"
#include "platform/message_box.h"
#include "platform/testing/scaled_clock.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/serial/serial_instrument.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/models/krv_models.h"
#include "upload/engine/tests/fake_engine_host.h"
#include "upload/engine/tests/krv_fixture.h"
#include "upload/engine/tests/settings_install.h"
#include "upload/engine/vocabulary.h"

namespace ulmar::test {
namespace {

using instrument_sim::SerialCommandInstrument;
using instrument_sim::SerialIdentity;
using instrument_sim::SerialModel;
using Lines = std::vector<std::string>;

// Values that lie inside the models' tables; a test that needs a bad setting starts from these and
// changes one field.
SETTINGS LineSettings() {
    SETTINGS s;
    s.baudRate = "9600";
    s.parity = 1;
    s.dataBits = "8";
    s.stopBits = "1";
    s.endMark = "CRLF";
    return s;
}

// Runs a simulated VKS600 on one end of a pseudo-terminal while the code under test opens the
// other end as COM3. The members depend on their order: the temporary folder comes before the
// environment variable and the instrument memory that use its path, and the runner comes last
// because it is built from the line and the instrument.
class SerialModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        // The unnamed stream closes at the end of this statement, so the port table is complete on
        // disk before a model looks COM3 up in it.
        std::ofstream(dir_ / "ports.ini") << "[Ports]\nCOM3=" << pty_.SlavePath() << "\n";
        ASSERT_TRUE(runner_.Start());
    }
    // Stopped here, while the line and the instrument that the runner serves still exist.
    void TearDown() override { runner_.Stop(); }
    Lines Received() const { return sim_.Snapshot().lines; }
    // A VKS600 model with its port open at the test's line settings.
    void OpenPort(CKRV100& model) {
        model.m_strPortName = "COM3";
        model.m_nBaudRate = 9600;
        model.m_strEndMark = "\r\n";
        ASSERT_EQ(model.OpenComPort(), 1);
    }

    platform::testing::ScaledClock clock_;
    platform::ScopedClock scoped_clock_{clock_};
    platform::ScriptedMessageBoxes boxes_;
    FakeEngineHost host_;
    const platform::testing::ScopedTempDir tmp_{"models"};
    const std::filesystem::path dir_ = tmp_.path();
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", tmp_.path()};
    instrument_sim::PtyPair pty_;
    SerialCommandInstrument sim_{SerialModel::VKS600, (dir_ / "memory").string()};
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
};

TEST_F(SerialModelTest, SendCommandRetriesWarningsAndErrorsAndRefusesEchoAndSilence) {
    // The expected lines hold the retry rule: a busy reply (@E174) is asked again without
    // clearing, a warning (@W127) or another error (@E101) first clears the line with two c
    // commands, and an echo or silence ends the exchange after one attempt.
    const struct {
        const char* what;
        std::function<void(SerialCommandInstrument&)> arrange;
        bool no_clear;
        int result;
        Lines lines;
    } cases[] = {
        {"answer", [](auto&) {}, true, 1, {"GET//WI13"}},
        {"busy once, then the answer",
         [](auto& sim) { sim.QueueReplies("GET", {"@E174"}); },
         true,
         1,
         {"GET//WI13", "GET//WI13"}},
        {"a warning clears the line before the next attempt",
         [](auto& sim) { sim.QueueReplies("GET", {"@W127"}); },
         true,
         1,
         {"GET//WI13", "c", "c", "GET//WI13"}},
        {"busy three times",
         [](auto& sim) {
             // Three replies are queued because three attempts are the limit. A fourth GET would
             // find the queue empty, get the ordinary answer and turn the result into 1. The two
             // closing c lines come although no_clear is true, so that flag does not cover a busy
             // instrument.
             sim.QueueReplies("GET", {"@E174", "@E174", "@E174"});
         },
         true,
         0,
         {"GET//WI13", "GET//WI13", "GET//WI13", "c", "c"}},
        {"an error three times",
         [](auto& sim) {
             sim.QueueReplies("GET", {"@E101", "@E101", "@E101"});
         },
         true,
         0,
         {"GET//WI13", "c", "c", "GET//WI13", "c", "c", "GET//WI13", "c", "c"}},
        {"an echo is no instrument", [](auto& sim) { sim.SetEcho(true); }, true, 0, {"GET//WI13"}},
        {"silence", [](auto& sim) { sim.SetSilent(true); }, true, 0, {"GET//WI13"}},
        {"silence clears the line when asked",
         [](auto& sim) { sim.SetSilent(true); },
         false,
         0,
         {"GET//WI13", "c", "c"}},
    };
    // A fresh instrument and line for each case, so no queued reply, echo or silence leaks into
    // the next one. Rewriting ports.ini moves COM3 from the fixture's line to this case's.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SerialCommandInstrument sim(SerialModel::VKS600, (dir_ / "case").string());
        c.arrange(sim);
        instrument_sim::PtyPair pty;
        ASSERT_TRUE(pty.Ok());
        std::ofstream(dir_ / "ports.ini") << "[Ports]\nCOM3=" << pty.SlavePath() << "\n";
        instrument_sim::InstrumentRunner runner(pty, sim, 5);
        ASSERT_TRUE(runner.Start());
        CKRV100new model;
        OpenPort(model);
        std::string reply;
        EXPECT_EQ(model.SendCommand("GET//WI13", reply, 100, c.no_clear), c.result);
        if (c.result) {
            EXPECT_EQ(reply, "13+0000VKS601  ");
        }
        model.CloseComPort();
        // The runner stops before the transcript is read, so the lines can no longer change while
        // they are compared.
        runner.Stop();
        EXPECT_EQ(sim.Snapshot().lines, c.lines);
    }
    CKRV100new model;
    std::string reply;
    // This model has no open port; the 1 shows that an empty command counts as done before a port
    // is needed.
    EXPECT_EQ(model.SendCommand("", reply, 0, true), 1);  // nothing to send
}

TEST_F(SerialModelTest, CutReplyTakesTheValueBehindThePlus) {
    // Zeros in front and blanks behind are padding and go: 0000VKS601 with two blanks becomes
    // VKS601, and 00000601234 becomes 601234. Without a plus the reply comes back whole, and a
    // plus with nothing behind it gives an empty string.
    EXPECT_EQ(CKRV100::CutReply("13+0000VKS601  "), "VKS601");
    EXPECT_EQ(CKRV100::CutReply("12+00000601234"), "601234");
    EXPECT_EQ(CKRV100::CutReply("W427 00815"), "W427 00815");
    EXPECT_EQ(CKRV100::CutReply("13+"), "");
}

TEST_F(SerialModelTest, NewModelWakesTwiceAndIdentifies) {
    CKRV100new model;
    SETTINGS settings = LineSettings();
    // The port argument counts from zero, so 2 opens COM3.
    ASSERT_EQ(model.Open(2, &settings), 1);
    EXPECT_EQ(model.m_strName, "VKS601");
    EXPECT_EQ(model.m_strNumber, "601234");
    // Six c lines wake the instrument in two rounds, CONF/137 reads the model setting, and
    // GET//WI13 and GET//WI12 fetch the name and the number with the line cleared between them.
    EXPECT_EQ(Received(),
              (Lines{"c", "c", "c", "c", "c", "c", "CONF/137", "GET//WI13", "c", "GET//WI12"}));
    EXPECT_EQ(host_.log.front(), "initcom made");
    EXPECT_EQ(host_.log.at(1), "initcom show 327 329");
    model.Close();
}

TEST_F(SerialModelTest, ModelSettingZeroIsSetForTheNameAndPutBack) {
    sim_.SetIdentity(SerialIdentity::Corvalis());
    CKRV100new model;
    SETTINGS settings = LineSettings();
    ASSERT_EQ(model.Open(2, &settings), 1);
    EXPECT_EQ(model.m_strName, "W427 00815");
    const Lines lines = Received();
    // Skips the six waking lines. What remains shows setting 137 at 1 just for the name query and
    // back at 0 before the number is asked, so the instrument is left as it was found.
    const Lines tail(lines.begin() + 6, lines.end());
    EXPECT_EQ(tail,
              (Lines{"CONF/137", "SET/137/1", "c", "GET//WI13", "SET/137/0", "c", "GET//WI12"}));
    model.Close();
}

TEST_F(SerialModelTest, OldModelWakesWithItsLettersAndAConfigurationWrite) {
    CKRV100old model;
    SETTINGS settings = LineSettings();
    ASSERT_EQ(model.Open(2, &settings), 1);
    const Lines lines = Received();
    const Lines wake(lines.begin(), lines.begin() + 6);
    EXPECT_EQ(wake, (Lines{"b", "a", "SET/177/0", "b", "a", "SET/177/0"}));
    EXPECT_EQ(model.m_strName, "VKS601");
    model.Close();
}

TEST_F(SerialModelTest, SettingsOutsideTheTablesOpenNothing) {
    // Each change spoils one field of good settings, so a result of 0 can be put down to that
    // field. The empty transcript afterwards shows that the values are looked up before anything
    // is sent.
    for (const auto& change : std::vector<std::function<void(SETTINGS&)>>{
             [](SETTINGS& s) { s.baudRate = "1200"; }, [](SETTINGS& s) { s.endMark = "LF"; }}) {
        CKRV100new model;
        SETTINGS settings = LineSettings();
        change(settings);
        EXPECT_EQ(model.Open(2, &settings), 0);
    }
    EXPECT_TRUE(Received().empty());
}

TEST_F(SerialModelTest, ASilentInstrumentIsNoInstrument) {
    sim_.SetSilent(true);
    CKRV100new model;
    SETTINGS settings = LineSettings();
    EXPECT_EQ(model.Open(2, &settings), 0);
    // Open gives the port back itself when the identification fails, so the caller has nothing to
    // close.
    EXPECT_FALSE(model.m_port.IsOpen());
    EXPECT_EQ(host_.log.back(), "initcom hide");
}

TEST_F(SerialModelTest, SerialCheckIdentifiesTheSerialInstrumentsOnly) {
    SETTINGS settings = LineSettings();
    {
        // The selection has to be stored before the check, since CheckSerialInstrument takes no
        // arguments and finds the port and the instrument in the settings store.
        ASSERT_TRUE(SelectPortInstrument(3, "VKS600", settings));
        CKRVDownload engine;
        EXPECT_EQ(engine.CheckSerialInstrument(), 1);
        EXPECT_EQ(host_.identity, "VKS601/601234");
        EXPECT_EQ(host_.log.front(), "initcom made over main");
    }
    {
        // The level answers the same identification.
        SerialIdentity level = SerialIdentity::For(SerialModel::VKS600);
        level.name_reply = "13+0000LVQ10";
        level.serial_reply = "12+0000770011";
        sim_.SetIdentity(level);
        ASSERT_TRUE(SelectPortInstrument(3, "LVQ", settings));
        CKRVDownload engine;
        EXPECT_EQ(engine.CheckSerialInstrument(), 1);
        EXPECT_EQ(host_.identity, "LVQ10/770011");
    }
    EXPECT_TRUE(boxes_.Shown().empty());
    // Remembered because the transcript is not cleared between the scopes: a remote-call
    // instrument must pass the check with 1 and leave this count unchanged.
    const size_t sent = Received().size();
    {
        ASSERT_TRUE(SelectPortInstrument(3, "KRV1000", settings));
        CKRVDownload engine;
        EXPECT_EQ(engine.CheckSerialInstrument(), 1);
        EXPECT_EQ(Received().size(), sent);  // no port opened
    }
    host_.identity.clear();
    sim_.SetSilent(true);
    {
        ASSERT_TRUE(SelectPortInstrument(3, "LVQ", settings));
        CKRVDownload engine;
        EXPECT_EQ(engine.CheckSerialInstrument(), 0);
        const auto shown = boxes_.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].string_id, IDS_INSTRUMENT_NOT_FOUND);
        EXPECT_TRUE(host_.identity.empty());
    }
}

TEST(KrvModelTable, NamesChooseModelAndKind) {
    const struct {
        const char* name;
        int kind;
        bool remote_call;
    } cases[] = {
        {"VKS600", kKindVKS600, false},  {"KX600/800", kKindKX600_800, false},
        {"KRV1000", kKindKRV1000, true}, {"KRV1100", kKindKRV1100, true},
        {"WMC1100", kKindWMC1100, true}, {"LVQ", kKindLVQ, false},
        {"VK70", kKindVK70, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelChoice choice = ModelFor(c.name);
        ASSERT_TRUE(choice.model);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(dynamic_cast<CKRV1000*>(choice.model.get()) != nullptr, c.remote_call);
    }
    // Names are matched exactly: an empty name, lower case, a trailing blank and an unknown name
    // each give no model.
    for (const char* other : {"", "krv1000", "KRV1000 ", "RQN700"}) {
        const ModelChoice choice = ModelFor(other);
        EXPECT_FALSE(choice.model) << other;
        EXPECT_EQ(choice.kind, kKindNone) << other;
    }
}

// The remote-call model over the library, against the simulated remote-call instrument.
using RemoteCallModelTest = KrvEngineTest;

TEST_F(RemoteCallModelTest, OpensOverTheLibraryAndReadsTheName) {
    CKRV1000 model(CKRV::Owner::MainWindow);
    SETTINGS settings;
    settings.baudRate = "9600";
    ASSERT_EQ(model.Open(2, &settings), 1);
    EXPECT_EQ(model.m_strName, "KRV1000");
    EXPECT_EQ(model.m_nPort, 3);
    EXPECT_EQ(host_.log.front(), "initcom made over main");
    EXPECT_EQ(model.Close(), 1);

    CKRV1000 unknown_rate;
    // 1200 is not an accepted rate, so Open fails here although the same line has just worked at
    // 9600.
    settings.baudRate = "1200";
    EXPECT_EQ(unknown_rate.Open(2, &settings), 0);
}

}  // namespace
}  // namespace ulmar::test
