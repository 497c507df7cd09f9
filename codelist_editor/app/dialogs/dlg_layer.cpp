/*
 * Asks for the name of the object manager's current layer in a modal form with one field. DoModal
 * loads the name and the template's length limit before the dialog runs, and Confirm passes the
 * trimmed text to RenameCurrentLayer. The dialog accepts once the rename goes through or the name
 * is unchanged; after a refusal it stays open.
 */
#include "codelist_editor/app/dialogs/dlg_layer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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

CDlgLayer::CDlgLayer(CCLObjectManager* objectManager, QWidget* parent)
    : HookedDialog(parent), m_pObjectManager(objectManager) {
    setWindowTitle(FromUtf8("Layer Name："));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(Du(0, 0, 180, 44).size());
    m_editName = WithId(new CRestrictedEdit(this), IDC_LAYER_NAME);
    auto* label = new QLabel(FromUtf8("&Layer Name:"), this);
    // Makes Alt+L, the mnemonic in the label, put the focus in the name field.
    label->setBuddy(m_editName);
    auto* confirm = WithId(new QPushButton(FromUtf8("Confirm"), this), 1);
    auto* cancel = WithId(new QPushButton(FromUtf8("Cancel"), this), 2);
    confirm->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_editName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(confirm, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

CDlgLayer::~CDlgLayer() = default;

int CDlgLayer::DoModal() {
    OnInitDialog();
    return HookedDialog::DoModal();
}

bool CDlgLayer::OnInitDialog() {
    if (!m_pObjectManager) return true;
    // Read once for two uses: the text of the field and the choice of title, where an empty name
    // means a new layer.
    const std::string name = m_pObjectManager->GetCurrentLayerName();
    m_editName->m_bExtendedChars = false;
    m_editName->m_nMaxLength =
        unsigned(m_pObjectManager->GetTemplate().LayerNameLength().GetValue());
    m_editName->setText(FromBytes(name));
    const std::string title = Strings().Load(name.empty() ? IDS_NEW_LAYER : IDS_LAYER_PROPERTIES);
    if (!title.empty()) setWindowTitle(FromUtf8(title));
    m_editName->setFocus();
    return true;
}

void CDlgLayer::OnOK() {
    if (!m_pObjectManager) return;
    const std::string name(platform::Trim(ToBytes(m_editName->text())));
    if (name.empty()) return;
    // An unchanged name closes the dialog as a success without a rename. The comparison follows
    // trimming and is case-sensitive: " Roads " equals a stored "Roads", while "roads" goes on to
    // RenameCurrentLayer.
    if (name == m_pObjectManager->GetCurrentLayerName()) {
        accept();
        return;
    }
    try {
        m_pObjectManager->RenameCurrentLayer(name);
    } catch (const CCLObjectException& e) {
        e.ReportError();  // the refusal is shown; the dialog stays for another name
        return;
    }
    accept();
}

}  // namespace kelmo
