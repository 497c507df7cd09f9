#include "outside/database_tasks/trans_action.h"

#include <exception>

namespace {

// One transaction at a time per process; the generation tells the scopes of an ended or
// cancelled transaction from those of the next one.
struct State {
    ITaskDatabase* database = nullptr;
    ITaskDatabase* transaction_database = nullptr;  // where the active transaction runs
    bool active = false;
    bool doomed = false;  // an abort was asked for inside a joined scope
    uint64_t generation = 0;
};

State& S() {
    static State state;
    return state;
}

void Finish(bool keep) {
    State& s = S();
    if (!s.active) return;
    s.active = false;
    ITaskDatabase* db = s.transaction_database;
    s.transaction_database = nullptr;
    const bool commit = keep && !s.doomed;
    s.doomed = false;
    if (db == nullptr) return;
    if (commit) {
        // A commit that fails (the disk is full, another process holds the file past the
        // wait) leaves nothing half-done: the changes go as a whole.
        if (!db->CommitTransaction()) db->RollbackTransaction();
    } else {
        db->RollbackTransaction();
    }
}

}  // namespace

CTransAction::CTransAction() : exceptions_(std::uncaught_exceptions()) {
    State& s = S();
    if (s.active) {
        generation_ = s.generation;
        return;
    }
    s.active = true;
    s.doomed = false;
    generation_ = ++s.generation;
    owner_ = true;
    if (s.database != nullptr && s.database->IsDatabaseOpen()) {
        s.transaction_database = s.database;
        // A transaction that cannot start (the file is locked past the wait) is doomed: what
        // runs inside it must not end up written piecemeal.
        if (!s.database->BeginTransaction()) {
            s.transaction_database = nullptr;
            s.doomed = true;
        }
    }
}

CTransAction::~CTransAction() {
    if (done_) return;
    const bool unwinding = std::uncaught_exceptions() > exceptions_;
    if (unwinding) {
        Abort();
        return;
    }
    End();
}

void CTransAction::End() {
    if (done_) return;
    done_ = true;
    State& s = S();
    if (owner_ && s.active && s.generation == generation_) Finish(true);
}

void CTransAction::Abort() {
    if (done_) return;
    done_ = true;
    State& s = S();
    if (!s.active || s.generation != generation_) return;
    if (owner_)
        Finish(false);
    else
        s.doomed = true;
}

void CTransAction::Cancel() {
    Finish(false);
}

void CTransAction::EndTransAction() {
    Finish(true);
}

bool CTransAction::IsActive() {
    return S().active;
}

void CTransAction::SetDatabase(ITaskDatabase* database) {
    S().database = database;
}

void CTransAction::ForgetDatabase(ITaskDatabase* database) {
    State& s = S();
    if (s.transaction_database == database) {
        s.transaction_database = nullptr;
        if (s.active) s.doomed = true;
    }
    if (s.database == database) s.database = nullptr;
}

ITaskDatabase* CTransAction::Database() {
    return S().database;
}
