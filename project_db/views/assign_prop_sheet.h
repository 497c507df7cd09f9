#pragma once
// The assign sheet: assigns a set of data held by a plug-in (raw data, ASCII coordinates or
// exchange-format data) to a project or a coordinate set. Its pages: the management page of
// the base sheet with projects and coordinate sets, "Settings" with the import options, and
// "View data", a page of the plug-in made by class name when the plug-in is there. "&Assign"
// carries out the assignment; a target that has the data, or cannot take it, shows the stop
// image and cannot be chosen again.
#include <QPointer>

#include "outside/class_extensions/combo_box_ex.h"
#include "project_db/views/coord_set_management.h"
#include "project_db/views/core/view_records.h"
#include "project_db/views/export.h"

class IAssignViewPage;
class QCheckBox;

SUITE_DECLARE_RUNTIME_CLASS(CAssignPropertySheet);

class MERROW_VIEWS_API CAssignPropertySheet : public CProjectCoordSetManagementPropertySheet {
public:
    // The kinds of data (values 1 to 7, as merrow_views::RawDataKind).
    using RAWDATATYPE = int;

    // The "Settings" page (dialog 143).
    class MERROW_VIEWS_API CAssignSettingsPropPage : public CPropertyPageEx {
    public:
        CAssignSettingsPropPage();
        ProjDb::_projectASSIGN_SETTINGS* GetPageData() { return &settings_; }

        bool OnInitDialog() override;
        // Stores the page's choices in the database; false after a reported failure (the
        // choices stay in the page).
        virtual bool OnAssign();

    private:
        ProjDb::_projectASSIGN_SETTINGS settings_;
        CComboBoxEx* rates_ = nullptr;
        QCheckBox* merge_ = nullptr;
        QCheckBox* ground_plane_ = nullptr;
    };

    CAssignPropertySheet();
    ~CAssignPropertySheet() override;
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CAssignPropertySheet;
    }

    // The data (an `IAssignData` of the plug-in that holds it) and its kind; before DoModal.
    virtual void SetInterface(void* data, RAWDATATYPE kind);
    virtual void EnableAssignButton(bool enable);
    virtual void OnAssign();
    virtual void CheckCoordSets();

    int DoModal() override;
    bool OnInitDialog() override;
    void OnSelectionChanged(int view_id, CReportViewItem* line) override;
    void OnSelectionChanged(_ITEMDATA* old_data, _ITEMDATA* new_data) override;
    void OnDlgItemExchanged() override;
    // The management page showing again: the button follows the sheet's own rule.
    void EnableApplyButton(bool enable) override { EnableAssignButton(enable); }

    CAssignSettingsPropPage& SettingsPage() { return settings_page_; }
    // The plug-in's page, or null when the plug-in or its class is missing.
    platform::ui::PropertyPage* ViewPage() const;
    RAWDATATYPE Kind() const { return kind_; }

protected:
    void OnApplyButton() override { OnAssignButton(); }
    void OnAssignButton();

private:
    bool ImportToProject(const char* file_name, const char* folder);
    bool ImportToCoordSet(const char* name);
    // The tree of the management page's view, or null.
    CTreeViewEx* Tree() const;
    bool ShowsStopImage(CReportViewItem* line) const;
    void MarkDone(CReportViewItem* line);
    // The list's one selected line when it may take the data, else null.
    CReportViewItem* TargetLine(CReportView* list);
    // Refreshes the line in every list of `lists` and tells them of the one record `name`.
    void TellLists(CReportView* list, CReportViewItem* line, const CRuntimeClass* lists,
                   const char* name, int kind);

    void* data_ = nullptr;
    RAWDATATYPE kind_ = 0;
    CAssignSettingsPropPage settings_page_;
    CObject* view_page_object_ = nullptr;  // the sheet's; deleted with it
    const CRuntimeClass* view_page_class_ = nullptr;
    bool pages_built_ = false;
};
