// The view's commands: the id-to-handler table with the update handler of each, and the
// maintenance commands (what the instrument holds, delete an application or a system language,
// memory management, offline mode, save configuration).
#include <memory>

#include "platform/message_box.h"
#include "upload/app/core/command_states.h"
#include "upload/app/core/engines.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/swdl_view.h"
#include "upload/app/view/view_dialogs.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

namespace {

// These are the kinds that StartTransferOfKind sends through StartRemoteCallTransfer; a new
// remote-call kind has to be added in both places.
bool TalksRemoteCalls(int kind) {
    return kind == ulmar::kKindKRV1000 || kind == ulmar::kKindKRV1100 ||
           kind == ulmar::kKindWMC1100;
}

}  // namespace

namespace {

// The view's commands with their handlers and update handlers.
struct ViewCommand {
    // Both pointers of a row are called without a null test, so a row needs a handler and an
    // update handler.
    int id;
    void (CSwdlView::*handler)();
    void (CSwdlView::*update)(platform::ui::CmdUI&);
};

// The one place that binds an id to the view. A command missing here is neither run nor enabled by
// the view, even if its handlers exist.
constexpr ViewCommand kViewCommands[] = {
    {ulmar::ID_FILE_OPEN, &CSwdlView::OnTransferFiles, &CSwdlView::OnUpdateTransferFiles},
    {ulmar::ID_VIEW_APPLICATION, &CSwdlView::OnViewApplication,
     &CSwdlView::OnUpdateViewApplication},
    {ulmar::ID_SAVE_CONFIGURATION, &CSwdlView::OnSaveConfiguration,
     &CSwdlView::OnUpdateSaveConfiguration},
    {ulmar::ID_DELETE_APPLICATION, &CSwdlView::OnDeleteApplication,
     &CSwdlView::OnUpdateDeleteApplication},
    {ulmar::ID_DELETE_SYSTEM_LANGUAGE, &CSwdlView::OnDeleteSystemLanguage,
     &CSwdlView::OnUpdateDeleteSystemLanguage},
    {ulmar::ID_MEMORY_MANAGEMENT, &CSwdlView::OnMemoryManagement,
     &CSwdlView::OnUpdateMemoryManagement},
    {ulmar::ID_OFFLINE_MODE, &CSwdlView::OnOfflineMode, &CSwdlView::OnUpdateOfflineMode},
    {ulmar::ID_PORT_SETTINGS, &CSwdlView::OnPortSettings, &CSwdlView::OnUpdatePortSettings},
};

// Null means the id is not the view's, as for ID_APP_ABOUT, which has no row in the table.
const ViewCommand* FindViewCommand(int id) {
    for (const ViewCommand& command : kViewCommands)
        if (command.id == id) return &command;
    return nullptr;
}

}  // namespace

// True says the id belongs to the view, not that something was done: a handler that returned at
// its busy test still counts as handled.
bool CSwdlView::OnCmdMsg(int id) {
    const ViewCommand* command = FindViewCommand(id);
    if (!command) return false;
    (this->*command->handler)();
    // Runs after early returns too, so the enabling matches whatever kind and busy flag the
    // handler left behind.
    UpdateCommandUI();
    return true;
}

bool CSwdlView::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    const ViewCommand* command = FindViewCommand(ui.id);
    if (!command) return false;
    (this->*command->update)(ui);
    return true;
}

// Judges by the view's own kind, while the engine commands below test the document's. The id is a
// parameter, so the rule does not depend on ui.id being filled in.
void CSwdlView::UpdateByRule(platform::ui::CmdUI& ui, int id) const {
    ui.Enable(ulmar::IsCommandEnabled(id, m_nInstrumentKind, m_bTransferRunning));
}

void CSwdlView::OnUpdateTransferFiles(platform::ui::CmdUI& ui) {
    UpdateByRule(ui, ulmar::ID_FILE_OPEN);
}
void CSwdlView::OnUpdateViewApplication(platform::ui::CmdUI& ui) {
    UpdateByRule(ui, ulmar::ID_VIEW_APPLICATION);
}
void CSwdlView::OnUpdateDeleteApplication(platform::ui::CmdUI& ui) {
    UpdateByRule(ui, ulmar::ID_DELETE_APPLICATION);
}
void CSwdlView::OnUpdateDeleteSystemLanguage(platform::ui::CmdUI& ui) {
    UpdateByRule(ui, ulmar::ID_DELETE_SYSTEM_LANGUAGE);
}
void CSwdlView::OnUpdateMemoryManagement(platform::ui::CmdUI& ui) {
    UpdateByRule(ui, ulmar::ID_MEMORY_MANAGEMENT);
}
void CSwdlView::OnUpdateOfflineMode(platform::ui::CmdUI& ui) {
    UpdateByRule(ui, ulmar::ID_OFFLINE_MODE);
}
void CSwdlView::OnUpdateSaveConfiguration(platform::ui::CmdUI& ui) {
    UpdateByRule(ui, ulmar::ID_SAVE_CONFIGURATION);
}
void CSwdlView::OnUpdatePortSettings(platform::ui::CmdUI& ui) {
    UpdateByRule(ui, ulmar::ID_PORT_SETTINGS);
}

void CSwdlView::UpdateCommandUI() {
    if (m_pFrame) m_pFrame->UpdateCommandUI();
}

void CSwdlView::OnViewApplication() {
    // The handlers repeat the busy test because they can be called directly, past a disabled menu
    // item or button.
    if (m_bTransferRunning) return;
    // An empty function means no sheet is installed, and the command does nothing. The view passes
    // itself as the argument, which the sheet may use as its parent.
    if (const auto& sheet = ulmar::Dialogs().content_sheet) sheet(this);
}

void CSwdlView::OnDeleteApplication() {
    if (m_bTransferRunning) return;
    const auto& dialog = ulmar::Dialogs().delete_application;
    // A result of -1 stands for a dialog that could not run, and the focus then goes to the main
    // frame. Other results need no action here.
    if (dialog && dialog() == -1) m_pFrame->setFocus(Qt::OtherFocusReason);
}

void CSwdlView::OnMemoryManagement() {
    if (m_bTransferRunning) return;
    const auto& dialog = ulmar::Dialogs().memory_management;
    if (dialog && dialog() == -1) m_pFrame->setFocus(Qt::OtherFocusReason);
}

// A non-null result is connected, and the caller must call Disconnect before letting it go. When
// Connect fails, the engine is destroyed here without a Disconnect. Init must come first: it hands
// over the port, baud rate and kind that the document holds.
std::unique_ptr<CKRVDownload> CSwdlView::ConnectEngine() {
    CSwdlDoc* doc = GetDocument();
    const auto& make = ulmar::Engines().remote_call;
    // An empty factory gives a null engine, so the caller stops just as it does after a failed
    // connect.
    std::unique_ptr<CKRVDownload> engine = make ? make() : nullptr;
    if (!doc || !engine) return nullptr;
    engine->Init(doc->m_nPort, doc->m_nBaudRate, doc->m_nInstrumentKind, std::string());
    if (engine->Connect() != 0) return nullptr;  // the connect step has reported the failure
    return engine;
}

void CSwdlView::OnDeleteSystemLanguage() {
    if (m_bTransferRunning) return;
    CSwdlDoc* doc = GetDocument();
    // Tested before the busy bracket, so a serial kind neither touches the flag nor creates an
    // engine.
    if (!doc || !TalksRemoteCalls(doc->m_nInstrumentKind)) return;
    // Busy while the connection is open: the engine dispatches messages as it talks.
    const TransferRunning busy(*this);
    const std::unique_ptr<CKRVDownload> engine = ConnectEngine();
    if (!engine) return;
    if (const auto& dialog = ulmar::Dialogs().delete_system_language) dialog(*engine);
    // Must come before the function ends. Locals go in reverse order, so the engine is destroyed
    // next and the busy flag is restored last.
    engine->Disconnect();
}

void CSwdlView::OnOfflineMode() {
    // The question comes before the kind is tested, so it is also asked for a document whose kind
    // has no remote calls; Yes then does nothing.
    if (m_bTransferRunning) return;
    // The one box of the view that leaves "Active" alone.
    const int answer = platform::MessageBox(ulmar::Strings(), ulmar::IDS_OFFLINE_QUESTION,
                                            ulmar::Strings().Load(ulmar::IDS_APP_TITLE),
                                            platform::MB_YESNO | platform::MB_ICONWARNING);
    if (answer != platform::IDYES) return;
    CSwdlDoc* doc = GetDocument();
    if (!doc || !TalksRemoteCalls(doc->m_nInstrumentKind)) return;
    // Taken after the answer, so the close question of the bracket is not in force while this box
    // is up.
    const TransferRunning busy(*this);
    const std::unique_ptr<CKRVDownload> engine = ConnectEngine();
    if (!engine) return;
    engine->SetLocalMode();  // reports its own failure ("COM_Local")
    engine->Disconnect();
}

void CSwdlView::OnSaveConfiguration() {
    if (m_bTransferRunning) return;
    const TransferRunning busy(*this);
    CSwdlDoc* doc = GetDocument();
    // Only this kind saves. For the others the bracket raises the flag and restores it with
    // nothing done between.
    if (doc && doc->m_nInstrumentKind == ulmar::kKindKRV1100) doc->SaveConfiguration();
}
