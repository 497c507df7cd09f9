/*
 * Lets the user spread the template's optional application software over the format strings of one
 * data block type. OnInitDialog fills the combo with the non-empty strings and copies their
 * software ids into m_assigned, where entry i belongs to combo row i. Choosing a string rebuilds
 * the two lists from that copy; each move writes the second list back into it and updates the
 * item's image through the callback. The document format changes only in accept, while reject sets
 * the images back from what the format holds.
 */
#include "format_editor/app/dialogs/dlg_appl_assign.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "format_editor/model/doc_format.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/format_slots.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/utility.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"

namespace {

QString Q(const rosmet::WString& text) {
    return QString::fromStdU16String(text);
}

// The ids are stored one after the other without a separator, so each must take exactly three
// digits for ContainsId to find it.
rosmet::WString Id3(int id) {
    return rosmet::CUtility::IntToString(id, 3);
}

// Whether `id` (3 digits) is one of the groups of 3 the ids string is cut into from the front.
bool ContainsId(const rosmet::WString& ids, const rosmet::WString& id) {
    // Steps by whole groups: "101205" holds 101 and 205 but not 012, which a plain substring
    // search would find. A rest shorter than three characters is ignored.
    for (size_t at = 0; at + 3 <= ids.size(); at += 3)
        if (ids.compare(at, 3, id) == 0) return true;
    return false;
}

QPushButton* Button(QWidget* parent, int id, const char* text) {
    return platform::ui::WithId(new QPushButton(QString::fromLatin1(text), parent), id);
}

}  // namespace

// Only builds and connects the widgets. The combo and lists stay empty until DoModal calls
// OnInitDialog, which can fail, as a constructor could not report.
CDlgApplAssign::CDlgApplAssign(rosmet::CDocFormat* doc_format,
                               rosmet::CFormatTemplate* format_template, long item_code,
                               int code_base, SetItemImage set_image, QWidget* parent)
    : HookedDialog(parent),
      m_nBlockType(rosmet::CUtility::GetCodeThousands(static_cast<int>(item_code))),
      m_nItemCode(item_code),
      m_nCodeBase(code_base),
      m_pDocFormat(doc_format),
      m_pTemplate(format_template),
      m_setImage(std::move(set_image)) {
    setObjectName(platform::ui::ControlName(IDD));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Configure application software"));

    auto* layout = new QVBoxLayout(this);
    auto* criteria = new QGroupBox(QStringLiteral("Selection criteria"), this);
    auto* grid = new QGridLayout(criteria);
    grid->addWidget(new QLabel(QStringLiteral("Data block type"), criteria), 0, 0);
    m_pBlockType = platform::ui::WithId(new QLabel(criteria), IDC_BLOCK_TYPE);
    m_pBlockType->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    grid->addWidget(m_pBlockType, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Format string"), criteria), 1, 0);
    m_pCombo = platform::ui::WithId(new QComboBox(criteria), IDC_FORMAT_STRING);
    grid->addWidget(m_pCombo, 1, 1);
    layout->addWidget(criteria);

    auto* lists = new QHBoxLayout;
    auto* available = new QGroupBox(QStringLiteral("Optional application software"), this);
    m_pAvailable = platform::ui::WithId(new QListWidget(available), IDC_AVAILABLE);
    (new QVBoxLayout(available))->addWidget(m_pAvailable);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    // The buttons are not kept in variables; the connections below find them again by these ids.
    for (auto [id, text] : {std::pair{IDC_ADD, ">"}, std::pair{IDC_REMOVE, "<"},
                            std::pair{IDC_ADD_ALL, ">>"}, std::pair{IDC_REMOVE_ALL, "<<"}})
        moves->addWidget(Button(this, id, text));
    moves->addStretch();
    auto* assigned = new QGroupBox(QStringLiteral("Assign to this format string"), this);
    m_pAssigned = platform::ui::WithId(new QListWidget(assigned), IDC_ASSIGNED);
    (new QVBoxLayout(assigned))->addWidget(m_pAssigned);
    lists->addWidget(available);
    lists->addLayout(moves);
    lists->addWidget(assigned);
    layout->addLayout(lists);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = Button(this, 1, "Confirm");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(Button(this, 2, "Cancel"));
    layout->addLayout(buttons);

    connect(platform::ui::Control<QPushButton>(this, IDC_ADD), &QPushButton::clicked, this,
            &CDlgApplAssign::OnAdd);
    connect(platform::ui::Control<QPushButton>(this, IDC_REMOVE), &QPushButton::clicked, this,
            &CDlgApplAssign::OnRemove);
    connect(platform::ui::Control<QPushButton>(this, IDC_ADD_ALL), &QPushButton::clicked, this,
            &CDlgApplAssign::OnAddAll);
    connect(platform::ui::Control<QPushButton>(this, IDC_REMOVE_ALL), &QPushButton::clicked, this,
            &CDlgApplAssign::OnRemoveAll);
    connect(m_pAvailable, &QListWidget::itemDoubleClicked, this, [this] { OnAdd(); });
    connect(m_pAssigned, &QListWidget::itemDoubleClicked, this, [this] { OnRemove(); });
    connect(ok, &QPushButton::clicked, this, &CDlgApplAssign::accept);
    connect(platform::ui::Control<QPushButton>(this, 2), &QPushButton::clicked, this,
            &CDlgApplAssign::reject);
}

CDlgApplAssign::~CDlgApplAssign() = default;

int CDlgApplAssign::DoModal() {
    // When there is nothing to assign, the caller gets the same answer as from a cancelled dialog,
    // and no window is shown.
    if (!OnInitDialog()) return platform::IDCANCEL;
    return HookedDialog::DoModal();
}

long CDlgApplAssign::CodeAt(int index) const {
    return m_pCombo->itemData(index).toLongLong();
}

// Fails without a template, a format or a matching slot, and also when the slot has no string with
// text.
bool CDlgApplAssign::OnInitDialog() {
    if (!m_pTemplate || !m_pDocFormat) return false;
    rosmet::CFTFormat* slot = m_pTemplate->FindFormat(m_nBlockType, 1);
    if (!slot) return false;
    m_pBlockType->setText(Q(slot->m_strItem));
    const QString label = Q(rosmet::LoadString(rosmet::IDS_TREE_OUTPUT_STRING));
    for (int n = 1; n <= slot->m_nStrCount; ++n) {
        const int code = rosmet::CUtility::MakeCode(m_nCodeBase, slot->m_nID, n);
        rosmet::WString text, variables, ids;
        if (!m_pDocFormat->GetFormatString(static_cast<uint32_t>(code), text, variables, ids) ||
            text.empty())
            continue;
        // Row and m_assigned entry are added together and must stay in step. The label carries the
        // string number, not the row: if string 2 is empty, rows 0 and 1 read 1 and 3. The code
        // goes in as an int, the type findData searches with below.
        m_pCombo->addItem(label + QStringLiteral(" %1").arg(n), code);
        m_assigned.push_back(ids);
    }
    m_pLists = std::make_unique<CU2ListBox>(m_pAvailable, m_pAssigned);
    if (m_pCombo->count() == 0) return false;
    const int at = m_pCombo->findData(static_cast<int>(m_nItemCode));
    // An item code that is not among the rows, such as that of an empty string, falls back to the
    // first row.
    m_pCombo->setCurrentIndex(at >= 0 ? at : 0);
    // Called by hand, and connected only afterwards, so that filling the combo and setting its
    // index do not start the handler early; it needs m_pLists and the complete m_assigned.
    OnSelchangeFormatString();
    connect(m_pCombo, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeFormatString(); });
    return true;
}

void CDlgApplAssign::OnSelchangeFormatString() {
    m_nCurSel = m_pCombo->currentIndex();
    // Cleared before the index check, so that having no selection leaves both lists empty.
    m_pLists->ResetContent();
    if (m_nCurSel < 0 || m_nCurSel >= static_cast<int>(m_assigned.size())) return;
    const rosmet::WString& ids = m_assigned[static_cast<size_t>(m_nCurSel)];
    // GetNextAppl takes no position, so the template itself keeps track of the walk; do not start
    // another one inside this loop.
    for (rosmet::CFTAppl* appl = m_pTemplate->GetFirstAppl(); appl;
         appl = m_pTemplate->GetNextAppl()) {
        const rosmet::WString id = Id3(appl->m_nId);
        if (ContainsId(ids, id)) {
            m_pLists->AddToSecond(appl->m_nId, Q(appl->m_strItem));
            continue;
        }
        // Software of another string of this type is offered in neither list.
        bool elsewhere = false;
        // The selected string's own ids are searched too, without effect, as they were ruled out
        // above. With "101" on string 1 and "205" on string 2, choosing string 1 puts 101 in the
        // second list, leaves 205 out and offers 310 in the first.
        for (const rosmet::WString& other : m_assigned)
            elsewhere = elsewhere || ContainsId(other, id);
        if (!elsewhere) m_pLists->AddToFirst(appl->m_nId, Q(appl->m_strItem));
    }
}

// Rebuilds the ids from the whole second list instead of patching them, so one routine serves all
// four moves. Items 101 and 205 give "101205", in list order. The image changes at once, though
// the format is not yet written.
void CDlgApplAssign::AfterMove() {
    if (m_nCurSel < 0 || m_nCurSel >= static_cast<int>(m_assigned.size())) return;
    rosmet::WString ids;
    for (int id : CU2ListBox::Data(m_pAssigned)) ids += Id3(id);
    m_assigned[static_cast<size_t>(m_nCurSel)] = ids;
    if (m_setImage)
        m_setImage(CodeAt(m_nCurSel), ids.empty() ? kImageWithoutSoftware : kImageWithSoftware);
}

void CDlgApplAssign::OnAdd() {
    m_pLists->MoveToSecond();
    AfterMove();
}

void CDlgApplAssign::OnRemove() {
    m_pLists->MoveToFirst(-1);
    AfterMove();
}

void CDlgApplAssign::OnAddAll() {
    // Moves only what the first list offers, so software assigned to another string stays there.
    m_pLists->MoveAllToSecond();
    AfterMove();
}

void CDlgApplAssign::OnRemoveAll() {
    m_pLists->MoveAllToFirst();
    AfterMove();
}

void CDlgApplAssign::accept() {
    for (int i = 0; i < m_pCombo->count(); ++i) {
        const auto code = static_cast<uint32_t>(CodeAt(i));
        rosmet::WString text, variables, ids;
        // Text and variables are read back first because SetFormatString takes all three parts
        // together; only the ids are replaced. This covers every row, not just the selected one,
        // since the user may have edited several.
        m_pDocFormat->GetFormatString(code, text, variables, ids);
        m_pDocFormat->SetFormatString(code, text, variables, m_assigned[static_cast<size_t>(i)]);
    }
    HookedDialog::accept();
}

void CDlgApplAssign::reject() {
    // Nothing reaches the format; the tree shows the stored state again.
    for (int i = 0; i < m_pCombo->count(); ++i) {
        rosmet::WString text, variables, ids;
        // Reads the ids from the format, not from m_assigned, which still holds the abandoned
        // changes.
        m_pDocFormat->GetFormatString(static_cast<uint32_t>(CodeAt(i)), text, variables, ids);
        if (m_setImage)
            m_setImage(CodeAt(i), ids.empty() ? kImageWithoutSoftware : kImageWithSoftware);
    }
    HookedDialog::reject();
}
