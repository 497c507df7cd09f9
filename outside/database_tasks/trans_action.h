#pragma once
// Transactions of the task library. A transaction starts on the current database and takes in
// every other database written inside it (Join), so that its end or abort covers each file
// written, not only the one opened last. A scope opened while a transaction is active joins
// it: only the outermost scope ends it, and an abort anywhere discards the whole transaction.
#include <cstdint>

#include "outside/database_tasks/db_management.h"

class DATABASE_TASKS_API CTransAction {
public:
    CTransAction();
    // Leaving the scope normally keeps the changes; leaving it by an exception discards them.
    ~CTransAction();
    CTransAction(const CTransAction&) = delete;
    CTransAction& operator=(const CTransAction&) = delete;

    // Ends this scope now (the transaction itself when this scope opened it).
    void End();
    // Discards the changes of the transaction this scope belongs to.
    void Abort();

    // Discards the active transaction; callers call it right before throwing.
    static void Cancel();
    // Ends the active transaction, keeping its changes.
    static void EndTransAction();
    static bool IsActive();
    // A database about to be written: inside an active transaction it takes part from now on
    // (its own BEGIN). False when it cannot (the file is held past the wait, or the
    // transaction is already doomed); the write must then not happen. True without one.
    static bool Join(ITaskDatabase* database);
    // The active transaction runs on `database`.
    static bool Includes(const ITaskDatabase* database);

    // The database transactions run on: the one most recently made current. A database
    // object forgets itself before it goes.
    static void SetDatabase(ITaskDatabase* database);
    static void ForgetDatabase(ITaskDatabase* database);
    static ITaskDatabase* Database();

private:
    uint64_t generation_ = 0;  // the transaction this scope belongs to
    bool owner_ = false;       // this scope opened it
    bool done_ = false;
    int exceptions_ = 0;  // uncaught exceptions when the scope was opened
};
