// The enabling of every command on the real widgets (actions, tool-bar buttons, menu items), the
// handlers that do nothing while a transfer runs, and the maintenance commands.
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>

#include "platform/clock.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/posted_message.h"
#include "upload/app/tests/wizard_files.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/tests/view_fixture.h"
#include "upload/app/wizard/tests/wizard_driver.h"

namespace ulmar::test {
namespace {

// The rule test runs over this list, so a new kind is not covered until it is added here and to
// the sets below, which write the kinds as numbers: KRV1000 is 0, WMC1100 is 4.
constexpr int kAllKinds[] = {kKindKRV1000, kKindKRV1100, kKindVKS600, kKindKX600_800,
                             kKindWMC1100, kKindLVQ,     kKindVK70,   kKindNone};

// The kinds for which each command of the view is enabled while no transfer runs.
const std::map<int, std::set<int>> kEnabledFor = {
    {ID_FILE_OPEN, {0, 1, 2, 4, 5, 6}}, {ID_VIEW_APPLICATION, {0, 1, 4}},
    {ID_DELETE_APPLICATION, {0, 1}},    {ID_DELETE_SYSTEM_LANGUAGE, {0, 1}},
    {ID_MEMORY_MANAGEMENT, {0, 1}},     {ID_OFFLINE_MODE, {0, 1}},
    {ID_SAVE_CONFIGURATION, {1}},       {ID_PORT_SETTINGS, {0, 1, 2, 3, 4, 5, 6, 100}},
};
// Enabled whatever the kind and the busy flag.
constexpr int kAlwaysEnabled[] = {ID_APP_ABOUT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR};

// The menu item of `id`, or nullptr.
QAction* MenuItem(QMenuBar* bar, int id) {
    // Looks at the direct items of each top-level menu, not into submenus. An item is recognised
    // by its object name, the id in decimal.
    for (QAction* popup : bar->actions())
        if (QMenu* menu = popup->menu())
            for (QAction* item : menu->actions())
                if (item->objectName() == QString::number(id)) return item;
    return nullptr;
}

// Starts the program with a KRV1000 registered, so each test begins with kind 0 and the commands
// of that kind enabled.
class CommandStatesTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // Has to precede Start, because the view reads the registered instrument in its initial
        // update.
        Register("KRV1000");
        // A fatal failure in SetUp keeps the test body from running against a program that did not
        // start.
        ASSERT_TRUE(Start());
    }
    // Whether command `id` is enabled as the user meets it: the action, its menu item and, where
    // it has one, its tool-bar button.
    ::testing::AssertionResult Enabled(int id, bool expected) const {
        // Action, menu item and button are compared one by one, so a failure names the part that
        // disagrees. A missing action or menu item is a failure; a missing button is accepted,
        // since some commands are not on the tool bar.
        QAction* action = Command(id);
        if (!action) return ::testing::AssertionFailure() << id << " has no action";
        if (action->isEnabled() != expected)
            return ::testing::AssertionFailure() << id << " action enabled " << !expected;
        QAction* item = MenuItem(Frame()->menuBar(), id);
        if (!item || item->isEnabled() != expected)
            return ::testing::AssertionFailure() << id << " menu item";
        if (QWidget* button = Frame()->ToolBar()->widgetForAction(action))
            if (button->isEnabled() != expected)
                return ::testing::AssertionFailure() << id << " tool-bar button";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CommandStatesTest, EveryCommandHasItsMenuItemAcceleratorPromptAndToolTip) {
    // The texts are compared exactly, leading and trailing spaces included. A null prompt or tip
    // means that it is not checked, not that it must be empty.
    const struct {
        int id;
        const char* menu;
        const char* text;
        const char* shortcut;
        const char* prompt;
        const char* tip;
    } commands[] = {
        {ID_FILE_OPEN, "Apply", "transfer files", "Ctrl+T", "upload file ", " upload file"},
        {ID_VIEW_APPLICATION, "Apply", "view application and system", "Ctrl+V",
         "view software and systems ", " view software and systems"},
        {ID_SAVE_CONFIGURATION, "Apply", "Save configuration ", "",
         "Download the configuration information and save to the configuration file ",
         " Download and save the configuration information."},
        {ID_DELETE_APPLICATION, "Apply", "delete application", "",
         "delete the software on instrument ", " delete the software on instrument"},
        {ID_DELETE_SYSTEM_LANGUAGE, "Apply", "delete system language", "",
         "Delete the system language on the instrument.",
         " delete the system language on the instrument."},
        {ID_MEMORY_MANAGEMENT, "Apply", "memory management", "",
         "Reorganize the momery on instrument ", " reorganize the memory on instrument."},
        {ID_OFFLINE_MODE, "Apply", "offline mode", "", "set the KRV system to offline mode ",
         " set the KRV system to offline mode"},
        {ID_VIEW_TOOLBAR, "View", "ToolBar", "", "show or hide toolbar ", nullptr},
        {ID_VIEW_STATUS_BAR, "View", "StatusBar", "", "show or hide statusbar", nullptr},
        {ID_PORT_SETTINGS, "instrument", "port settings", "", "Change the communication settings",
         "Change the communication settings"},
        {ID_APP_ABOUT, "Help", "About...", "", nullptr, nullptr},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.id);
        QAction* action = Command(c.id);
        // Stops the test here, since the lines below dereference the action.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), c.text);
        EXPECT_EQ(action->shortcut().toString().toStdString(), c.shortcut);
        if (c.prompt) {
            EXPECT_EQ(action->statusTip().toStdString(), c.prompt);
        }
        if (c.tip) {
            EXPECT_EQ(action->toolTip().toStdString(), c.tip);
        }
        QAction* item = MenuItem(Frame()->menuBar(), c.id);
        ASSERT_NE(item, nullptr);
        // Finding the item somewhere is not enough: it must sit in the popup whose title is given
        // in the row.
        bool in_menu = false;
        for (QAction* popup : Frame()->menuBar()->actions())
            if (popup->text() == c.menu) in_menu = popup->menu()->actions().contains(item);
        EXPECT_TRUE(in_menu) << c.menu;
    }
    // The tool bar: eight buttons without separators, in this order.
    std::vector<int> buttons;
    // A separator is entered as 0, so one added between the buttons breaks the comparison below.
    for (QAction* action : Frame()->ToolBar()->actions())
        buttons.push_back(action->isSeparator() ? 0 : action->objectName().toInt());
    EXPECT_EQ(buttons, (std::vector<int>{ID_FILE_OPEN, ID_VIEW_APPLICATION, ID_DELETE_APPLICATION,
                                         ID_DELETE_SYSTEM_LANGUAGE, ID_MEMORY_MANAGEMENT,
                                         ID_OFFLINE_MODE, ID_PORT_SETTINGS, ID_APP_ABOUT}));
}

// Each rule as the user meets it, and as the view's own update handler of the command gives it.
TEST_F(CommandStatesTest, EachRuleOverEveryKindAndTheBusyFlag) {
    using Update = void (CSwdlView::*)(platform::ui::CmdUI&);
    // The handlers are named again here instead of being taken from the view's table, so they are
    // checked apart from the frame's route.
    const std::map<int, Update> update_of = {
        {ID_FILE_OPEN, &CSwdlView::OnUpdateTransferFiles},
        {ID_VIEW_APPLICATION, &CSwdlView::OnUpdateViewApplication},
        {ID_DELETE_APPLICATION, &CSwdlView::OnUpdateDeleteApplication},
        {ID_DELETE_SYSTEM_LANGUAGE, &CSwdlView::OnUpdateDeleteSystemLanguage},
        {ID_MEMORY_MANAGEMENT, &CSwdlView::OnUpdateMemoryManagement},
        {ID_OFFLINE_MODE, &CSwdlView::OnUpdateOfflineMode},
        {ID_SAVE_CONFIGURATION, &CSwdlView::OnUpdateSaveConfiguration},
        {ID_PORT_SETTINGS, &CSwdlView::OnUpdatePortSettings},
    };
    // Together with at(id) below, this keeps both maps on the same commands: an added rule needs
    // its update handler here.
    ASSERT_EQ(update_of.size(), kEnabledFor.size());
    for (const int kind : kAllKinds) {
        // Eight kinds with the flag at 0 and 1 give sixteen states, each checked for all the
        // commands.
        for (const int busy : {0, 1}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " busy " + std::to_string(busy));
            // The fields are written directly, past SetInstrumentKind, so no update pass has run
            // yet. Opening the menu below has to bring the widgets up to date.
            View()->m_nInstrumentKind = kind;
            View()->m_bTransferRunning = busy;
            emit Frame()->menuBar()->actions().value(0)->menu()->aboutToShow();  // the user opens
                                                                                 // it
            for (const auto& [id, kinds] : kEnabledFor) {
                // For kind 4 and busy 0 this is true for transfer files, view application and port
                // settings. With busy 1 it is false for all eight commands, port settings
                // included.
                const bool expected = !busy && kinds.count(kind) > 0;
                EXPECT_TRUE(Enabled(id, expected));
                // Its id is not filled in, which shows that each handler applies the rule of its
                // own command.
                platform::ui::CmdUI ui;
                (View()->*update_of.at(id))(ui);
                EXPECT_TRUE(ui.handled) << id;
                EXPECT_EQ(ui.enabled, expected) << id;
            }
            for (const int id : kAlwaysEnabled) EXPECT_TRUE(Enabled(id, true));
        }
    }
}

TEST_F(CommandStatesTest, TheStartDecisionEnablesTheCommandsOfTheKind) {
    // KRV1000 at start: all but save configuration.
    for (const auto& [id, kinds] : kEnabledFor) EXPECT_TRUE(Enabled(id, kinds.count(0) > 0));
    // The running program is ended before the store is reset, so the second start reads only what
    // is registered next.
    app_.reset();
    ResetStore();
    // An empty name maps to no kind, as when no usable instrument is registered; port settings
    // stays enabled so that one can be chosen.
    Register("");
    ASSERT_TRUE(Start());
    for (const auto& [id, kinds] : kEnabledFor) EXPECT_TRUE(Enabled(id, id == ID_PORT_SETTINGS));
}

TEST_F(CommandStatesTest, WhileATransferRunsEveryHandlerDoesNothing) {
    // Counts runs across all the dialogs; a single one is enough to fail the test.
    int dialogs_run = 0;
    dialogs_.content_sheet = [&](QWidget*) { ++dialogs_run; };
    dialogs_.delete_application = [&] {
        ++dialogs_run;
        return 1;
    };
    dialogs_.memory_management = [&] {
        ++dialogs_run;
        return 1;
    };
    dialogs_.delete_system_language = [&](CKRVDownload&) { ++dialogs_run; };
    UseDialogs();
    // Set by hand: no engine runs, so any engine call recorded below would come from a handler.
    View()->m_bTransferRunning = 1;
    // Called directly, because triggering a disabled action would not reach the handler and its
    // own busy test.
    for (void (CSwdlView::*handler)() :
         {&CSwdlView::OnTransferFiles, &CSwdlView::OnViewApplication,
          &CSwdlView::OnDeleteApplication, &CSwdlView::OnDeleteSystemLanguage,
          &CSwdlView::OnMemoryManagement, &CSwdlView::OnOfflineMode,
          &CSwdlView::OnSaveConfiguration, &CSwdlView::OnPortSettings})
        (View()->*handler)();
    EXPECT_EQ(dialogs_run, 0);
    EXPECT_TRUE(calls_.empty());
    // Would catch the offline question, or the port settings' unsupported-instrument box, if it
    // came up before the busy test.
    EXPECT_TRUE(boxes_.Shown().empty());
    // A handler that returns early must not clear a flag that another command raised.
    EXPECT_EQ(View()->m_bTransferRunning, 1);
}

// The busy flag holds for the whole command, the upload sequence included, until the engine
// has returned; a cancel from the gauge does not clear it early.
TEST_F(CommandStatesTest, BusyUntilTheEngineHasReturned) {
    // The upload sequence pauses 2000 ms after each group, 4000 ms for the two here; the fake
    // clock stands in for real waiting.
    platform::FakeClock clock;
    const platform::ScopedClock use_clock(clock);
    std::vector<int> busy;
    std::vector<bool> enabled;
    // Runs inside each upload and samples the state there, after a cancel has been handled in the
    // middle of it.
    during_download_ = [&] {
        View()->OnTransferCancelled();  // the gauge's Cancel, handled inside the transfer
        busy.push_back(View()->m_bTransferRunning);
        // Port settings is in the test because its rule allows it for each kind: if the flag
        // dropped early, it would be enabled.
        enabled.push_back(Command(ID_FILE_OPEN)->isEnabled() ||
                          Command(ID_PORT_SETTINGS)->isEnabled());
    };
    // EDM and QLK firmware chosen in the wizard: two groups, two uploads.
    const platform::testing::ScopedTempDir folder("sensor-firmware");
    WriteUploadFile(folder.path(), "edm.bin", SensorFirmware(4, "Firmware_EDM", 2, 31));
    WriteUploadFile(folder.path(), "ata.bin", SensorFirmware(4, "Firmware_ATA", 1, 9));
    // Queued before the command is triggered, because the wizard is modal and trigger() does not
    // return until it has closed.
    Soon([&] {
        WizardDriver wizard;
        wizard.Click(CInstWizardPageMain::IDC_OTHER_SOFTWARE);
        wizard.Next();
        wizard.Click(CInstWizardPageOtherSensorSoftware::IDC_EDM);
        wizard.Click(CInstWizardPageOtherSensorSoftware::IDC_QLK);
        wizard.Next();
        // One page for each group chosen above, in the order the wizard shows them.
        for (const char* line : {"Firmware_EDM (V2.31)", "Firmware_QLK (V2.20)"}) {
            wizard.PasteFolder(folder.path());
            EXPECT_TRUE(wizard.ChooseLine(line));
            wizard.Next();
        }
        wizard.Finish();
        wizard.Cancel();  // when Finish was not offered
    });
    UseDialogs();
    // The transfer started by the wizard's Finish and the one started by the posted message.
    Command(ID_FILE_OPEN)->trigger();
    // Only queued here; processEvents delivers it to the view, which starts a single transfer for
    // kind 0 with the file list the document still holds.
    platform::ui::PostMessage(View(), CSwdlView::WM_START_TRANSFER);
    QCoreApplication::processEvents();
    // Two entries come from the wizard's groups and the third from the posted message; each saw
    // the flag at 1 despite the cancel.
    EXPECT_EQ(busy, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
    // The flag drops once the last transfer has returned.
    EXPECT_EQ(View()->m_bTransferRunning, 0);
    EXPECT_TRUE(Enabled(ID_FILE_OPEN, true));
}

TEST_F(CommandStatesTest, OfflineModeAsksWithoutActiveThenSwitchesTheInstrument) {
    SetLauncherActiveFlag(7);  // a value no bracket writes
    uint32_t active_at_box = 0;
    // Samples the flag while the box is up, since a bracket would have restored it by the time
    // trigger() returns.
    boxes_.WhileShown([&](const platform::MessageBoxRequest&) { active_at_box = GetActiveFlag(); });
    boxes_.Answer(platform::IDNO);
    Command(ID_OFFLINE_MODE)->trigger();
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    const platform::MessageBoxRequest box = boxes_.Shown()[0];
    EXPECT_EQ(box.string_id, unsigned(IDS_OFFLINE_QUESTION));
    EXPECT_EQ(box.caption, "onboard software update");
    EXPECT_EQ(box.type, unsigned(platform::MB_YESNO | platform::MB_ICONWARNING));
    // Still 7: an ActiveBracket around the box would have changed the value seen during the
    // question.
    EXPECT_EQ(active_at_box, 7u);
    EXPECT_EQ(GetActiveFlag(), 7u);
    EXPECT_TRUE(calls_.empty());  // No: nothing else

    boxes_.Answer(platform::IDYES);
    Command(ID_OFFLINE_MODE)->trigger();
    // The Connect entry shows what Init was given: port 3, 38400 baud, kind 0 and an empty last
    // argument. The engine is deleted only after Disconnect.
    EXPECT_EQ(calls_,
              (Calls{"new engine", "Connect 3/38400/0/", "SetLocalMode", "Disconnect", "delete"}));
}

TEST_F(CommandStatesTest, EngineCommandsStopWhenConnectingFails) {
    // Any result other than 0 makes ConnectEngine return null.
    connect_result_ = 8;  // the connect step has reported it
    int dialogs_run = 0;
    dialogs_.delete_system_language = [&](CKRVDownload&) { ++dialogs_run; };
    UseDialogs();
    boxes_.Answer(platform::IDYES);
    Command(ID_OFFLINE_MODE)->trigger();
    Command(ID_DELETE_SYSTEM_LANGUAGE)->trigger();
    // Each command creates its own engine and deletes it without Disconnect, since no connection
    // was opened.
    EXPECT_EQ(calls_, (Calls{"new engine", "Connect 3/38400/0/", "delete", "new engine",
                             "Connect 3/38400/0/", "delete"}));
    EXPECT_EQ(dialogs_run, 0);
    // The early return still ends the busy bracket.
    EXPECT_EQ(View()->m_bTransferRunning, 0);
}

TEST_F(CommandStatesTest, DeleteSystemLanguageRunsInsideTheOpenConnection) {
    bool connected_during = false;
    dialogs_.delete_system_language = [&](CKRVDownload& engine) {
        // The cast relies on the fixture's factory, which makes the engines of these tests.
        connected_during = static_cast<RecordingEngine&>(engine).connected;
    };
    UseDialogs();
    Command(ID_DELETE_SYSTEM_LANGUAGE)->trigger();
    EXPECT_TRUE(connected_during);
    // Disconnect follows the dialog and precedes the deletion, so the connection spans the whole
    // dialog.
    EXPECT_EQ(calls_, (Calls{"new engine", "Connect 3/38400/0/", "Disconnect", "delete"}));
}

TEST_F(CommandStatesTest, EngineCommandsActOnlyForTheRemoteCallKinds) {
    // The document's kind decides; kind 4 (WMC1100) connects, the serial kinds do not.
    for (const int kind : {kKindWMC1100, kKindLVQ, kKindVKS600}) {
        SCOPED_TRACE(kind);
        // The record grows from call to call; without this the serial kinds would see the entries
        // of the WMC1100 round.
        calls_.clear();
        // Only the document's copy changes, while the view keeps kind 0. That shows which of the
        // two the engine commands obey.
        Doc()->m_nInstrumentKind = kind;
        // The offline question is asked for the serial kinds too, as it precedes the kind test, so
        // an answer is needed in each round.
        boxes_.Answer(platform::IDYES);
        View()->OnOfflineMode();
        View()->OnDeleteSystemLanguage();
        if (kind == kKindWMC1100)
            EXPECT_EQ(calls_, (Calls{"new engine", "Connect 3/38400/4/", "SetLocalMode",
                                     "Disconnect", "delete", "new engine", "Connect 3/38400/4/",
                                     "Disconnect", "delete"}));
        else
            EXPECT_TRUE(calls_.empty());
    }
}

TEST_F(CommandStatesTest, TheMaintenanceDialogsRunModally) {
    QWidget* sheet_parent = nullptr;
    std::vector<std::string> run;
    dialogs_.content_sheet = [&](QWidget* parent) {
        sheet_parent = parent;
        run.push_back("content");
    };
    dialogs_.delete_application = [&] {
        run.push_back("delete application");
        return -1;  // could not run: the main window takes the focus
    };
    dialogs_.memory_management = [&] {
        run.push_back("memory");
        return 1;
    };
    UseDialogs();
    // Each trigger returns only after its dialog function has, so the list records the order of
    // the commands.
    Command(ID_VIEW_APPLICATION)->trigger();
    Command(ID_DELETE_APPLICATION)->trigger();
    Command(ID_MEMORY_MANAGEMENT)->trigger();
    EXPECT_EQ(run, (std::vector<std::string>{"content", "delete application", "memory"}));
    // The sheet is given the view, not the main frame.
    EXPECT_EQ(sheet_parent, View());
    EXPECT_TRUE(calls_.empty());  // they open their own connections
}

}  // namespace
}  // namespace ulmar::test
