#pragma once
// The document/view pair of every program: the document owns the data and the modified flag,
// views observe it, and a frame over one document asks the document before it closes.
// The core of a program stays free of Qt; this pair only ties its data to the windows.
// Programs with several documents add the templates and frames of mdi.h.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/command_frame.h"
#include "platform/ui/command_table.h"
#include "platform/ui/export.h"

namespace platform::ui {

class DocTemplate;
class View;

class PLATFORM_UI_API Document {
public:
    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    const std::string& GetPathName() const { return path_; }
    void SetPathName(const std::string& path) { path_ = path; }
    const std::string& GetTitle() const { return title_; }
    // The frames of a template's document show the title (":1", ":2" when it has several).
    void SetTitle(const std::string& title);

    // File New: the contents go, the document is unmodified and has no path. True on success.
    virtual bool OnNewDocument();
    // File Open and Save; the base keeps the path and clears the modified flag on success.
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    virtual void DeleteContents() {}

    // Whether the document may be discarded. The base asks only when it is modified: "Save
    // changes to <title>?" with Yes, No and Cancel; Yes saves (DoFileSave), No discards, Cancel
    // keeps it. True: it may be discarded.
    virtual bool SaveModified();
    // File Save. The base saves to the document's path; a document without one stays unsaved.
    // True when it was saved.
    virtual bool DoFileSave();
    // A frame over the document closes only when this is true.
    virtual bool CanCloseFrame() { return SaveModified(); }

    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& GetViews() const { return views_; }
    // Tells every view but `sender` (which may be null) that the document changed.
    void UpdateAllViews(View* sender, intptr_t hint = 0);

    // The template that made the document (programs with several documents), or null.
    DocTemplate* GetDocTemplate() const { return template_; }

    // Command routing: true when the document handled command `id`.
    virtual bool OnCmdMsg(int /*id*/) { return false; }
    // The command's state; true when the document knows the command.
    virtual bool OnUpdateCmdUI(CmdUI& /*ui*/) { return false; }

private:
    friend class DocTemplate;
    std::vector<View*> views_;
    DocTemplate* template_ = nullptr;
    std::string path_;
    std::string title_;
    bool modified_ = false;
};

// A view of a document; a widget class takes it beside its Qt base. It leaves its document
// when it is destroyed.
class PLATFORM_UI_API View {
public:
    View() = default;
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Document* GetDocument() const { return document_; }
    // Joins `document` (leaving the previous one).
    void AttachDocument(Document* document);

    // Once, after the frame has made every view: the view fills itself from its document.
    virtual void OnInitialUpdate() {}
    virtual void OnUpdate(View* /*sender*/, intptr_t /*hint*/) {}

    // Command routing (the active view is asked first): true when the view handled `id`.
    virtual bool OnCmdMsg(int /*id*/) { return false; }
    virtual bool OnUpdateCmdUI(CmdUI& /*ui*/) { return false; }

private:
    friend class Document;
    Document* document_ = nullptr;
};

// The views a frame window routes to, for single- and multi-document frames alike: those of
// `document` that lie in `frame`, in creation order; the active one among them (`remembered`
// while it is one of them, else the first; nullptr for none); the one that holds `focus`.
PLATFORM_UI_API std::vector<View*> ViewsIn(const Document* document, const QWidget* frame);
PLATFORM_UI_API View* ActiveViewOf(const std::vector<View*>& views, View* remembered);
PLATFORM_UI_API View* ViewHolding(const std::vector<View*>& views, const QWidget* focus);

// A program's main window over one document (single-document programs), on the frame kit:
// commands go to the active view (the one with the focus last, else the document's first in
// this frame), then the document, then the frame and its owner's handlers. Closing it asks the
// document first, and the close is ignored when the document must stay.
class PLATFORM_UI_API DocumentFrame : public CommandFrame {
public:
    explicit DocumentFrame(QWidget* parent = nullptr);
    ~DocumentFrame() override;

    void SetDocument(Document* document) { document_ = document; }
    Document* GetActiveDocument() const { return document_; }
    // The view that had the focus last, else the first view of the document in this frame.
    View* GetActiveView() const;
    void SetActiveView(View* view) { active_view_ = view; }
    // The views of the document that lie in this frame, in creation order.
    std::vector<View*> GetViews() const;

protected:
    bool RouteToActive(int id) override;
    bool UpdateFromActive(CmdUI& ui) override;
    bool HasActiveTarget() const override { return document_ != nullptr; }
    void closeEvent(QCloseEvent* event) override;

private:
    void WatchFocus(QWidget* now);

    Document* document_ = nullptr;
    View* active_view_ = nullptr;
    QMetaObject::Connection focus_watch_;
};

}  // namespace platform::ui
