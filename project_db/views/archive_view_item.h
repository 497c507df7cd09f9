#pragma once
// One line of the file-archive list: an archive of the view's collection. It answers the list's
// questions for the four columns and stores an edited name or note through the view.
#include <string>

#include "outside/class_extensions/report_view_item.h"
#include "project_db/engine/record_interfaces.h"
#include "project_db/views/export.h"

class CFileArchiveView;

class MERROW_VIEWS_API CFileArchiveViewItem : public CReportViewItem {
public:
    CFileArchiveViewItem(CFileArchiveView* view, IFileArchive* archive)
        : pFileArchive(archive), pView(view) {}

    int Compare(CReportViewItem& other, int column) override;
    void SetText(int column, const char* text) override;
    const char* GetText(int column) override;
    bool Delete(int flag) override;
    bool IsValidText(int column, const char* text) override;
    void GetEditLimits(int flag, int column, unsigned& length, double& minimum,
                       double& maximum) override;
    virtual bool IsLess(CFileArchiveViewItem& other, int column);

    IFileArchive* pFileArchive;  // the view's collection owns it; null once erased
    CFileArchiveView* pView;

private:
    // Fails with 1 when the line has no archive any more.
    void RequireArchive() const;
    std::string text_;
};
