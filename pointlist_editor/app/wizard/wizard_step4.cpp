// Step 4: the template's name; Finish stores the template under it.
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>
#include <filesystem>

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/wizard/user_ascii_wizard.h"

using platform::ui::PropertySheet;
using platform::ui::WithId;

namespace {

// Lets the name field hold only what the template file can store under a name (blanks at the
// ends go at Finish); an empty field imports without storing.
class TemplateNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        const std::string name(platform::Trim(platform::ui::ToBytes(input)));
        return name.empty() || ostrin::IsValidTemplateName(name) ? Acceptable : Invalid;
    }
};

}  // namespace

CUserAsciiWizardPage4::CUserAsciiWizardPage4(CUserAsciiWizardSheet& sheet,
                                             CUserAsciiWizardPage3& step3)
    : PropertyPage(QStringLiteral("User-defined ASCII file import wizard - step 4")),
      m_sheet(sheet),
      m_step3(step3) {
    setObjectName(platform::ui::ControlName(IDD));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name the customized template"), this));
    auto* form = new QFormLayout;
    m_name = WithId(new QLineEdit(this), IDC_NAME);
    m_name->setValidator(new TemplateNameValidator(m_name));
    form->addRow(QStringLiteral("Template name"), m_name);
    layout->addLayout(form);
    m_previewArea = new QWidget(this);
    auto* area = new QVBoxLayout(m_previewArea);
    area->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_previewArea, 1);
    connect(m_name, &QLineEdit::textEdited, this, [this] { OnNameChanged(); });
}

bool CUserAsciiWizardPage4::OnInitDialog() {
    m_templates = ostrin::LoadTemplateList(m_sheet.TemplateFile());
    m_name->setMaxLength(20);
    const ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    if (!d.name.empty()) {
        m_name->setText(platform::ui::FromBytes(d.name));
        OnNameChanged();
    }
    return true;
}

bool CUserAsciiWizardPage4::OnSetActive() {
    if (CListWizardView* preview = m_step3.Preview()) {
        m_previewArea->layout()->addWidget(preview);
        preview->SetAssignmentMode(false);
        preview->show();
        preview->setFocus();
    }
    // Finish is there for every name: an empty one imports without storing, a stored one
    // asks before it is replaced, a new one is stored.
    m_sheet.SetWizardButtons(PropertySheet::kWizBack | PropertySheet::kWizFinish);
    return true;
}

void CUserAsciiWizardPage4::OnNameChanged() {
    m_sheet.SetWizardButtons(PropertySheet::kWizBack | PropertySheet::kWizFinish);
}

bool CUserAsciiWizardPage4::OnWizardFinish() {
    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    d.name = std::string(platform::Trim(platform::ui::ToBytes(m_name->text())));
    // The reader cuts the fields as the previews did: an unchecked "consecutive delimiter"
    // box keeps empty fields.
    d.keep_empty_fields = d.layout == 1 && !d.separators.empty();
    if (d.name.empty()) return true;  // imported without storing a template
    if (!ostrin::TemplateExists(m_templates, d.name))
        return Stored(ostrin::WriteTemplate(m_templates, d));
    if (m_sheet.Box(ostrin::IDS_TEMPLATE_EXISTS,
                    platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) != platform::IDOK)
        return false;
    // The old template goes and the new one comes in one write of the file.
    return Stored(ostrin::ReplaceTemplate(m_templates, d));
}

bool CUserAsciiWizardPage4::Stored(bool written) {
    if (written) return true;
    const std::string& file = m_sheet.TemplateFile();
    const std::string folder = platform::DirName(file);
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
        m_sheet.Box(ostrin::IDS_TEMPLATE_FOLDER_MISSING,
                    platform::MB_OK | platform::MB_ICONEXCLAMATION,
                    platform::ui::FromBytes(folder));
    else
        m_sheet.Box(ostrin::IDS_TEMPLATE_NOT_STORED, platform::MB_OK | platform::MB_ICONEXCLAMATION,
                    platform::ui::FromBytes(file));
    return false;
}
