#pragma once
// CKELMOFormView, what the five list views of the right pane share: the object manager and
// template pointers, the list kind the tree compares before it forwards a change, the file
// commands (Save, Save As, Save all, Exit, the disabled Print), the context menus with their
// removal rules, and the way to the tree view beside it.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codelist_editor/app/core/object_kinds.h"
#include "codelist_editor/app/views/file_commands.h"
#include "codelist_editor/app/views/tree_view.h"
#include "platform/ui/document.h"

class QMenu;
class CCLTemplate;

namespace kelmo {

class CCLObjectManager;
class CKELMOGridCtrl;

// A cell's text as the model takes it: UTF-8 bytes, blanks cut from both ends.
std::string Trimmed(const QString& text);

class CKELMOFormView : public QWidget, public platform::ui::View {
public:
    // The five classes the main view picks from, in the order of its class table.
    enum Class { kCodelistView, kLayerView, kCodeView, kAllCodeView, kAttributeView };

    ~CKELMOFormView() override;

    Class ViewClass() const { return class_; }
    int FormId() const { return form_id_; }

    virtual void SaveColumnWidths() = 0;
    // Stores the template; TRUE.
    virtual bool SetTemplate(const CCLTemplate* tpl) = 0;
    // 6 code list with layers, 7 code list without, 8 layer, -1 nothing; `out` is not written.
    virtual int GetCurrentItemKind(std::string* out) = 0;
    virtual void SetObjectManager(CCLObjectManager* om) {
        om_ = om;
        files_.SetObjectManager(om);
    }
    CCLObjectManager* GetObjectManager() const { return om_; }
    int& GetListKind() { return list_kind_; }
    int GetListKind() const { return list_kind_; }
    void SetListKind(int kind) { list_kind_ = kind; }
    // Index of the appended pointer; -1 when the array cannot grow.
    int AddLinkedView(QWidget* view);
    void RemoveLinkedView(int index);
    int GetLinkedViewCount() const { return int(linked_.size()); }
    bool SaveAllCodelists() { return files_.SaveAllCodelists(); }
    void SetTreeView(CKELMOTreeView* tree) {
        tree_ = tree;
        files_.SetTree(tree);
    }
    CKELMOTreeView* GetTreeView() const { return tree_; }
    // Refills the list from the object manager.
    virtual void Refresh() = 0;
    // `x`, `y` in this view's coordinates.
    void ShowContextMenu(int menu_id, int x, int y);

    // The four row notifications the tree calls while the list kind matches.
    virtual void AddRow(const std::string& name) = 0;
    virtual void RemoveRow(const std::string& name) = 0;
    virtual void Refill() = 0;
    virtual void UpdateRow(const std::string& old_name, const std::string& new_name) = 0;

    // Creates the grid (the initial update of the derived view).
    void OnInitialUpdate() override {}
    // The grid every derived view embeds; null before the initial update.
    virtual CKELMOGridCtrl* Grid() = 0;
    // Before the tree shows a menu while this view is the recorded one.
    virtual void PreMenuHook() {}
    // The value the object manager hands to the right pane.
    void Notify(int32_t value) { notified_ = value; }
    int32_t Notified() const { return notified_; }

    // Command routing: the file commands here, the view's own in OnViewCommand.
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) override;
    void OnCommand(unsigned id);

    // The dialogs the views run modally (the tree's kinds; the tree's defaults unless set).
    void SetDialogs(EditorDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // Called with the shown pop-up once it is tracked (tests look at it, then close it).
    static void SetMenuHook(std::function<void(QMenu*)> hook);

protected:
    CKELMOFormView(Class kind, int form_id, QWidget* parent);

    // A view's own command beside the four of its kind; false when it is not one.
    virtual bool OnViewCommand(unsigned /*id*/) { return false; }
    virtual bool IsViewCommand(unsigned /*id*/) const { return false; }
    // The kind of object the view lists; its Add, Insert, Delete and Properties are the base's
    // (form_view_commands.cpp), with these hooks for what differs by view.
    virtual ObjectKind ListedKind() const = 0;
    virtual bool MayAdd() const { return true; }
    virtual bool MayInsert() const { return true; }
    virtual bool MayDelete() const { return true; }
    // Before the new object is made; a refusal here is a refusal of the new object.
    virtual void BeforeNew() {}
    // Once a new object is in the list and the tree.
    virtual void AfterAdded() {}
    // The object manager kept the object of `row` that Delete asked for.
    virtual void OnDeleteRefused(int /*row*/) {}
    // Creates `grid` on this view with the control id, hands it the object manager and
    // installs the end-of-edit handler; the handler runs once the cell holds the typed text.
    bool CreateGridOf(CKELMOGridCtrl& grid, int control_id);
    virtual void OnEndEdit(int row, int col) = 0;
    // The name column's text of the edited row before the edit stored its text.
    const std::string& EditedRowName() const { return edited_row_name_; }
    // Shows a menu as it is, without the removal rules, at a point in screen coordinates.
    void TrackMenu(int menu_id, const QPoint& global_pos, bool rules);
    int RunDialog(const EditorDialogs::Run& run);
    bool SingleCodelist() const;
    // Shows the list view for an item type through the main view and refreshes it.
    void GoToList(int item_type);

    void contextMenuEvent(QContextMenuEvent* event) override;

    const CCLTemplate* template_ = nullptr;
    CCLObjectManager* om_ = nullptr;
    EditorDialogs dialogs_;

private:
    static void OnGridEndEdit(QWidget* parent);
    bool IsKindCommand(unsigned id) const;
    // True when `id` is one of the four commands of the listed kind.
    bool OnKindCommand(unsigned id);
    void OnAddObject();
    void OnInsertObject();
    void OnDeleteObject();
    void OnObjectProperties();

    Class class_;
    int form_id_;
    std::vector<QWidget*> linked_;
    int list_kind_ = -1;
    CKELMOTreeView* tree_ = nullptr;
    int32_t notified_ = 0;
    FileCommands files_{FilePane::kList, this, this};
    std::unique_ptr<QMenu> menu_;
    std::string edited_row_name_;
    CKELMOGridCtrl* grid_ = nullptr;
};

}  // namespace kelmo
