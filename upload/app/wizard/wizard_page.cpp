// The look every wizard page shares and its way to the sheet.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "upload/app/wizard/inst_wizard_sheet.h"
#include "upload/app/wizard/wizard_pages.h"
#include "upload/app/wizard/wizard_pictures.h"

// The template id becomes the object name, by which a page can be identified from outside. What a
// page adds to body_ stands above the two fixed lines, because body_ comes first in the column.
CInstWizardPage::CInstWizardPage(int template_id, const QString& caption, bool fixed_lines)
    : PropertyPage(caption) {
    setObjectName(QString::number(template_id));
    auto* row = new QHBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(ulmar::WizardPicture());
    picture->setAlignment(Qt::AlignTop);
    row->addWidget(picture);
    auto* column = new QVBoxLayout;
    body_ = new QVBoxLayout;
    column->addLayout(body_, 1);
    if (fixed_lines) {
        column->addStretch();
        for (const char* line : {"click \"cancel\" to exit the software installation wizard.",
                                 "click \"next\" to continue the software installation."}) {
            auto* label = new QLabel(QString::fromUtf8(line), this);
            label->setWordWrap(true);
            column->addWidget(label);
        }
    }
    row->addLayout(column, 1);
}

// The cast is unchecked, so the pages must be added to a CInstWizardPropertySheet and to no other
// kind of sheet. A null sheet stays null, which ShowRoutePage tests for.
CInstWizardPropertySheet* CInstWizardPage::Wizard() const {
    return static_cast<CInstWizardPropertySheet*>(Sheet());
}

// Without a sheet the call is dropped, so there is no need to test for one first.
void CInstWizardPage::SetWizardButtons(unsigned flags) const {
    if (Sheet()) Sheet()->SetWizardButtons(flags);
}

void CInstWizardPage::ShowPage(platform::ui::PropertyPage* page) const {
    if (!Sheet()) return;
    Sheet()->SetActivePage(page);
    Sheet()->update();
}

void CInstWizardPage::ShowRoutePage(int index) const {
    if (Wizard()) Wizard()->ShowRoutePage(index);
}

// Texts stand one below the other in the order of the calls.
void CInstWizardPage::AddText(const QString& text) {
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    body_->addWidget(label);
}
