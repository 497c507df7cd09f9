/*
 * Drives the progress, delete and copy windows on the GUI thread and checks what they show, how
 * they set the launcher's active flag and how Cancel stops a worker. Reports travel as posted
 * messages: a link posts to a window, whose labels and bars change once the event loop runs, so a
 * test calls processEvents or qWait between a post and its check. FakeDriver is the other side, a
 * thread that posts until its cancel event and then sets the done event a cancelling window waits
 * for. The driver is declared before the window that uses it, because the window's destructor may
 * still call it.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <thread>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/windows/copy_dialog.h"
#include "data_exchange/app/windows/delete_dlg.h"
#include "data_exchange/app/windows/progress_dlg.h"
#include "data_exchange/app/windows/tests/windows_fixture.h"
#include "platform/event.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/snapshot.h"

using platform::ui::Control;
using platform::ui::WM_USER;

namespace {

// The control is used unchecked, and Control gives null for an id the window lacks, so the id must
// name an existing QLabel.
QString TextOf(const QWidget& window, int id) {
    return Control<QLabel>(&window, id)->text();
}

int BarOf(const QWidget& window, int id) {
    return Control<QProgressBar>(&window, id)->value();
}

// A driver with a real worker: it reports to its window until it is cancelled, then, when
// told to, asks the user whether to keep its partial file before it signals done.
class FakeDriver : public travan::WorkerControl {
public:
    ~FakeDriver() override { Join(); }
    void Start(travan::TransferWindowLink& link, bool ask_on_cancel = false) {
        // A manual-reset event stays set after a run, so without this a second Start would let
        // CancelWorkerAndWait return at once.
        done_.ResetEvent();
        // Set here and not in the thread, so that a window asking right after Start already sees a
        // running worker.
        running_ = true;
        worker_ = std::thread([this, &link, ask_on_cancel] {
            // The wait is both the pause between reports and the stop signal. The remainder keeps
            // the count within 0 to 449 of 450, so the transfer never completes by itself.
            uint64_t block = 0;
            while (!cancel_.Wait(1)) link.PostCounter(WM_USER + 1, ++block % 450, 450);
            // This runs on the worker thread while the GUI thread is blocked in
            // CancelWorkerAndWait. The answer is stored before done_ is set, so it can be read as
            // soon as that wait returns.
            if (ask_on_cancel)
                answer_ =
                    platform::MessageBox("Keep the partial file?", "", platform::MB_YESNOCANCEL);
            done_.Set();  // done before the worker's last steps
            // A cancelling caller may already have gone on while this is still true; Join waits
            // for the thread's real end.
            running_ = false;
        });
    }
    // May be called twice, by a test and then by the destructor. It does not cancel, so a worker
    // nobody cancelled would keep it waiting for ever.
    void Join() {
        if (worker_.joinable()) worker_.join();
    }

    void ClearJobQueue() override { ++queue_clears; }
    bool IsWorkerRunning() const override { return running_; }
    void CancelWorkerAndWait() override {
        ++cancels;
        cancel_.Set();
        done_.Wait(platform::Event::kInfinite);
    }

    int queue_clears = 0;
    int cancels = 0;
    bool DoneSet() const { return done_.IsSet(); }
    int Answer() const { return answer_; }

private:
    // Auto-reset lets the worker's wait use up the signal, so one cancel stops one run; done_ is
    // manual so that DoneSet still sees it after the wait.
    platform::Event cancel_{platform::Event::Reset::Auto};
    platform::Event done_{platform::Event::Reset::Manual};
    // Atomic because the worker writes these two while the GUI thread may read them.
    std::atomic<bool> running_ = false;
    std::atomic<int> answer_ = 0;
    std::thread worker_;
};

TEST_F(WindowTest, CardProgressShowsBytesOfTheFileAndItsKind) {
    FakeDriver driver;
    CProgressKRV1000 dialog;
    ASSERT_TRUE(dialog.Open(&driver));
    ASSERT_TRUE(dialog.SetTitle(travan::IDS_DOWNLOADING));
    EXPECT_FALSE(dialog.SetTitle(4711));  // a missing text keeps the title
    EXPECT_EQ(dialog.windowTitle(), "Downloading data...");
    travan::ui::PostingWindowLink link(&dialog);

    // The source path has 8 + 60 + 9 = 77 characters, more than the 50 allowed in the label, so
    // the window has to shorten it and still keep the file name.
    link.PostFileStart(450, {travan::IDS_OVIX, "A:/DATA/" + std::string(60, 'x') + "/SITE.OVX",
                             "/home/surveyor/Data/SITE.OVX"});
    QCoreApplication::processEvents();
    EXPECT_EQ(TextOf(dialog, 1008), "Code/Fixed points/mesurements file");
    EXPECT_LE(TextOf(dialog, 1009).size(), 50);  // shortened for display
    EXPECT_TRUE(TextOf(dialog, 1009).endsWith("SITE.OVX"));
    link.PostFileStart(10, {travan::IDS_CODE, "A:/CODE/ROAD.CRF", "/tmp/ROAD.CRF"});
    QCoreApplication::processEvents();
    EXPECT_EQ(TextOf(dialog, 1008), "Code");

    // The bar holds whole percents rounded down: 449 of 450 is 99.8 and shows 99. Five thousand
    // million does not fit in 32 bits, and a size of 0 gives an empty bar and text instead of a
    // division by zero. Both message numbers lead to the same display.
    const struct {
        unsigned message;
        uint64_t done, size;
        int bar;
        const char* bytes;
    } reports[] = {
        {WM_USER + 4, 225, 450, 50, "225 of 450 Bytes "},
        {WM_USER + 1, 449, 450, 99, "449 of 450 Bytes "},
        {WM_USER + 1, 5'000'000'000, 5'000'000'000, 100, "5000000000 of 5000000000 Bytes "},
        {WM_USER + 1, 12, 0, 0, ""},
    };
    for (const auto& r : reports) {
        link.PostCounter(r.message, r.done, r.size);
        QCoreApplication::processEvents();
        EXPECT_EQ(BarOf(dialog, 1020), r.bar) << r.done;
        EXPECT_EQ(TextOf(dialog, 1019), r.bytes) << r.done;
        if (r.done == 225) platform::ui::SaveSnapshot(&dialog, "progress_krv1000_104");
    }

    // The level's card window works alike, with its own bar.
    CProgressQVL level;
    level.Open(&driver);
    travan::ui::PostingWindowLink level_link(&level);
    level_link.PostCounter(WM_USER + 4, 1, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(BarOf(level, CProgressQVL::IDC_BAR), 25);
    platform::ui::SaveSnapshot(&level, "progress_qvl_182");
    EXPECT_EQ(level.objectName(), "182");
}

TEST_F(WindowTest, SerialProgressCountsBlocksAndHoldsActiveUntilTheTransferEnds) {
    FakeDriver driver;
    CProgressKRV100 dialog;
    dialog.m_strSource = "/home/surveyor/Data/JOB1.DAT";
    // Stands for what an earlier transfer left behind: Open blanks the counter but keeps the
    // source.
    dialog.m_strCounter = "old";
    ASSERT_TRUE(dialog.Open(&driver));
    EXPECT_EQ(TextOf(dialog, 1009), "/home/surveyor/Data/JOB1.DAT");  // the source stays
    EXPECT_EQ(TextOf(dialog, 1011), "");
    dialog.m_strFileType = "Measurements data";
    dialog.ShowCounter(250);
    EXPECT_TRUE(dialog.isVisible());
    // SetUp put the flag at 1; showing the counter lowers it, and it stays down until EndTransfer.
    EXPECT_EQ(GetActiveFlag(), 0u);
    EXPECT_EQ(TextOf(dialog, 1011), "250");
    EXPECT_EQ(BarOf(dialog, 1012), 50);
    travan::ui::PostingWindowLink link(&dialog);
    link.PostCounter(WM_USER + 1, 1234, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(TextOf(dialog, 1011), "1234");
    // Without a total the bar goes round with the last two digits of the count: 250 gave 50 and
    // 1234 gives 34.
    EXPECT_EQ(BarOf(dialog, 1012), 34);
    platform::ui::SaveSnapshot(&dialog, "progress_krv100_105");
    dialog.EndTransfer();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(GetActiveFlag(), 1u);
}

// Cancel waits for the worker's done; a question the worker asks meanwhile gets its declined
// answer instead of a box the waiting GUI thread could never show. "Active" is 1 afterwards.
TEST_F(WindowTest, CancelStopsTheWorkerEvenWhenItAsksAndEndsTheTransfer) {
    platform::ui::QtMessageBoxes boxes;  // the real backend: a hang here would be a deadlock
    for (const bool asks : {false, true}) {
        SCOPED_TRACE(asks ? "the worker asks" : "the worker stops");
        FakeDriver driver;
        CProgressKRV1000 dialog;
        dialog.Open(&driver);
        dialog.show();
        dialog.BeginTransfer(0);
        travan::ui::PostingWindowLink link(&dialog);
        driver.Start(link, asks);
        QTest::qWait(20);
        // The click runs its handler before it returns, so the whole cancel, wait included, is
        // over on the next line.
        Control<QPushButton>(&dialog, 2)->click();
        EXPECT_TRUE(driver.DoneSet());  // Cancel returned only after the worker's done
        EXPECT_EQ(driver.queue_clears, 1);
        EXPECT_EQ(driver.cancels, 1);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(GetActiveFlag(), 1u);
        if (asks) {
            EXPECT_EQ(driver.Answer(), platform::IDCANCEL);
        }
        // After the join no new report can be posted, so the event round below meets the last of
        // them.
        driver.Join();
        QCoreApplication::processEvents();  // reports still queued reach a live window
    }
    // Without a worker, Cancel empties the queue and closes at once.
    FakeDriver idle;
    CProgressKRV100 dialog;
    dialog.Open(&idle);
    // Shows the window and lowers the flag, so that the final 1 is the doing of Escape.
    dialog.ShowCounter(0);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(idle.queue_clears, 1);
    // The driver reports no running worker, so the window must not start a wait for one.
    EXPECT_EQ(idle.cancels, 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST_F(WindowTest, AProgressWindowDestroyedWhileItsWorkerRunsStopsItFirst) {
    FakeDriver driver;
    {
        CProgressKRV1000 dialog;
        dialog.Open(&driver);
        travan::ui::PostingWindowLink link(&dialog);
        driver.Start(link);
        QTest::qWait(5);
    }
    // Nobody pressed Cancel: the window's destructor, run at the end of the block, made the driver
    // stop and waited for done.
    EXPECT_TRUE(driver.DoneSet());
    EXPECT_EQ(driver.cancels, 1);
}

TEST_F(WindowTest, DeleteWindowShowsEachDeletedItemAndCancelWaitsForTheWorker) {
    FakeDriver driver;
    CDelete dialog;
    ASSERT_TRUE(dialog.Create(&driver));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.StartDelete(), 1);
    EXPECT_EQ(dialog.windowTitle(), "Delete...");
    travan::ui::PostingWindowLink link(&dialog);
    link.PostDeleted("JOB7");
    link.PostDeleted("ROAD\xE9");  // bytes of the instrument's code page
    QCoreApplication::processEvents();
    // Both names were queued, and the later one replaces the earlier. Its byte E9 has to arrive as
    // the one character U+00E9.
    EXPECT_EQ(TextOf(dialog, CDelete::IDC_NAME), QString::fromUtf8("ROAD\u00E9"));
    platform::ui::SaveSnapshot(&dialog, "delete_114");

    driver.Start(link);
    QTest::qWait(5);
    Control<QPushButton>(&dialog, 2)->click();
    EXPECT_TRUE(driver.DoneSet());
    EXPECT_EQ(driver.queue_clears, 1);
    EXPECT_FALSE(dialog.isVisible());

    CDeleteQvl level;
    EXPECT_EQ(level.objectName(), "183");
    level.StartDelete();
    platform::ui::SaveSnapshot(&level, "delete_qvl_183");
}

TEST_F(WindowTest, CopyWindowShowsTheOperationSourceAndDestination) {
    CCopyDialog dialog;
    dialog.ShowCopyProgress("Move", "/home/surveyor/Data/SITE.crd", "/media/card/SITE.crd");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Move");
    EXPECT_EQ(dialog.size(), QSize(400, 120));
    // This window has no OK or Cancel button. The cast gives the three ids one type, as the braced
    // list requires.
    for (int id : {1, 2, int(CCopyDialog::IDC_EXTRA)})
        EXPECT_EQ(Control<QWidget>(&dialog, id), nullptr) << id;
    std::map<QString, QRect> texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts[label->text()] = label->geometry();
    // Counted before the lookups below, because operator[] adds an entry for a text that is
    // missing.
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts["source file:"], QRect(10, 20, 90, 20));
    EXPECT_EQ(texts["Destination:"], QRect(10, 50, 90, 20));
    // 80 + 310 = 390 leaves a margin of 10 pixels in the window's width of 400, the same as at the
    // left.
    EXPECT_EQ(texts["/home/surveyor/Data/SITE.crd"], QRect(80, 20, 310, 20));
    EXPECT_EQ(texts["/media/card/SITE.crd"], QRect(80, 50, 310, 20));
    platform::ui::SaveSnapshot(&dialog, "copy_120");
}

}  // namespace
