#pragma once
// The explorer view: in each row a tree pane on the left and, on the right, a stack of views
// of which one shows at a time (the tree switches them). The panes are made from their
// run-time classes when the view is created and join the view's document, the right-hand
// views before the tree, so that a frame's initial update fills the lists before the trees.
#include <QWidget>
#include <vector>

#include "outside/class_extensions/export.h"
#include "outside/class_extensions/uav_client.h"
#include "platform/runtime_class.h"
#include "platform/ui/document.h"

class QSplitter;
class QStackedWidget;

SUITE_DECLARE_RUNTIME_CLASS(CExplorerView);

class CLASS_EXTENSIONS_API CExplorerView : public QWidget,
                                           public platform::ui::View,
                                           public CUavClient,
                                           public CObject {
public:
    CExplorerView();
    ~CExplorerView() override;
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_CExplorerView; }

    // One row: the tree's class and the right-hand views' classes. Set before Create.
    void Panes(const CRuntimeClass* left, const std::vector<const CRuntimeClass*>& right);
    // `rows` rows of `columns` classes each, row by row: the tree first, then its views.
    void Panes(int columns, int rows, const std::vector<const CRuntimeClass*>& classes);

    // Makes the panes below `parent`; false when a class cannot be made into a widget.
    virtual bool Create(QWidget* parent);

    QWidget* GetLeftPane(int row = 0) const;
    // The right-hand view shown now.
    QWidget* GetRightPane(int row = 0) const;
    QSplitter* GetSplitterWnd() const { return splitter_; }
    int GetNumOfRows() const { return int(rows_.size()); }
    // Right-hand view `view` of `row`, counted from 0 in the order of the classes; null when
    // there is none.
    virtual QWidget* GetRightView(int view, int row) const;
    // Shows `view`, one of the row's right-hand views.
    void ShowRightView(int row, QWidget* view);

    // Takes the place of control `id` of `dialog` (as its layout had it) and, with `update`,
    // runs the initial updates the frame would run. `flag` is kept for callers.
    bool ExchangeDlgItem(QWidget* dialog, int id, bool update, int flag);
    // This view's initial update, then the panes' in the frame's order: views, then tree.
    void InitialUpdateAll();

private:
    struct Row {
        const CRuntimeClass* left_class = nullptr;
        std::vector<const CRuntimeClass*> right_classes;
        QWidget* left = nullptr;
        QStackedWidget* stack = nullptr;
        std::vector<QWidget*> right;
    };

    std::vector<Row> rows_;
    QSplitter* splitter_ = nullptr;
};
