#pragma once
// The open sheet: the chooser in which a user picks one project or one coordinate set, on the
// management page of the base sheet (mode 0 both in one tree, 1 projects, 2 coordinate sets)
// or on two such pages (mode 3). "&Open" on a selected line keeps a copy of the chosen record
// and closes the sheet; the caller reads the copy afterwards. The select invokers show it for
// callers that know only a class by name and send the choice to the main window of their
// thread.
#include <QString>
#include <memory>

#include "outside/database_tasks/task_interfaces.h"
#include "platform/string_table.h"
#include "project_db/engine/records.h"
#include "project_db/views/coord_set_management.h"
#include "project_db/views/export.h"

SUITE_DECLARE_RUNTIME_CLASS(COpenProjectCoordSetPropertySheet);
SUITE_DECLARE_RUNTIME_CLASS(CInvokeSelectProject);
SUITE_DECLARE_RUNTIME_CLASS(CInvokeSelectCoordSet);

class MERROW_VIEWS_API COpenProjectCoordSetPropertySheet
    : public CProjectCoordSetManagementPropertySheet {
public:
    // An empty or null caption is string 61464, an empty or null button text string 61463.
    explicit COpenProjectCoordSetPropertySheet(int mode = 0, const char* title = nullptr,
                                               const char* open_text = nullptr);
    ~COpenProjectCoordSetPropertySheet() override;
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_COpenProjectCoordSetPropertySheet;
    }

    // The sheet's own operations, in their slot order.
    // A mode outside 0 to 3 changes nothing.
    virtual void SetMode(int mode);
    // The chosen record, or null when none of that kind was chosen.
    virtual const _PROJECT* Project() const;
    virtual const _COORDSET* CoordSet() const;
    // The caption or the Open button's text from a string table, the caller's when it names
    // one, else the views' own (a text that is missing or empty leaves it as it is), or as
    // given.
    virtual void Title(unsigned string_id, const platform::StringTable* strings = nullptr);
    virtual void Title(const char* text);
    virtual void OpenButtonText(unsigned string_id, const platform::StringTable* strings = nullptr);
    virtual void OpenButtonText(const char* text);

    void OnSelectionChanged(int view_id, CReportViewItem* line) override;
    void OnSelectionChanged(_ITEMDATA* old_data, _ITEMDATA* new_data) override;
    bool OnInitDialog() override;

    QString TitleText() const { return title_; }
    QString OpenText() const { return open_text_; }

protected:
    void OnApplyButton() override { OnOpenButton(); }
    void OnOpenButton();

private:
    void EnableAssignButton(bool enable);
    // The pages the mode shows: the base page, or the two of mode 3.
    void ArrangePages();

    int mode_;
    _PROJECT project_{};
    _COORDSET coord_set_{};
    bool project_valid_ = false;
    bool coord_set_valid_ = false;
    QString title_;
    QString open_text_;
    std::unique_ptr<CProjectCoordSetManagementPropertyPage> projects_page_;
    std::unique_ptr<CProjectCoordSetManagementPropertyPage> coord_sets_page_;
};

// Shows the chooser for a project when constructed; a chosen project goes to the main window
// of the calling thread as the message 0x52E with the address of the library's copy.
class MERROW_VIEWS_API CInvokeSelectProject : public CObject {
public:
    CInvokeSelectProject();
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CInvokeSelectProject;
    }
    // The library's copy of the last project chosen through an invoker.
    static const _PROJECT& LastChoice();
};

// The same for a coordinate set, with the message 0x52F.
class MERROW_VIEWS_API CInvokeSelectCoordSet : public CObject {
public:
    CInvokeSelectCoordSet();
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CInvokeSelectCoordSet;
    }
    static const _COORDSET& LastChoice();
};
