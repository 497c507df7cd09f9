#pragma once
// CKELMOAttributeView: the attributes of the current code, one grid row each (name, kind,
// value type, value region, values, default) and the empty entry row, into which a name is
// typed. Only the default of an attribute row is edited in place; the rest goes through the
// attribute sheet.
#include <string>

#include "codelist_editor/app/dialogs/grid_ctrls.h"
#include "codelist_editor/app/views/form_view.h"

namespace kelmo {

class CKELMOAttributeView : public CKELMOFormView {
public:
    explicit CKELMOAttributeView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void SaveColumnWidths() override;
    bool SetTemplate(const CCLTemplate* tpl) override;
    int GetCurrentItemKind(std::string* text) override;
    void SetObjectManager(CCLObjectManager* om) override;
    void Refresh() override;

    void AddRow(const std::string& name) override;
    void RemoveRow(const std::string& name) override;
    void Refill() override;
    void UpdateRow(const std::string& old_name, const std::string& new_name) override;

    CKELMOGridCtrl* Grid() override { return &m_grid; }
    CAttributeGridCtrl& AttributeGrid() { return m_grid; }
    // The end of an in-place edit of (row, col) as if `text` had been typed there.
    void EndEdit(int row, int col, const QString& text);
    // The right button at a point of the grid's viewport.
    void OnGridRightButton(const QPoint& grid_pos);

protected:
    bool IsViewCommand(unsigned id) const override;
    bool OnViewCommand(unsigned id) override;
    ObjectKind ListedKind() const override { return ObjectKind::kAttribute; }
    // Names may be typed only where the template lets them be edited.
    bool MayInsert() const override { return NameEditOn(); }
    bool MayDelete() const override { return NameEditOn(); }
    void OnEndEdit(int row, int col) override;
    // The edit with the row's name as it was before the cell took the text.
    void ApplyEdit(int row, int col, const std::string& text, const std::string& row_name);
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool NameEditOn() const;
    void OnGoToCodes();
    void EditName(int row, const std::string& text);
    void EditValueType(int row, const std::string& text);

    CAttributeGridCtrl m_grid;
    bool m_bGridCreated = false;
};

}  // namespace kelmo
