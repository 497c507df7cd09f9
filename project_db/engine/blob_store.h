#pragma once
// The blob store's operations for the records that own blobs (owner address 0: the blobs
// without an owner record). The link is the calling service's, or none.
#include "project_db/engine/db_link.h"
#include "project_db/engine/record_interfaces.h"

IDbBlob* CreateBlobRecord(DB_ADDR owner, const char* id, int32_t type, const CDbLink* link);
IDbBlob* FindBlob(DB_ADDR owner, const char* id, int32_t type, const CDbLink* link);
IDbBlobs* ListOwnerBlobs(DB_ADDR owner, const CDbLink* link);
IDbBlobs* ListOwnerBlobsOfType(DB_ADDR owner, int32_t type, const CDbLink* link);
// 1 done, 0 refused or failed.
int CopyOwnerBlobs(DB_ADDR from, DB_ADDR to, const CDbLink* link);
void DeleteOwnerBlobs(DB_ADDR owner, const CDbLink* link);
