#include "data_exchange/app/tree/tree_edit.h"

CTreeEditDelegate::CTreeEditDelegate(QWidget* home, std::function<CTreeEdit*()> editor)
    : QStyledItemDelegate(home), home_(home), editor_(std::move(editor)) {}

QWidget* CTreeEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                         const QModelIndex& /*index*/) const {
    CTreeEdit* edit = editor_();
    edit->setParent(parent);
    edit->setFrame(false);
    edit->clear();
    return edit;
}

void CTreeEditDelegate::destroyEditor(QWidget* editor, const QModelIndex& /*index*/) const {
    // Detached from the tree's edit, kept for the next one.
    editor->hide();
    editor->setParent(home_);
}
