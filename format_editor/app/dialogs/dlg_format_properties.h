#pragma once
// CDlgFormatProperties, dialog 229 "Property": the header texts of the open format; author,
// company and about can be changed, the others are shown only. A change confirmed with OK goes
// into the format and marks the document modified.
#include <QString>

#include "format_editor/model/wtext.h"
#include "hosting/ui/hooked_dialog.h"

class QLineEdit;
class QPlainTextEdit;

namespace platform::ui {
class Document;
}
namespace rosmet {
class CFormatEx;
}

class CDlgFormatProperties : public hosting::ui::HookedDialog {
public:
    enum : int {
        IDD = 229,
        IDC_AUTHOR = 2083,
        IDC_ABOUT = 2078,
        IDC_COMPANY = 2082,
        IDC_DATE_CREATED = 2081,
        IDC_INSTRUMENT = 2080,
        IDC_NAME = 2085,
        IDC_FORMAT_TYPE = 2079,
        IDC_VERSION = 2084,
        kTextLimit = 200,
    };

    explicit CDlgFormatProperties(QWidget* parent = nullptr);

    // The format shown (may be null: nothing is loaded or stored), the caption suffix (empty:
    // "current format") and the document a confirmed change marks modified (may be null).
    void SetFormat(rosmet::CFormatEx* format, const rosmet::WString& name,
                   platform::ui::Document* document = nullptr);

    int DoModal() override;

    // The members, as the controls show them.
    rosmet::WString m_strAuthor, m_strAbout, m_strCompany, m_strDateCreated, m_strInstrument,
        m_strName, m_strFormatType, m_strVersion;

protected:
    void OnInitDialog();
    void accept() override;  // OnOK

private:
    void LoadControls();
    void StoreControls();

    rosmet::CFormatEx* m_pFormat = nullptr;
    platform::ui::Document* m_pDocument = nullptr;
    rosmet::WString m_strCaptionSuffix;
    QLineEdit* m_edits[7] = {};
    QPlainTextEdit* m_about = nullptr;
};
