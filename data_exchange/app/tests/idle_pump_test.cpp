#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <string>
#include <vector>

#include "data_exchange/app/idle_pump.h"
#include "data_exchange/app/travan_icon.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/snapshot.h"

namespace {

// The test program's one application, the test kit's; a test's dialog is no program's end.
QApplication& App() {
    QApplication& app = platform::testing::QtApp("travan_app_tests");
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

// Runs the event loop for `ms` milliseconds.
void Spin(int ms) {
    QTimer::singleShot(ms, &App(), [] { QApplication::exit(0); });
    QApplication::exec();
}

// A driver queue: jobs, each recorded when it runs; `busy` passes in which a worker runs.
struct FakeDriver : QueuedJobRunner {
    FakeDriver(std::string port, int jobs, std::vector<std::string>* log)
        : port(std::move(port)), jobs(jobs), log(log) {}
    bool RunQueuedJob() override {
        ++asked;
        if (jobs == 0) return false;
        if (busy > 0) {
            --busy;
            return true;
        }
        --jobs;
        log->push_back(port);
        return true;
    }
    std::string port;
    int jobs;
    std::vector<std::string>* log;
    int busy = 0;
    int asked = 0;
};

TEST(RunQueuedJobs, AsksInTurnUntilOneAnswersTrue) {
    std::vector<std::string> log;
    FakeDriver com1("COM1", 0, &log), com3("COM3", 1, &log), usb("USB", 1, &log);
    EXPECT_TRUE(RunQueuedJobs({&com1, &com3, &usb}));
    EXPECT_EQ(log, (std::vector<std::string>{"COM3"}));
    EXPECT_EQ(usb.asked, 0) << "drivers after the one that answered wait for the next pass";
    EXPECT_TRUE(RunQueuedJobs({&com1, &com3, &usb}));
    EXPECT_FALSE(RunQueuedJobs({&com1, &com3, &usb}));
    EXPECT_EQ(log, (std::vector<std::string>{"COM3", "USB"}));
    EXPECT_FALSE(RunQueuedJobs({}));
}

TEST(IdlePump, RunsQueuedJobsOnePerPassUntilEveryQueueIsEmpty) {
    App();
    std::vector<std::string> log;
    FakeDriver com2("COM2", 2, &log), usb("USB", 1, &log);
    com2.busy = 3;  // the first job waits for a running worker
    std::vector<long> counts;
    IdlePump pump([&](long count) {
        counts.push_back(count);
        return RunQueuedJobs({&com2, &usb});
    });
    Spin(300);
    EXPECT_EQ(log, (std::vector<std::string>{"COM2", "COM2", "USB"}));
    // 3 busy passes, 3 jobs, then the pass that finds every queue empty.
    ASSERT_GE(counts.size(), 7u);
    EXPECT_EQ(std::vector<long>(counts.begin(), counts.begin() + 7),
              (std::vector<long>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(IdlePump, DoesNothingWhileNothingHappens) {
    App();
    IdlePump pump([](long) { return false; });
    Spin(50);
    const long settled = pump.PassesRun();
    Spin(500);
    // Only the event that ends each spin wakes the loop; no timer keeps it turning.
    EXPECT_LE(pump.PassesRun() - settled, 5);
}

TEST(IdlePump, AJobThatKeepsWaitingDoesNotSpin) {
    App();
    std::vector<std::string> log;
    FakeDriver com1("COM1", 1, &log);
    com1.busy = 1 << 30;  // the worker never ends in this test
    IdlePump pump([&](long) { return RunQueuedJobs({&com1}); });
    Spin(500);
    // The immediate passes, then one every kBusyPauseMs at most.
    EXPECT_LE(pump.PassesRun(), IdlePump::kImmediatePasses + 500 / IdlePump::kBusyPauseMs + 5);
    EXPECT_GE(pump.PassesRun(), IdlePump::kImmediatePasses);
    EXPECT_TRUE(log.empty());
}

TEST(IdlePump, ModalLoopsDoNotFeedThePass) {
    App();
    std::vector<std::string> log;
    FakeDriver com1("COM1", 5, &log);
    IdlePump pump([&](long) { return RunQueuedJobs({&com1}); });
    QDialog dialog;
    size_t at_open = 0, at_close = 0;
    QTimer::singleShot(0, &App(), [&] {
        at_open = log.size();
        QTimer::singleShot(200, &dialog, [&] {
            at_close = log.size();
            dialog.accept();
        });
        dialog.exec();
    });
    Spin(500);
    EXPECT_EQ(at_close, at_open) << "a job ran while a modal dialog was up";
    EXPECT_EQ(log.size(), 5u);
}

TEST(ProgramIcon, IsDrawnInItsSizes) {
    App();
    const QIcon icon = travan::ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().size(), 3);
    const QImage image = icon.pixmap(32, 32).toImage();
    EXPECT_GT(image.pixelColor(7, 13).alpha(), 0);   // the instrument
    EXPECT_GT(image.pixelColor(24, 13).alpha(), 0);  // the screen
    EXPECT_EQ(image.pixelColor(31, 0).alpha(), 0);   // a clear corner
    QLabel label;
    label.setPixmap(icon.pixmap(48, 48));
    label.resize(48, 48);
    EXPECT_FALSE(platform::ui::SaveSnapshot(&label, "travan_icon").isEmpty());
}

}  // namespace
