// The distance meter's firmware engine end to end against the simulated K7 instrument: the
// remote calls tunnelled through 1008 and 1009, the attempts, over a serial port and USB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "upload/engine/k7/k7_protocol.h"
#include "upload/engine/k7_edm_download.h"
#include "upload/engine/tests/k7_engine_fixture.h"

namespace ulmar::test {
namespace {

using instrument_sim::K7Instrument;
using TunnelReply = K7Instrument::TunnelReply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::vector<std::string> kLines = {"S00F0000", "S1130000AABBCCDD", "S9030000FC"};

std::string EdmFile(const std::string& kind, const std::vector<std::string>& lines) {
    std::string file = kind + "\r\n";
    for (const auto& line : lines) file += line + "\r\n";
    return file;
}

class K7EdmTest : public K7EngineTest {
protected:
    void RunEdm(const std::string& path, int kind = 670) {
        Run(std::make_unique<CK7EdmDL>(), path, kind);
    }
    std::string SysFile(const std::vector<std::string>& lines = kLines) {
        return File("edm.sysfw", EdmFile("sysfw", lines));
    }
    std::vector<int> Calls() const { return sim_.Snapshot().tunnel_calls; }
    int Count(int procedure) const {
        const auto calls = Calls();
        return int(std::count(calls.begin(), calls.end(), procedure));
    }
    // The tunnel's answers fetched so far (1009 requests).
    int Answers() const {
        int n = 0;
        for (const auto& line : sim_.Snapshot().requests) n += line.rfind("%K7Q,1009,", 0) == 0;
        return n;
    }
    // Answer index of the n-th line (from 0) in the first attempt.
    static int LineAnswer(int n) { return 2 + n; }
};

TEST_P(K7EdmTest, LinesGoThroughTheTunnel) {
    sim_.SetMemoryFolder(tmp_.File("instrument"));
    RunEdm(SysFile());
    const auto state = sim_.Snapshot();
    EXPECT_TRUE(Succeeded());
    EXPECT_EQ(state.edm_stored, kLines);
    EXPECT_EQ(platform::ReadFile(tmp_.File("instrument/edm/670.txt")).value_or(""),
              "S00F0000\r\nS1130000AABBCCDD\r\nS9030000FC\r\n");
    EXPECT_THAT(Calls(), ElementsAre(1050, 1051, 1052, 1052, 1052, 1053));
    EXPECT_EQ(state.args.at(k7::kEdmKind), "N871N670N0N");
    EXPECT_EQ(RequestNumbers().front(), 30005);
    EXPECT_EQ(RequestNumbers().back(), 30004);
    EXPECT_THAT(state.requests,
                ::testing::Contains("%K7Q,1008,0:\"%R1Q,1052:\"S1130000AABBCCDD\"\""));
    EXPECT_THAT(state.requests, ::testing::Contains("%K7Q,1008,0:\"%R1Q,1051:\""));
    EXPECT_EQ(Percentages().back(), 100);
    EXPECT_THAT(Statuses(), ::testing::Contains("8 " + Text(IDS_K7_EDM_INITIALIZING)));
    EXPECT_THAT(host_.commands, ElementsAre(ID_K7_TRANSFER_DONE));
}

TEST_P(K7EdmTest, AFileOfTheKindLineAloneOpensAndClosesTheTransfer) {
    RunEdm(File("edm.ldfw", "ldfw\r\n"), 672);
    EXPECT_TRUE(Succeeded());
    EXPECT_THAT(Calls(), ElementsAre(1050, 1051, 1053));
    EXPECT_EQ(RequestNumbers().back(), 30004);

    RunEdm(File("edm.gamfw", EdmFile("gamfw", kLines)), 671);
    EXPECT_EQ(sim_.Snapshot().args.at(k7::kEdmKind), "N871N671N0N");
}

// Files refused before connecting.
TEST_P(K7EdmTest, BadFilesAreRefusedBeforeConnecting) {
    const struct {
        const char* name;
        std::string bytes;
        int kind;
        unsigned text;
    } cases[] = {
        {"edm.sysfw", EdmFile("sysfw", kLines), 671, IDS_K7_FILE_ERROR},
        {"edm.SYSFW", EdmFile("sysfw", kLines), 670, IDS_K7_FILE_ERROR},
        {"edm.gamfw", EdmFile("sysfw", kLines), 670, IDS_K7_FILE_ERROR},
        {"nocr.sysfw", std::string(1025, 's'), 670, IDS_K7_FILE_EMPTY},
        {"long.sysfw", EdmFile("sysfw", {std::string(1024, 'A')}), 670, IDS_K7_FILE_ERROR},
        {"end.sysfw", "sysfw\r\nS0\r\nS9", 670, IDS_K7_FILE_ERROR},
        {"quote.sysfw", EdmFile("sysfw", {"S0\"x"}), 670, IDS_K7_FILE_ERROR},
        {"empty.sysfw", "", 670, IDS_K7_FILE_EMPTY},
        {"huge.sysfw", EdmFile("sysfw", {}) + std::string(0x1000000, 'A'), 670,
         IDS_K7_FILE_TOO_LARGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunEdm(File(c.name, c.bytes), c.kind);
        EXPECT_EQ(LastStatus(), "9 " + Text(c.text));
    }
    EXPECT_TRUE(sim_.Snapshot().requests.empty());
    // Every engine asked for its own deletion.
    EXPECT_EQ(host_.commands.size(), std::size(cases));
}

TEST_P(K7EdmTest, ALineOf1023CharactersGoes) {
    RunEdm(SysFile({std::string(1023, 'A')}));
    EXPECT_TRUE(Succeeded());
    EXPECT_EQ(sim_.Snapshot().edm_stored.at(0).size(), 1023u);
}

// A refusing answer to the opening calls ends the transfer with the code's text.
TEST_P(K7EdmTest, RefusedOpeningCallsEndTheTransfer) {
    const std::string path = SysFile();
    const struct {
        TunnelReply reply;
        std::string text;
    } cases[] = {
        {{0, 3, false, false}, Text(IDS_K7_CODE_FAILED) + "Error code:3！\n"},
        {{k7::kLowBattery, 0, false, false}, Text(IDS_K7_LOW_BATTERY)},
        {{0, 0, true, false}, Text(IDS_K7_EDM_FAILED)},
    };
    int answers = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sim_.ScriptTunnelReply(answers, c.reply);
        const size_t calls_before = Calls().size();
        RunEdm(path);
        EXPECT_EQ(LastStatus(), "9 " + c.text);
        EXPECT_EQ(Calls().size(), calls_before + 1);  // 1050 only: no new attempt
        answers += 1;
    }
    EXPECT_EQ(Count(1052), 0);
}

TEST_P(K7EdmTest, ARejectedLineGoesAgain) {
    // Four rejections of the second line, one of the last: both go on.
    for (int i = 0; i < 4; ++i) sim_.ScriptTunnelReply(LineAnswer(1) + i, {0, 7, false, false});
    sim_.ScriptTunnelReply(LineAnswer(2) + 4, {0, 7, false, false});
    RunEdm(SysFile());
    EXPECT_TRUE(Succeeded());
    EXPECT_EQ(Count(1052), 3 + 5);
    EXPECT_EQ(sim_.Snapshot().edm_stored, kLines);
    EXPECT_THAT(LogText(), HasSubstr(",Block ID =        0,error code = 7,alreadyread = "));
}

// Five rejections of a line end the attempt; the next attempt has the whole image again.
TEST_P(K7EdmTest, AFailedAttemptKeepsTheImage) {
    for (int i = 0; i < 5; ++i) sim_.ScriptTunnelReply(LineAnswer(0) + i, {0, 7, false, false});
    RunEdm(SysFile());
    EXPECT_TRUE(Succeeded());
    EXPECT_EQ(Count(1050), 2);
    EXPECT_EQ(sim_.Snapshot().edm_stored, kLines);
}

TEST_P(K7EdmTest, ThreeFailedAttemptsEndWithTheDistanceMeterText) {
    // Each attempt: 1050, 1051, then five rejections of the first line.
    for (int attempt = 0; attempt < 3; ++attempt)
        for (int i = 0; i < 5; ++i)
            sim_.ScriptTunnelReply(attempt * 7 + 2 + i, {0, 7, false, false});
    RunEdm(SysFile());
    EXPECT_EQ(Count(1050), 3);
    EXPECT_EQ(Count(1053), 0);
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_EDM_FAILED));
    EXPECT_NE(RequestNumbers().back(), 30004);
    EXPECT_THAT(host_.commands, ElementsAre(ID_K7_TRANSFER_DONE));
}

// An unanswered line, or an echoed close, starts a new attempt; an echoed line ends it all.
TEST_P(K7EdmTest, LostRepliesAndEchoes) {
    sim_.FaultNthRequestReply(k7::kTunnel, 3, K7Instrument::Fault::Drop);  // the second line
    RunEdm(SysFile());
    EXPECT_TRUE(Succeeded());
    EXPECT_EQ(Count(1050), 2);
    EXPECT_THAT(Statuses(), ::testing::Contains("9 " + Text(IDS_K7_EDM_FAILED)));

    host_.dialog->posts.clear();
    sim_.ScriptTunnelReply(Answers() + 5, {0, 0, true, false});  // this run's close
    RunEdm(SysFile());
    EXPECT_TRUE(Succeeded());
    EXPECT_EQ(Count(1050), 4);

    host_.dialog->posts.clear();
    sim_.ScriptTunnelReply(Answers() + 2, {0, 0, true, false});  // this run's first line
    RunEdm(SysFile());
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_EDM_FAILED));
    EXPECT_EQ(Count(1050), 5);
    EXPECT_NE(RequestNumbers().back(), 30004);
}

TEST_P(K7EdmTest, AFailedCloseIsNoSuccess) {
    sim_.FaultRequestReply(k7::kClose, K7Instrument::Fault::Drop);
    RunEdm(SysFile());
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_TRANSFER_FAILED));
    EXPECT_EQ(RequestNumbers().back(), 30004);
}

TEST_P(K7EdmTest, CancelInTheLinePhaseEndsTheTransfer) {
    host_.dialog->on_status = [this](int code, const std::string&) {
        if (code == 5 && host_.dialog->press) host_.dialog->press(false);
    };
    RunEdm(SysFile());
    EXPECT_FALSE(Succeeded());
    EXPECT_EQ(Count(1050), 1);
    EXPECT_NE(RequestNumbers().back(), 30004);
    EXPECT_THAT(host_.commands, ElementsAre(ID_K7_TRANSFER_DONE));
}

// Deleting the engine while its worker waits for the user (a failure shown) stops the worker
// before any part of the engine goes: the worker never goes on with another engine's steps.
TEST_P(K7EdmTest, DeletingARunningEngineStopsItsWorkerFirst) {
    host_.dialog->ok_on_final = false;
    sim_.FaultNthRequestReply(k7::kTunnel, 2, K7Instrument::Fault::Drop);  // the first line
    auto engine = std::make_unique<CK7EdmDL>();
    engine->m_strLogPath = tmp_.File("ulmar.log");
    engine->Init(3, 115200, 6, SysFile());
    engine->SetTargetKind(670);
    engine->Download(1);
    WaitUntil([&] { return LastStatus() == "9 " + Text(IDS_K7_EDM_FAILED); });
    EXPECT_TRUE(engine->WorkerRunning());
    engine.reset();
    EXPECT_EQ(LastStatus(), "9 " + Text(IDS_K7_EDM_FAILED));
    EXPECT_EQ(Posts().back(), "status 9 " + Text(IDS_K7_EDM_FAILED));
    EXPECT_EQ(Count(1050), 1);
}

INSTANTIATE_TEST_SUITE_P(Links, K7EdmTest, ::testing::Values(Transport::Com, Transport::Usb),
                         TransportName);

TEST(K7EdmReply, CodesAreReadFromBothLayers) {
    const struct {
        const char* reply;
        int code;
    } cases[] = {
        {"%K7P,1009,0:0,\"%R1P,0,0:\"", 0},
        {"%K7P,1009,0:0,\"%R1P,0,3:\"", 3},
        {"%K7P,1009,0:29960,\"%R1P,0,0:\"", 29960 * 65536},
        {"%K7P,1009,0:29960", 0},  // no comma after the K7 code: codes 0 and 0
        {"%K7P,1009,0:5,no tunnelled reply", 5 * 65536},
        {"garbage", -1},
    };
    CK7EdmDL engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        int code = 99;
        EXPECT_EQ(engine.ParseReply(c.reply, &code), c.code == 0);
        EXPECT_EQ(code, c.code);
    }
    int high = 0, low = 0;
    CK7EdmDL::SplitCode(29960 * 65536 + 3, &high, &low);
    EXPECT_EQ(high, 29960);
    EXPECT_EQ(low, 3);
}

}  // namespace
}  // namespace ulmar::test
