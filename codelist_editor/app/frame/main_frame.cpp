#include "codelist_editor/app/frame/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/core/startup.h"
#include "codelist_editor/app/kelmo_doc.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_flags.h"
#include "hosting/ui/hosted_frame.h"
#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"

namespace kelmo {
namespace {

constexpr char kFolderSection[] = "CDlgSaveAsCodelist";
constexpr char kFolderEntry[] = "FolderName";

QAction* Add(QMenu* menu, unsigned id, const char* text) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::number(id));
    return action;
}

QMenu* FileMenu(bool with_document) {
    auto* menu = new QMenu(QStringLiteral("(&F)File"));
    Add(menu, ID_FILE_NEW, "(&N)New file\tCtrl+N");
    Add(menu, ID_FILE_OPEN, "(&O)Open\xE2\x80\xA6\tCtrl+O");
    if (with_document) {
        Add(menu, ID_FILE_CLOSE, "(&C)Close");
        Add(menu, ID_FILE_SAVE, "(S)Save\tCtrl+S");
        Add(menu, ID_FILE_SAVE_AS, "Save as");
        menu->addSeparator();
        Add(menu, ID_FILE_PRINT, "Print...\tCtrl+P");
    }
    Add(menu, ID_FILE_PRINT_SETUP, "Print Setup...");
    Add(menu, ID_FILE_PAGE_SETUP, "Page Setup...");
    menu->addSeparator();
    // The recent files stand in place of this entry.
    Add(menu, platform::ui::kIdFileMruFirst, "Recent File")->setEnabled(false);
    return menu;
}

QMenu* ViewMenu() {
    auto* menu = new QMenu(QStringLiteral("View"));
    Add(menu, ID_VIEW_TOOLBAR, "ToolBar")->setCheckable(true);
    Add(menu, ID_VIEW_STATUS_BAR, "StatusBar")->setCheckable(true);
    return menu;
}

QMenu* HelpMenu() {
    auto* menu = new QMenu(QStringLiteral("Help"));
    Add(menu, ID_APP_ABOUT, "About...");
    return menu;
}

}  // namespace

CMainFrame::CMainFrame() : MdiFrame(IDR_MAINFRAME) {
    hosting::ui::SetHostedFrameStyle(*this);
    setObjectName("CMainFrame");
    BuildMenus();
    BuildBars();
    BuildAccelerators();
    setWindowTitle(platform::ui::FromBytes(Strings().Load(IDS_APP_TITLE)));
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::BuildMenus() {
    SetMenu(IDR_MAINFRAME, {FileMenu(false), ViewMenu(), HelpMenu()});
    auto* edit = new QMenu(QStringLiteral("Edit"));
    Add(edit, ID_EDIT_CUT, "Cut\tCtrl+X");
    Add(edit, ID_EDIT_COPY, "Copy\tCtrl+C");
    Add(edit, ID_EDIT_PASTE, "Paste\tCtrl+V");
    auto* windows = new QMenu(QStringLiteral("(&W)Windows"));
    Add(windows, ID_WINDOW_CASCADE, "Cascade");
    Add(windows, ID_WINDOW_TILE_HORZ, "Tile");
    Add(windows, ID_WINDOW_ARRANGE, "Arrange Icons");
    SetMenu(IDR_KELMOTYPE, {FileMenu(true), edit, ViewMenu(), windows, HelpMenu()});
}

void CMainFrame::BuildBars() {
    toolbar_ = new QToolBar(QStringLiteral("ToolBar"), this);
    toolbar_->setObjectName(QString::number(0xE800));  // the standard tool bar's id
    const struct {
        unsigned id;
        const char* tip;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {ID_FILE_NEW, "New", QStyle::SP_FileIcon},
        {ID_FILE_OPEN, "Open", QStyle::SP_DialogOpenButton},
        {ID_FILE_SAVE, "Save", QStyle::SP_DialogSaveButton},
        {ID_FILE_PRINT, "Print", QStyle::SP_FileDialogDetailedView},
        {0, nullptr, QStyle::SP_CustomBase},
        {ID_APP_ABOUT, "About", QStyle::SP_MessageBoxInformation},
    };
    for (const auto& b : buttons) {
        if (b.id == 0) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* action =
            toolbar_->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.tip));
        action->setObjectName(QString::number(b.id));
        RouteAction(action);
    }
    addToolBar(Qt::TopToolBarArea, toolbar_);
    QStatusBar* status = statusBar();
    status->setObjectName(QString::number(0xE801));  // the standard status bar's id
    for (const char* indicator : {"CAP", "NUM", "SCRL"})
        status->addPermanentWidget(new QLabel(QString::fromLatin1(indicator)));
}

void CMainFrame::BuildAccelerators() {
    const struct {
        unsigned id;
        QKeySequence keys;
    } accelerators[] = {
        {ID_FILE_NEW, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {ID_FILE_SAVE, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {ID_FILE_PRINT, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {ID_EDIT_UNDO, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {ID_EDIT_UNDO, QKeySequence(Qt::ALT | Qt::Key_Backspace)},
        {ID_EDIT_CUT, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {ID_EDIT_CUT, QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {ID_EDIT_PASTE, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {ID_EDIT_PASTE, QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {platform::ui::kIdNextPane, QKeySequence(Qt::Key_F6)},
        {platform::ui::kIdPrevPane, QKeySequence(Qt::SHIFT | Qt::Key_F6)},
    };
    for (const auto& a : accelerators) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("accelerator-%1").arg(a.id));
        action->setShortcut(a.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        const unsigned id = a.id;
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(int(id)); });
        addAction(action);
    }
}

bool CMainFrame::OnFrameCmdMsg(int id) {
    switch (unsigned(id)) {
        case ID_FILE_OPEN:
            OnFileOpen(true);
            return true;
        case ID_VIEW_TOOLBAR:
            toolbar_->setVisible(!toolbar_->isVisible());
            return true;
        case ID_VIEW_STATUS_BAR:
            statusBar()->setVisible(!statusBar()->isVisible());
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
        case ID_VIEW_TOOLBAR:
            ui.Enable(true);
            ui.SetCheck(!toolbar_->isHidden());
            return true;
        case ID_VIEW_STATUS_BAR:
            ui.Enable(true);
            ui.SetCheck(!statusBar()->isHidden());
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

void CMainFrame::closeEvent(QCloseEvent* event) {
    const std::string text = Strings().Load(IDS_EXIT_CODE);
    const std::string caption = Strings().Load(IDS_CODES_NOT_SAVED);
    SetLauncherActiveFlag(0);
    bool closed = false;
    if (!MDIGetActive()) {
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
