/*
 * Runs the modal dialog over the format string pool, either to pick a stored string (load) or to
 * name one for storing (save). The two combo boxes set the template name and block type that
 * FillList filters by; ChooseFirstName then settles the row, and UpdateControls derives the state
 * of the controls from the list, the name and the mode. OK only accepts: the chosen name stays in
 * m_pProps and the type in m_key, and no record is added here. Delete and Infos change the pool at
 * once, so Close does not undo them.
 */
#include "format_editor/app/pool/dlg_pool_mgr.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "format_editor/app/dialogs/dialog_text.h"
#include "format_editor/app/pool/dlg_pool_mgr_prop.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/string_pool.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"

using rosmet::WString;
using rosmet_dialogs::Q;
using rosmet_dialogs::Text;
using rosmet_dialogs::W;

namespace {

// Push buttons in a Qt dialog are auto-default unless told otherwise and would become the default
// on taking focus. Switching that off leaves the choice to UpdateControls, and keyPressEvent
// relies on it.
QPushButton* Button(QWidget* parent, int id, const QString& text) {
    auto* b = platform::ui::WithId(new QPushButton(text, parent), id);
    b->setAutoDefault(false);
    return b;
}

// The list box and the sorted combo box order their entries without regard to case.
bool Before(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

}  // namespace

CDlgPoolMgr::CDlgPoolMgr(rosmet::CFormatStringPool* pool, const WString& template_name,
                         const rosmet::FormatStringKey& key, int mode, QWidget* parent)
    : HookedDialog(parent),
      m_nMode(mode),
      m_key(key),
      m_pProps(std::make_unique<rosmet::PoolStringProperties>()),
      m_nOrigBlockType(static_cast<int8_t>(key.block_type)),
      m_pPool(pool) {
    m_pProps->template_name = template_name;
    setObjectName(platform::ui::ControlName(IDD));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    auto* criteria = new QGroupBox(QStringLiteral("Selection criteria"), this);
    auto* grid = new QGridLayout(criteria);
    grid->addWidget(new QLabel(QStringLiteral("Template"), criteria), 0, 0);
    m_comboTemplate = platform::ui::WithId(new QComboBox(criteria), IDC_TEMPLATE);
    grid->addWidget(m_comboTemplate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data block type"), criteria), 1, 0);
    m_comboBlockType = platform::ui::WithId(new QComboBox(criteria), IDC_BLOCK_TYPE);
    grid->addWidget(m_comboBlockType, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(criteria);

    auto* content = new QGroupBox(QStringLiteral("Content of format string pool"), this);
    auto* rows = new QGridLayout(content);
    m_list = platform::ui::WithId(new QListWidget(content), IDC_LIST);
    rows->addWidget(m_list, 0, 0, 4, 2);
    m_btnDelete = Button(content, IDC_DELETE, QStringLiteral("Delete"));
    m_btnInfos = Button(content, IDC_INFOS, QStringLiteral("Infos"));
    rows->addWidget(m_btnDelete, 0, 2);
    rows->addWidget(m_btnInfos, 1, 2);
    rows->addWidget(new QLabel(QStringLiteral("String name"), content), 4, 0);
    m_editName = platform::ui::WithId(new QLineEdit(content), IDC_NAME);
    rosmet_dialogs::LimitTypedText(m_editName, kNameLimit);
    rows->addWidget(m_editName, 4, 1, 1, 2);
    auto* line = new QFrame(content);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rows->addWidget(line, 5, 0, 1, 3);
    rows->addWidget(new QLabel(QStringLiteral("String length"), content), 6, 0);
    m_length = platform::ui::WithId(new QLabel(content), IDC_LENGTH);
    rows->addWidget(m_length, 6, 1);
    rows->addWidget(new QLabel(QStringLiteral("Variable-free"), content), 7, 0);
    m_variables = platform::ui::WithId(new QLabel(content), IDC_VARIABLES);
    rows->addWidget(m_variables, 7, 1);
    rows->setColumnStretch(1, 1);
    layout->addWidget(content);

    auto* bottom = new QHBoxLayout;
    m_poolLabel =
        platform::ui::WithId(new QLabel(QStringLiteral("String pool"), this), IDC_POOL_LABEL);
    m_poolCount = platform::ui::WithId(new QLabel(this), IDC_POOL_COUNT);
    // Both labels stay hidden unless UpdateControls finds a pool to count.
    m_poolLabel->hide();
    m_poolCount->hide();
    bottom->addWidget(m_poolLabel);
    bottom->addWidget(m_poolCount);
    bottom->addStretch();
    m_btnAction = Button(this, IDC_ACTION, QString());
    m_btnClose = Button(this, IDC_CLOSE, QStringLiteral("(&C)Close"));
    bottom->addWidget(m_btnAction);
    bottom->addWidget(m_btnClose);
    layout->addLayout(bottom);
    m_btnDelete->setEnabled(false);
    m_btnInfos->setEnabled(false);
    m_btnAction->setEnabled(false);

    // The activated signal comes only from the user's choices, so FillCombos can set indexes
    // without starting these handlers. The list and name signals below also fire on changes made
    // by code, hence their m_updating test.
    connect(m_comboTemplate, &QComboBox::activated, this, [this] { OnSelChangeTemplate(); });
    connect(m_comboBlockType, &QComboBox::activated, this, [this] { OnSelChangeBlockType(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        if (!m_updating) OnSelChangeList();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_nMode == kLoad) OnOK();
    });
    connect(m_editName, &QLineEdit::textChanged, this, [this] {
        if (!m_updating) OnChangeName();
    });
    connect(m_btnAction, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_btnClose, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_btnInfos, &QPushButton::clicked, this, [this] { OnInfos(); });
}

CDlgPoolMgr::~CDlgPoolMgr() = default;

// The controls are filled before the base class runs the dialog, so it opens with its contents in
// place. OnInitDialog's result is not used.
int CDlgPoolMgr::DoModal() {
    OnInitDialog();
    return HookedDialog::DoModal();
}

// The name depends on the template and the direction as well as the number, so a type must be
// looked up together with the template it belongs to.
WString CDlgPoolMgr::GetBlockTypeName(int block_type, const WString& template_name) const {
    return rosmet::PoolBlockTypeName(rosmet::App().m_pTemplateManager.get(), block_type,
                                     template_name, m_key.direction);
}

// The order matters: FillCombos may replace the template name and block type that FillList filters
// by, and UpdateControls reads the row and name chosen after that.
bool CDlgPoolMgr::OnInitDialog() {
    FillCombos();
    FillList();
    m_btnAction->setText(Text(m_nMode == kLoad ? rosmet::IDS_POOL_LOAD : rosmet::IDS_POOL_SAVE));
    if (m_nMode == kLoad && m_list->count() > 0) {
        // With the signals blocked OnSelChangeList does not run, so the name is copied by hand.
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(0);
        m_pProps->name = W(m_list->item(0)->text());
    }
    UpdateControls();
    setWindowTitle(QStringLiteral("Format string pool ") +
                   Text(m_key.direction == 1 ? rosmet::IDS_POOL_OUTPUT_CAPTION
                                             : rosmet::IDS_POOL_INPUT_CAPTION));
    ShowName();
    const std::pair<QWidget*, unsigned> tips[] = {
        {m_btnAction, m_nMode == kSave ? rosmet::IDS_TIP_POOL_SAVE : rosmet::IDS_TIP_POOL_LOAD},
        {m_comboTemplate, rosmet::IDS_TIP_POOL_TEMPLATE},
        {m_comboBlockType, rosmet::IDS_TIP_POOL_BLOCK_TYPE},
        {m_list, rosmet::IDS_TIP_POOL_LIST},
        {m_btnInfos, rosmet::IDS_TIP_POOL_INFOS},
        {m_btnDelete, rosmet::IDS_TIP_POOL_DELETE},
        {m_editName, rosmet::IDS_TIP_POOL_NAME},
        {m_btnClose, rosmet::IDS_TIP_POOL_CLOSE},
    };
    for (const auto& [control, id] : tips) control->setToolTip(Text(id));
    return false;
}

// Save mode shows just the caller's template and type, both locked. Load mode collects what the
// pool's records offer and preselects the caller's values where they occur.
void CDlgPoolMgr::FillCombos() {
    const bool empty = !m_pPool || m_pPool->GetCount() == 0;
    if (empty) {
        m_comboTemplate->setEnabled(false);
        m_comboBlockType->setEnabled(false);
    }
    // The data block types are listed sorted, each name once, with the type of the first
    // string that brought it.
    auto add_block_type = [this](const QString& name, int block_type) {
        // MatchFixedString ignores case, so two names that differ only in case share one entry.
        if (name.isEmpty() || m_comboBlockType->findText(name, Qt::MatchFixedString) >= 0) return;
        // The position is found by walking past smaller names: "Footer" goes to index 1 between
        // "Data" and "Header".
        int at = 0;
        while (at < m_comboBlockType->count() && Before(m_comboBlockType->itemText(at), name)) ++at;
        m_comboBlockType->insertItem(at, name, block_type);
    };
    if (m_nMode == kSave) {
        m_comboTemplate->addItem(Q(m_pProps->template_name));
        m_comboTemplate->setCurrentIndex(0);
        m_comboTemplate->setEnabled(false);
        add_block_type(Q(GetBlockTypeName(m_key.block_type, m_pProps->template_name)),
                       m_key.block_type);
        // The type may have no name and so no entry; the index is then -1 and m_key.block_type
        // stays as it was passed in.
        m_comboBlockType->setCurrentIndex(m_comboBlockType->count() > 0 ? 0 : -1);
        m_comboBlockType->setEnabled(false);
        return;
    }
    const int count = m_pPool ? m_pPool->GetCount() : 0;
    // The pool keeps the position of this walk itself. The count bounds the loop, and a null
    // record ends it early.
    for (int i = 0; i < count; ++i) {
        const rosmet::PoolStringRecord* r = m_pPool->GetNextRecord();
        if (!r) break;
        const QString name = Q(r->GetTemplateName());
        if (m_comboTemplate->findText(name, Qt::MatchFixedString) < 0)
            m_comboTemplate->addItem(name);
        add_block_type(Q(GetBlockTypeName(r->GetBlockType(), r->GetTemplateName())),
                       r->GetBlockType());
    }
    if (m_comboTemplate->count() > 0) {
        // If the caller's template is not in the pool, the first entry is shown and template_name
        // follows it, so that the filter matches the display.
        const int at = m_comboTemplate->findText(Q(m_pProps->template_name), Qt::MatchFixedString);
        m_comboTemplate->setCurrentIndex(at >= 0 ? at : 0);
        if (at < 0) m_pProps->template_name = W(m_comboTemplate->itemText(0));
    }
    if (m_comboBlockType->count() > 0) {
        // The lookup goes by name because types of the same name share an entry. It needs the
        // template name settled just above. On a match m_key keeps its type; otherwise it takes
        // the first entry's.
        const int at = m_comboBlockType->findText(
            Q(GetBlockTypeName(m_key.block_type, m_pProps->template_name)), Qt::MatchFixedString);
        m_comboBlockType->setCurrentIndex(at >= 0 ? at : 0);
        if (at < 0) m_key.block_type = static_cast<uint8_t>(m_comboBlockType->itemData(0).toInt());
    }
}

// Lists the names of the strings that match m_key and the template name. A null pool or a failed
// search leaves the list empty. No row is current afterwards, so the caller has to choose one.
void CDlgPoolMgr::FillList() {
    QStringList names;
    if (m_pPool) {
        rosmet::PoolStringRecord* r = nullptr;
        if (m_pPool->FindFirst(m_key, m_pProps->template_name, &r) == rosmet::kOk)
            for (; r; r = m_pPool->FindNext()) names << Q(r->GetName());
    }
    // Sorted once rather than item by item: a pool of thousands fills at once.
    std::stable_sort(names.begin(), names.end(), Before);
    // Clearing the list would otherwise report a row change and run OnSelChangeList on a
    // half-filled list.
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_list->addItems(names);
}

// Compares whole names but ignores case, and returns the row or -1.
int CDlgPoolMgr::FindExact(const QString& name) const {
    for (int i = 0; i < m_list->count(); ++i)
        if (QString::compare(m_list->item(i)->text(), name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int CDlgPoolMgr::SelectedBlockType() const {
    return m_comboBlockType->currentIndex() >= 0 ? m_comboBlockType->currentData().toInt() : -1;
}

// The flag keeps setText from coming back through OnChangeName, and the comparison spares the
// cursor a jump to the end when nothing changed. The flag is cleared, not restored, so this must
// not be called inside another stretch that relies on it.
void CDlgPoolMgr::ShowName() {
    m_updating = true;
    if (m_editName->text() != Q(m_pProps->name)) m_editName->setText(Q(m_pProps->name));
    m_updating = false;
}

// Call this after the list, the row or the name has changed, since it reads all three. It also
// moves the focus and the default button.
void CDlgPoolMgr::UpdateControls() {
    if (m_pPool) {
        m_poolLabel->show();
        m_poolCount->show();
        m_poolCount->setText(QString::number(m_pPool->CountByType(m_key.direction, -1)));
    }
    const QListWidgetItem* selected = m_list->currentItem();
    rosmet::PoolStringRecord* r = nullptr;
    // The length and variable count change only when the selected row's record is found; without a
    // selection the labels keep their last values unless the list is empty.
    if (selected && m_pPool && m_pPool->Find(W(selected->text()), &r) == rosmet::kOk) {
        m_variables->setText(QString::number(r->GetVariableCount()));
        m_length->setText(QString::number(r->GetText().size()));
    }
    const bool load = m_nMode == kLoad;
    // With nothing listed there is nothing to delete or inspect. Load mode also drops the name, as
    // it must be one from the list.
    if (m_list->count() == 0) {
        m_length->clear();
        m_variables->clear();
        m_btnDelete->setEnabled(false);
        m_btnInfos->setEnabled(false);
        if (load) {
            m_pProps->name.clear();
            ShowName();
            m_btnAction->setEnabled(false);
        }
    } else if (load) {
        m_btnAction->setEnabled(true);
        m_btnDelete->setEnabled(true);
        m_btnInfos->setEnabled(true);
        // Focus and default go to the action button, so Enter loads the string at once.
        m_btnAction->setFocus();
        m_btnAction->setDefault(true);
    }
    if (load) {
        m_comboTemplate->setEnabled(m_comboTemplate->count() > 0);
        m_comboBlockType->setEnabled(m_comboBlockType->count() > 0);
        // In load mode the field only displays the name of the chosen row.
        m_editName->setEnabled(false);
    } else {
        m_editName->setEnabled(true);
        if (m_list->count() > 0) m_editName->setFocus();
        // A name is needed to pool a string: without one Close is the default and the action
        // button stays off.
        const bool named = !m_pProps->name.empty();
        m_btnAction->setEnabled(named);
        m_btnAction->setDefault(named);
        m_btnClose->setDefault(!named);
    }
}

// Load mode always needs a chosen row while there is one. In save mode, or with an empty list, no
// row is chosen, so the two buttons that act on a row go off.
void CDlgPoolMgr::ChooseFirstName() {
    if (m_nMode == kLoad && m_list->count() > 0) {
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(0);
        m_pProps->name = W(m_list->item(0)->text());
        ShowName();
    } else {
        m_btnDelete->setEnabled(false);
        m_btnInfos->setEnabled(false);
    }
}

// The block type box is not rebuilt here: the new template is combined with the type still shown.
// OnSelChangeBlockType fills the list again with that type and ends in UpdateControls.
void CDlgPoolMgr::OnSelChangeTemplate() {
    m_pProps->template_name = W(m_comboTemplate->currentText());
    FillList();
    ChooseFirstName();
    OnSelChangeBlockType();
}

// With no type selected, m_key keeps the last one and the list is filtered by that.
void CDlgPoolMgr::OnSelChangeBlockType() {
    if (m_comboBlockType->currentIndex() >= 0)
        m_key.block_type = static_cast<uint8_t>(m_comboBlockType->currentData().toInt());
    FillList();
    ChooseFirstName();
    UpdateControls();
}

// In save mode a click on a row only makes it available to Delete and Infos; the typed name is
// left alone. In load mode the row's name becomes the result.
void CDlgPoolMgr::OnSelChangeList() {
    if (m_nMode == kSave) {
        m_btnInfos->setEnabled(true);
        m_btnDelete->setEnabled(true);
    } else if (const QListWidgetItem* item = m_list->currentItem()) {
        m_pProps->name = W(item->text());
        ShowName();
    }
    UpdateControls();
}

// In load mode a name must begin some listed entry, whatever its case. With "Alpha" and "Beta"
// listed, "be" is kept, while "x" falls back to row 0 and the name "Alpha".
void CDlgPoolMgr::OnChangeName() {
    m_pProps->name = W(m_editName->text().left(kNameLimit));
    if (m_nMode == kLoad && m_list->count() > 0 && !m_pProps->name.empty()) {
        const QString name = Q(m_pProps->name);
        bool prefix = false;
        for (int i = 0; i < m_list->count() && !prefix; ++i)
            prefix = m_list->item(i)->text().startsWith(name, Qt::CaseInsensitive);
        if (!prefix) {
            const QSignalBlocker block(m_list);
            m_list->setCurrentRow(0);
            m_pProps->name = W(m_list->item(0)->text());
            ShowName();
        }
    }
    UpdateControls();
}

// The bracket must be a named local so that it lasts until the message box returns. The result is
// the id of the button pressed.
int CDlgPoolMgr::Ask(unsigned id, const WString& text, unsigned type) const {
    const ActiveBracket active;
    return platform::MessageBox({rosmet::ToUtf8(text), {}, type, id});
}

// Each refusal returns without accept(), which leaves the dialog open for another choice.
void CDlgPoolMgr::OnOK() {
    if (m_nMode == kLoad) {
        if (FindExact(Q(m_pProps->name)) < 0) {
            Ask(rosmet::IDS_POOL_INVALID_NAME, rosmet::LoadString(rosmet::IDS_POOL_INVALID_NAME),
                platform::MB_OK | platform::MB_ICONSTOP);
            return;
        }
        // The comparison is with the type the dialog was opened with, not m_key, which has
        // followed the combo box. Opened for type 2 with type 3 selected, it asks; only an answer
        // of No refuses.
        if (SelectedBlockType() != m_nOrigBlockType &&
            Ask(rosmet::IDS_POOL_TYPE_MISMATCH, rosmet::LoadString(rosmet::IDS_POOL_TYPE_MISMATCH),
                platform::MB_YESNO) == platform::IDNO)
            return;
        accept();
        return;
    }
    // The name is read from the field again because OnInfos assigns a record's properties over
    // m_pProps.
    m_pProps->name = W(m_editName->text().left(kNameLimit));
    if (m_pProps->name.empty()) return;  // a string is never pooled without a name
    // A null second argument makes this a pure test for existence. Agreeing only accepts the
    // dialog; the stored string is not touched here.
    if (m_pPool && m_pPool->Find(m_pProps->name, nullptr) == rosmet::kOk &&
        Ask(rosmet::IDS_POOL_OVERWRITE, rosmet::LoadString(rosmet::IDS_POOL_OVERWRITE),
            platform::MB_YESNO) == platform::IDNO)
        return;
    accept();
}

// Return, Enter and Escape are handled here and do not reach the base class. The action button's
// enabled state is not consulted, so OnOK has to reject empty or unknown names itself.
void CDlgPoolMgr::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter presses the default button: Close while it is the default, else the action.
            if (m_btnClose->isDefault())
                OnCancel();
            else
                OnOK();
            return;
        case Qt::Key_Escape:
            OnCancel();
            return;
        default:
            HookedDialog::keyPressEvent(e);
    }
}

void CDlgPoolMgr::OnDelete() {
    const QListWidgetItem* item = m_list->currentItem();
    if (!item || !m_pPool) return;
    // The name is copied now because the item is deleted further down.
    const WString name = W(item->text());
    const WString question = rosmet::LoadString(rosmet::IDS_POOL_REALLY_REMOVE) + name + u" ?";
    if (Ask(rosmet::IDS_POOL_REALLY_REMOVE, question,
            platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    if (m_pPool->Remove(name) != rosmet::kOk) {
        Ask(rosmet::IDS_POOL_REMOVE_ERROR, rosmet::LoadString(rosmet::IDS_POOL_REMOVE_ERROR),
            platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }
    {
        const QSignalBlocker block(m_list);
        // takeItem gives up ownership, so the item has to be deleted here; the pointer is invalid
        // from then on. The blocker keeps OnSelChangeList from running in between.
        delete m_list->takeItem(m_list->row(item));
        if (m_nMode == kLoad && m_list->count() > 0) {
            m_list->setCurrentRow(0);
            m_pProps->name = W(m_list->item(0)->text());
            ShowName();
        } else {
            m_list->setCurrentRow(-1);
        }
    }
    // In save mode UpdateControls turns these off only for an empty list, so they are switched off
    // here once no row is selected.
    if (m_nMode == kSave) {
        m_btnInfos->setEnabled(false);
        m_btnDelete->setEnabled(false);
    }
    UpdateControls();
    const int type = SelectedBlockType();
    // The count covers the type across templates, so a type leaves the box only with its last
    // string in this direction, even if the shown list emptied earlier.
    if (m_pPool->CountByType(m_key.direction, type) > 0) return;
    if (m_nMode == kSave && type == m_key.block_type) return;  // the string's own type stays
    const QSignalBlocker block(m_comboBlockType);
    m_comboBlockType->removeItem(m_comboBlockType->currentIndex());
    if (m_comboBlockType->count() == 0) {
        m_comboBlockType->setEnabled(false);
    } else {
        // The first type is shown; the list stays as it is until the user picks one.
        m_comboBlockType->setCurrentIndex(0);
        if (m_nMode == kLoad) m_comboBlockType->setEnabled(true);
    }
}

// m_pProps serves as the working copy for the properties dialog, so it holds the record's values
// even after a cancel. The record changes only on OK, and then just its author, description and
// creation date.
void CDlgPoolMgr::OnInfos() {
    const QListWidgetItem* item = m_list->currentItem();
    rosmet::PoolStringRecord* r = nullptr;
    if (!item || !m_pPool || m_pPool->Find(W(item->text()), &r) != rosmet::kOk) return;
    rosmet::PoolStringInfo info;
    r->GetInfo(info);
    *m_pProps = info;
    // The block type and length are filled in as display text, the type as the combo box shows it.
    m_pProps->block_type = W(m_comboBlockType->currentText());
    m_pProps->length = rosmet::ToW(static_cast<long long>(r->GetText().size()));
    CDlgPoolMgrProp dialog(m_pProps.get());
    if (dialog.DoModal() != platform::IDOK) return;
    r->SetAuthor(m_pProps->author);
    r->SetAbout(m_pProps->about);
    r->SetDateCreated(m_pProps->date_created);
    // The setters work on the record in place, so the pool is told of the change separately.
    m_pPool->SetModified();
}
