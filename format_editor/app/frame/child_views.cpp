#include "format_editor/app/frame/child_views.h"

#include <QTextEdit>
#include <QTreeWidget>

#include "format_editor/app/rosmet_doc.h"

namespace rosmet_frames {
namespace {

// Stand-ins until the views themselves exist: a tree and two text panes that join the document.
template <typename W>
class StandInView : public W, public platform::ui::View {
public:
    StandInView(CROSMETDoc* document, QWidget* parent) : W(parent) { AttachDocument(document); }
};

}  // namespace

QWidget* CreateTreeView(CChildFrame*, CROSMETDoc* document, QWidget* parent) {
    return new StandInView<QTreeWidget>(document, parent);
}

QWidget* CreateEditView(CROSMETDoc* document, QWidget* parent) {
    return new StandInView<QTextEdit>(document, parent);
}

QWidget* CreatePreView(CROSMETDoc* document, QWidget* parent) {
    return new StandInView<QTextEdit>(document, parent);
}

QWidget* VariableInsertWindowOf(QWidget*) {
    return nullptr;
}

}  // namespace rosmet_frames
