/*
 * Hosts the attribute grid, which is created with the number 1002 once the view gets its initial
 * update; until then m_bGridCreated has no result from CreateGridOf.
 */
#include "codelist_editor/ui/attribute_view.h"

#include "codelist_editor/model/cl_object_manager.h"

namespace kelmo {

CKELMOAttributeView::CKELMOAttributeView(QWidget* parent)
    : CKELMOFormView(kAttributeView, 143, parent) {}

void CKELMOAttributeView::OnInitialUpdate() {
    m_bGridCreated = CreateGridOf(m_Grid, 1002);
}

void CKELMOAttributeView::SaveColumnWidths() {
    m_Grid.SaveColumnWidths();
}

bool CKELMOAttributeView::SetTemplate(const CCLTemplate* tpl) {
    template_ = tpl;
    return true;
}

// Returns -1 and leaves `out` untouched, so a caller must not read a name from it.
int CKELMOAttributeView::GetCurrentItemKind(std::string* /*out*/) {
    return -1;
}

// The kind is set first so that Refill runs with the tree's current one.
void CKELMOAttributeView::Refresh() {
    if (GetTreeView()) SetListKind(GetTreeView()->GetCurrentListKind());
    Refill();
}

void CKELMOAttributeView::AddRow(const std::string& /*name*/) {}
void CKELMOAttributeView::RemoveRow(const std::string& /*name*/) {}
void CKELMOAttributeView::Refill() {}
void CKELMOAttributeView::UpdateRow(const std::string& /*old_name*/,
                                    const std::string& /*new_name*/) {}
void CKELMOAttributeView::OnEndEdit(int /*row*/, int /*col*/) {}

}  // namespace kelmo
