#pragma once
// A list in report form: lines of columns in a tree view without branches, and room below it
// for a pane of the derived view (the report view's property view).
#include <QWidget>

#include "outside/class_extensions/export.h"

class QSplitter;
class QTreeView;

class CLASS_EXTENSIONS_API CListViewEx : public QWidget {
public:
    explicit CListViewEx(QWidget* parent = nullptr);
    ~CListViewEx() override;

    QTreeView* ListCtrl() const { return list_; }
    // Several lines may be selected at once (the default) or one only.
    void EnableMultiSelection(bool enable);
    bool MultiSelection() const { return multi_; }
    // Whole lines are selected (the default), or single cells.
    void LineSelection(bool lines);

protected:
    QSplitter* Splitter() const { return splitter_; }

private:
    QSplitter* splitter_;
    QTreeView* list_;
    bool multi_ = true;
};
