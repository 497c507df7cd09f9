// Until the blob records exist no record owns a blob: lookups find none, copying has nothing to
// copy and deleting nothing to delete.
#include "project_db/engine/blob_store.h"

IDbBlob* CreateBlobRecord(DB_ADDR, const char*, int32_t, const CDbLink*) {
    return nullptr;
}
IDbBlob* FindBlob(DB_ADDR, const char*, int32_t, const CDbLink*) {
    return nullptr;
}
IDbBlobs* ListOwnerBlobs(DB_ADDR, const CDbLink*) {
    return nullptr;
}
IDbBlobs* ListOwnerBlobsOfType(DB_ADDR, int32_t, const CDbLink*) {
    return nullptr;
}
int CopyOwnerBlobs(DB_ADDR from, DB_ADDR to, const CDbLink*) {
    return from != to ? 1 : 0;
}
void DeleteOwnerBlobs(DB_ADDR, const CDbLink*) {}
