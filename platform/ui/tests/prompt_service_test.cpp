/*
 * Checks how a question asked on one thread gets its answer from another. Worker threads block in
 * the prompt calls while the test's own thread, the GUI thread, pumps events so that the box or
 * dialog can run there. A question ends in one of three ways: it is answered by a click or a
 * function's result, it is declined with a fallback, or it runs directly on the caller. Where a
 * test pumps for a result, the atomic starts at 0, so any other value means the worker's call has
 * returned.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/event.h"
#include "platform/prompt.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_text.h"

namespace ui = platform::ui;

namespace {

// Tests that touch Qt call this first, since widgets and timers need the application object to
// exist.
QApplication& App() {
    return platform::testing::QtApp("platform_ui_prompt_tests");
}

// Runs the GUI thread's events until `done` holds (or 10 s pass, a failure).
template <typename Done>
bool PumpUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The limit is looked at only between rounds of events, so a handler that runs a nested
        // modal loop holds it up until that loop ends.
        if (clock.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QList<QMessageBox*> VisibleBoxes() {
    QList<QMessageBox*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) out << box;
    return out;
}

// Answers each box as it comes up, on the GUI thread, by its text; records what it saw.
class Answerer : public QObject {
public:
    explicit Answerer(std::map<QString, QMessageBox::StandardButton> answers)
        : answers_(std::move(answers)) {
        // The timer also fires inside a box's own modal loop, which is how a box can be answered
        // while the code that opened it is still blocked.
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }
    int most_at_once = 0;
    QStringList seen;
    bool all_on_gui_thread = true;

private:
    void Poll() {
        const auto boxes = VisibleBoxes();
        most_at_once = std::max(most_at_once, int(boxes.size()));
        for (QMessageBox* box : boxes) {
            // Once false this stays false, so a single box created or polled on another thread
            // fails the test.
            all_on_gui_thread = all_on_gui_thread && box->thread() == App().thread() &&
                                QThread::currentThread() == App().thread();
            seen << box->text();
            // The click closes the box, so the next poll no longer sees it and each box is
            // recorded once. A text without an entry makes at() throw.
            box->button(answers_.at(box->text()))->click();
        }
    }
    std::map<QString, QMessageBox::StandardButton> answers_;
    QTimer timer_;
};

TEST(PromptService, BoxesAskedFromWorkersShowOnTheGuiThreadOneAtATime) {
    App();
    ui::QtMessageBoxes boxes;
    Answerer answerer({{"Overwrite A?", QMessageBox::Yes},
                       {"Overwrite B?", QMessageBox::No},
                       {"On the GUI thread", QMessageBox::Cancel}});
    // 0 means no answer yet, so the wait below relies on the button IDs not being 0.
    std::atomic<int> a = 0, b = 0;
    std::thread first(
        [&] { a = platform::MessageBox("Overwrite A?", "Travan", platform::MB_YESNO); });
    std::thread second(
        [&] { b = platform::MessageBox("Overwrite B?", "Travan", platform::MB_YESNO); });
    // Pump first, join after: joining at once would block the GUI thread that both workers need
    // for their boxes.
    ASSERT_TRUE(PumpUntil([&] { return a != 0 && b != 0; }));
    first.join();
    second.join();
    EXPECT_EQ(a, platform::IDYES);
    EXPECT_EQ(b, platform::IDNO);
    // Which worker asks first is up to the scheduler, so the count is checked and not the order.
    EXPECT_EQ(answerer.seen.size(), 2);
    EXPECT_EQ(answerer.most_at_once, 1);  // the second waited for the first to be answered
    EXPECT_TRUE(answerer.all_on_gui_thread);

    // Asked on the GUI thread, a box is shown at once, as before.
    EXPECT_EQ(platform::MessageBox("On the GUI thread", "", platform::MB_OKCANCEL),
              platform::IDCANCEL);
}

TEST(PromptService, ADialogAskedFromAWorkerRunsOnTheGuiThreadAndHandsItsResultBack) {
    App();
    ui::PromptService service;
    std::atomic<bool> ran_on_gui = false;
    std::atomic<int> result = 0;
    std::thread worker([&] {
        result = ui::OnGuiThread(
            [&] {
                ran_on_gui = QThread::currentThread() == App().thread();
                QDialog dialog;
                // Queued before exec() and run by its loop. With done() called earlier, exec()
                // would start afterwards and wait for a close that never comes.
                QTimer::singleShot(0, &dialog, [&] { dialog.done(32772); });
                return dialog.exec();
            },
            platform::IDCANCEL);
    });
    ASSERT_TRUE(PumpUntil([&] { return result != 0; }));
    worker.join();
    EXPECT_TRUE(ran_on_gui);
    // 32772 differs from the fallback IDCANCEL, so it can only be the dialog's own result, passed
    // through unchanged.
    EXPECT_EQ(result, 32772);
}

// The GUI thread waits for a worker's "done" (a cancel, a port close) while the worker asks:
// the question is declined at once instead of both waiting for ever, whether the worker asked
// before the wait began or during it. Nothing is shown.
TEST(PromptService, AWorkerAskingWhileTheGuiThreadWaitsForItGetsTheDeclinedAnswer) {
    App();
    ui::QtMessageBoxes boxes;
    for (const bool ask_first : {true, false}) {
        SCOPED_TRACE(ask_first ? "asked before the wait" : "asked during the wait");
        platform::Event done(platform::Event::Reset::Manual);
        std::atomic<bool> asking = false;
        std::atomic<int> answer = 0;
        std::thread worker([&] {
            // Set just before the call, so it shows only that the worker is about to ask; the
            // short sleep below gives the question time to be queued.
            asking = true;
            answer = platform::MessageBox("Overwrite?", "", platform::MB_YESNOCANCEL);
            done.Set();
        });
        if (ask_first) {
            while (!asking) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // most likely queued
        }
        {
            const platform::GuiWaitScope waiting;
            // The worker sets the event only after MessageBox returns. If the question were not
            // declined, this wait would run to its limit and fail.
            EXPECT_TRUE(done.Wait(10000));
        }
        worker.join();
        EXPECT_EQ(answer, platform::IDCANCEL);
        EXPECT_TRUE(VisibleBoxes().isEmpty());
        QCoreApplication::processEvents();  // the stale wake-up finds nothing to serve
        EXPECT_TRUE(VisibleBoxes().isEmpty());
    }
    // After the wait, workers are served again.
    Answerer answerer({{"Again?", QMessageBox::Yes}});
    std::atomic<int> again = 0;
    std::thread worker([&] { again = platform::MessageBox("Again?", "", platform::MB_YESNO); });
    ASSERT_TRUE(PumpUntil([&] { return again != 0; }));
    worker.join();
    EXPECT_EQ(again, platform::IDYES);
}

// The program closes while a worker waits for its answer: the worker goes on, declined.
TEST(PromptService, QuestionsStillWaitingWhenTheServiceGoesAreDeclined) {
    App();
    std::atomic<bool> asking = false;
    std::atomic<bool> ran = false;
    std::atomic<int> answer = 0;
    // Declared outside the block so that the thread outlives the service and can be joined after
    // the service is destroyed.
    std::thread worker;
    {
        ui::PromptService service;
        worker = std::thread([&] {
            asking = true;
            answer = ui::OnGuiThread(
                [&] {
                    ran = true;
                    return 1;
                },
                platform::IDNO);
        });
        while (!asking) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // most likely queued
    }
    // Nothing has pumped events since the question was asked, so only the service's end can have
    // released the worker.
    worker.join();
    EXPECT_EQ(answer, platform::IDNO);
    // Gives any event left over from the question a chance to run; the function must still not be
    // called.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

// The fallback must be a button the box has. MB_YESNO has no Cancel and gives IDNO;
// MB_ABORTRETRYIGNORE has neither Cancel nor No and gives IDABORT.
TEST(PromptService, DeclinedAnswerIsCancelThenNoThenTheDefault) {
    using namespace platform;
    const struct {
        unsigned type;
        int answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_OKCANCEL, IDCANCEL},
                 {MB_YESNO, IDNO},
                 {MB_YESNOCANCEL, IDCANCEL},
                 {MB_RETRYCANCEL, IDCANCEL},
                 {MB_ABORTRETRYIGNORE, IDABORT}};
    for (const auto& c : cases) EXPECT_EQ(DeclinedAnswer(c.type), c.answer) << c.type;
}

TEST(PromptService, WithoutAServiceAWorkersDialogNeverRunsOffTheGuiThread) {
    App();
    std::atomic<bool> ran = false;
    std::thread worker([&] {
        EXPECT_EQ(ui::OnGuiThread(
                      [&] {
                          ran = true;
                          return 1;
                      },
                      platform::IDCANCEL),
                  platform::IDCANCEL);
    });
    // Joined without pumping: the worker must get its fallback without any help from the GUI
    // thread.
    worker.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(ui::OnGuiThread([] { return 5; }, platform::IDCANCEL), 5);  // on the GUI thread
}

// Unlike OnGuiThread, Prompt without a runner calls the function itself: the result is the
// function's 7, not the declined answer 2.
TEST(PromptService, WithoutARunnerTheQuestionRunsOnTheCaller) {
    std::thread::id ran_on;
    std::thread worker([&] {
        EXPECT_EQ(platform::Prompt(
                      [&] {
                          ran_on = std::this_thread::get_id();
                          return 7;
                      },
                      2),
                  7);
        // Written and read on the same worker, so a plain variable is enough.
        EXPECT_EQ(ran_on, std::this_thread::get_id());
    });
    worker.join();
}

}  // namespace
