/*
 * Declares a form view that owns its grid as a member and overrides the base class's hooks for
 * set-up, refresh and row changes.
 */
#pragma once
// CKELMOCodeView, the codes of the current layer.
#include "codelist_editor/ui/dialogs/grid_ctrls.h"
#include "codelist_editor/ui/form_view.h"

namespace kelmo {

class CKELMOCodeView : public CKELMOFormView {
public:
    explicit CKELMOCodeView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void SaveColumnWidths() override;
    bool SetTemplate(const CCLTemplate* tpl) override;
    int GetCurrentItemKind(std::string* out) override;
    void Refresh() override;
    // Points into this view, so it is never null and dies with the view.
    CKELMOGridCtrl* Grid() override { return &m_Grid; }

    void AddRow(const std::string& name) override;
    void RemoveRow(const std::string& name) override;
    void Refill() override;
    void UpdateRow(const std::string& old_name, const std::string& new_name) override;

protected:
    void OnEndEdit(int row, int col) override;

private:
    CCodeGridCtrl m_Grid;
    // False until OnInitialUpdate stores what CreateGridOf returned.
    bool m_bGridCreated = false;
};

}  // namespace kelmo
