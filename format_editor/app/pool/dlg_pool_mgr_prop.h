#pragma once
// CDlgPoolMgrProp, dialog 165 "Format string property": one pooled string's descriptive texts;
// author and about can be changed, and an empty creation date is filled with today's.
#include "format_editor/model/pool_rules.h"
#include "hosting/ui/hooked_dialog.h"

class QLineEdit;
class QPlainTextEdit;

class CDlgPoolMgrProp : public hosting::ui::HookedDialog {
public:
    enum : int {
        IDD = 165,
        IDC_TEMPLATE = 1007,
        IDC_AUTHOR = 1015,
        IDC_ABOUT = 1017,
        IDC_NAME = 1018,
        IDC_BLOCK_TYPE = 1020,
        IDC_LENGTH = 1027,
        IDC_DATE_CREATED = 1031,
        kTextLimit = 127,
    };

    // The properties shown and, after OK, edited (not owned).
    explicit CDlgPoolMgrProp(rosmet::PoolStringProperties* props, QWidget* parent = nullptr);

    int DoModal() override;

protected:
    void accept() override;  // OnOK

private:
    void OnInitDialog();

    rosmet::PoolStringProperties* m_pProps;
    QLineEdit *m_template, *m_name, *m_blockType, *m_author, *m_date, *m_length;
    QPlainTextEdit* m_about;
};
