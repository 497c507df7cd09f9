#pragma once
// CKELMOTreeView, the left pane: the open code list as a tree of layers, codes and attributes,
// built from the object manager, whose current objects follow the selection. Its commands and
// context menus are in tree_commands.cpp.
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codelist_editor/app/core/tree_menus.h"
#include "codelist_editor/app/dialogs/editor_dialogs.h"
#include "codelist_editor/app/views/file_commands.h"
#include "platform/ui/document.h"

class QMenu;

namespace kelmo {

class CCLObjectManager;
class CKELMOFormView;

// The main view as the tree reaches it.
class ListViewHost {
public:
    virtual ~ListViewHost() = default;
    // Shows the list view for an item type (-1 the list of code lists) and returns it.
    virtual CKELMOFormView* SwitchListView(int item_type) = 0;
    // The right pane's view now.
    virtual CKELMOFormView* GetListView() const = 0;
};

class CKELMOTreeView : public QTreeWidget, public platform::ui::View {
public:
    // Item data roles: the item record.
    enum Role { kTypeRole = Qt::UserRole + 1, kDepthRole, kIconRole, kListKindRole };

    explicit CKELMOTreeView(QWidget* parent = nullptr);
    ~CKELMOTreeView() override;

    // The dialogs every tree uses unless it was given its own.
    static void SetDefaultDialogs(EditorDialogs dialogs);
    static const EditorDialogs& GetDefaultDialogs();
    void SetDialogs(EditorDialogs dialogs) { dialogs_ = std::move(dialogs); }
    void SetListViewHost(ListViewHost* host) { host_ = host; }

    void SetObjectManager(CCLObjectManager* om) {
        om_ = om;
        files_.SetObjectManager(om);
    }
    CCLObjectManager* GetObjectManager() const { return om_; }
    void SetRecordedListView(CKELMOFormView* view) { recorded_ = view; }
    CKELMOFormView* GetRecordedListView() const { return recorded_; }
    void ResetSelection(CKELMOFormView* view);
    int AddLinkedView(QWidget* view);
    int GetLinkedViewCount() const { return int(linked_.size()); }
    void RemoveLinkedView(int index);

    QTreeWidgetItem* InsertTreeItem(QTreeWidgetItem* parent, const std::string& name, int icon_id,
                                    int item_type);
    // Takes the item out of the tree at once, without a selection change.
    bool RemoveTreeItem(QTreeWidgetItem* item);
    QTreeWidgetItem* FindTreeItem(const std::string& text, int depth, QTreeWidgetItem* start) const;
    QTreeWidgetItem* FindCodelistItem(const std::string& name) const {
        return FindTreeItem(name, 1, nullptr);
    }
    // The item of a code of the current code list (and layer).
    QTreeWidgetItem* FindCodeItem(const std::string& code) const;
    static int ItemType(const QTreeWidgetItem* item);
    static std::string ItemText(const QTreeWidgetItem* item);

    int GetSelectedText(std::string& out) const;
    CKELMOFormView* ShowListViewFor(int item_type);
    void ExpandItem(QTreeWidgetItem* item);
    int GetCurrentListKind() const { return 0; }
    int GetAttributeListKind() const { return 0; }
    int GetLayerListKind() const;

    void AddCodelistItem(const std::string& name);
    void RemoveCodelistItem(const std::string& name);
    void RenameCodelistItem(const std::string& old_name, const std::string& new_name);
    void AddLayerItem(const std::string& name);
    void RemoveLayerItem(const std::string& name);
    void RenameLayerItem(const std::string& old_name, const std::string& new_name);
    void AddCodeItem(const std::string& name);
    void RemoveCodeItem(const std::string& name);
    void RenameCodeItem(const std::string& old_name, const std::string& new_name);
    void AddAttributeItem(const std::string& name);
    void RemoveAttributeItem(const std::string& name);
    void RenameAttributeItem(const std::string& old_name, const std::string& new_name);
    // The same three notifications by the object's kind.
    void AddObjectItem(ObjectKind kind, const std::string& name);
    void RemoveObjectItem(ObjectKind kind, const std::string& name);
    void RenameObjectItem(ObjectKind kind, const std::string& old_name,
                          const std::string& new_name);

    bool MakeItemCurrent(QTreeWidgetItem* old_item, QTreeWidgetItem* new_item);
    bool OnSelectionChanged(QTreeWidgetItem* old_item, QTreeWidgetItem* new_item);
    void GetChildNames(int child_type, std::vector<std::string>& names, std::vector<int>& icon_ids,
                       int& count, QTreeWidgetItem* item);
    void FillTree();
    void Rebuild();
    void RememberExpandedItems();
    void RestoreExpandedItems();
    void OnInitialUpdate() override;
    // Command routing: the item commands and the file commands while the tree is active.
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) override;
    static int ImageIndexOfIcon(int icon_id);

    // Commands and menus.
    void OnCommand(unsigned id);
    // The menu an item (null: the empty area) shows; the selection and the current objects
    // move as for a right click.
    int PrepareItemMenu(QTreeWidgetItem* item);
    void ShowItemContextMenu(QTreeWidgetItem* item);
    // The keyboard's menu: the selection goes, menu 193 at the top-left corner.
    void ShowKeyboardContextMenu();
    // Called with the shown pop-up once it is tracked (tests look at it, then close it).
    static void SetMenuHook(std::function<void(QMenu*)> hook);
    int AskSaveChanges();
    // Yes to the save question before the window goes: true only when nothing is left unsaved
    // (a file dialog cancelled for a new list keeps the window and the list).
    bool SaveAllForClose();
    // The window goes only when this is true (the save question, as part of the close).
    bool CanDestroy();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Collected {
        std::vector<std::string> names;
        std::vector<int> icons;
        void Clear() {
            names.clear();
            icons.clear();
        }
    };
    void CollectCodelists(Collected& out);
    void CollectLayers(Collected& out);
    void CollectCodes(Collected& out);
    void CollectAttributes(Collected& out);
    QTreeWidgetItem* CurrentCodeItem() const;
    void RemoveItem(QTreeWidgetItem* item);
    // Shows the menu as the tree's own; `prepare` the single-code-list rule, `item` the
    // attribute-name rule.
    void Track(int menu_id, bool prepare, bool item, const QPoint& global_pos);
    bool TemplateLayerOn() const;
    bool TemplateAttrNameEditOn() const;
    bool SingleCodelist() const;

    void OnNewCodelist();
    void OnInsertCodelist();
    void OnDeleteCodelist();
    void OnCodelistProperties();
    void OnNewLayer();
    void OnInsertLayer();
    void OnDeleteLayer();
    void OnLayerProperties();
    void OnNewCode();
    void OnInsertCode();
    void OnDeleteCode();
    void OnCodeProperties();
    void OnNewAttribute();
    void OnInsertAttribute();
    void OnDeleteAttribute();
    void OnAttributeProperties();
    void OnShowLayers();
    int RunDialog(const EditorDialogs::Run& run);

    CCLObjectManager* om_ = nullptr;
    CKELMOFormView* recorded_ = nullptr;
    ListViewHost* host_ = nullptr;
    int filled_ = 0;
    std::vector<std::string> expanded_names_;
    std::vector<QWidget*> linked_;
    EditorDialogs dialogs_;
    FileCommands files_{FilePane::kTree, this, this};
    std::unique_ptr<QMenu> menu_;
};

}  // namespace kelmo
