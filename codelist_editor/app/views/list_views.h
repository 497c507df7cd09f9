#pragma once
// The right pane's list views, as the main view makes them.
#include "codelist_editor/app/views/form_view.h"

namespace kelmo {

// A list view of the class; the caller sets its object manager and runs its initial update.
CKELMOFormView* CreateListView(CKELMOFormView::Class kind, QWidget* parent);

}  // namespace kelmo
