#pragma once
// The suite's grid: a QTableView over rows of cells, whose first fixed row and fixed column
// are its headers, with a typed in-place editor. Rows and columns are counted as the grid
// counts them, the fixed ones included: row 0 is the header row when there is one.
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "outside/grid/grid_cell.h"
#include "outside/grid/in_place_edit.h"
#include "outside/grid/in_place_rules.h"

namespace grid {

class GridModel;

// The characters that start or end an edit, as the editor remembers them.
enum : unsigned {
    VK_LBUTTON = 0x01,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
};

struct CCellID {
    int row = -1;
    int col = -1;
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID&) const = default;
};

// A block of cells; valid when it names at least one cell.
struct CCellRange {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;
    bool IsValid() const {
        return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol;
    }
};

// The texts of a grid whose data rows are not stored: the owner's rows are the grid's rows
// (no object per cell). Only cells written since their row was last reverted keep a text and
// state of their own.
class CellSource {
public:
    virtual ~CellSource() = default;
    // The text of cell (row, col) of a data row (row >= 1; col 0 is the row's heading).
    virtual QString CellText(int row, int col) const = 0;
};

// Messages the grid sends its owner (the parent when no owner is set), synchronously, as
// platform::ui::PostedMessage events.
enum : unsigned {
    kMsgHeadingClicked = 0x488,  // first parameter the clicked column
    kMsgCellsCleared = 0x489,    // the Delete key cleared the selected cells
};

class CGridCtrl : public QTableView {
public:
    using EndEditFn = void (*)(QWidget* parent);
    // The end of an edit as the owner hears of it: cell, edited text, the key that ended it.
    using EndLabelEditFn =
        std::function<void(int row, int col, const QString& text, unsigned lastChar)>;

    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // The window: child of `parent` with the given id (object name) and rectangle.
    bool Create(const QRect& rect, QWidget* parent, int id);

    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int rows);
    bool SetFixedColumnCount(int cols);
    int GetRowCount() const;
    int GetColumnCount() const;
    int GetFixedRowCount() const { return fixed_rows_; }
    int GetFixedColumnCount() const { return fixed_cols_; }

    bool SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    bool SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;

    // Over a source: row 0 is stored as cells, every later row's texts come from the source.
    // A cell type or format set in such a row is its column's. Null: the grid stores its cells.
    // Set it before any row.
    void SetCellSource(CellSource* source);
    bool HasCellSource() const;

    bool SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;
    bool SetItemFormat(int row, int col, unsigned format);
    unsigned GetItemFormat(int row, int col) const;
    bool SetItemState(int row, int col, unsigned state);
    unsigned GetItemState(int row, int col) const;
    // Replaces the cell by a new one of `cell`'s class; text, format and state are kept, the
    // typed-entry properties start from the defaults.
    bool SetCellType(int row, int col, const CGridCellBase& cell);
    CGridCellBase* GetCell(int row, int col) const;
    bool DeleteRow(int row);
    // A row before `before` (-1: at the end) headed `heading`; its index, -1 on failure.
    int InsertRow(const QString& heading, int before = -1);

    // Cells marked modified (state kStateModified) anywhere in the grid.
    bool GetModified() const;
    // False clears every cell's mark.
    void SetModified(bool modified);
    // The cells marked modified, by row then column.
    std::vector<CCellID> GetModifiedCells() const;
    // Over a source: the row (or every row) shows its source's texts again; its own texts and
    // marks go. A stored grid keeps its texts and loses the marks only.
    void RevertRow(int row);
    void RevertAll();

    bool SetItemMaxLength(int row, int col, int n);
    bool SetItemExtendedChars(int row, int col, bool b);
    bool SetItemValueType(int row, int col, int t);
    // False for numbers that cannot be negative: '-' is refused while typing.
    bool SetItemSigned(int row, int col, bool b);
    // The text in the cell's open editor; "" when the cell is not being edited.
    QString GetItemEditText(int row, int col) const;
    bool IsItemEditable(int row, int col) const;
    bool SetItemEditable(int row, int col, bool b);

    void SetEditable(bool b) { editable_ = b; }
    bool IsEditable() const { return editable_; }
    // Blocks of cells can be selected (else one cell at a time).
    void EnableSelection(bool b);
    bool IsSelectable() const { return selectable_; }
    // A click on a column heading selects the column; one on a row's number selects the row.
    void SetFixedRowSelection(bool b);
    void SetFixedColumnSelection(bool b);
    // A click on a column heading sorts (the grid's own rows; over a source, the owner's
    // answer to kMsgHeadingClicked sorts) and tells the owner.
    void SetHeaderSort(bool b) { header_sort_ = b; }
    bool GetHeaderSort() const { return header_sort_; }
    // Where the messages go; null: the parent.
    void SetOwner(QWidget* owner) { owner_ = owner; }

    CCellRange GetSelectedCellRange() const;
    // Selects the cells of the block that exist (none when it names none); no repaint forced.
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol);
    void SetSelectedRange(const CCellRange& range) {
        SetSelectedRange(range.minRow, range.minCol, range.maxRow, range.maxCol);
    }

    // The selected block as text (tabs between cells, CR LF after each row) to the clipboard;
    // Cut then clears the cells it copied; Paste writes the clipboard's text from the focus
    // cell on, the target row passing rows of height 0, hook 3 asked for a row past the last,
    // and selects the pasted block. Written cells are marked modified.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    // The same paste from a text, for callers that have it.
    void PasteText(const QString& text);
    // Clears the editable cells of the selection (marked modified), as the Delete key does
    // before kMsgCellsCleared.
    void ClearSelectedCells();
    void SetFocusCell(int row, int col);
    CCellID GetFocusCell() const;
    void SetRedraw(bool redraw);

    // Opens the editor over a cell as the key `ch` would (VK_LBUTTON for a click); a cell
    // already being edited gets the character. `typed`: `ch` is a typed character, so "%" or
    // "(" go in rather than count as the arrow keys that share their codes. False for a cell
    // that takes no edit.
    bool EditCell(int row, int col, unsigned ch, bool typed = false);
    CInPlaceEdit* Editor() const { return editor_; }
    bool IsEditing() const { return editor_ != nullptr; }
    // Ends the open edit of every grid below `root` as Enter would, so that a command that
    // saves or closes finds what is being typed stored (and the list marked changed).
    static void EndEditsIn(QWidget* root);

    void SetEndLabelEditHandler(EndLabelEditFn handler) { end_label_edit_ = std::move(handler); }
    // After the cell has stored the edited text: the owner may now rewrite the cell.
    using EditStoredFn = std::function<void(int row, int col)>;
    void SetEditStoredHandler(EditStoredFn handler) { edit_stored_ = std::move(handler); }
    // A right button press at a point of the viewport, passed on to the owner.
    using RightButtonFn = std::function<void(const QPoint& pos)>;
    void SetRightButtonHandler(RightButtonFn handler) { right_button_ = std::move(handler); }

    // Typed-entry additions: the end-of-edit callback (with the view that installed it beside
    // it) and the fixed decimals of numeric cells.
    EndEditFn m_pfnEndEdit = nullptr;
    void* m_pEndEditContext = nullptr;
    int m_nDecimals = 0;

    // The owner's hooks, each called with m_pHookContext: 1 after an edit has written its text
    // into the cell and marked it modified; 2 when Enter reaches the grid itself (Enter then
    // starts no edit); 3 when a paste needs a row past the last one.
    using HookFn = int (*)(void* context);
    HookFn m_pfnCellEdited = nullptr;
    HookFn m_pfnEnter = nullptr;
    HookFn m_pfnRowNeeded = nullptr;
    void* m_pHookContext = nullptr;
    // The editing precision: >= 0 gives numeric cells the precision editor (digits before the
    // point limited, the number printed with this many decimals at the end of the edit).
    int m_nEditPrecision = -1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CInPlaceEdit;
    friend class GridDelegate;
    // Called by the editor at its end: callback, owner notification, then the cell stores it.
    void OnEditEnd(CInPlaceEdit* editor);
    QModelIndex IndexOf(int row, int col) const;
    void SyncHeaders();
    void OnHeadingClicked(int section);
    void SortOwnRows(int col, bool ascending);
    void SendToOwner(unsigned message, uintptr_t wparam);
    // The cell's class and typed-entry properties (over a source: its column's).
    const CGridCellBase* RulesOf(int row, int col) const;

    GridModel* model_ = nullptr;
    int fixed_rows_ = 0;
    int fixed_cols_ = 0;
    bool editable_ = true;
    QPointer<CInPlaceEdit> editor_;
    unsigned pending_start_ = 0;
    bool pending_typed_ = false;
    bool selectable_ = false;
    bool header_sort_ = false;
    int sorted_column_ = -1;
    bool sorted_ascending_ = true;
    QPointer<QWidget> owner_;
    EndLabelEditFn end_label_edit_;
    EditStoredFn edit_stored_;
    RightButtonFn right_button_;
};

// Redrawing off for a scope; on again however the scope ends (an exception too).
class NoRedraw {
public:
    explicit NoRedraw(CGridCtrl& grid) : grid_(grid) { grid_.SetRedraw(false); }
    ~NoRedraw() { grid_.SetRedraw(true); }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    CGridCtrl& grid_;
};

}  // namespace grid
