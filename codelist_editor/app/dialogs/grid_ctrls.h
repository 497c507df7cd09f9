#pragma once
// The four grids of the list views: fixed columns with their headers, widths kept in the
// profile section "KELMOListCtrlWidthes" in units of 4 pixels, cell limits from the template.
// Row 0 is the header row; the last data row is always the empty entry row.
#include <string>
#include <vector>

#include "outside/grid/grid_ctrl.h"

namespace kelmo {

class CCLObjectManager;

// What the four grids share: the header table, the profile widths and the row search.
class CKELMOGridCtrl : public grid::CGridCtrl {
public:
    struct Column {
        unsigned stringId;
        const char* profileName;
        int defaultWidth;  // in units of 4 pixels
    };

    // FALSE only when memory runs out while the grid is sized.
    bool CreateGrid(const QRect& rect, QWidget* parent, int id);
    // Every column 1.. whose width is not 0, divided by 4.
    void SaveColumnWidths();
    virtual void AppendEmptyRow();
    virtual void FillRow(int row, const std::vector<std::string>& values) = 0;
    // The highest row whose column-1 text equals `name` exactly, the header row included.
    int FindRow(const std::string& name) const;

    CCLObjectManager* m_pObjectManager = nullptr;
    int m_nDataRows = 0;

protected:
    CKELMOGridCtrl(std::vector<Column> columns, bool decimalsZero, bool rightHeader);
    // The limits of a new entry row.
    virtual void LimitEmptyRow(int row) = 0;
    // A template value; `none` without an object manager.
    int Limit(int (*get)(const CCLObjectManager&), int none = -1) const;

    static constexpr char kSection[] = "KELMOListCtrlWidthes";
    static constexpr int kDefaultRowHeight = 20;

private:
    std::vector<Column> columns_;
    bool decimals_zero_;
    bool right_header_;
};

class CAttributeGridCtrl : public CKELMOGridCtrl {
public:
    CAttributeGridCtrl();
    void FillRow(int row, const std::vector<std::string>& values) override;
    // The row of the focus cell goes; the number of data rows stays.
    void DeleteFocusRow();
    QString GetNameText(int row) const { return GetItemText(row, 1); }
    QString GetAttributeTypeText(int row) const { return GetItemText(row, 2); }
    QString GetValueTypeText(int row) const { return GetItemText(row, 3); }
    QString GetValueRegionText(int row) const { return GetItemText(row, 4); }
    QString GetDefaultText(int row) const { return GetItemText(row, 6); }
    void SetDefaultText(int row, const QString& text) { SetItemText(row, 6, text); }
    // The default cell takes the entry kind of the row's value type text.
    void MatchDefaultToValueType(int row);

protected:
    void LimitEmptyRow(int row) override;
};

class CCodeGridCtrl : public CKELMOGridCtrl {
public:
    CCodeGridCtrl();
    void FillRow(int row, const std::vector<std::string>& values) override;

protected:
    void LimitEmptyRow(int row) override;
};

class CCodelistGridCtrl : public CKELMOGridCtrl {
public:
    CCodelistGridCtrl();
    void FillRow(int row, const std::vector<std::string>& values) override;

protected:
    void LimitEmptyRow(int row) override;
};

class CLayerGridCtrl : public CKELMOGridCtrl {
public:
    CLayerGridCtrl();
    // Only while the grid holds at most "LayerMaxCount" data rows.
    void AppendEmptyRow() override;
    void FillRow(int row, const std::vector<std::string>& values) override;

protected:
    void LimitEmptyRow(int row) override;
};

}  // namespace kelmo
