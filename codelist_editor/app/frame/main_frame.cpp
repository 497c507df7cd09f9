#include "codelist_editor/app/frame/main_frame.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/core/startup.h"
#include "codelist_editor/app/kelmo_doc.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_flags.h"
#include "hosting/ui/hosted_frame.h"
#include "outside/grid/grid_ctrl.h"
#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"

namespace kelmo {
namespace {

constexpr char kFolderSection[] = "CDlgSaveAsCodelist";
constexpr char kFolderEntry[] = "FolderName";

}  // namespace

CMainFrame::CMainFrame() : MdiFrame(IDR_MAINFRAME) {
    hosting::ui::SetHostedFrameStyle(*this);
    setObjectName("CMainFrame");
    CreateCommands();
    setWindowTitle(platform::ui::FromBytes(Strings().Load(IDS_APP_TITLE)));
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::OnFrameCmdMsg(int id) {
    switch (unsigned(id)) {
        case ID_FILE_OPEN:
            OnFileOpen(true);
            return true;
        default:
            return MdiFrame::OnFrameCmdMsg(id);
    }
}

bool CMainFrame::OnFrameUpdateCmdUI(platform::ui::CmdUI& ui) {
    switch (unsigned(ui.id)) {
        case ID_FILE_OPEN:
            ui.Enable(true);
            return true;
        default:
            return MdiFrame::OnFrameUpdateCmdUI(ui);
    }
}

void CMainFrame::OnFileOpen(bool /*own_frame*/) {
    const platform::AppProfile& profile = platform::AppProfile::Current();
    std::optional<std::string> chosen;
    SetLauncherActiveFlag(0);
    {
        std::string initial = "*.crf";
        // A folder in the profile that is no folder any more is not offered.
        const std::string folder = profile.GetString(kFolderSection, kFolderEntry);
        if (!folder.empty() && QDir(platform::ui::FromBytes(folder)).exists())
            initial = folder + "/" + initial;
        chosen = platform::ui::ShowFileDialog(
            this, {true, "crf", initial, "PlotBase files *.crf|*.crf||"});
    }
    SetLauncherActiveFlag(1);
    if (!chosen) return;
    profile.WriteString(kFolderSection, kFolderEntry, FolderOfPath(*chosen));
    if (chosen->empty() || GetDocTemplates().empty()) return;
    // The dialog is gone from the screen before the document opens.
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    GetDocTemplates().front()->OpenDocumentFile(*chosen);
}

bool CMainFrame::AnyListChanged() const {
    for (const auto& doc_template : GetDocTemplates())
        for (platform::ui::Document* document : doc_template->GetDocuments())
            if (auto* doc = dynamic_cast<CKELMOulvDoc*>(document);
                doc && doc->GetObjectManager().IsModified())
                return true;
    return false;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    const std::string text = Strings().Load(IDS_EXIT_CODE);
    const std::string caption = Strings().Load(IDS_CODES_NOT_SAVED);
    // What is being typed into a grid is a change like any other.
    grid::CGridCtrl::EndEditsIn(this);
    SetLauncherActiveFlag(0);
    bool closed = false;
    // "Changed codes won't be saved." is asked only where some list has changed.
    if (!MDIGetActive() || !AnyListChanged()) {
        closed = CloseAllAndExit();
    } else if (platform::MessageBox({text, caption,
                                     platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION,
                                     IDS_EXIT_CODE}) == platform::IDOK) {
        // Closed only when every document let its frame go, not when a save question kept it.
        closed = CloseAllAndExit();
    }
    SetBeClosedFlag(IsBeClosedFlagSet() && closed ? 1 : 0);
    SetLauncherActiveFlag(1);
    last_closed_ = closed;
    if (!closed) {
        // An answer given on the way here (Exit's save question) is not kept for a later close:
        // the list may change again in between.
        for (const auto& doc_template : GetDocTemplates())
            for (platform::ui::Document* document : doc_template->GetDocuments())
                if (auto* doc = dynamic_cast<CKELMOulvDoc*>(document)) doc->ClearCloseAnswered();
        event->ignore();
        return;
    }
    MdiFrame::closeEvent(event);
    if (event->isAccepted() && on_closed_) on_closed_();
}

}  // namespace kelmo
