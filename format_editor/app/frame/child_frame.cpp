#include "format_editor/app/frame/child_frame.h"

#include <QCloseEvent>
#include <QSplitter>

#include "format_editor/app/dialogs/format_commands.h"
#include "format_editor/app/frame/main_frame.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/model/command_states.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/views/dlg_variable_insert.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_pre.h"
#include "format_editor/views/view_tree.h"
#include "platform/ui/control_id.h"

ChildPaneSizes ChildPaneSizesFor(int width, int height) {
    const int tree = static_cast<int>(width / 3.5);
    const int half = height / 2;
    return {QSize(tree, height), QSize(width - tree, half), QSize(width - tree, height - half)};
}

CChildFrame::CChildFrame(CROSMETDoc* document, QWidget* main) : MdiChildFrame(document) {
    // Child window with caption, system menu, sizing border, minimize and maximize boxes;
    // maximized inside the main window.
    setWindowState(Qt::WindowMaximized);
    OnCreateClient(document, main);
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::OnCreateClient(CROSMETDoc* document, QWidget* main) {
    // The main window's client area, not this frame's, sizes the panes.
    const QSize client = main ? main->rect().size() : QSize(700, 500);
    const ChildPaneSizes sizes = ChildPaneSizesFor(client.width(), client.height());

    // The views in the order the document finds them: tree, editor, pane.
    m_wndSplitter = platform::ui::WithId(new QSplitter(Qt::Horizontal), 59648);
    m_wndSplitter->setChildrenCollapsible(false);
    m_pTree = new CROSMETViewTree(document, &document->Core(), m_wndSplitter);
    m_pTree->SetChildFrame(this);
    m_wndSplitter->addWidget(m_pTree);
    // The inner splitter carries the id of the outer one's pane (0, 1).
    m_wndSplitter2 = platform::ui::WithId(new QSplitter(Qt::Vertical, m_wndSplitter), 59648 + 1);
    m_wndSplitter2->setChildrenCollapsible(false);
    m_wndSplitter->addWidget(m_wndSplitter2);
    m_pEdit = new CROSMETViewEdit(document, &document->Core(), m_wndSplitter2);
    m_wndSplitter2->addWidget(m_pEdit);
    m_pPre = new CROSMETViewPre(document, m_wndSplitter2);
    m_wndSplitter2->addWidget(m_pPre);
    m_wndSplitter->setSizes({sizes.tree.width(), sizes.edit.width()});
    m_wndSplitter2->setSizes({sizes.edit.height(), sizes.pre.height()});
    setWidget(m_wndSplitter);
}

void CChildFrame::OnMDIActivate(bool activate, platform::ui::MdiChildFrame* activated,
                                platform::ui::MdiChildFrame*) {
    QWidget* insert = m_pTree ? m_pTree->GetVariableInsertDialog() : nullptr;
    if (!insert || !activated) return;
    // Each document's tool window shows only while its frame is the active one.
    if (activate) {
        insert->showNormal();
        insert->raise();
    } else {
        insert->hide();
    }
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // A string that cannot be read back keeps the frame: its box has told the user why.
    if (m_pTree && !m_pTree->StoreEditedString()) {
        event->ignore();
        return;
    }
    MdiChildFrame::closeEvent(event);
}

bool CChildFrame::OnFrameCmdMsg(int id) {
    // The dialogs over the tree; the tree's own command also while another view is active.
    return m_pTree && (rosmet_dialogs::RunFrameCommand(id, *m_pTree) || m_pTree->OnCmdMsg(id));
}

bool CChildFrame::OnFrameUpdateCmdUI(platform::ui::CmdUI& ui) {
    if (ui.id == CMainFrame::kIdCategoryPane) {
        OnUpdateCategoryPane();
        ui.handled = true;
        return true;
    }
    // The tree's commands work wherever the focus is in the frame.
    return m_pTree && rosmet::IsTreeCommand(ui.id) && m_pTree->OnUpdateCmdUI(ui);
}

void CChildFrame::OnUpdateCategoryPane() {
    auto* main =
        GetDocTemplate() ? dynamic_cast<CMainFrame*>(GetDocTemplate()->GetMainFrame()) : nullptr;
    if (!main) return;
    std::string_view text = rosmet::Strings().Text(rosmet::IDS_CATEGORY_COMPANY);
    if (text.empty()) text = rosmet::Strings().Text(rosmet::IDS_NO_CATEGORY);
    const QString wanted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (main->CategoryText().compare(wanted, Qt::CaseInsensitive) != 0)
        main->SetCategoryText(wanted);
}
