/*
 * Lays out the property form of one pooled string and carries its texts between the caller's
 * record and the widgets. The constructor only builds the fields; DoModal fills them from the
 * record before the dialog runs, and accept writes about, author and date back. The record is not
 * copied, so it must outlive the dialog, and a creation date filled in on opening stays in it even
 * after Cancel.
 */
#include "format_editor/app/pool/dlg_pool_mgr_prop.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "format_editor/app/dialogs/dialog_text.h"
#include "format_editor/model/utility.h"
#include "platform/ui/control_id.h"

using rosmet_dialogs::Q;
using rosmet_dialogs::W;

namespace {

// The label is read as Latin-1, so it must not hold UTF-8 text beyond ASCII. A field passed as not
// enabled only shows its value.
QLineEdit* Field(QWidget* parent, QFormLayout* form, int id, const char* label, bool enabled) {
    auto* edit = platform::ui::WithId(new QLineEdit(parent), id);
    edit->setEnabled(enabled);
    form->addRow(QString::fromLatin1(label), edit);
    return edit;
}

}  // namespace

CDlgPoolMgrProp::CDlgPoolMgrProp(rosmet::PoolStringProperties* props, QWidget* parent)
    : HookedDialog(parent), m_pProps(props) {
    setObjectName(platform::ui::ControlName(IDD));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Format string property"));
    auto* layout = new QVBoxLayout(this);

    auto* string = new QGroupBox(QStringLiteral("Format string"), this);
    auto* string_form = new QFormLayout(string);
    m_template = Field(string, string_form, IDC_TEMPLATE, "Template", false);
    m_name = Field(string, string_form, IDC_NAME, "Name:", false);
    m_blockType = Field(string, string_form, IDC_BLOCK_TYPE, "Data block type", false);
    layout->addWidget(string);

    auto* context = new QGroupBox(QStringLiteral("Context"), this);
    auto* context_form = new QFormLayout(context);
    m_about = platform::ui::WithId(new QPlainTextEdit(context), IDC_ABOUT);
    m_about->setTabChangesFocus(true);
    // Four text lines plus 12 pixels: a line spacing of 15 gives a height of 72.
    m_about->setMaximumHeight(m_about->fontMetrics().lineSpacing() * 4 + 12);
    rosmet_dialogs::LimitPlainText(m_about, kTextLimit);
    context_form->addRow(QStringLiteral("About"), m_about);
    layout->addWidget(context);

    auto* infos = new QGroupBox(QStringLiteral("Infos"), this);
    auto* infos_form = new QFormLayout(infos);
    m_author = Field(infos, infos_form, IDC_AUTHOR, "Author", true);
    rosmet_dialogs::LimitTypedText(m_author, kTextLimit);
    m_date = Field(infos, infos_form, IDC_DATE_CREATED, "Date created", false);
    m_length = Field(infos, infos_form, IDC_LENGTH, "Length ", false);
    layout->addWidget(infos);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = platform::ui::WithId(new QPushButton(QStringLiteral("OK")), 1);
    ok->setDefault(true);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(platform::ui::WithId(new QPushButton(QStringLiteral("Cancel")), 2),
                       QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPoolMgrProp::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPoolMgrProp::reject);
    layout->addWidget(buttons);
}

// The fields are filled here and not in the constructor, so each run starts from the record's
// current texts.
int CDlgPoolMgrProp::DoModal() {
    OnInitDialog();
    return HookedDialog::DoModal();
}

void CDlgPoolMgrProp::OnInitDialog() {
    // Without a record the dialog still opens, with blank fields, and accept then has nothing to
    // write.
    if (!m_pProps) return;
    if (m_pProps->date_created.empty()) m_pProps->date_created = rosmet::CUtility::TodayText();
    m_template->setText(Q(m_pProps->template_name));
    m_name->setText(Q(m_pProps->name));
    m_blockType->setText(Q(m_pProps->block_type));
    m_about->setPlainText(Q(m_pProps->about));
    m_author->setText(Q(m_pProps->author));
    m_date->setText(Q(m_pProps->date_created));
    m_length->setText(Q(m_pProps->length));
}

void CDlgPoolMgrProp::accept() {
    if (m_pProps) {
        // The cut applies to whatever the widget holds: 130 UTF-16 units become 127.
        m_pProps->about = W(m_about->toPlainText().left(kTextLimit));
        m_pProps->author = W(m_author->text().left(kTextLimit));
        // The date field is disabled, so this writes back the text put there on opening.
        m_pProps->date_created = W(m_date->text());
    }
    HookedDialog::accept();
}
