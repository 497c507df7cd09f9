#pragma once
// CRosmetPropertySheet, the sheet of every settings command (format settings, default settings,
// one output variable's options), and the base of its pages. The pages reach the open format
// through the view that opened the sheet. A page applies what it shows on OK only: a tab
// change checks the page and Cancel leaves everything as it was; the sheet records whether OK
// changed anything, so the caller marks the document modified only then.
#include <QString>

#include "platform/ui/property_sheet.h"

class QBoxLayout;
class QCheckBox;
class QLineEdit;

namespace platform::ui {
class View;
}
namespace rosmet {
class CDocFormat;
class CFormatTemplate;
}  // namespace rosmet

class CRosmetPropertySheet : public platform::ui::PropertySheet {
public:
    // `owner` is the tree or editor view that opens the sheet; `parent` its widget.
    CRosmetPropertySheet(unsigned caption_id, platform::ui::View* owner, QWidget* parent,
                         int first_page = 0);

    // "Active" 0 for the run, 1 when the window has gone.
    int DoModal() override;
    bool OnInitDialog() override;
    void OnDestroy() override;

    rosmet::CDocFormat* GetDocFormat() const;
    rosmet::CFormatTemplate* GetTemplate() const;

    // A page's OK changed the format, a variable or the profile.
    void NoteChange() { m_bChanged = true; }
    bool Changed() const { return m_bChanged; }

private:
    platform::ui::View* m_pOwnerView;
    int m_nFirstPage;
    bool m_bChanged = false;
};

class CRosmetPage : public platform::ui::PropertyPage {
public:
    enum : int { IDC_APPLY_TO_ALL = 2073, IDC_AVAILABLE = 2074 };

    bool ApplyToAll() const { return m_bApplyToAll; }

protected:
    CRosmetPage(int template_id, const QString& title);

    CRosmetPropertySheet* RosmetSheet() const;
    // The group "Available" with "Apply to each format", which starts unchecked at every
    // showing (ResetApplyToAll).
    void AddApplyToAll(QBoxLayout* layout);
    void ResetApplyToAll();
    // A refused field: the message, the field focused; false, so the page stays.
    bool Refuse(QWidget* field, unsigned id, const QString& text) const;
    // A whole-number edit: empty gives `empty_value` when that is allowed, else a refusal.
    bool ReadWhole(QLineEdit* edit, long long min, long long max, bool empty_allowed,
                   long long empty_value, long long& value) const;

    bool m_bApplyToAll = false;
    QCheckBox* m_checkApplyToAll = nullptr;
};
