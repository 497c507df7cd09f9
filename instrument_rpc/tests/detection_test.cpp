// Finding the instrument: the order of the probes as the simulator saw them.
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "instrument_rpc/tests/link_fixture.h"

namespace rpc_test {
namespace {

using Probe = std::pair<uint32_t, char>;  // baud, parity: 'n' none, 'e' even, 'o' odd

class DetectionTest : public LinkTest {
protected:
    std::vector<Probe> Probes() const {
        std::vector<Probe> out;
        for (const auto& l : sim_.Lines()) {
            if (l.bytes != "%R1Q,0:") continue;
            out.push_back(
                {l.line.baud, !l.line.parity_check ? 'n' : (l.line.parity_odd ? 'o' : 'e')});
        }
        return out;
    }
};

TEST_F(DetectionTest, CommonSettingsFirstAndTheFoundBaudIsGivenBack) {
    sim_.SetLine({19200, false, false});
    COM_BAUD_RATE baud = COM_BAUD_9600;
    ASSERT_EQ(COM_OpenConnection(kPort, baud, -3), 0);
    EXPECT_EQ(baud, COM_BAUD_19200);
    EXPECT_EQ(Probes(), (std::vector<Probe>{{9600, 'n'}, {19200, 'n'}}));
    // Sign-off messages are switched on after the detection.
    EXPECT_TRUE(sim_.SignOff());
}

TEST_F(DetectionTest, AskedBaudIsTriedFirst) {
    sim_.SetLine({2400, true, false});
    COM_BAUD_RATE baud = COM_BAUD_4800;
    ASSERT_EQ(COM_OpenConnection(kPort, baud, 0), 0);
    EXPECT_EQ(baud, COM_BAUD_2400);
    EXPECT_EQ(Probes(), (std::vector<Probe>{
                            {4800, 'n'}, {9600, 'n'}, {19200, 'n'}, {4800, 'n'}, {2400, 'e'}}));
}

TEST_F(DetectionTest, ASevenBitInstrumentIsFoundAfterABinaryLink) {
    sim_.SetBinaryAvailable(true);
    COM_BAUD_RATE baud = COM_BAUD_9600;
    ASSERT_EQ(COM_OpenConnection(kPort, baud, 0), 0);
    COM_FORMAT format;
    COM_GetComFormat(format);
    ASSERT_EQ(format, COM_BINARY);
    COM_ClosePort();

    sim_.SetLine({2400, true, false});
    baud = COM_BAUD_9600;
    ASSERT_EQ(COM_OpenConnection(kPort, baud, 0), 0);
    EXPECT_EQ(baud, COM_BAUD_2400);
    COM_GetComFormat(format);
    EXPECT_EQ(format, COM_ASCII) << "no binary form at 7 data bits";
    EXPECT_EQ(COM_NullProc(), 0);
}

TEST_F(DetectionTest, FullSweepWithoutAQuestionWhenDialogsAreOff) {
    sim_.SetLine({9600, true, true});
    COM_BAUD_RATE baud = COM_BAUD_9600;
    ASSERT_EQ(COM_OpenConnection(kPort, baud, 0), 0);
    EXPECT_EQ(baud, COM_BAUD_9600);
    std::vector<Probe> common = {{9600, 'n'}, {19200, 'n'}, {4800, 'n'}, {2400, 'e'}};
    std::vector<Probe> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), common.begin(), common.end());
    for (Probe p : std::vector<Probe>{
             {19200, 'n'}, {19200, 'e'}, {19200, 'o'}, {9600, 'n'}, {9600, 'e'}, {9600, 'o'}})
        expected.push_back(p);
    EXPECT_EQ(Probes(), expected);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DetectionTest, NoInstrumentAndTheUserDeclinesTheSweep) {
    sim_.SetLine({38400, false, false});  // never probed
    COM_ShowDialogs(TRUE);
    boxes_.Answer(platform::IDNO);
    COM_BAUD_RATE baud = COM_BAUD_9600;
    EXPECT_EQ(COM_OpenConnection(kPort, baud, 0), 3105);
    auto shown = boxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "TEKVOR");
    EXPECT_EQ(shown[0].text,
              "Unable to find a Tekvor device at the common settings.\nDo you wish to try all "
              "possible settings?");
    EXPECT_EQ(Probes().size(), 12u);

    // With the dialogs off the whole sweep runs, 38400 is never tried, and the port is closed.
    COM_ShowDialogs(FALSE);
    sim_.ClearLog();
    EXPECT_EQ(baud, COM_BAUD_2400) << "the baud of the last probe is given back";
    baud = COM_BAUD_9600;
    EXPECT_EQ(COM_OpenConnection(kPort, baud, 0), 3105);
    auto probes = Probes();
    EXPECT_EQ(probes.size(), 24u);
    for (auto p : probes) EXPECT_NE(p.first, 38400u);
    EXPECT_EQ(COM_NullProc(), 3104);
}

// An answer that comes late, after its probe gave up, is no answer to the next probe: the
// search goes on to the settings the instrument uses.
TEST_F(DetectionTest, ALateAnswerIsNotTakenForTheNextProbesAnswer) {
    // Fixed waits take a fifth of their time, so the late answer is surely in before the next
    // probe asks.
    class Patient : public ScaledClock {
    public:
        void SleepMs(uint32_t ms) override {
            ScaledClock::SleepMs(ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms / kFactor));
        }
    } patient;
    const platform::ScopedClock scoped{patient};
    sim_.SetLine({2400, true, false});
    // The first probe (9600) is its terminator and its request; the second's terminator follows.
    const uint64_t first_probe = std::string("\r\n%R1Q,0:\r\n").size();
    runner_.AtByte(first_probe + 2, [this] { runner_.Send("%R1P,0,0:0\r\n"); });
    COM_BAUD_RATE baud = COM_BAUD_9600;
    ASSERT_EQ(COM_OpenConnection(kPort, baud, 0), 0);
    EXPECT_EQ(baud, COM_BAUD_2400);
    EXPECT_EQ(Probes(), (std::vector<Probe>{{9600, 'n'}, {19200, 'n'}, {4800, 'n'}, {2400, 'e'}}));
}

}  // namespace
}  // namespace rpc_test
