#pragma once
// CKELMOCodelistView, the list of the code lists the object manager holds; a name typed into
// the empty last row makes a new code list.
#include "codelist_editor/app/dialogs/grid_ctrls.h"
#include "codelist_editor/app/views/form_view.h"

namespace kelmo {

class CKELMOCodelistView : public CKELMOFormView {
public:
    explicit CKELMOCodelistView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void SaveColumnWidths() override;
    bool SetTemplate(const CCLTemplate* tpl) override;
    int GetCurrentItemKind(std::string* out) override;
    void Refresh() override;
    CKELMOGridCtrl* Grid() override { return &m_Grid; }

    void AddRow(const std::string& name) override;
    void RemoveRow(const std::string& name) override;
    void Refill() override;
    void UpdateRow(const std::string& old_name, const std::string& new_name) override;

    // The right button at a point of the grid (the grid passes its clicks on).
    void OnGridRightButton(const QPoint& grid_pos);
    bool GridCreated() const { return m_bGridCreated; }

protected:
    bool OnViewCommand(unsigned id) override;
    bool IsViewCommand(unsigned id) const override;
    ObjectKind ListedKind() const override { return ObjectKind::kCodelist; }
    // In single-code-list mode no second list.
    bool MayAdd() const override;
    bool MayInsert() const override { return MayAdd(); }
    void OnEndEdit(int row, int col) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // `current`: the row's code list, empty for the entry row.
    void EditName(int row, const std::string& current);
    void OpenEntryRow();
    void FillFromCodelist(int row, const std::string& name);

    bool m_bGridCreated = false;
    CCodelistGridCtrl m_Grid;
};

}  // namespace kelmo
