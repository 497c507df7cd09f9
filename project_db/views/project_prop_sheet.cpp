/*
 * Runs the project property sheet, either to make a new project or to edit a stored one. Both ways
 * fill the page data, show the sheet modally and, after OK, write the record, the settings blob,
 * the coordinate-system use and the point database from that data. The database is opened for each
 * step and closed again before the dialog waits; db_ keeps just the reference in between. While
 * the sheet is up, the general page asks it whether a name is free. Errors in the database steps
 * are caught, reported and returned as null or false.
 */
#include "project_db/views/project_prop_sheet.h"

#include <QApplication>
#include <optional>

#include "outside/database_tasks/task_interfaces.h"
#include "platform/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/folder_rules.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_strings.h"

using namespace merrow_views;

namespace {

// Lets the coordinate-system views know that the projects of their systems changed.
void TellCoordSystemViews(CUavClient* sender) {
    CUavClient::UpdateAllViews(
        IDatabaseTask::QueryRuntimeClass(kCoordSystemTask, "CCoordSystemsView"), sender, 0,
        nullptr);
}

// Also false when the task is missing, so a caller has to test the task itself before it takes a
// system for a non-default one.
bool IsDefaultSystem(const TaskRef<ICoordSystemTask>& task, const std::string& name) {
    return task && task->IsDefaultCoordSystem(name.c_str()) != 0;
}

// Registers the project with the system of that name, or takes it off; a refusal fails with 2.
void ChangeProjectUse(const TaskRef<ICoordSystemTask>& task, const std::string& name,
                      const _PROJECT* record, bool add) {
    Held<ICoordSystem> system{task->FindCoordSystem(name.c_str())};
    // A name that the task does not know is passed over without an error; only a refusal by an
    // existing system fails.
    if (!system) return;
    const int done = add ? system->AddProjectUse(record, 1) : system->RemoveProjectUse(record, 1);
    Require(done != 0, 2);
}

}  // namespace

CProjectPropSheet::CProjectPropSheet(unsigned caption_id, QWidget* parent, int select_page)
    : CPropertySheetEx(platform::ui::FromUtf8(Strings().Text(caption_id)), parent, select_page),
      general_(this),
      coord_(this),
      dict_(this) {
    Init();
}

CProjectPropSheet::CProjectPropSheet(const QString& caption, QWidget* parent, int select_page)
    : CPropertySheetEx(caption, parent, select_page), general_(this), coord_(this), dict_(this) {
    Init();
}

void CProjectPropSheet::Init() {
    db_ = nullptr;
    project_ = nullptr;
    projects_ = nullptr;
    owns_projects_ = false;
    // This order sets the page numbers 0, 1 and 2 that EditProject accepts as its start page.
    AddPage(&general_);
    AddPage(&coord_);
    AddPage(&dict_);
}

CProjectPropSheet::~CProjectPropSheet() {
    // A list passed to CreateNewProject belongs to the caller and is left alone; only one fetched
    // by the sheet is released here.
    if (owns_projects_ && projects_) projects_->Release();
    // Every use the sheet took is closed where it was taken; only the reference is left.
    DropService(db_);
}

bool CProjectPropSheet::OnInitDialog() {
    // Nothing is written until DoModal has returned with OK, so an Apply button would have nothing
    // to do.
    RemoveApplyButton(true);
    return CPropertySheetEx::OnInitDialog();
}

void CProjectPropSheet::FetchAllProjects() {
    db_ = GetIProjDb();
    Require(db_ != nullptr, 1);
    Require(db_->OpenDB(nullptr, nullptr) != 0, 2);
    // Made only after OpenDB has succeeded, so a failed open is not closed. From here the use ends
    // with the method, whether it returns or throws, while projects_ stays for the name checks.
    const OpenedUse opened{db_};
    projects_ = db_->GetProjects();
    Require(projects_ != nullptr, 1);
    // Set last, so that the destructor has a list to release whenever this is true.
    owns_projects_ = true;
}

bool CProjectPropSheet::ValidProjectName(const std::string& name) {
    if (name.empty()) return false;
    // The edited project is in the list itself, so its own name must pass before the search. While
    // editing "Site A", that name is accepted, "Site B" is refused if another project has it, and
    // an unused "Site C" is accepted. For a new project project_ is null and this exception does
    // not apply.
    if (project_ && name == project_->GetData()->SZPROJECTNAME) return true;
    if (projects_ && projects_->FindProject(name.c_str())) return false;
    return true;
}

// Splits a record and its settings over the three pages. CreateNewProject calls it with values
// made up from the last project, the other overload with those of a stored one.
bool CProjectPropSheet::InitPages(const _PROJECT& r, const ProjDb::_projectSETTINGS& s) {
    auto& g = *general_.GetPageData();
    g.name = r.SZPROJECTNAME;
    g.location = r.SZPROJECTPATH;
    g.time_zone = s.dTimeZone;
    g.created = r.DCREATED;
    g.last_used = r.DLASTINUSE;
    g.last_archived = r.DLASTARCHIVED;
    auto& c = *coord_.GetPageData();
    c.coord_system = s.szCoordSystem;
    c.height_limit = s.dHeightLimit;
    c.position_limit = s.dPositionLimit;
    auto& d = *dict_.GetPageData();
    d.note = r.SZPROJECTNOTE;
    d.manager = r.SZMANAGER;
    d.client = r.SZCLIENT;
    d.street = r.SZSTREET;
    d.map_reference = r.SZMAPREF;
    d.print_header = s.szPrintHeader;
    d.print_footer = s.szPrintFooter;
    return true;
}

bool CProjectPropSheet::InitPages(IProject* project) {
    _PROJECT record{};
    ProjDb::_projectSETTINGS settings;
    try {
        Require(db_ != nullptr, 1);
        // The database is in use only while the record and the settings are read, not while the
        // pages are filled or shown.
        ServiceUse use(db_);
        // Works on a copy, so the project's own record stays untouched until the user has pressed
        // OK.
        project->CopyRecord(&record);
        Held<IDbBlob> blob{project->GetBlob(kSettingsBlob, kSettingsBlobType)};
        Require(blob != nullptr, 1);
        ReadBlobRecord(blob.get(), settings);
    } catch (const CDatabaseTaskException& e) {
        DropService(db_);
        Report(e);
        return false;
    }
    return InitPages(record, settings);
}

// Overwrites only the fields that the pages show. EditProject passes the stored settings, so
// whatever else they hold survives the edit.
void CProjectPropSheet::TakePageSettings(ProjDb::_projectSETTINGS& s) {
    s.dTimeZone = general_.GetPageData()->time_zone;
    const auto& c = *coord_.GetPageData();
    CopyText(s.szCoordSystem, c.coord_system.c_str());
    s.dHeightLimit = c.height_limit;
    s.dPositionLimit = c.position_limit;
    const auto& d = *dict_.GetPageData();
    CopyText(s.szPrintHeader, d.print_header.c_str());
    CopyText(s.szPrintFooter, d.print_footer.c_str());
}

IProject* CProjectPropSheet::CreateNewProject(int32_t type, IProjects* projects) {
    projects_ = projects;
    try {
        // With a list from the caller, only the database service is needed. Without one, the task
        // is started first and the sheet fetches a list that it then owns.
        if (!projects_) {
            GetIDatabaseTask()->StartUp(qApp);
            FetchAllProjects();
        } else {
            db_ = GetIProjDb();
            Require(db_ != nullptr, 1);
        }
    } catch (const CDatabaseTaskException& e) {
        DropService(db_);
        if (!projects) projects_ = nullptr;
        Report(e);
        return nullptr;
    }

    // The new project starts with what the last one was made with.
    _projectRECENTVALUES recent;
    try {
        ServiceUse use(db_);
        // Without a stored blob, recent stays as it was constructed and the pages start from that.
        if (Held<IDbBlob> blob{db_->GetBlob(kRecentValuesBlob, kRecentValuesBlobType)})
            ReadBlobRecord(blob.get(), recent);
    } catch (const CDatabaseTaskException& e) {
        DropService(db_);
        Report(e);
        return nullptr;
    }
    // The name stays empty, and ValidProjectName refuses an empty name, so the user has to enter
    // one before OK is possible.
    _PROJECT start{};
    CopyText(start.SZPROJECTPATH, recent.szFolder);
    CopyText(start.SZPROJECTNOTE, recent.szNote);
    CopyText(start.SZMANAGER, recent.szManager);
    CopyText(start.SZCLIENT, recent.szClient);
    CopyText(start.SZSTREET, recent.szStreet);
    CopyText(start.SZMAPREF, recent.szMapRef);
    InitPages(start, recent.settings);

    // The dates of the new project are still 0 here, so their labels are hidden.
    general_.HideStatistics();
    if (DoModal() != platform::IDOK) {
        DropService(db_);
        return nullptr;
    }
    const platform::ui::WaitCursor wait;
    const auto& g = *general_.GetPageData();
    const auto& d = *dict_.GetPageData();
    _PROJECT record{};
    record.EPROJECTTYPE = type;
    CopyText(record.SZPROJECTNAME, g.name.c_str());
    CopyText(record.SZPROJECTPATH, g.location.c_str());
    CopyText(record.SZPROJECTNOTE, d.note.c_str());
    CopyText(record.SZMANAGER, d.manager.c_str());
    CopyText(record.SZCLIENT, d.client.c_str());
    CopyText(record.SZSTREET, d.street.c_str());
    CopyText(record.SZMAPREF, d.map_reference.c_str());
    ProjDb::_projectSETTINGS settings;
    TakePageSettings(settings);
    const std::string system = settings.szCoordSystem;

    // Declared outside the try so that the catch block can tell whether a record was already added
    // and has to be erased.
    IProject* made = nullptr;
    try {
        ServiceUse use(db_);
        TaskRef<ICoordSystemTask> systems(kCoordSystemTask);
        systems.Open(nullptr, nullptr);
        made = projects_->AddProject(record);
        Require(made != nullptr, 1);
        CopyText(record.SZPROJECTFILENAME, made->GetFileName());
        // The project's own point database, in the folder the project was given.
        TaskRef<ICorePointTask> points(kCorePointTask);
        // Folder and file name are read from the project just made, because the file name is known
        // only after AddProject.
        points.Open(made->GetData()->SZPROJECTPATH, made->GetData()->SZPROJECTFILENAME);
        {
            // Covers the settings, the recent values and the system use, and ends with this block
            // before the database use is closed. AddProject ran earlier and lies outside it, so
            // the catch block has to erase the record itself.
            CTransAction transaction;
            Held<IDbBlob> blob{made->CreateBlob(kSettingsBlob, kSettingsBlobType)};
            Require(blob != nullptr, 1);
            Require(blob->Write(&settings, sizeof settings) != 0, 2);
            blob.reset();

            _projectRECENTVALUES next;
            CopyText(next.szFolder, RememberedFolder(record.SZPROJECTPATH).c_str());
            CopyText(next.szNote, record.SZPROJECTNOTE);
            CopyText(next.szManager, record.SZMANAGER);
            CopyText(next.szClient, record.SZCLIENT);
            CopyText(next.szStreet, record.SZSTREET);
            CopyText(next.szMapRef, record.SZMAPREF);
            next.settings = settings;
            Held<IDbBlob> values{db_->GetBlob(kRecentValuesBlob, kRecentValuesBlobType)};
            // The blob is created the first time a project is made; after that the same one is
            // overwritten.
            if (!values) values.reset(db_->CreateBlob(kRecentValuesBlob, kRecentValuesBlobType));
            Require(values != nullptr, 1);
            Require(values->Write(&next, sizeof next) != 0, 2);
            values.reset();

            // The default system gets no project use and is not passed to the point database; both
            // steps are for other systems only.
            const bool named = systems && !IsDefaultSystem(systems, system);
            if (named) ChangeProjectUse(systems, system, made->GetData(), true);
            if (named && points) Require(points->SetCoordSystem(system.c_str()) != 0, 2);
        }
        // The views are told last, when the transaction has ended and the database use is closed,
        // so that they find finished data.
        use.Close();
        points.Release();
        if (systems) {
            systems.Close();
            if (!IsDefaultSystem(systems, system)) TellCoordSystemViews(this);
        }
        return made;
    } catch (const CDatabaseTaskException& e) {
        // A project whose creation failed after its record was added goes again.
        if (made) Mend(db_, [made] { made->Erase(); });
        DropService(db_);
        Report(e);
        return nullptr;
    }
}

bool CProjectPropSheet::EditProject(IProject* project, int page) {
    // Stands before the try, so a null project is not reported here: the exception goes on to the
    // caller.
    if (!project) Fail(1);
    // Set before the sheet is shown, because ValidProjectName needs it to accept the project's
    // present name.
    project_ = project;
    try {
        FetchAllProjects();
    } catch (const CDatabaseTaskException& e) {
        DropService(db_);
        projects_ = nullptr;
        Report(e);
        return false;
    }
    if (!InitPages(project)) {
        DropService(db_);
        return false;
    }
    // An existing project keeps its folder: the location cannot be edited, and the path is not
    // among the fields written below.
    general_.DisablePath();
    // Any other page number is ignored, and the sheet opens on the page set when it was
    // constructed.
    if (page >= 0 && page <= 2) SetStartPage(page);
    if (DoModal() != platform::IDOK) {
        DropService(db_);
        return false;
    }
    const platform::ui::WaitCursor wait;
    // This is the project's own record, not a copy, so each change below shows in the project
    // object before it is stored.
    _PROJECT* record = project->GetRecord();
    const std::string chosen_system = coord_.GetPageData()->coord_system;
    // Decides whether the coordinate-system views are told at the end. It is cleared below when
    // the point database insists on its own system.
    bool chosen = !chosen_system.empty();
    bool record_changed = false;
    try {
        ServiceUse use(db_);
        TaskRef<ICoordSystemTask> systems(kCoordSystemTask);
        systems.Open(nullptr, nullptr);
        {
            // The engine writes a project inside a transaction only when the coordinate-system
            // task allows it; without that task the writes run one by one.
            std::optional<CTransAction> transaction;
            if (systems) transaction.emplace();
            Held<IDbBlob> blob{project->GetBlob(kSettingsBlob, kSettingsBlobType)};
            Require(blob != nullptr, 1);
            ProjDb::_projectSETTINGS settings;
            ReadBlobRecord(blob.get(), settings);
            // Has to be read before TakePageSettings puts the chosen system in its place.
            const std::string stored_system = settings.szCoordSystem;
            if (systems && !IsDefaultSystem(systems, chosen_system))
                ChangeProjectUse(systems, chosen_system, record, true);
            else if (systems && !IsDefaultSystem(systems, stored_system))
                ChangeProjectUse(systems, stored_system, record, false);

            const auto& g = *general_.GetPageData();
            const auto& d = *dict_.GetPageData();
            // Set before the first field changes. From here until Update the object and the
            // database can differ, and a failure makes the catch block read the project again.
            record_changed = true;
            CopyText(record->SZPROJECTNAME, g.name.c_str());
            CopyText(record->SZPROJECTNOTE, d.note.c_str());
            CopyText(record->SZMANAGER, d.manager.c_str());
            CopyText(record->SZCLIENT, d.client.c_str());
            CopyText(record->SZSTREET, d.street.c_str());
            CopyText(record->SZMAPREF, d.map_reference.c_str());
            TakePageSettings(settings);
            // Update reports success with 0, while Write on the next line reports it with a
            // nonzero value, so the two tests are opposite.
            Require(project->Update() == 0, 2);
            Require(blob->Write(&settings, sizeof settings) != 0, 2);
        }
        // The point database is handled only after the block above has ended, when record and
        // settings are already written.
        TaskRef<ICorePointTask> points(kCorePointTask);
        points.Open(record->SZPROJECTPATH, record->SZPROJECTFILENAME);
        if (points) {
            const bool is_default = IsDefaultSystem(systems, chosen_system);
            // A null name stands for the default system here. A result of 0 means that the point
            // database did not take the system.
            if (!points->SetCoordSystem(is_default ? nullptr : chosen_system.c_str())) {
                // The point database keeps its own system: the project follows it, silently.
                const char* kept_text = points->GetCoordSystem();
                const std::string kept = kept_text ? kept_text : "";
                // A refusal without a system to follow instead is a real error and ends in the
                // catch block.
                Require(!kept.empty(), 2);
                Held<IDbBlob> blob{project->GetBlob(kSettingsBlob, kSettingsBlobType)};
                Require(blob != nullptr, 1);
                ProjDb::_projectSETTINGS settings;
                ReadBlobRecord(blob.get(), settings);
                if (systems && !IsDefaultSystem(systems, kept))
                    ChangeProjectUse(systems, kept, record, true);
                else if (systems && !IsDefaultSystem(systems, chosen_system))
                    ChangeProjectUse(systems, chosen_system, record, false);
                // If the user chose "Local A" but the point database keeps "Local B", the settings
                // written above name "Local A". This second write puts "Local B" in, so project
                // and points agree again.
                CopyText(settings.szCoordSystem, kept.c_str());
                Require(blob->Write(&settings, sizeof settings) != 0, 2);
                chosen = false;
            }
        }
        use.Close();
        points.Release();
        systems.Release();
        if (chosen) TellCoordSystemViews(this);
        return true;
    } catch (const CDatabaseTaskException& e) {
        // The project object shows what the database holds, not what was typed.
        if (record_changed) Mend(db_, [project] { project->Refresh(); });
        DropService(db_);
        Report(e);
        return false;
    }
}
