#pragma once
// The three views of a format document's child frame, made in this order by
// CChildFrame::OnCreateClient: the format tree (CROSMETViewTree), the format string editor
// (CROSMETViewEdit) and the format string pane (CROSMETViewPre). Each joins the document.
class CChildFrame;
class CROSMETDoc;
class QWidget;

namespace rosmet_frames {

QWidget* CreateTreeView(CChildFrame* frame, CROSMETDoc* document, QWidget* parent);
QWidget* CreateEditView(CROSMETDoc* document, QWidget* parent);
QWidget* CreatePreView(CROSMETDoc* document, QWidget* parent);

// The tree view's variable-insert window, or null while it has none.
QWidget* VariableInsertWindowOf(QWidget* tree_view);
// Hands the string being edited in the tree view's frame to the document; false when it
// cannot be read back (the box has been shown).
bool StoreEditOf(QWidget* tree_view);

}  // namespace rosmet_frames
