/*
 * Starts the database tasks, then opens and closes the project database once as a check, and folds
 * both answers into one status. Both objects come through callbacks, so the same sequence runs on
 * the real libraries or on fakes. The path helpers at the end are pure string functions and share
 * nothing with it.
 */
#include "codelist_editor/app/core/startup.h"

#include "hosting/active_flags.h"
#include "outside/database_tasks/database_task.h"
#include "project_db/engine/proj_db.h"

namespace kelmo {

DatabaseServices DefaultDatabaseServices() {
    return {[] { return GetIDatabaseTask(); }, [] { return GetIProjDb(); }};
}

DatabaseStartUp StartDatabases(const DatabaseServices& services, void* application) {
    SetLauncherActiveFlag(2);
    IDatabaseTask* task = services.task ? services.task() : nullptr;
    if (!task) {
        SetLauncherActiveFlag(1);
        return DatabaseStartUp::kNoTaskObject;
    }
    const int task_state = task->StartUp(application);
    int db_state = 0;
    // The check runs even when the tasks answered 0; the answers are weighed afterwards, so
    // kTasksNotReady wins over kDatabaseFailed.
    if (IProjDb* db = services.project_db ? services.project_db() : nullptr) {
        db_state = db->OpenDB(nullptr, nullptr);
        db->CloseDB();
        db->Release();
    }
    SetLauncherActiveFlag(1);
    if (task_state == 0) return DatabaseStartUp::kTasksNotReady;
    if (db_state == 0) return DatabaseStartUp::kDatabaseFailed;
    return DatabaseStartUp::kReady;
}

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string TitleOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A dot at index 0 is no extension: ".crf" stays whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace kelmo
