#include "project_db/engine/blob_payload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "outside/database_tasks/trans_action.h"
#include "platform/files.h"
#include "platform/unique_fd.h"
#include "project_db/engine/blob_slices.h"

namespace {

// The slice record object of one slice type: its data is the payload of one slice.
class CBlobSliceObj : public StoreObj {
public:
    explicit CBlobSliceObj(int32_t size) : size_(size), payload_(size_t(size)) {}
    void* RecData() override { return payload_.data(); }
    int RecType() override { return SliceRecordType(size_); }
    unsigned char* Payload() { return payload_.data(); }

private:
    int32_t size_;
    std::vector<unsigned char> payload_;
};

// The library-wide slice object of a slice size, built on its first use.
CBlobSliceObj& SliceObject(int32_t size) {
    static std::unique_ptr<CBlobSliceObj> objects[8];
    for (int i = 0; i < 8; ++i)
        if (kSlicePayloads[i] == size) {
            if (!objects[i]) objects[i] = std::make_unique<CBlobSliceObj>(size);
            return *objects[i];
        }
    std::abort();  // callers pass sizes of the table only
}

_DBBLOB* RecordOf(StoreObj& blob) {
    if (blob.RecType() != kBlobRecordType) return nullptr;
    return static_cast<_DBBLOB*>(blob.RecData());
}

// One change of blob records. Inside an active transaction it joins it on the blob's file;
// otherwise it runs a transaction of its own on the blob's database, whose commit it can check.
// Where the active transaction cannot run on the blob's file (held past the wait, or already
// doomed), the change is refused before anything is written.
class BlobChange {
public:
    explicit BlobChange(StoreDb& db) : db_(db) {
        if (CTransAction::IsActive()) {
            joined_.emplace();
            ok_ = CTransAction::Join(&db_);
        } else {
            own_ = ok_ = db_.BeginTransaction();
        }
    }
    ~BlobChange() {
        if (!finished_) Discard();
    }
    BlobChange(const BlobChange&) = delete;
    BlobChange& operator=(const BlobChange&) = delete;

    bool ok() const { return ok_; }

    void Discard() {
        finished_ = true;
        if (own_) db_.RollbackTransaction();
        if (joined_) joined_->Abort();
    }
    // Keeps the changes; false when the commit failed (and everything was discarded).
    bool Keep() {
        finished_ = true;
        if (own_ && !db_.CommitTransaction()) {
            db_.RollbackTransaction();
            if (joined_) joined_->Abort();
            return false;
        }
        if (joined_) joined_->End();
        return true;
    }

private:
    StoreDb& db_;
    std::optional<CTransAction> joined_;
    bool own_ = false;
    bool ok_ = false;
    bool finished_ = false;
};

// The addresses of the blob's slices in set order; they must all be of `type` (any type when
// 0). The status of the walk, 0 when it went through.
short SliceAddresses(StoreDb& db, DB_ADDR blob, int type, std::vector<DB_ADDR>* out) {
    om::Cursor cursor;
    om::Row row;
    short status = db.SetFirst(cursor, kSliceSetId, blob, &row);
    while (status == om::S_OKAY) {
        if (type != 0 && row.type != type) return om::S_INVREC;
        out->push_back(row.dba);
        status = db.Next(cursor, &row);
    }
    return status == om::S_EOS ? short(om::S_OKAY) : status;
}

short DeleteSlices(StoreDb& db, DB_ADDR blob) {
    std::vector<DB_ADDR> slices;
    short status = SliceAddresses(db, blob, 0, &slices);
    for (size_t i = 0; status == om::S_OKAY && i < slices.size(); ++i)
        status = db.DeleteRecord(slices[i]);
    return status;
}

// The slices of a payload of `record`, checked before anything is read: exactly as many as
// its size needs at the least, all of its slice type.
bool PayloadSlices(StoreDb& db, DB_ADDR blob, const _DBBLOB& record, std::vector<DB_ADDR>* out) {
    const int type = SliceRecordType(record.ESLICETYPE);
    if (record.ULDBBLOBSIZE == 0 || type == 0) return false;
    const uint32_t count = SliceCount(record.ULDBBLOBSIZE, record.ESLICETYPE);
    if (SliceAddresses(db, blob, type, out) != om::S_OKAY || out->size() < count) return false;
    out->resize(count);
    return true;
}

// One snapshot of the blob's file for a read, so that the record and every slice are as one
// writer left them: a payload rewritten in place by another process while it is read would
// otherwise come back half old, half new. Inside an active transaction on the file the read
// sees that one.
class ReadSnapshot {
public:
    explicit ReadSnapshot(StoreDb& db) : db_(db), own_(db.BeginTransaction()) {
        ok_ = own_ || CTransAction::Includes(&db_);
    }
    ~ReadSnapshot() {
        if (own_) db_.RollbackTransaction();
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    bool ok() const { return ok_; }

private:
    StoreDb& db_;
    bool own_;
    bool ok_ = false;
};

// Reads the blob's record as stored (the object takes it) and its slices in order: `start`
// gets the payload size once the slices are counted, `take` each slice's payload bytes (the
// last one only those of the payload).
bool ForEachSlice(StoreObj& blob, const std::function<bool(uint32_t)>& start,
                  const std::function<bool(const unsigned char*, size_t)>& take) {
    StoreDb* db = blob.GetDb();
    _DBBLOB* record = RecordOf(blob);
    if (db == nullptr || record == nullptr || !db->IsOpen() || blob.GetDbAddr() == 0) return false;
    const ReadSnapshot snapshot(*db);
    _DBBLOB stored{};
    if (!snapshot.ok() || db->ReadRecord(blob.GetDbAddr(), kBlobRecordType, &stored) != om::S_OKAY)
        return false;
    *record = stored;
    std::vector<DB_ADDR> slices;
    if (!PayloadSlices(*db, blob.GetDbAddr(), stored, &slices) || !start(stored.ULDBBLOBSIZE))
        return false;
    const uint32_t s = uint32_t(stored.ESLICETYPE);
    const int type = SliceRecordType(stored.ESLICETYPE);
    std::vector<unsigned char> slice(s);
    uint32_t left = stored.ULDBBLOBSIZE;
    for (DB_ADDR address : slices) {
        if (db->ReadRecord(address, type, slice.data()) != om::S_OKAY) return false;
        const uint32_t n = std::min(left, s);
        if (!take(slice.data(), n)) return false;
        left -= n;
    }
    return true;
}

using SliceSource = std::function<bool(uint32_t offset, unsigned char* out, uint32_t n)>;

int32_t WriteSlices(StoreObj& blob, uint32_t size, const SliceSource& source) {
    StoreDb* db = blob.GetDb();
    _DBBLOB* record = RecordOf(blob);
    if (db == nullptr || record == nullptr || !db->IsOpen() || blob.GetDbAddr() == 0) return 0;
    const int32_t s = SliceSizeFor(size);
    const int type = SliceRecordType(s);
    const uint32_t count = SliceCount(size, s);
    const _DBBLOB before = *record;

    BlobChange change(*db);
    auto fail = [&] {
        change.Discard();
        *record = before;
        return 0;
    };
    if (!change.ok()) return fail();
    // Slices of the new size are rewritten in place, the rest deleted and the missing ones
    // appended, which keeps the set's order; slices of another size all go.
    std::vector<DB_ADDR> old;
    const short walk = SliceAddresses(*db, blob.GetDbAddr(), type, &old);
    if (walk != om::S_OKAY) {
        if (walk != om::S_INVREC || DeleteSlices(*db, blob.GetDbAddr()) != om::S_OKAY)
            return fail();
        old.clear();
    }
    for (size_t i = count; i < old.size(); ++i)
        if (db->DeleteRecord(old[i]) != om::S_OKAY) return fail();
    record->ULDBBLOBSIZE = size;
    record->ESLICETYPE = s;
    if (blob.Write() != om::S_OKAY) return fail();

    CBlobSliceObj& slice = SliceObject(s);
    slice.SetDb(db);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t offset = k * uint32_t(s);
        const uint32_t n = std::min(uint32_t(s), size - offset);
        unsigned char* payload = slice.Payload();
        if (n < uint32_t(s)) std::memset(payload + n, 0, size_t(uint32_t(s) - n));
        if (!source(offset, payload, n)) return fail();
        if (k < old.size()) {
            if (db->UpdateRecord(old[k], type, payload) != om::S_OKAY) return fail();
        } else if (slice.NewObj() != om::S_OKAY ||
                   slice.ConnectTo(blob, kSliceSetId) != om::S_OKAY) {
            return fail();
        }
    }
    if (!change.Keep()) {
        *record = before;
        return 0;
    }
    return 1;
}

// A text into a field of `width` bytes with blanks at both ends removed, cut to width - 1.
bool CopyTrimmed(char* field, size_t width, const char* text) {
    if (text == nullptr) return false;
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    const size_t n = std::min(size_t(end - begin), width - 1);
    std::memset(field, 0, width);
    std::memcpy(field, begin, n);
    return true;
}

#pragma pack(push, 1)
struct BlobKey {  // CDBBLOBKEY as the key compares it
    char id[41];
    int32_t type;
    DB_ADDR owner;
};
#pragma pack(pop)

}  // namespace

int32_t WriteBlobData(StoreObj& blob, const void* data, uint32_t size) {
    if (data == nullptr && size != 0) return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    return WriteSlices(blob, size, [bytes](uint32_t offset, unsigned char* out, uint32_t n) {
        std::memcpy(out, bytes + offset, n);
        return true;
    });
}

int32_t WriteBlobDataFromFile(StoreObj& blob, const char* path) {
    if (path == nullptr) return 0;
    // Not blocking: a FIFO without a writer would hold the open for ever (and is refused below).
    platform::UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if (st.st_size <= 0 || uint64_t(st.st_size) > UINT32_MAX) return 0;
    // Read slice by slice rather than mapped: a file cut short while it is read fails the
    // write instead of the process.
    const uint32_t size = uint32_t(st.st_size);
    const int32_t ok =
        WriteSlices(blob, size, [&](uint32_t offset, unsigned char* out, uint32_t n) {
            uint32_t done = 0;
            while (done < n) {
                const ssize_t got = ::pread(fd.get(), out + done, n - done, off_t(offset) + done);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) return false;
                done += uint32_t(got);
            }
            return true;
        });
    struct stat after {};
    return ok && ::fstat(fd.get(), &after) == 0 && after.st_size == st.st_size ? ok : 0;
}

int32_t ReadBlobData(StoreObj& blob, void* buffer, uint32_t capacity) {
    if (buffer == nullptr) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    return ForEachSlice(
        blob, [capacity](uint32_t size) { return size <= capacity; },
        [&out](const unsigned char* bytes, size_t n) {
            std::memcpy(out, bytes, n);
            out += n;
            return true;
        });
}

int32_t ReadBlobDataAlloc(StoreObj& blob, void** buffer, uint32_t* size) {
    const _DBBLOB* record = RecordOf(blob);
    if (buffer == nullptr || size == nullptr || record == nullptr || record->ULDBBLOBSIZE == 0)
        return 0;
    // The buffer is taken once the slices are counted: a header of a damaged file may claim
    // any size.
    std::unique_ptr<unsigned char, decltype(&std::free)> data(nullptr, &std::free);
    unsigned char* out = nullptr;
    uint32_t n = 0;
    const bool read = ForEachSlice(
        blob,
        [&](uint32_t stored) {
            data.reset(static_cast<unsigned char*>(std::malloc(stored)));
            out = data.get();
            n = stored;
            return data != nullptr;
        },
        [&out](const unsigned char* bytes, size_t count) {
            std::memcpy(out, bytes, count);
            out += count;
            return true;
        });
    *buffer = read ? data.release() : nullptr;
    *size = read ? n : 0;
    return read ? 1 : 0;
}

int32_t ReadBlobDataToFile(StoreObj& blob, const char* path) {
    const _DBBLOB* record = RecordOf(blob);
    if (path == nullptr || *path == '\0' || record == nullptr || record->ULDBBLOBSIZE == 0)
        return 0;
    platform::AtomicFileWriter file(path);
    if (!file.ok()) return 0;
    const bool written = ForEachSlice(
        blob, [](uint32_t) { return true; },
        [&file](const unsigned char* bytes, size_t n) {
            return file.Write(std::string_view(reinterpret_cast<const char*>(bytes), n));
        });
    return written && file.Commit() ? 1 : 0;
}

const char* ReadBlobDataToTempFile(StoreObj& blob) {
    static std::string path;
    path = platform::MakeTempFile("DbB");
    if (path.empty()) return nullptr;
    if (!ReadBlobDataToFile(blob, path.c_str())) {
        ::unlink(path.c_str());
        path.clear();
        return nullptr;
    }
    return path.c_str();
}

short EraseBlob(StoreObj& blob) {
    StoreDb* db = blob.GetDb();
    if (db == nullptr || !db->IsOpen()) return om::S_NOTOPEN;
    if (blob.GetDbAddr() == 0) return om::S_NOCR;
    BlobChange change(*db);
    if (!change.ok()) return om::S_BUSY;
    short status = DeleteSlices(*db, blob.GetDbAddr());
    if (status == om::S_OKAY) status = db->DeleteRecord(blob.GetDbAddr());
    if (status != om::S_OKAY) {
        change.Discard();
        return status;
    }
    return change.Keep() ? short(om::S_OKAY) : short(om::S_DBERR);
}

short CreateBlob(StoreObj& blob, DB_ADDR owner, const char* id, int32_t type) {
    StoreDb* db = blob.GetDb();
    _DBBLOB* record = RecordOf(blob);
    if (record == nullptr) return om::S_INVREC;
    if (db == nullptr || !db->IsOpen()) return om::S_NOTOPEN;
    _DBBLOB fresh{};
    if (!CopyTrimmed(fresh.SZDBBLOBID, sizeof fresh.SZDBBLOBID, id)) return om::S_NOCR;
    fresh.EDBBLOBTYPE = type;
    fresh.DBAOWNER = owner;
    *record = fresh;
    BlobChange change(*db);
    if (!change.ok()) return om::S_BUSY;
    const short status = blob.NewObj();
    if (status != om::S_OKAY) {
        change.Discard();
        return status;
    }
    return change.Keep() ? short(om::S_OKAY) : short(om::S_DBERR);
}

short FindBlobRecord(StoreObj& blob, DB_ADDR owner, const char* id, int32_t type) {
    if (RecordOf(blob) == nullptr) return om::S_INVREC;
    BlobKey key{};
    if (!CopyTrimmed(key.id, sizeof key.id, id)) return om::S_NOCR;
    key.type = type;
    key.owner = owner;
    return blob.Find(KeyObj(kBlobKeyField, &key));
}

short ListBlobsOfOwner(StoreDb& db, DB_ADDR owner, const int32_t* type, std::vector<BlobRow>* out) {
    if (!db.IsOpen()) return om::S_NOTOPEN;
    std::vector<BlobRow> rows;
    om::Cursor cursor;
    om::Row row;
    short status = db.KeyFirst(cursor, kBlobRecordType, kBlobOwnerField, &owner, &row);
    while (status == om::S_OKAY && db.KeyEquals(kBlobOwnerField, row, &owner)) {
        BlobRow blob;
        blob.address = row.dba;
        std::memcpy(&blob.record, row.image.data(), sizeof blob.record);
        if (type == nullptr || blob.record.EDBBLOBTYPE == *type) rows.push_back(blob);
        status = db.Next(cursor, &row);
    }
    if (status != om::S_OKAY && status != om::S_NOTFOUND) return status;
    std::stable_sort(rows.begin(), rows.end(), [](const BlobRow& a, const BlobRow& b) {
        return std::strcmp(a.record.SZDBBLOBID, b.record.SZDBBLOBID) < 0;
    });
    *out = std::move(rows);
    return om::S_OKAY;
}

int32_t CopyBlobsOfOwner(StoreDb& db, DB_ADDR from, DB_ADDR to) {
    if (from == to || !db.IsOpen()) return 0;
    BlobChange change(db);
    std::vector<BlobRow> blobs;
    if (!change.ok() || ListBlobsOfOwner(db, from, nullptr, &blobs) != om::S_OKAY) return 0;
    for (const BlobRow& source : blobs) {
        _DBBLOB copy = source.record;
        copy.DBAOWNER = to;
        DB_ADDR target = 0;
        const short status = db.InsertRecord(kBlobRecordType, &copy, &target);
        if (status == om::S_DUPLICATE) continue;  // the target's own blob stays
        if (status != om::S_OKAY) return change.Discard(), 0;
        if (source.record.ULDBBLOBSIZE == 0) continue;
        std::vector<DB_ADDR> slices;
        if (!PayloadSlices(db, source.address, source.record, &slices)) return change.Discard(), 0;
        const int type = SliceRecordType(source.record.ESLICETYPE);
        std::vector<unsigned char> slice(size_t(source.record.ESLICETYPE));
        for (DB_ADDR address : slices) {
            DB_ADDR made = 0;
            if (db.ReadRecord(address, type, slice.data()) != om::S_OKAY ||
                db.InsertRecord(type, slice.data(), &made) != om::S_OKAY ||
                db.Connect(kSliceSetId, target, made) != om::S_OKAY)
                return change.Discard(), 0;
        }
    }
    return change.Keep() ? 1 : 0;
}

short DeleteBlobsOfOwner(StoreDb& db, DB_ADDR owner) {
    if (!db.IsOpen()) return om::S_NOTOPEN;
    BlobChange change(db);
    if (!change.ok()) return om::S_BUSY;
    std::vector<BlobRow> blobs;
    short status = ListBlobsOfOwner(db, owner, nullptr, &blobs);
    if (status != om::S_OKAY) return status;
    for (const BlobRow& blob : blobs) {
        status = DeleteSlices(db, blob.address);
        if (status == om::S_OKAY) status = db.DeleteRecord(blob.address);
        if (status != om::S_OKAY) {
            change.Discard();
            return status;
        }
    }
    return change.Keep() ? short(om::S_OKAY) : short(om::S_DBERR);
}
