#pragma once
// A tree built from a menu template: a pop-up "%01" ... "%05" is a level whose nodes the
// derived tree supplies from report view lines (OnAddItems with lines), a plain entry "%01"
// ... "%05" a level of named nodes (OnAddItems with texts), any other plain entry a fixed
// property node under each node of its pop-up, any other pop-up a fixed node with its
// entries below. Each node keeps an item-data record; selecting a node switches the right
// pane of the explorer view that holds the tree to the node's view.
#include <QPointer>
#include <QTreeWidget>
#include <string>
#include <unordered_set>
#include <vector>

#include "outside/class_extensions/export.h"
#include "outside/class_extensions/menu_table.h"
#include "platform/runtime_class.h"
#include "platform/ui/document.h"

class CExplorerView;
class CReportView;
class CReportViewItem;

using HTREEITEM = QTreeWidgetItem*;

SUITE_DECLARE_RUNTIME_CLASS(CTreeViewEx);

class CLASS_EXTENSIONS_API CTreeViewEx : public QTreeWidget,
                                         public platform::ui::View,
                                         public CObject {
public:
    // Node kinds.
    enum Kind : int { kFixed = 0, kDynamic = 1, kProperty = 2, kNamed = 3 };
    // Images of the nodes (ImageOf gives their icons).
    enum Image : int {
        kClosedFolder = 0,
        kOpenFolder = 1,
        kStopClosedFolder = 2,
        kStopOpenFolder = 3,
        kPropertyImage = 4,
    };

    struct _ITEMDATA {
        CReportViewItem* pReportViewItem = nullptr;  // the line a dynamic node shows
        QWidget* pView = nullptr;                    // the right-hand view of the node
        void* pObject = nullptr;                     // the record object
        char* szPath = nullptr;                      // its folder
        char* szFileName = nullptr;                  // its database file name
        int nLevel = 0;
        int nKind = kFixed;
        int nIndex = 0;  // a property node's place among its pop-up's property entries
        int nImage = kClosedFolder;
        unsigned nId = 0;  // a property node's command
    };

    CTreeViewEx();
    ~CTreeViewEx() override;
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_CTreeViewEx; }

    void OnInitialUpdate() override {}

    void EnableHeader(bool enable, const QString& title);
    // Builds the tree from `menu`; the root nodes are expanded.
    void InitTree(const MenuTable& menu);
    // Builds the tree again from the same menu, keeping the selection and the expanded nodes
    // when asked (matched by their texts).
    void RedrawTree(int keep_selection, int keep_expanded, int flag);
    void AllowEdit(bool allow);
    void ShowSelectionAlways(bool show);

    _ITEMDATA* GetItemData(HTREEITEM node) const;
    // Removes a node and its children without asking OnItemDelete; false when it is no node of
    // this tree.
    bool DeleteItem(HTREEITEM node);
    bool IsNode(HTREEITEM node) const { return nodes_.count(node) != 0; }
    HTREEITEM GetRootItem() const;
    HTREEITEM GetSelectedItem() const { return currentItem(); }
    void SelectItem(HTREEITEM node);
    // Gives a node another image; -1 gives it back the image it was made with.
    void SetItemImage(HTREEITEM node, int image);
    // The images of nodes that cannot be chosen.
    int StopOpenFolderIcon() const { return kStopOpenFolder; }
    int StopClosedFolderIcon() const { return kStopClosedFolder; }
    // Whether the node shows one of those images.
    bool ShowsStopImage(HTREEITEM node) const;
    static QIcon ImageOf(int image);

    // The `n`th report view among the right-hand views of the tree's row.
    CReportView* ReportView(int n) const;
    // Shows the new node's view in the right pane when it is another one.
    void SwitchView(HTREEITEM old_node, HTREEITEM new_node);

    // Set by the explorer view that holds the tree.
    void SetExplorer(CExplorerView* explorer, int row);
    CExplorerView* Explorer() const;
    int Row() const { return row_; }
    // The lines of `view` are going: the nodes forget them.
    void ForgetItemsOf(CReportView* view);

protected:
    // The nodes of a line level: the lines to show, with their image. Setting `unavailable`
    // shows the level's parent node as not available (the stop image, greyed), without nodes.
    virtual void OnAddItems(int level, std::vector<CReportViewItem*>& items, unsigned& image,
                            int& unavailable, HTREEITEM parent);
    // The nodes of a named level: their texts.
    virtual void OnAddItems(int level, std::vector<std::string>& texts, unsigned& image,
                            int& unavailable, HTREEITEM parent);
    // Completes a new node's record.
    virtual void OnInsertChildItem(_ITEMDATA& data);
    virtual void OnItemLButtonDblClk(HTREEITEM node);
    // The base selects the node.
    virtual void OnItemRButtonClk(HTREEITEM node);
    virtual void OnItemSelected(HTREEITEM old_node, HTREEITEM new_node);
    // Nonzero refuses the selection.
    virtual int OnItemSelecting(HTREEITEM old_node, HTREEITEM new_node);
    // The Delete key on a node: true lets the node go.
    virtual bool OnItemDelete(HTREEITEM node);

    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Node;
    friend class Node;
    void Build(HTREEITEM parent, const _ITEMDATA* parent_data, const MenuTableItem& entry,
               int property_index);
    Node* AddNode(HTREEITEM parent, const _ITEMDATA* parent_data, const QString& text);
    void MarkUnavailable(HTREEITEM node);
    void OnCurrentChanged(HTREEITEM now, HTREEITEM before);
    static std::vector<QString> PathOf(HTREEITEM node);
    HTREEITEM FindPath(const std::vector<QString>& path) const;

    MenuTable menu_;
    std::unordered_set<HTREEITEM> nodes_;
    QPointer<CExplorerView> explorer_;
    int row_ = 0;
    bool reverting_ = false;
    HTREEITEM last_current_ = nullptr;
};
