/*
 * Runs the modal settings sheet and gives its pages their shared services. DoModal clears the
 * change record and writes 0 to the active flag, and OnDestroy writes 1 back. Pages reach the open
 * format and its template through the owner view's document. The page base keeps the apply-to-all
 * choice and turns a bad number field into a message, a focused field and a false result, which
 * the page's check or apply hands on.
 */
#include "format_editor/app/settings/rosmet_property_sheet.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include "format_editor/app/dialogs/dialog_text.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/model/settings_fields.h"
#include "hosting/active_flags.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/document.h"
#include "platform/ui/qt_text.h"

CRosmetPropertySheet::CRosmetPropertySheet(unsigned caption_id, platform::ui::View* owner,
                                           QWidget* parent, int first_page)
    : PropertySheet(rosmet_dialogs::Text(caption_id), parent),
      m_pOwnerView(owner),
      m_nFirstPage(first_page) {
    setObjectName(QStringLiteral("CRosmetPropertySheet"));
}

int CRosmetPropertySheet::DoModal() {
    SetLauncherActiveFlag(0);
    // Cleared at each run, so Changed() tells of this run and not of an earlier one on the same
    // sheet.
    m_bChanged = false;
    // Pages apply on OK only: an Apply button would store them before the sheet is confirmed.
    ShowApplyButton(false);
    return PropertySheet::DoModal();  // OnDestroy writes 1 when the window has gone
}

bool CRosmetPropertySheet::OnInitDialog() {
    ShowHelpButton(false);
    return SetActivePage(m_nFirstPage);
}

void CRosmetPropertySheet::OnDestroy() {
    SetLauncherActiveFlag(1);
}

rosmet::CDocFormat* CRosmetPropertySheet::GetDocFormat() const {
    // The result is null when the sheet has no owner view or the view's document is of another
    // class, so callers have to test it.
    auto* doc = m_pOwnerView ? dynamic_cast<CROSMETDoc*>(m_pOwnerView->GetDocument()) : nullptr;
    return doc ? &doc->GetDocFormat() : nullptr;
}

rosmet::CFormatTemplate* CRosmetPropertySheet::GetTemplate() const {
    auto* doc = m_pOwnerView ? dynamic_cast<CROSMETDoc*>(m_pOwnerView->GetDocument()) : nullptr;
    return doc ? doc->GetTemplate() : nullptr;
}

CRosmetPage::CRosmetPage(int template_id, const QString& title) : PropertyPage(title) {
    setObjectName(platform::ui::ControlName(template_id));
}

CRosmetPropertySheet* CRosmetPage::RosmetSheet() const {
    return dynamic_cast<CRosmetPropertySheet*>(Sheet());
}

void CRosmetPage::AddApplyToAll(QBoxLayout* layout) {
    auto* group =
        platform::ui::WithId(new QGroupBox(QStringLiteral("Available"), this), IDC_AVAILABLE);
    m_checkApplyToAll = platform::ui::WithId(
        new QCheckBox(QStringLiteral("Apply to each format"), group), IDC_APPLY_TO_ALL);
    (new QVBoxLayout(group))->addWidget(m_checkApplyToAll);
    layout->addWidget(group);
    // The clicked signal comes from the user and not from setChecked, so ResetApplyToAll can clear
    // box and flag without this toggle turning the flag on again. The toggle does not read the
    // box, so the two must start out equal.
    connect(m_checkApplyToAll, &QCheckBox::clicked, this,
            [this] { m_bApplyToAll = !m_bApplyToAll; });
}

void CRosmetPage::ResetApplyToAll() {
    m_bApplyToAll = false;
    if (m_checkApplyToAll) m_checkApplyToAll->setChecked(false);
}

bool CRosmetPage::Refuse(QWidget* field, unsigned id, const QString& text) const {
    platform::MessageBox(
        {platform::ui::ToUtf8(text), {}, platform::MB_OK | platform::MB_ICONEXCLAMATION, id});
    if (field) field->setFocus();
    // A field that is no line edit, such as the list of the flags page, gets the focus but has no
    // text to select.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    return false;
}

// The text is trimmed first, so a field of blanks counts as empty. An allowed empty field gives
// `empty_value` without a range test, which lets the length fields use -1 although their minimum
// is 0 or 1.
bool CRosmetPage::ReadWhole(QLineEdit* edit, long long min, long long max, bool empty_allowed,
                            long long empty_value, long long& value) const {
    const QString text = edit->text().trimmed();
    if (text.isEmpty() && empty_allowed) {
        value = empty_value;
        return true;
    }
    const rosmet::FieldCheck check =
        rosmet::ParseWholeField(rosmet_dialogs::W(text), min, max, value);
    if (check == rosmet::FieldCheck::kOk) return true;
    const unsigned id = check == rosmet::FieldCheck::kNotANumber ? rosmet::IDS_ENTER_INTEGER
                                                                 : rosmet::IDS_ENTER_INTEGER_RANGE;
    return Refuse(
        edit, id,
        rosmet_dialogs::Q(rosmet::FieldMessage(check, true, rosmet::ToW(min), rosmet::ToW(max))));
}
