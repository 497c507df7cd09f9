/*
 * Assigns the data given to SetInterface to the project or coordinate set selected in the
 * management page. DoModal builds the pages once, choosing the plug-in page by the data's kind, so
 * SetInterface has to come first. Selection changes and CheckCoordSets decide whether the Assign
 * button is on. A press stores the settings, runs OnAssign, imports through ImportToProject or
 * ImportToCoordSet, marks the line and tells the other views. The stop image in the tree is the
 * only record that a target is done or refused. Database and task work runs inside Reported, where
 * a failed Require ends the step.
 */
#include "project_db/views/assign_prop_sheet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "outside/database_tasks/task_interfaces.h"
#include "outside/database_tasks/task_views.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "project_db/engine/plugin_loader.h"
#include "project_db/views/assign_view_page.h"
#include "project_db/views/core/assign_rules.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/project_view.h"
#include "project_db/views/widget_class.h"

using namespace merrow_views;
using platform::ui::FromUtf8;
using platform::ui::WithId;

SUITE_DEFINE_RUNTIME_CLASS(CAssignPropertySheet,
                           &RuntimeClass_CProjectCoordSetManagementPropertySheet);

// Defined out of line so that this library holds the class's vtable and type information, which
// the dynamic_cast in DoModal relies on for objects made by a plug-in.
IAssignViewPage::~IAssignViewPage() = default;

namespace {

// The project database as task 1: a reference of its own, let go on every path out.
using ProjDbTask = Held<IProjDb>;

// Fails with 1 when the task is missing, so it has to be called inside a Reported block, as its
// callers here do.
ProjDbTask GetProjDbTask() {
    ProjDbTask task{IDatabaseTask::QueryInterfaceAs<IProjDb>(kProjectDbTask)};
    Require(task != nullptr, 1);
    return task;
}

// The cast adjusts nothing: the pointer given to SetInterface must have been converted to
// IAssignData* before it became void*, or a class with several bases would be read at the wrong
// address. Null stays null, and the callers check for it.
IAssignData* DataOf(void* data) {
    return static_cast<IAssignData*>(data);
}

}  // namespace

// ---- Settings page ------------------------------------------------------------------------

CAssignPropertySheet::CAssignSettingsPropPage::CAssignSettingsPropPage()
    : CPropertyPageEx(QStringLiteral("Settings")) {
    auto* form = new QGridLayout(this);
    form->addWidget(new QLabel(QStringLiteral("Observation rate :"), this), 0, 0);
    rates_ = WithId(new CComboBoxEx(this), IDC_OBSERVATION_RATE);
    form->addWidget(rates_, 0, 1);
    merge_ = WithId(new QCheckBox(QStringLiteral("&Merge intervals"), this), IDC_MERGE_INTERVALS);
    form->addWidget(merge_, 1, 0, 1, 2);
    ground_plane_ = WithId(new QCheckBox(QStringLiteral("&QA202/302 with ground plane"), this),
                           IDC_GROUND_PLANE);
    form->addWidget(ground_plane_, 2, 0, 1, 2);
    // The empty column 2 and row 3 take up spare room, which keeps the controls together at the
    // top left.
    form->setColumnStretch(2, 1);
    form->setRowStretch(3, 1);
}

// Fills the rate list first, then reads the stored settings, then sets the controls. A failed read
// is reported but does not stop the page: the controls then show what settings_ already holds.
bool CAssignPropertySheet::CAssignSettingsPropPage::OnInitDialog() {
    CPropertyPageEx::OnInitDialog();
    // Without this, a second initialisation would add every rate again.
    rates_->clear();
    for (const RateChoice& rate : ObservationRates())
        rates_->AddString(Strings(), rate.text_id, rate.value);
    Reported([&] {
        ProjDbTask db = GetProjDbTask();
        Require(db->OpenDB(nullptr, nullptr) != 0, 2);
        // Locals end in reverse order: the blob is released first, then this use ends, and the
        // task reference goes last.
        OpenedUse opened{db.get()};
        // On a database with no stored settings yet there is no blob, and settings_ keeps its
        // present values.
        if (Held<IDbBlob> blob{db->GetBlob(kAssignSettingsBlob, kSettingsBlobType)})
            ReadBlobRecord(blob.get(), settings_);
        return true;
    });
    // Selects by the value that AddString attached to each entry, not by its text, so the list
    // must be filled by now.
    rates_->SelectItemData(settings_.nObservationRate);
    merge_->setChecked(settings_.bMergeIntervals != 0);
    ground_plane_->setChecked(settings_.bGroundPlane != 0);
    return true;
}

bool CAssignPropertySheet::CAssignSettingsPropPage::OnAssign() {
    // A page never shown holds no choice: what is stored stays.
    if (!Initialized()) return true;
    // The record is updated before the database is touched, so GetPageData gives the new choices
    // even if storing them fails.
    settings_.nObservationRate = int32_t(rates_->GetSelectedData(settings_.nObservationRate));
    settings_.bMergeIntervals = merge_->isChecked() ? 1 : 0;
    settings_.bGroundPlane = ground_plane_->isChecked() ? 1 : 0;
    return Reported([&] {
        ProjDbTask db = GetProjDbTask();
        ServiceUse use(db.get());
        Held<IDbBlob> blob{db->GetBlob(kAssignSettingsBlob, kSettingsBlobType)};
        // The first assignment finds no blob and creates it; later ones overwrite the same one.
        // Failing to get either ends with 1, a failed write with 2.
        if (!blob) blob.reset(db->CreateBlob(kAssignSettingsBlob, kSettingsBlobType));
        Require(blob != nullptr, 1);
        Require(blob->Write(&settings_, sizeof settings_) != 0, 2);
        return true;
    });
}

// ---- Sheet ---------------------------------------------------------------------------------

CAssignPropertySheet::CAssignPropertySheet() : CProjectCoordSetManagementPropertySheet(0) {}

// The body runs before the base sheet is torn down, so the plug-in's page is gone by then. It is
// null when no usable page was made, and deleting null does nothing.
CAssignPropertySheet::~CAssignPropertySheet() {
    delete view_page_object_;
}

// Only the pointer is kept and the sheet never deletes it, so the data must outlive the sheet's
// use of it. A change of kind after the first DoModal does not change the pages.
void CAssignPropertySheet::SetInterface(void* data, RAWDATATYPE kind) {
    data_ = data;
    kind_ = kind;
}

// A cast across to another base of the same object; it gives null while no plug-in page exists.
platform::ui::PropertyPage* CAssignPropertySheet::ViewPage() const {
    return dynamic_cast<platform::ui::PropertyPage*>(view_page_object_);
}

int CAssignPropertySheet::DoModal() {
    if (!pages_built_) {
        // Set before the work, so a later DoModal reuses the pages and does not add them twice.
        pages_built_ = true;
        AddPage(&settings_page_);
        // The plug-in's page, when the plug-in and its class are there.
        if (const AssignRoute* route = RouteOf(kind_))
            view_page_class_ = LoadPlugInRuntimeClass(route->library, route->page_class);
        // The class stays null when the kind has no route or the plug-in could not supply it. The
        // sheet then opens without this page.
        CObject* object = view_page_class_ ? view_page_class_->CreateObject() : nullptr;
        auto* page = dynamic_cast<platform::ui::PropertyPage*>(object);
        auto* source = dynamic_cast<IAssignViewPage*>(object);
        // The object must be both a property page and an IAssignViewPage, as the sheet needs the
        // first to add it and the second to fill it.
        if (page && source) {
            view_page_object_ = object;
            // Construct and SetSource come before AddPage, so the page already has its dialog,
            // caption and data when it joins the sheet.
            source->Construct(IDD_VIEW_DATA, LoadString(IDS_VIEW_DATA, "View data").c_str());
            // RouteOf cannot give null here: an object exists only if the route was found above. A
            // page kind of 0 selects the overload that takes the data alone.
            if (const int page_kind = RouteOf(kind_)->page_kind)
                source->SetSource(data_, page_kind);
            else
                source->SetSource(data_);
            AddPage(page);
        } else {
            // An object lacking one of the two types is of no use and is dropped here; the pointer
            // may also be null.
            delete object;
        }
    }
    return CProjectCoordSetManagementPropertySheet::DoModal();
}

bool CAssignPropertySheet::OnInitDialog() {
    const bool result = CProjectCoordSetManagementPropertySheet::OnInitDialog();
    // The sheet's Assign button is the base's Apply button under a new text, which is why a press
    // arrives through OnApplyButton.
    RenameApplyButton(FromUtf8(LoadString(IDS_ASSIGN_BUTTON, "&Assign")));
    RenameCancelButton(FromUtf8(LoadString(IDS_CLOSE, "Close")));
    RemoveOKButton(true);
    setWindowTitle(FromUtf8(LoadString(IDS_ASSIGN, "Assign to...")));
    return result;
}

// Null while the page has no view, or when its left pane is not a CTreeViewEx; callers have to
// check.
CTreeViewEx* CAssignPropertySheet::Tree() const {
    CProjectCoordSetManagementView* view = page_.GetView();
    return view ? dynamic_cast<CTreeViewEx*>(view->GetLeftPane()) : nullptr;
}

// Reads the state back from the tree item's icon, as set by MarkDone or CheckCoordSets. A null
// line, or one without a tree, counts as not stopped.
bool CAssignPropertySheet::ShowsStopImage(CReportViewItem* line) const {
    CTreeViewEx* tree = line ? line->GetTreeView() : nullptr;
    return tree && tree->ShowsStopImage(line->GetTreeItem());
}

// The line must not be null. The new icon is what makes TargetLine refuse this target from now on.
void CAssignPropertySheet::MarkDone(CReportViewItem* line) {
    if (CTreeViewEx* tree = line->GetTreeView()) {
        tree->SetItemImage(line->GetTreeItem(), tree->StopClosedFolderIcon());
        tree->viewport()->update();
    }
}

// Passing true is only a request. The button goes on when the kind is not exchange data and the
// current view is a report list with exactly one selected line; with none or two selected it stays
// off.
void CAssignPropertySheet::EnableAssignButton(bool enable) {
    QPushButton* button = Button(platform::ui::PropertySheet::kApply);
    if (!button) return;
    bool on = false;
    if (kind_ != kExchangeData && enable) {
        const _ITEMDATA* current = CurrentSelection();
        auto* list = current ? dynamic_cast<CReportView*>(current->pView) : nullptr;
        on = list && list->SelectedLines().size() == 1;
    }
    button->setEnabled(on);
}

void CAssignPropertySheet::OnSelectionChanged(_ITEMDATA* old_data, _ITEMDATA* new_data) {
    // Moving within one view, or to or from an item without a view, switches the button off. Only
    // a change between two views looks at the new view's selected line.
    if (!old_data || !new_data || !old_data->pView || !new_data->pView ||
        old_data->pView == new_data->pView) {
        EnableAssignButton(false);
        return;
    }
    CReportViewItem* line = GetCurrentSelectedLine(dynamic_cast<CReportView*>(new_data->pView));
    EnableAssignButton(line != nullptr && !ShowsStopImage(line));
}

void CAssignPropertySheet::OnSelectionChanged(int view_id, CReportViewItem* line) {
    // Only the list that belongs to the current view may change the button; a message from another
    // list is ignored. With no current selection the code falls through, and EnableAssignButton
    // then leaves the button off.
    if (const _ITEMDATA* current = CurrentSelection()) {
        if (dynamic_cast<CProjectView*>(current->pView) && view_id != kProjectListId) return;
        // The coordinate-set view is a class of another task, so it is looked up by name at run
        // time.
        const CRuntimeClass* sets =
            IDatabaseTask::QueryRuntimeClass(kCoordSetTask, "CCoordSetView");
        if (IsOfClass(current->pView, sets) && view_id != kCoordSetListId) return;
    }
    EnableAssignButton(line != nullptr && !ShowsStopImage(line));
}

void CAssignPropertySheet::OnDlgItemExchanged() {
    if (kind_ != kExchangeData) CheckCoordSets();
}

void CAssignPropertySheet::CheckCoordSets() {
    CTreeViewEx* tree = Tree();
    if (!tree) return;
    TaskRef<ICoordSetTask> task(kCoordSetTask);
    if (!task) return;
    IAssignData* data = DataOf(data_);
    // The flags sum up what a set must accept for this kind of data; they are worked out once and
    // put to every set.
    const unsigned flags = CoordSetCheckFlags(kind_, data ? data->GetCoordDescription() : nullptr,
                                              data ? data->GetImportSettings() : nullptr);
    Reported([&] {
        task.Open(nullptr, nullptr);
        // Coordinate sets are the children of the second top-level item. With fewer than two items
        // sets is null and the loop does not run.
        HTREEITEM sets = tree->topLevelItemCount() > 1 ? tree->topLevelItem(1) : nullptr;
        for (int i = 0; sets && i < sets->childCount(); ++i) {
            HTREEITEM node = sets->child(i);
            const _ITEMDATA* item = tree->GetItemData(node);
            CReportViewItem* line = item ? item->pReportViewItem : nullptr;
            if (!line) continue;
            auto* list = dynamic_cast<ICoordSetView*>(line->GetReportView());
            ICoordSet* set = list ? list->GetCoordSet(line) : nullptr;
            // A line without a set ends the whole check with 1; sets marked before it keep their
            // image, and the repaint below still happens.
            Require(set != nullptr, 1);
            // The image is only ever set here, never cleared, so repeating the check does not undo
            // the marks of finished assignments.
            if (!set->CanTakeData(flags)) tree->SetItemImage(node, tree->StopClosedFolderIcon());
        }
        return true;
    });
    tree->viewport()->update();
}

void CAssignPropertySheet::OnAssignButton() {
    // The choices are stored even when the assignment then fails.
    settings_page_.OnAssign();
    // Require failures inside OnAssign are reported here and do not leave the button handler.
    Reported([&] {
        OnAssign();
        return true;
    });
}

// Null means there is nothing to assign to, and the caller must stop without importing.
CReportViewItem* CAssignPropertySheet::TargetLine(CReportView* list) {
    CReportViewItem* line = GetCurrentSelectedLine(list);
    // A target that has the data, or cannot take it, is not assigned to again (the page
    // enables the button when it shows again, whatever line is selected).
    if (line && ShowsStopImage(line)) {
        EnableAssignButton(false);
        return nullptr;
    }
    return line;
}

void CAssignPropertySheet::TellLists(CReportView* list, CReportViewItem* line,
                                     const CRuntimeClass* lists, const char* name, int kind) {
    CReportView::UpdateAllItems(list->IndexOfItem(line), lists, 1, 0);
    _UPDATE_HINT hint;
    hint.bSingleItem = 1;
    // The hint is a local passed by address, so a receiver may use it only until UpdateAllViews
    // returns and must copy what it wants to keep.
    CopyText(hint.szName, name);
    hint.nKind = kind;
    CUavClient::UpdateAllViews(lists, this, reinterpret_cast<intptr_t>(&hint), nullptr);
}

void CAssignPropertySheet::OnAssign() {
    const platform::ui::WaitCursor wait;
    const _ITEMDATA* current = CurrentSelection();
    // Exchange data is never assigned: its routes import nothing.
    if (!current || kind_ == kExchangeData) {
        EnableAssignButton(false);
        return;
    }
    if (auto* projects = dynamic_cast<CProjectView*>(current->pView)) {
        CReportViewItem* line = TargetLine(projects);
        if (!line) return;
        IProject* project = projects->GetProject(line);
        Require(project != nullptr, 1);
        const _PROJECT* record = project->GetRecord();
        // False means the import failed or its task is missing; the line stays unmarked and can be
        // tried again.
        if (!ImportToProject(record->SZPROJECTFILENAME, record->SZPROJECTPATH)) return;
        // Marked straight after the import, before the time stamp, so a failed stamp cannot lead
        // to the same data being imported twice.
        MarkDone(line);
        // Has its own Reported block: a failure here is shown but leaves the import in place, and
        // only the notices to other views are skipped.
        const bool stamped = Reported([&] {
            ProjDbTask db = GetProjDbTask();
            ServiceUse use(db.get());
            project->TouchLastInUse();
            return true;
        });
        if (stamped) {
            TellLists(projects, line, &RuntimeClass_CProjectView, record->SZPROJECTNAME, 3);
            if (const CRuntimeClass* points =
                    IDatabaseTask::QueryRuntimeClass(kCorePointTask, "CCorePointView")) {
                // Folder first, then file name, the reverse of the arguments to ImportToProject.
                PROJECT_LOCATION location{record->SZPROJECTPATH, record->SZPROJECTFILENAME};
                CUavClient::UpdateAllViews(points, this, 1, &location);
            }
        }
        EnableAssignButton(false);
        return;
    }
    auto* list = dynamic_cast<CReportView*>(current->pView);
    auto* sets = dynamic_cast<ICoordSetView*>(current->pView);
    if (!list || !sets) return;
    CReportViewItem* line = TargetLine(list);
    if (!line) return;
    ICoordSet* set = sets->GetCoordSet(line);
    Require(set != nullptr && set->GetData() != nullptr, 1);
    // A copy, because the name is still needed for the notices after the import and the list
    // refresh, whatever those do to the record.
    char name[sizeof(_COORDSET::SZCOORDSETNAME)];
    CopyText(name, set->GetData()->SZCOORDSETNAME);
    if (!ImportToCoordSet(name)) return;
    MarkDone(line);
    TellLists(list, line, IDatabaseTask::QueryRuntimeClass(kCoordSetTask, "CCoordSetView"), name,
              1);
    if (const CRuntimeClass* points =
            IDatabaseTask::QueryRuntimeClass(kCoordSetTask, "CCoordSetPointView"))
        CUavClient::UpdateAllViews(points, this, 0, name);
    EnableAssignButton(false);
}

bool CAssignPropertySheet::ImportToProject(const char* file_name, const char* folder) {
    const AssignRoute* route = RouteOf(kind_);
    if (!route) return false;
    // The route picks the task: raw data goes to the raw-data task, possibly with file patterns,
    // and every other kind goes to the core-point task.
    if (route->project_task == kRawDataTask) {
        TaskRef<IRawDataTask> task(kRawDataTask);
        if (!task) return false;
        return Reported([&] {
            task.Open(folder, file_name);
            Require(task->ImportRawData(route->project_form, data_, 0) != 0, 2);
            // The raw-data task is let go before the pattern task is opened.
            task.Release();
            if (!route->patterns) return true;
            TaskRef<IPatternTask> patterns(kPatternTask);
            // Without a pattern task the assignment still succeeds, since the raw data is already
            // in.
            if (!patterns) return true;
            patterns.Open(nullptr, nullptr);
            IAssignData* data = DataOf(data_);
            const int count = data ? data->GetFolderCount(kind_) : 0;
            for (int i = 0; i < count; ++i) {
                const char* text = data->GetFolder(kind_, i);
                // A folder the data does not name gives no pattern.
                if (!text || !*text) continue;
                Require(patterns->AddFilePattern(FilePattern(text).c_str()) != 0, 2);
            }
            return true;
        });
    }
    TaskRef<ICorePointTask> task(kCorePointTask);
    if (!task) return false;
    return Reported([&] {
        task.Open(folder, file_name);
        // A route with form 0 opens the project but imports nothing, and still gives true.
        if (route->project_form)
            Require(task->ImportCoordinates(route->project_form, data_, 0) != 0, 2);
        return true;
    });
}

bool CAssignPropertySheet::ImportToCoordSet(const char* name) {
    const AssignRoute* route = RouteOf(kind_);
    TaskRef<ICoordSetTask> task(kCoordSetTask);
    if (!route || !task) return false;
    return Reported([&] {
        task.Open(nullptr, nullptr);
        Held<ICoordSet> set{task->FindCoordSet(name)};
        Require(set != nullptr, 1);
        // Starts as success, so a route with no coordinate-set form passes the check below.
        int imported = 1;
        if (route->coord_set_form) imported = set->ImportData(route->coord_set_form, data_, 0);
        // Comes before the check on purpose: the import is ended even when ImportData returned 0.
        set->EndImport();
        Require(imported != 0, 2);
        return true;
    });
}
