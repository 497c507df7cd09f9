/*
 * Declares a sheet that holds the data and a page that holds the widgets. The page works on the
 * sheet's public fields through a back pointer: name and choices go into them as they change, the
 * default text when CollectDefault runs. StoreAttribute then passes the fields to the object
 * manager as one row.
 */
#pragma once
// The attribute sheet: name, kind, value type and default of the object manager's current
// attribute. The sheet keeps the edited row in its own fields and stores it on OK.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/property_sheet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kelmo {

class CCLObjectManager;
class CRestrictedEdit;
class CPSAttribute;

class CPPAttributeGeneral : public platform::ui::PropertyPage {
public:
    enum { IDD = 106 };
    // The constructor gives these ids to the widgets, and OnInitDialog finds the name and kind
    // labels again by them.
    enum ControlId : int {
        IDC_SPIN = 1004,
        IDC_KIND = 1008,
        IDC_VALUE_TYPE = 1009,
        IDC_VALUE_REGION = 1010,
        IDC_NAME = 1013,
        IDC_NAME_LABEL = 1014,
        IDC_KIND_LABEL = 1015,
        IDC_DEFAULT_LABEL = 1020,
        IDC_DEFAULT = 1022,
    };

    explicit CPPAttributeGeneral(CPSAttribute* sheet);

    bool OnInitDialog() override;
    // Needs the kind list that OnInitDialog fills, so it must not be called earlier.
    virtual void InitPage();
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnApply() override;

    void ShowDefault();
    void CollectDefault();
    void OnSelchangeKind();
    void OnSelchangeValueType();
    void OnChangeName();

private:
    void ApplySwitches();
    void ApplyDefaultSwitch(bool editable);
    void SelectKind(const std::string& kindName);
    void ApplyValueType(const std::string& valueTypeName);
    void ApplyValueRegion(const std::string& regionName, const std::string& defaultText);
    void SetDefaultEntry(int valueType, bool clear);
    void UpdateOk();
    int RegionIndex(const std::string& name) const;
    int ValueTypeIndex(const std::string& name) const;

    QComboBox* m_pValueType = nullptr;
    QComboBox* m_pValueRegion = nullptr;
    QComboBox* m_pKind = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    QLineEdit* m_pName = nullptr;
    CRestrictedEdit* m_editDefault = nullptr;
    QSpinBox* m_pSpin = nullptr;
    // Not owned. The sheet owns the page, so this pointer outlasts it.
    CPSAttribute* m_pSheet = nullptr;
};

class CPSAttribute : public platform::ui::PropertySheet {
public:
    CPSAttribute(CCLObjectManager* objectManager, int startPage = 0, QWidget* parent = nullptr);
    ~CPSAttribute() override;

    // "Active" 0 for the run, 1 when the window goes; IDOK when OK was pressed.
    int DoModal() override;
    bool OnInitDialog() override;
    void OnDestroy() override;

    void GetValueList(std::vector<std::string>& values) const;
    void SetValueList(const std::vector<std::string>& values);
    bool IsNameValid() const;
    // Throws the object manager's refusal.
    void StoreAttribute();

    CCLObjectManager* ObjectManager() const { return m_pObjectManager; }
    // Null when the sheet got no object manager or the current row could not be read.
    CPPAttributeGeneral* Page() const { return m_pPage.get(); }

    // These six fields are the edited row, in the object manager's column order.
    std::string m_strName;
    std::string m_strKindName;
    std::string m_strValueTypeName;
    std::string m_strValueRegionName;
    // The row carries the values as a single text, split on loading and joined again on storing.
    std::vector<std::string> m_Values;
    std::string m_strDefault;

private:
    void FitToPages();

    std::unique_ptr<CPPAttributeGeneral> m_pPage;
    // Not owned, and may be null: the sheet then has no page, and its name never counts as valid.
    CCLObjectManager* m_pObjectManager = nullptr;
};

}  // namespace kelmo
