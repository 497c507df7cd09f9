// Form 101 over a scripted connection, driven as a user would: the closed, receiving and
// sending states, the refusals, what the link thread brings in, Browse and Save.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "alignment_editor/app/dorvek_doc.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/dorvek_view.h"
#include "alignment_editor/app/tests/app_fixture.h"
#include "alignment_editor/link/tests/scripted_io.h"
#include "platform/files.h"
#include "platform/testing/fixture.h"
#include "platform/testing/temp_dir.h"

namespace {

using namespace dorvek::testing;
using V = CDorvekView;
using Strings = std::vector<std::string>;

// Entries come back in list order, so comparing the result with a QStringList checks order and
// count as well as texts. An empty combo gives an empty list.
QStringList Items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

QStringList Items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// What a port that was never opened leaves disabled. After a close with records in the list,
// IDC_CLEAR_DATA stays enabled, so the close test names its ids itself instead of using this
// array.
const int kAllButOpen[] = {V::IDC_SEND,   V::IDC_RECEIVE, V::IDC_DATA_TYPE, V::IDC_SEND_DATA,
                           V::IDC_BROWSE, V::IDC_SAVE,    V::IDC_CLEAR_DATA};

// WithApp must stay the first base: bases are built before members, and the view below is a
// widget, which needs the QApplication to exist.
class DorvekViewTest : public WithApp, public ::testing::Test {
protected:
    // The view is made without a frame here, so the fixture makes the OnInitialUpdate call that
    // CMainFrame::SwitchForm would make. It is sized and shown because the tests click its
    // controls and give them the focus.
    DorvekViewTest() {
        view.OnInitialUpdate();
        view.resize(880, 600);
        view.show();
    }

    // Open Port against an instrument that answers the probe.
    void Open() {
        // The probe's answer is queued before the click, since opening writes the probe and reads
        // its reply while the click is being handled.
        io.Queue({"K7 ready\r\n"});
        Click(&view, V::IDC_OPEN_PORT);
        // Drops the "Port is opened!" box, so that a test calling Open() counts just the boxes of
        // its own steps.
        boxes.Clear();
    }
    QString Caption() { return Find<QAbstractButton>(&view, V::IDC_OPEN_PORT)->text(); }
    QComboBox* Types() { return Find<QComboBox>(&view, V::IDC_DATA_TYPE); }
    // Chooses a data type with the keyboard, as a user would.
    void ChooseType(const QString& text) {
        // Walks up first, then down, one entry per key. From "Fixed Point" at index 3,
        // "Transection" at index 1 takes two Up keys, and the type between them is selected on the
        // way. A text that is not in the list ends at the last entry and fails the assertion
        // below.
        QComboBox* combo = Types();
        combo->setFocus();
        while (combo->currentText() != text && combo->currentIndex() > 0)
            QTest::keyClick(combo, Qt::Key_Up);
        while (combo->currentText() != text && combo->currentIndex() + 1 < combo->count())
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), text);
    }
    QListWidget* Received() { return Find<QListWidget>(&view, V::IDC_RECEIVED_LIST); }

    // The order of these members matters. The scripted boxes and dialogs exist before the view can
    // ask for one, the document is given the address of io, link refers into the document, and the
    // view comes last so that it is destroyed before what it uses.
    platform::ScriptedMessageBoxes boxes;
    platform::ui::ScriptedFileDialogs dialogs;
    platform::testing::ScopedTempDir dir{"dorvek-view"};
    ScriptedIo io;
    CDorvekDoc document{&io};
    dorvek::StakeoutLink& link = document.Link();
    CDorvekView view{document};
};

TEST_F(DorvekViewTest, OpenPortProbesAndShowsTheReceivingState) {
    for (int id : kAllButOpen) EXPECT_FALSE(Enabled(&view, id)) << id;
    EXPECT_TRUE(Enabled(&view, V::IDC_OPEN_PORT));

    io.Queue({"K7 ready\r\n"});
    Click(&view, V::IDC_OPEN_PORT);
    // An assertion rather than an expectation, because the next line indexes the first write.
    ASSERT_FALSE(io.Writes().empty());
    // The first write is the probe, compared byte for byte with its closing CR LF.
    EXPECT_EQ(io.Writes()[0], "%K7Q,5003:\r\n");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Port is opened!");
    EXPECT_EQ(boxes.Shown()[0].type, platform::MB_OK | platform::MB_ICONINFORMATION);

    EXPECT_EQ(Caption(), QStringLiteral("Close Port"));
    EXPECT_TRUE(Find<QRadioButton>(&view, V::IDC_RECEIVE)->isChecked());
    // Opening selects receiving, so Save and Clear go on together with the type list, while Send
    // Data and Browse, which belong to sending, stay off.
    for (int id : {V::IDC_SEND, V::IDC_RECEIVE, V::IDC_DATA_TYPE, V::IDC_SAVE, V::IDC_CLEAR_DATA})
        EXPECT_TRUE(Enabled(&view, id)) << id;
    EXPECT_FALSE(Enabled(&view, V::IDC_SEND_DATA));
    EXPECT_FALSE(Enabled(&view, V::IDC_BROWSE));
    // The labels are matched letter for letter, in the order shown. Other tests choose types by
    // these same texts, so a changed label has to be changed there too.
    EXPECT_EQ(Items(Types()), (QStringList{"Stakeout result", "Transection",
                                           "Horizental Alighnment", "Fixed Point"}));
    EXPECT_EQ(Types()->currentText(), QStringLiteral("Fixed Point"));
    // The marker follows the chosen type: "&" for fixed points, and "#" and "!" for the two types
    // tried in the type change test.
    EXPECT_EQ(link.Marker(), "&");
    EXPECT_TRUE(link.ReceiveFlag());
    EXPECT_FALSE(link.SendFlag());
}

TEST_F(DorvekViewTest, AFailedOpeningShowsItsMessagesAndStaysClosed) {
    // With status 0 one box is expected. With create 0 two are, the specific one first and the
    // general "not connected" after it.
    struct Case {
        int status, create;
        std::vector<unsigned> ids;
    } cases[] = {{0, 1, {dorvek::IDS_NOT_CONNECTED}},
                 {1, 0, {dorvek::IDS_CREATE_CONNECTION_FAILED, dorvek::IDS_NOT_CONNECTED}}};
    // Both failures run on the same view, so the second round also shows that a failed opening
    // leaves the form ready for another attempt.
    for (const Case& c : cases) {
        boxes.Clear();
        io.status = c.status;
        io.create = c.create;
        Click(&view, V::IDC_OPEN_PORT);
        std::vector<unsigned> ids;
        for (const auto& b : boxes.Shown()) {
            ids.push_back(b.string_id);
            EXPECT_EQ(b.type, platform::MB_OK | platform::MB_ICONERROR);
        }
        // Comparing whole vectors checks the number and the order of the boxes, not merely that
        // the expected ones appeared.
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(Caption(), QStringLiteral("Open Port"));
        EXPECT_FALSE(link.IsConnected());
        for (int id : kAllButOpen) EXPECT_FALSE(Enabled(&view, id)) << id;
    }
}

TEST_F(DorvekViewTest, ReceivedRecordsSurviveCloseAndAreSavedAsTheyCame) {
    Open();
    // The second record is split across two reads: "P2,4.0" has to wait in the buffer until
    // ",5.0,6.0&" completes it. "Download Finish" has no marker after it and must not become a
    // row.
    io.Queue({"P1,1.0,2.0,3.0&P2,4.0", ",5.0,6.0&Download Finish"});
    // The link thread brings the records in, so the test polls while serving the window's events
    // instead of looking at once.
    ASSERT_TRUE(WaitUntil([&] { return Received()->count() == 2 && io.ScriptDone(); }));
    // The answer to "Download Finish" is four bytes, the last a NUL. The explicit length 4 keeps
    // that NUL in the string; built from the literal alone, it would stop after the line feed.
    ASSERT_TRUE(WaitUntil(
        [&] { return io.Written().find(std::string("?\r\n\0", 4)) != std::string::npos; }));
    EXPECT_EQ(Items(Received()), (QStringList{"P1,1.0,2.0,3.0", "P2,4.0,5.0,6.0"}));

    Click(&view, V::IDC_OPEN_PORT);  // Close Port
    // Open() emptied the boxes, so this shows that a close that succeeds is silent.
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Caption(), QStringLiteral("Open Port"));
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(Find<QRadioButton>(&view, V::IDC_RECEIVE)->isChecked());
    EXPECT_EQ(Types()->count(), 0);
    for (int id : {V::IDC_SEND, V::IDC_RECEIVE, V::IDC_DATA_TYPE, V::IDC_SEND_DATA, V::IDC_BROWSE,
                   V::IDC_SAVE})
        EXPECT_FALSE(Enabled(&view, id)) << id;
    // The received rows outlive the connection, so they can still be cleared while the port is
    // closed.
    EXPECT_TRUE(Enabled(&view, V::IDC_CLEAR_DATA));
    EXPECT_EQ(Received()->count(), 2);

    // Saved while receiving fixed points: the entries one after the other, unchanged.
    Open();
    // The name is given without an extension. The file is looked for below as "points.fpt", so the
    // save has to add it.
    const std::string path = dir.File("points");
    dialogs.Answer(path);
    Click(&view, V::IDC_SAVE);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].filter, "Fixed point file (*.fpt)|*.fpt||");
    EXPECT_EQ(dialogs.Shown()[0].initial_name, "*.fpt");
    // The "&" markers are taken off on receipt and nothing is put in their place, so "3.0" runs
    // straight into "P2". Line ends appear in a saved file only if the records carried them.
    EXPECT_EQ(platform::ReadFile(path + ".fpt").value_or("?"), "P1,1.0,2.0,3.0P2,4.0,5.0,6.0");

    // A write that fails says so and keeps the list.
    dialogs.Answer(dir.File("missing/folder/x.fpt"));
    Click(&view, V::IDC_SAVE);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].string_id, dorvek::IDS_WRITE_FAILED);
    EXPECT_EQ(Received()->count(), 2);

    Click(&view, V::IDC_CLEAR_DATA);
    EXPECT_EQ(Received()->count(), 0);
}

TEST_F(DorvekViewTest, ChangingTheTypeDropsThePartlyReceivedRecord) {
    Open();
    io.Queue({"half a rec"});
    // Without a marker no row appears, so the wait looks at the link's buffer itself.
    ASSERT_TRUE(WaitUntil([&] { return link.ReceiveBuffer() == "half a rec"; }));
    ChooseType(QStringLiteral("Transection"));
    EXPECT_EQ(link.ReceiveBuffer(), "");
    EXPECT_EQ(link.Marker(), "#");
    ChooseType(QStringLiteral("Stakeout result"));
    EXPECT_EQ(link.Marker(), "!");
}

TEST_F(DorvekViewTest, SendArmsTheUploadAndBrowseFillsTheSendList) {
    Open();
    Click(&view, V::IDC_SEND);
    EXPECT_TRUE(link.SendFlag());
    EXPECT_FALSE(link.ReceiveFlag());
    // Sending offers two of the four types, and the list is refilled when the direction changes.
    EXPECT_EQ(Items(Types()), (QStringList{"Horizental Alighnment", "Fixed Point"}));
    EXPECT_TRUE(Enabled(&view, V::IDC_SEND_DATA));
    EXPECT_TRUE(Enabled(&view, V::IDC_BROWSE));
    EXPECT_FALSE(Enabled(&view, V::IDC_SAVE));
    EXPECT_FALSE(Enabled(&view, V::IDC_CLEAR_DATA));

    const std::string fpt = platform::testing::FixturePath("alignment_editor/app", "points.fpt");
    dialogs.Answer(fpt);
    Click(&view, V::IDC_BROWSE);
    EXPECT_EQ(dialogs.Shown().back().filter, "Fixed point file (*.fpt)|*.fpt||");
    // One box and two rows come from the same file: the complaint does not keep the good lines out
    // of the list.
    EXPECT_EQ(Texts(boxes.Shown()), Strings{"Data is invalid!"});
    EXPECT_EQ(Items(Find<QListWidget>(&view, V::IDC_SEND_LIST)),
              (QStringList{"P1,100.000,200.000,10.000,code", "P2,101.000,201.000,11.000,code"}));
    EXPECT_EQ(Find<QLineEdit>(&view, V::IDC_FILE_PATH)->text().toStdString(), fpt);

    // The probe has already been written, so only what follows this length belongs to the upload.
    const size_t before = io.Written().size();
    io.Queue({"Upload Start"});
    ASSERT_TRUE(WaitUntil([&] { return io.Written().size() > before; }));
    // One "Upload Start" draws one line, with the marker on both sides and CR LF after it. The
    // second line of the list is not sent yet.
    EXPECT_EQ(io.Written().substr(before), "&P1,100.000,200.000,10.000,code&\r\n");
    auto* log = Find<QPlainTextEdit>(&view, V::IDC_LOG);
    // The write and its log entry become visible at different moments, so the log needs a wait of
    // its own.
    ASSERT_TRUE(WaitUntil([&] { return log->toPlainText().contains(QStringLiteral("Send: ")); }));
    EXPECT_TRUE(log->toPlainText().startsWith(QStringLiteral("Recv: Upload Start")));

    // Send Data starts over from the first line and empties the log.
    Click(&view, V::IDC_SEND_DATA);
    EXPECT_EQ(link.SendIndex(), 0);
    EXPECT_TRUE(log->toPlainText().isEmpty());
}

TEST_F(DorvekViewTest, AFailedCloseLeavesTheRadiosButThePortCountsAsClosed) {
    Open();
    // Makes the scripted connection refuse to close.
    io.remove = 0;
    Click(&view, V::IDC_OPEN_PORT);
    EXPECT_EQ(Texts(boxes.Shown()), Strings{"Close port failed!"});
    EXPECT_EQ(Caption(), QStringLiteral("Close Port"));
    EXPECT_TRUE(Enabled(&view, V::IDC_RECEIVE));

    boxes.Clear();
    // Receive was checked when the port opened. A refused click must clear the button again, and
    // the two clicks together must give exactly two boxes.
    for (int id : {V::IDC_RECEIVE, V::IDC_SEND}) {
        Click(&view, id);
        EXPECT_FALSE(Find<QRadioButton>(&view, id)->isChecked()) << id;
    }
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "Port does not open!");
    EXPECT_EQ(boxes.Shown()[0].caption, "Information!");

    io.remove = 1;
    // The caption still reads "Close Port", so the same button tries the close again, and this
    // time it goes through.
    Click(&view, V::IDC_OPEN_PORT);  // Close Port again
    EXPECT_EQ(Caption(), QStringLiteral("Open Port"));
}

}  // namespace
