// Extended operations: started by the PC, ended by the instrument's request or by an abort.
#include <string>
#include <vector>

#include "instrument_rpc/tests/link_fixture.h"

namespace rpc_test {
namespace {

// A progress window that records what the library did to it.
struct WindowLog {
    // Calls are kept in order as one list, with texts stored as id:text, so a test can compare the
    // whole sequence at once.
    std::vector<std::string> events;
    void (*abort)() = nullptr;
    bool visible = false;
};
// The window factory is a plain function pointer with no context argument, so a window can reach
// the fixture's log only through this global. It must be set before a window is made and stay set
// until the last one is destroyed.
WindowLog* g_log = nullptr;

class FakeWindow : public EroWindow {
public:
    void SetStaticText(int id, const char* text) override {
        g_log->events.push_back(std::to_string(id) + ":" + text);
    }
    void DisableAbortButton() override { g_log->events.push_back("disable"); }
    void PumpOne() override {}
    ~FakeWindow() override { g_log->events.push_back("destroy"); }
};

// The window is handed over to the library, which has to delete it: the destructor then logs
// "destroy" as the last event.
EroWindow* MakeWindow(bool visible, COM_WINDOW, void (*on_abort)()) {
    g_log->visible = visible;
    g_log->abort = on_abort;
    return new FakeWindow;
}

class EroTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        g_log = &log_;
        sim_.SetHandler(
            32768, [](const instrument_sim::rpc::Request&, instrument_sim::rpc::ArgReader&,
                      instrument_sim::rpc::ResultWriter&) { return instrument_sim::rpc::Reply{}; });
        Connect();
    }
    void TearDown() override {
        COM_SetEroWindowFactory(nullptr);
        // COM_End runs in here, and a window destroyed by it would still write through g_log, so
        // the pointer is cleared only afterwards.
        LinkTest::TearDown();
        g_log = nullptr;
    }
    WindowLog log_;
};

TEST_F(EroTest, FinishRequestEndsWithTheResultAfterAnAcknowledge) {
    ASSERT_EQ(StartERO(0), 0);
    // Dropping the traffic of StartERO leaves only the two acknowledges to count: 15 + 12 = 27
    // bytes.
    runner_.Recorder().Clear();
    runner_.Send("%R1Q,5,0:\r\n");  // refused with 3081, the operation goes on
    runner_.Send("%R1Q,65535,0:7\r\n");
    short result = 0;
    EXPECT_EQ(COM_RunERO(result), 3099);
    EXPECT_EQ(result, 7);
    ASSERT_TRUE(runner_.Recorder().WaitFromPc(27, 2000));
    EXPECT_EQ(FromPc(), "%R1P,0,0:3081\r\n%R1P,0,0:0\r\n");
    short complex = 0;
    VB_COM_GetComplexEROResult(complex);
    EXPECT_EQ(complex, 7);
}

TEST_F(EroTest, AbortRequestEndsTheOperation) {
    ASSERT_EQ(COM_Abort(), 3106) << "nothing to abort yet";
    ASSERT_EQ(StartERO(0), 0);
    runner_.Send("%R1Q,8,0:\r\n");
    short result = 0;
    EXPECT_EQ(COM_RunERO(result), 8);
    EXPECT_EQ(COM_Abort(), 3106);
}

TEST_F(EroTest, UnansweredAbortEndsAfterFourSecondsEvenWithoutAWindow) {
    ASSERT_EQ(StartERO(0), 0);
    runner_.Recorder().Clear();
    ASSERT_EQ(COM_Abort(), 0);
    ASSERT_EQ(COM_Abort(), 0);  // sends again, restarts the wait
    // Each abort is 11 characters plus CR LF, so two of them make 2 x 13 = 26 bytes.
    ASSERT_TRUE(runner_.Recorder().WaitFromPc(26, 2000));
    EXPECT_EQ(FromPc(), "%R1Q,32767:\r\n%R1Q,32767:\r\n");
    short result = 0;
    EXPECT_EQ(COM_RunERO(result), 8);
}

TEST_F(EroTest, WindowShowsProgressAndAbortDisablesItsButton) {
    // The factory has to be in place before StartERO makes the window. The FALSE flag only hides
    // it: the window is still created and logged.
    COM_SetEroWindowFactory(MakeWindow);
    COM_SetERODlgFlag(FALSE);
    ASSERT_EQ(StartERO(0), 0);
    EXPECT_FALSE(log_.visible);
    ASSERT_NE(log_.abort, nullptr);
    log_.abort();  // the Abort button
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"1002:Transmitting Data...",
                                        "-1:Abort Requested.\nPlease Wait...", "disable"}));
    runner_.Send("%R1Q,32767,0:\r\n");
    short result = 0;
    EXPECT_EQ(COM_RunERO(result), 8);
    EXPECT_EQ(log_.events.back(), "destroy");
}

}  // namespace
}  // namespace rpc_test
