// CKRV100 through a small model on a pseudo-terminal against the simulated instrument: open,
// wake-up and identification sequences, the receive and send workers with their posts, ends,
// follow-ups and failures, and the close after a transfer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/serial/krv100.h"
#include "data_exchange/drivers/serial/tests/serial_fixture.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace travan::testing {
namespace {

using instrument_sim::SerialModel;
using Area = instrument_sim::SerialMemory::Area;
using Lines = std::vector<std::string>;
using Posts = std::vector<std::pair<unsigned, uintptr_t>>;

// A model just big enough to drive the base: its wake-up and identification are the base's
// helpers for the model it stands for; its format selection sends the transfer command and,
// for the patient models, asks for the first line.
class SerialTestModel : public CKRV100 {
public:
    explicit SerialTestModel(SerialModel model) : model_(model) {}
    // Closing here and not in the base destructor matters: once this destructor has finished, a
    // virtual call from the base no longer reaches the overrides below, and refreshes and
    // last_block are gone.
    ~SerialTestModel() override { ClosePort(); }

    // The argument is ignored; the model alone picks the helper. A KX is woken with "b" among its
    // lines, a VKS600 without it, which later tests use to tell a second waking from the first.
    bool OpenAndWake(int) override {
        return model_ == SerialModel::KX600_800 ? WakeKx() : WakeWithReopen(100);
    }
    // The base's check must pass before an identification request goes out. The KX path is
    // expected to find the name without "GET//WI13", the other path sends that request.
    bool CheckInstrument() override {
        if (!CKRV100::CheckInstrument()) return false;
        return model_ == SerialModel::KX600_800 ? IdentifyKx() : IdentifyByNameRequest();
    }
    // Both failure exits return what ClosePortHandle returns, which is false, so a refused command
    // closes the port and stops the transfer in one step. For a VKS600 the flag is true: the
    // command goes out with 100 and, on a receive, "?" follows. For a KX it goes out with 0 and no
    // "?" follows.
    bool SelectFormat() override {
        const bool patient = GetReceiveFlag();
        if (!SendCommand(patient, m_strCommand, patient ? 100 : 0)) return ClosePortHandle();
        // An upload skips the "?": there the next line on the wire comes from the PC file, not
        // from the instrument.
        if (patient && m_nOperation == kReceive && !SendLine(m_port, "?", m_strEndMark))
            return ClosePortHandle();
        m_nStartCount = 1;
        return true;
    }
    bool GetReceiveFlag() override { return model_ != SerialModel::KX600_800; }
    // Only records the mode, so a test can tell a re-read after a success, {1}, from none after a
    // failure, without owning a tree.
    bool RefreshTree(int mode, int) override {
        refreshes.push_back(mode);
        return true;
    }
    // The block is copied by value before the base handles the end, so complete and
    // follow_up_answered can still be read when the worker has finished. Tests read last_block
    // only after WaitForWorkerEnd, never while a transfer runs. Params of another type leave the
    // last copy as it was.
    int OnTransferFinished(WorkerParams* params, int result) override {
        if (auto* block = dynamic_cast<SERIAL_WORKER_PARAMS*>(params)) last_block = *block;
        m_file.reset();
        return CKRV100::OnTransferFinished(params, result);
    }

    // A transfer as a model prepares it: the file open, the command and follow-up set, the
    // instrument woken.
    bool Download(const std::string& command, const std::string& path,
                  const std::string& follow_up = {}) {
        // File, command, follow-up and direction are set before the waking and the worker start,
        // since SelectFormat reads the command and the direction. The && below keeps the worker
        // from starting when the waking fails.
        m_file.reset(std::fopen(path.c_str(), "wb"));
        m_strCommand = command;
        m_strFollowUp = follow_up;
        m_nOperation = kReceive;
        return OpenAndWake(0) && StartReceiveWorker();
    }
    // Works like Download with the file opened for reading. Here the follow-up is a PC path and
    // not an instrument command: a move passes the source itself, and a complete upload deletes
    // it.
    bool Upload(const std::string& command, const std::string& path,
                const std::string& follow_up = {}) {
        m_file.reset(std::fopen(path.c_str(), "rb"));
        m_strCommand = command;
        m_strFollowUp = follow_up;
        m_nOperation = kSend;
        return OpenAndWake(0) && StartSendWorker();
    }
    // The idle pass after a worker: the re-read and the close.
    void Idle() {
        // Runs until RunQueuedJob reports that nothing is left, so a job queued by an earlier job
        // is run too.
        while (RunQueuedJob()) {
        }
    }
    // Lets a test hold a drive without going through a drop. The number, 3 in these tests, has to
    // come back as the value of one WM_DRIVE_RELEASE post.
    void Hold(int drive) { HoldDrive(drive); }

    std::vector<int> refreshes;
    SERIAL_WORKER_PARAMS last_block;

private:
    SerialModel model_;
};

struct ModelTest : ::testing::TestWithParam<SerialModel> {};

std::string Read(const std::string& path) {
    return platform::ReadFile(path).value_or("<none>");
}

// Keeps the order of the posts and their values, so a test can compare the count alone or the
// value as well.
Posts PostsOf(const FakeHost& host, unsigned message) {
    Posts out;
    for (const auto& post : host.Posts())
        if (post.first == message) out.push_back(post);
    return out;
}

// The window belongs to the caller; the host keeps a bare pointer for the test. It is good only as
// long as the driver keeps the window, so tests read it while the driver still lives, and the next
// window replaces it.
class ProgressHost : public FakeHost {
public:
    std::unique_ptr<SerialProgressWindow> MakeSerialProgressWindow(WorkerControl&) override {
        auto window = std::make_unique<RecordingProgress>();
        progress = window.get();
        return window;
    }
    RecordingProgress* progress = nullptr;
};

// These members outlive the test body, so a driver declared in a test is destroyed while the host
// and the boxes it reports to still exist. For the same reason the bodies declare the simulated
// instrument ahead of the driver.
struct SerialDriverTest : ::testing::Test {
    platform::ScriptedMessageBoxes boxes;
    ProgressHost host;
    platform::testing::ScopedTempDir pc;
    std::string Pc(const std::string& name) const { return pc.path() + "/" + name; }
};

TEST_F(SerialDriverTest, OpenWakesAndIdentifiesEachModelByItsName) {
    struct Case {
        SerialModel model;
        instrument_sim::SerialIdentity identity;
        const char* name;
        Lines wire;
    };
    // The lists hold the full exchange of an open. A KX is named with no name request, a VKS600
    // asks "GET//WI13". The Corvalis list differs from the VKS600 one just by "SET/137/1" before
    // that request and "SET/137/0" after it.
    const Lines kx_wake = {"c", "c", "b", "a", "SET/177/0", "CONF/182", "CONF/136", "CONF/180"};
    const Lines vks_wake = {"a", "c", "c", "CONF/182", "CONF/136", "CONF/137", "GET//WI13"};
    const Lines corvalis = {"a",        "c",         "c",         "CONF/182", "CONF/136",
                            "CONF/137", "SET/137/1", "GET//WI13", "SET/137/0"};
    const Case cases[] = {
        {SerialModel::KX600_800, instrument_sim::SerialIdentity::For(SerialModel::KX600_800),
         "KX600", kx_wake},
        {SerialModel::VKS600, instrument_sim::SerialIdentity::For(SerialModel::VKS600), "VKS601",
         vks_wake},
        {SerialModel::VKS600, instrument_sim::SerialIdentity::Corvalis(), "Corvalis", corvalis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedSerialInstrument sim(c.model);
        // The identity must be in place before OpenPort, since the open itself asks for it.
        sim.instrument.SetIdentity(c.identity);
        SerialTestModel driver(c.model);
        ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
        EXPECT_EQ(driver.Name(), c.name);
        EXPECT_EQ(driver.GetPortLabel(), std::string("COM3: ") + c.name);
        EXPECT_EQ(driver.VersionMajor(), 3);
        EXPECT_EQ(driver.VersionMinor(), 12);
        EXPECT_EQ(driver.FormatNumber(), 1);
        EXPECT_TRUE(driver.IsConnected());
        // Comparing the whole list also catches a line sent twice or out of order, which a search
        // would miss.
        EXPECT_EQ(sim.Lines(), c.wire);
        EXPECT_TRUE(boxes.Shown().empty());
    }
}

TEST_F(SerialDriverTest, OpenRefusesBadSettingsAndReportsAPortItCannotOpen) {
    SerialTestModel driver(SerialModel::KX600_800);
    SETTINGS settings;
    // An end mark the driver does not take, while "CR" is accepted in a later test. The settings
    // are then reset, so the second refusal can only come from the baud rate.
    settings.endMark = "LF";
    EXPECT_FALSE(driver.OpenPort("COM3", settings));
    EXPECT_TRUE(boxes.Shown().empty());  // refused before any port was opened
    settings = SETTINGS{};
    settings.baudRate = "57600";
    EXPECT_FALSE(driver.OpenPort("COM3", settings));
    EXPECT_TRUE(boxes.Shown().empty());

    // With good settings the open gets as far as the port, and now one box appears where the two
    // refusals above stayed silent.
    EXPECT_FALSE(driver.OpenPort("COM42", SETTINGS{}));  // not in the port map
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Communication error\nCannot open port");
    EXPECT_FALSE(driver.IsConnected());
}

TEST_F(SerialDriverTest, ADriverWhoseOpenWasRefusedStartsNoWorker) {
    SimulatedSerialInstrument sim(SerialModel::KX600_800);
    SerialTestModel driver(SerialModel::KX600_800);
    SETTINGS settings;
    settings.baudRate = "57600";
    ASSERT_FALSE(driver.OpenPort("COM3", settings));
    EXPECT_FALSE(driver.Download("RCV/OBSERV", Pc("obs.txt")));
    EXPECT_FALSE(driver.IsWorkerRunning());
    EXPECT_FALSE(driver.IsConnected());
}

TEST_F(SerialDriverTest, AnInstrumentThatDoesNotIdentifyLeavesThePortClosed) {
    SimulatedSerialInstrument sim(SerialModel::VKS600);
    // The part behind the "+" holds characters of a path and is not accepted as a name: the open
    // fails, the port is closed again and Name stays empty.
    sim.instrument.QueueReplies("GET//WI13", {"13+../../etc"});
    SerialTestModel driver(SerialModel::VKS600);
    EXPECT_FALSE(driver.OpenPort("COM3", SETTINGS{}));
    EXPECT_FALSE(driver.IsConnected());
    EXPECT_TRUE(driver.Name().empty());
}

TEST_F(SerialDriverTest, TheWireFollowsTheLineSettingsAndEndMark) {
    SimulatedSerialInstrument sim(SerialModel::KX600_800);
    // Instrument and driver get matching values, end mark included. A mismatch leaves the waking
    // without an answer, as the second driver shows.
    sim.instrument.SetEndMark("\r");
    sim.instrument.SetLine({19200, true, true, false});
    SETTINGS settings;
    settings.baudRate = "19200";
    settings.endMark = "CR";
    settings.stopBits = "2";
    settings.parity = 2;
    SerialTestModel driver(SerialModel::KX600_800);
    ASSERT_TRUE(driver.OpenPort("COM3", settings));
    EXPECT_EQ(driver.EndMark(), "\r");
    EXPECT_EQ(driver.Name(), "KX600");
    // At other settings the instrument hears nothing it understands.
    SerialTestModel other(SerialModel::KX600_800);
    // Both drivers reach the same pseudo-terminal through COM3, so the first gives it up before
    // the second tries. The failure is then due to the settings and not to a port in use.
    driver.ClosePortHandle();
    EXPECT_FALSE(other.OpenPort("COM3", SETTINGS{}));
}

TEST_F(SerialDriverTest, ADownloadWritesEachLineAndSendsTheFollowUpAfterACompleteEnd) {
    SimulatedSerialInstrument sim(SerialModel::KX600_800);
    sim.instrument.Memory().Write(Area::Jobs, 1, "measurements", "L1\nL2\nL3\n");
    // Filler lines are switched on, yet the file and the counters below must show just the three
    // data lines.
    sim.instrument.SetFillerLines(true);
    SerialTestModel driver(SerialModel::KX600_800);
    ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    driver.Hold(3);
    ASSERT_TRUE(driver.Download("RCV/OBSERV", Pc("obs.txt"), "ERASE/OBSERV"));
    ASSERT_TRUE(WaitForWorkerEnd(driver));
    EXPECT_EQ(driver.LastResult(), 0);
    EXPECT_EQ(Read(Pc("obs.txt")), "L1\r\nL2\r\nL3\r\n");
    ASSERT_NE(host.progress, nullptr);
    // One counter message per data line, from 1 to 3, under WM_USER + 1; an upload counts under
    // WM_USER + 4.
    EXPECT_EQ(host.progress->Counters(),
              (std::vector<std::pair<unsigned, uint64_t>>{
                  {WM_USER + 1, 1}, {WM_USER + 1, 2}, {WM_USER + 1, 3}}));
    ASSERT_EQ(host.progress->setups.size(), 1u);
    EXPECT_EQ(host.progress->setups[0].file_type_id, unsigned(IDS_RECEIVING));
    EXPECT_EQ(host.progress->setups[0].button_id, unsigned(IDS_RECEIVE));
    EXPECT_EQ(host.progress->setups[0].start_count, 1u);
    EXPECT_TRUE(driver.last_block.follow_up_answered);
    // The simulator carries out the erase, so the emptied memory shows that the command was not
    // only sent but taken.
    EXPECT_EQ(sim.instrument.Memory().Read(Area::Jobs, 1, "measurements"), "");
    const Lines wire = sim.Lines();
    ASSERT_GE(wire.size(), 2u);
    EXPECT_EQ(wire.back(), "ERASE/OBSERV");
    EXPECT_EQ(PostsOf(host, WM_RECEIVE_ENDED).size(), 1u);
    EXPECT_EQ(PostsOf(host, WM_DRIVE_RELEASE), (Posts{{WM_DRIVE_RELEASE, 3}}));

    // The re-read of the branch and the close come on the user-interface thread's idle pass.
    EXPECT_TRUE(driver.IsConnected());
    driver.Idle();
    EXPECT_EQ(driver.refreshes, std::vector<int>{1});
    EXPECT_FALSE(driver.IsConnected());
}

// The erase of a move refused with an error reply the exchange accepts: the data arrived, but
// the follow-up does not count as done.
TEST_F(SerialDriverTest, AFollowUpAnsweredWithAnErrorIsNotDone) {
    SimulatedSerialInstrument sim(SerialModel::KX600_800);
    sim.instrument.Memory().Write(Area::Jobs, 1, "measurements", "L1\n");
    // The queued reply takes the place of the instrument's own handling, so nothing is erased and
    // "L1\n" stays in memory.
    sim.instrument.QueueReplies("ERASE/OBSERV", {"@E150"});
    SerialTestModel driver(SerialModel::KX600_800);
    ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    ASSERT_TRUE(driver.Download("RCV/OBSERV", Pc("obs.txt"), "ERASE/OBSERV"));
    ASSERT_TRUE(WaitForWorkerEnd(driver));
    EXPECT_EQ(driver.LastResult(), 0);
    EXPECT_EQ(Read(Pc("obs.txt")), "L1\r\n");
    // The result 0 and complete speak for the data alone; whether the erase was done has to be
    // read from follow_up_answered.
    EXPECT_TRUE(driver.last_block.complete);
    EXPECT_FALSE(driver.last_block.follow_up_answered);
    EXPECT_EQ(sim.instrument.Memory().Read(Area::Jobs, 1, "measurements"), "L1\n");
}

// Each row: a fault of the instrument during a patient model's download. None of them is a
// complete download: the result is a failure and no erase follows.
TEST_F(SerialDriverTest, ADownloadThatDoesNotEndNormallyFailsAndErasesNothing) {
    // `written` is what the PC file holds at the end; `silent` tells whether the fault also leads
    // to a new waking and one WM_INSTRUMENT_SILENT post.
    struct Case {
        const char* name;
        std::function<void(instrument_sim::SerialCommandInstrument&)> fault;
        const char* written;
        bool silent;
    };
    // The last argument of QueueReplies lets that many matching lines through first. With 1, the
    // first "?" brings L1 as usual and the second meets the fault, hence "L1\r\n" in the file.
    // Without it the first "?" is hit and the file stays empty.
    const Case cases[] = {
        {"a warning in place of the first line", [](auto& i) { i.QueueReplies("?", {"@W105"}); },
         "", false},
        {"an error line after one line", [](auto& i) { i.QueueReplies("?", {"@E150"}, 1); },
         "L1\r\n", false},
        // No instrument sends a line that long: it is dropped and the instrument woken again.
        {"an overlong line after one line",
         [](auto& i) { i.QueueReplies("?", {std::string(9000, 'x')}, 1); }, "L1\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host keeps its posts over the rows, so each row counts only what it adds.
        const size_t silent_before = PostsOf(host, WM_INSTRUMENT_SILENT).size();
        SimulatedSerialInstrument sim(SerialModel::VKS600);
        sim.instrument.Memory().SetName(Area::Jobs, 1, "JOB");
        sim.instrument.Memory().Write(Area::Jobs, 1, "measurements", "L1\nL2\nL3\n");
        SerialTestModel driver(SerialModel::VKS600);
        ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
        c.fault(sim.instrument);
        ASSERT_TRUE(driver.Download("JOB/RCV/OBSERV/1", Pc("job.txt"), "JOB/ERASE/OBSERV/1"));
        ASSERT_TRUE(WaitForWorkerEnd(driver, 20));
        EXPECT_EQ(driver.LastResult(), 1);
        EXPECT_EQ(Read(Pc("job.txt")), c.written);
        EXPECT_EQ(sim.instrument.Memory().Read(Area::Jobs, 1, "measurements"), "L1\nL2\nL3\n");
        for (const auto& line : sim.Lines()) EXPECT_NE(line, "JOB/ERASE/OBSERV/1");
        EXPECT_EQ(PostsOf(host, WM_INSTRUMENT_SILENT).size() - silent_before, c.silent ? 1u : 0u);
        if (c.silent) {
            const Lines wire = sim.Lines();
            // Opening a VKS600 sends no "b", so the first one on the wire marks the waking after
            // the fault.
            const auto b = std::find(wire.begin(), wire.end(), "b");
            ASSERT_NE(b, wire.end());
            EXPECT_EQ(Lines(b, std::min(b + 3, wire.end())), (Lines{"b", "a", "SET/177/0"}));
        }
        EXPECT_FALSE(driver.IsConnected());  // a failure closes at once
        driver.Idle();
        EXPECT_TRUE(driver.refreshes.empty());
    }
}

TEST_F(SerialDriverTest, AnInstrumentFallingSilentIsWokenAgainAndTheDownloadFails) {
    SimulatedSerialInstrument sim(SerialModel::KX600_800);
    sim.instrument.Memory().Write(Area::Jobs, 1, "measurements", "L1\nL2\nL3\n");
    // L1 and L2 pass, then nothing comes. The two lines stay in the file, but a silence is not an
    // end, so the result is a failure and the erase is withheld.
    sim.instrument.SilenceAfterDataLines(2);
    SerialTestModel driver(SerialModel::KX600_800);
    ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    ASSERT_TRUE(driver.Download("RCV/OBSERV", Pc("obs.txt"), "ERASE/OBSERV"));
    ASSERT_TRUE(WaitForWorkerEnd(driver, 20));
    EXPECT_EQ(driver.LastResult(), 1);
    EXPECT_EQ(Read(Pc("obs.txt")), "L1\r\nL2\r\n");
    EXPECT_EQ(PostsOf(host, WM_INSTRUMENT_SILENT).size(), 1u);
    const Lines wire = sim.Lines();
    ASSERT_GE(wire.size(), 6u);
    // Cleared twice, then woken again; no erase.
    EXPECT_EQ(Lines(wire.end() - 6, wire.end()), (Lines{"c", "c", "b", "a", "SET/177/0", "c"}));
    EXPECT_EQ(sim.instrument.Memory().Read(Area::Jobs, 1, "measurements"), "L1\nL2\nL3\n");
    EXPECT_FALSE(driver.IsConnected());
}

// A PC file that cannot take the data: the download fails with the box, and a move erases
// nothing on the instrument.
TEST_F(SerialDriverTest, ADownloadThePcCannotWriteFailsAndErasesNothing) {
    SimulatedSerialInstrument sim(SerialModel::KX600_800);
    sim.instrument.Memory().Write(Area::Jobs, 1, "measurements", "L1\nL2\n");
    SerialTestModel driver(SerialModel::KX600_800);
    ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    // On Linux /dev/full opens like a file but refuses the data. The eight bytes "L1\r\nL2\r\n"
    // fit into a stdio buffer, so the error may show only at the flush, and it still has to be
    // noticed before the erase goes out.
    ASSERT_TRUE(driver.Download("RCV/OBSERV", "/dev/full", "ERASE/OBSERV"));
    ASSERT_TRUE(WaitForWorkerEnd(driver, 20));
    EXPECT_EQ(driver.LastResult(), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Communication error\nGeneral Error. Please try again!");
    EXPECT_EQ(boxes.Shown()[0].caption, "Error");
    for (const auto& line : sim.Lines()) EXPECT_NE(line, "ERASE/OBSERV");
    EXPECT_EQ(sim.instrument.Memory().Read(Area::Jobs, 1, "measurements"), "L1\nL2\n");
    EXPECT_FALSE(driver.IsConnected());
}

// An instrument that stays silent to the waking after silence: closing the port does not wait
// for the waking's patient exchanges to give up.
TEST_F(SerialDriverTest, ClosingThePortEndsTheWakingAfterSilence) {
    SimulatedSerialInstrument sim(SerialModel::KX600_800);
    sim.instrument.Memory().Write(Area::Jobs, 1, "measurements", "L1\nL2\n");
    sim.instrument.SilenceAfterDataLines(1);
    SerialTestModel driver(SerialModel::KX600_800);
    ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    ASSERT_TRUE(driver.Download("RCV/OBSERV", Pc("obs.txt"), "ERASE/OBSERV"));
    // The waking inside Download was still answered; from here on nothing is, so the waking after
    // the silence hangs on its first line.
    sim.instrument.SetSilent(true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits, for at most 20 seconds, until that second waking has sent "b".
    while (sim.Lines().back() != "b" && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(sim.Lines().back(), "b");
    // The pause puts the worker well inside its wait for the answer, the wait that ClosePort must
    // cut short.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    driver.ClosePort();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(driver.LastResult(), 1);
    EXPECT_EQ(Read(Pc("obs.txt")), "L1\r\n");
    // The waking stops at the cancel; the failed transfer's clearing follows.
    const Lines wire = sim.Lines();
    // Opening a KX sends "b" as well, so the search runs from the back to find the last one.
    // base() points one past the element found, hence the - 1.
    const auto b = std::find(wire.rbegin(), wire.rend(), "b").base() - 1;
    EXPECT_EQ(Lines(b, wire.end()), (Lines{"b", "c"}));
    EXPECT_TRUE(PostsOf(host, WM_INSTRUMENT_SILENT).empty());
    EXPECT_FALSE(driver.IsConnected());
}

TEST_F(SerialDriverTest, ALastLineEndingInCtrlZWithoutEndMarkCompletesTheDownload) {
    SimulatedSerialInstrument sim(SerialModel::KX600_800);
    sim.instrument.Memory().Write(Area::Codes, 1, "data", "C1\nC2\n");
    // The Ctrl-Z counts as the normal end and not as data: C2 is written without it and with CR LF
    // added, and the erase follows.
    sim.instrument.SetLastLineCtrlZ(true);
    SerialTestModel driver(SerialModel::KX600_800);
    ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    ASSERT_TRUE(driver.Download("RCV/CODES", Pc("codes.tmp"), "ERASE/CODES"));
    ASSERT_TRUE(WaitForWorkerEnd(driver, 20));
    EXPECT_EQ(driver.LastResult(), 0);
    EXPECT_EQ(Read(Pc("codes.tmp")), "C1\r\nC2\r\n");
    EXPECT_EQ(sim.Lines().back(), "ERASE/CODES");
}

TEST_F(SerialDriverTest, ACancelledDownloadFailsWithoutTheFollowUp) {
    SimulatedSerialInstrument sim(SerialModel::VKS600);
    sim.instrument.Memory().SetName(Area::Jobs, 1, "JOB");
    sim.instrument.Memory().Write(Area::Jobs, 1, "measurements", "L1\nL2\n");
    sim.instrument.SilenceAfterDataLines(1);
    SerialTestModel driver(SerialModel::VKS600);
    ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    ASSERT_TRUE(driver.Download("JOB/RCV/OBSERV/1", Pc("job.txt"), "JOB/ERASE/OBSERV/1"));
    // Time for L1 to arrive and for the worker to wait on the silent instrument. ClosePort must
    // cancel that wait and not sit it out.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    driver.ClosePort();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(driver.LastResult(), 1);
    EXPECT_EQ(Read(Pc("job.txt")), "L1\r\n");
    for (const auto& line : sim.Lines()) EXPECT_NE(line, "JOB/ERASE/OBSERV/1");
    // A cancel is not reported as silence, although the instrument had stopped answering.
    EXPECT_TRUE(PostsOf(host, WM_INSTRUMENT_SILENT).empty());
    EXPECT_FALSE(driver.IsConnected());
}

TEST_F(SerialDriverTest, ACompleteUploadArrivesLineByLineAndRemovesTheSourceOfAMove) {
    SimulatedSerialInstrument sim(SerialModel::VKS600);
    sim.instrument.Memory().SetName(Area::Jobs, 2, "SITE");
    const std::string source = pc.Write("points.qxf", "P1 1 2\r\nP2 3 4\r\nP3 5 6\r\n");
    SerialTestModel driver(SerialModel::VKS600);
    ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    // The source is given twice: once to be read, once as the follow-up that deletes it.
    ASSERT_TRUE(driver.Upload("JOB/SND/COORD/2", source, source));
    ASSERT_TRUE(WaitForWorkerEnd(driver));
    EXPECT_EQ(driver.LastResult(), 0);
    EXPECT_EQ(sim.instrument.Memory().Read(Area::Jobs, 2, "fixed"), "P1 1 2\nP2 3 4\nP3 5 6\n");
    EXPECT_FALSE(std::filesystem::exists(source));
    ASSERT_NE(host.progress, nullptr);
    EXPECT_EQ(host.progress->Counters().size(), 3u);
    EXPECT_EQ(host.progress->Counters().front(), (std::pair<unsigned, uint64_t>{WM_USER + 4, 1}));
    EXPECT_EQ(host.progress->setups[0].file_type_id, unsigned(IDS_SENDING));
    EXPECT_EQ(host.progress->setups[0].start_count, 0u);
    EXPECT_EQ(PostsOf(host, WM_SEND_ENDED).size(), 1u);
}

// Each row: a reply the exchange sends a line again after (with a clearing before it or
// without). The instrument keeps the upload going and stores every line once.
TEST_F(SerialDriverTest, AnUploadLineSentAgainArrivesOnce) {
    for (const char* reply : {"@E100", "@E112", "@W127"}) {
        SCOPED_TRACE(reply);
        SimulatedSerialInstrument sim(SerialModel::VKS600);
        sim.instrument.Memory().SetName(Area::Jobs, 2, "SITE");
        const std::string source = pc.Write("points.qxf", "P1 1 2\nP2 3 4\nP3 5 6\n");
        SerialTestModel driver(SerialModel::VKS600);
        ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
        // QueueReplies goes by the start of the line, so "P2" catches "P2 3 4" once, and that
        // sending is not stored. The repeat is handled by the instrument itself, which makes two
        // on the wire and one in memory.
        sim.instrument.QueueReplies("P2", {reply});
        ASSERT_TRUE(driver.Upload("JOB/SND/COORD/2", source));
        ASSERT_TRUE(WaitForWorkerEnd(driver));
        EXPECT_EQ(driver.LastResult(), 0);
        EXPECT_EQ(sim.instrument.Memory().Read(Area::Jobs, 2, "fixed"), "P1 1 2\nP2 3 4\nP3 5 6\n");
        const Lines wire = sim.Lines();
        EXPECT_EQ(std::count(wire.begin(), wire.end(), "P2 3 4"), 2);
        EXPECT_TRUE(boxes.Shown().empty());
    }
}

TEST_F(SerialDriverTest, ACancelledUploadKeepsTheSourceOfAMove) {
    SimulatedSerialInstrument sim(SerialModel::VKS600);
    sim.instrument.Memory().SetName(Area::Jobs, 2, "SITE");
    std::string points;
    // 2000 lines keep the upload busy long enough for the silence to fall into the middle of it.
    for (int i = 0; i < 2000; ++i) points += "P" + std::to_string(i) + " 1 2\n";
    const std::string source = pc.Write("points.qxf", points);
    SerialTestModel driver(SerialModel::VKS600);
    ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    ASSERT_TRUE(driver.Upload("JOB/SND/COORD/2", source, source));
    sim.instrument.SetSilent(true);  // the next line waits for its answer
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    driver.ClosePort();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(driver.LastResult(), 1);
    EXPECT_TRUE(std::filesystem::exists(source));
    // "\x1A" is the line that closes an upload. Sent after a cancel it would end a part as if it
    // were the whole.
    for (const auto& line : sim.Lines()) EXPECT_NE(line, "\x1A");
    EXPECT_FALSE(driver.IsConnected());
}

// Each row: how the instrument fails an upload. The move's source stays in every case.
TEST_F(SerialDriverTest, AFailedUploadFailsAndKeepsTheSource) {
    struct Case {
        const char* name;
        std::function<void(instrument_sim::SerialCommandInstrument&)> fault;
    };
    // The first two rows fail on a data line, the others on the closing Ctrl-Z, when the data has
    // already gone out. Even then the source must stay, because only a good answer to the end
    // shows that the upload was kept.
    const Case cases[] = {
        {"memory full on a line", [](auto& i) { i.QueueReplies("P2", {"@E174"}); }},
        {"error reply to a line", [](auto& i) { i.QueueReplies("P2", {"@E150"}); }},
        {"the end is refused", [](auto& i) { i.QueueReplies("\x1A", {"@E150"}); }},
        {"the end is not answered",
         [](auto& i) { i.QueueReplies("\x1A", {std::string(9000, 'x')}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedSerialInstrument sim(SerialModel::VKS600);
        sim.instrument.Memory().SetName(Area::Jobs, 2, "SITE");
        const std::string source = pc.Write("points.qxf", "P1 1 2\nP2 3 4\n");
        SerialTestModel driver(SerialModel::VKS600);
        ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
        c.fault(sim.instrument);
        ASSERT_TRUE(driver.Upload("JOB/SND/COORD/2", source, source));
        ASSERT_TRUE(WaitForWorkerEnd(driver, 40));
        EXPECT_EQ(driver.LastResult(), 1);
        EXPECT_TRUE(std::filesystem::exists(source));
        EXPECT_FALSE(driver.IsConnected());
        // The window goes after a failure too: it holds the launcher's "Active" at 0.
        ASSERT_NE(host.progress, nullptr);
        EXPECT_GE(host.progress->hides, 1);
        // Boxes of a failed row must not carry over into the next one.
        boxes.Clear();
    }
}

TEST_F(SerialDriverTest, ClosePortHandleReleasesTheHeldDrive) {
    SimulatedSerialInstrument sim(SerialModel::KX600_800);
    SerialTestModel driver(SerialModel::KX600_800);
    ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    driver.Hold(3);
    // False is no error here: SelectFormat relies on it to close the port and fail in one
    // statement.
    EXPECT_FALSE(driver.ClosePortHandle());
    EXPECT_EQ(PostsOf(host, WM_DRIVE_RELEASE), (Posts{{WM_DRIVE_RELEASE, 3}}));
    EXPECT_FALSE(driver.IsConnected());
    driver.ClosePortHandle();
    EXPECT_EQ(PostsOf(host, WM_DRIVE_RELEASE).size(), 1u);  // once only
}

}  // namespace
}  // namespace travan::testing
