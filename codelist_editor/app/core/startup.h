#pragma once
// The databases' part of Kelmo's start-up, between the profile and the windows: "Active" is 2
// while the database tasks come up and the project database is checked, then 1.
#include <functional>
#include <string>

class IDatabaseTask;
class IProjDb;

namespace kelmo {

enum class DatabaseStartUp {
    kReady,
    kNoTaskObject,    // the database-task library gave no task object
    kTasksNotReady,   // its start-up call answered 0
    kDatabaseFailed,  // no project-database object, or the default database did not open
};

struct DatabaseServices {
    std::function<IDatabaseTask*()> task;
    std::function<IProjDb*()> project_db;
};

// The real libraries.
DatabaseServices DefaultDatabaseServices();

// Runs the steps with `application` handed to the task object. Only kReady lets the program
// go on. Tasks that are not ready end the start-up like a database that cannot be opened: the
// storage needs them, and no other process is touched.
DatabaseStartUp StartDatabases(const DatabaseServices& services, void* application);

// The folder of a chosen file: the text before the last '/', "/" for a file in the root, the
// whole text when it has no '/'.
std::string FolderOfPath(const std::string& path);

// The file name without folder and without its last extension.
std::string TitleOfPath(const std::string& path);

}  // namespace kelmo
