// The frame's menus, accelerators and tool bar buttons, and the commands it handles itself.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <algorithm>

#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/frame/main_frame.h"
#include "data_exchange/app/frame/my_tool_bar.h"
#include "data_exchange/app/frame/tool_tip_button.h"
#include "data_exchange/app/tree/drive_view.h"
#include "hosting/ui/about_command.h"
#include "platform/ui/control_id.h"

namespace {

enum Command : int {
    ID_NEW_FOLDER = 32771,
    ID_RENAME = 32774,
    ID_DELETE = 32775,
    ID_UPDATE = 32776,
    ID_COPY = 32777,
    ID_MOVE = 32778,
    ID_VIEW_FILE = 32781,
    ID_PORT_SETTINGS = 32788,
    ID_VIEW_ADDRESS_BAR = 32792,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Handled by the views.
constexpr int kViewCommands[] = {ID_VIEW_FILE, ID_COPY,       ID_MOVE,
                                 ID_DELETE,    ID_NEW_FOLDER, ID_RENAME};

struct MenuItem {
    int id;  // 0: a separator
    const char* text;
};

struct Menu {
    const char* title;
    std::initializer_list<MenuItem> items;
};

const Menu kMenus[] = {
    {"&File(F)",
     {{ID_VIEW_FILE, "&View file(L)"},
      {0, nullptr},
      {ID_COPY, "&Copy©"},
      {ID_MOVE, "&Move(M)"},
      {ID_DELETE, "&Delete(D)"},
      {0, nullptr},
      {ID_NEW_FOLDER, "&New folder(N)"},
      {ID_RENAME, "&Rename(R)"}}},
    {"&View(V)",
     {{ID_VIEW_TOOLBAR, "&Toolbar(T)"},
      {ID_VIEW_ADDRESS_BAR, "&Address bar(D)"},
      {ID_VIEW_STATUS_BAR, "&Status Bar(S)"}}},
    {"&Options(O)",
     {{ID_UPDATE, "&Update instrument/files(U)"}, {ID_PORT_SETTINGS, "&Port settings(P)…"}}},
    {"&Help(H)", {{ID_APP_ABOUT, "&About..."}}},
};

struct Accelerator {
    int id;
    QKeySequence first, second;
};

}  // namespace

QAction* CMainFrame::NewCommand(int id, const QString& text) {
    auto* action = platform::ui::WithId(new QAction(text, this), id);
    addAction(action);  // the frame's accelerators work wherever the focus is in the window
    return action;
}

QAction* CMainFrame::Command(int id) const {
    return platform::ui::Control<QAction>(this, id);
}

void CMainFrame::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);  // the launcher hosts the window with its menu
    for (const Menu& menu : kMenus) {
        QMenu* popup = bar->addMenu(QString::fromUtf8(menu.title));
        connect(popup, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        for (const MenuItem& item : menu.items) {
            if (!item.id) {
                popup->addSeparator();
                continue;
            }
            popup->addAction(NewCommand(item.id, QString::fromUtf8(item.text)));
        }
    }
    // The views' commands (view file, copy, move, delete, new folder, rename) go to the active
    // view and follow its enabling; disabled where it has no handler.
    for (int id : kViewCommands) {
        Command(id)->setEnabled(false);
        connect(Command(id), &QAction::triggered, this, [this, id] {
            if (m_pActiveView) m_pActiveView->OnCommand(id);
        });
    }

    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_ADDRESS_BAR, ID_VIEW_STATUS_BAR})
        Command(id)->setCheckable(true);
    connect(Command(ID_VIEW_TOOLBAR), &QAction::triggered, this, [this] { OnToggleToolBar(); });
    connect(Command(ID_VIEW_ADDRESS_BAR), &QAction::triggered, this,
            [this] { OnToggleAddressBar(); });
    connect(Command(ID_VIEW_STATUS_BAR), &QAction::triggered, this,
            [this] { OnToggleStatusBar(); });
    connect(Command(ID_PORT_SETTINGS), &QAction::triggered, this, [this] { OnPortSettings(); });
    // Commands go to the active view first: the drive views carry out Update themselves.
    connect(Command(ID_UPDATE), &QAction::triggered, this, [this] {
        if (m_pActiveView) m_pActiveView->OnUpdateCommand();
    });
    connect(Command(ID_APP_ABOUT), &QAction::triggered, this, [this] { OnAppAbout(); });

    // The tool bar's buttons send their commands and follow their enabling.
    for (int i = 0; i < CMyToolBar::kButtonCount; ++i) {
        CToolTipRessourceButton* button = m_pToolBar->Button(i);
        QAction* action = Command(CMyToolBar::CommandOf(i));
        button->setEnabled(action->isEnabled());
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    }
}

void CMainFrame::CreateAccelerators() {
    const Accelerator table[] = {
        {ID_FILE_NEW, QKeySequence(Qt::CTRL | Qt::Key_N), {}},
        {ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O), {}},
        {ID_FILE_SAVE, QKeySequence(Qt::CTRL | Qt::Key_S), {}},
        {ID_EDIT_UNDO, QKeySequence(Qt::CTRL | Qt::Key_Z),
         QKeySequence(Qt::ALT | Qt::Key_Backspace)},
        {ID_EDIT_CUT, QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {ID_EDIT_PASTE, QKeySequence(Qt::CTRL | Qt::Key_V),
         QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {ID_NEXT_PANE, QKeySequence(Qt::Key_F6), {}},
        {ID_PREV_PANE, QKeySequence(Qt::SHIFT | Qt::Key_F6), {}},
    };
    for (const Accelerator& key : table) {
        QAction* action = NewCommand(key.id, {});
        QList<QKeySequence> keys{key.first};
        if (!key.second.isEmpty()) keys << key.second;
        action->setShortcuts(keys);
    }
    // The program has no undo, cut, copy or paste: their keys stay with the focused control.
    for (int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        Command(id)->setEnabled(false);
    connect(Command(ID_FILE_SAVE), &QAction::triggered, this, [this] {
        platform::ui::Document* document = GetActiveDocument();
        if (document && !document->GetPathName().empty())
            document->OnSaveDocument(document->GetPathName());
    });
    connect(Command(ID_NEXT_PANE), &QAction::triggered, this, [this] { OnNextPane(true); });
    connect(Command(ID_PREV_PANE), &QAction::triggered, this, [this] { OnNextPane(false); });
}

void CMainFrame::UpdateCommandUI() {
    Command(ID_VIEW_TOOLBAR)->setChecked(!m_pToolBar->isHidden());
    Command(ID_VIEW_ADDRESS_BAR)->setChecked(!m_pAddressBar->isHidden());
    Command(ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
    // A transfer holds its port: the port settings and the update wait until it has ended.
    const bool idle = !m_pDocument || !m_pDocument->Instruments().AnyDriverBusy();
    Command(ID_PORT_SETTINGS)->setEnabled(idle);
    Command(ID_UPDATE)->setEnabled(idle);
    for (int id : kViewCommands)
        Command(id)->setEnabled(m_pActiveView &&
                                m_pActiveView->OnUpdateCommandUI(id).value_or(false));
}

void CMainFrame::RouteViewCommands(CDriveViewEx* view) {
    // A context menu asks the frame for what the view does not handle.
    view->SetFrameCommands(
        [this](int id) -> std::optional<bool> {
            if (id != ID_UPDATE && id != ID_PORT_SETTINGS) return std::nullopt;
            UpdateCommandUI();
            return Command(id)->isEnabled();
        },
        [this](int id) {
            if (id != ID_PORT_SETTINGS) return false;
            OnPortSettings();
            return true;
        });
    // The tool bar's buttons follow the selection.
    connect(view, &QTreeWidget::currentItemChanged, this, [this] { UpdateCommandUI(); });
}

void CMainFrame::OnToggleToolBar() {
    m_pToolBar->setVisible(m_pToolBar->isHidden());
    UpdateCommandUI();
}

void CMainFrame::OnToggleAddressBar() {
    m_pAddressBar->setVisible(m_pAddressBar->isHidden());
    UpdateCommandUI();
}

void CMainFrame::OnToggleStatusBar() {
    statusBar()->setVisible(statusBar()->isHidden());
    UpdateCommandUI();
}

void CMainFrame::OnNextPane(bool next) {
    const int count = m_pSplitter->count();
    const int active = std::max(m_pSplitter->indexOf(m_pActiveView), 0);
    auto* target =
        dynamic_cast<CDriveViewEx*>(m_pSplitter->widget((active + (next ? 1 : count - 1)) % count));
    if (!target) return;
    target->setFocus(Qt::OtherFocusReason);
    m_pActiveView = target;
}

void CMainFrame::OnAppAbout() {
    hosting::ui::OnAppAbout(m_programIcon.isNull() ? windowIcon() : m_programIcon);
}
