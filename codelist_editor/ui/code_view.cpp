/*
 * Implements a form view around one grid: the constructor passes the view class and form number to
 * the base, OnInitialUpdate creates the grid, and Refresh copies the tree's list kind before
 * calling Refill.
 */
#include "codelist_editor/ui/code_view.h"

#include "codelist_editor/model/cl_object_manager.h"

namespace kelmo {

CKELMOCodeView::CKELMOCodeView(QWidget* parent) : CKELMOFormView(kCodeView, 219, parent) {}

void CKELMOCodeView::OnInitialUpdate() {
    m_bGridCreated = CreateGridOf(m_Grid, 1000);
}

void CKELMOCodeView::SaveColumnWidths() {
    m_Grid.SaveColumnWidths();
}

// Accepts a null pointer too: nothing is read through it here, and the result is true.
bool CKELMOCodeView::SetTemplate(const CCLTemplate* tpl) {
    template_ = tpl;
    return true;
}

int CKELMOCodeView::GetCurrentItemKind(std::string* /*out*/) {
    return -1;
}

void CKELMOCodeView::Refresh() {
    if (GetTreeView()) SetListKind(GetTreeView()->GetCurrentListKind());
    Refill();
}

void CKELMOCodeView::AddRow(const std::string& /*name*/) {}
void CKELMOCodeView::RemoveRow(const std::string& /*name*/) {}
void CKELMOCodeView::Refill() {}
void CKELMOCodeView::UpdateRow(const std::string& /*old_name*/, const std::string& /*new_name*/) {}
void CKELMOCodeView::OnEndEdit(int /*row*/, int /*col*/) {}

}  // namespace kelmo
