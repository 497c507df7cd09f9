#pragma once
// One line of a report view: the view asks it for the text of a column, for the order of two
// lines, for the limits and choices of an in-place edit, and hands it the edited text and the
// delete request. Lines belong to their owner (a view's array), never to the report view.
#include <string>
#include <vector>

#include "outside/class_extensions/export.h"

class CReportView;
class CTreeViewEx;
class QTreeWidgetItem;

class CLASS_EXTENSIONS_API CReportViewItem {
public:
    CReportViewItem() = default;
    CReportViewItem(const CReportViewItem&) = default;
    CReportViewItem& operator=(const CReportViewItem&) = default;
    virtual ~CReportViewItem() = default;

    // Nonzero when this line sorts before `other` in `column` (ascending).
    virtual int Compare(CReportViewItem& other, int column);
    // Stores an edited cell (bytes).
    virtual void SetText(int column, const char* text);
    // The text of a cell (bytes), valid until the next call; never null.
    virtual const char* GetText(int column);
    // Deletes the line's object; true when it went. The base takes the line out of its view.
    virtual bool Delete(int flag);
    virtual void Refresh(int flag);
    // Whether an edited text may be stored.
    virtual bool IsValidText(int column, const char* text);
    // The limits of an in-place edit: the text length, and a range when minimum < maximum.
    virtual void GetEditLimits(int flag, int column, unsigned& length, double& minimum,
                               double& maximum);
    // The choices of a combo-box column.
    virtual void GetComboStrings(int column, std::vector<std::string>& strings);

    CReportView* GetReportView() const { return view_; }
    // The tree node that shows this line, when a tree shows it.
    CTreeViewEx* GetTreeView() const { return tree_; }
    QTreeWidgetItem* GetTreeItem() const { return node_; }
    void SetTreeLink(CTreeViewEx* tree, QTreeWidgetItem* node) {
        tree_ = tree;
        node_ = node;
    }

private:
    friend class CReportView;
    CReportView* view_ = nullptr;
    CTreeViewEx* tree_ = nullptr;
    QTreeWidgetItem* node_ = nullptr;
};
