// The driver base through a test driver: events, the joined worker, busy flag, job queue,
// the hold on a PC drive, and the questions a worker asks.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data_exchange/drivers/driver_services.h"
#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/tests/fakes.h"
#include "data_exchange/drivers/tests/test_driver.h"
#include "platform/message_box.h"
#include "platform/serial_port.h"
#include "platform/testing/pty.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace travan::testing {
namespace {

using Posts = std::vector<std::pair<unsigned, uintptr_t>>;

// Waits until the driver's worker has gone (its thread may still be joining).
bool WaitForWorkerEnd(const CKRV& driver) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (driver.IsWorkerRunning())
        if (std::chrono::steady_clock::now() > until)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

std::vector<std::string> WorkerCalls(const CTestDriver& driver) {
    std::vector<std::string> workers;
    for (const std::string& call : driver.Calls())
        if (call.rfind("worker ", 0) == 0) workers.push_back(call);
    return workers;
}

struct DriverTest : ::testing::Test {
    FakeHost host;
    platform::ScriptedMessageBoxes boxes;
    CTestDriver driver;
    void SetUp() override { ASSERT_TRUE(driver.OpenPort("COM3", SETTINGS{})); }
};

TEST_F(DriverTest, ASecondOpenKeepsTheEventsAndClearsTheLastResult) {
    TRANSFER_EVENTS* events = driver.Events();
    ASSERT_NE(events, nullptr);
    driver.worker_result = 7;
    ASSERT_TRUE(driver.Transfer("/pc/a", 0, "COM3\\A", 0, 0, 0));
    ASSERT_TRUE(WaitForWorkerEnd(driver));
    EXPECT_EQ(driver.LastResult(), 7);

    EXPECT_TRUE(driver.OpenPort("COM3", SETTINGS{}));
    EXPECT_EQ(driver.Events(), events);
    EXPECT_EQ(driver.LastResult(), 0);
}

TEST_F(DriverTest, BusyFromTheTransferUntilTheWorkerHasFinished) {
    driver.SetGateOpen(false);
    ASSERT_TRUE(driver.Transfer("/pc/a", 0, "COM3\\A", 0, 0, 0));
    ASSERT_TRUE(driver.WaitUntilWorking());
    EXPECT_TRUE(driver.IsBusy());
    EXPECT_TRUE(driver.IsWorkerRunning());
    // A second transfer through the readiness check is refused while the port is in use.
    EXPECT_FALSE(CKRV::CheckSourceAndIdle("/pc/b", driver));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Communication error\nCOM port is used by another thread.");

    driver.SetGateOpen(true);
    ASSERT_TRUE(WaitForWorkerEnd(driver));
    EXPECT_FALSE(driver.IsBusy());
    EXPECT_TRUE(driver.BusyWhileFinishing());  // the driver's own end step still saw it busy
}

TEST_F(DriverTest, ClosePortCancelsAndReturnsOnlyAfterTheWorkersLastSteps) {
    driver.ClosePort();  // no worker: at once
    driver.SetGateOpen(false);
    ASSERT_TRUE(driver.Transfer("/pc/a", 0, "COM3\\A", 0, 0, 0));
    ASSERT_TRUE(driver.WaitUntilWorking());
    driver.ClosePort();
    // OnTransferFinished, which runs after "done", has run before ClosePort returned.
    EXPECT_FALSE(driver.IsWorkerRunning());
    EXPECT_EQ(driver.Calls().back(), "finished 15");
    EXPECT_EQ(driver.LastResult(), 15);
    EXPECT_FALSE(driver.IsBusy());

    // The cancel was taken: the next transfer runs to its end.
    driver.SetGateOpen(true);
    ASSERT_TRUE(driver.Transfer("/pc/b", 0, "COM3\\B", 0, 0, 0));
    ASSERT_TRUE(WaitForWorkerEnd(driver));
    EXPECT_EQ(driver.LastResult(), 0);
}

TEST_F(DriverTest, DeletingADriverWithARunningWorkerWaitsForIt) {
    auto doomed = std::make_unique<CTestDriver>();
    ASSERT_TRUE(doomed->OpenPort("COM4", SETTINGS{}));
    doomed->SetGateOpen(false);
    ASSERT_TRUE(doomed->Transfer("/pc/a", 0, "COM4\\A", 0, 0, 0));
    ASSERT_TRUE(doomed->WaitUntilWorking());
    doomed.reset();  // joins; a sanitizer run reports any touch of the freed driver
}

// A driver's progress window: its Cancel (also run when it goes) empties the queue, cancels
// the worker and waits for it.
struct CancellingWindow : DriverWindow {
    explicit CancellingWindow(CKRV& driver) : driver(driver) {}
    ~CancellingWindow() override {
        events_left = driver.Events() != nullptr;
        worker_was_running = driver.Control().IsWorkerRunning();
        driver.Control().ClearJobQueue();
        driver.Control().CancelWorkerAndWait();
    }
    CKRV& driver;
    static inline bool events_left = false, worker_was_running = false;
};

// The base alone: its worker uses nothing but the base's events.
struct BareDriver : CKRV {
    bool RefreshTree(int, int) override { return true; }
    void Adopt(std::unique_ptr<DriverWindow> window) { m_pWindow1 = std::move(window); }
    bool Run() {
        return StartWorker(std::make_unique<WorkerParams>(), [this](WorkerParams&) {
            Events()->cancel.Wait(platform::Event::kInfinite);
            return 15;
        });
    }
};

TEST_F(DriverTest, OwnedWindowsGoFirstWhileTheQueueAndEventsStillExist) {
    auto bare = std::make_unique<BareDriver>();
    ASSERT_TRUE(bare->OpenPort("COM5", SETTINGS{}));
    ASSERT_TRUE(bare->Run());
    bare->QueueJob(QUEUED_JOB::kDeleteRemote, "COM5\\X", "", 0, 0, 0, 0);
    bare->Adopt(std::make_unique<CancellingWindow>(*bare));
    bare.reset();  // returns: the window's Cancel ended the worker
    EXPECT_TRUE(CancellingWindow::events_left);
    EXPECT_TRUE(CancellingWindow::worker_was_running);
}

TEST_F(DriverTest, QueuedJobsRunInOrderOneAtATimeOnceTheWorkerHasEnded) {
    driver.SetGateOpen(false);
    ASSERT_TRUE(driver.Transfer("/pc/1", 0, "COM3\\1", 0, 0, 0));
    ASSERT_TRUE(driver.WaitUntilWorking());
    // While the worker runs, the test driver queues what it is asked.
    ASSERT_TRUE(driver.Transfer("/pc/2", 0x87, "COM3\\2", 0x480, 5, 1));
    ASSERT_TRUE(driver.Transfer("/pc/3", 0, "COM3\\3", 0, 0, 0));
    ASSERT_TRUE(driver.QueueJob(QUEUED_JOB::kDeleteRemote, "COM3\\OLD", "", 0, 0, 0, 0));
    ASSERT_EQ(driver.QueuedJobCount(), 3u);

    EXPECT_TRUE(driver.RunQueuedJob());  // waits for the worker: nothing runs
    EXPECT_EQ(driver.QueuedJobCount(), 3u);

    driver.SetGateOpen(true);
    // As the idle pass does: again while the driver answers true.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (driver.RunQueuedJob() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(WaitForWorkerEnd(driver));
    EXPECT_EQ(WorkerCalls(driver),
              (std::vector<std::string>{"worker /pc/1->COM3\\1", "worker /pc/2->COM3\\2",
                                        "worker /pc/3->COM3\\3"}));
    EXPECT_EQ(driver.Calls().back(), "delete COM3\\OLD");
    EXPECT_FALSE(driver.RunQueuedJob());  // empty
}

TEST_F(DriverTest, LocalDeletionJobsRemoveAFolderTreeOrAFile) {
    const platform::testing::ScopedTempDir dir("krv");
    const std::string file = dir.Write("converted.tmp", "x");
    const std::string folder = dir.path() + "/tree";
    std::filesystem::create_directories(folder + "/sub");
    dir.Write("tree/sub/f", "y");
    const std::string kept = dir.Write("kept", "z");
    const platform::testing::ScopedEnv tmpdir("TMPDIR", dir.path());
    std::string converted;
    ASSERT_TRUE(CKRV::MakeTempFileName("/pc/job.dat", ".qxf", converted));
    std::ofstream(converted) << "converted";

    driver.QueueJob(QUEUED_JOB::kDeleteLocal, file, "", 0, 0, 0, 0);
    driver.QueueJob(QUEUED_JOB::kDeleteLocal, folder, "", 0, 0, 0, 0);
    driver.QueueJob(QUEUED_JOB::kDeleteLocal, converted, "", 0, 0, 0, 0);
    driver.QueueJob(9, kept, "", 0, 0, 0, 0);  // an unknown kind does nothing
    while (driver.RunQueuedJob()) {
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(converted).parent_path()));
}

TEST_F(DriverTest, ClosePortEmptiesTheQueueWithoutRunningIt) {
    driver.QueueJob(QUEUED_JOB::kDeleteRemote, "COM3\\X", "", 0, 0, 0, 0);
    driver.ClosePort();
    EXPECT_FALSE(driver.RunQueuedJob());
    EXPECT_EQ(driver.Calls().back(), "open COM3");
}

TEST_F(DriverTest, EveryDriveHoldIsReleasedExactlyOnce) {
    // Released by the worker's end.
    driver.HoldDrive(2);
    driver.HoldDrive(2);  // already held: no second +11
    ASSERT_TRUE(driver.Transfer("/pc/a", 0, "COM3\\A", 0, 0, 0));
    ASSERT_TRUE(WaitForWorkerEnd(driver));
    driver.ClosePort();
    EXPECT_EQ(host.Posts(), (Posts{{WM_DRIVE_HOLD, 2}, {WM_DRIVE_RELEASE, 2}}));

    // A hold whose transfer never started (a refused dialog) is released by the port's close,
    // and one still open when the driver goes by its destructor.
    driver.HoldDrive(1);
    driver.ClosePort();
    {
        CTestDriver other;
        other.HoldDrive(4);
    }
    EXPECT_EQ(host.Posts(), (Posts{{WM_DRIVE_HOLD, 2},
                                   {WM_DRIVE_RELEASE, 2},
                                   {WM_DRIVE_HOLD, 1},
                                   {WM_DRIVE_RELEASE, 1},
                                   {WM_DRIVE_HOLD, 4},
                                   {WM_DRIVE_RELEASE, 4}}));
}

TEST_F(DriverTest, AWorkersQuestionsReachTheUserAndTheirAnswersComeBack) {
    host.Answer(32772);
    boxes.Answer(platform::IDYES);
    driver.ask_overwrite = true;
    driver.ask_yes_no_id = IDS_FILE_EXISTS;
    std::thread::id asked_on;
    boxes.WhileShown(
        [&](const platform::MessageBoxRequest&) { asked_on = std::this_thread::get_id(); });
    ASSERT_TRUE(driver.Transfer("/pc/a", 0, "/pc/b", 0, 0, 0));
    ASSERT_TRUE(WaitForWorkerEnd(driver));
    EXPECT_EQ(host.asked, (std::vector<std::string>{"overwrite /pc/b"}));
    EXPECT_EQ(driver.Answers(), (std::vector<int>{32772, platform::IDYES}));
    EXPECT_NE(asked_on, std::this_thread::get_id());  // headless: asked on the worker itself
}

TEST_F(DriverTest, FillTreeLabelsThePortAndDeleteChildItemsEmptiesIt) {
    FakeTree tree;
    const TreeItem port = tree.InsertItem(nullptr, "COM3", 6, 0x410);
    tree.InsertItem(port, "<device not detected>", 8, 0);
    ASSERT_TRUE(driver.FillTree(&tree, port));
    EXPECT_EQ(tree.ItemText(port), "COM3: TESTDRV");
    tree.Expand(port, true);
    tree.InsertItem(port, "JOB2", 8, 0x480);
    EXPECT_EQ(driver.DeleteChildItems(port), 0);
    EXPECT_EQ(tree.FirstChild(port), nullptr);
    EXPECT_FALSE(tree.N(port)->expanded);
}

// The line-clearing routine on a pseudo-terminal: the far end reads each "c" line.
TEST(ClearSerialLine, WritesTheClearLinesThenPurges) {
    platform::testing::Pty pty;
    ASSERT_FALSE(pty.slave().empty());
    platform::SerialPort port;
    ASSERT_TRUE(port.Open(pty.slave()));
    std::string received;
    std::thread reader([&] {
        char buffer[64];
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (received.size() < 6 && std::chrono::steady_clock::now() < until) {
            pollfd fd{pty.master(), POLLIN, 0};
            if (::poll(&fd, 1, 50) > 0) {
                const ssize_t n = ::read(pty.master(), buffer, sizeof buffer);
                if (n > 0) received.append(buffer, size_t(n));
            }
        }
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ClearSerialLine(2, port, "\r\n"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
    reader.join();
    EXPECT_EQ(received, "c\r\nc\r\n");
}

}  // namespace
}  // namespace travan::testing
