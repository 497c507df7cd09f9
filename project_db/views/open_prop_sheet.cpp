/*
 * Runs the chooser as a modal sheet whose Apply button serves as Open. The mode decides which
 * pages stand in the sheet, the selection handlers switch the button, and pressing it copies the
 * selected record into the sheet, marks the copy valid and ends with OK. Callers read that copy
 * through Project or CoordSet once DoModal has returned. The invokers do all of this in their
 * constructors, move the result into a static record and send its address to the main window.
 */
#include "project_db/views/open_prop_sheet.h"

#include <QPushButton>

#include "outside/database_tasks/task_views.h"
#include "platform/message_box.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/project_view.h"

using namespace merrow_views;
using platform::ui::FromUtf8;

SUITE_DEFINE_RUNTIME_CLASS(COpenProjectCoordSetPropertySheet,
                           &RuntimeClass_CProjectCoordSetManagementPropertySheet);
SUITE_DEFINE_RUNTIME_CLASS(CInvokeSelectProject, nullptr);
SUITE_DEFINE_RUNTIME_CLASS(CInvokeSelectCoordSet, nullptr);

namespace {

bool IsEmpty(const char* text) {
    return text == nullptr || *text == '\0';
}

}  // namespace

COpenProjectCoordSetPropertySheet::COpenProjectCoordSetPropertySheet(int mode, const char* title,
                                                                     const char* open_text)
    : CProjectCoordSetManagementPropertySheet(mode), mode_(mode) {
    title_ = IsEmpty(title) ? FromUtf8(LoadString(IDS_OPEN_TITLE, "Open Project / Coordinate Set"))
                            : FromUtf8(title);
    open_text_ =
        IsEmpty(open_text) ? FromUtf8(LoadString(IDS_OPEN_BUTTON, "&Open")) : FromUtf8(open_text);
    // Only mode 3 needs pages other than the base one, so the other modes leave the sheet as the
    // base constructor made it.
    if (mode_ == 3) ArrangePages();
}

COpenProjectCoordSetPropertySheet::~COpenProjectCoordSetPropertySheet() = default;

void COpenProjectCoordSetPropertySheet::ArrangePages() {
    // Pages already in the sheet are not added again, so SetMode can be called repeatedly with the
    // same mode.
    auto shows = [this](platform::ui::PropertyPage* page) {
        for (int i = 0; i < PageCount(); ++i)
            if (Page(i) == page) return true;
        return false;
    };
    if (mode_ != 3) {
        // The two pages are taken out but not destroyed; a later return to mode 3 adds the same
        // objects again.
        if (projects_page_) RemovePage(projects_page_.get());
        if (coord_sets_page_) RemovePage(coord_sets_page_.get());
        if (!shows(&page_)) AddPage(&page_);
        return;
    }
    RemovePage(&page_);
    // Both pages are created together, so testing the first one answers for the second as well.
    if (!projects_page_) {
        projects_page_ = std::make_unique<CProjectCoordSetManagementPropertyPage>(
            1, FromUtf8(LoadString(IDS_PROJECTS, "Projects")));
        coord_sets_page_ = std::make_unique<CProjectCoordSetManagementPropertyPage>(
            2, FromUtf8(LoadString(IDS_COORD_SETS, "Coordinate Sets")));
    }
    if (!shows(projects_page_.get())) AddPage(projects_page_.get());
    if (!shows(coord_sets_page_.get())) AddPage(coord_sets_page_.get());
}

void COpenProjectCoordSetPropertySheet::SetMode(int mode) {
    if (mode < 0 || mode > 3) return;
    // Stored before ArrangePages, which reads mode_ to choose the pages.
    mode_ = mode;
    CProjectCoordSetManagementPropertySheet::SetMode(mode);
    ArrangePages();
}

const _PROJECT* COpenProjectCoordSetPropertySheet::Project() const {
    return project_valid_ ? &project_ : nullptr;
}

const _COORDSET* COpenProjectCoordSetPropertySheet::CoordSet() const {
    return coord_set_valid_ ? &coord_set_ : nullptr;
}

namespace {

// The text of `id` in the caller's table, else in the views' own; empty when it has none.
std::string LoadFrom(const platform::StringTable* strings, unsigned id) {
    return (strings ? *strings : Strings()).Load(id);
}

}  // namespace

void COpenProjectCoordSetPropertySheet::Title(unsigned string_id,
                                              const platform::StringTable* strings) {
    if (const std::string text = LoadFrom(strings, string_id); !text.empty())
        title_ = FromUtf8(text);
}

void COpenProjectCoordSetPropertySheet::Title(const char* text) {
    // Unlike in the constructor, a null or empty text here gives an empty caption and not the
    // default one.
    title_ = FromUtf8(text ? text : "");
}

void COpenProjectCoordSetPropertySheet::OpenButtonText(unsigned string_id,
                                                       const platform::StringTable* strings) {
    if (const std::string text = LoadFrom(strings, string_id); !text.empty())
        open_text_ = FromUtf8(text);
}

void COpenProjectCoordSetPropertySheet::OpenButtonText(const char* text) {
    open_text_ = FromUtf8(text ? text : "");
}

bool COpenProjectCoordSetPropertySheet::OnInitDialog() {
    const bool result = CProjectCoordSetManagementPropertySheet::OnInitDialog();
    EnableAssignButton(false);
    // The Title and OpenButtonText setters only store their texts; this is where they reach the
    // window, so they have to be called before the dialog opens.
    RenameApplyButton(open_text_);
    RenameCancelButton(FromUtf8(LoadString(IDS_CLOSE, "Close")));
    RemoveOKButton(true);
    setWindowTitle(title_);
    // Project and CoordSet answer null from here until Open succeeds, even when this sheet held a
    // choice before.
    project_valid_ = false;
    coord_set_valid_ = false;
    return result;
}

// `enable` is only a request: the button comes on when the current selection belongs to a report
// list with exactly one selected line. With none or two selected it stays off.
void COpenProjectCoordSetPropertySheet::EnableAssignButton(bool enable) {
    QPushButton* button = Button(platform::ui::PropertySheet::kApply);
    if (!button) return;
    const _ITEMDATA* current = enable ? CurrentSelection() : nullptr;
    auto* list = current ? dynamic_cast<CReportView*>(current->pView) : nullptr;
    button->setEnabled(list && list->SelectedLines().size() == 1);
}

void COpenProjectCoordSetPropertySheet::OnSelectionChanged(_ITEMDATA* old_data,
                                                           _ITEMDATA* new_data) {
    // The button can come on here only when the selection passes from one view to another whose
    // list already has a selected line. A move within one view, or a missing old or new side,
    // turns it off.
    if (!old_data || !new_data || !old_data->pView || !new_data->pView ||
        old_data->pView == new_data->pView) {
        EnableAssignButton(false);
        return;
    }
    auto* list = dynamic_cast<CReportView*>(new_data->pView);
    EnableAssignButton(list && !list->SelectedLines().empty());
}

void COpenProjectCoordSetPropertySheet::OnSelectionChanged(int view_id, CReportViewItem* line) {
    if (view_id == kNoListId) return;
    // Mode 2 chooses coordinate sets and mode 1 projects; a selection in the list of the other
    // kind leaves the button as it was.
    if (view_id == kProjectListId && mode_ == 2) return;
    if (view_id == kCoordSetListId && mode_ == 1) return;
    EnableAssignButton(line != nullptr);
}

void COpenProjectCoordSetPropertySheet::OnOpenButton() {
    const platform::ui::WaitCursor wait;
    const _ITEMDATA* current = CurrentSelection();
    if (!current) {
        EnableAssignButton(false);
        return;
    }
    // A line whose list gives no record is reported; nothing is copied and the sheet stays.
    bool chosen = false;
    // The result of Reported is not used: `chosen` alone decides whether the sheet closes, and it
    // is set only after a record has been copied.
    Reported([&] {
        if (auto* projects = dynamic_cast<CProjectView*>(current->pView)) {
            CReportViewItem* line = GetCurrentSelectedLine(projects);
            if (!line) return false;
            IProject* project = projects->GetProject(line);
            Require(project != nullptr, 1);
            project->CopyRecord(&project_);
            // Set after CopyRecord, so that an exception from the copy leaves the record marked as
            // not chosen.
            project_valid_ = chosen = true;
            return true;
        }
        auto* list = dynamic_cast<CReportView*>(current->pView);
        // A coordinate set list has to be both a report list, which knows its selected line, and
        // an ICoordSetView, which turns that line into a record.
        auto* sets = dynamic_cast<ICoordSetView*>(current->pView);
        CReportViewItem* line = list && sets ? GetCurrentSelectedLine(list) : nullptr;
        if (!line) return false;
        ICoordSet* set = sets->GetCoordSet(line);
        Require(set != nullptr, 1);
        set->CopyRecord(&coord_set_);
        coord_set_valid_ = chosen = true;
        return true;
    });
    if (chosen) EndOk();
}

// ---- Invokers -----------------------------------------------------------------------------

namespace {

// Static storage keeps the address sent in the message valid after the invoker and its chooser are
// gone. The next choice overwrites the record, so a receiver that wants to keep it must copy it.
_PROJECT& ChosenProject() {
    static _PROJECT record{};
    return record;
}

_COORDSET& ChosenCoordSet() {
    static _COORDSET record{};
    return record;
}

// Shows a chooser in `mode`; a record chosen goes into `copy`, whose address is sent to the
// main window of the thread as `message`.
template <class Record>
void ShowChooser(int mode, unsigned title,
                 const Record* (COpenProjectCoordSetPropertySheet::*chosen)() const, Record& copy,
                 unsigned message) {
    COpenProjectCoordSetPropertySheet chooser(mode, nullptr, nullptr);
    chooser.Title(title);
    // A cancelled chooser, or one without a record of this kind, sends nothing and leaves the
    // previous choice in place.
    if (chooser.DoModal() != platform::IDOK || !(chooser.*chosen)()) return;
    // The chooser's own record ends with this function, so it is copied out before its address is
    // needed.
    copy = *(chooser.*chosen)();
    platform::ui::SendMessage(platform::ui::ThreadMainWindow(), message,
                              reinterpret_cast<uintptr_t>(&copy), 0);
}

}  // namespace

CInvokeSelectProject::CInvokeSelectProject() {
    ShowChooser(1, IDS_OPEN_PROJECT, &COpenProjectCoordSetPropertySheet::Project, ChosenProject(),
                kProjectSelectedMessage);
}

const _PROJECT& CInvokeSelectProject::LastChoice() {
    return ChosenProject();
}

CInvokeSelectCoordSet::CInvokeSelectCoordSet() {
    ShowChooser(2, IDS_OPEN_COORD_SET, &COpenProjectCoordSetPropertySheet::CoordSet,
                ChosenCoordSet(), kCoordSetSelectedMessage);
}

const _COORDSET& CInvokeSelectCoordSet::LastChoice() {
    return ChosenCoordSet();
}
