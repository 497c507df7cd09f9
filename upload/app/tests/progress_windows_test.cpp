// The progress and status windows, read by control id as the user sees them: the upload gauge
// in each phase of an engine, its Cancel reaching the running engine through the view, the K7
// transfer dialog fed from a worker thread, the communication window and the search window.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <thread>

#include "hosting/active_flags.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/tests/view_fixture.h"
#include "upload/app/windows/gas_gauge.h"
#include "upload/app/windows/init_com_dlg.h"
#include "upload/app/windows/table_text.h"
#include "upload/app/windows/tran_dlg.h"
#include "upload/app/windows/work_dlg.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/models/port_events.h"

namespace ulmar::test {
namespace {

using platform::ui::Control;

// A child that isn't found counts as not shown, just like a hidden one. Because isVisible depends
// on the parents too, a control in a hidden window also gives false.
bool Shown(QWidget* window, const QString& name) {
    auto* widget = window->findChild<QWidget*>(name);
    return widget && widget->isVisible();
}
bool Shown(QWidget* window, int id) {
    return Shown(window, platform::ui::ControlName(id));
}
std::string Text(QWidget* window, int id) {
    auto* label = Control<QLabel>(window, id);
    return label ? label->text().toStdString() : "<none>";
}

using ProgressWindowsTest = ViewTest;

TEST_F(ProgressWindowsTest, TheGaugeShowsEachPhaseAndItsCancelReachesTheEngine) {
    Register("KRV1000");
    ASSERT_TRUE(Start());
    CKRVDownload engine;
    engine.Init(3, 9600, kKindKRV1000, "");
    // Cancel reaches the engine through this global, so it is set before the gauge opens. It
    // points at a local object and has to be cleared before the test returns.
    g_pRunningEngine = &engine;
    engine.OpenGauge();
    ASSERT_NE(View()->m_pGauge, nullptr);
    // QPointer turns null when the window is destroyed, which lets the end of the test tell a
    // destroyed gauge from a hidden one.
    QPointer<CDLGGasGauge> gauge = View()->m_pGauge;
    EXPECT_TRUE(gauge->isVisible());

    const std::string upload = Strings().Load(IDS_DOWNLOAD_IN_PROGRESS);
    // The expected text is the last part of a path, with either kind of slash:
    // "C:\objects\survey.obj" gives "survey.obj". A name without slashes stays whole, and the
    // empty name of phase 1 gives "Please wait...".
    const struct {
        int phase;
        const char* name;
        bool connect, erase, program, bar, cancel;
        std::string caption;  // empty: as it was
        std::string text;
    } phases[] = {
        {1, "", true, false, false, false, false, "", "Please wait..."},
        {2, "Delete:SURVEY", false, true, false, false, false, "", "Delete:SURVEY"},
        {3, "C:\\objects\\survey.obj", false, false, false, true, true, "", "survey.obj"},
        {4, "Reconfirm memory", false, false, true, false, false, "", "Reconfirm memory"},
        // 5 and 7 keep the program icon of the phase before.
        {5, "/home/user/system.srec", false, false, true, true, true, upload, "system.srec"},
        {6, "Firmware", false, false, true, false, false, Strings().Load(IDS_INITIALIZE),
         "Firmware"},
        {7, "edm.bin", false, false, true, true, true, upload, "edm.bin"},
    };
    // One engine and one gauge go through all the rows, so their order matters. Phase 5 expects
    // the program icon because phase 4 showed it; placed straight after phase 3, which hides it,
    // the same row would fail.
    for (const auto& p : phases) {
        SCOPED_TRACE(p.phase);
        engine.StartPhase(p.phase, p.name, 100);
        EXPECT_EQ(Shown(gauge, CDLGGasGauge::IconName(CDLGGasGauge::IDI_CONNECT)), p.connect);
        EXPECT_EQ(Shown(gauge, CDLGGasGauge::IconName(CDLGGasGauge::IDI_DELETE)), p.erase);
        EXPECT_EQ(Shown(gauge, CDLGGasGauge::IconName(CDLGGasGauge::IDI_PROGRAM)), p.program);
        EXPECT_EQ(Shown(gauge, CDLGGasGauge::IDC_PROGRESS), p.bar);
        EXPECT_EQ(Control<QPushButton>(gauge, platform::IDCANCEL)->isEnabled(), p.cancel);
        if (!p.cancel) {
            gauge->close();  // the close box does nothing while Cancel is disabled
            EXPECT_EQ(engine.m_bContinue, 1);
            EXPECT_TRUE(gauge->isVisible());
        }
        // Rows with an empty caption skip the title check.
        if (!p.caption.empty()) {
            EXPECT_EQ(gauge->windowTitle().toStdString(), p.caption);
        }
        EXPECT_EQ(Text(gauge, CDLGGasGauge::IDC_TEXT), p.text);
        if (p.bar) {
            // Position 50, after a phase started with 100, is expected to read 49 in both the bar
            // and the percent label.
            engine.SetProgress(50);
            EXPECT_EQ(Control<QProgressBar>(gauge, CDLGGasGauge::IDC_PROGRESS)->value(), 49);
            EXPECT_EQ(Text(gauge, CDLGGasGauge::IDC_PERCENT), "49%");
            EXPECT_TRUE(Shown(gauge, CDLGGasGauge::IDC_PERCENT));
        }
        platform::ui::SaveSnapshot(gauge, QString("ulmar_gauge_phase%1").arg(p.phase));
    }

    // Cancel (enabled in phase 7) tells the view, which tells the running engine.
    ASSERT_EQ(engine.m_bContinue, 1);
    // The click runs its handlers before it returns, so the flag can be read on the next line
    // without pumping events.
    Control<QPushButton>(gauge, platform::IDCANCEL)->click();
    EXPECT_EQ(engine.m_bContinue, 0);
    EXPECT_TRUE(gauge->isVisible());  // the engine closes it, not the button

    engine.CloseGauge();
    g_pRunningEngine = nullptr;
    EXPECT_EQ(View()->m_pGauge, nullptr);
    EXPECT_TRUE(gauge.isNull());
}

TEST_F(ProgressWindowsTest, TheTransferDialogTakesReportsFromItsWorkerThread) {
    Register("VK70", "USB");
    ASSERT_TRUE(Start());
    auto events = std::make_shared<PORT_EVENTS>();
    // Declared before the dialog, this pointer is released after it, so the events outlast the
    // dialog even once the global is reset.
    SetK7Events(events);
    CCTranDlg dialog(Frame());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle().toStdString(), Strings().Load(IDS_SYSTEM_SOFTWARE_UPLOADING));

    // The rows share one dialog and build on each other. Code 42 follows 9, so it finds OK shown
    // and the bar hidden and adds Cancel; after code 5 it would find the opposite.
    const struct {
        int code;
        bool ok, cancel, bar;
    } statuses[] = {
        {0, false, true, false},
        {3, false, false, false},
        {5, false, false, true},
        // An unknown code shows Cancel and keeps the rest.
        {9, true, false, false},
        {42, true, true, false},
    };
    for (const auto& s : statuses) {
        SCOPED_TRACE(s.code);
        const std::string text = "status " + std::to_string(s.code);
        // The join comes before the event pump so that the report is already waiting when events
        // are handled. OnStatus must return without waiting for this thread, which handles no
        // events while it joins.
        std::thread worker([&] { dialog.OnStatus(s.code, text); });
        worker.join();
        QCoreApplication::processEvents();
        EXPECT_EQ(Text(&dialog, CCTranDlg::IDC_STATUS), text);
        EXPECT_EQ(Shown(&dialog, platform::IDOK), s.ok);
        EXPECT_EQ(Shown(&dialog, platform::IDCANCEL), s.cancel);
        EXPECT_EQ(Shown(&dialog, CCTranDlg::IDC_PROGRESS), s.bar);
        if (s.code == 5) {
            // Progress rewrites the status label as well as the bar, so "status 5" has to be
            // checked before this report.
            std::thread progress([&] { dialog.OnProgress(40); });
            progress.join();
            QCoreApplication::processEvents();
            EXPECT_EQ(Control<QProgressBar>(&dialog, CCTranDlg::IDC_PROGRESS)->value(), 40);
            EXPECT_EQ(Text(&dialog, CCTranDlg::IDC_STATUS), "Firmware uploading <40%>");
            platform::ui::SaveSnapshot(&dialog, "ulmar_transfer_progress");
        }
    }
    platform::ui::SaveSnapshot(&dialog, "ulmar_transfer_done");
    // OK signals the worker's cancel event; the waiting DoModal then returns IDOK.
    int result = 0;
    // DoModal has to return on the signal alone, since this thread handles no events during the
    // join. The result is read only after the join, so the two threads never touch it at once.
    std::thread waiter([&] { result = dialog.DoModal(); });
    Control<QPushButton>(&dialog, platform::IDOK)->click();
    waiter.join();
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_FALSE(dialog.isVisible());

    // After its last wait the worker runs the OK handler itself: the window is hidden and
    // "Active" written on the dialog's own thread.
    dialog.show();
    // Cleared first, so that the flag found set below must come from the OK handler.
    SetLauncherActiveFlag(0);
    std::thread worker([&] { dialog.OnBnClickedOk(); });
    worker.join();
    // Still visible after the worker has ended: the call from another thread only queues the work,
    // and the event pump below carries it out. The click above hid the window at once.
    EXPECT_TRUE(dialog.isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(IsActiveFlagSet());
    SetK7Events(nullptr);
}

TEST_F(ProgressWindowsTest, TheCommunicationAndSearchWindows) {
    Register("VKS600", "COM1");
    ASSERT_TRUE(Start());
    CInitComDlg com(Frame());
    ASSERT_TRUE(com.Create());
    EXPECT_FALSE(com.isVisible());
    // The last argument decides whether Cancel is shown. The second call reuses the open window,
    // replacing its text and taking Cancel away.
    com.ShowMessage(IDS_INITIALIZE_COMMUNICATIONS, IDS_PLEASE_WAIT, true);
    EXPECT_TRUE(com.isVisible());
    EXPECT_EQ(Text(&com, CInitComDlg::IDC_LINE1), "Initialize communications");
    EXPECT_EQ(Text(&com, CInitComDlg::IDC_LINE2), "Please wait...");
    EXPECT_TRUE(Shown(&com, platform::IDCANCEL));
    platform::ui::SaveSnapshot(&com, "ulmar_init_com");
    com.ShowMessage(IDS_INITIALIZE_TEKVOR, IDS_PLEASE_WAIT, false);
    EXPECT_EQ(Text(&com, CInitComDlg::IDC_LINE1), "initialize Tekvor.");
    EXPECT_FALSE(Shown(&com, platform::IDCANCEL));
    com.Hide();
    EXPECT_FALSE(com.isVisible());

    CDLGWork work;
    // Without a parent given, the window is expected to attach itself to the main frame.
    ASSERT_TRUE(work.Create(nullptr));
    EXPECT_EQ(work.parentWidget(), Frame());
    work.SetText(QStringLiteral("C:\\upload\\survey.obj"));
    work.m_Progress->setRange(0, 4);
    work.m_Progress->setValue(1);
    EXPECT_EQ(Text(&work, CDLGWork::IDC_TEXT), "C:\\upload\\survey.obj");
    EXPECT_NE(Control<QProgressBar>(&work, CDLGWork::IDC_PROGRESS), nullptr);
    platform::ui::SaveSnapshot(&work, "ulmar_search_file");
}

}  // namespace
}  // namespace ulmar::test
