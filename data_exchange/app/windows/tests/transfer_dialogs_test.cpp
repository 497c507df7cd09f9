/*
 * Runs the dialogs that ask for names, formats, jobs and overwriting before a transfer, and
 * compares what the user sees with what the caller gets back. Input goes in through public
 * members, initialisation turns it into list entries and proposals, and after OK the same members
 * hold the chosen numbers and names. An accepted extension also goes into the current AppProfile
 * and is proposed later, so the fixture sets that profile before each test. Results and the active
 * flag are checked through DoModal with a callback handed to Soon; other checks call OnInitDialog
 * directly.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/windows/data_download_dlg.h"
#include "data_exchange/app/windows/data_upload_dlg.h"
#include "data_exchange/app/windows/overwrite_append.h"
#include "data_exchange/app/windows/tests/windows_fixture.h"
#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "platform/registry_keys.h"
#include "platform/testing/qt_modal.h"
#include "platform/ui/control_id.h"
#include "platform/ui/prompt_service.h"
#include "platform/ui/snapshot.h"

using platform::ui::Control;

namespace {

QStringList Items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// Picks entry `index` of a combo as a user does (the choice that ends the drop-down).
void Choose(QComboBox* combo, int index) {
    // Setting the index from code does not emit activated, which Qt keeps for choices by the user,
    // so it is emitted by hand. The index goes first, so that a slot reading it finds the new
    // entry.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// In these dialogs 1 confirms and 2 cancels; the overwrite question uses 32772 instead of 1.
QPushButton* Button(const QDialog& dialog, int id) {
    return Control<QPushButton>(&dialog, id);
}

class TransferDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A fixture's dialog_ is constructed before SetUp, but its OnInitDialog runs in the test
        // body and therefore works with this profile.
        platform::AppProfile::SetCurrent(
            platform::AppProfile(platform::keys::kWizardProfile, "Travan"));
    }
};

// ---- 116: the code-list name

class DownloadNameTest : public TransferDialogTest {
protected:
    QLineEdit* Edit() const { return Control<QLineEdit>(&dialog_, CDataDnLoadDlg::IDC_FILE_NAME); }
    void Key(Qt::Key key) const { QTest::keyClick(Edit(), key); }

    CDataDnLoadDlg dialog_;
};

TEST_F(DownloadNameTest, TypedNamesKeepEightCharactersBeforeTheProtectedDotOfCrf) {
    dialog_.OnInitDialog();
    EXPECT_FALSE(Button(dialog_, 1)->isEnabled());  // nothing typed yet
    // While there is no name, Cancel is the default button, so a stray Return does not confirm.
    // The default moves to OK with the first usable name and back again when the field is emptied.
    EXPECT_TRUE(Button(dialog_, 2)->isDefault());
    // The ninth to eleventh characters, "S12", are dropped, and the extension stays behind the
    // eight that fit.
    QTest::keyClicks(Edit(), "ROADWORKS12");
    EXPECT_EQ(Edit()->text(), "ROADWORK.crf");
    EXPECT_EQ(dialog_.m_strFileName, "ROADWORK.crf");
    EXPECT_TRUE(Button(dialog_, 1)->isEnabled());
    EXPECT_TRUE(Button(dialog_, 1)->isDefault());

    // Each edit starts from the text the one before left, so their order matters. In
    // "ROADWORK.crf" the dot has index 8. A selection from 6 to 10 covers "RK.c" and is refused as
    // a whole, not trimmed to "RK". The last two deletions in the name leave "OADWOR.crf", ten
    // characters long, so 0 to 10 selects everything, and only then may the dot go.
    const struct {
        const char* what;
        int from, to;  // selection, or the caret when equal
        Qt::Key key;
        const char* result;
    } edits[] = {
        {"Delete before the dot", 8, 8, Qt::Key_Delete, "ROADWORK.crf"},
        {"Delete of a selection over the dot", 6, 10, Qt::Key_Delete, "ROADWORK.crf"},
        {"Delete inside the extension", 9, 9, Qt::Key_Delete, "ROADWORK.crf"},
        {"Backspace in the name", 8, 8, Qt::Key_Backspace, "ROADWOR.crf"},
        {"Delete in the name", 0, 0, Qt::Key_Delete, "OADWOR.crf"},
        {"Delete of the whole text", 0, 10, Qt::Key_Delete, ""},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        // A length of 0 selects nothing and just puts the caret at `from`.
        Edit()->setSelection(e.from, e.to - e.from);
        Key(e.key);
        EXPECT_EQ(Edit()->text(), e.result);
    }
    EXPECT_FALSE(Button(dialog_, 1)->isEnabled());
    EXPECT_TRUE(Button(dialog_, 2)->isDefault());
}

// A name typed with its extension ends in one ".crf".
TEST_F(DownloadNameTest, NameTypedWithItsExtensionGetsNoSecond) {
    // The extension is already there after the first letter, so a typed one must merge with it and
    // not give "list.crf.crf". ROADWORK fills all eight places before its dot arrives, and
    // Site.CRF must end in lower case.
    for (const char* typed : {"list.crf", "ROADWORK.crf", "Site.CRF"}) {
        SCOPED_TRACE(typed);
        // The member still holds the name from the round before, which initialisation would
        // propose again.
        dialog_.m_strFileName.clear();
        dialog_.OnInitDialog();
        QTest::keyClicks(Edit(), typed);
        EXPECT_EQ(Edit()->text(), QString(typed).chopped(4) + ".crf");
    }
}

// The name is joined to a PC folder: one that leaves it, or holds control characters, is
// never taken.
TEST_F(DownloadNameTest, NamesThatAreNoSafeFileNameKeepOkDisabled) {
    dialog_.OnInitDialog();
    const struct {
        const char* pasted;
        const char* shown;
        bool ok;
    } cases[] = {
        {"a/b", "a/b.crf", false},
        {"x\x01y", "x\x01y.crf", false},
        {"..", "..crf", true},  // a dot before the extension leaves a plain name
        {"plain", "plain.crf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Edit()->setText(c.pasted);  // as a paste arrives
        // setText emits only textChanged, while a real paste also emits textEdited, so that signal
        // is added by hand.
        emit Edit()->textEdited(Edit()->text());
        // A refused name is not corrected. It stays in the field with its extension, and only OK
        // tells that it cannot be used.
        EXPECT_EQ(Edit()->text(), c.shown);
        EXPECT_EQ(Button(dialog_, 1)->isEnabled(), c.ok);
    }
}

TEST_F(DownloadNameTest, RunsModallyUnderActiveZeroAndReturnsTheName) {
    dialog_.m_strFileName = "SITE.dat";
    dialog_.m_strSource = "COM3/Codelists/SITE";
    dialog_.m_strDestination = "/home/surveyor/Codes/";
    Soon(dialog_, [&] {
        EXPECT_EQ(GetActiveFlag(), 0u);
        EXPECT_EQ(Edit()->text(), "SITE.crf");  // the proposal takes the code-list extension
        EXPECT_EQ(dialog_.focusWidget(), Edit());
        EXPECT_EQ(Control<QLabel>(&dialog_, CDataDnLoadDlg::IDC_SOURCE)->text(),
                  "COM3/Codelists/SITE");
        platform::ui::SaveSnapshot(&dialog_, "data_download_116");
        Button(dialog_, 1)->click();
    });
    EXPECT_EQ(dialog_.DoModal(), platform::IDOK);
    EXPECT_EQ(GetActiveFlag(), 1u);
    // No key was pressed, so the exchange of .dat for .crf during initialisation is enough to
    // reach the caller.
    EXPECT_EQ(dialog_.m_strFileName, "SITE.crf");
}

// ---- 117: the format decides the extension

class FormatDownloadTest : public TransferDialogTest {
protected:
    // The fields are name, number, a switch that is 0 for a format turned off, and the direction:
    // 1 for download, 2 for upload, 3 for both.
    travan::FormatList formats_ = {
        {"QXF 8", 1, 1, 1},       {"TERVIK MDT", 2, 1, 1},   {"OVIX", 3, 1, 1},
        {"Upload only", 4, 1, 2}, {"Switched off", 5, 0, 1}, {"Custom", 6, 1, 3},
        {"SOUTH TXT", 7, 1, 1},
    };
    static QComboBox* Formats(const CDataFmtDnLoadDlg& d) {
        return Control<QComboBox>(&d, CDataFmtDnLoadDlg::IDC_FORMAT);
    }
    static QLineEdit* Name(const CDataFmtDnLoadDlg& d) {
        return Control<QLineEdit>(&d, CDataFmtDnLoadDlg::IDC_FILE_NAME);
    }
    // The members are set before OnInitDialog, which builds the list and the proposed name from
    // them. A kind of 0 stands for no particular kind of data. The dialog gets the address of
    // formats_, which lives as long as the fixture.
    void Init(CDataFmtDnLoadDlg& d, int format, unsigned kind, const char* name) {
        d.m_pFormats = &formats_;
        d.m_nFormat = format;
        d.m_nDataKind = kind;
        d.m_strFileName = name;
        d.OnInitDialog();
    }
};

TEST_F(FormatDownloadTest, OffersDownloadFormatsAndProposesTheirExtension) {
    CDataFmtDnLoadDlg dialog;
    Init(dialog, 2, 0, "job1.old");
    // Formats 4 and 5 drop out by direction and switch. OVIX is left out too, although its switch
    // and direction equal those of QXF 8.
    EXPECT_EQ(Items(Formats(dialog)), (QStringList{"QXF 8", "TERVIK MDT", "Custom", "SOUTH TXT"}));
    EXPECT_EQ(Name(dialog)->text(), "job1.mdt");
    // The index counts the offered entries and is not the format number: 2 is Custom, number 6.
    // Custom brings no extension of its own here, so the name stands bare, and the next choice
    // must still be able to add .mdt to it.
    const struct {
        int index;
        const char* name;
    } choices[] = {{0, "job1.qxf"}, {3, "job1.dat"}, {2, "job1"}, {1, "job1.mdt"}};
    for (const auto& c : choices) {
        Choose(Formats(dialog), c.index);
        EXPECT_EQ(Name(dialog)->text(), c.name) << c.index;
    }
    // Typing keeps the extension after whatever the user writes.
    Name(dialog)->setCursorPosition(4);
    QTest::keyClicks(Name(dialog), "b");
    EXPECT_EQ(Name(dialog)->text(), "job1b.mdt");
    EXPECT_EQ(Name(dialog)->cursorPosition(), 5);
    Name(dialog)->selectAll();
    QTest::keyClick(Name(dialog), Qt::Key_Delete);
    EXPECT_FALSE(Button(dialog, 1)->isEnabled());  // no name

    CDataFmtDnLoadDlg unknown;
    // A name alone is not enough: OK also needs a chosen format.
    Init(unknown, 99, 0, "job1");  // no such format: nothing chosen
    EXPECT_EQ(Formats(unknown)->currentIndex(), -1);
    EXPECT_FALSE(Button(unknown, 1)->isEnabled());
}

// Typed in full, a name keeps the extension the user wrote, the proposed one or another; a
// format chosen afterwards proposes its own again.
TEST_F(FormatDownloadTest, NameTypedWithAnExtensionKeepsItAlone) {
    // A typed dot is what stops the proposal: "job1" becomes "job1.mdt", but "a.b" stays as it is
    // because .b already counts as an extension. For fixed points a typed .qxf wins although that
    // kind proposes .crd.
    const struct {
        int format;
        unsigned kind;
        const char* typed;
        const char* shown;
    } cases[] = {
        {6, travan::IDS_FIXED_POINTS, "kxfixed.qxf", "kxfixed.qxf"},
        {6, travan::IDS_FIXED_POINTS, "kxfixed.crd", "kxfixed.crd"},
        {2, 0, "job1.mdt", "job1.mdt"},
        {6, 0, "job1.xyz", "job1.xyz"},  // no proposal at all
        {2, 0, "job1", "job1.mdt"},
        {2, 0, "a.b", "a.b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CDataFmtDnLoadDlg dialog;
        Init(dialog, c.format, c.kind, "");
        Soon(dialog, [&] {
            QTest::keyClicks(Name(dialog), c.typed);
            EXPECT_EQ(Name(dialog)->text(), c.shown);
            EXPECT_TRUE(Button(dialog, 1)->isEnabled());
            Button(dialog, 1)->click();
        });
        ASSERT_EQ(dialog.DoModal(), platform::IDOK);
        EXPECT_EQ(dialog.m_strFileName, c.shown);
    }
    CDataFmtDnLoadDlg dialog;
    Init(dialog, 6, travan::IDS_FIXED_POINTS, "");
    QTest::keyClicks(Name(dialog), "pts.qxf");
    // Choosing a format ends the protection of the typed extension: .qxf gives way to .mdt, and
    // the letter typed afterwards goes before the dot without bringing .qxf back.
    Choose(Formats(dialog), 1);  // TERVIK MDT
    EXPECT_EQ(Name(dialog)->text(), "pts.mdt");
    Name(dialog)->setCursorPosition(3);
    QTest::keyClicks(Name(dialog), "2");
    EXPECT_EQ(Name(dialog)->text(), "pts2.mdt");
}

TEST_F(FormatDownloadTest, AnExtensionSavedForAFormatIsProposedNextTimeUnlessTheKindSaysOtherwise) {
    {
        CDataFmtDnLoadDlg fixed_points;
        // The kind of data supplies .crd here. Custom without a kind proposes nothing until an
        // extension has been stored for it.
        Init(fixed_points, 6, travan::IDS_FIXED_POINTS, "pts");
        EXPECT_EQ(Name(fixed_points)->text(), "pts.crd");
        Soon(fixed_points, [&] {
            platform::ui::SaveSnapshot(&fixed_points, "data_format_download_117");
            Button(fixed_points, 1)->click();
        });
        EXPECT_EQ(fixed_points.DoModal(), platform::IDOK);
        EXPECT_EQ(fixed_points.m_nFormat, 6);
        EXPECT_EQ(fixed_points.m_strFileName, "pts.crd");
    }
    // OK has stored the extension without its dot, under the name of the format and not its
    // number.
    EXPECT_EQ(platform::AppProfile::Current().GetString("Format Extensions", "Custom"), "crd");
    // Without a kind the stored crd is used. For measurements the kind's own .mdt comes before it,
    // so the stored value is only the second choice.
    const struct {
        unsigned kind;
        const char* proposed;
    } next[] = {{0, "pts.crd"}, {travan::IDS_MEASUREMENTS_DATA, "pts.mdt"}};
    for (const auto& n : next) {
        CDataFmtDnLoadDlg dialog;
        Init(dialog, 6, n.kind, "pts");
        EXPECT_EQ(Name(dialog)->text(), n.proposed) << n.kind;
    }
    // Cancel stores nothing.
    CDataFmtDnLoadDlg cancelled;
    // SOUTH TXT proposes .dat, as seen above, so there would be something to store; after Cancel
    // its key must still read as empty.
    Init(cancelled, 7, 0, "x");
    Soon(cancelled, [&] { Button(cancelled, 2)->click(); });
    EXPECT_EQ(cancelled.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(platform::AppProfile::Current().GetString("Format Extensions", "SOUTH TXT"), "");
}

// ---- 118: code lists or format slots

TEST_F(TransferDialogTest, UploadListNumbersItsEntriesAndReturnsTheChosenNumber) {
    const travan::NamedList codes = {{"ROAD", 4}, {"SITE", 9}};
    // F0 and F1 have the same switch and direction as A, yet the list begins with A: the slots
    // numbered 0 and 1 are not offered.
    const travan::FormatList formats = {
        {"F0", 0, 1, 2}, {"F1", 1, 1, 2}, {"A", 2, 1, 2}, {"B", 5, 1, 3}};
    {
        CDataUploadDlg dialog;
        dialog.m_pCodeLists = &codes;
        // Going in, this is a position in the list, where 1 is the second entry. Coming back after
        // OK it is the number of the chosen entry, so SITE turns 1 into 9.
        dialog.m_nSelection = 1;
        Soon(dialog, [&] {
            auto* list = Control<QComboBox>(&dialog, CDataUploadDlg::IDC_LIST);
            EXPECT_EQ(Items(list), (QStringList{"Code 1: ROAD", "Code 2: SITE"}));
            EXPECT_EQ(list->currentIndex(), 1);
            EXPECT_EQ(Control<QLabel>(&dialog, CDataUploadDlg::IDC_LABEL)->text(), "Code");
            platform::ui::SaveSnapshot(&dialog, "data_upload_118");
            Button(dialog, 1)->click();
        });
        EXPECT_EQ(dialog.DoModal(), platform::IDOK);
        EXPECT_EQ(dialog.m_nSelection, 9);
    }
    CDataUploadDlg dialog;
    dialog.m_pFormats = &formats;
    // Five is the number of B, but it is read as a position, and the list has only two entries. So
    // nothing is chosen and OK stays off until the user picks B, whose number 5 then comes back.
    dialog.m_nSelection = 5;  // no such position
    Soon(dialog, [&] {
        auto* list = Control<QComboBox>(&dialog, CDataUploadDlg::IDC_LIST);
        // The entries count from 1 in list order; the numbers 2 and 5 of the formats do not show.
        EXPECT_EQ(Items(list), (QStringList{"Format files 1: A", "Format files 2: B"}));
        EXPECT_EQ(Control<QLabel>(&dialog, CDataUploadDlg::IDC_LABEL)->text(), "Format files");
        EXPECT_FALSE(Button(dialog, 1)->isEnabled());
        Choose(list, 1);
        EXPECT_TRUE(Button(dialog, 1)->isEnabled());
        Button(dialog, 1)->click();
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(dialog.m_nSelection, 5);
}

// ---- 119: a job and its format

TEST_F(TransferDialogTest, JobUploadPresetsOfferOnlyTheirFormatAndOkWaitsForAJob) {
    const travan::NamedList jobs = {{"NORTH", 3}, {"SOUTH", 8}};
    const travan::FormatList formats = {{"OVIX", 1, 1, 2},    {"ASCII", 2, 1, 2},
                                        {"QXF8", 4, 1, 3},    {"QXF16", 5, 1, 2},
                                        {"OVIX015", 6, 1, 1}, {"Download", 7, 1, 1}};
    // A preset offers a single format and locks the list. The OVIX preset takes OVIX015 although
    // its direction is download. A plain number such as 5 opens the list to the upload formats and
    // selects the one with that number; OVIX is missing from it despite its matching direction.
    const struct {
        int preset;
        QStringList offered;
        bool enabled;
        const char* selected;
        int chosen;
    } cases[] = {
        {CDataFmtUploadDlg::kPresetQxf, {"QXF8"}, false, "QXF8", 4},
        {CDataFmtUploadDlg::kPresetOvix, {"OVIX015"}, false, "OVIX015", 6},
        {5, {"ASCII", "QXF8", "QXF16"}, true, "QXF16", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        CDataFmtUploadDlg dialog;
        dialog.m_pJobs = &jobs;
        dialog.m_pFormats = &formats;
        // The member carries a preset or a format number in and the number of the selected format
        // out, so the QXF preset comes back as 4.
        dialog.m_nFormat = c.preset;
        Soon(dialog, [&] {
            auto* format = Control<QComboBox>(&dialog, CDataFmtUploadDlg::IDC_FORMAT);
            auto* job = Control<QComboBox>(&dialog, CDataFmtUploadDlg::IDC_JOB);
            EXPECT_EQ(Items(format), c.offered);
            EXPECT_EQ(format->isEnabled(), c.enabled);
            EXPECT_EQ(format->currentText(), c.selected);
            EXPECT_EQ(Items(job), (QStringList{"Jobs 1: NORTH", "Jobs 2: SOUTH"}));
            EXPECT_FALSE(Button(dialog, 1)->isEnabled());  // no job chosen yet
            Button(dialog, 1)->click();                    // does nothing
            EXPECT_TRUE(dialog.isVisible());
            // The second job is SOUTH, so DoModal must leave its number 8 in m_nJob, not the index
            // 1.
            Choose(job, 1);
            EXPECT_TRUE(Button(dialog, 1)->isEnabled());
            EXPECT_TRUE(Button(dialog, 1)->isDefault());
            if (c.preset == CDataFmtUploadDlg::kPresetQxf)
                platform::ui::SaveSnapshot(&dialog, "data_format_upload_119");
            Button(dialog, 1)->click();
        });
        EXPECT_EQ(dialog.DoModal(), platform::IDOK);
        EXPECT_EQ(dialog.m_nJob, 8);
        EXPECT_EQ(dialog.m_nFormat, c.chosen);
        EXPECT_EQ(GetActiveFlag(), 1u);
    }
}

// ---- 113: overwrite, never append

TEST_F(TransferDialogTest, OverwriteAppendAnswersOverwriteOrCancelAndNeverShowsAddTo) {
    // Return answers 2 like Cancel, because overwriting has to be chosen on purpose; closing the
    // window counts as Cancel too. Each way gets a fresh dialog.
    const struct {
        const char* how;
        std::function<void(COverwriteAppend&)> act;
        int result;
    } ways[] = {
        {"Overwrite", [](COverwriteAppend& d) { Button(d, 32772)->click(); }, 32772},
        {"Cancel", [](COverwriteAppend& d) { Button(d, 2)->click(); }, 2},
        {"Escape", [](COverwriteAppend& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 2},
        {"Enter", [](COverwriteAppend& d) { QTest::keyClick(&d, Qt::Key_Return); }, 2},
        {"closing", [](COverwriteAppend& d) { d.close(); }, 2},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        COverwriteAppend dialog;
        dialog.m_strText2 = "File already exists, overwrite it?";
        Soon(dialog, [&] {
            EXPECT_EQ(GetActiveFlag(), 0u);
            // The append button exists but is hidden. Qt reports a child of a hidden window as not
            // visible, so this check means something only while the dialog is up, which the next
            // line confirms.
            EXPECT_FALSE(Button(dialog, 32773)->isVisible());
            EXPECT_TRUE(Button(dialog, 32772)->isVisible());
            EXPECT_EQ(dialog.focusWidget(), Button(dialog, 2));
            EXPECT_EQ(Control<QLabel>(&dialog, COverwriteAppend::IDC_LINE2)->text(),
                      "File already exists, overwrite it?");
            EXPECT_EQ(dialog.windowTitle(), "Warning");
            if (std::string(way.how) == "Cancel")
                platform::ui::SaveSnapshot(&dialog, "overwrite_append_113");
            way.act(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), way.result);
        EXPECT_EQ(GetActiveFlag(), 1u);
    }
}

// A worker's overwrite question runs its dialog on the GUI thread, bracketed by "Active".
TEST_F(TransferDialogTest, AnOverwriteQuestionFromAWorkerRunsItsDialogOnTheGuiThread) {
    const platform::ui::PromptService service;  // a program's QtMessageBoxes holds one
    // Written by the worker and polled here, hence atomic. Neither 32772 nor 2 is 0, so 0 can mean
    // that no answer has come yet.
    std::atomic<int> answer = 0;
    // 9 is neither value of the flag, so the check below fails if the dialog never appears.
    unsigned active_while_shown = 9;
    bool on_gui_thread = false;
    // The QPointer turns null if the timer is deleted elsewhere, which makes the delete below
    // harmless in either case.
    const QPointer<QTimer> watch =
        platform::testing::OnModal<COverwriteAppend>([&](COverwriteAppend& dialog) {
            on_gui_thread = dialog.thread() == App().thread();
            active_while_shown = GetActiveFlag();
            Button(dialog, 32772)->click();
        });
    std::thread worker([&] { answer = travan::ui::AskOverwriteAppend(nullptr); });
    // qWait keeps the event loop of this thread running, which the dialog needs to open and
    // answer. Joining at once would block the thread the worker is waiting for. The loop gives the
    // answer 1000 rounds of 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && answer == 0; ++i) QTest::qWait(10);
    worker.join();
    delete watch;
    EXPECT_EQ(answer, COverwriteAppend::ID_OVERWRITE);
    EXPECT_TRUE(on_gui_thread);
    EXPECT_EQ(active_while_shown, 0u);
    EXPECT_EQ(GetActiveFlag(), 1u);
}

}  // namespace
