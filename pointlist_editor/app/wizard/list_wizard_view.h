#pragma once
// CListWizardView, the import wizard's preview: the lines of the file in a fixed-pitch font,
// split into columns whose header sections are (characters + 1) x character width, with a
// line at the right edge of every column. Rows are drawn on demand from a row source, so the
// preview holds no text of its own. In the fixed-width step clicks, double-clicks and divider
// drags edit the column boundaries (the arithmetic is ostrin::ListWizardColumns); in step 3
// right-clicks and double-clicks go to the page. A click activates nothing outside the
// wizard's page: Qt has no activation of a view by the mouse that would need holding back.
#include <QFont>
#include <QStringList>
#include <QTableView>
#include <memory>
#include <string>
#include <string_view>

#include "pointlist_editor/core/list_wizard_columns.h"

class WizardRowModel;

class CListWizardView : public QTableView {
public:
    enum : int { IDC_PREVIEW = 1047 };

    // The lines the rows show, and each row's number for the step-1 numbers.
    class RowSource {
    public:
        virtual ~RowSource() = default;
        virtual size_t RowCount() const = 0;
        virtual std::string_view RowLine(size_t row) const = 0;
        virtual size_t RowNumber(size_t row) const { return row + 1; }
        // The largest number a row can come to have.
        virtual size_t MaxRowNumber() const { return RowCount(); }
    };

    explicit CListWizardView(QWidget* parent = nullptr);
    ~CListWizardView() override;

    // Replaces the page's placeholder control 1047 by a new view; null when there is none.
    static CListWizardView* CreateInPlace(QWidget* page);

    // The plain fill: one column as wide as the longest line; 0 for no lines. The caller
    // empties the rows and columns first.
    int FillLines(const RowSource* lines);
    // The delimited fill: one column per field, each as wide as its widest field.
    int FillDelimited(std::string_view delimiters, const RowSource* lines, bool merge_runs);
    // Splits the column that reaches position p; removes the boundary at p.
    void AddBoundary(int p);
    void MergeAtBoundary(int p);
    // No columns and no rows (the boundary log stays).
    void ResetColumns();
    // The step-1 numbers before every row, in a first column titled "Row".
    void AddRowNumbers();
    // The source gained (> 0) or lost (< 0) rows at the top and at the bottom.
    void RowsChanged(int top, int bottom);

    void SetColumnTitle(int column, const QString& text);
    void NumberColumnTitles();
    QString GetColumnTitle(int column) const;
    // The column under the viewport x; -1 beyond the last.
    int ColumnFromPoint(int x) const;
    void CreateHeaderTip();
    bool HasHeaderTip() const { return m_bHeaderTip; }

    void SetBoundaryEditing(bool on);
    bool BoundaryEditing() const { return m_bBoundaryEditing; }
    void SetAssignmentMode(bool on) { m_bAssignmentMode = on; }
    bool AssignmentMode() const { return m_bAssignmentMode; }

    ostrin::ListWizardColumns& Columns() { return m_columns; }
    const ostrin::ListWizardColumns& Columns() const { return m_columns; }
    int RowsShown() const;
    // Row `row` as it is drawn (blanks after each column's characters).
    std::string DrawnRow(int row) const;
    const QFont& RowFont() const { return m_rowFont; }
    // Viewport x of character position p of the rows, for tests that click as a user would.
    int XOfPosition(int p) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Rows { kPlain, kNumbered, kDelimited };
    std::string RowText(int row) const;
    int MeasureCharWidth() const;
    // Header sections and titles after the columns changed.
    void SyncColumns();
    void OnSectionResized(int column, int new_size);
    void OnDividerDoubleClick(int column);
    void EndDividerDrag();
    void OnHeaderMove(const QPoint& pos, const QPoint& global);
    void HideHeaderTip();
    // The step-3 page's handling of a right-click or double-click; false when not in one.
    bool PassToPage(const QPoint& pos, bool double_click);

    std::unique_ptr<WizardRowModel> m_model;
    const RowSource* m_pSource = nullptr;
    Rows m_rows = Rows::kPlain;
    std::string m_strDelimiters;
    bool m_bMergeRuns = false;
    int m_nNumberDigits = 4;

    QFont m_rowFont;
    QFont m_headerFont;
    ostrin::ListWizardColumns m_columns;
    bool m_bBoundaryEditing = false;
    bool m_bAssignmentMode = false;
    bool m_bHeaderTip = false;
    int m_nHoverColumn = -1;
    bool m_bSyncing = false;
    int m_nDragColumn = -1;
    int m_nDragWidth = 0;
};
