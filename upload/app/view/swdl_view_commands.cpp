// The view's maintenance commands (what the instrument holds, delete an application or a system
// language, memory management, offline mode, save configuration) and the enabling of every
// command of the view.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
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

bool TalksRemoteCalls(int kind) {
    return kind == ulmar::kKindKRV1000 || kind == ulmar::kKindKRV1100 ||
           kind == ulmar::kKindWMC1100;
}

}  // namespace

void CSwdlView::ConnectCommands() {
    if (!m_pFrame) return;
    using namespace ulmar;
    const struct {
        int id;
        void (CSwdlView::*handler)();
    } commands[] = {
        {ID_FILE_OPEN, &CSwdlView::OnTransferFiles},
        {ID_VIEW_APPLICATION, &CSwdlView::OnViewApplication},
        {ID_SAVE_CONFIGURATION, &CSwdlView::OnSaveConfiguration},
        {ID_DELETE_APPLICATION, &CSwdlView::OnDeleteApplication},
        {ID_DELETE_SYSTEM_LANGUAGE, &CSwdlView::OnDeleteSystemLanguage},
        {ID_MEMORY_MANAGEMENT, &CSwdlView::OnMemoryManagement},
        {ID_OFFLINE_MODE, &CSwdlView::OnOfflineMode},
        {ID_PORT_SETTINGS, &CSwdlView::OnPortSettings},
    };
    for (const auto& command : commands)
        if (QAction* action = m_pFrame->Command(command.id))
            connect(action, &QAction::triggered, this, [this, handler = command.handler] {
                (this->*handler)();
                UpdateCommandUI();
            });
    // As before a menu opens the framework asks every update rule once more.
    for (QAction* popup : m_pFrame->menuBar()->actions())
        if (QMenu* menu = popup->menu())
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
}

void CSwdlView::UpdateCommandUI() {
    if (!m_pFrame) return;
    using namespace ulmar;
    OnUpdateTransferFiles(m_pFrame->Command(ID_FILE_OPEN));
    OnUpdateViewApplication(m_pFrame->Command(ID_VIEW_APPLICATION));
    OnUpdateDeleteApplication(m_pFrame->Command(ID_DELETE_APPLICATION));
    OnUpdateDeleteSystemLanguage(m_pFrame->Command(ID_DELETE_SYSTEM_LANGUAGE));
    OnUpdateMemoryManagement(m_pFrame->Command(ID_MEMORY_MANAGEMENT));
    OnUpdateOfflineMode(m_pFrame->Command(ID_OFFLINE_MODE));
    OnUpdateSaveConfiguration(m_pFrame->Command(ID_SAVE_CONFIGURATION));
    OnUpdatePortSettings(m_pFrame->Command(ID_PORT_SETTINGS));
}

void CSwdlView::UpdateCommand(QAction* action, int id) const {
    if (action)
        action->setEnabled(ulmar::IsCommandEnabled(id, m_nInstrumentKind, m_bTransferRunning));
}

void CSwdlView::OnUpdateTransferFiles(QAction* action) {
    UpdateCommand(action, ulmar::ID_FILE_OPEN);
}
void CSwdlView::OnUpdateViewApplication(QAction* action) {
    UpdateCommand(action, ulmar::ID_VIEW_APPLICATION);
}
void CSwdlView::OnUpdateDeleteApplication(QAction* action) {
    UpdateCommand(action, ulmar::ID_DELETE_APPLICATION);
}
void CSwdlView::OnUpdateDeleteSystemLanguage(QAction* action) {
    UpdateCommand(action, ulmar::ID_DELETE_SYSTEM_LANGUAGE);
}
void CSwdlView::OnUpdateMemoryManagement(QAction* action) {
    UpdateCommand(action, ulmar::ID_MEMORY_MANAGEMENT);
}
void CSwdlView::OnUpdateOfflineMode(QAction* action) {
    UpdateCommand(action, ulmar::ID_OFFLINE_MODE);
}
void CSwdlView::OnUpdateSaveConfiguration(QAction* action) {
    UpdateCommand(action, ulmar::ID_SAVE_CONFIGURATION);
}
void CSwdlView::OnUpdatePortSettings(QAction* action) {
    UpdateCommand(action, ulmar::ID_PORT_SETTINGS);
}

void CSwdlView::OnViewApplication() {
    if (m_bTransferRunning) return;
    if (const auto& sheet = ulmar::Dialogs().content_sheet) sheet(this);
}

void CSwdlView::OnDeleteApplication() {
    if (m_bTransferRunning) return;
    const auto& dialog = ulmar::Dialogs().delete_application;
    if (dialog && dialog() == -1) m_pFrame->setFocus(Qt::OtherFocusReason);
}

void CSwdlView::OnMemoryManagement() {
    if (m_bTransferRunning) return;
    const auto& dialog = ulmar::Dialogs().memory_management;
    if (dialog && dialog() == -1) m_pFrame->setFocus(Qt::OtherFocusReason);
}

std::unique_ptr<CKRVDownload> CSwdlView::ConnectEngine() {
    CSwdlDoc* doc = GetDocument();
    const auto& make = ulmar::Engines().remote_call;
    std::unique_ptr<CKRVDownload> engine = make ? make() : nullptr;
    if (!doc || !engine) return nullptr;
    engine->Init(doc->m_nPort, doc->m_nBaudRate, doc->m_nInstrumentKind, std::string());
    if (engine->Connect() != 0) return nullptr;  // the connect step has reported the failure
    return engine;
}

void CSwdlView::OnDeleteSystemLanguage() {
    if (m_bTransferRunning) return;
    CSwdlDoc* doc = GetDocument();
    if (!doc || !TalksRemoteCalls(doc->m_nInstrumentKind)) return;
    // Busy while the connection is open: the engine dispatches messages as it talks.
    const TransferRunning busy(*this);
    const std::unique_ptr<CKRVDownload> engine = ConnectEngine();
    if (!engine) return;
    if (const auto& dialog = ulmar::Dialogs().delete_system_language) dialog(*engine);
    engine->Disconnect();
}

void CSwdlView::OnOfflineMode() {
    if (m_bTransferRunning) return;
    // The one box of the view that leaves "Active" alone.
    const int answer = platform::MessageBox(ulmar::Strings(), ulmar::IDS_OFFLINE_QUESTION,
                                            ulmar::Strings().Load(ulmar::IDS_APP_TITLE),
                                            platform::MB_YESNO | platform::MB_ICONWARNING);
    if (answer != platform::IDYES) return;
    CSwdlDoc* doc = GetDocument();
    if (!doc || !TalksRemoteCalls(doc->m_nInstrumentKind)) return;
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
    if (doc && doc->m_nInstrumentKind == ulmar::kKindKRV1100) doc->SaveConfiguration();
}
