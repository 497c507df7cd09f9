/*
 * Runs a main window with several documents. MdiFrame owns the templates, each template owns its
 * documents and lists their frames, and a frame finds its views among its child widgets. Opening
 * goes from OpenDocumentFile through CreateNewFrame to InitialUpdateFrame; closing ends in the
 * frame's destructor, which reports to FrameGone, and the last frame takes the document with it.
 * The active child decides which menus are shown and is offered commands through RouteToActive.
 * While closing_ is set, activation reports are ignored, so that no child or menu is brought up
 * during the teardown.
 */
#include "platform/ui/mdi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>

#include "platform/app_profile.h"
#include "platform/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

namespace platform::ui {

namespace {

// The first recent entry keeps its own text in this property while it shows a path.
constexpr const char* kPlaceholderText = "suiteRecentPlaceholder";

QWidget* WidgetOf(View* view) {
    return dynamic_cast<QWidget*>(view);
}

// Indexes count from 0 and keys from 1: index 0 is "File1".
std::string EntryName(size_t index) {
    return "File" + std::to_string(index + 1);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- RecentFileList

void RecentFileList::Add(const std::string& path) {
    if (path.empty() || size_ == 0) return;
    // The path is taken out before it goes in at the front, so it moves and is never listed twice:
    // {a, b, c} with c added becomes {c, a, b}.
    files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
    files_.insert(files_.begin(), path);
    // The list is ordered from newest to oldest, so the cut drops the oldest.
    if (files_.size() > size_) files_.resize(size_);
}

void RecentFileList::Remove(size_t index) {
    if (index < files_.size()) files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

void RecentFileList::ReadList(const std::string& ini_file) {
    files_.clear();
    for (size_t i = 0; i < size_; ++i) {
        const std::string path = GetProfileString(ini_file, kSection, EntryName(i), "");
        // Empty values are skipped and gaps close: with only File1 and File3 set, the list has two
        // entries, at 0 and 1.
        if (!path.empty()) files_.push_back(path);
    }
}

bool RecentFileList::WriteList(const std::string& ini_file) const {
    bool ok = true;
    for (size_t i = 0; i < size_; ++i) {
        // Slots past the end of the list are passed on as nullopt, so a write addresses every key
        // up to size_ and not just the filled ones.
        const std::optional<std::string_view> value =
            i < files_.size() ? std::optional<std::string_view>(files_[i]) : std::nullopt;
        // The write stands before the "&& ok", so one failure does not keep the later entries from
        // being written.
        ok = WriteProfileString(ini_file, kSection, EntryName(i), value) && ok;
    }
    return ok;
}

void RecentFileList::ReadList(const platform::AppProfile& profile) {
    files_.clear();
    for (size_t i = 0; i < size_; ++i) {
        const std::string path = profile.GetString(kSection, EntryName(i));
        // Gaps close here as they do when reading from an ini file.
        if (!path.empty()) files_.push_back(path);
    }
}

bool RecentFileList::WriteList(const platform::AppProfile& profile) const {
    bool ok = true;
    for (size_t i = 0; i < size_; ++i) {
        const std::optional<std::string_view> value =
            i < files_.size() ? std::optional<std::string_view>(files_[i]) : std::nullopt;
        // Every entry is tried here too, and the result is false if one of them failed.
        ok = profile.WriteString(kSection, EntryName(i), value) && ok;
    }
    return ok;
}

// ---- DocTemplate

DocTemplate::DocTemplate(int id, std::string doc_string, DocumentFactory make_document,
                         FrameFactory make_frame)
    : id_(id),
      doc_string_(std::move(doc_string)),
      make_document_(std::move(make_document)),
      make_frame_(std::move(make_frame)) {}

DocTemplate::~DocTemplate() {
    // The main frame closes the documents first; what is left has no frame.
    for (Entry& entry : entries_) {
        // A frame that outlives the template must not report to it from its destructor.
        for (MdiChildFrame* frame : entry.frames) frame->template_ = nullptr;
    }
}

// The string is a row of fields parted by newlines, and the index says how many to skip. For index
// 1 of "a\nb\nc" the start moves to 2, the next newline is at 3, and the result is "b". A field
// past the end is empty.
std::string DocTemplate::GetDocString(DocStringIndex index) const {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = doc_string_.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const size_t end = doc_string_.find('\n', start);
    return doc_string_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string DocTemplate::NextUntitledTitle() {
    std::string name = GetDocString(docName);
    if (name.empty()) name = "Untitled";
    // The count only grows, so a number is not used again after its document closes or fails to
    // open.
    return name + std::to_string(++untitled_count_);
}

// The result points into entries_ and holds only until an entry is added or erased.
DocTemplate::Entry* DocTemplate::Find(const Document* document) {
    for (Entry& entry : entries_) {
        if (entry.document.get() == document) return &entry;
    }
    return nullptr;
}

Document* DocTemplate::OpenDocumentFile(const std::string& path, bool make_visible) {
    if (!main_ || !make_document_) return nullptr;
    std::unique_ptr<Document> made = make_document_();
    if (!made) return nullptr;
    Document* document = made.get();
    document->template_ = this;
    // CreateNewFrame looks the document up in entries_, so the entry must exist first. The
    // document lives on the heap and keeps its address when the vector moves its entries.
    entries_.push_back(Entry{std::move(made), {}});

    // The views exist before the document fills, as the document may reach them.
    MdiChildFrame* frame = CreateNewFrame(document, false);
    if (!frame) {
        // Without a frame there is no FrameGone to come, and CloseDocument erases the entry
        // itself.
        CloseDocument(document);
        return nullptr;
    }
    if (path.empty()) {
        // The title is set first, so OnNewDocument can still replace it.
        document->SetTitle(NextUntitledTitle());
        if (!document->OnNewDocument()) {
            CloseDocument(document);
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(path)) {
            CloseDocument(document);
            return nullptr;
        }
        // Path and title are set here as well, so an override of OnOpenDocument need not call the
        // base. A file that failed to open has returned above and never enters the recent list.
        document->SetPathName(path);
        document->SetTitle(FileNameOf(path));
        main_->AddToRecentFileList(path);
    }
    // The views fill themselves only now, when the document has its contents.
    frame->InitialUpdateFrame(make_visible);
    return document;
}

MdiChildFrame* DocTemplate::CreateNewFrame(Document* document, bool make_visible) {
    Entry* entry = Find(document);
    // A document that belongs to another template is not found and gets no frame.
    if (!main_ || !entry || !make_frame_) return nullptr;
    MdiChildFrame* frame = make_frame_(document);
    if (!frame) return nullptr;
    frame->template_ = this;
    frame->document_ = document;
    // The frame is listed before the titles are made, so a second frame turns "a" into "a:1" and
    // "a:2" at once.
    entry->frames.push_back(frame);
    UpdateFrameTitles(document);
    // The area becomes the frame's parent and with it the owner.
    main_->MdiArea()->addSubWindow(frame);
    // OpenDocumentFile passes false and runs the initial update itself after loading.
    if (make_visible) frame->InitialUpdateFrame(true);
    return frame;
}

bool DocTemplate::SaveAllModified() {
    // The first document that must stay ends the round, and the ones after it are not asked.
    for (Document* document : GetDocuments()) {
        if (!document->SaveModified()) return false;
    }
    return true;
}

void DocTemplate::CloseAllDocuments() {
    // GetDocuments returns a copy, which stays valid while CloseDocument erases entries.
    for (Document* document : GetDocuments()) CloseDocument(document);
}

void DocTemplate::CloseDocument(Document* document) {
    Entry* entry = Find(document);
    if (!entry) return;
    // Each deleted frame takes itself out of the entry, and the last one erases the entry, so the
    // loop below needs its own copy.
    const std::vector<MdiChildFrame*> frames = entry->frames;
    if (frames.empty()) {
        // The entry's distance from the start of the vector gives its index. Erasing it destroys
        // the document.
        entries_.erase(entries_.begin() + (entry - entries_.data()));
        return;
    }
    // The last frame to go takes the document with it (FrameGone).
    for (MdiChildFrame* frame : frames) {
        // CloseDocument never asks about changes; callers that need the question ask before. The
        // flag keeps a close event from asking after all.
        frame->closing_without_prompt_ = true;
        if (main_) {
            // The main frame drops its active child while that child is still whole, because
            // ChildGoing calls a virtual method on it. removeSubWindow only releases the frame, so
            // the delete is still needed.
            main_->ChildGoing(frame);
            main_->MdiArea()->removeSubWindow(frame);
        }
        delete frame;
    }
}

void DocTemplate::FrameGone(MdiChildFrame* frame) {
    Entry* entry = Find(frame->document_);
    if (!entry) return;
    auto& frames = entry->frames;
    frames.erase(std::remove(frames.begin(), frames.end(), frame), frames.end());
    if (frames.empty()) {
        // This destroys the document, so callers must not use it afterwards.
        entries_.erase(entries_.begin() + (entry - entries_.data()));
    } else {
        // The remaining frames are numbered anew: when one of two goes, the other loses its ":1"
        // or ":2".
        UpdateFrameTitles(entry->document.get());
    }
}

void DocTemplate::UpdateFrameTitles(const Document* document) {
    const std::vector<MdiChildFrame*> frames = GetFrames(document);
    for (size_t i = 0; i < frames.size(); ++i) {
        std::string title = document->GetTitle();
        if (frames.size() > 1) title += ":" + std::to_string(i + 1);
        frames[i]->setWindowTitle(FromBytes(title));
    }
}

std::vector<Document*> DocTemplate::GetDocuments() const {
    std::vector<Document*> documents;
    for (const Entry& entry : entries_) documents.push_back(entry.document.get());
    return documents;
}

std::vector<MdiChildFrame*> DocTemplate::GetFrames(const Document* document) const {
    for (const Entry& entry : entries_) {
        if (entry.document.get() == document) return entry.frames;
    }
    return {};
}

// ---- MdiChildFrame

MdiChildFrame::MdiChildFrame(Document* document, QWidget* parent)
    : QMdiSubWindow(parent), document_(document) {
    // Closing a frame deletes it, so the destructor is where every frame leaves its template,
    // whether the user or CloseDocument ended it.
    setAttribute(Qt::WA_DeleteOnClose);
}

MdiChildFrame::~MdiChildFrame() {
    // The views go before their document does.
    delete widget();
    // This may destroy the document, so it stands last and document_ is not used after it.
    if (template_) template_->FrameGone(this);
}

std::vector<View*> MdiChildFrame::GetViews() const {
    return ViewsIn(document_, this);
}

View* MdiChildFrame::GetActiveView() const {
    return ActiveViewOf(GetViews(), active_view_);
}

void MdiChildFrame::SetActiveView(View* view) {
    active_view_ = view;
}

void MdiChildFrame::OnMDIActivate(bool, MdiChildFrame*, MdiChildFrame*) {}

bool MdiChildFrame::OnCmdMsg(int id) {
    // The order is view, document, frame, and the first that returns true ends the search.
    if (View* view = GetActiveView(); view && view->OnCmdMsg(id)) return true;
    if (document_ && document_->OnCmdMsg(id)) return true;
    return OnFrameCmdMsg(id);
}

bool MdiChildFrame::OnUpdateCmdUI(CmdUI& ui) {
    if (View* view = GetActiveView(); view && view->OnUpdateCmdUI(ui)) return true;
    if (document_ && document_->OnUpdateCmdUI(ui)) return true;
    return OnFrameUpdateCmdUI(ui);
}

void MdiChildFrame::InitialUpdateFrame(bool make_visible) {
    // The views are filled even when the frame stays hidden.
    for (View* view : GetViews()) view->OnInitialUpdate();
    if (!make_visible) return;
    if (windowState() & Qt::WindowMaximized) {
        // A state set before the frame lay in its area sized nothing (on X11 the frame stays
        // 0 x 0): it is set again now that the frame is shown there.
        setWindowState(windowState() & ~Qt::WindowMaximized);
        showMaximized();
    } else {
        show();
        FitInArea();
    }
    // Activation comes after the frame is shown and placed. A frame that stays hidden does not
    // become the active one.
    if (template_ && template_->main_) template_->main_->MDIActivate(this);
}

void MdiChildFrame::FitInArea() {
    const QMdiArea* area = mdiArea();
    if (!area) return;
    const QSize room = area->viewport()->size();
    // An area that has no size yet gives nothing to fit into.
    if (room.isEmpty()) return;
    // A frame opens as a window of the default size would on Windows: most of the area, or what
    // its views ask for, but never past the area; the area's placement is kept where it fits.
    const QSize size = this->size().expandedTo(room * 3 / 4).boundedTo(room);
    // In an area of 800 by 600, three quarters are 600 by 450, so a frame of 300 by 500 arrives
    // here as 600 by 500.
    QRect placed(pos(), size);
    // QRect's right edge is x + width - 1. A frame 600 wide at x = 300 in an area of 800 ends at
    // 899 and is moved to end at 799, which puts x at 200.
    if (placed.right() >= room.width()) placed.moveRight(room.width() - 1);
    if (placed.bottom() >= room.height()) placed.moveBottom(room.height() - 1);
    // The size is already within the area, so raising a negative position to 0 cannot push the far
    // edge out.
    placed.moveTopLeft(QPoint(std::max(placed.x(), 0), std::max(placed.y(), 0)));
    setGeometry(placed);
}

void MdiChildFrame::closeEvent(QCloseEvent* event) {
    // While other frames show the document it stays open, so only its last frame asks. A frame
    // without a template counts as the last.
    const bool last = !template_ || template_->GetFrames(document_).size() <= 1;
    if (!closing_without_prompt_ && last && document_ && !document_->CanCloseFrame()) {
        event->ignore();
        return;
    }
    // The main frame is told only once the close is agreed, and before the base handler lets the
    // frame be deleted.
    if (template_ && template_->main_) template_->main_->ChildGoing(this);
    QMdiSubWindow::closeEvent(event);
}

// ---- MdiFrame

MdiFrame::MdiFrame(int default_menu, QWidget* parent)
    : CommandFrame(parent), area_(new QMdiArea(this)), default_menu_(default_menu) {
    setCentralWidget(area_);
    connect(area_, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window) { OnSubWindowActivated(window); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old_focus, QWidget* now) { WatchFocus(old_focus, now); });
}

MdiFrame::~MdiFrame() {
    // Frames and documents go while their templates still exist.
    closing_ = true;
    // Members go after this body, and child widgets later still in QWidget's destructor, so the
    // templates and the area are both whole here.
    for (auto& doc_template : templates_) doc_template->CloseAllDocuments();
}

DocTemplate* MdiFrame::AddDocTemplate(std::unique_ptr<DocTemplate> doc_template) {
    // Without this link a template opens no documents and creates no frames.
    doc_template->main_ = this;
    templates_.push_back(std::move(doc_template));
    return templates_.back().get();
}

MdiChildFrame* MdiFrame::MDIGetActive() const {
    return active_.data();
}

Document* MdiFrame::GetActiveDocument() const {
    return active_ ? active_->GetActiveDocument() : nullptr;
}

View* MdiFrame::GetActiveView() const {
    return active_ ? active_->GetActiveView() : nullptr;
}

void MdiFrame::MDIActivate(MdiChildFrame* child) {
    area_->setActiveSubWindow(child);
    // Without a window system focus the area may not report it: the frame follows anyway.
    OnSubWindowActivated(child);
}

void MdiFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    if (closing_) return;
    auto* child = dynamic_cast<MdiChildFrame*>(window);
    // The area reports no window when the program loses the focus: the active child stays.
    if (!child && active_ && area_->subWindowList().contains(active_.data())) return;
    // Repeated reports end here, so the direct call in MDIActivate does nothing when the area's
    // signal came first.
    if (child == active_) return;
    MdiChildFrame* old = active_.data();
    // The new child is in place before either hook runs, so MDIGetActive already returns it there.
    // The old child is told first, then the new one.
    active_ = child;
    if (old) old->OnMDIActivate(false, child, old);
    if (child) child->OnMDIActivate(true, child, old);
    // A child without a template has no menus of its own and gets the default ones.
    ShowMenu(child && child->GetDocTemplate() ? child->GetDocTemplate()->GetResourceId()
                                              : default_menu_);
    UpdateCommandUI();
}

void MdiFrame::ChildGoing(MdiChildFrame* child) {
    if (active_ != child) return;
    // The child is dropped before its hook runs, so commands sent from there no longer reach it.
    active_ = nullptr;
    child->OnMDIActivate(false, nullptr, child);
    if (closing_) return;
    ShowMenu(default_menu_);
    // Nothing else may follow (a menu's click is not the frame's input): the states follow.
    RequestCommandUpdate();
}

void MdiFrame::SetMenu(int id, const std::vector<QMenu*>& menus) {
    for (QMenu* menu : menus) {
        // setParent without flags would reset them, and the menu would lose its popup window type.
        // The menu now belongs to this frame.
        menu->setParent(this, menu->windowFlags());
        for (QAction* action : menu->actions()) RouteAction(action);
        // findChildren searches all levels, so actions in submenus of submenus are routed too.
        for (QMenu* sub : menu->findChildren<QMenu*>()) {
            for (QAction* action : sub->actions()) RouteAction(action);
        }
        // The recent entries are made first, so the state update that follows covers them as well.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            FillRecentEntries(menu);
            UpdateCommandUI();
        });
    }
    menus_[id] = menus;
    const int shown = active_ && active_->GetDocTemplate()
                          ? active_->GetDocTemplate()->GetResourceId()
                          : default_menu_;
    // The bar is rebuilt when these menus are due now, when they replace the ones on show, or when
    // nothing has been shown yet.
    if (id == shown || shown_menu_ == id || shown_menu_ == 0) {
        // ShowMenu skips an id that is already shown; resetting it forces a rebuild with the new
        // menus.
        shown_menu_ = -1;
        ShowMenu(shown);
    }
}

void MdiFrame::ShowMenu(int id) {
    // An unknown id falls back to the default menus. If those are not set either, the bar stays as
    // it is.
    if (!menus_.count(id)) id = default_menu_;
    if (id == shown_menu_ || !menus_.count(id)) return;
    shown_menu_ = id;
    // Clearing takes the menus off the bar without deleting them, so they can be shown again
    // later.
    menuBar()->clear();
    for (QMenu* menu : menus_[id]) menuBar()->addMenu(menu);
}

bool MdiFrame::RouteToActive(int id) {
    MdiChildFrame* child = MDIGetActive();
    return child && child->OnCmdMsg(id);
}

bool MdiFrame::UpdateFromActive(CmdUI& ui) {
    MdiChildFrame* child = MDIGetActive();
    return child && child->OnUpdateCmdUI(ui);
}

void MdiFrame::SetRecentFileList(RecentFileList* list,
                                 std::function<bool(const std::string&)> open) {
    // The list is not owned and must outlive its use here; null switches the recent entries off.
    recent_ = list;
    open_recent_ = std::move(open);
}

void MdiFrame::AddToRecentFileList(const std::string& path) {
    if (recent_) recent_->Add(path);
}

void MdiFrame::FillRecentEntries(QMenu* menu) {
    QAction* first = nullptr;
    for (QAction* action : menu->actions()) {
        const int id = ControlId(action);
        if (id == kIdFileMruFirst) first = action;
    }
    // Only a menu that has the first recent entry is filled; others stay untouched.
    if (!first) return;
    for (QAction* action : menu->actions()) {
        const int id = ControlId(action);
        // The entries made by the last fill go, and the first one stays as the anchor. actions()
        // returned a copy, so removing does not disturb the loop.
        if (id > kIdFileMruFirst && id < kIdFileMruFirst + 16) {
            menu->removeAction(action);
            delete action;
        }
    }
    // The text is saved only once. On later fills the entry may already show a path, which must
    // not be taken for the placeholder.
    if (!first->property(kPlaceholderText).isValid())
        first->setProperty(kPlaceholderText, first->text());
    const size_t count = recent_ ? recent_->Files().size() : 0;
    if (count == 0) {
        first->setText(first->property(kPlaceholderText).toString());
        return;
    }
    const auto entry_text = [this](size_t i) {
        // The path is appended after arg() has run, so a "%1" inside a file name stays as it is.
        return QStringLiteral("&%1 ").arg(i + 1) + FromBytes(recent_->Files()[i]);
    };
    first->setText(entry_text(0));
    // Entries 2 and on go right after the first one.
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(first);
    // When the first entry is also the menu's last, before is null and insertAction appends.
    QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    for (size_t i = 1; i < count; ++i) {
        auto* action = new QAction(entry_text(i), menu);
        // The name carries the id by which the next fill finds and deletes this entry.
        action->setObjectName(ControlName(kIdFileMruFirst + static_cast<int>(i)));
        RouteAction(action);
        menu->insertAction(before, action);
    }
}

bool MdiFrame::OnFrameCmdMsg(int id) {
    // The range is the list's capacity and not its current length, so an id of an unfilled slot is
    // handled here and does nothing.
    if (id >= kIdFileMruFirst && recent_ &&
        id < kIdFileMruFirst + static_cast<int>(recent_->GetSize())) {
        const size_t index = static_cast<size_t>(id - kIdFileMruFirst);
        if (index >= recent_->Files().size()) return true;
        // The path is copied because opening it may reorder the list. For the same reason a failed
        // one is searched again by path, and its old index is not used.
        const std::string path = recent_->Files()[index];
        if (open_recent_ && !open_recent_(path)) {
            // The file is gone or unreadable: the entry goes.
            const auto& files = recent_->Files();
            const auto it = std::find(files.begin(), files.end(), path);
            if (it != files.end()) recent_->Remove(static_cast<size_t>(it - files.begin()));
        }
        return true;
    }
    MdiChildFrame* child = MDIGetActive();
    switch (id) {
        case kIdFileClose:
            // The question comes before CloseDocument, which closes every frame of the document
            // without asking.
            if (Document* document = GetActiveDocument();
                document && document->SaveModified() && document->GetDocTemplate()) {
                document->GetDocTemplate()->CloseDocument(document);
            }
            return true;
        case kIdWindowNew:
            if (child && child->GetDocTemplate())
                child->GetDocTemplate()->CreateNewFrame(child->GetActiveDocument());
            return true;
        case kIdWindowCascade:
            area_->cascadeSubWindows();
            return true;
        case kIdWindowTile:
            area_->tileSubWindows();
            return true;
        case kIdWindowArrange:
            return true;
        case kIdAppExit:
            // This ends in closeEvent, which asks about changed documents as a click on the close
            // button would.
            close();
            return true;
        case kIdNextPane:
        case kIdPrevPane: {
            if (!child) return true;
            const std::vector<View*> views = child->GetViews();
            if (views.empty()) return true;
            const auto it = std::find(views.begin(), views.end(), child->GetActiveView());
            const size_t at = it == views.end() ? 0 : static_cast<size_t>(it - views.begin());
            // The index wraps at both ends. With three views, next from 2 gives 0, and previous
            // from 0 gives (0 + 2) % 3 = 2; adding the size first keeps the unsigned value from
            // dropping below zero.
            const size_t next = id == kIdNextPane ? (at + 1) % views.size()
                                                  : (at + views.size() - 1) % views.size();
            // The view is set directly and not left to WatchFocus, since an inactive window may
            // report no focus change.
            child->SetActiveView(views[next]);
            if (QWidget* widget = WidgetOf(views[next])) widget->setFocus(Qt::OtherFocusReason);
            return true;
        }
        default:
            return CommandFrame::OnFrameCmdMsg(id);
    }
}

bool MdiFrame::OnFrameUpdateCmdUI(CmdUI& ui) {
    if (ui.id >= kIdFileMruFirst && ui.id < kIdFileMruFirst + 16) {
        // With three files, only the entries 0 to 2 are enabled. Without a list none is.
        ui.Enable(recent_ &&
                  static_cast<size_t>(ui.id - kIdFileMruFirst) < recent_->Files().size());
        return true;
    }
    switch (ui.id) {
        case kIdFileClose:
        case kIdWindowNew:
        case kIdWindowCascade:
        case kIdWindowTile:
        case kIdWindowArrange:
        case kIdNextPane:
        case kIdPrevPane:
            // These commands act on child windows, so one active child is the condition for them
            // all.
            ui.Enable(MDIGetActive() != nullptr);
            return true;
        case kIdAppExit:
            ui.Enable();
            return true;
        default:
            return CommandFrame::OnFrameUpdateCmdUI(ui);
    }
}

bool MdiFrame::CloseAllAndExit() {
    // All templates are asked before anything closes, so a Cancel at the last document leaves
    // every window open.
    for (auto& doc_template : templates_) {
        if (!doc_template->SaveAllModified()) return false;
    }
    // No other child takes over while they all go.
    closing_ = true;
    for (auto& doc_template : templates_) doc_template->CloseAllDocuments();
    return true;
}

void MdiFrame::closeEvent(QCloseEvent* event) {
    // When closing_ is already set, the documents have been asked and closed, and the event passes
    // without a second round.
    if (!closing_ && !CloseAllAndExit()) {
        event->ignore();
        return;
    }
    CommandFrame::closeEvent(event);
}

void MdiFrame::WatchFocus(QWidget*, QWidget* now) {
    // Focus on a widget outside the area, such as a tool bar, leaves each child's active view as
    // it was.
    if (!now || !area_->isAncestorOf(now)) return;
    // The focus is often deep inside a view, so the search climbs to the nearest child frame and
    // stops there even when no view holds it.
    for (QWidget* w = now; w; w = w->parentWidget()) {
        auto* child = dynamic_cast<MdiChildFrame*>(w);
        if (!child) continue;
        if (View* view = ViewHolding(child->GetViews(), now)) {
            if (child->GetActiveView() != view) RequestCommandUpdate();
            child->SetActiveView(view);
        }
        return;
    }
}

}  // namespace platform::ui
