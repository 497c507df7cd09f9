/*
 * Builds a tree-and-lists view of projects and coordinate sets and carries its events outward to
 * the hosting sheet. The sheet holds its page by value, the page creates the view, and the mode
 * travels down that chain before the view's Create picks the tree and the right-hand classes. Once
 * the view has taken the placeholder's place, a posted message makes the lists select what was
 * used last and then informs the sheet. Line reports climb from view to page to sheet and end
 * quietly where the host is of another kind.
 */
#include "project_db/views/coord_set_management.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "outside/database_tasks/database_task.h"
#include "platform/ui/control_id.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/project_coord_set_tree.h"
#include "project_db/views/project_tree.h"
#include "project_db/views/project_view.h"
#include "project_db/views/widget_class.h"

using namespace merrow_views;
using platform::ui::FromUtf8;

SUITE_DEFINE_RUNTIME_CLASS(CProjectCoordSetManagementView, &RuntimeClass_CExplorerView);
SUITE_DEFINE_RUNTIME_CLASS(CProjectCoordSetManagementPropertyPage, nullptr);
SUITE_DEFINE_RUNTIME_CLASS(CProjectCoordSetManagementPropertySheet, nullptr);
SUITE_DEFINE_RUNTIME_CLASS(CProjectCoordSetManagementChildFrame, nullptr);
SUITE_DEFINE_RUNTIME_CLASS(CProjectCoordSetManagementDoc, nullptr);

// ---- View -------------------------------------------------------------------------------

CProjectCoordSetManagementView::CProjectCoordSetManagementView(int mode) : mode_(mode) {
    RegisterUavClient(&RuntimeClass_CProjectCoordSetManagementView);
}

// The push_back order is the order of the right-hand classes. When all lookups succeed, mode 0
// gives projects, coordinate sets, points, core points and antennas; mode 1 leaves out the points
// and mode 2 the projects. A lookup that returns null is skipped and the later classes move up by
// one, so code that walks the panes has to test their type instead of relying on an index.
bool CProjectCoordSetManagementView::Create(QWidget* parent) {
    std::vector<const CRuntimeClass*> right;
    if (mode_ != 2) right.push_back(&RuntimeClass_CProjectView);
    if (const CRuntimeClass* c = IDatabaseTask::QueryRuntimeClass(kCoordSetTask, "CCoordSetView"))
        right.push_back(c);
    if (mode_ != 1)
        if (const CRuntimeClass* c =
                IDatabaseTask::QueryRuntimeClass(kCoordSetTask, "CCoordSetPointView"))
            right.push_back(c);
    if (const CRuntimeClass* c = IDatabaseTask::QueryRuntimeClass(kCorePointTask, "CCorePointView"))
        right.push_back(c);
    if (const CRuntimeClass* c = IDatabaseTask::QueryRuntimeClass(kAntennaTask, "CAntennaView"))
        right.push_back(c);

    const CRuntimeClass* tree = &RuntimeClass_CProjectCoordSetTree;
    if (mode_ == 1) {
        tree = &RuntimeClass_CProjectTree;
    } else if (mode_ == 2) {
        tree = IDatabaseTask::QueryRuntimeClass(kCoordSetTask, "CCoordSetTree");
        // Without the coordinate-set tree the project tree lists the lines of the first list,
        // the coordinate sets, and the view goes on as mode 1 over the views of mode 2.
        if (!tree) {
            tree = &RuntimeClass_CProjectTree;
            // OnInitialUpdate casts the left pane according to this mode, so it has to match the
            // tree really used. The change stays in the view: the page and the sheet go on
            // reporting 2.
            mode_ = 1;
        }
    }
    // The pane classes have to be set first, because the base Create is handed nothing but the
    // parent.
    Panes(tree, right);
    return CExplorerView::Create(parent);
}

void CProjectCoordSetManagementView::OnInitialUpdate() {
    CExplorerView::OnInitialUpdate();
    if (platform::ui::Document* document = GetDocument())
        document->SetTitle(LoadString(IDS_COORD_SET_MANAGEMENT, "Project / CoordSet Managment"));
    QWidget* left = GetLeftPane();
    if (mode_ == 1) {
        if (auto* tree = dynamic_cast<CProjectTree*>(left)) tree->SetSplitterParent(this);
    } else if (mode_ == 2) {
        // This tree's class is known here just by its runtime name, so it is reached through an
        // interface and not through a concrete type as in the other two modes.
        if (auto* tree = dynamic_cast<ICoordSetTree*>(left)) tree->SetSplitterParent(this);
    } else if (auto* tree = dynamic_cast<CProjectCoordSetTree*>(left)) {
        tree->SetSplitterParent(this);
    }
}

// Asks the tree anew instead of returning current_, so the result follows the tree even when a
// node has gone since the last report. No tree or no selected node gives null.
_ITEMDATA* CProjectCoordSetManagementView::CurrentSelection() const {
    auto* tree = dynamic_cast<CTreeViewEx*>(GetLeftPane(0));
    if (!tree) return nullptr;
    HTREEITEM selected = tree->GetSelectedItem();
    return selected ? tree->GetItemData(selected) : nullptr;
}

int CProjectCoordSetManagementView::OnSelectionChange(HTREEITEM, HTREEITEM) {
    return 0;
}

void CProjectCoordSetManagementView::OnSelectionChanged(HTREEITEM, HTREEITEM new_node) {
    auto* tree = dynamic_cast<CTreeViewEx*>(GetLeftPane(0));
    if (new_node && tree) CurrentSelection(tree->GetItemData(new_node));
}

// Looks at the direct Qt parent alone. In a property page the report goes on to the page; in an
// MDI child window the cast fails and the report ends here.
void CProjectCoordSetManagementView::OnViewSelectionChanged(int view_id, CReportViewItem* line) {
    if (auto* page = dynamic_cast<CProjectCoordSetManagementPropertyPage*>(parentWidget()))
        page->OnSelectionChanged(view_id, line);
}

// ---- Page -------------------------------------------------------------------------------

CProjectCoordSetManagementPropertyPage::CProjectCoordSetManagementPropertyPage(
    int mode, const QString& caption)
    : CPropertyPageEx(caption.isEmpty() ? FromUtf8(LoadString(IDS_GENERAL, "General")) : caption),
      view_(new CProjectCoordSetManagementView(0)),
      mode_(mode) {
    // The view exists from here on but has no panes yet. They are chosen in Create, which
    // OnInitDialog calls, so a later SetMode still counts as long as it comes before that.
    view_->SetMode(mode_);
    // Dialog 134: one placeholder that the view takes the place of.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // OnInitDialog finds this label by the same id when it swaps the view in, so the two uses must
    // stay in step.
    layout->addWidget(platform::ui::WithId(new QLabel(this), IDC_VIEW_PLACEHOLDER));
    setMinimumSize(760, 460);
}

// view_ is a QPointer and reads null if the view was destroyed earlier. The parent test leaves a
// view that has a Qt parent to that parent, which prevents a double delete.
CProjectCoordSetManagementPropertyPage::~CProjectCoordSetManagementPropertyPage() {
    // In place, the view goes with the page; a page never shown still owns it.
    if (view_ && !view_->parentWidget()) delete view_.data();
}

void CProjectCoordSetManagementPropertyPage::SetMode(int mode) {
    mode_ = mode;
    if (view_) view_->SetMode(mode);
}

// Null when the page stands alone or in a sheet of another class, so callers test the result
// before forwarding.
CProjectCoordSetManagementPropertySheet* CProjectCoordSetManagementPropertyPage::ManagementSheet()
    const {
    return dynamic_cast<CProjectCoordSetManagementPropertySheet*>(Sheet());
}

bool CProjectCoordSetManagementPropertyPage::OnInitDialog() {
    CPropertyPageEx::OnInitDialog();
    const QString title =
        FromUtf8(LoadString(IDS_COORD_SET_MANAGEMENT_PAGE, "Project / CoordinateSet Management"));
    if (CProjectCoordSetManagementPropertySheet* sheet = ManagementSheet())
        sheet->setWindowTitle(title);
    else
        setWindowTitle(title);
    // The view is made without a parent and then put where the placeholder is. What depends on its
    // being in place waits for the kDlgItemExchanged message handled in event().
    if (view_ && view_->Create(nullptr))
        view_->ExchangeDlgItem(this, IDC_VIEW_PLACEHOLDER, true, 5);
    return true;
}

bool CProjectCoordSetManagementPropertyPage::OnSetActive() {
    CPropertyPageEx::OnSetActive();
    // Apply follows the tree: it is enabled when the selected node has item data and disabled when
    // nothing is selected. The call is virtual, so a derived sheet may apply a different rule.
    if (CProjectCoordSetManagementPropertySheet* sheet = ManagementSheet())
        sheet->EnableApplyButton(sheet->CurrentSelection() != nullptr);
    return true;
}

bool CProjectCoordSetManagementPropertyPage::OnKillActive() {
    if (CProjectCoordSetManagementPropertySheet* sheet = ManagementSheet())
        sheet->EnableApplyButton(false);
    return true;
}

bool CProjectCoordSetManagementPropertyPage::event(QEvent* event) {
    if (event->type() == platform::ui::PostedMessage::TypeOf(CExplorerView::kDlgItemExchanged)) {
        // The static_cast relies on the type test just above. Returning true ends the handling
        // here, so the base class does not see this message.
        const auto* message = static_cast<platform::ui::PostedMessage*>(event);
        OnDlgItemExchanged(message->wparam(), message->lparam());
        return true;
    }
    return CPropertyPageEx::event(event);
}

int CProjectCoordSetManagementPropertyPage::OnDlgItemExchanged(uintptr_t, intptr_t) {
    if (view_) {
        // Every right-hand view, in the order of the panes.
        for (int i = 0; QWidget* pane = view_->GetRightView(i, 0); ++i) {
            if (auto* projects = dynamic_cast<CProjectView*>(pane))
                projects->SelectLastUsedProject();
            else if (auto* sets = dynamic_cast<ICoordSetView*>(pane))
                sets->SelectLastUsedCoordSet();
        }
    }
    // Comes after the loop so that the lists have been asked to restore their last choice before
    // the sheet hears of the exchange. This is the virtual overload without arguments.
    OnDlgItemExchanged();
    return 0;
}

void CProjectCoordSetManagementPropertyPage::OnDlgItemExchanged() {
    if (CProjectCoordSetManagementPropertySheet* sheet = ManagementSheet())
        sheet->OnDlgItemExchanged();
}

void CProjectCoordSetManagementPropertyPage::OnSelectionChanged(int view_id,
                                                                CReportViewItem* line) {
    if (CProjectCoordSetManagementPropertySheet* sheet = ManagementSheet())
        sheet->OnSelectionChanged(view_id, line);
}

void CProjectCoordSetManagementPropertyPage::OnSelectionChanged(_ITEMDATA* old_data,
                                                                _ITEMDATA* new_data) {
    if (CProjectCoordSetManagementPropertySheet* sheet = ManagementSheet())
        sheet->OnSelectionChanged(old_data, new_data);
}

// ---- Sheet ------------------------------------------------------------------------------

CProjectCoordSetManagementPropertySheet::CProjectCoordSetManagementPropertySheet(int mode,
                                                                                 QWidget* parent)
    : CPropertySheetEx(QString(), parent), page_(0), mode_(mode) {
    // Reaches the view through the page as well, so all three agree on the mode before the page is
    // added.
    page_.SetMode(mode_);
    AddPage(&page_);
}

void CProjectCoordSetManagementPropertySheet::SetMode(int mode) {
    mode_ = mode;
    page_.SetMode(mode);
}

void CProjectCoordSetManagementPropertySheet::EnableApplyButton(bool enable) {
    if (QPushButton* apply = Button(platform::ui::PropertySheet::kApply)) apply->setEnabled(enable);
}

CReportViewItem* CProjectCoordSetManagementPropertySheet::GetCurrentSelectedLine(
    CReportView* view) {
    if (!view) return nullptr;
    // The size test also guards lines[0]: an empty selection is not indexed, and two selected
    // lines such as 2 and 4 give null instead of the first.
    const std::vector<int> lines = view->SelectedLines();
    return lines.size() == 1 ? view->ItemAtLine(lines[0]) : nullptr;
}

_ITEMDATA* CProjectCoordSetManagementPropertySheet::CurrentSelection() const {
    // The management page shown; the first page while another one is shown.
    auto* page = dynamic_cast<CProjectCoordSetManagementPropertyPage*>(ActivePage());
    if (!page) page = dynamic_cast<CProjectCoordSetManagementPropertyPage*>(Page(0));
    CProjectCoordSetManagementView* view = page ? page->GetView() : nullptr;
    // A view without a left pane has no tree to ask, as when the sheet is queried before the page
    // has created its view.
    if (!view || !view->GetLeftPane()) return nullptr;
    return view->CurrentSelection();
}

// ---- Frame ------------------------------------------------------------------------------

CProjectCoordSetManagementChildFrame::CProjectCoordSetManagementChildFrame()
    : platform::ui::MdiChildFrame(nullptr) {}
