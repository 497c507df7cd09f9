#pragma once
// The report view: a list of lines (CReportViewItem) whose columns come from a menu template,
// sorted through the lines, edited in place within the lines' limits, with the row and header
// context menus of that template, a property view of one line below the list, deletion of
// the selected lines (asked once) and saving as tab-separated text.
//
// Lines are handed in as an array of pointers; an item index is a position in that array, a
// screen line a position in the list as shown (sorted, some lines taken out).
#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "outside/class_extensions/export.h"
#include "outside/class_extensions/list_view_ex.h"
#include "outside/class_extensions/menu_table.h"
#include "outside/class_extensions/report_view_item.h"
#include "platform/runtime_class.h"
#include "platform/ui/document.h"

class CTreeViewEx;
class QTreeWidget;

namespace class_extensions_detail {
class ReportModel;
class InPlaceEditor;
}  // namespace class_extensions_detail

SUITE_DECLARE_RUNTIME_CLASS(CReportView);

class CLASS_EXTENSIONS_API CReportView : public CListViewEx,
                                         public platform::ui::View,
                                         public CObject {
public:
    // Enable states of a context-menu command (OnEnableMenuItem).
    enum MenuState : int { kEnabled = 0, kGreyed = 1, kLeftOut = 2 };
    // Column states (ColumnState).
    enum ColumnStateValue : int { kEditable = 0, kDisabled = 1, kComboBox = 2 };
    // Alignments of the column table.
    enum Align : int { kLeft = 0, kRight = 1, kCenter = 2 };

    CReportView();
    ~CReportView() override;
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_CReportView; }

    // The columns: one top-level pop-up of `menu` per column, its text the title; its first
    // sub-menu is the header's menu, its second the lines' menu. `widths` and `aligns` hold one
    // value per column. Call before OnInitialUpdate.
    void ColumnLabels(const MenuTable& menu, const std::vector<int>& widths,
                      const std::vector<int>& aligns);
    void StateIconsAvailable(bool available) { state_icons_ = available; }
    // Inserts the columns that OnInsertColumn accepts.
    void OnInitialUpdate() override;
    // Whether column `column` (menu position) is shown in the list at all.
    virtual bool OnInsertColumn(int /*column*/) { return true; }

    void Disable(int column);
    // Shows or hides an inserted column (as the header menu does).
    void ShowColumn(int column, bool show);
    void EnableComboBox(int column);
    int ColumnState(int column) const;
    int ColumnCount() const { return int(columns_.size()); }
    std::string ColumnTitle(int column) const;
    // The column at a screen position of the list and back; -1 when there is none.
    int ColumnAtPosition(int position) const;
    int PositionOfColumn(int column) const;

    // The lines: the array is kept (the lines stay the caller's), shown in array order.
    void InsertItems(const std::vector<CReportViewItem*>& items);
    // Empties the list and closes the property view; the linked tree forgets the lines.
    void ReleaseContents();
    const std::vector<CReportViewItem*>& Items() const { return items_; }
    int GetItemCount() const { return int(order_.size()); }
    int ReportViewItemIndex(int line) const;
    int LineOfItem(int index) const;
    int LineOfItem(const CReportViewItem* item) const;
    // The item's place in Items(), or -1.
    int IndexOfItem(const CReportViewItem* item) const;
    CReportViewItem* ItemAtLine(int line) const;

    // Sorts the lines by the lines' Compare in `column`.
    void SortList(int column, bool ascending);
    int SortColumn() const { return sort_column_; }
    bool SortAscending() const { return sort_ascending_; }

    void SelectLine(int line);
    // The selected screen lines, ascending.
    std::vector<int> SelectedLines() const;
    // Shows item `index` again as it is now (and the property view when it shows it).
    void UpdateItem(int index, int, int);
    // Takes screen line `line` out of the list (its tree node too); the item stays.
    void DeleteLine(int line);
    // Edits the cell of `line` at the column's screen position in place.
    void Modify(int line, int position);
    bool IsModifying() const { return editor_ != nullptr; }
    // Asks once, then OnDeleteItem(true), Delete of each selected line, OnDeleteItem(false).
    void DeleteSelectedLines();
    // Writes the shown columns whose bit is set in `mask` (bit n: column n) and every line as
    // tab-separated text with CR LF; asks for the file when `file_name` is null or empty.
    bool SaveAs(const char* file_name, uint32_t mask);

    // The lines' context menu of `column` for screen line `line` (-1: none) at `global_pos`.
    void ActivateContextMenu(int column, int line, QPoint global_pos, int flag);

    // The property view of one line: the titles and texts of `columns` (ending with -1).
    void CreatePropertyView(int line, const int* columns);
    void ReleasePropertyView();
    void UpdatePropertyView();
    CReportViewItem* PropertyViewItem() const { return property_item_; }
    QTreeWidget* PropertyView() const { return property_; }

    CTreeViewEx* GetTreeView() const;
    void SetTreeView(CTreeViewEx* tree);

    // Shows every line of every report view again.
    static void UpdateAllItems();
    // Shows item `index` again in every report view of `view_class` (or a class derived from it).
    static void UpdateAllItems(int index, const CRuntimeClass* view_class, int, int);

protected:
    // A context-menu command chosen for `line` (-1: none) in `column`; the base handles the
    // header's commands.
    virtual void OnContextItem(int column, int line, unsigned command, void* data);
    virtual int OnEnableMenuItem(int column, int line, unsigned command, void* data);
    // Around the deletion of the selected lines: true before, false after.
    virtual void OnDeleteItem(bool /*begin*/) {}
    // After every in-place edit, stored or not.
    virtual void OnModifyTerminated() {}
    // The selection changed: the item indexes of the selected lines.
    virtual void OnLineSelectionChanged(const std::vector<int>& /*indexes*/) {}

private:
    friend class class_extensions_detail::ReportModel;
    friend class class_extensions_detail::InPlaceEditor;
    struct Column {
        std::string title;  // UTF-8
        int width = 100;
        int align = kLeft;
        int state = kEditable;
        bool inserted = false;
        std::vector<MenuTableItem> header_menu;
        std::vector<MenuTableItem> line_menu;
    };

    void EndModify(bool accept, const QString& text);
    void ShowHeaderMenu(QPoint pos);
    void ShowLineMenu(QPoint pos);
    void FillPropertyView();
    void SelectionChanged();
    std::vector<Column> columns_;
    std::vector<int> inserted_;  // model column -> column
    std::vector<CReportViewItem*> items_;
    std::vector<int> order_;  // screen line -> item index
    class_extensions_detail::ReportModel* model_;
    class_extensions_detail::InPlaceEditor* editor_ = nullptr;
    int edit_item_ = -1;
    int edit_column_ = -1;
    QTreeWidget* property_;
    CReportViewItem* property_item_ = nullptr;
    std::vector<int> property_columns_;
    QPointer<CTreeViewEx> tree_;
    int sort_column_ = -1;
    bool sort_ascending_ = true;
    bool state_icons_ = true;
};
