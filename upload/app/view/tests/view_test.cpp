// The main view: the instrument kind from the instrument registered on the selected port, the
// port settings sheet, and where the transfer-files command leads for each instrument type.
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "platform/clock.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/snapshot.h"
#include "settings/ui/com_settings_page.h"
#include "upload/app/tests/wizard_files.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/tests/view_fixture.h"
#include "upload/app/wizard/tests/wizard_driver.h"
#include "upload/engine/vocabulary.h"

namespace ulmar::test {
namespace {

using platform::ui::PropertySheet;

// Gives a missing pane a text of its own, so that a failed expectation tells it from a pane that
// is merely blank.
std::string PaneText(CMainFrame* frame, int id) {
    QLabel* pane = frame->Pane(id);
    return pane ? pane->text().toStdString() : "<no pane>";
}

// Start-up compares the registered name whole and by case: "KX600/800" has a kind, while "KX600"
// and "krv1000" have none. The port number follows the registered port name, so COM3 gives 3 and
// USB gives 99.
TEST_F(ViewTest, TheRegisteredNameSelectsTheKindAtStart) {
    const struct {
        std::string name;
        std::string port;
        int kind;
        unsigned port_number;
    } cases[] = {
        {"KRV1000", "COM3", kKindKRV1000, 3},
        {"KRV1100", "COM3", kKindKRV1100, 3},
        {"VKS600", "COM1", kKindVKS600, 1},
        {"KX600/800", "COM3", kKindKX600_800, 3},  // one name, slash included
        {"WMC1100", "COM3", kKindWMC1100, 3},
        {"LVQ", "COM3", kKindLVQ, 3},
        {"VK70", "USB", kKindVK70, 99},
        {"krv1000", "COM3", kKindNone, 0},  // case counts
        {"KX600", "COM3", kKindNone, 0},
        {"", "COM3", kKindNone, 0},
        {std::string(300, 'K'), "COM3", kKindNone, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStore();
        Register(c.name, c.port);
        ASSERT_TRUE(Start());
        EXPECT_EQ(View()->m_nInstrumentKind, c.kind);
        EXPECT_EQ(Doc()->m_nInstrumentKind, c.kind);
        EXPECT_EQ(View()->m_bTransferRunning, 0);
        // Without a kind the document's port stays 0, although COM3 is registered for each of
        // these rows.
        if (c.kind == kKindNone) {
            // Nothing changes but the kind.
            EXPECT_EQ(app_->m_strInstrumentType, "NoInstrument");
            EXPECT_EQ(app_->m_strInstrumentName, "NoInstrument");
            EXPECT_EQ(Doc()->m_nPort, 0u);
            EXPECT_EQ(Doc()->GetTitle(), "Untitled");
            EXPECT_EQ(PaneText(Frame(), ID_INDICATOR_INSTRUMENT), "  ");
            EXPECT_EQ(PaneText(Frame(), ID_INDICATOR_MAKER), "  ");
        } else {
            EXPECT_EQ(app_->m_strInstrumentType, c.name);
            EXPECT_EQ(app_->m_strInstrumentName, c.name);
            EXPECT_EQ(Doc()->m_nPort, c.port_number);
            // This is Register's default baud rate, read back from the current settings stored
            // under the instrument's name.
            EXPECT_EQ(Doc()->m_nBaudRate, 38400);
            EXPECT_EQ(Doc()->GetTitle(), "Tervik");
            EXPECT_EQ(PaneText(Frame(), ID_INDICATOR_INSTRUMENT), c.name);
            EXPECT_EQ(PaneText(Frame(), ID_INDICATOR_MAKER), "Tervik");
            EXPECT_GE(Frame()->Pane(ID_INDICATOR_MAKER)->minimumWidth(), 130);
        }
        // An unknown name passes silently at start; only after the port settings sheet does it
        // bring a message, as TheNewSelectionDecidesTheKind checks.
        EXPECT_TRUE(boxes_.Shown().empty());
        // Destroys this program before the next row. Start constructs the new CSwdlApp before its
        // assignment drops the old one, so without this two would exist at once.
        app_.reset();
    }
}

TEST_F(ViewTest, NoSettingsFileOrNoSelectedPortGivesNoInstrument) {
    ASSERT_TRUE(Start());  // the installation has no settings file at all
    EXPECT_EQ(View()->m_nInstrumentKind, kKindNone);
    EXPECT_EQ(Doc()->m_nInstrumentKind, kKindNone);
    app_.reset();
    WriteIni("[FileHeader]\nType=AF_INI\nVersion=1\n[INSTRUMENT_CLASSES]\nList=VK70\n");
    // The second start finds a settings file that lists an instrument class but has no [COM]
    // section, hence no selected port.
    ResetStore();
    ASSERT_TRUE(Start());
    EXPECT_EQ(View()->m_nInstrumentKind, kKindNone);
    EXPECT_TRUE(boxes_.Shown().empty());
}

// The port settings sheet runs modally; `during` runs inside it (and may change the
// installation), then the sheet is cancelled unless `during` closed it.
class PortSettingsTest : public ViewTest {
protected:
    bool RunPortSettings(const std::function<void(CMySheet&)>& during) {
        bool seen = false;
        // The watcher has to be in place before the command is triggered, because trigger()
        // returns only when the modal sheet has closed.
        const QPointer<QTimer> watch = platform::testing::OnModal<CMySheet>([&](CMySheet& sheet) {
            seen = true;
            during(sheet);
            if (sheet.isVisible()) sheet.reject();
        });
        Command(ID_PORT_SETTINGS)->trigger();
        // The watcher's callback refers to locals of this function, so the timer must not outlive
        // it. If the timer is already gone, the QPointer is null and the delete does nothing.
        delete watch.data();
        return seen;
    }
};

TEST_F(PortSettingsTest, TheSheetShowsTheCommunicationPageAlone) {
    Register("LVQ");
    ASSERT_TRUE(Start());
    // 99 is neither state of the flag, so the check for 0 below cannot pass unless the callback
    // has run.
    uint32_t active_during = 99;
    ASSERT_TRUE(RunPortSettings([&](CMySheet& sheet) {
        active_during = GetActiveFlag();
        EXPECT_EQ(sheet.windowTitle(), "Communication Settings");
        // A failed ASSERT leaves only this lambda. RunPortSettings then still cancels the sheet,
        // so the modal loop ends and the test goes on.
        ASSERT_EQ(sheet.PageCount(), 1);
        EXPECT_NE(dynamic_cast<CComSettingsPage*>(sheet.Page(0)), nullptr);
        // A button counts as absent whether the sheet never made it or made it and hid it.
        for (auto id : {PropertySheet::kApply, PropertySheet::kHelp}) {
            QPushButton* button = sheet.Button(id);
            EXPECT_TRUE(!button || button->isHidden()) << id;
        }
        platform::ui::SaveSnapshot(&sheet, "ulmar_port_settings");
    }));
    // The active flag that SetUp set to 1 is 0 while the sheet is open and 1 again once it has
    // closed.
    EXPECT_EQ(active_during, 0u);
    EXPECT_EQ(GetActiveFlag(), 1u);
    EXPECT_EQ(Frame()->windowTitle(), "Tervik - ulmar");
    EXPECT_EQ(View()->m_nInstrumentKind, kKindLVQ);
}

// Each row starts with LVQ on COM1 and rewrites the settings while the sheet is open. The sheet is
// then cancelled, so the new kind comes from the store as it stands after closing, not from an OK
// in the sheet.
TEST_F(PortSettingsTest, TheNewSelectionDecidesTheKind) {
    const struct {
        std::string name;
        std::string baud;  // empty: no settings stored for it
        int kind;
        bool message;
        int baud_rate;
    } cases[] = {
        {"KRV1100", "4800", kKindKRV1100, false, 4800},
        {"VK70", "", kKindVK70, false, 19200},  // the preset of the record
        {"", "", kKindNone, false, 38400},      // an unregistered port: silently none
        {"KX601", "9600", kKindNone, true, 38400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStore();
        Register("LVQ", "COM1");
        ASSERT_TRUE(Start());
        ASSERT_EQ(View()->m_nInstrumentKind, kKindLVQ);
        // A marker that no instrument bears: it survives if the view leaves the type alone and is
        // overwritten if a kind is found.
        app_->m_strInstrumentType = "before";
        boxes_.Clear();
        uint32_t active_at_box = 99;
        // Samples the flag while the message box is up, since it is back at 1 by the time the
        // command returns.
        boxes_.WhileShown(
            [&](const platform::MessageBoxRequest&) { active_at_box = GetActiveFlag(); });
        ASSERT_TRUE(RunPortSettings([&](CMySheet&) { Register(c.name, "COM3", c.baud); }));
        EXPECT_EQ(View()->m_nInstrumentKind, c.kind);
        EXPECT_EQ(Doc()->m_nInstrumentKind, c.kind);
        EXPECT_EQ(Doc()->m_nBaudRate, c.baud_rate);
        const auto shown = boxes_.Shown();
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].string_id, unsigned(IDS_UNSUPPORTED_INSTRUMENT));
            EXPECT_EQ(shown[0].caption, "onboard software update");
            EXPECT_EQ(active_at_box, 0u);
            EXPECT_EQ(GetActiveFlag(), 1u);
        } else {
            EXPECT_TRUE(shown.empty()) << shown[0].text;
        }
        // Without a kind the document keeps the values of the start. For KX601 on COM3 with 9600
        // baud it still holds port 1 and 38400 from LVQ, and only the kind is cleared.
        if (c.kind == kKindNone) {
            EXPECT_EQ(app_->m_strInstrumentType, "before");
            EXPECT_EQ(Doc()->m_nPort, 1u);
        } else {
            EXPECT_EQ(app_->m_strInstrumentType, c.name);
            EXPECT_EQ(app_->m_strInstrumentName, c.name);
            EXPECT_EQ(Doc()->m_nPort, 3u);
            EXPECT_EQ(PaneText(Frame(), ID_INDICATOR_INSTRUMENT), c.name);
        }
        EXPECT_EQ(Doc()->GetTitle(), "Tervik");  // left as the start set it
        // The handler refers to this row's active_at_box, while boxes_ lives as long as the test,
        // so it is removed before the variable goes.
        boxes_.WhileShown({});
        app_.reset();
    }
}

TEST_F(PortSettingsTest, IgnoredWhileATransferRuns) {
    Register("LVQ");
    ASSERT_TRUE(Start());
    View()->m_bTransferRunning = 1;
    bool sheet_seen = false;
    // Set up before the call because a modal sheet would block it. If one did open, closing it
    // here lets the test fail instead of hang.
    Soon([&] {
        sheet_seen = QApplication::activeModalWidget() != nullptr;
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    View()->OnPortSettings();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet_seen);
    // The title is still the one from the start; a completed port settings command would have made
    // it "Tervik - ulmar".
    EXPECT_EQ(Frame()->windowTitle(), "ulmar");
}

TEST_F(ViewTest, TheInstallWizardServesTheRemoteCallInstruments) {
    for (const std::string name : {"KRV1000", "KRV1100", "WMC1100"}) {
        SCOPED_TRACE(name);
        ResetStore();
        Register(name);
        ASSERT_TRUE(Start());
        int first_page = 0, pages = 0;
        std::string instrument;
        // The wizard runs modally inside trigger(), so its driver is queued first. What the checks
        // need is copied out before Cancel, and the initial zeros fail them if no wizard appeared.
        Soon([&] {
            WizardDriver wizard;
            ASSERT_TRUE(wizard.Running());
            first_page = wizard.PageId();
            pages = wizard.Sheet()->PageCount();
            instrument = wizard.Sheet()->m_strInstrument;
            wizard.Cancel();
        });
        Command(ID_FILE_OPEN)->trigger();
        // The full wizard opens on the start page, the reduced one on the system firmware.
        EXPECT_EQ(first_page, name == "WMC1100" ? 184 : 183);
        EXPECT_EQ(pages, name == "WMC1100" ? 2 : name == "KRV1100" ? 10 : 9);
        EXPECT_EQ(instrument, name);
        EXPECT_TRUE(calls_.empty());  // cancelled: nothing happens
        EXPECT_TRUE(boxes_.Shown().empty());
        app_.reset();
    }
}

TEST_F(ViewTest, AfterFinishTheChosenGroupsAreUploaded) {
    platform::FakeClock clock;  // the pause after each group costs nothing
    const platform::ScopedClock use_clock(clock);
    Register("WMC1100");
    ASSERT_TRUE(Start());
    const platform::testing::ScopedTempDir folder("wmc-firmware");
    WriteUploadFile(folder.path(), "wmc.bin", SystemFirmware(108, 1, 2));
    // The firmware written with version 1, 2 is offered as "System Software (V1.02)"; choosing
    // that line is what puts its group into the upload.
    Soon([&] {
        WizardDriver wizard;
        wizard.PasteFolder(folder.path());
        EXPECT_TRUE(wizard.ChooseLine("System Software (V1.02)"));
        wizard.Next();
        EXPECT_EQ(wizard.PageId(), 191);
        wizard.Finish();
    });
    Command(ID_FILE_OPEN)->trigger();
    // The system firmware group: its folder, ">" and its file.
    EXPECT_EQ(calls_, (Calls{"new engine", "Download 1 3/38400/4/" + folder.path() + ">wmc.bin",
                             "delete"}));
}

// The dialog posts the start message before it returns its selection. The message waits for the
// event loop, and by then the command has stored the selection in the document, where the transfer
// finds it.
TEST_F(ViewTest, TheSerialFileDialogStoresTheSelectionBeforeTheTransferStarts) {
    for (const auto& [name, kind] : {std::pair{"VKS600", kKindVKS600}, {"LVQ", kKindLVQ}}) {
        SCOPED_TRACE(name);
        ResetStore();
        Register(name);
        ASSERT_TRUE(Start());
        // Cleared so that the check below proves the command copies the view's kind into the
        // document, not that start-up did.
        Doc()->m_nInstrumentKind = kKindNone;  // the command writes the kind again
        CSwdlView* view = View();
        dialogs_.serial_file_dialog = [view]() -> std::optional<std::string> {
            // As the dialog does when its window goes after OK.
            platform::ui::PostMessage(view, CSwdlView::WM_START_TRANSFER);
            return "/loader>K1.LDR>K2.LDR";
        };
        UseDialogs();
        Command(ID_FILE_OPEN)->trigger();
        EXPECT_TRUE(calls_.empty());  // not before the posted message is handled
        EXPECT_EQ(Doc()->m_strFileList, "/loader>K1.LDR>K2.LDR");
        EXPECT_EQ(Doc()->m_nInstrumentKind, kind);
        QCoreApplication::processEvents();
        // The record reads port 3, 38400 baud, kind, selection. The double slash is the separator
        // followed by the leading slash of the path.
        EXPECT_EQ(calls_,
                  (Calls{"new engine",
                         "Download 1 3/38400/" + std::to_string(kind) + "//loader>K1.LDR>K2.LDR",
                         "delete"}));
        calls_.clear();

        // A cancelled dialog returns nothing and posts nothing, so the earlier file list stays and
        // no engine is created.
        dialogs_.serial_file_dialog = [] { return std::optional<std::string>(); };
        // SetViewDialogs took a copy, so a change to dialogs_ has no effect until it is installed
        // again.
        UseDialogs();
        Doc()->m_strFileList = "kept";
        Command(ID_FILE_OPEN)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(Doc()->m_strFileList, "kept");
        EXPECT_TRUE(calls_.empty());
        app_.reset();
    }
}

// The code the dialog writes into the document, here 999, reaches the K7 engine factory. The
// engine then gets port 99 for USB, and its record has no baud rate.
TEST_F(ViewTest, TheK7DialogStartsTheEngineOfItsFirmwareKind) {
    Register("VK70", "USB");
    ASSERT_TRUE(Start());
    CSwdlView* view = View();
    dialogs_.k7_firmware_dialog = [view](CSwdlDoc& doc) -> std::optional<std::string> {
        doc.m_nK7FirmwareKind = 999;
        platform::ui::PostMessage(view, CSwdlView::WM_START_TRANSFER);
        return "/firmware/smm.bin";
    };
    UseDialogs();
    Command(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(Doc()->m_strFileList, "/firmware/smm.bin");
    QCoreApplication::processEvents();
    EXPECT_EQ(calls_, (Calls{"K7 999 Download 1 99/6//firmware/smm.bin"}));
}

// KX600/800 has a kind and KX601 has none, yet both must end without either file dialog being run.
TEST_F(ViewTest, OtherInstrumentTypesHaveNoTransferDialog) {
    for (const std::string name : {"KX600/800", "KX601"}) {
        SCOPED_TRACE(name);
        ResetStore();
        Register(name);
        ASSERT_TRUE(Start());
        int dialogs_run = 0;
        dialogs_.serial_file_dialog = [&] {
            ++dialogs_run;
            return std::optional<std::string>();
        };
        dialogs_.k7_firmware_dialog = [&](CSwdlDoc&) {
            ++dialogs_run;
            return std::optional<std::string>();
        };
        UseDialogs();
        View()->OnTransferFiles();  // the command itself is disabled for these kinds
        EXPECT_EQ(dialogs_run, 0);
        app_.reset();
    }
}

// The main window for each kind, to look at: icons, panes and menus.
TEST_F(ViewTest, RendersTheMainWindowForEachKind) {
    for (const std::string name :
         {"KRV1000", "KRV1100", "VKS600", "KX600/800", "WMC1100", "LVQ", "VK70", ""}) {
        ResetStore();
        Register(name);
        ASSERT_TRUE(Start());
        const int kind = View()->m_nInstrumentKind;
        QCoreApplication::processEvents();  // the layout follows the panes' new texts
        // The kind number goes into the image name because the instrument name can hold a slash,
        // as in "KX600/800".
        const QString file =
            platform::ui::SaveSnapshot(Frame(), QString("ulmar_main_kind_%1").arg(kind));
        EXPECT_FALSE(file.isEmpty()) << name;
        if (kind == kKindKRV1100) {  // every command of the menu enabled
            QMenu* apply = Frame()->menuBar()->actions().value(0)->menu();
            ASSERT_NE(apply, nullptr);
            // The menu has not been shown, so it is given its style and its full size before the
            // picture is taken.
            apply->ensurePolished();
            apply->adjustSize();
            EXPECT_FALSE(platform::ui::SaveSnapshot(apply, "ulmar_menu_apply").isEmpty());
        }
        app_.reset();
    }
}

}  // namespace
}  // namespace ulmar::test
