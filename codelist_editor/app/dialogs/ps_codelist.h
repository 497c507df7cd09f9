#pragma once
// The code-list sheet: name and author (general page), modified time and folder (extended
// page, shown only) of the object manager's current code list. OK writes the general page.
#include <QString>
#include <string>

#include "platform/ui/property_sheet.h"

class QLabel;
class QLineEdit;

namespace kelmo {

class CCLObjectManager;
class CRestrictedEdit;
class CPSCodelist;

class CPPCodelistGeneral : public platform::ui::PropertyPage {
public:
    enum { IDD = 1002 };
    enum ControlId : int { IDC_NAME = 1059, IDC_AUTHOR = 1061 };

    explicit CPPCodelistGeneral(CCLObjectManager* objectManager);

    bool OnInitDialog() override;
    // Checks the name first; a refused one shows its message and keeps the sheet open.
    bool OnApply() override;

    int RecordedWidth() const { return m_nWidth; }

private:
    CRestrictedEdit* m_editName = nullptr;
    CRestrictedEdit* m_editAuthor = nullptr;
    CCLObjectManager* m_pObjectManager = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

class CPPCodelistExtended : public platform::ui::PropertyPage {
public:
    enum { IDD = 132 };
    enum ControlId : int { IDC_MODIFIED = 1062, IDC_FOLDER = 1084 };

    explicit CPPCodelistExtended(CCLObjectManager* objectManager);

    bool OnInitDialog() override;

    int RecordedWidth() const { return m_nWidth; }

private:
    QLabel* m_pModified = nullptr;
    QLineEdit* m_pFolder = nullptr;
    CCLObjectManager* m_pObjectManager = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

class CPSCodelist : public platform::ui::PropertySheet {
public:
    CPSCodelist(CCLObjectManager* objectManager, QWidget* parent = nullptr);
    ~CPSCodelist() override;

    // "Active" 0 for the run, 1 when the window goes; IDOK when OK was pressed.
    int DoModal() override;
    bool OnInitDialog() override;
    void OnDestroy() override;

    CPPCodelistGeneral* GeneralPage() const { return m_pGeneral; }
    CPPCodelistExtended* ExtendedPage() const { return m_pExtended; }

private:
    void FitToPages();

    CPPCodelistGeneral* m_pGeneral = nullptr;
    CPPCodelistExtended* m_pExtended = nullptr;
    CCLObjectManager* m_pObjectManager = nullptr;
};

// The login name of the user, "" when it cannot be read.
std::string LoginUserName();

}  // namespace kelmo
