/*
 * Holds the library's message texts in one table, built on the first call and shared by the calls
 * after it.
 */
#include "outside/database_tasks/task_strings.h"

namespace database_tasks {

const platform::StringTable& Strings() {
    static const platform::StringTable table{
        {IDS_TASK_OBJECT_MISSING, "A database or database object that is needed is missing."},
        {IDS_TASK_REFUSED, "A database task refused the operation."},
        {IDS_TASK_FAILED, "A database task failed."},
    };
    return table;
}

}  // namespace database_tasks
