/*
 * Builds a column of rows out of run-time classes, each row a horizontal splitter with a left
 * widget and a stack of right-hand widgets. Panes records the classes in rows_, Create turns them
 * into widgets and attaches them to the document, and the getters read the same rows. Panes has to
 * run before Create; a later call would replace the rows and lose the pointers to the widgets.
 */
#include "outside/class_extensions/explorer_view.h"

#include <QLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "outside/class_extensions/report_view.h"
#include "outside/class_extensions/tree_view_ex.h"
#include "platform/ui/control_id.h"

SUITE_DEFINE_RUNTIME_CLASS(CExplorerView, nullptr);

namespace {

// The object is made as a CObject and cast across to QWidget. A class that isn't a widget fails
// the cast; its object is deleted here and the caller gets null.
QWidget* MakeWidget(const CRuntimeClass* c) {
    if (c == nullptr) return nullptr;
    CObject* object = c->CreateObject();
    if (auto* widget = dynamic_cast<QWidget*>(object)) return widget;
    delete object;
    return nullptr;
}

}  // namespace

CExplorerView::CExplorerView() = default;
CExplorerView::~CExplorerView() = default;

void CExplorerView::Panes(const CRuntimeClass* left,
                          const std::vector<const CRuntimeClass*>& right) {
    rows_.assign(1, Row{left, right, nullptr, nullptr, {}});
}

void CExplorerView::Panes(int columns, int rows, const std::vector<const CRuntimeClass*>& classes) {
    rows_.clear();
    for (int r = 0; r < rows && columns > 0; ++r) {
        Row row;
        for (int c = 0; c < columns; ++c) {
            // Classes are read row by row: with 3 columns, row 1, column 2 takes classes[5]. Past
            // the end of the list the class is null, which leaves out a right-hand view but makes
            // Create fail for a left one.
            const size_t i = size_t(r * columns + c);
            const CRuntimeClass* rc = i < classes.size() ? classes[i] : nullptr;
            if (c == 0)
                row.left_class = rc;
            else if (rc)
                row.right_classes.push_back(rc);
        }
        rows_.push_back(std::move(row));
    }
}

bool CExplorerView::Create(QWidget* parent) {
    if (parent) setParent(parent);
    if (rows_.empty()) return false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter_);
    platform::ui::Document* document = GetDocument();
    for (size_t r = 0; r < rows_.size(); ++r) {
        Row& row = rows_[r];
        auto* split = new QSplitter(Qt::Horizontal, splitter_);
        row.left = MakeWidget(row.left_class);
        if (!row.left) return false;
        split->addWidget(row.left);
        row.stack = new QStackedWidget(split);
        split->addWidget(row.stack);
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 3);
        for (const CRuntimeClass* c : row.right_classes) {
            QWidget* view = MakeWidget(c);
            if (!view) return false;
            row.stack->addWidget(view);
            row.right.push_back(view);
            if (auto* v = dynamic_cast<platform::ui::View*>(view); v && document)
                v->AttachDocument(document);
        }
        // Only a CTreeViewEx on the left is linked: it learns this view and its row number, and
        // the row's report views learn the tree.
        if (auto* tree = dynamic_cast<CTreeViewEx*>(row.left)) {
            tree->SetExplorer(this, int(r));
            for (QWidget* view : row.right)
                if (auto* report = dynamic_cast<CReportView*>(view)) report->SetTreeView(tree);
        }
        splitter_->addWidget(split);
    }
    // The trees join after every list, so a frame fills the lists first.
    for (Row& row : rows_)
        if (auto* v = dynamic_cast<platform::ui::View*>(row.left); v && document)
            v->AttachDocument(document);
    return true;
}

QWidget* CExplorerView::GetLeftPane(int row) const {
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].left : nullptr;
}

QWidget* CExplorerView::GetRightPane(int row) const {
    // Before Create a row has no stack yet, so the answer is null.
    if (row < 0 || size_t(row) >= rows_.size() || !rows_[size_t(row)].stack) return nullptr;
    return rows_[size_t(row)].stack->currentWidget();
}

QWidget* CExplorerView::GetRightView(int view, int row) const {
    if (row < 0 || size_t(row) >= rows_.size()) return nullptr;
    const auto& right = rows_[size_t(row)].right;
    return view >= 0 && size_t(view) < right.size() ? right[size_t(view)] : nullptr;
}

void CExplorerView::ShowRightView(int row, QWidget* view) {
    if (row < 0 || size_t(row) >= rows_.size()) return;
    Row& r = rows_[size_t(row)];
    // indexOf gives -1 for a widget outside this row's stack, so a view of another row is ignored.
    if (r.stack && r.stack->indexOf(view) >= 0) r.stack->setCurrentWidget(view);
}

bool CExplorerView::ExchangeDlgItem(QWidget* dialog, int id, bool update, int) {
    QWidget* placeholder = platform::ui::Control<QWidget>(dialog, id);
    if (!placeholder || !placeholder->parentWidget()) return false;
    QWidget* holder = placeholder->parentWidget();
    setParent(holder);
    setObjectName(platform::ui::ControlName(id));
    // This view carries the control's name now; the placeholder lives until the event loop deletes
    // it and must not be found under the same name.
    placeholder->setObjectName({});
    if (QLayout* layout = holder->layout()) {
        // replaceWidget hands back the placeholder's layout item, which the caller has to delete.
        delete layout->replaceWidget(placeholder, this);
    } else {
        setGeometry(placeholder->geometry());
    }
    placeholder->hide();
    placeholder->deleteLater();
    show();
    if (update) InitialUpdateAll();
    return true;
}

void CExplorerView::InitialUpdateAll() {
    OnInitialUpdate();
    for (Row& row : rows_)
        for (QWidget* view : row.right)
            if (auto* v = dynamic_cast<platform::ui::View*>(view)) v->OnInitialUpdate();
    for (Row& row : rows_)
        if (auto* v = dynamic_cast<platform::ui::View*>(row.left)) v->OnInitialUpdate();
}
