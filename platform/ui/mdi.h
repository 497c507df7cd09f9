#pragma once
// Programs with several documents: a main frame with an MDI area, document templates that make
// a document and its child frame, child frames that own the views of one document, the command
// routing through the active child and the recent-file list.
//
// Ownership: a template owns its documents; a child frame (a sub-window of the area) owns its
// views; a document lives as long as it has a frame. The last frame of a document asks it
// (CanCloseFrame) before it closes.
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/command_frame.h"
#include "platform/ui/document.h"
#include "platform/ui/export.h"

class QMdiArea;
class QMenu;

namespace platform {
class AppProfile;
}

namespace platform::ui {

class MdiChildFrame;
class MdiFrame;

// The framework's command ids the frame handles itself.
enum FrameCommand : int {
    kIdFileClose = 57602,
    kIdFileMruFirst = 57616,  // the first recent-file entry; the others follow
    kIdWindowNew = 57648,
    kIdWindowArrange = 57649,
    kIdWindowCascade = 57650,
    kIdWindowTile = 57651,
    kIdAppExit = 57665,
    kIdNextPane = 57680,
    kIdPrevPane = 57681,
};

// The recent files, most recent first, at most `size` of them; stored as the framework does
// (section "Recent File List", entries "File1" ... in order).
class PLATFORM_UI_API RecentFileList {
public:
    explicit RecentFileList(size_t size) : size_(size) {}

    size_t GetSize() const { return size_; }
    const std::vector<std::string>& Files() const { return files_; }
    // Puts `path` first (once; an equal path further down goes).
    void Add(const std::string& path);
    void Remove(size_t index);

    // A profile ini file (the program's default profile) ...
    void ReadList(const std::string& ini_file);
    bool WriteList(const std::string& ini_file) const;
    // ... or a registry profile.
    void ReadList(const platform::AppProfile& profile);
    bool WriteList(const platform::AppProfile& profile) const;

    static constexpr const char* kSection = "Recent File List";

private:
    size_t size_;
    std::vector<std::string> files_;
};

// A document template: makes the documents of one kind and the child frame over each.
class PLATFORM_UI_API DocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    // Makes the child frame over a document with its views (its OnCreateClient); null: failed.
    using FrameFactory = std::function<MdiChildFrame*(Document* document)>;

    // Substrings of the document string, in order, split at '\n'.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    // `id` the resource id of the kind (its menu and document string).
    DocTemplate(int id, std::string doc_string, DocumentFactory make_document,
                FrameFactory make_frame);
    ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    int GetResourceId() const { return id_; }
    // One substring of the document string; empty when it has none.
    std::string GetDocString(DocStringIndex index) const;

    // File New (empty `path`) or File Open of `path`: a document, its frame in the main frame's
    // area and the initial update of its views. Null when the document refused (it is gone
    // again) or the frame could not be made. An opened path goes into the recent-file list.
    Document* OpenDocumentFile(const std::string& path, bool make_visible = true);
    // Another frame over `document` (New window). Null when it could not be made.
    MdiChildFrame* CreateNewFrame(Document* document, bool make_visible = true);
    // Asks every modified document; false as soon as one must stay.
    bool SaveAllModified();
    // Closes every document without asking.
    void CloseAllDocuments();
    // Closes every frame of `document` and the document, without asking.
    void CloseDocument(Document* document);

    // Each frame of `document` shows its title, numbered ":1", ":2" while it has several.
    void UpdateFrameTitles(const Document* document);

    std::vector<Document*> GetDocuments() const;
    std::vector<MdiChildFrame*> GetFrames(const Document* document) const;
    MdiFrame* GetMainFrame() const { return main_; }

private:
    friend class MdiFrame;
    friend class MdiChildFrame;
    struct Entry {
        std::unique_ptr<Document> document;
        std::vector<MdiChildFrame*> frames;
    };
    Entry* Find(const Document* document);
    void FrameGone(MdiChildFrame* frame);
    // Untitled names count up per template, as "Noname1", "Noname2".
    std::string NextUntitledTitle();

    int id_;
    std::string doc_string_;
    DocumentFactory make_document_;
    FrameFactory make_frame_;
    MdiFrame* main_ = nullptr;
    std::vector<Entry> entries_;
    int untitled_count_ = 0;
};

// The child frame of one document (a sub-window of the main frame's area). It owns the widget
// that holds its views; a derived frame builds them in its constructor or in the factory.
class PLATFORM_UI_API MdiChildFrame : public QMdiSubWindow {
public:
    explicit MdiChildFrame(Document* document, QWidget* parent = nullptr);
    ~MdiChildFrame() override;

    Document* GetActiveDocument() const { return document_; }
    DocTemplate* GetDocTemplate() const { return template_; }
    // The view that had the focus last, else the first view of the document in this frame.
    View* GetActiveView() const;
    void SetActiveView(View* view);
    // The views of the document that lie in this frame, in creation order.
    std::vector<View*> GetViews() const;

    // Called with true when this frame becomes the active child, with false when it stops
    // being it; `activated` and `deactivated` are the frames concerned (either may be null).
    virtual void OnMDIActivate(bool activate, MdiChildFrame* activated, MdiChildFrame* deactivated);
    // Routing: the active view, the document, then the frame itself (OnFrameCmdMsg).
    virtual bool OnCmdMsg(int id);
    virtual bool OnUpdateCmdUI(CmdUI& ui);

    // Gives every view of this frame its initial update, then shows the frame (maximized when
    // its window state asks for it).
    void InitialUpdateFrame(bool make_visible);
    // Sizes a frame that is not maximized to a usable part of the MDI area, within the area.
    void FitInArea();

protected:
    virtual bool OnFrameCmdMsg(int /*id*/) { return false; }
    virtual bool OnFrameUpdateCmdUI(CmdUI& /*ui*/) { return false; }
    void closeEvent(QCloseEvent* event) override;

private:
    friend class DocTemplate;
    Document* document_;
    DocTemplate* template_ = nullptr;
    View* active_view_ = nullptr;
    bool closing_without_prompt_ = false;
};

// The main frame of a program with several documents: the MDI area in the middle, the menu of
// the active child's template (else the default menu); the frame kit's command routing and
// update pass go through the active child frame first.
class PLATFORM_UI_API MdiFrame : public CommandFrame {
public:
    // `default_menu` the id of the menu shown while no child frame is active.
    explicit MdiFrame(int default_menu, QWidget* parent = nullptr);
    ~MdiFrame() override;

    QMdiArea* MdiArea() const { return area_; }

    // The frame takes the template; templates keep their order (the first is the default one).
    DocTemplate* AddDocTemplate(std::unique_ptr<DocTemplate> doc_template);
    const std::vector<std::unique_ptr<DocTemplate>>& GetDocTemplates() const { return templates_; }

    MdiChildFrame* MDIGetActive() const;
    Document* GetActiveDocument() const;
    View* GetActiveView() const;
    // Activates `child` (also when the window system has no focus to give).
    void MDIActivate(MdiChildFrame* child);

    // The menus of menu `id`, in order; the frame owns them. The menu of the active child's
    // template shows, else the default one.
    void SetMenu(int id, const std::vector<QMenu*>& menus);
    int GetShownMenu() const { return shown_menu_; }

    // The recent-file list shown in place of command 57616's entry; opening an entry calls
    // `open` with its path and removes the entry when that fails.
    void SetRecentFileList(RecentFileList* list, std::function<bool(const std::string&)> open);
    RecentFileList* GetRecentFileList() const { return recent_; }
    void AddToRecentFileList(const std::string& path);

    // The standard close: every modified document is asked, then every document closes and
    // the frame goes. False (and nothing closed) when a document must stay.
    bool CloseAllAndExit();

protected:
    // The frame's own commands (close, new window, window arrangement, recent files, exit,
    // then the kit's bar toggles).
    bool OnFrameCmdMsg(int id) override;
    bool OnFrameUpdateCmdUI(CmdUI& ui) override;
    bool RouteToActive(int id) override;
    bool UpdateFromActive(CmdUI& ui) override;
    bool HasActiveTarget() const override { return MDIGetActive() != nullptr; }
    void closeEvent(QCloseEvent* event) override;

private:
    friend class DocTemplate;
    friend class MdiChildFrame;
    void OnSubWindowActivated(QMdiSubWindow* window);
    // A child frame closes: it stops being the active one.
    void ChildGoing(MdiChildFrame* child);
    void ShowMenu(int id);
    void FillRecentEntries(QMenu* menu);
    void WatchFocus(QWidget* old_focus, QWidget* now);

    QMdiArea* area_;
    int default_menu_;
    int shown_menu_ = 0;
    std::vector<std::unique_ptr<DocTemplate>> templates_;
    std::map<int, std::vector<QMenu*>> menus_;
    QPointer<MdiChildFrame> active_;
    RecentFileList* recent_ = nullptr;
    std::function<bool(const std::string&)> open_recent_;
    bool closing_ = false;
};

}  // namespace platform::ui
