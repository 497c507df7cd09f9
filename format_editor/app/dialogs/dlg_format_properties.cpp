/*
 * Builds a form of header texts, fills it from a format and writes three of them back when the
 * user confirms. SetFormat has to run before DoModal, because DoModal first copies the format's
 * texts into the string members and from there into the controls. On "Confirm" the path runs
 * backwards: controls to members, members to format, then the modified flag of the document. The
 * row table, the edit array and the load and store code share one index order, so a change to one
 * of them has to be made in all.
 */
#include "format_editor/app/dialogs/dlg_format_properties.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "format_editor/app/dialogs/dialog_text.h"
#include "format_editor/model/format.h"
#include "format_editor/model/format_editor_strings.h"
#include "platform/ui/control_id.h"
#include "platform/ui/document.h"

namespace {

using rosmet_dialogs::Q;
using rosmet_dialogs::W;

// The template's limit, within what the format keeps: a confirmed text is never cut.
constexpr int kLimit =
    std::min<int>(CDlgFormatProperties::kTextLimit, static_cast<int>(rosmet::kMaxNameText));

// One row of the form. The position of an entry in kFields is also its index in m_edits, and
// LoadControls and StoreControls rely on that position, not on the id.
struct Field {
    int id;
    const char* label;
    bool enabled;
    int limit;  // 0: none
};

// The single-line fields in the template's order; "About" (multi-line) stands after "Author".
// The shown-only fields take any length: they are not the user's to change.
constexpr Field kFields[] = {
    {CDlgFormatProperties::IDC_NAME, "Name:", false, 0},
    {CDlgFormatProperties::IDC_FORMAT_TYPE, "Format type", false, 0},
    {CDlgFormatProperties::IDC_INSTRUMENT, "Instrument type", false, 0},
    {CDlgFormatProperties::IDC_VERSION, "Version", false, 0},
    {CDlgFormatProperties::IDC_DATE_CREATED, "Date created", false, 0},
    {CDlgFormatProperties::IDC_AUTHOR, "Author", true, kLimit},
    {CDlgFormatProperties::IDC_COMPANY, "company", true, kLimit},
};

}  // namespace

CDlgFormatProperties::CDlgFormatProperties(QWidget* parent) : HookedDialog(parent) {
    setObjectName(platform::ui::ControlName(IDD));
    // No context-help button in the caption.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const Field& f = kFields[i];
        m_edits[i] = platform::ui::WithId(new QLineEdit(this), f.id);
        m_edits[i]->setEnabled(f.enabled);
        if (f.limit > 0) m_edits[i]->setMaxLength(f.limit);
        form->addRow(QString::fromLatin1(f.label), m_edits[i]);
        // The multi-line box is added during the Author pass so that its row falls between Author
        // and Company. It takes no slot in m_edits, so Company keeps index 6.
        if (f.id == IDC_AUTHOR) {
            m_about = platform::ui::WithId(new QPlainTextEdit(this), IDC_ABOUT);
            m_about->setTabChangesFocus(true);
            m_about->setMaximumHeight(m_about->fontMetrics().lineSpacing() * 4 + 12);
            // The edit control's limit: what goes over it is not taken.
            rosmet_dialogs::LimitPlainText(m_about, kLimit);
            form->addRow(QStringLiteral("About"), m_about);
        }
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = platform::ui::WithId(new QPushButton(QStringLiteral("Confirm")), 1);
    QPushButton* cancel = platform::ui::WithId(new QPushButton(QStringLiteral("Cancel")), 2);
    ok->setDefault(true);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgFormatProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgFormatProperties::reject);
    layout->addWidget(buttons);
    setWindowTitle(QStringLiteral("Property"));
}

void CDlgFormatProperties::SetFormat(rosmet::CFormatEx* format, const rosmet::WString& name,
                                     platform::ui::Document* document) {
    m_pFormat = format;
    m_pDocument = document;
    // An empty name is replaced here, so the caption set in OnInitDialog has the loaded string as
    // its suffix.
    m_strCaptionSuffix = name.empty() ? rosmet::LoadString(rosmet::IDS_CURRENT_FORMAT) : name;
}

int CDlgFormatProperties::DoModal() {
    // The controls are filled before the base class runs the dialog, and again on each call, so a
    // second DoModal starts from the format's present texts.
    OnInitDialog();
    return HookedDialog::DoModal();
}

void CDlgFormatProperties::OnInitDialog() {
    // Without a format the members stay as they are, the caption keeps its plain title, and
    // LoadControls still shows what the members hold.
    if (m_pFormat) {
        m_strAuthor = m_pFormat->GetAuthor();
        m_strAbout = m_pFormat->GetAbout();
        m_strCompany = m_pFormat->GetCompany();
        m_strDateCreated = m_pFormat->GetDateCreated();
        m_strInstrument = m_pFormat->GetInstrument();
        m_strName = m_pFormat->GetName();
        m_strVersion = m_pFormat->GetVersion();
        // Bit 0 of the presence value stands for output and bit 1 for input: 3 gives the in/out
        // text, 1 export, 2 import, and 0 the unknown text.
        const bool output = (m_pFormat->GetPresence() & 1) != 0;
        const bool input = (m_pFormat->GetPresence() & 2) != 0;
        m_strFormatType = rosmet::LoadString(output && input ? rosmet::IDS_IN_OUT_FORMAT
                                             : output        ? rosmet::IDS_EXPORT_FORMAT
                                             : input         ? rosmet::IDS_IMPORT_FORMAT
                                                             : rosmet::IDS_UNKNOWN_FORMAT);
        // The template's caption, then the suffix without a separator.
        setWindowTitle(QStringLiteral("Property") + Q(m_strCaptionSuffix));
    }
    LoadControls();
}

void CDlgFormatProperties::LoadControls() {
    // Same order as kFields: values[5] is the author and goes into m_edits[5], the edit made for
    // IDC_AUTHOR.
    const rosmet::WString* values[] = {&m_strName,    &m_strFormatType,  &m_strInstrument,
                                       &m_strVersion, &m_strDateCreated, &m_strAuthor,
                                       &m_strCompany};
    for (size_t i = 0; i < std::size(values); ++i) m_edits[i]->setText(Q(*values[i]));
    m_about->setPlainText(Q(m_strAbout));
}

void CDlgFormatProperties::StoreControls() {
    // Indexes 5 and 6 are the Author and Company rows of kFields. The disabled rows are not read
    // back.
    m_strAuthor = W(m_edits[5]->text());
    m_strCompany = W(m_edits[6]->text());
    // The cut at kLimit holds the stored text to the limit whatever the box contains.
    m_strAbout = W(m_about->toPlainText().left(kLimit));
}

void CDlgFormatProperties::accept() {
    StoreControls();
    if (m_pFormat) {
        // The comparison has to come before the setters; after them the format would equal the
        // members and no change would be seen.
        const bool changed = m_pFormat->GetAuthor() != m_strAuthor ||
                             m_pFormat->GetAbout() != m_strAbout ||
                             m_pFormat->GetCompany() != m_strCompany;
        m_pFormat->SetAuthor(m_strAuthor);
        m_pFormat->SetAbout(m_strAbout);
        m_pFormat->SetCompany(m_strCompany);
        // A confirmed change is a change of the document: closing it asks.
        if (changed && m_pDocument) m_pDocument->SetModifiedFlag(true);
    }
    // Ends the dialog after the format is up to date. Cancel goes to the inherited reject, so
    // nothing is stored on that path.
    HookedDialog::accept();
}
