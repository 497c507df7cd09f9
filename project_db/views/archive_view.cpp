/*
 * Keeps one list line for each archive of a collection fetched from the database and carries out
 * the menu's commands on them. FillFileArchiveList builds the lines; m_linePtrs points into
 * m_lines, so the two are cleared and refilled together. A deletion is bracketed:
 * OnDeleteItem(true) opens the database and a transaction, OnDeleteItem(archive) erases line by
 * line, and OnDeleteItem(false) ends both. Stored changes are announced by run-time class, and
 * OnUpdateView answers with a full reload.
 */
#include "project_db/views/archive_view.h"

#include "outside/class_extensions/tree_view_ex.h"
#include "platform/ui/wait_cursor.h"
#include "project_db/views/archive_prop_sheet.h"
#include "project_db/views/core/archive_cells.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_menus.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/widget_class.h"

using namespace merrow_views;

SUITE_DEFINE_RUNTIME_CLASS(CFileArchiveView, &RuntimeClass_CReportView);

CFileArchiveView::CFileArchiveView() {
    RegisterUavClient(&RuntimeClass_CFileArchiveView);
}

CFileArchiveView::~CFileArchiveView() {
    // The order matters: the list lets go of the lines before they are destroyed, and a pending
    // transaction ends before its use of the database is closed and the service dropped.
    ReleaseContents();
    m_linePtrs.clear();
    m_lines.clear();
    m_pDeletion.reset();
    if (m_pFileArchives) m_pFileArchives->Release();
    m_pFileArchives = nullptr;
    if (m_bDeleteUse && m_pProjDb) m_pProjDb->CloseDB();
    DropService(m_pProjDb);
}

void CFileArchiveView::OnInitialUpdate() {
    if (!StartList(this, m_pProjDb)) return;
    m_strDateFormat = LoadString(IDS_DATE_FORMAT, "%m/%d/%Y %H:%M:%S");
    std::vector<int> widths, aligns;
    for (int c = 0; c < kArchiveColumnCount; ++c) {
        widths.push_back(ArchiveColumnAt(c).width);
        aligns.push_back(ArchiveColumnAt(c).align);
    }
    ColumnLabels(ArchiveListMenu(), widths, aligns);
    StateIconsAvailable(false);
    CReportView::OnInitialUpdate();
    // Location and creation time are not edited in place; this agrees with SetText, which writes
    // only the name and the note.
    Disable(kArchiveColLocation);
    Disable(kArchiveColCreated);
    if (platform::ui::Document* document = GetDocument())
        document->SetTitle(LoadString(IDS_ARCHIVE_MANAGEMENT, "FileArchive Managment"));
    FillFileArchiveList(false);
}

// With reload the collection is released and fetched again; without it the present one is kept and
// only the lines are rebuilt. CreateFileArchive depends on the latter, as the archive it looks for
// belongs to the present collection.
bool CFileArchiveView::FillFileArchiveList(bool reload) {
    const platform::ui::WaitCursor wait;
    ReleaseContents();
    m_linePtrs.clear();
    m_lines.clear();
    ShowColumn(kArchiveColNote, true);
    const bool filled = Reported([&] {
        Require(m_pProjDb != nullptr, 1);
        ServiceUse use(m_pProjDb);
        if (m_pFileArchives && reload) {
            m_pFileArchives->Release();
            m_pFileArchives = nullptr;
        }
        if (!m_pFileArchives) m_pFileArchives = m_pProjDb->GetFileArchives();
        Require(m_pFileArchives != nullptr, 1);
        const int32_t count = m_pFileArchives->GetCount();
        m_lines.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            if (IFileArchive* archive = m_pFileArchives->GetAt(i))
                m_lines.emplace_back(this, archive);
        return true;
    });
    if (!filled) {
        m_lines.clear();
        return false;
    }
    // Pointers are taken only when all lines stand in the vector, since adding lines could move
    // them. A null from GetAt got no line, so a count of 5 with one null gives 4 lines.
    for (CFileArchiveViewItem& line : m_lines) m_linePtrs.push_back(&line);
    if (!m_linePtrs.empty()) InsertItems(m_linePtrs);
    SortList(kArchiveColName, true);
    return true;
}

bool CFileArchiveView::OnUpdateView(CUavClient*, intptr_t, void*) {
    const bool filled = FillFileArchiveList(true);
    // The tree's nodes showed the lines just replaced.
    if (filled && GetTreeView()) GetTreeView()->RedrawTree(1, 1, 0);
    return filled;
}

CFileArchiveViewItem* CFileArchiveView::LineItem(int line) const {
    return dynamic_cast<CFileArchiveViewItem*>(ItemAtLine(line));
}

bool CFileArchiveView::ValidFileArchiveName(const char* name) {
    // Without a collection no answer is possible, so the caller gets failure 1 instead of false.
    if (!m_pFileArchives) Fail(1);
    if (name == nullptr || *name == '\0') return false;
    return m_pFileArchives->FindFileArchive(name) == nullptr;
}

bool CFileArchiveView::DeleteTreeViewItem(CReportViewItem* item) {
    if (!item || !item->GetTreeView() || !item->GetTreeItem()) return false;
    return item->GetTreeView()->DeleteItem(item->GetTreeItem());
}

void CFileArchiveView::TellAllArchiveViews() {
    CUavClient::UpdateAllViews(&RuntimeClass_CFileArchiveView, 0, nullptr);
}

bool CFileArchiveView::OnUpdateItem(IFileArchive* archive) {
    return Reported([&] {
        Require(archive != nullptr, 1);
        ServiceUse use(m_pProjDb);
        if (archive->Update() != 0) {
            // What was typed did not go in: the line shows the stored record again.
            archive->Refresh();
            Fail(2);
        }
        // The use is closed before the lists are told, as their reloads take uses of their own. If
        // this list is told too, its lines and collection are replaced, so archive must not be
        // used after the call.
        use.Close();
        TellAllArchiveViews();
        return true;
    });
}

bool CFileArchiveView::OnDeleteItem(IFileArchive* archive) {
    // If the second of three erases fails, the third line is refused here without being tried, and
    // the closing call reloads the list.
    if (m_bDeleteRefused || m_bEraseFailed) return false;
    const bool erased = Reported([&] {
        Require(archive != nullptr && m_pProjDb != nullptr, 1);
        Require(archive->Erase() == 0, 2);
        return true;
    });
    // The failure discarded the deletion's transaction: the lines after it stay as well, so
    // that no erase runs outside it.
    if (!erased) m_bEraseFailed = true;
    return erased;
}

void CFileArchiveView::OnDeleteItem(bool begin) {
    if (begin) {
        // A second begin keeps the transaction already open.
        if (m_pDeletion) return;
        m_bDeleteRefused = !Reported([&] {
            Require(m_pProjDb != nullptr, 1);
            Require(m_pProjDb->ReopenDB() != 0, 2);
            // Set right after ReopenDB, so that the closing call gives the use back even if
            // starting the transaction fails.
            m_bDeleteUse = true;
            ReleasePropertyView();
            m_pDeletion = std::make_unique<CTransAction>();
            return true;
        });
        return;
    }
    // Kept before the reset, because the announcement below is made only if a transaction was
    // begun.
    const bool deleted = m_pDeletion != nullptr;
    m_pDeletion.reset();
    if (m_bDeleteUse && m_pProjDb) m_pProjDb->CloseDB();
    m_bDeleteUse = false;
    m_bDeleteRefused = false;
    // A failed erase takes the whole deletion back: the list shows what is stored.
    if (m_bEraseFailed && FillFileArchiveList(true) && GetTreeView())
        GetTreeView()->RedrawTree(1, 1, 0);
    m_bEraseFailed = false;
    if (deleted) TellAllArchiveViews();
}

void CFileArchiveView::OnModifyTerminated() {
    // SetText raises the flag for a new name only, so editing a note leaves the tree alone.
    if (!m_bUpdateTree) return;
    m_bUpdateTree = false;
    ReleasePropertyView();
    if (GetTreeView()) GetTreeView()->RedrawTree(1, 1, 0);
}

bool CFileArchiveView::CreateFileArchive() {
    CFileArchivePropSheet sheet(IDS_NEW_ARCHIVE, nullptr, 0);
    // The sheet adds to the list's own collection, so the refill without reload finds made by its
    // pointer. The lines are searched after the sort, which gives its final position.
    IFileArchive* made = sheet.CreateNewFileArchive(m_pFileArchives);
    if (!made) return false;
    const platform::ui::WaitCursor wait;
    ReleasePropertyView();
    const bool filled = FillFileArchiveList(false);
    if (filled) {
        for (int line = 0; line < GetItemCount(); ++line)
            if (CFileArchiveViewItem* item = LineItem(line); item && item->pFileArchive == made)
                SelectLine(line);
        if (GetTreeView()) GetTreeView()->RedrawTree(1, 1, 0);
    }
    return filled;
}

bool CFileArchiveView::EditFileArchive(int line) {
    CFileArchivePropSheet sheet(IDS_ARCHIVE_PROPERTIES, nullptr, 0);
    return Reported([&] {
        CFileArchiveViewItem* item = LineItem(line);
        Require(item && item->pFileArchive, 1);
        if (!sheet.EditFileArchive(item->pFileArchive)) {
            // A refused write read the record again: the line shows it.
            UpdateItem(ReportViewItemIndex(line), 0, 0);
            return false;
        }
        const platform::ui::WaitCursor wait;
        UpdateItem(ReportViewItemIndex(line), 0, 0);
        if (GetTreeView()) GetTreeView()->RedrawTree(1, 1, 0);
        return true;
    });
}

int CFileArchiveView::OnEnableMenuItem(int column, int line, unsigned command, void* data) {
    const size_t selected = SelectedLines().size();
    const bool one_line = line >= 0 && selected <= 1;
    switch (command) {
        case ID_ARCHIVE_NEW:
            return kEnabled;
        case ID_ARCHIVE_OPEN:
            return kGreyed;
        case ID_ARCHIVE_MODIFY:
            return one_line && ColumnState(column) != kDisabled ? kEnabled : kGreyed;
        case ID_ARCHIVE_DELETE:
            return selected >= 1 ? kEnabled : kGreyed;
        case ID_ARCHIVE_SAVE_AS:
            return GetItemCount() > 0 ? kEnabled : kGreyed;
        case ID_ARCHIVE_PROPERTIES:
            return one_line ? kEnabled : kGreyed;
        default:
            return CReportView::OnEnableMenuItem(column, line, command, data);
    }
}

void CFileArchiveView::OnContextItem(int column, int line, unsigned command, void* data) {
    switch (command) {
        case ID_ARCHIVE_NEW:
            // CreateFileArchive has already refilled this list; the announcement follows only when
            // that succeeded.
            if (CreateFileArchive()) TellAllArchiveViews();
            return;
        case ID_ARCHIVE_OPEN:
            return;
        case ID_ARCHIVE_MODIFY:
            Modify(line, PositionOfColumn(column));
            return;
        case ID_ARCHIVE_DELETE:
            ReleasePropertyView();
            DeleteSelectedLines();
            return;
        case ID_ARCHIVE_SAVE_AS:
            SaveAs(nullptr, 0xFFFFFFFFu);
            return;
        case ID_ARCHIVE_PROPERTIES:
            if (EditFileArchive(line)) {
                UpdatePropertyView();
                TellAllArchiveViews();
            }
            return;
        default:
            CReportView::OnContextItem(column, line, command, data);
    }
}
