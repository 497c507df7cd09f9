// The drivers' window interfaces over real widgets, offscreen: a test driver's worker asks its
// questions through the prompt service, fills a real drive view and posts to a frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <thread>

#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/app/windows/overwrite_append.h"
#include "data_exchange/app/windows/progress_dlg.h"
#include "data_exchange/drivers/tests/test_driver.h"
#include "hosting/active_flags.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/control_id.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_message_box.h"

namespace {

using travan::testing::CTestDriver;

// The test program's one application, the test kit's.
QApplication& App() {
    // Widgets need an existing QApplication, so the tests reach it through this one accessor.
    return platform::testing::QtApp("travan_driver_link_tests");
}

// Records the posted messages it receives, as the main frame would handle them.
class Mailbox : public QObject {
public:
    // Message and wparam pairs in order of arrival, which lets a test check the sequence as well
    // as the content.
    std::vector<std::pair<unsigned, uintptr_t>> received;

protected:
    // Posted messages are recorded and consumed here; other events keep QObject's handling, which
    // queued calls and timers depend on.
    bool event(QEvent* event) override {
        if (auto* posted = dynamic_cast<platform::ui::PostedMessage*>(event)) {
            received.emplace_back(posted->message(), posted->wparam());
            return true;
        }
        return QObject::event(event);
    }
};

// Polls for about 5 seconds at most, 500 rounds of 10 ms. qWait runs the event loop, so queued
// calls and timers are served meanwhile. The last call to done() counts a condition that came true
// during the final round.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) QTest::qWait(10);
    return done();
}

// Members are destroyed in reverse order, so the driver goes first, while the host, the frame and
// the box backend it may still use exist.
struct DriverLinkTest : ::testing::Test {
    DriverLinkTest() { App(); }
    // Starting from 1 gives the tests a known value: they expect 0 while a progress window is
    // shown and 1 after it is hidden.
    void SetUp() override { SetLauncherActiveFlag(1); }
    platform::ui::QtMessageBoxes boxes;  // the program's box backend, with its prompt service
    Mailbox frame;
    travan::ui::QtDriverHost host{&frame};
    CTestDriver driver;
};

// A modal dialog holds the GUI thread in its own loop, so a timer plays the user and presses the
// buttons from within that loop. The worker's answers and the order of the dialogs are compared
// afterwards.
TEST_F(DriverLinkTest, AWorkersQuestionsRunOnTheGuiThreadAndHandTheirAnswersBack) {
    ASSERT_TRUE(driver.OpenPort("COM1", SETTINGS{}));
    driver.ask_overwrite = true;
    driver.ask_yes_no_id = travan::IDS_FILE_EXISTS;
    std::vector<std::string> seen;
    bool all_on_gui_thread = true;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer also fires before, between and after the questions, when there is nothing to
        // press.
        if (!modal) return;
        // One dialog on a wrong thread turns the flag false for good, whatever the later ones do.
        all_on_gui_thread = all_on_gui_thread && modal->thread() == App().thread();
        if (auto* dialog = dynamic_cast<COverwriteAppend*>(modal)) {
            seen.push_back("overwrite");
            // The click ends this dialog, which lets the worker go on to its second question, the
            // message box handled below.
            platform::ui::Control<QPushButton>(dialog, COverwriteAppend::ID_OVERWRITE)->click();
        } else if (auto* box = dynamic_cast<QMessageBox*>(modal)) {
            seen.push_back(box->text().toStdString());
            box->button(QMessageBox::Yes)->click();
        }
    });
    user.start(5);
    ASSERT_TRUE(driver.Transfer("/pc/a", 0, "/pc/b", 0, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return !driver.IsWorkerRunning(); }));
    // Answers are in the order asked: the overwrite dialog gives the id of its pressed button, the
    // box gives IDYES.
    EXPECT_EQ(driver.Answers(),
              (std::vector<int>{COverwriteAppend::ID_OVERWRITE, platform::IDYES}));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"overwrite", "\nFile already exists, overwrite it?"}));
    EXPECT_TRUE(all_on_gui_thread);
    EXPECT_EQ(GetActiveFlag(), 1u);
}

// Covers the deadlock case: the worker waits for the GUI thread to show its question while the GUI
// thread waits in ClosePort for the worker to end.
TEST_F(DriverLinkTest, ClosingThePortWhileAWorkerAsksDeclinesTheQuestionInsteadOfHanging) {
    ASSERT_TRUE(driver.OpenPort("COM1", SETTINGS{}));
    driver.ask_overwrite = true;
    driver.SetGateOpen(false);
    ASSERT_TRUE(driver.Transfer("/pc/a", 0, "/pc/b", 0, 0, 0));
    // The question waits for the GUI thread, which closes the port without running its loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // No event loop has run since the transfer began, so the question is still unanswered and
    // closing the port has to release the worker.
    driver.ClosePort();
    EXPECT_FALSE(driver.IsWorkerRunning());
    // The declined question yields IDCANCEL, the same answer as a user's cancel.
    EXPECT_EQ(driver.Answers(), (std::vector<int>{platform::IDCANCEL}));
    EXPECT_EQ(driver.LastResult(), 15);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Runs the driver against real tree items first, then checks that its posted messages arrive at
// the frame.
TEST_F(DriverLinkTest, TheDriverFillsARealDriveViewAndPostsToTheFrame) {
    CDriveViewEx view;
    travan::ui::QtDriverTree tree(&view);
    QTreeWidgetItem* port = CDriveViewEx::NewItem("COM1", 6, 0x410, false);
    view.addTopLevelItem(port);
    port->addChild(CDriveViewEx::NewItem("<device not detected>", 8, 0, false));
    ASSERT_TRUE(driver.OpenPort("COM1", SETTINGS{}));
    ASSERT_TRUE(driver.FillTree(&tree, travan::ui::QtDriverTree::Handle(port)));
    // Removes the placeholder child added above, which is why JOB1 is the only child in the checks
    // that follow.
    driver.DeleteChildItems(travan::ui::QtDriverTree::Handle(port));
    const travan::TreeItem job =
        tree.InsertItem(travan::ui::QtDriverTree::Handle(port), "JOB1", 8, 0x480);
    EXPECT_EQ(port->childCount(), 1);
    EXPECT_EQ(port->text(0), "COM1: TESTDRV");
    // The data given to InsertItem, 0x480, is what the view reads back as the item's flags.
    EXPECT_EQ(CDriveViewEx::GetItemFlags(port->child(0)), 0x480u);
    EXPECT_EQ(tree.ItemPath(job), view.GetItemPath(port->child(0)));
    // Handles are the item pointers themselves recast, so comparing them compares the items.
    EXPECT_EQ(tree.Parent(job), travan::ui::QtDriverTree::Handle(port));
    EXPECT_EQ(tree.NextSibling(job), nullptr);

    // A hold and its release, posted from the worker's end, reach the frame in order.
    driver.HoldDrive(1);
    ASSERT_TRUE(driver.Transfer("/pc/a", 0, "COM1\\A", 0, 0, 0));
    // The messages wait in the frame's queue until the event loop runs, so the test must wait
    // rather than check right after Transfer.
    ASSERT_TRUE(WaitUntil([&] { return frame.received.size() == 2; }));
    EXPECT_EQ(frame.received, (std::vector<std::pair<unsigned, uintptr_t>>{
                                  {travan::WM_DRIVE_HOLD, 1}, {travan::WM_DRIVE_RELEASE, 1}}));
}

// The driver's interface does not expose the dialog, so it is looked up among the top-level
// widgets. A hidden one is skipped, so a null result also means that nothing is shown.
CProgressKRV100* ShownSerialProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CProgressKRV100*>(widget))
            if (dialog->isVisible()) return dialog;
    return nullptr;
}

// Uses its own host and driver, which hide the fixture's. The window is declared after the driver
// whose control it is given, so it is destroyed first.
TEST_F(DriverLinkTest, TheSerialProgressWindowShowsATransferAndAWorkerHidesIt) {
    travan::ui::QtDriverHost host(&frame);
    CTestDriver driver;
    auto window = host.MakeSerialProgressWindow(driver.Control());
    ASSERT_TRUE(window);
    travan::SerialProgressWindow::Setup setup;
    setup.title_id = travan::IDS_MEASUREMENTS_DATA;
    setup.button_id = travan::IDS_RECEIVE;
    setup.file_type_id = travan::IDS_RECEIVING;
    setup.source_label = "COM3: VKS601\\Job group";
    setup.target_label = "/data/job.txt";
    setup.start_count = 1;
    window->Begin(setup);
    CProgressKRV100* dialog = ShownSerialProgress();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Measurements data");
    EXPECT_EQ(dialog->m_strFileType, "Receiving...");
    EXPECT_EQ(dialog->m_strCounter, "1");
    EXPECT_EQ(GetActiveFlag(), 0u);

    // The worker posts its counter and, at its end, hides the window from its own thread.
    std::thread worker([&] {
        window->Link().PostCounter(travan::WM_USER + 1, 250, 0);
        window->Hide();
    });
    // Joining runs no events, so the hide queued by the worker takes effect only in the wait
    // below.
    worker.join();
    EXPECT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->m_strCounter, "250");
    EXPECT_EQ(GetActiveFlag(), 1u);

    // The next transfer reuses the window; hidden on the GUI thread it goes at once.
    setup.title_id = travan::IDS_SENDING;
    setup.file_type_id = travan::IDS_KIND_FIXED_POINT_FILE;
    setup.start_count = 0;
    window->Begin(setup);
    // The same pointer shows that Begin filled and reopened the existing dialog instead of making
    // another.
    ASSERT_EQ(ShownSerialProgress(), dialog);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Sending...");
    // The expected text ends in a space, so trimming the loaded string would fail here.
    EXPECT_EQ(dialog->m_strFileType, "Fixed/known point file ");
    EXPECT_EQ(GetActiveFlag(), 0u);
    window->Hide();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(GetActiveFlag(), 1u);
}

}  // namespace
