#pragma once
// CTreeEdit, the edit control that a drive view lends the tree for a label edit: the tree's
// own in-place editor, attached only while the edit runs and kept by the view for the next one.
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <functional>

class CTreeEdit : public QLineEdit {
public:
    explicit CTreeEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

// The tree's item delegate: it edits labels in the view's CTreeEdit and gives it back, detached
// and hidden, when the edit ends.
class CTreeEditDelegate : public QStyledItemDelegate {
public:
    // `editor` gives the view's CTreeEdit; `home` takes it back after an edit.
    CTreeEditDelegate(QWidget* home, std::function<CTreeEdit*()> editor);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    QWidget* home_;
    std::function<CTreeEdit*()> editor_;
};
