/*
 * Links documents, views and frames, and sends commands and close requests along those links.
 * AddView and RemoveView change both ends of a link together, and the destructor of either side
 * cuts it, so that neither keeps a pointer to a destroyed partner. A DocumentFrame stores no list
 * of views: it filters the document's list by widget ancestry at each request and picks the one
 * that last had the focus. A close asks CanCloseFrame, which leads through SaveModified and
 * DoFileSave to OnSaveDocument, and a false from there keeps the window open.
 */
#include "platform/ui/document.h"

#include <QApplication>
#include <QCloseEvent>
#include <algorithm>

#include "platform/message_box.h"
#include "platform/ui/mdi.h"

namespace platform::ui {

Document::Document() = default;

Document::~Document() {
    // The back pointers are cleared directly, because RemoveView would erase from the list this
    // loop walks. The views themselves are not deleted here.
    for (View* view : views_) view->document_ = nullptr;
}

void Document::SetTitle(const std::string& title) {
    title_ = title;
    // A document that no template made has template_ null, and its title is only stored.
    if (template_) template_->UpdateFrameTitles(this);
}

bool Document::OnNewDocument() {
    DeleteContents();
    path_.clear();
    modified_ = false;
    return true;
}

bool Document::OnOpenDocument(const std::string& path) {
    DeleteContents();
    path_ = path;
    modified_ = false;
    return true;
}

bool Document::OnSaveDocument(const std::string& path) {
    path_ = path;
    modified_ = false;
    return true;
}

bool Document::SaveModified() {
    if (!modified_) return true;
    const std::string name = title_.empty() ? path_ : title_;
    switch (platform::MessageBox("Save changes to " + name + "?", {},
                                 platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION)) {
        case platform::IDYES:
            // Yes permits discarding only when the save succeeded, so a failed save keeps the
            // changes in memory.
            return DoFileSave();
        case platform::IDNO:
            return true;
        default:
            return false;
    }
}

bool Document::DoFileSave() {
    // Without a path there is nowhere to save to: the document stays.
    return !path_.empty() && OnSaveDocument(path_);
}

void Document::AddView(View* view) {
    // A view listed twice would be told twice of each change, so a second add does nothing.
    if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
    // The old document lets go before document_ is set below, because its RemoveView clears that
    // pointer.
    if (view->document_ && view->document_ != this) view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
}

void Document::RemoveView(View* view) {
    const auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) return;
    views_.erase(it);
    view->document_ = nullptr;
}

void Document::UpdateAllViews(View* sender, intptr_t hint) {
    // A view may leave (or be destroyed) while another updates: only views still here are told.
    const std::vector<View*> views = views_;
    // The loop walks the copy, so OnUpdate may change views_ freely. A view added meanwhile is not
    // told in this round.
    for (View* view : views) {
        if (view == sender || std::find(views_.begin(), views_.end(), view) == views_.end())
            continue;
        view->OnUpdate(sender, hint);
    }
}

View::~View() {
    if (document_) document_->RemoveView(this);
}

void View::AttachDocument(Document* document) {
    // AddView also takes the view out of its previous document. A null argument only detaches.
    if (document) {
        document->AddView(this);
    } else if (document_) {
        document_->RemoveView(this);
    }
}

DocumentFrame::DocumentFrame(QWidget* parent) : CommandFrame(parent) {
    focus_watch_ = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { WatchFocus(now); });
}

// The bases' destructors delete the child widgets, which moves the focus; by then this frame's
// part is gone, so the watch ends first.
DocumentFrame::~DocumentFrame() {
    disconnect(focus_watch_);
}

std::vector<View*> ViewsIn(const Document* document, const QWidget* frame) {
    std::vector<View*> views;
    if (!document || !frame) return views;
    for (View* view : document->GetViews()) {
        // View and QWidget are separate bases of one object, so this is a cast across. A view that
        // is no widget yields null and is skipped.
        const auto* widget = dynamic_cast<const QWidget*>(view);
        if (widget && (widget == frame || frame->isAncestorOf(widget))) views.push_back(view);
    }
    return views;
}

View* ActiveViewOf(const std::vector<View*>& views, View* remembered) {
    // The remembered view may be gone by now, so the pointer is only compared until it is found in
    // the list.
    if (std::find(views.begin(), views.end(), remembered) != views.end()) return remembered;
    return views.empty() ? nullptr : views.front();
}

View* ViewHolding(const std::vector<View*>& views, const QWidget* focus) {
    if (!focus) return nullptr;
    for (View* view : views) {
        const auto* widget = dynamic_cast<const QWidget*>(view);
        if (widget && (widget == focus || widget->isAncestorOf(focus))) return view;
    }
    return nullptr;
}

std::vector<View*> DocumentFrame::GetViews() const {
    return ViewsIn(document_, this);
}

View* DocumentFrame::GetActiveView() const {
    return ActiveViewOf(GetViews(), active_view_);
}

void DocumentFrame::WatchFocus(QWidget* now) {
    // Focus that goes to nothing or outside this frame leaves the active view as it was, and
    // commands still reach it.
    if (!now || !isAncestorOf(now)) return;
    View* view = ViewHolding(GetViews(), now);
    if (!view) return;
    if (active_view_ != view) RequestCommandUpdate();
    active_view_ = view;
}

bool DocumentFrame::RouteToActive(int id) {
    if (View* view = GetActiveView(); view && view->OnCmdMsg(id)) return true;
    return document_ && document_->OnCmdMsg(id);
}

bool DocumentFrame::UpdateFromActive(CmdUI& ui) {
    if (View* view = GetActiveView(); view && view->OnUpdateCmdUI(ui)) return true;
    return document_ && document_->OnUpdateCmdUI(ui);
}

void DocumentFrame::closeEvent(QCloseEvent* event) {
    if (document_ && !document_->CanCloseFrame()) {
        // Returning before the base handler keeps its closing work from running for a window that
        // stays.
        event->ignore();
        return;
    }
    CommandFrame::closeEvent(event);
}

}  // namespace platform::ui
