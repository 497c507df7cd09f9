/*
 * Edits the object manager's current code in a modal form of four fields. DoModal fills the
 * controls from the manager and its template before the base class runs the dialog, so limits and
 * enabled fields follow the template at that moment. Each change of code, shortcut or type
 * validates again and switches the Confirm button. Confirm leads to OnOK, which trims and checks
 * the input once more, hands it to the manager's setters and then accepts; Cancel rejects without
 * storing anything.
 */
#include "codelist_editor/app/dialogs/dlg_code.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "codelist_editor/app/dialogs/dialog_rules.h"
#include "codelist_editor/app/dialogs/restricted_edit.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/qt_text.h"

namespace kelmo {

using platform::ui::Du;
using platform::ui::FromBytes;
using platform::ui::FromUtf8;
using platform::ui::ToBytes;
using platform::ui::WithId;

namespace {

// Builds an owning string before the temporary bytes go away, so the result stays valid even where
// Trim hands back a view.
std::string Trimmed(const QString& text) {
    return std::string(platform::Trim(ToBytes(text)));
}

}  // namespace

CDlgCode::CDlgCode(CCLObjectManager* objectManager, QWidget* parent)
    : HookedDialog(parent), m_pObjectManager(objectManager) {
    setWindowTitle(FromUtf8("Code Property"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(Du(0, 0, 176, 82).size());
    m_editCode = WithId(new CRestrictedEdit(this), IDC_CODE);
    m_pObjectType = WithId(new QComboBox(this), IDC_OBJECT_TYPE);
    m_editShortcut = WithId(new CRestrictedEdit(this), IDC_SHORTCUT);
    m_pDescription = WithId(new CRestrictedEdit(this), IDC_DESCRIPTION);
    m_pConfirm = WithId(new QPushButton(FromUtf8("Confirm"), this), 1);
    auto* cancel = WithId(new QPushButton(FromUtf8("Cancel"), this), 2);
    m_pConfirm->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(FromUtf8("Code"), this), 0, 0);
    grid->addWidget(new QLabel(FromUtf8("Type"), this), 0, 1);
    grid->addWidget(m_editCode, 1, 0);
    grid->addWidget(m_pObjectType, 1, 1);
    grid->addWidget(new QLabel(FromUtf8("Shorcuts"), this), 2, 0);
    grid->addWidget(new QLabel(FromUtf8("About"), this), 2, 1);
    grid->addWidget(m_editShortcut, 3, 0);
    grid->addWidget(m_pDescription, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pConfirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_pConfirm, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_editCode, &QLineEdit::textChanged, this, [this] { OnChangeInput(); });
    connect(m_editShortcut, &QLineEdit::textChanged, this, [this] { OnChangeInput(); });
    // The type decides whether a shortcut may be entered, so a change refreshes the shortcut field
    // as well as the Confirm button.
    connect(m_pObjectType, &QComboBox::currentIndexChanged, this, [this] {
        UpdateShortcutEnabling();
        OnChangeInput();
    });
}

CDlgCode::~CDlgCode() = default;

int CDlgCode::DoModal() {
    OnInitDialog();
    return HookedDialog::DoModal();
}

bool CDlgCode::OnInitDialog() {
    if (!m_pObjectManager) return true;
    const CCLTemplate& tpl = m_pObjectManager->GetTemplate();
    // Filling the controls would otherwise fire the change handlers on a half-filled form. With
    // the signals held back, UpdateShortcutEnabling and OnChangeInput have to be called by hand
    // further down. The description has no handler, so it needs no blocker.
    const QSignalBlocker block_code(m_editCode), block_short(m_editShortcut),
        block_type(m_pObjectType);

    m_editCode->m_nMaxLength = unsigned(tpl.CodeIdLength().GetValue());
    m_editCode->m_bExtendedChars = false;
    m_editCode->setText(FromBytes(m_pObjectManager->GetCurrentCode()));

    // The cast holds because the constructor creates this field as a CRestrictedEdit; another
    // widget type there would break it here.
    auto* description = static_cast<CRestrictedEdit*>(m_pDescription);
    description->m_nMaxLength = unsigned(tpl.CodeDescriptionMaxLength().GetValue());
    description->setText(FromBytes(m_pObjectManager->GetCurrentCodeDescription()));
    m_pDescription->setEnabled(tpl.CodeDescriptionOn().GetValue() != 0);

    m_pObjectType->setEnabled(tpl.CodeObjectTypeOn().GetValue() != 0);
    // Emptied first, so a second DoModal on the same object does not list the choices twice.
    m_pObjectType->clear();
    for (const std::string& name : ChoiceNames(tpl.CodeObjectType()))
        m_pObjectType->addItem(FromUtf8(name));
    const QString current = FromBytes(m_pObjectManager->GetCurrentCodeObjectType());
    for (int i = 0; i < m_pObjectType->count(); ++i) {
        // Matches by prefix without regard to case, and the first hit wins: "po" would select an
        // item "Point". An empty stored type is a prefix of any text and so takes the first item;
        // with no hit the combo box stays on the item it chose itself while being filled.
        if (m_pObjectType->itemText(i).startsWith(current, Qt::CaseInsensitive)) {
            m_pObjectType->setCurrentIndex(i);
            break;
        }
    }

    m_editShortcut->m_nEntryKind = CRestrictedEdit::kWholeNumber;
    m_editShortcut->m_nMaxLength = 2;
    m_editShortcut->m_bSigned = false;  // "-7" would be stored as 65529
    m_editShortcut->setText(FromBytes(m_pObjectManager->GetCurrentCodeShortcut()));
    UpdateShortcutEnabling();

    // An empty current code marks a new one. If the title string is missing, the title set in the
    // constructor stays.
    const unsigned title =
        m_pObjectManager->GetCurrentCode().empty() ? IDS_NEW_CODE : IDS_CODE_PROPERTY;
    if (const std::string text = Strings().Load(title); !text.empty())
        setWindowTitle(FromUtf8(text));
    OnChangeInput();
    m_editCode->setFocus();
    return true;
}

QString CDlgCode::SelectedObjectType() const {
    return m_pObjectType->currentIndex() >= 0 ? m_pObjectType->currentText() : QString();
}

void CDlgCode::UpdateShortcutEnabling() {
    if (!m_pObjectManager) return;
    m_editShortcut->setEnabled(
        IsShortcutEnabled(m_pObjectManager->GetTemplate(), ToBytes(SelectedObjectType())));
}

// Validates the text as typed; OnOK repeats the test on trimmed and normalised values, and that
// result decides.
void CDlgCode::OnChangeInput() {
    if (!m_pObjectManager) return;
    m_pConfirm->setEnabled(IsCodeInputValid(*m_pObjectManager, ToBytes(m_editShortcut->text()),
                                            ToBytes(m_editCode->text())));
}

void CDlgCode::OnOK() {
    if (!m_pObjectManager || !m_pDescription) return;
    const std::string code = Trimmed(m_editCode->text());
    if (code.empty()) return;
    const std::string description = Trimmed(m_pDescription->text());
    std::string shortcut = NormaliseShortcut(ToBytes(m_editShortcut->text()));
    const std::string objectType = ToBytes(SelectedObjectType());
    // Every field is checked before the first is stored, so a refusal changes nothing.
    try {
        if (!IsShortcutText(shortcut))
            CCLObjectManager::RaiseObjectError(CCLObjectException::kCode,
                                               CCLObjectException::kInvalid, shortcut);
        // Works out which field to blame. If the code equals the current one apart from case, it
        // cannot be the duplicate, so the shortcut is reported; the same goes for a changed
        // shortcut that is already in use. An unchanged shortcut does not count as taken: renaming
        // A1 to an existing B2 with the shortcut untouched reports B2.
        if (!IsCodeInputValid(*m_pObjectManager, shortcut, code)) {
            const bool own = platform::EqualsNoCase(code, m_pObjectManager->GetCurrentCode());
            const bool shortcutTaken = shortcut != m_pObjectManager->GetCurrentCodeShortcut() &&
                                       !m_pObjectManager->IsShortcutFree(shortcut, nullptr);
            if (shortcutTaken || own)
                CCLObjectManager::RaiseObjectError(CCLObjectException::kCode,
                                                   CCLObjectException::kInvalid, shortcut);
            CCLObjectManager::RaiseObjectError(CCLObjectException::kCode,
                                               CCLObjectException::kAlreadyExists, code);
        }
        m_pObjectManager->SetCurrentCode(code);
        m_pObjectManager->SetCurrentCodeDescription(description);
        m_pObjectManager->SetCurrentCodeShortcut(shortcut);
        m_pObjectManager->SetCurrentCodeObjectType(objectType);
    } catch (const CCLObjectException& e) {
        e.ReportError();
        return;
    }
    accept();
}

}  // namespace kelmo
