// The whole program's windows against the simulated stake-out instrument on a pseudo-terminal,
// through the real USB connection, driven as a user would: opening with the probe, fixed
// points received, saved and sent back, an alignment computed, saved, browsed, sent and
// received back, a hang-up, and the form switch that closes the device.
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>

#include "alignment_editor/app/dorvek_doc.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/dorvek_view.h"
#include "alignment_editor/app/fix_pt_view.h"
#include "alignment_editor/app/main_frame.h"
#include "alignment_editor/app/tests/app_fixture.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/stakeout/stakeout_instrument.h"

namespace {

using namespace dorvek::testing;
using instrument_sim::StakeoutInstrument;
using V = CDorvekView;
using F = CFixPtView;

// The program and the simulated instrument hold the two ends of one pseudo-terminal. The runner
// serves the instrument's end while the test drives the windows, so results on either side are
// polled for with WaitUntil.
class EndToEndTest : public WithApp, public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ok()) << pty.Error();
        // Names the pseudo-terminal's slave end as the USB port. It has to be written before a
        // test presses Open Port.
        ASSERT_TRUE(platform::WriteProfileString("ports.ini", "Ports", "USB", pty.SlavePath()));
        ASSERT_TRUE(runner.Start());
        document.OnNewDocument();
        // Made here and not as a plain member, so that no window is built when the terminal or the
        // runner fails above. The frame's constructor already shows the communication form over
        // the document.
        frame = std::make_unique<CMainFrame>(&document);
        frame->show();
    }
    void TearDown() override {
        // The frame goes first: its destructor closes a link that is still connected, and that
        // should happen while the instrument is still being served. After a failed SetUp the
        // pointer is null and reset does nothing.
        frame.reset();
        runner.Stop();
    }

    // Valid also while the alignment form is shown, because the frame makes this form in its
    // constructor and keeps it in the stack.
    CDorvekView* Comm() { return frame->CommunicationForm(); }
    QListWidget* Received() { return Find<QListWidget>(Comm(), V::IDC_RECEIVED_LIST); }
    void OpenPort() {
        boxes.Clear();
        Click(Comm(), V::IDC_OPEN_PORT);
        // A failed assertion leaves only this helper, not the calling test, which would go on with
        // the port closed.
        ASSERT_EQ(Texts(boxes.Shown()), std::vector<std::string>{"Port is opened!"});
        ASSERT_EQ(Find<QAbstractButton>(Comm(), V::IDC_OPEN_PORT)->text(),
                  QStringLiteral("Close Port"));
    }
    void ChooseType(const QString& text) {
        auto* combo = Find<QComboBox>(Comm(), V::IDC_DATA_TYPE);
        combo->setFocus();
        // Goes upward only, so the wanted type must be the current one or stand above it. From
        // "Fixed Point", "Horizental Alighnment" is one key away in both directions of transfer.
        while (combo->currentText() != text && combo->currentIndex() > 0)
            QTest::keyClick(combo, Qt::Key_Up);
        ASSERT_EQ(combo->currentText(), text);
    }

    platform::ScriptedMessageBoxes boxes;
    platform::ui::ScriptedFileDialogs dialogs;
    // Separate folders for the instrument and the PC, so that a file such as back.hln can exist on
    // both sides without one hiding that the other was never written.
    const platform::testing::ScopedTempDir instrument_folder{"stakeout-instrument"};
    const platform::testing::ScopedTempDir pc{"dorvek-pc"};
    // The runner refers to the terminal and the instrument, and the frame to the document, so each
    // is declared after what it uses and destroyed before it.
    instrument_sim::PtyPair pty;
    StakeoutInstrument instrument{instrument_folder.path()};
    instrument_sim::InstrumentRunner runner{pty, instrument};
    CDorvekDoc document;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(EndToEndTest, FixedPointsReceivedSavedAndSentBackThenASwitchClosesTheDevice) {
    // The instrument's lines end in LF alone, and the second point has an empty last field, which
    // has to survive both directions.
    instrument_folder.Write("points.fpt",
                            "P1,100.000,200.000,10.000,MH\nP2,110.500,205.250,11.000,\n"
                            "P3,1.000,2.000,3.000,TREE\n");
    OpenPort();
    // Equality, not a search: up to here the PC has sent the probe and nothing else.
    EXPECT_EQ(runner.Recorder().FromPc(), "%K7Q,5003:\r\n");
    EXPECT_EQ(Find<QComboBox>(Comm(), V::IDC_DATA_TYPE)->currentText(),
              QStringLiteral("Fixed Point"));
    EXPECT_TRUE(pty.SlaveOpenElsewhere());

    ASSERT_TRUE(instrument.StartDownload("points.fpt", "&", {5, 1, 13, 40}));
    // The finish reply is complete at four bytes, its closing NUL included. Waiting for the size
    // avoids comparing a half-received answer.
    ASSERT_TRUE(WaitUntil([&] { return instrument.Snapshot().finish_reply.size() == 4; }, 20000));
    EXPECT_EQ(instrument.Snapshot().finish_reply, std::string("?\r\n\0", 4));
    // The instrument may have its reply before the window has taken in the last record, so the
    // rows get a separate wait.
    ASSERT_TRUE(WaitUntil([&] { return Received()->count() == 3; }));

    dialogs.Answer(pc.File("received.fpt"));
    Click(Comm(), V::IDC_SAVE);
    // The records keep the LF they came with, and saving writes it as CR LF: "MH" with LF becomes
    // "MH" with CR LF.
    EXPECT_EQ(platform::ReadFile(pc.File("received.fpt")).value_or("?"),
              "P1,100.000,200.000,10.000,MH\r\nP2,110.500,205.250,11.000,\r\n"
              "P3,1.000,2.000,3.000,TREE\r\n");

    // The saved points go back to the instrument, which then holds each one as it came.
    Click(Comm(), V::IDC_SEND);
    ChooseType(QStringLiteral("Fixed Point"));
    dialogs.Answer(pc.File("received.fpt"));
    Click(Comm(), V::IDC_BROWSE);
    ASSERT_EQ(Find<QListWidget>(Comm(), V::IDC_SEND_LIST)->count(), 3);
    Click(Comm(), V::IDC_SEND_DATA);
    instrument.StartUpload(300);
    ASSERT_TRUE(WaitUntil([&] { return instrument.Snapshot().upload_finished; }, 20000));
    // Each line is sent without its own line end, framed by "&" and closed with CR LF. The empty
    // last field of P2 shows as a comma directly before the marker.
    EXPECT_EQ(platform::ReadFile(instrument_folder.File("uploaded.txt")).value_or("?"),
              "&P1,100.000,200.000,10.000,MH&\r\n&P2,110.500,205.250,11.000,&\r\n"
              "&P3,1.000,2.000,3.000,TREE&\r\n");

    frame->Command(dorvek::ID_DATA_ALIGNMENT)->trigger();
    // No wait is needed: the command's handler switches the form and then closes the link before
    // trigger returns.
    EXPECT_FALSE(document.Link().IsConnected());
    EXPECT_TRUE(WaitUntil([&] { return !pty.SlaveOpenElsewhere(); }));
    frame->Command(dorvek::ID_DATA_COMMUNICATION)->trigger();
    EXPECT_EQ(Received()->count(), 3);  // kept through the switches
}

TEST_F(EndToEndTest, AnAlignmentComputedSavedBrowsedSentAndReceivedBack) {
    // The alignment form is made on first use, so the command has to run before AlignmentForm can
    // find it.
    frame->Command(dorvek::ID_DATA_ALIGNMENT)->trigger();
    CFixPtView* form = frame->AlignmentForm();
    // Chainage, X, Y, angle and radius, in the order of the ids below. Only the middle point has a
    // curve, with radius 200; the outer two have radius 0.
    const char* points[][5] = {{"0", "1000", "2000", "0", "0"},
                               {"400", "1300", "2250", "40.3", "200"},
                               {"800", "1500", "2600", "0", "0"}};
    for (const auto& p : points) {
        const int ids[] = {F::IDC_CROSS_CHAINAGE, F::IDC_CROSS_X, F::IDC_CROSS_Y,
                           F::IDC_CROSS_ANGLE, F::IDC_CROSS_RADIUS};
        for (int i = 0; i < 5; ++i) Type(form, ids[i], QString::fromLatin1(p[i]));
        Type(form, F::IDC_CROSS_SPIRAL_IN, "30");
        Type(form, F::IDC_CROSS_SPIRAL_OUT, "30");
        Click(form, F::IDC_CROSS_ADD);
    }
    Click(form, F::IDC_COMPUTE);
    // Two points without a curve give two rows, as the form's own Compute test shows, which leaves
    // four for the curve in the middle with its spirals.
    ASSERT_EQ(document.MainPoints().size(), 6u);
    const std::string hln = pc.File("road.hln");
    dialogs.Answer(hln);
    Click(form, F::IDC_MAIN_SAVE);
    const std::string saved = platform::ReadFile(hln).value_or("");
    std::vector<std::string> lines;
    // The pieces are views into the saved text and are copied into strings, without their line
    // ends, for building the expected upload and download.
    for (std::string_view line : platform::SplitLines(saved, platform::LineEnds::CrRunLf))
        lines.emplace_back(line);
    ASSERT_EQ(lines.size(), 6u);

    frame->Command(dorvek::ID_DATA_COMMUNICATION)->trigger();
    OpenPort();
    Click(Comm(), V::IDC_SEND);
    ChooseType(QStringLiteral("Horizental Alighnment"));
    dialogs.Answer(hln);
    Click(Comm(), V::IDC_BROWSE);
    EXPECT_EQ(dialogs.Shown().back().filter, "Horizental Alighnment file (*.hln)|*.hln||");
    ASSERT_EQ(Find<QListWidget>(Comm(), V::IDC_SEND_LIST)->count(), 6);
    Click(Comm(), V::IDC_SEND_DATA);

    instrument.StartUpload(300);
    ASSERT_TRUE(WaitUntil([&] { return instrument.Snapshot().upload_finished; }, 20000));
    std::string framed;
    // The expected upload uses "$", the marker for alignments. A saved line "a,b" would arrive as
    // "$a,b$" with CR LF.
    for (const std::string& line : lines) framed += "$" + line + "$\r\n";
    EXPECT_EQ(platform::ReadFile(instrument_folder.File("uploaded.txt")).value_or("?"), framed);
    for (int answer : instrument.Snapshot().answer_ms) EXPECT_LT(answer, 1000);

    auto* log = Find<QPlainTextEdit>(Comm(), V::IDC_LOG);
    // "Upload Finish" is logged after the lines, so once it is there the two checks below can look
    // without waiting.
    ASSERT_TRUE(WaitUntil([&] { return log->toPlainText().contains("Upload Finish"); }));
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("Recv: Upload Start")));
    EXPECT_TRUE(log->toPlainText().contains(
        QStringLiteral("Send: $") + QString::fromStdString(lines[0]) + QStringLiteral("$")));

    // The instrument sends the main points it got back; received and saved, they are the file
    // the editor saved, byte for byte.
    std::string back;
    // CR LF is given here because saving turns an LF into CR LF, as the fixed point test shows.
    // The CR already present stays, so the line ends in CR CR LF, which must equal what the editor
    // wrote.
    for (const std::string& line : lines) back += line + "\r\n";
    instrument_folder.Write("back.hln", back);
    // The direction changes on the open port. The type list is refilled by that, so the type is
    // chosen again.
    Click(Comm(), V::IDC_RECEIVE);
    ChooseType(QStringLiteral("Horizental Alighnment"));
    ASSERT_TRUE(instrument.StartDownload("back.hln", "$", {7, 3, 64}));
    ASSERT_TRUE(WaitUntil([&] { return Received()->count() == 6; }, 20000)) << Received()->count();
    dialogs.Answer(pc.File("back.hln"));
    Click(Comm(), V::IDC_SAVE);
    EXPECT_EQ(platform::ReadFile(pc.File("back.hln")).value_or("?"), saved);
}

TEST_F(EndToEndTest, AHangUpKeepsTheWholeRecordsAndDropsThePartialOne) {
    instrument_folder.Write("points.fpt", "P1,1.000,2.000,3.000,A\nP2,4.000,5.000,6.000,B\n");
    OpenPort();
    // The first record takes 23 bytes with its line feed, plus its marker, and the second is as
    // long, so 30 bytes end inside it.
    instrument.HangUpAfterDownloadBytes(30);  // within the second record
    ASSERT_TRUE(instrument.StartDownload("points.fpt", "&", {7}));
    ASSERT_TRUE(WaitUntil([&] { return instrument.Snapshot().hung_up; }, 20000));
    ASSERT_TRUE(WaitUntil([&] { return Received()->count() == 1; }));
    QTest::qWait(400);  // the thread goes on reading a device that is gone
    EXPECT_EQ(Received()->count(), 1);
    // The document holds the record with its own LF and without the marker. Nothing of the cut-off
    // second record is among the entries.
    EXPECT_EQ(document.ReceivedEntries(), std::vector<std::string>{"P1,1.000,2.000,3.000,A\n"});

    // Closing must still work when the device behind the port has gone, and it keeps the row.
    Click(Comm(), V::IDC_OPEN_PORT);  // Close Port
    EXPECT_EQ(Find<QAbstractButton>(Comm(), V::IDC_OPEN_PORT)->text(), QStringLiteral("Open Port"));
    EXPECT_EQ(Received()->count(), 1);
}

}  // namespace
