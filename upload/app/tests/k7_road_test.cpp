// A VK70's firmware road as a user walks it under the launcher: "transfer files" opens the K7
// firmware kind dialog, "..." Qt's own file dialog, where the user types the file's path; Start
// loads it into the simulated K7 instrument on the far end of a pseudo-terminal, and OK closes
// the transfer dialog. Until the port settings sheet has been shown the engine takes the USB
// connection; after it, the serial port, and with no instrument there the connection error
// box comes up, which the launcher's timer closes without the user.
#include <signal.h>

#include <functional>
#include <optional>

#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "upload/app/tests/road_fixture.h"
#include "upload/engine/k7/firmware_file.h"

namespace {

using ulmar::road::Rect;
using ulmar::road::WaitUntil;
using ulmar::road::WindowId;

constexpr char kK7Caption[] = "system software uploading";

// A process of the test's own stopped while this lives, going on again after.
class HeldProcess {
public:
    explicit HeldProcess(long pid) : pid_(pid_t(pid)) { ::kill(pid_, SIGSTOP); }
    ~HeldProcess() { ::kill(pid_, SIGCONT); }
    HeldProcess(const HeldProcess&) = delete;
    HeldProcess& operator=(const HeldProcess&) = delete;

private:
    pid_t pid_;
};

class K7Road : public ulmar::road::UlmarRoad {
protected:
    void SetUp() override { settings_.baudRate = "115200"; }
    void TearDown() override {
        run_.reset();  // the launcher and the program end first: they hold the port
        runner_.Stop();
        EndRoad();
    }
    // The installation with the VK70 on COM`port`, the simulator on COM3 and on the USB
    // connection, COM4 a port with nothing on its far end.
    void Begin(int port) {
        ASSERT_NO_FATAL_FAILURE(Install("VK70", settings_, port));
        ASSERT_TRUE(free_port_.Ok());
        MapPorts(true);
        ASSERT_TRUE(runner_.Start());
        ASSERT_TRUE(platform::MakeDirs(tools_ + "/firmware"));
        firmware_ = tools_ + "/firmware/system.fw";
        image_ = ulmar::k7::BuildFirmwareFile(std::string(20000, 'f'), 20000);
        ASSERT_TRUE(platform::WriteFileAtomically(firmware_, image_));
        ASSERT_NO_FATAL_FAILURE(StartUlmar());
    }
    // "transfer files", the file chosen in the file dialog by its typed path, then Start;
    // `before_start` runs right before the key that starts. Start closes the dialog at once
    // unless `start_closes` is false (the check of the instrument before a transfer shows its
    // box first).
    void ChooseFirmwareAndStart(const char* picture, const std::function<void()>& before_start = {},
                                bool start_closes = true) {
        ASSERT_NO_FATAL_FAILURE(Choose(0));
        const WindowId dialog = WaitForWindow(kK7Caption);
        ASSERT_NE(dialog, 0u) << "no K7 firmware kind dialog";
        ASSERT_NO_FATAL_FAILURE(Look(dialog, picture));
        EXPECT_EQ(GetActiveFlag(), 1u);  // the dialog leaves "Active" alone
        // From the kind buttons past the path box to "...".
        Key(XK_Tab);
        Key(XK_Tab);
        Key(XK_space);
        const WindowId files = WaitForNewWindow({dialog});
        ASSERT_NE(files, 0u) << "no file dialog";
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, files); }));
        platform::Sleep(300);
        brevant::testing::TypeText(x11_, firmware_);
        Key(XK_Return);
        ASSERT_TRUE(WaitUntil([&] { return !x11_.IsShown(files); }))
            << "the file stayed open; shown:" << ShownTitles();
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, dialog); }));
        if (before_start) before_start();
        Key(XK_Return);  // Start
        if (start_closes) {
            ASSERT_TRUE(WaitUntil([&] { return !x11_.IsShown(dialog); }))
                << "Start did nothing; shown:" << ShownTitles();
        }
    }
    // The settings sheet takes the selected slot as a place in the list of ports that open:
    // COM1 to COM4 are there while it shows.
    void MapPorts(bool with_com4) {
        const std::string free = free_port_.SlavePath();
        std::string ports = "[Ports]\nCOM1=" + free + "\nCOM2=" + free +
                            "\nCOM3=" + pty_.SlavePath() + "\nUSB=" + pty_.SlavePath() + "\n";
        if (with_com4) ports += "COM4=" + free + "\n";
        ASSERT_TRUE(platform::WriteFileAtomically(platform::WindowsDir() + "/ports.ini", ports));
    }
    // Whether the transfer dialog `w` shows a button in the place of its OK and Cancel, the
    // middle of its bottom (empty while the worker goes on without either).
    bool ButtonShown(WindowId w) const {
        Rect r{};
        return x11_.Geometry(w, r) &&
               brevant::testing::ColoursIn(x11_, w, {r.width / 2 - 20, r.height - 40, 40, 20}) > 1;
    }
    bool Requested(const std::string& number) const {
        for (const std::string& line : sim_.Snapshot().requests)
            if (line.find("," + number) != std::string::npos) return true;
        return false;
    }

    SETTINGS settings_;
    instrument_sim::PtyPair free_port_;
    instrument_sim::K7Instrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
    std::string firmware_;
    std::string image_;
};

TEST_F(K7Road, TheFirmwareChosenInTheDialogIsLoadedOverUsb) {
    ASSERT_NO_FATAL_FAILURE(Begin(3));
    ASSERT_NO_FATAL_FAILURE(ChooseFirmwareAndStart("ulmar_road_k7_dialog"));

    const WindowId transfer = WaitForWindow(kK7Caption);
    ASSERT_NE(transfer, 0u) << "no transfer dialog";
    ASSERT_TRUE(WaitUntil([&] { return Requested("30004"); }, 60000)) << "no finishing request";
    EXPECT_TRUE(sim_.Snapshot().image == image_);
    // OK shows once the worker has told the end, a moment after the instrument heard the
    // finishing request; a Return before it presses nothing.
    ASSERT_TRUE(WaitUntil([&] { return ButtonShown(transfer); })) << "no OK";
    ASSERT_NO_FATAL_FAILURE(Look(transfer, "ulmar_road_k7_done"));
    EXPECT_EQ(GetActiveFlag(), 0u);  // the transfer dialog is up
    Key(XK_Return);                  // OK
    ASSERT_TRUE(WaitUntil([&] { return !x11_.IsShown(transfer); }))
        << "OK did nothing; shown:" << ShownTitles();
    EXPECT_TRUE(WaitUntil([&] { return GetActiveFlag() == 1u; }));
}

TEST_F(K7Road, TheLaunchersTimerClosesTheConnectionErrorBox) {
    ASSERT_NO_FATAL_FAILURE(Begin(4));
    // The port settings sheet, shown and cancelled: from now on the engine takes the port.
    Rect frame{};
    ASSERT_TRUE(x11_.Geometry(window_, frame));
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, window_); }));
    brevant::testing::Click(x11_, {frame.x + 20, frame.y + 10});
    platform::Sleep(400);
    Key(XK_Right);  // "View"
    Key(XK_Right);  // "instrument"
    Key(XK_Down);
    Key(XK_Return);
    const WindowId sheet = WaitForWindow("Communication Settings");
    ASSERT_NE(sheet, 0u) << "no port settings sheet";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, sheet); }));
    Key(XK_Escape);
    ASSERT_TRUE(WaitForWindowGone("Communication Settings"));
    MapPorts(false);  // the instrument's cable is unplugged: COM4 no longer opens

    // The launcher is held still until the box has been seen: its timer may close the box
    // before a loaded machine lets the test look for it.
    std::optional<HeldProcess> held;
    ASSERT_NO_FATAL_FAILURE(ChooseFirmwareAndStart(
        "ulmar_road_k7_dialog_com4", [&] { held.emplace(run_->brevant.Pid()); }, false));

    // Start checks the instrument first: the connection fails with its box, before any
    // transfer.
    const WindowId box = WaitForWindow("OpenConnection");
    ASSERT_NE(box, 0u) << "no connection error box; shown:" << ShownTitles();
    ASSERT_NO_FATAL_FAILURE(Look(box, "ulmar_road_k7_not_connected"));
    held.reset();
    // Closed without the user: nothing but the launcher's timer (500 ms) closes it, so the wait
    // may last as long as a loaded machine takes to run the launcher again.
    EXPECT_TRUE(WaitUntil([&] { return !x11_.IsShown(box); })) << "the box stayed";
    // The failed check ends the dialog, and no transfer starts.
    EXPECT_TRUE(WaitForWindowGone(kK7Caption)) << "the dialog stayed";
    EXPECT_EQ(WaitForWindow(kK7Caption, 2000), 0u) << "a transfer started";
    EXPECT_TRUE(sim_.Snapshot().requests.empty());
    EXPECT_TRUE(WaitUntil([&] { return GetActiveFlag() == 1u; }));
}

}  // namespace
