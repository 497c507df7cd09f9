// The program as its application object makes it, over a scripted connection: the frame's
// size and style, menus and bars, the form switch that keeps both forms and closes the link,
// the about box, the empty and standard commands, and pictures of every window.
#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

#include "alignment_editor/app/about_dlg.h"
#include "alignment_editor/app/dorvek_app.h"
#include "alignment_editor/app/dorvek_doc.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/dorvek_view.h"
#include "alignment_editor/app/fix_pt_view.h"
#include "alignment_editor/app/main_frame.h"
#include "alignment_editor/app/tests/app_fixture.h"
#include "alignment_editor/link/tests/scripted_io.h"
#include "hosting/active_flags.h"
#include "platform/files.h"
#include "platform/testing/main_args.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/command_table.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/snapshot.h"

namespace {

using namespace dorvek::testing;

class MainFrameTest : public WithApp, public ::testing::Test {
protected:
    MainFrameTest() : started(app.InitInstance(args.argc, args.argv.data(), &io)) {}
    void SetUp() override { ASSERT_TRUE(started); }

    CDorvekView* Comm() { return frame.CommunicationForm(); }
    void OpenPort() {
        io.Queue({"K7 ready\r\n"});
        Click(Comm(), CDorvekView::IDC_OPEN_PORT);
        ASSERT_TRUE(document.Link().IsConnected());
    }

    platform::ScriptedMessageBoxes boxes;
    platform::ui::ScriptedFileDialogs dialogs;
    ScriptedIo io;
    platform::testing::MainArgs args{{"DORVEK"}};
    CDorvekApp app;
    const bool started;
    CMainFrame& frame = *app.MainFrame();
    CDorvekDoc& document = *app.Document();
};

// 900 x 700 in the screen's centre at first; a smaller size (the launcher's tab area) is
// taken, the form scrolling within it.
TEST_F(MainFrameTest, CentredCaptionlessToolWindowThatTakesItsTabsSize) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(frame.size(), QSize(900, 700));
    EXPECT_EQ(frame.geometry().topLeft(),
              QPoint((screen.width() - 900) / 2, (screen.height() - 700) / 2));
    const Qt::WindowFlags flags = frame.windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    frame.showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(frame.size(), QSize(900, 700));
    EXPECT_EQ(document.GetTitle(), "DORVEK");

    frame.resize(888, 516);
    QApplication::processEvents();
    EXPECT_EQ(frame.size(), QSize(888, 516));
    auto* form = qobject_cast<QScrollArea*>(frame.centralWidget());
    ASSERT_NE(form, nullptr);
    // The form keeps the room its controls need; what the frame lacks scrolls.
    const QSize needed = form->widget()->minimumSizeHint();
    EXPECT_GE(form->widget()->width(), needed.width());
    EXPECT_GE(form->widget()->height(), needed.height());
}

TEST_F(MainFrameTest, MenusToolBarAndStatusBar) {
    QStringList menus;
    for (QAction* a : frame.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Data(&P)", "View(&V)", "Help(&H)"}));
    // Each menu's entries: id and text.
    const std::vector<QStringList> entries = {
        {"32773 Horizental Alighnment(&H)", "32775 Data Communication(&T)"},
        {"59392 Toolbar(&T)", "59393 Statusbar(&S)"},
        {"57664 About DORVEK (&A)..."}};
    for (int m = 0; m < 3; ++m) {
        QStringList shown;
        for (QAction* a : frame.menuBar()->actions()[m]->menu()->actions())
            shown << a->objectName() + " " + a->text();
        EXPECT_EQ(shown, entries[size_t(m)]) << m;
    }
    QApplication::processEvents();  // the update pass sets the bars' check marks
    EXPECT_TRUE(frame.Command(platform::ui::kIdViewToolBar)->isChecked());
    EXPECT_TRUE(frame.Command(platform::ui::kIdViewStatusBar)->isChecked());
    // The accelerators of a generated single-document program.
    for (const auto& [id, key] : {std::pair{dorvek::ID_FILE_NEW, "Ctrl+N"},
                                  {dorvek::ID_FILE_OPEN, "Ctrl+O"},
                                  {dorvek::ID_FILE_SAVE, "Ctrl+S"},
                                  {dorvek::ID_FILE_PRINT, "Ctrl+P"}})
        EXPECT_EQ(frame.Command(id)->shortcut(), QKeySequence(QString::fromLatin1(key))) << id;

    // Pointing at a button shows its command's prompt in the message pane, its tip beside it.
    QAction* alignment = frame.Command(dorvek::ID_DATA_ALIGNMENT);
    EXPECT_EQ(alignment->toolTip(), QStringLiteral("Horizental Alighnment(H)"));
    alignment->showStatusText(&frame);
    EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral("Horizental Alighnment(H)"));

    QStringList buttons;
    for (QAction* a : frame.ToolBar()->actions())
        buttons << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(buttons, (QStringList{"32775", "32773", "|", "57664"}));

    frame.Command(platform::ui::kIdViewToolBar)->trigger();
    EXPECT_FALSE(frame.ToolBar()->isVisible());
    frame.Command(platform::ui::kIdViewToolBar)->trigger();
    EXPECT_TRUE(frame.ToolBar()->isVisible());
}

TEST_F(MainFrameTest, SwitchingKeepsBothFormsAndClosesTheLink) {
    CDorvekView* comm = Comm();
    ASSERT_NE(comm, nullptr);
    EXPECT_EQ(frame.ActiveView(), comm);
    OpenPort();
    comm->OnRecordReceived("P1,1,2,3");
    ASSERT_TRUE(WaitUntil([&] { return document.ReceivedEntries().size() == 1; }));

    frame.Command(dorvek::ID_DATA_ALIGNMENT)->trigger();
    EXPECT_FALSE(document.Link().IsConnected());
    EXPECT_EQ(io.Calls().back(), "delete");
    auto* alignment = dynamic_cast<CFixPtView*>(frame.ActiveView());
    ASSERT_NE(alignment, nullptr);
    Type(alignment, CFixPtView::IDC_CROSS_CHAINAGE, "10");
    for (int id : {CFixPtView::IDC_CROSS_X, CFixPtView::IDC_CROSS_Y, CFixPtView::IDC_CROSS_ANGLE,
                   CFixPtView::IDC_CROSS_RADIUS})
        Type(alignment, id, "1");
    Click(alignment, CFixPtView::IDC_CROSS_ADD);
    ASSERT_EQ(document.IntersectionPoints().size(), 1u);

    // Back on the communication form: the same form, in its closed state, its list kept.
    frame.Command(dorvek::ID_DATA_COMMUNICATION)->trigger();
    EXPECT_EQ(frame.ActiveView(), comm);
    EXPECT_EQ(Find<QAbstractButton>(comm, CDorvekView::IDC_OPEN_PORT)->text(),
              QStringLiteral("Open Port"));
    EXPECT_FALSE(Enabled(comm, CDorvekView::IDC_RECEIVE));
    EXPECT_EQ(Find<QListWidget>(comm, CDorvekView::IDC_RECEIVED_LIST)->count(), 1);

    frame.Command(dorvek::ID_DATA_ALIGNMENT)->trigger();
    EXPECT_EQ(frame.ActiveView(), alignment);
    EXPECT_EQ(document.IntersectionPoints().size(), 1u);
    EXPECT_EQ(Rows(alignment, CFixPtView::IDC_CROSS_LIST).size(), 1u);

    // Switching while the link is open closes it too.
    frame.Command(dorvek::ID_DATA_COMMUNICATION)->trigger();
    OpenPort();
    frame.Command(dorvek::ID_DATA_COMMUNICATION)->trigger();
    EXPECT_FALSE(document.Link().IsConnected());
    EXPECT_EQ(Find<QAbstractButton>(comm, CDorvekView::IDC_OPEN_PORT)->text(),
              QStringLiteral("Open Port"));
    EXPECT_TRUE(boxes.Shown().empty() || boxes.Shown().back().text == "Port is opened!");
}

// A failed Close Port leaves the form looking open; a switch still brings it back closed.
TEST_F(MainFrameTest, ASwitchAfterAFailedCloseShowsTheClosedState) {
    OpenPort();
    io.remove = 0;
    Click(Comm(), CDorvekView::IDC_OPEN_PORT);
    ASSERT_EQ(Texts(boxes.Shown()).back(), "Close port failed!");
    ASSERT_TRUE(Enabled(Comm(), CDorvekView::IDC_RECEIVE));

    io.remove = 1;
    frame.Command(dorvek::ID_DATA_ALIGNMENT)->trigger();
    frame.Command(dorvek::ID_DATA_COMMUNICATION)->trigger();
    EXPECT_EQ(Find<QAbstractButton>(Comm(), CDorvekView::IDC_OPEN_PORT)->text(),
              QStringLiteral("Open Port"));
    for (int id : {CDorvekView::IDC_SEND, CDorvekView::IDC_RECEIVE, CDorvekView::IDC_DATA_TYPE,
                   CDorvekView::IDC_SEND_DATA, CDorvekView::IDC_BROWSE, CDorvekView::IDC_SAVE})
        EXPECT_FALSE(Enabled(Comm(), id)) << id;
    EXPECT_FALSE(Find<QRadioButton>(Comm(), CDorvekView::IDC_RECEIVE)->isChecked());
}

TEST_F(MainFrameTest, AboutBoxAndTheEmptyAndStandardCommands) {
    bool seen = false;
    platform::testing::OnModal<CAboutDlg>([&](CAboutDlg& about) {
        seen = true;
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About DORVEK"));
        QStringList labels;
        for (QLabel* l : about.findChildren<QLabel*>()) labels << l->text();
        EXPECT_TRUE(labels.contains(QStringLiteral("Dorvek V3.2")));
        EXPECT_TRUE(labels.join(' ').contains(QStringLiteral(__DATE__).right(4)));
        auto* ok = about.findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
        platform::ui::SaveSnapshot(&about, QStringLiteral("dorvek_about"));
        ok->click();
        EXPECT_FALSE(about.isVisible());
    });
    frame.Command(dorvek::ID_APP_ABOUT)->trigger();
    EXPECT_TRUE(seen);

    // Ctrl+O and Print Setup do nothing; Ctrl+N makes the document anew with its title.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    frame.Command(dorvek::ID_FILE_PRINT_SETUP)->trigger();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(boxes.Shown().empty());
    document.SetTitle("other");
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(document.GetTitle(), "DORVEK");
}

// Ctrl+S writes the document, which stores nothing: an empty file; one that cannot be written
// is reported.
TEST_F(MainFrameTest, SaveWritesAnEmptyFileAndReportsAFailure) {
    const platform::testing::ScopedTempDir dir{"dorvek-frame"};
    platform::WriteFileAtomically(dir.File("old"), "kept");
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    dialogs.Answer(dir.File("missing/folder/doc"));
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].string_id, dorvek::IDS_WRITE_FAILED);

    dialogs.Answer(dir.File("old"));
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(platform::ReadFile(dir.File("old")).value_or("?"), "");
    EXPECT_EQ(boxes.Shown().size(), 1u);
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);  // the same file, no dialog
    EXPECT_EQ(dialogs.Shown().size(), 2u);
}

// Pictures of both forms in each state, to look at.
TEST_F(MainFrameTest, RendersEachState) {
    using platform::ui::SaveSnapshot;
    EXPECT_FALSE(SaveSnapshot(&frame, QStringLiteral("dorvek_comm_closed")).isEmpty());
    OpenPort();
    Comm()->OnRecordReceived("P1,100.000,200.000,10.000,code\r\n");
    Comm()->OnLogAppend("Recv: Download Finish");
    WaitUntil([&] { return !document.ReceivedEntries().empty(); });
    SaveSnapshot(&frame, QStringLiteral("dorvek_comm_receiving"));
    Click(Comm(), CDorvekView::IDC_SEND);
    Comm()->OnLogAppend("Recv: Upload Start");
    Comm()->OnLogAppend("Send: &P1,100.000,200.000,10.000,code&\r\n");
    auto* log = Find<QPlainTextEdit>(Comm(), CDorvekView::IDC_LOG);
    WaitUntil([&] { return log->blockCount() > 1; });
    SaveSnapshot(&frame, QStringLiteral("dorvek_comm_sending"));

    frame.Command(dorvek::ID_DATA_ALIGNMENT)->trigger();
    auto* form = frame.AlignmentForm();
    const char* rows[][4] = {
        {"0", "1000", "2000", "0"}, {"400", "1300", "2250", "40.3"}, {"800", "1500", "2600", "0"}};
    for (const auto& r : rows) {
        Type(form, CFixPtView::IDC_CROSS_CHAINAGE, r[0]);
        Type(form, CFixPtView::IDC_CROSS_X, r[1]);
        Type(form, CFixPtView::IDC_CROSS_Y, r[2]);
        Type(form, CFixPtView::IDC_CROSS_ANGLE, r[3]);
        Type(form, CFixPtView::IDC_CROSS_RADIUS, r[3][0] == '0' ? "0" : "200");
        Type(form, CFixPtView::IDC_CROSS_SPIRAL_IN, "30");
        Type(form, CFixPtView::IDC_CROSS_SPIRAL_OUT, "30");
        Click(form, CFixPtView::IDC_CROSS_ADD);
    }
    Click(form, CFixPtView::IDC_COMPUTE);
    EXPECT_TRUE(boxes.Shown().empty() || boxes.Shown().back().text == "Port is opened!");
    EXPECT_FALSE(SaveSnapshot(&frame, QStringLiteral("dorvek_alignment")).isEmpty());
}

}  // namespace

// Closing the frame (the launcher's close, a tab switch) with changed tables asks first, the
// launcher seeing "Active" 0 meanwhile: Cancel keeps the program with its tables and answers
// "BeClosed" 0, Yes saves each changed table through its Save, No lets the tables go.
TEST_F(MainFrameTest, ClosingWithChangedTablesAsksAndCancelKeepsThem) {
    const platform::testing::ScopedTempDir dir{"dorvek-close"};
    SetLauncherActiveFlag(1);
    SetBeClosedFlag(1);
    frame.SwitchForm(CFixPtView::IDD);
    CFixPtView* form = frame.AlignmentForm();
    ASSERT_NE(form, nullptr);
    const auto add_row = [&](const QString& chainage) {
        const int ids[] = {CFixPtView::IDC_CROSS_X,         CFixPtView::IDC_CROSS_Y,
                           CFixPtView::IDC_CROSS_ANGLE,     CFixPtView::IDC_CROSS_RADIUS,
                           CFixPtView::IDC_CROSS_SPIRAL_IN, CFixPtView::IDC_CROSS_SPIRAL_OUT};
        Type(form, CFixPtView::IDC_CROSS_CHAINAGE, chainage);
        for (int id : ids) Type(form, id, QStringLiteral("0"));
        Click(form, CFixPtView::IDC_CROSS_ADD);
    };
    // Unchanged tables: nothing to ask about.
    EXPECT_TRUE(document.CanCloseFrame());
    EXPECT_TRUE(boxes.Shown().empty());

    add_row(QStringLiteral("0"));
    ASSERT_EQ(document.IntersectionPoints().size(), 1u);
    std::optional<uint32_t> active_while_asked;
    boxes.WhileShown(
        [&](const platform::MessageBoxRequest&) { active_while_asked = GetActiveFlag(); });
    boxes.Answer(platform::IDCANCEL);
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].string_id, dorvek::IDS_SAVE_TABLES);
    EXPECT_EQ(active_while_asked, 0u);
    EXPECT_EQ(GetActiveFlag(), 1u);
    EXPECT_FALSE(IsBeClosedFlagSet());
    EXPECT_EQ(Rows(form, CFixPtView::IDC_CROSS_LIST).size(), 1u);

    // Yes with the file dialog cancelled: still running. Yes with a file: saved, may close.
    SetBeClosedFlag(1);
    boxes.Answer(platform::IDYES);
    EXPECT_FALSE(document.CanCloseFrame());
    EXPECT_FALSE(IsBeClosedFlagSet());
    SetBeClosedFlag(1);
    boxes.Answer(platform::IDYES);
    dialogs.Answer(dir.File("a.ipt"));
    EXPECT_TRUE(document.CanCloseFrame());
    EXPECT_TRUE(IsBeClosedFlagSet());
    EXPECT_NE(platform::ReadFile(dir.File("a.ipt")).value_or(""), "");
    const size_t asked = boxes.Shown().size();
    EXPECT_TRUE(document.CanCloseFrame());  // saved: nothing left to ask about
    EXPECT_EQ(boxes.Shown().size(), asked);

    // No: the changed table may go.
    add_row(QStringLiteral("100"));
    boxes.Answer(platform::IDNO);
    EXPECT_TRUE(document.CanCloseFrame());
    EXPECT_EQ(boxes.Shown().size(), asked + 1);
    EXPECT_TRUE(IsBeClosedFlagSet());
}

// Ctrl+P on the communication form goes through the suite's print dialog: a PDF of one empty
// page (the form puts nothing on it); a cancelled dialog prints nothing.
TEST_F(MainFrameTest, CtrlPPrintsAnEmptyPageThroughThePrintDialog) {
    const platform::testing::ScopedTempDir dir{"dorvek-print"};
    platform::ui::ScriptedPrintDialogs printers;
    printers.AnswerCancel();
    printers.AnswerPdf(dir.File("form.pdf"));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(platform::ReadFile(dir.File("form.pdf")).has_value());
    QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(printers.Shown().size(), 2u);
    EXPECT_EQ(printers.LastDocument(), "DORVEK");
    const auto info = platform::testing::RunProgram({"pdfinfo", dir.File("form.pdf")});
    EXPECT_NE(info.output.find("Pages:           1\n"), std::string::npos) << info.output;
}
