/*
 * Fills a type list and a variable list from the template and sends the chosen variable's code to
 * the editor beside the tree. Show is the way in: a change of direction rebuilds the types through
 * FillTypes, while the same direction only moves the selection, and both end in FillVariables
 * unless the direction has no types. The current mode decides which formats both lists take, so it
 * must be set before either is filled. Both lists walk the template through its first/next calls,
 * which take no position, so one walk must not start inside another.
 */
#include "format_editor/views/dlg_variable_insert.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/format_template.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_tree.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/posted_message.h"

using platform::ui::WithId;

namespace {

QString Q(const rosmet::WString& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// CustomizeWindowHint drops the default title bar buttons and the hints beside it bring back only
// the title and the minimize button, so there is no close button. The view is the Qt parent and
// deletes the window with itself.
CDlgVariableInsert::CDlgVariableInsert(CROSMETViewTree* view, rosmet::CFormatTemplate* t)
    : QDialog(view, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowMinimizeButtonHint),
      m_pTemplate(t),
      m_pView(view) {
    setObjectName(QStringLiteral("131"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Data block type"), this));
    m_types = WithId(new QComboBox(this), IDC_TYPES);
    layout->addWidget(m_types);
    layout->addWidget(new QLabel(QStringLiteral("Optional variable"), this));
    m_variables = WithId(new QListWidget(this), IDC_VARIABLES);
    layout->addWidget(m_variables);
    auto* insert = WithId(new QPushButton(QStringLiteral("Insert"), this), IDC_INSERT);
    insert->setDefault(true);
    insert->setAutoDefault(true);
    layout->addWidget(insert);
    connect(insert, &QPushButton::clicked, this, [this] { OnInsert(); });
    connect(m_variables, &QListWidget::itemDoubleClicked, this, [this] { OnInsert(); });
    connect(m_types, &QComboBox::currentIndexChanged, this, [this] { FillVariables(); });
    const QRect at = platform::ui::Du(300, 100, 120, 140);
    resize(at.size());
    // A tool window is placed in screen coordinates, so the offset from the view's corner is
    // mapped first.
    move(view->mapToGlobal(at.topLeft()));
}

// Refusing the event also makes close() called from code fail; hide() and deletion still work.
void CDlgVariableInsert::closeEvent(QCloseEvent* e) {
    e->ignore();
}

void CDlgVariableInsert::Show(int mode, int type) {
    // The mode starts at 0 and callers pass 1 or 2, so the first call takes this branch and fills
    // the lists.
    if (m_nMode != mode) {
        m_nMode = mode;
        FillTypes(type);
        setWindowTitle(Q(rosmet::LoadString(mode == 1 ? rosmet::IDS_INSERT_INPUT_VARIABLE
                                                      : rosmet::IDS_INSERT_OUTPUT_VARIABLE)));
        return;
    }
    const int index = m_types->findData(type);
    m_types->setCurrentIndex(index >= 0 ? index : 0);
    // Called explicitly because setCurrentIndex sends no signal when the index stays the same.
    FillVariables();
}

void CDlgVariableInsert::FillTypes(int type) {
    // Without the block, the first addItem would select itself and run FillVariables, starting a
    // second walk over the template in the middle of this one.
    const QSignalBlocker block(m_types);
    m_types->clear();
    if (m_pTemplate) {
        for (rosmet::CFTFormat* f = m_pTemplate->GetFirstFormat(); f;
             f = m_pTemplate->GetNextFormat()) {
            const bool wanted = m_nMode == 1 ? f->GetDirection() == 0 : f->GetDirection() == 1;
            // A type without variables is left out, since it would offer nothing to insert.
            if (wanted && f->GetFirstVariable()) m_types->addItem(Q(f->m_strItem), f->m_nID);
        }
    }
    if (m_types->count() == 0) {
        hide();  // nothing to insert in this direction
        return;
    }
    const int index = m_types->findData(type);
    m_types->setCurrentIndex(index >= 0 ? index : 0);
    FillVariables();
}

void CDlgVariableInsert::FillVariables() {
    m_variables->clear();
    if (!m_pTemplate) return;
    // The type is matched by its shown name, not by the ID kept as item data; the first match in
    // the current direction fills the list and ends the walk.
    const QString chosen = m_types->currentText();
    for (rosmet::CFTFormat* f = m_pTemplate->GetFirstFormat(); f;
         f = m_pTemplate->GetNextFormat()) {
        const bool wanted = m_nMode == 1 ? f->GetDirection() == 0 : f->GetDirection() == 1;
        if (!wanted || Q(f->m_strItem) != chosen) continue;
        for (rosmet::CFTVariable* v = f->GetFirstVariable(); v; v = f->GetNextVariable()) {
            auto* item = new QListWidgetItem(Q(m_pTemplate->GetPoolVariableName(v->m_nCode)));
            item->setData(Qt::UserRole, v->m_nCode);
            m_variables->addItem(item);
        }
        return;
    }
}

void CDlgVariableInsert::OnInsert() {
    const QListWidgetItem* item = m_variables->currentItem();
    CROSMETViewEdit* edit = m_pView->EditView();
    // A disabled editor has no string loaded that could take the variable.
    if (!item || !edit || !edit->isEnabled()) return;
    platform::ui::PostedMessage message(CROSMETViewEdit::kInsertVariable,
                                        item->data(Qt::UserRole).toUInt(), 0);
    // Delivered synchronously, so the message can live on the stack and the editor has handled it
    // when OnInsert returns.
    QCoreApplication::sendEvent(edit, &message);
}
