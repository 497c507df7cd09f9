/*
 * Builds the four list grids and decides what may be typed in their cells. The base class sizes
 * the grid, writes the headers and restores the column widths; the derived classes supply the
 * column table, the limits of the entry row and the way a row is filled. CreateGrid must run
 * first, and m_pObjectManager needs to be set before it, because the limits are read from the
 * template when a row is appended. FillRow writes into a row that already exists, so
 * AppendEmptyRow has to come before it.
 */
#include "codelist_editor/app/dialogs/grid_ctrls.h"

#include <new>

#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_bracket.h"
#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "platform/ui/qt_text.h"

namespace kelmo {

using grid::DT_CENTER;
using grid::DT_END_ELLIPSIS;
using grid::DT_RIGHT;
using grid::DT_SINGLELINE;
using grid::DT_VCENTER;
using platform::ui::FromBytes;
using platform::ui::FromUtf8;

namespace {

// The framework's own message for a failed allocation.
constexpr char kOutOfMemory[] = "Out of memory.";
constexpr unsigned kHeaderFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
// A stored width outside this range is garbage: the default stands.
constexpr int kMaxStoredWidth = 1000;

QString Text(unsigned id) {
    return FromUtf8(Strings().Load(id));
}

int CodeIdLength(const CCLObjectManager& m) {
    return m.GetTemplate().CodeIdLength().GetValue();
}
int CodeDescriptionLength(const CCLObjectManager& m) {
    return m.GetTemplate().CodeDescriptionMaxLength().GetValue();
}
int AttrNameLength(const CCLObjectManager& m) {
    return m.GetTemplate().AttrNameLength().GetValue();
}
int AttrDefValueLength(const CCLObjectManager& m) {
    return m.GetTemplate().AttrDefValueLength().GetValue();
}
int CodelistNameLength(const CCLObjectManager& m) {
    return m.GetTemplate().CodelistNameLength().GetValue();
}
int LayerNameLength(const CCLObjectManager& m) {
    return m.GetTemplate().LayerNameLength().GetValue();
}
int LayerMaxCount(const CCLObjectManager& m) {
    return m.GetTemplate().LayerMaxCount().GetValue();
}

}  // namespace

CKELMOGridCtrl::CKELMOGridCtrl(std::vector<Column> columns, bool decimalsZero, bool rightHeader)
    : columns_(std::move(columns)), decimals_zero_(decimalsZero), right_header_(rightHeader) {}

int CKELMOGridCtrl::Limit(int (*get)(const CCLObjectManager&), int none) const {
    return m_pObjectManager ? get(*m_pObjectManager) : none;
}

bool CKELMOGridCtrl::CreateGrid(const QRect& rect, QWidget* parent, int id) {
    Create(rect, parent, id);
    SetEditable(true);
    // Column 0 is an extra fixed column, so table entry c - 1 belongs to grid column c, and a
    // table of six entries gives seven columns.
    const int cols = int(columns_.size()) + 1;
    try {
        SetRowCount(m_nDataRows + 1);
        SetColumnCount(cols);
        SetFixedRowCount(1);
        SetFixedColumnCount(1);
    } catch (const std::bad_alloc&) {
        const ActiveBracket active;
        platform::MessageBox(kOutOfMemory, {}, platform::MB_ICONSTOP);
        return false;
    }
    const platform::AppProfile& profile = platform::AppProfile::Current();
    SetColumnWidth(0, 0);
    for (int c = 1; c < cols; ++c) {
        const Column& column = columns_[size_t(c - 1)];
        SetItemText(0, c, Text(column.stringId));
        SetItemFormat(0, c, kHeaderFormat | (right_header_ && c == 1 ? DT_RIGHT : 0u));
        int stored = profile.GetInt(kSection, column.profileName, column.defaultWidth);
        // Out-of-range widths fall back before scaling: a default of 20 gives 80 pixels, a stored
        // 1000 still gives 4000, and a stored 0 or 1001 gives the default.
        if (stored <= 0 || stored > kMaxStoredWidth) stored = column.defaultWidth;
        SetColumnWidth(c, stored * 4);
    }
    SetRowHeight(0, 30);
    for (int r = 1; r < GetRowCount(); ++r) SetRowHeight(r, kDefaultRowHeight);
    if (decimals_zero_) m_nDecimals = 0;
    // In a new grid this creates row 1, so the focus cell set next exists.
    AppendEmptyRow();
    SetFocusCell(1, 1);
    return true;
}

void CKELMOGridCtrl::SaveColumnWidths() {
    const platform::AppProfile& profile = platform::AppProfile::Current();
    for (int c = 1; c < GetColumnCount() && c <= int(columns_.size()); ++c) {
        const int width = GetColumnWidth(c);
        // A hidden column keeps the width stored before. The division drops the remainder, so 83
        // pixels are stored as 20 and come back as 80; a width of 1 to 3 is stored as 0, and
        // CreateGrid then uses the default.
        if (width != 0) profile.WriteInt(kSection, columns_[size_t(c - 1)].profileName, width / 4);
    }
}

// The counter goes up first because it is also the index of the new row: from 3 data rows it
// becomes 4, the grid gets 5 rows with the header, and row 4 is the empty one. The limits come
// last, as they need the row to exist.
void CKELMOGridCtrl::AppendEmptyRow() {
    ++m_nDataRows;
    SetRowCount(m_nDataRows + 1);
    SetRowHeight(m_nDataRows, kDefaultRowHeight);
    SetItemText(m_nDataRows, 0, {});
    LimitEmptyRow(m_nDataRows);
}

// Searches upwards, so among duplicates the lowest on screen wins. An empty name finds the entry
// row while its first cell is blank, and 0 means that only the header text matched.
int CKELMOGridCtrl::FindRow(const std::string& name) const {
    const QString wanted = FromBytes(name);
    for (int r = GetRowCount() - 1; r >= 0; --r)
        if (GetItemText(r, 1) == wanted) return r;
    return -1;
}

// Attributes

CAttributeGridCtrl::CAttributeGridCtrl()
    : CKELMOGridCtrl({{IDS_HEADER_CODE, "AttributeName", 20},
                      {IDS_HEADER_ATTRIBUTE_TYPE, "AttributeType", 15},
                      {IDS_HEADER_VALUE_TYPE, "AttributeValueType", 15},
                      {IDS_HEADER_VALUE_RANGE, "AttributeValueRegion", 15},
                      {IDS_HEADER_VALUES, "AttributeValues", 15},
                      {IDS_HEADER_DEFAULT, "AttributeDefault", 15}},
                     true, false) {}

void CAttributeGridCtrl::LimitEmptyRow(int row) {
    SetItemMaxLength(row, 1, Limit(&AttrNameLength));
    SetItemMaxLength(row, 6, Limit(&AttrDefValueLength));
    SetItemExtendedChars(row, 6, false);
}

// Rejects the header and rows not yet appended. Values map to columns by index plus one, and
// missing ones leave an empty cell. Columns 1 to 5 are locked, which leaves the default in column
// 6 for editing.
void CAttributeGridCtrl::FillRow(int row, const std::vector<std::string>& values) {
    if (row <= 0 || row >= GetRowCount()) return;
    for (int c = 1; c <= 5; ++c) {
        SetItemText(row, c, c - 1 < int(values.size()) ? FromBytes(values[size_t(c - 1)]) : "");
        SetItemEditable(row, c, false);
    }
    const std::string defaultText = values.size() > 5 ? values[5] : std::string();
    SetItemText(row, 6, defaultText.empty() ? Text(IDS_REGION_NONE) : FromBytes(defaultText));
    SetRowHeight(row, kDefaultRowHeight);
    // Has to follow the loop above, since it reads the value type back from column 3.
    MatchDefaultToValueType(row);
}

// Compares the displayed text, so column 3 must hold the same string-table entries that are loaded
// here. An unknown text leaves the entry kind of the cell as it was.
void CAttributeGridCtrl::MatchDefaultToValueType(int row) {
    const QString valueType = GetItemText(row, 3);
    if (valueType == Text(IDS_VALUE_REAL))
        SetItemValueType(row, 6, 1);
    else if (valueType == Text(IDS_VALUE_STRING))
        SetItemValueType(row, 6, 0);
    else if (valueType == Text(IDS_VALUE_INTEGER))
        SetItemValueType(row, 6, 2);
}

void CAttributeGridCtrl::DeleteFocusRow() {
    const grid::CCellID focus = GetFocusCell();
    if (focus.row > 0) DeleteRow(focus.row);
}

// Codes

CCodeGridCtrl::CCodeGridCtrl()
    : CKELMOGridCtrl({{IDS_HEADER_CODE, "CodeId", 16},
                      {IDS_HEADER_SHORTCUTS, "CodeShortCut", 17},
                      {IDS_HEADER_DESCRIPTION, "CodeDescription", 17},
                      {IDS_HEADER_TYPE, "CodeType", 17}},
                     false, false) {}

void CCodeGridCtrl::LimitEmptyRow(int row) {
    SetItemText(row, 4, {});
    // Only the code in column 1 is left open in the entry row; FillRow opens the shortcut and the
    // description once the row stands for a code.
    for (int c = 2; c <= 4; ++c) SetItemEditable(row, c, false);
    SetItemMaxLength(row, 1, Limit(&CodeIdLength));
    SetItemExtendedChars(row, 1, false);
    SetItemMaxLength(row, 3, Limit(&CodeDescriptionLength));
    SetItemExtendedChars(row, 3, false);
    SetItemMaxLength(row, 2, 2);   // the length of "99"
    SetItemSigned(row, 2, false);  // "-7" would be stored as 65529
}

void CCodeGridCtrl::FillRow(int row, const std::vector<std::string>& values) {
    if (row <= 0 || row >= GetRowCount()) return;
    for (int c = 1; c <= 4; ++c)
        SetItemText(row, c, c - 1 < int(values.size()) ? FromBytes(values[size_t(c - 1)]) : "");
    const unsigned format = GetItemFormat(row, 3) | DT_RIGHT;
    for (int c = 2; c <= 4; ++c) SetItemFormat(row, c, format);
    SetCellType(row, 2, grid::CGridCellNumeric());
    SetRowHeight(row, kDefaultRowHeight);
    SetItemMaxLength(row, 1, Limit(&CodeIdLength));
    SetItemMaxLength(row, 3, Limit(&CodeDescriptionLength));
    SetItemMaxLength(row, 2, 2);
    SetItemSigned(row, 2, false);
    SetItemEditable(row, 4, false);
    SetItemEditable(row, 2, true);
    SetItemEditable(row, 3, true);
}

// Code lists

CCodelistGridCtrl::CCodelistGridCtrl()
    : CKELMOGridCtrl({{IDS_HEADER_CODELIST, "CodelistName", 13},
                      {IDS_HEADER_AUTHOR, "CodelistAuthor", 20},
                      {IDS_HEADER_MODIFIED, "CodelistModified", 14}},
                     true, false) {}

void CCodelistGridCtrl::LimitEmptyRow(int row) {
    // The name, author and date are all locked in the entry row. The limits set below matter once
    // FillRow unlocks name and author.
    for (int c = 1; c <= 3; ++c) SetItemEditable(row, c, false);
    SetItemMaxLength(row, 1, Limit(&CodelistNameLength));
    SetItemExtendedChars(row, 1, false);
    SetItemMaxLength(row, 2, 30);
    SetItemExtendedChars(row, 2, false);
}

void CCodelistGridCtrl::FillRow(int row, const std::vector<std::string>& values) {
    if (row <= 0 || row >= GetRowCount()) return;
    for (int c = 1; c <= 3; ++c)
        SetItemText(row, c, c - 1 < int(values.size()) ? FromBytes(values[size_t(c - 1)]) : "");
    SetItemEditable(row, 1, true);
    SetItemEditable(row, 2, true);
    SetItemEditable(row, 3, false);
    SetRowHeight(row, kDefaultRowHeight);
}

// Layers

CLayerGridCtrl::CLayerGridCtrl()
    : CKELMOGridCtrl({{IDS_HEADER_LAYER_NAME, "LayerName", 60}}, false, true) {}

void CLayerGridCtrl::AppendEmptyRow() {
    // The count includes the entry row. With a maximum of 3, a grid of 3 data rows still gets a
    // fourth, which leaves room for 3 layers and the empty row; at 4 it stops. Without a manager
    // the count is compared with itself, so the row is added.
    if (m_nDataRows > Limit(&LayerMaxCount, m_nDataRows)) return;
    CKELMOGridCtrl::AppendEmptyRow();
}

void CLayerGridCtrl::LimitEmptyRow(int row) {
    SetItemMaxLength(row, 1, Limit(&LayerNameLength));
    SetItemExtendedChars(row, 1, false);
}

void CLayerGridCtrl::FillRow(int row, const std::vector<std::string>& values) {
    if (row <= 0 || row >= GetRowCount()) return;
    SetItemText(row, 1, values.empty() ? QString() : FromBytes(values[0]));
    SetRowHeight(row, kDefaultRowHeight);
}

}  // namespace kelmo
