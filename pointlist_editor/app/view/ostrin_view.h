#pragma once
// COstrinView, the point grid of one point list: a grid over the document's row table (grid
// line r is record r - 1; the grid holds no text of its own but the cells being edited) in the
// document's display unit and precision, the visible columns, the editing commands, the save
// with its data check, and printing.
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "outside/grid/grid_ctrl.h"
#include "platform/ui/document.h"
#include "pointlist_editor/app/logic/column_settings.h"
#include "pointlist_editor/app/logic/print_layout.h"

class CMainFrame;
class COstrinDoc;
class QPrinter;

namespace ostrin {
class CDataManager;
}

class COstrinView : public QWidget, public platform::ui::View, public grid::CellSource {
public:
    enum : int { IDC_GRID = 1 };

    explicit COstrinView(COstrinDoc* document, QWidget* parent = nullptr);
    ~COstrinView() override;

    COstrinDoc* GetDocument() const;
    grid::CGridCtrl& Grid() { return m_Grid; }

    // platform::ui::View
    void OnInitialUpdate() override;
    void OnUpdate(platform::ui::View* sender, intptr_t hint) override;
    // The view's commands: their id-to-handler table and enabling rule (view_commands.cpp).
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) override;

    // grid::CellSource: the line's number in column 0, else its record's text.
    QString CellText(int row, int col) const override;

    void RefillGrid();
    void ApplyDisplaySettings();
    void PrepareRow(int row);
    void FillRow(int row);
    void StoreCell(int col, int row);
    // The grid's first hook and the save prompt's question: stores the cells the user edited
    // and returns the document's modified flag.
    int StoreSelection();
    void ApplyColumnVisibility();
    void LoadColumnSettings();
    void SaveColumnSettings();
    void UpdateStatusPanes();

    // The commands.
    void OnInsertLine();
    // True when the lines went (the question was answered Yes).
    bool OnDeleteLines();
    int OnGridEnter();
    int AppendRow();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnCellsCleared();
    void SortByColumn(int col);
    bool CheckData(std::vector<int>& bad_lines);
    void OnDataCheck();
    void OnSettings();
    void OnColumns();
    // Save (no name asked for) and Save As: the grid's edits stored, the data check asked,
    // then the document writes. False when nothing was written.
    bool SaveDocument(bool ask_for_name);
    void OnFileSave();
    // Its result becomes the document's saved under a chosen name flag.
    void OnFileSaveAs();

    // Printing: the metrics for a device and the pages printed to `printer` (its page range
    // when it has one); the number of pages printed.
    ostrin::PrintMetrics BeginPrinting(QPrinter& printer);
    int Print(QPrinter& printer);
    void OnFilePrint(bool with_dialog);
    void OnFilePrintPreview();
    // Tests choose the printer in place of the print dialog (false: cancelled).
    using PrinterChooser = std::function<bool(QPrinter&)>;
    static void SetPrinterChooser(PrinterChooser chooser);
    // What Print Setup chose; every print job starts from it.
    static QPrinter& PrinterSetup();
    static QFont PrintFont();

    // What the document holds, as the view shows it.
    bool IsModified() const;
    bool SavedUnderChosenName() const;
    uint8_t DisplayPrecision() const;
    uint8_t DisplayUnit() const;
    int DataRows() const { return m_nDataRows; }
    int VisibleColumns() const { return m_nVisibleColumns; }
    const ostrin::ColumnFlags& ColumnFlags() const { return m_columns; }
    const ostrin::PrintMetrics& PrintMetricsNow() const { return m_print; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    ostrin::CDataManager* DataManager() const;
    CMainFrame* MainFrame() const;
    void SetModified();
    void StoreCells(const std::vector<grid::CCellID>& cells);
    static int HookCellEdited(void* context);
    static int HookEnter(void* context);
    static int HookRowNeeded(void* context);

    // Grid settings: fixed columns and rows, columns, data rows, column width, row height.
    int m_nFixCols = 1;
    int m_nFixRows = 1;
    int m_nCols = 14;
    int m_nDataRows = 2;
    int m_nColWidth = 150;
    int m_nRowHeight = 20;
    grid::CGridCtrl m_Grid;
    std::array<uint16_t, 14> m_nSortDirection;
    // The display factor of the document's unit and a shown number's format, from the
    // document's display settings.
    double m_dFactor = 1.0;
    std::string m_strNumberFormat = "%.4f";
    ostrin::PrintMetrics m_print;
    ostrin::ColumnFlags m_columns;
    int m_nVisibleColumns = 0;
    int m_bGridCreated = 0;
};
