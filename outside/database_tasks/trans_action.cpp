#include "outside/database_tasks/trans_action.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// One transaction at a time per process; the generation tells the scopes of an ended or
// cancelled transaction from those of the next one.
struct State {
    ITaskDatabase* database = nullptr;
    std::vector<ITaskDatabase*> joined;  // where the active transaction runs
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
    const std::vector<ITaskDatabase*> joined = std::move(s.joined);
    s.joined.clear();
    bool commit = keep && !s.doomed;
    s.doomed = false;
    for (ITaskDatabase* db : joined) {
        // A commit that fails (the disk is full, another process holds the file past the
        // wait) leaves nothing half-done in that file, and the files after it are not kept.
        if (commit && db->CommitTransaction()) continue;
        db->RollbackTransaction();
        commit = false;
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
    if (s.database != nullptr && s.database->IsDatabaseOpen()) Join(s.database);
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

bool CTransAction::Join(ITaskDatabase* database) {
    State& s = S();
    if (!s.active) return true;
    if (Includes(database)) return !s.doomed;
    if (s.doomed) return false;
    // A transaction that cannot start on a file (it is locked past the wait) is doomed: what
    // runs inside it must not end up written piecemeal.
    if (database == nullptr || !database->BeginTransaction()) {
        s.doomed = true;
        return false;
    }
    s.joined.push_back(database);
    return true;
}

bool CTransAction::Includes(const ITaskDatabase* database) {
    const State& s = S();
    return s.active && std::find(s.joined.begin(), s.joined.end(), database) != s.joined.end();
}

void CTransAction::SetDatabase(ITaskDatabase* database) {
    S().database = database;
}

void CTransAction::ForgetDatabase(ITaskDatabase* database) {
    State& s = S();
    if (const auto it = std::find(s.joined.begin(), s.joined.end(), database);
        it != s.joined.end()) {
        s.joined.erase(it);
        if (s.active) s.doomed = true;
    }
    if (s.database == database) s.database = nullptr;
}

ITaskDatabase* CTransAction::Database() {
    return S().database;
}
