#pragma once
// One line of the project list: a project with copies of its settings and statistics. It
// answers the list's questions for the nineteen columns and stores an edited cell through the
// view that owns it.
#include "outside/class_extensions/report_view_item.h"
#include "project_db/engine/record_interfaces.h"
#include "project_db/views/core/view_records.h"
#include "project_db/views/export.h"

class CProjectView;

class MERROW_VIEWS_API CProjectViewItem : public CReportViewItem {
public:
    // `view` may be null: the line then tells nobody about its edits.
    CProjectViewItem(CProjectView* view, IProject* project);
    ~CProjectViewItem() override;
    CProjectViewItem(const CProjectViewItem&) = default;
    CProjectViewItem& operator=(const CProjectViewItem&) = default;

    int Compare(CReportViewItem& other, int column) override;
    void SetText(int column, const char* text) override;
    const char* GetText(int column) override;
    bool Delete(int flag) override;
    void Refresh(int flag) override;
    bool IsValidText(int column, const char* text) override;
    void GetEditLimits(int flag, int column, unsigned& length, double& minimum,
                       double& maximum) override;
    void GetComboStrings(int column, std::vector<std::string>& strings) override;
    virtual bool IsLess(CProjectViewItem& other, int column);

    IProject* project = nullptr;  // the view's collection owns it; null once deleted
    ProjDb::_projectSETTINGS settings;
    _projectSTATISTICS statistics;
    CProjectView* view = nullptr;

private:
    // Fails with 1 when the line has no project any more.
    void RequireProject() const;
    void ChangeCoordSystem(const char* name);
};
