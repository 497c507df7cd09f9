/*
 * Gives one archive of the list its cell texts, its place in the order and its editing. The line
 * only points to its archive and view, and methods that use them fail with 1 when either is null.
 * SetText writes into the archive's record and lets the view store it; Delete erases through the
 * view first.
 */
#include "project_db/views/archive_view_item.h"

#include "project_db/views/archive_view.h"
#include "project_db/views/core/archive_cells.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/view_records.h"

using namespace merrow_views;

void CFileArchiveViewItem::RequireArchive() const {
    Require(pFileArchive != nullptr && pView != nullptr, 1);
}

int CFileArchiveViewItem::Compare(CReportViewItem& other, int column) {
    RequireArchive();
    auto* line = dynamic_cast<CFileArchiveViewItem*>(&other);
    // The answer is 1 when this line sorts first and 0 otherwise, never negative.
    return line && IsLess(*line, column) ? 1 : 0;
}

bool CFileArchiveViewItem::IsLess(CFileArchiveViewItem& other, int column) {
    RequireArchive();
    other.RequireArchive();
    return ArchiveCellLess(*pFileArchive->GetData(), *other.pFileArchive->GetData(), column);
}

const char* CFileArchiveViewItem::GetText(int column) {
    RequireArchive();
    text_ = ArchiveCellText(*pFileArchive->GetData(), column, pView->DateFormat());
    // The pointer is good only until the next GetText on this line, which refills text_.
    return text_.c_str();
}

void CFileArchiveViewItem::SetText(int column, const char* text) {
    RequireArchive();
    _FILEARCHIVE* record = pFileArchive->GetRecord();
    if (column == kArchiveColName) {
        CopyText(record->SZFILEARCHIVENAME, text);
        pView->UpdateTree();
    } else if (column == kArchiveColNote) {
        CopyText(record->SZFILEARCHIVENOTE, text);
    } else {
        return;
    }
    pView->OnUpdateItem(pFileArchive);
}

bool CFileArchiveViewItem::IsValidText(int column, const char* text) {
    RequireArchive();
    return column != kArchiveColName || pView->ValidFileArchiveName(text);
}

void CFileArchiveViewItem::GetEditLimits(int, int column, unsigned& length, double&, double&) {
    // A limit of 0 leaves the caller's length as it was.
    if (const unsigned limit = ArchiveEditLength(column)) length = limit;
}

bool CFileArchiveViewItem::Delete(int flag) {
    RequireArchive();
    IFileArchive* archive = pFileArchive;
    // The erase takes the archive out of the collection: the line forgets it first.
    pFileArchive = nullptr;
    if (!pView->OnDeleteItem(archive)) {
        // The erase was refused, so the line gets its archive back and stays usable.
        pFileArchive = archive;
        return false;
    }
    pView->DeleteTreeViewItem(this);
    CReportViewItem::Delete(flag);
    return true;
}
