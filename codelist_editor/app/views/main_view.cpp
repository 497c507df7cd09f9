/*
 * Builds the two panes of a document's window and swaps the right one when another kind of list is
 * asked for. The document owns the object manager; this view fetches it from there and hands it to
 * both panes. A list view needs its object manager and tree before its initial update, and the
 * template comes last. A replaced view leaves the document at once but is deleted later, as it may
 * still be running the command that replaced it.
 */
#include "codelist_editor/app/views/main_view.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/kelmo_doc.h"
#include "codelist_editor/model/cl_object_manager.h"

namespace kelmo {
namespace {

std::function<void(const std::string&)>& RecentHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

}  // namespace

void CKELMOulvView::SetRecentFileHook(std::function<void(const std::string&)> hook) {
    RecentHook() = std::move(hook);
}

// The splitter is initialised first because both panes take it as their parent; the members must
// stay declared in that order.
CKELMOulvView::CKELMOulvView(CKELMOulvDoc* document, QWidget* parent, int width)
    : QWidget(parent),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      tree_(new CKELMOTreeView(splitter_)),
      list_(CreateListView(CKELMOFormView::kCodelistView, splitter_)) {
    setObjectName("CKELMOulvView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    splitter_->setChildrenCollapsible(false);
    // A width of 800 gives the tree 200 and the list 600.
    splitter_->setSizes({TreePaneWidth(width), width - TreePaneWidth(width)});
    tree_->SetListViewHost(this);
    // The tree is the first view of the document: commands reach it before the main view.
    if (document) {
        tree_->AttachDocument(document);
        list_->AttachDocument(document);
        AttachDocument(document);
    }
}

CKELMOulvView::~CKELMOulvView() {
    // The panes hold the object manager's pointer: they go first.
    delete splitter_;
}

CCLObjectManager* CKELMOulvView::GetObjectManager() const {
    auto* document = dynamic_cast<CKELMOulvDoc*>(GetDocument());
    return document ? &document->GetObjectManager() : nullptr;
}

void CKELMOulvView::JoinLast() {
    platform::ui::Document* document = GetDocument();
    if (!document) return;
    // Leaving and joining again puts this view behind the panes in the document's order of views.
    AttachDocument(nullptr);
    AttachDocument(document);
}

void CKELMOulvView::OnInitialUpdate() {
    CCLObjectManager* om = GetObjectManager();
    tree_->SetObjectManager(om);
    tree_->AddLinkedView(list_);
    // Set before the initial update, in which the grid copies the pointer.
    list_->SetObjectManager(om);
    list_->SetTreeView(tree_);
    list_->OnInitialUpdate();
    if (om) list_->SetTemplate(&om->GetTemplate());
}

void CKELMOulvView::SetDocumentTitle(const std::string& title) {
    if (platform::ui::Document* document = GetDocument()) document->SetTitle(title);
}

void CKELMOulvView::AddToRecentFileList(const std::string& path) {
    // Without a hook the path is dropped.
    if (RecentHook()) RecentHook()(path);
}

void CKELMOulvView::NotifyListView(int32_t value) {
    if (list_) list_->Notify(value);
}

CKELMOFormView* CKELMOulvView::SwitchListView(int item_type) {
    CKELMOFormView::Class kind;
    switch (item_type) {
        case kItemNone:
            kind = CKELMOFormView::kCodelistView;
            break;
        case kItemCodelist:
            // A code list opens on its layers if the template has them on, otherwise, or without
            // an object manager, on all its codes.
            kind = GetObjectManager() && GetObjectManager()->IsTemplateLayerOn()
                       ? CKELMOFormView::kLayerView
                       : CKELMOFormView::kAllCodeView;
            break;
        case kItemLayer:
            kind = CKELMOFormView::kCodeView;
            break;
        case kItemLayerCode:
        case kItemLayerAttribute:
        case kItemCode:
        case kItemAttribute:
            kind = CKELMOFormView::kAttributeView;
            break;
        default:
            return nullptr;
    }
    // A view of the right class stays and is only refilled, which keeps its grid.
    if (list_ && list_->ViewClass() == kind) {
        list_->Refresh();
        return list_;
    }
    // Read while the old view is still in the splitter and applied again after the exchange, so
    // the divider stays where the user left it.
    const QList<int> sizes = splitter_->sizes();
    // Made without a parent, because a child of the splitter would join it at once; insertWidget
    // then sets its place to the right of the tree.
    CKELMOFormView* view = CreateListView(kind, nullptr);
    if (list_) {
        const bool had_focus = list_->hasFocus();
        // The old view may be the caller (its own "Go to" command): it goes once that returns,
        // and leaves the document now.
        list_->AttachDocument(nullptr);
        list_->hide();
        list_->setParent(nullptr);
        list_->deleteLater();
        if (had_focus) view->setFocus();
    }
    splitter_->insertWidget(1, view);
    splitter_->setSizes(sizes);
    list_ = view;
    if (GetDocument()) {
        view->AttachDocument(GetDocument());
        // The new list view has joined last, so this view moves behind it again.
        JoinLast();
    }
    CCLObjectManager* om = GetObjectManager();
    view->SetObjectManager(om);
    view->SetTreeView(tree_);
    view->OnInitialUpdate();
    if (om) view->SetTemplate(&om->GetTemplate());
    // A newly made view is not refreshed here; GoToList does that with the view it gets back.
    return view;
}

}  // namespace kelmo
