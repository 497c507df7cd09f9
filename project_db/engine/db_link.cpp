/*
 * Holds the current-database pointer in one function-local static; the base class gets its
 * address, and MakeCurrent sets it together with CTransAction's database.
 */
#include "project_db/engine/db_link.h"

#include "outside/database_tasks/trans_action.h"
#include "project_db/engine/schema.h"

StoreDb*& CurrentStoreDb() {
    static StoreDb* current = nullptr;
    return current;
}

CSharedStoreDb::CSharedStoreDb() : StoreDb(&CurrentStoreDb(), projdb::ProjDbDictionary()) {}

void CSharedStoreDb::MakeCurrent() {
    CurrentStoreDb() = this;
    CTransAction::SetDatabase(this);
}
