#pragma once
// Texts of the database-task library.
#include "outside/database_tasks/export.h"
#include "platform/string_table.h"

namespace database_tasks {

enum : unsigned {
    IDS_TASK_OBJECT_MISSING = 1,  // exception code 1
    IDS_TASK_REFUSED = 2,         // exception code 2
    IDS_TASK_FAILED = 3,          // any other code
};

DATABASE_TASKS_API const platform::StringTable& Strings();

}  // namespace database_tasks
