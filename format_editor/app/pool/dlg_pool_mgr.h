#pragma once
// CDlgPoolMgr, dialog 164 "Format string pool": browses the pooled strings of one template and
// data block type, in load mode to choose the string that replaces the selected format string,
// in save mode to choose the name the selected format string is pooled under. Delete and Infos
// act on the pool at once; the chosen name is the dialog's result, the commands load and save.
#include <memory>

#include "format_editor/model/format.h"
#include "format_editor/model/pool_rules.h"
#include "hosting/ui/hooked_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace rosmet {
class CFormatStringPool;
}

class CDlgPoolMgr : public hosting::ui::HookedDialog {
public:
    enum : int {
        IDD = 164,
        IDC_ACTION = 1006,
        IDC_TEMPLATE = 1007,
        IDC_BLOCK_TYPE = 1008,
        IDC_LIST = 1009,
        IDC_INFOS = 1010,
        IDC_DELETE = 1011,
        IDC_NAME = 1013,
        IDC_POOL_COUNT = 1025,
        IDC_POOL_LABEL = 1026,
        IDC_LENGTH = 1028,
        IDC_VARIABLES = 1029,
        IDC_CLOSE = 2086,
        kNameLimit = 127,
    };
    enum Mode : int { kLoad = 0, kSave = 1 };

    CDlgPoolMgr(rosmet::CFormatStringPool* pool, const rosmet::WString& template_name,
                const rosmet::FormatStringKey& key, int mode, QWidget* parent = nullptr);
    ~CDlgPoolMgr() override;

    // IDOK when a name was confirmed, IDCANCEL otherwise; Delete and Infos stay either way.
    int DoModal() override;
    // The chosen name; null without properties.
    const rosmet::WString* GetName() const { return m_pProps ? &m_pProps->name : nullptr; }

    // The data block type name in a template for the key's direction.
    rosmet::WString GetBlockTypeName(int block_type, const rosmet::WString& template_name) const;

    QListWidget* List() const { return m_list; }
    QComboBox* Templates() const { return m_comboTemplate; }
    QComboBox* BlockTypes() const { return m_comboBlockType; }
    const rosmet::FormatStringKey& Key() const { return m_key; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool OnInitDialog();
    void FillCombos();
    void FillList();
    // The pool count, the selected string's details and the enabling and default-button rules.
    void UpdateControls();
    void ShowName();
    // A refilled list: in load mode its first name is chosen; otherwise nothing is selected to
    // delete or show.
    void ChooseFirstName();
    void OnSelChangeTemplate();
    void OnSelChangeBlockType();
    void OnSelChangeList();
    void OnChangeName();
    void OnOK();
    void OnCancel() { reject(); }
    void OnDelete();
    void OnInfos();
    int SelectedBlockType() const;
    // The list entry equal to `name` (case ignored, as the list box compares), or -1.
    int FindExact(const QString& name) const;
    int Ask(unsigned id, const rosmet::WString& text, unsigned type) const;

    QListWidget* m_list = nullptr;
    QComboBox* m_comboTemplate = nullptr;
    QComboBox* m_comboBlockType = nullptr;
    int m_nMode;
    rosmet::FormatStringKey m_key;
    std::unique_ptr<rosmet::PoolStringProperties> m_pProps;
    int8_t m_nOrigBlockType;
    QPushButton* m_btnAction = nullptr;
    rosmet::CFormatStringPool* m_pPool;

    QLineEdit* m_editName = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnInfos = nullptr;
    QPushButton* m_btnClose = nullptr;
    QLabel* m_poolLabel = nullptr;
    QLabel* m_poolCount = nullptr;
    QLabel* m_length = nullptr;
    QLabel* m_variables = nullptr;
    bool m_updating = false;
};
