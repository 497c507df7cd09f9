#include "codelist_editor/app/views/form_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <new>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/core/list_menus.h"
#include "codelist_editor/app/core/startup.h"
#include "codelist_editor/app/dialogs/grid_ctrls.h"
#include "codelist_editor/app/dialogs/save_as_dialog.h"
#include "codelist_editor/app/kelmo_doc.h"
#include "codelist_editor/app/views/view_menus.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/mdi.h"
#include "platform/ui/qt_text.h"

namespace kelmo {
namespace {

std::function<void(QMenu*)>& MenuHook() {
    static std::function<void(QMenu*)> hook;
    return hook;
}

std::string Text(unsigned id) {
    return Strings().Load(id);
}

// The forms' sizes in dialog units.
QSize FormSize(int form_id) {
    return form_id == 142 ? QSize(330, 241) : QSize(330, 239);
}

const char* ClassName(CKELMOFormView::Class kind) {
    switch (kind) {
        case CKELMOFormView::kCodelistView:
            return "CKELMOCodelistView";
        case CKELMOFormView::kLayerView:
            return "CKELMOLayerView";
        case CKELMOFormView::kCodeView:
            return "CKELMOCodeView";
        case CKELMOFormView::kAllCodeView:
            return "CKELMOAllCodeView";
        case CKELMOFormView::kAttributeView:
            return "CKELMOAttributeView";
    }
    return "CKELMOFormView";
}

}  // namespace

std::string Trimmed(const QString& text) {
    return std::string(platform::Trim(platform::ui::ToBytes(text)));
}

CKELMOFormView::CKELMOFormView(Class kind, int form_id, QWidget* parent)
    : QWidget(parent),
      dialogs_(CKELMOTreeView::GetDefaultDialogs()),
      class_(kind),
      form_id_(form_id) {
    setObjectName(ClassName(kind));
    setAutoFillBackground(true);
    const QSize du = FormSize(form_id);
    resize(platform::ui::Du(0, 0, du.width(), du.height()).size());
}

CKELMOFormView::~CKELMOFormView() = default;

void CKELMOFormView::SetMenuHook(std::function<void(QMenu*)> hook) {
    MenuHook() = std::move(hook);
}

int CKELMOFormView::AddLinkedView(QWidget* view) {
    try {
        linked_.push_back(view);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return int(linked_.size()) - 1;
}

void CKELMOFormView::RemoveLinkedView(int index) {
    if (index >= 0 && index < int(linked_.size())) linked_.erase(linked_.begin() + index);
}

bool CKELMOFormView::CreateGridOf(CKELMOGridCtrl& grid, int control_id) {
    // A second initial update keeps the grid and its rows.
    if (grid_ == &grid) return true;
    grid.m_pObjectManager = om_;
    QRect rect = this->rect();
    // A pane not laid out yet is narrower than its form: the grid takes the form's width.
    rect.setWidth(
        std::max(rect.width(), platform::ui::Du(0, 0, FormSize(form_id_).width(), 0).width()));
    rect.setBottom(500);
    const bool created = grid.CreateGrid(rect, this, control_id);
    grid_ = &grid;
    grid.m_pfnEndEdit = &CKELMOFormView::OnGridEndEdit;
    grid.m_pEndEditContext = this;
    grid.SetEditStoredHandler([this](int row, int col) { OnEndEdit(row, col); });
    return created;
}

void CKELMOFormView::OnGridEndEdit(QWidget* parent) {
    // The cell still shows its old text: what the row showed is taken here.
    auto* view = dynamic_cast<CKELMOFormView*>(parent);
    if (!view || !view->grid_) return;
    const grid::CCellID focus = view->grid_->GetFocusCell();
    view->edited_row_name_ =
        focus.IsValid() ? platform::ui::ToBytes(view->grid_->GetItemText(focus.row, 1)) : "";
}

// ---- commands ----

bool CKELMOFormView::IsCommandEnabled(unsigned id) const {
    switch (id) {
        case ID_FILE_SAVE:
            return om_ && !om_->GetCurrentCodelistName().empty() &&
                   (om_->IsCurrentCodelistNew() || om_->IsCurrentCodelistChanged());
        case ID_FILE_SAVE_AS:
            return om_ && !om_->GetCurrentCodelistName().empty();
        case ID_SAVE_ALL:
            return om_ && om_->IsModified();
        case ID_FILE_PRINT:
            return false;
        default:
            return true;
    }
}

bool CKELMOFormView::OnCmdMsg(int id) {
    switch (unsigned(id)) {
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
        case ID_SAVE_ALL:
        case ID_FILE_PRINT:
        case ID_FILE_PAGE_SETUP:
        case ID_APP_EXIT:
            OnCommand(unsigned(id));
            return true;
        default:
            if (!IsViewCommand(unsigned(id))) return false;
            OnCommand(unsigned(id));
            return true;
    }
}

bool CKELMOFormView::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    switch (unsigned(ui.id)) {
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
        case ID_SAVE_ALL:
        case ID_FILE_PRINT:
            ui.Enable(IsCommandEnabled(unsigned(ui.id)));
            return true;
        case ID_CODE_NEW:
        case ID_CODE_INSERT:
        case ID_CODE_DELETE:
        case ID_CODE_PROPERTIES:
            // Every list view carries these handlers; they change nothing.
            ui.Enable(true);
            return true;
        default:
            if (!IsViewCommand(unsigned(ui.id))) return false;
            ui.Enable(true);
            return true;
    }
}

void CKELMOFormView::OnCommand(unsigned id) {
    try {
        switch (id) {
            case ID_FILE_SAVE:
                return OnFileSave();
            case ID_FILE_SAVE_AS:
                return OnFileSaveAs();
            case ID_SAVE_ALL:
                return OnSaveAll();
            case ID_APP_EXIT:
                return OnAppExit();
            case ID_FILE_PRINT:
            case ID_FILE_PAGE_SETUP:
                return;
            default:
                OnViewCommand(id);
        }
    } catch (const CCLException& e) {
        // A refusal the steps do not catch themselves.
        e.ReportError();
    }
}

void CKELMOFormView::contextMenuEvent(QContextMenuEvent* event) {
    // The derived views answer the menu request themselves; the base shows nothing.
    event->accept();
}

int CKELMOFormView::RunDialog(const EditorDialogs::Run& run) {
    return run ? run(om_, this) : platform::IDCANCEL;
}

int CKELMOFormView::DeleteQuestion(unsigned kind_id, const std::string& name) {
    const ActiveBracket active;
    return platform::MessageBox(
        {FormatText(Text(IDS_DELETE_QUESTION), {Text(kind_id), name}), Text(IDS_APP_TITLE),
         platform::MB_OKCANCEL | platform::MB_ICONQUESTION, IDS_DELETE_QUESTION});
}

bool CKELMOFormView::SingleCodelist() const {
    return om_ && om_->GetLaunchContext().singleCodelist;
}

void CKELMOFormView::GoToList(int item_type) {
    if (!tree_) return;
    if (CKELMOFormView* view = tree_->ShowListViewFor(item_type)) view->Refresh();
}

// ---- file commands ----

int CKELMOFormView::SaveCurrentAs() {
    std::string path;
    if (!RunCodelistSaveAs(this, om_->GetCurrentCodelistName(), path)) return 0;
    try {
        om_->RenameCurrentCodelist(TitleOfPath(path));
    } catch (const CCLObjectException& e) {
        // A refused name says why instead of ending as if nothing were wrong.
        e.ReportError();
        return -1;
    }
    try {
        om_->SetCurrentCodelistFolder(FolderOfPath(path));
        if (!om_->SaveCurrentCodelist()) return -1;
    } catch (const CCLObjectException& e) {
        e.ReportError();
        return -1;
    }
    return 1;
}

void CKELMOFormView::OnFileSaveAs() {
    if (!om_) return;
    if (SaveCurrentAs() != 1) return;
    // The tree may replace this view: it goes last.
    Refresh();
    if (tree_) tree_->Rebuild();
}

void CKELMOFormView::OnFileSave() {
    if (!om_) return;
    if (om_->IsCurrentCodelistNew()) return OnFileSaveAs();
    try {
        om_->SaveCurrentCodelist();
    } catch (const CCLObjectException& e) {
        e.ReportError();
    }
}

bool CKELMOFormView::SaveAllCodelists() {
    if (!om_) return false;
    try {
        if (!om_->SaveAll()) return false;
    } catch (const CCLObjectException&) {
        return false;
    }
    om_->SaveSelection();
    for (uint32_t i = 0; om_->GetCodelistAt(i); ++i) {
        om_->SelectCodelist(om_->GetCodelistName(i));
        if (!om_->IsCurrentCodelistNew()) continue;
        const int saved = SaveCurrentAs();
        if (saved < 0) return false;
        if (saved == 0) continue;
        om_->RestoreSelection();
        if (tree_) tree_->Rebuild();
    }
    om_->RestoreSelection();
    return true;
}

void CKELMOFormView::OnSaveAll() {
    if (!SaveAllCodelists()) return;
    Refresh();
    if (tree_) tree_->Rebuild();
}

void CKELMOFormView::OnAppExit() {
    QWidget* main = window();
    const auto close = [this, main] {
        // The widths are the user's too, however the lists were left.
        SaveColumnWidths();
        // The lists have been asked about: the document does not ask again.
        if (auto* document = dynamic_cast<CKELMOulvDoc*>(GetDocument()))
            document->SetCloseAnswered();
        else if (tree_)
            if (auto* document = dynamic_cast<CKELMOulvDoc*>(tree_->GetDocument()))
                document->SetCloseAnswered();
        QTimer::singleShot(0, main, [main] { main->close(); });
    };
    if (om_ && !om_->IsModified()) {
        SaveAllCodelists();
        return close();
    }
    int answer;
    {
        const ActiveBracket active;
        answer = platform::MessageBox({Text(IDS_SAVE_QUESTION), Text(IDS_PRODUCT_NAME),
                                       platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION,
                                       IDS_SAVE_QUESTION});
    }
    switch (answer) {
        case platform::IDYES:
            SaveColumnWidths();
            // A list left new (its dialog cancelled) keeps the window.
            if (SaveAllCodelists() && !(om_ && om_->IsModified())) close();
            return;
        case platform::IDNO:
            return close();
        default:
            return;
    }
}

// ---- context menus ----

void CKELMOFormView::TrackMenu(int menu_id, const QPoint& global_pos, bool rules) {
    MenuResource menu = LoadListMenu(menu_id);
    if (rules && om_)
        PrepareListMenu(menu, SingleCodelist(),
                        om_->GetTemplate().AttrNameEditOn().GetValue() != 0);
    TrackViewMenu(menu, *this, this, global_pos, MenuHook(), menu_);
}

void CKELMOFormView::ShowContextMenu(int menu_id, int x, int y) {
    TrackMenu(menu_id, mapToGlobal(QPoint(x, y)), true);
}

}  // namespace kelmo
