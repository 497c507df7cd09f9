#pragma once
// The blob store: a blob's payload is cut into slices of one size (blob_slices.h), each slice
// one record of its slice type holding exactly that many bytes, connected to the blob in
// BLOB_BLOBSLICE in order. Every change runs in one transaction and checks every step; on any
// failure the transaction is discarded, so the blob keeps its old payload whole (also when the
// process dies midway: the database file takes a transaction whole or not at all).
//
// The operations take the blob's record object: a StoreObj whose data is the blob's _DBBLOB
// image (RecType 10003), bound to the database the blob lies in.
#include <cstdint>
#include <vector>

#include "project_db/engine/blob_record.h"

// Replaces size, slice size and slices with `size` bytes from `data`; TRUE when done.
int32_t WriteBlobData(StoreObj& blob, const void* data, uint32_t size);
// The whole file as the payload: FALSE for NULL, a file that cannot be read, an empty file,
// one of 4 GiB or more, and one that changes size while it is read.
int32_t WriteBlobDataFromFile(StoreObj& blob, const char* path);
// The reads take the blob's record as stored (the object is refreshed with it) and its slices
// in one snapshot of the file: a payload another process rewrites meanwhile comes back whole,
// old or new. A read waits for a write of another process in progress (StoreDb's busy wait).
//
// Copies the payload into `buffer` of `capacity` bytes. FALSE, with the buffer untouched, for
// an empty blob, a payload larger than the capacity, and slices missing or of another size.
int32_t ReadBlobData(StoreObj& blob, void* buffer, uint32_t capacity);
// A new buffer (freed by the caller with free) holding the payload, and its size. FALSE with
// both set to NULL and 0 after a failed read; FALSE with both untouched for an empty blob.
int32_t ReadBlobDataAlloc(StoreObj& blob, void** buffer, uint32_t* size);
// Writes the payload to `path`, replacing the file only when the whole payload is written (a
// temporary beside it is renamed over it); on failure the file is as it was.
int32_t ReadBlobDataToFile(StoreObj& blob, const char* path);
// The path of a new file (made with mkstemp, "DbB..." in the temporary folder, mode 0600)
// holding the payload; valid until the next call; NULL on failure. The caller removes it.
const char* ReadBlobDataToTempFile(StoreObj& blob);
// Deletes the blob with its slices; the status, 0 when done.
short EraseBlob(StoreObj& blob);

// A new empty blob record (size 0, slice size 0) of the id (blanks at both ends removed, cut to
// 40 characters), type and owner; the status (3 when the owner has a blob of that id and type
// already, nonzero for a NULL id).
short CreateBlob(StoreObj& blob, DB_ADDR owner, const char* id, int32_t type);
// Reads the blob of that id, type and owner into `blob`; the status (2 when there is none).
short FindBlobRecord(StoreObj& blob, DB_ADDR owner, const char* id, int32_t type);

struct BlobRow {
    DB_ADDR address = 0;
    _DBBLOB record{};
};
// The blobs of an owner (of one type, or any type when `type` is null), ordered by id; the
// status of the walk, 0 when it went through (also when the owner has none).
short ListBlobsOfOwner(StoreDb& db, DB_ADDR owner, const int32_t* type, std::vector<BlobRow>* out);
// Copies every blob of `from` with its payload to `to` in one transaction; a blob `to` has
// already (same id and type) is skipped and keeps its payload. 1 done, 0 refused (from equal
// to to) or failed, with nothing copied.
int32_t CopyBlobsOfOwner(StoreDb& db, DB_ADDR from, DB_ADDR to);
// Deletes every blob of the owner with its slices, in one transaction; the status, 0 when done.
short DeleteBlobsOfOwner(StoreDb& db, DB_ADDR owner);
