#pragma once
// The record interfaces of the project database: what a code-list location, a project, a file
// archive or a blob object offers, and their collections. Objects handed out as new belong to
// the caller, who gives them back with their Release; an element of a collection belongs to
// the collection.
#include <cstdint>

#include "project_db/engine/export.h"
#include "project_db/engine/records.h"

// Access to the record of an object.
template <class Rec, class I>
class IAccess {
public:
    virtual Rec* RecordPtr() = 0;
    virtual const Rec* RecordPtr() const = 0;
    // Copies the record into `buffer` and returns it.
    virtual Rec* CopyRecord(Rec* buffer) const = 0;
    // Copies the record into another object of the same kind.
    virtual I* CopyTo(I* other) const = 0;
    // Copies the record into the caller's record (NULL skipped).
    virtual I* GetRecord(Rec* out) = 0;
    virtual I* GetRecord(Rec& out) = 0;
    // Reads the record again; TRUE when the engine reports success.
    virtual int Reread() = 0;
    virtual void* GetOrigin() = 0;

    // The live record; changes made through it are stored by Update.
    Rec* GetRecord() { return RecordPtr(); }
    int Refresh() { return Reread(); }

protected:
    ~IAccess() = default;
};

// Storing: each Update copies (NULL skipped) and stores, answering the engine's status;
// Assign copies without storing.
template <class Rec, class I>
class IUpdate {
public:
    virtual int32_t Update(const I* other) = 0;
    virtual int32_t Update(const I& other) = 0;
    virtual int32_t Update(const Rec* record) = 0;
    virtual int32_t Update(const Rec& record) = 0;
    virtual int32_t Update() = 0;
    virtual I* Assign(const I* other) = 0;
    virtual I* Assign(const I& other) = 0;
    virtual I* Assign(const Rec* record) = 0;
    virtual I* Assign(Rec* record) = 0;
    virtual I* Assign(const Rec& record) = 0;
    virtual I* Assign(Rec& record) = 0;

protected:
    ~IUpdate() = default;
};

class IErase {
public:
    // Erases the record and drops the object from its collection; the engine's status.
    virtual int32_t Erase() = 0;

protected:
    ~IErase() = default;
};

template <class I>
class ICompare {
public:
    // Same database address.
    virtual int IsSame(const I* other) const = 0;
    virtual int IsSame(const I& other) const = 0;
    // Neither / one of the two is ordered before the other under this object's collection.
    virtual int IsEqual(const I* other) const = 0;
    virtual int IsEqual(const I& other) const = 0;
    virtual int IsDifferent(const I* other) const = 0;
    virtual int IsDifferent(const I& other) const = 0;

protected:
    ~ICompare() = default;
};

class ISetRec {
public:
    // The position in the owning collection; kNoIndex when none.
    virtual int32_t GetIndex() const = 0;
    // Gives the object back: it leaves its collection.
    virtual void Release() = 0;
    static constexpr int32_t kNoIndex = INT32_MIN;

protected:
    ~ISetRec() = default;
};

// The operations every collection offers; `IList` is the collection's own interface.
template <class I, class Rec, class IList>
class IRecordList {
public:
    virtual I* GetAt(int32_t position) = 0;
    virtual const I* GetAt(int32_t position) const = 0;
    virtual I* Add(const Rec* record) = 0;
    virtual I* Add(const Rec& record) = 0;
    // Stores a new record and adds it; NULL when the record is not stored.
    virtual I* Create(const Rec* record) = 0;
    virtual I* Create(const Rec& record) = 0;
    // 0 done, -1 invalid positions, else the failing status.
    virtual int32_t EraseRange(int32_t first, int32_t last) = 0;
    virtual int32_t EraseAt(int32_t position) = 0;
    virtual int32_t EraseAll() = 0;
    virtual int32_t RemoveRange(int32_t first, int32_t last) = 0;
    virtual int32_t RemoveAt(int32_t position) = 0;
    // Empties the collection and marks it released; the caller forgets it.
    virtual int32_t Release() = 0;
    virtual int32_t GetCount() const = 0;
    virtual void Reserve(int32_t count) = 0;
    virtual void SetSize(int32_t count) = 0;
    virtual int32_t GetSortMode() const = 0;
    virtual int32_t GetPrevSortMode() const = 0;
    // An order of 0 or more becomes the current one; -1 keeps it and sorts again.
    virtual void Sort(int32_t order) = 0;
    virtual void Resort() = 0;
    virtual void SortPrevious() = 0;
    virtual I* Find(const Rec* record) = 0;
    virtual I* Find(const Rec& record) = 0;
    virtual I* FindNext() = 0;
    virtual IList* Duplicate() = 0;
    virtual int Append(IList* other) = 0;

protected:
    ~IRecordList() = default;
};

class IDbBlob;
class IDbBlobs;

class MERROW_API ICodelistLocation : public IAccess<_CODELISTLOCATION, ICodelistLocation>,
                                     public IUpdate<_CODELISTLOCATION, ICodelistLocation>,
                                     public IErase,
                                     public ICompare<ICodelistLocation>,
                                     public ISetRec {
public:
    virtual _CODELISTLOCATION* GetData() = 0;
    // Sets DLASTINUSE to now and stores the record; the new time.
    virtual double TouchLastInUse() = 0;

    // TRUE when no location has that name (blanks at both ends ignored); FALSE for NULL.
    static int IsCodelistNameUnique(const char* name);

protected:
    ~ICodelistLocation() = default;
};

class MERROW_API IProject : public IAccess<_PROJECT, IProject>,
                            public IUpdate<_PROJECT, IProject>,
                            public IErase,
                            public ICompare<IProject>,
                            public ISetRec {
public:
    virtual _PROJECT* GetData() = 0;
    virtual const char* GetFileName() = 0;
    virtual double TouchLastInUse() = 0;
    virtual double TouchLastArchived() = 0;
    // A new project copied from this one, with its blobs and its tasks' data; TRUE when done.
    virtual int Duplicate(const char* path, const char* name) = 0;
    // Moves the project to another folder and name, with its tasks' data; TRUE when done.
    virtual int Relocate(const char* path, const char* name) = 0;
    // Hands the location to every task the project takes part in; FALSE at the first refusal.
    virtual int NotifyDatabaseTasks() = 0;
    virtual const char* GetDatabaseFilename() = 0;
    virtual IDbBlob* GetBlob(const char* id, int32_t type) = 0;
    virtual IDbBlobs* GetBlobsOfType(int32_t type) = 0;
    virtual IDbBlobs* GetBlobs() = 0;
    virtual IDbBlob* CreateBlob(const char* id, int32_t type) = 0;

    static int IsProjectNameUnique(const char* name);
    // The base name (at most 8 upper-case characters) of a new project's own files in `path`,
    // unused there and by every project; NULL when none can be found. Valid until the next call.
    static const char* BuildDatabaseFilename(const char* path, const char* name);

protected:
    ~IProject() = default;
};

class MERROW_API IFileArchive : public IAccess<_FILEARCHIVE, IFileArchive>,
                                public IUpdate<_FILEARCHIVE, IFileArchive>,
                                public IErase,
                                public ICompare<IFileArchive>,
                                public ISetRec {
public:
    virtual _FILEARCHIVE* GetData() = 0;
    virtual IDbBlob* GetBlob(const char* id, int32_t type) = 0;
    virtual IDbBlobs* GetBlobsOfType(int32_t type) = 0;
    virtual IDbBlobs* GetBlobs() = 0;
    virtual IDbBlob* CreateBlob(const char* id, int32_t type) = 0;

    static int IsFileArchiveNameUnique(const char* name);

protected:
    ~IFileArchive() = default;
};

// A blob: named settings bytes kept in slices of one size.
class MERROW_API IDbBlob : public IAccess<_DBBLOB, IDbBlob>,
                           public IUpdate<_DBBLOB, IDbBlob>,
                           public IErase,
                           public ICompare<IDbBlob>,
                           public ISetRec {
public:
    virtual _DBBLOB* GetData() = 0;
    virtual int WriteDataFromFile(const char* path) = 0;
    virtual int WriteData(const void* data, uint32_t size) = 0;
    // A new buffer (freed by the caller with free) holding the payload.
    virtual int ReadDataAlloc(void** buffer, uint32_t* size) = 0;
    // Copies the payload into a buffer of `capacity` bytes; FALSE when it does not fit.
    virtual int ReadData(void* buffer, uint32_t capacity) = 0;
    virtual const char* ReadDataToTempFile() = 0;
    virtual int ReadDataToFile(const char* path) = 0;

    int Read(void* buffer, uint32_t capacity) { return ReadData(buffer, capacity); }
    // The payload into a record of the caller's, which must be large enough.
    template <class T>
    int Read(T& record) {
        return ReadData(&record, uint32_t(sizeof record));
    }
    int Write(const void* data, uint32_t size) { return WriteData(data, size); }

protected:
    ~IDbBlob() = default;
};

class MERROW_API ICodelistLocations
    : public IRecordList<ICodelistLocation, _CODELISTLOCATION, ICodelistLocations> {
public:
    // The element of that name (blanks at both ends ignored, cut to 40), or NULL.
    virtual ICodelistLocation* FindByName(const char* name) = 0;

protected:
    ~ICodelistLocations() = default;
};

class MERROW_API IProjects : public IRecordList<IProject, _PROJECT, IProjects> {
public:
    virtual IProject* FindByName(const char* name) = 0;

    IProject* FindProject(const char* name) { return FindByName(name); }
    IProject* AddProject(const _PROJECT& project) { return Create(project); }

protected:
    ~IProjects() = default;
};

class MERROW_API IFileArchives : public IRecordList<IFileArchive, _FILEARCHIVE, IFileArchives> {
public:
    virtual IFileArchive* FindByName(const char* name) = 0;

    IFileArchive* FindFileArchive(const char* name) { return FindByName(name); }
    IFileArchive* AddFileArchive(const _FILEARCHIVE& archive) { return Create(archive); }

protected:
    ~IFileArchives() = default;
};

class MERROW_API IDbBlobs : public IRecordList<IDbBlob, _DBBLOB, IDbBlobs> {
public:
    virtual IDbBlob* FindById(const char* id) = 0;

protected:
    ~IDbBlobs() = default;
};
