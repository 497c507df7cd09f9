#pragma once
// CDlgApplAssign, dialog 133 "Configure application software": assigns the template's
// application software to the output data-block strings of one data block type. Changes stay
// in working copies until "Confirm"; only the tree images follow them at once, and Cancel puts
// those back.
#include <functional>
#include <memory>
#include <vector>

#include "format_editor/app/dialogs/u2_list_box.h"
#include "format_editor/model/wtext.h"
#include "hosting/ui/hooked_dialog.h"

class QComboBox;
class QLabel;
class QListWidget;

namespace rosmet {
class CDocFormat;
class CFormatTemplate;
}  // namespace rosmet

class CDlgApplAssign : public hosting::ui::HookedDialog {
public:
    enum : int {
        IDD = 133,
        IDC_BLOCK_TYPE = 2030,
        IDC_FORMAT_STRING = 2012,
        IDC_AVAILABLE = 2014,
        IDC_ASSIGNED = 2013,
        IDC_ADD = 2015,
        IDC_REMOVE = 2016,
        IDC_ADD_ALL = 2017,
        IDC_REMOVE_ALL = 2018,
        kImageWithoutSoftware = 3,
        kImageWithSoftware = 4,
    };
    // Sets the image of the tree item of an item code.
    using SetItemImage = std::function<void(long code, int image)>;

    // For the string of `item_code`; `code_base` the millions part of the codes to build.
    CDlgApplAssign(rosmet::CDocFormat* doc_format, rosmet::CFormatTemplate* format_template,
                   long item_code, int code_base, SetItemImage set_image,
                   QWidget* parent = nullptr);
    ~CDlgApplAssign() override;

    // IDOK or IDCANCEL; IDCANCEL at once, without a window, when the type has no output string
    // with text.
    int DoModal() override;

    QComboBox* FormatStrings() const { return m_pCombo; }
    QListWidget* Available() const { return m_pAvailable; }
    QListWidget* Assigned() const { return m_pAssigned; }
    const std::vector<rosmet::WString>& WorkingIds() const { return m_assigned; }

    void OnSelchangeFormatString();
    void OnAdd();
    void OnRemove();
    void OnAddAll();
    void OnRemoveAll();

protected:
    // False when there is nothing to assign.
    bool OnInitDialog();
    void accept() override;  // "Confirm"
    void reject() override;  // Cancel

private:
    void AfterMove();
    long CodeAt(int index) const;

    int m_nCurSel = -1;
    int m_nBlockType = 0;
    long m_nItemCode;
    int m_nCodeBase;
    rosmet::CDocFormat* m_pDocFormat;
    rosmet::CFormatTemplate* m_pTemplate;
    SetItemImage m_setImage;
    std::unique_ptr<CU2ListBox> m_pLists;
    std::vector<rosmet::WString> m_assigned;

    QLabel* m_pBlockType = nullptr;
    QComboBox* m_pCombo = nullptr;
    QListWidget* m_pAvailable = nullptr;
    QListWidget* m_pAssigned = nullptr;
};
