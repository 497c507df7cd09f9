#pragma once
// Marks the names of the database-task library that the project database and the programs use.
// The library builds with hidden visibility: a name without this mark stays inside it.
#define DATABASE_TASKS_API __attribute__((visibility("default")))
