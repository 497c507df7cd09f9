/*
 * Holds one grid, created in OnInitialUpdate with the number 1000, and passes column widths on to
 * it. Refresh takes the list kind from the tree view before it calls Refill.
 */
#include "codelist_editor/ui/all_code_view.h"

#include "codelist_editor/model/cl_object_manager.h"

namespace kelmo {

CKELMOAllCodeView::CKELMOAllCodeView(QWidget* parent) : CKELMOFormView(kAllCodeView, 219, parent) {}

void CKELMOAllCodeView::OnInitialUpdate() {
    m_bGridCreated = CreateGridOf(m_Grid, 1000);
}

void CKELMOAllCodeView::SaveColumnWidths() {
    m_Grid.SaveColumnWidths();
}

// Keeps the pointer, not a copy, so the template must outlive its use here.
bool CKELMOAllCodeView::SetTemplate(const CCLTemplate* tpl) {
    template_ = tpl;
    return true;
}

int CKELMOAllCodeView::GetCurrentItemKind(std::string* /*out*/) {
    return -1;
}

// Without a tree view the list kind stays as it was.
void CKELMOAllCodeView::Refresh() {
    if (GetTreeView()) SetListKind(GetTreeView()->GetCurrentListKind());
    Refill();
}

void CKELMOAllCodeView::AddRow(const std::string& /*name*/) {}
void CKELMOAllCodeView::RemoveRow(const std::string& /*name*/) {}
void CKELMOAllCodeView::Refill() {}
void CKELMOAllCodeView::UpdateRow(const std::string& /*old_name*/,
                                  const std::string& /*new_name*/) {}
void CKELMOAllCodeView::OnEndEdit(int /*row*/, int /*col*/) {}

}  // namespace kelmo
