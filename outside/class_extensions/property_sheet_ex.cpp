/*
 * Ties checked edit fields to the OK button of a property sheet. AddPicEdit registers a field,
 * each change of its text runs EnableOkButton, and that asks OnEnableOk of this page and of the
 * other initialized pages before it sets the button. The sheet class adjusts the buttons, picks
 * the first page and holds an ActiveBracket during the modal run.
 */
#include "outside/class_extensions/property_sheet_ex.h"

#include <QPushButton>

#include "hosting/active_bracket.h"
#include "platform/ui/control_id.h"

CPropertyPageEx::CPropertyPageEx(const QString& title, QWidget* parent)
    : platform::ui::PropertyPage(title, parent) {}

CPicEdit* CPropertyPageEx::AddPicEdit(int id, const PicEditSpec& spec) {
    CPicEdit* edit = platform::ui::Control<CPicEdit>(this, id);
    if (!edit) return nullptr;
    edit->SetSpec(spec);
    // A field registered before keeps its one connection, so a second call for the same id changes
    // the spec without evaluating OK twice per change.
    if (!fields_.count(id))
        connect(edit, &QLineEdit::textChanged, this, [this] { EnableOkButton(); });
    fields_[id] = edit;
    return edit;
}

CPicEdit* CPropertyPageEx::PicEdit(int id) const {
    const auto it = fields_.find(id);
    return it == fields_.end() ? nullptr : it->second;
}

void CPropertyPageEx::AllowEmptyField(int id, bool allow) {
    if (CPicEdit* edit = PicEdit(id)) edit->AllowEmpty(allow);
}

bool CPropertyPageEx::OnEnableOk() {
    // A disabled field is not the user's to mend.
    for (const auto& [id, edit] : fields_)
        if (edit->isEnabled() && !edit->IsValidEntry()) return false;
    return true;
}

void CPropertyPageEx::EnableOkButton() {
    platform::ui::PropertySheet* sheet = Sheet();
    if (!sheet) return;
    bool ok = OnEnableOk();
    // The loop stops at the first page that refuses. Pages not yet initialized are passed over, so
    // they can't hold OK back.
    for (int i = 0; ok && i < sheet->PageCount(); ++i) {
        auto* page = dynamic_cast<CPropertyPageEx*>(sheet->Page(i));
        if (page && page != this && page->Initialized()) ok = page->OnEnableOk();
    }
    if (QPushButton* button = sheet->Button(platform::ui::PropertySheet::kOk))
        button->setEnabled(ok);
}

bool CPropertyPageEx::OnSetActive() {
    EnableOkButton();
    return true;
}

CPropertySheetEx::CPropertySheetEx(const QString& caption, QWidget* parent, int select_page)
    : platform::ui::PropertySheet(caption, parent), start_page_(select_page) {
    ShowHelpButton(false);
}

void CPropertySheetEx::RemoveApplyButton(bool remove) {
    ShowApplyButton(!remove);
}

void CPropertySheetEx::RemoveOKButton(bool remove) {
    if (QPushButton* b = Button(kOk)) b->setVisible(!remove);
}

void CPropertySheetEx::RenameApplyButton(const QString& text) {
    if (QPushButton* b = Button(kApply)) b->setText(text);
}

void CPropertySheetEx::RenameCancelButton(const QString& text) {
    if (QPushButton* b = Button(kCancel)) b->setText(text);
}

bool CPropertySheetEx::OnInitDialog() {
    // A start page that is out of range or refuses to become active falls back to page 0.
    if (start_page_ >= 0 && start_page_ < PageCount() && SetActivePage(start_page_)) return true;
    return SetActivePage(0);
}

int CPropertySheetEx::DoModal() {
    ActiveBracket active;
    return platform::ui::PropertySheet::DoModal();
}
