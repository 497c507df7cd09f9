#pragma once
// The record objects and collections of code-list locations, projects and file archives, and
// the key holders their lookups use.
#include <string>
#include <vector>

#include "project_db/engine/record_family.h"

// Key values of one lookup, packed as the keys of the record.
class CKeyHolder {
public:
    // A KeyObj on `field` pointing at its value in the buffer.
    KeyObj MakeKey(int field, const void* value) {
        keys_.emplace_back(field, value);
        return keys_.back();
    }
    // The first for a negative position, the last past the end.
    KeyObj Key(int position) const {
        if (position < 0) return keys_.front();
        if (size_t(position) >= keys_.size()) return keys_.back();
        return keys_[size_t(position)];
    }

private:
    std::vector<KeyObj> keys_;
};

class CCodelistLocationKeys : public CKeyHolder {
public:
    int SetName(const char* name) { return CopyField(name_, sizeof name_, name, true); }
    KeyObj NameKey() { return MakeKey(projdb::F_SZCODELISTNAME, name_); }
    KeyObj IdKey(int32_t id) {
        id_ = id;
        return MakeKey(projdb::F_LCODELISTID, &id_);
    }

private:
    char name_[41] = {};
    int32_t id_ = 0;
};

class CProjectKeys : public CKeyHolder {
public:
    int SetName(const char* name) { return CopyField(key_, 41, name, true); }
    void SetType(int32_t type) { std::memcpy(key_ + 41, &type, 4); }
    // Upper-cased.
    int SetFileName(const char* file_name);
    KeyObj NameKey() { return MakeKey(projdb::F_SZPROJECTNAME, key_); }
    KeyObj TypeKey() { return MakeKey(projdb::F_EPROJECTTYPE, key_ + 41); }
    KeyObj ProjectKey() { return MakeKey(projdb::F_CPROJECTKEY, key_); }
    KeyObj FileNameKey() { return MakeKey(projdb::F_SZPROJECTFILENAME, file_name_); }

private:
    char key_[45] = {};  // name, then type
    char file_name_[9] = {};
};

class CFileArchiveKeys : public CKeyHolder {
public:
    int SetName(const char* name) { return CopyField(name_, sizeof name_, name, true); }
    KeyObj NameKey() { return MakeKey(projdb::F_SZFILEARCHIVENAME, name_); }

private:
    char name_[41] = {};
};

class CCodelistLocationObj
    : public CRecordObj<CCodelistLocationObj, _CODELISTLOCATION, ICodelistLocation,
                        ICodelistLocations, projdb::CCODELISTLOCATION> {
public:
    using CRecordObj::CRecordObj;
    static constexpr int kSystemSet = projdb::SYS_CODELISTLOCATION;
    // <0, 0, >0; 2 for "by address".
    static int CompareRecords(const _CODELISTLOCATION& a, const _CODELISTLOCATION& b, int order);

    _CODELISTLOCATION* GetData() override { return &rec_; }
    double TouchLastInUse() override;
};

class CProjectObj
    : public CRecordObj<CProjectObj, _PROJECT, IProject, IProjects, projdb::CPROJECT> {
public:
    using CRecordObj::CRecordObj;
    static constexpr int kSystemSet = projdb::SYS_PROJECTS;
    static int CompareRecords(const _PROJECT& a, const _PROJECT& b, int order);

    _PROJECT* GetData() override { return &rec_; }
    const char* GetFileName() override { return rec_.SZPROJECTFILENAME; }
    double TouchLastInUse() override;
    double TouchLastArchived() override;
    int Duplicate(const char* path, const char* name) override;
    int Relocate(const char* path, const char* name) override;
    int NotifyDatabaseTasks() override;
    const char* GetDatabaseFilename() override;
    IDbBlob* GetBlob(const char* id, int32_t type) override;
    IDbBlobs* GetBlobsOfType(int32_t type) override;
    IDbBlobs* GetBlobs() override;
    IDbBlob* CreateBlob(const char* id, int32_t type) override;

    int32_t StoreRecord(int argument) override;
    int32_t EraseRecord() override;
    int32_t CreateRecord(int argument) override;
    // Whether the project keeps data in task n.
    bool TakesPartInTask(int n) const;
    // Hands task 3's record of the source project this project's values; always TRUE.
    int OnTaskRecord(const _PROJECT* source);

private:
    // Stamps one time field with the current time, writes the record and gives the time.
    double Touch(void (*stamp)(_PROJECT&, double));
    void PutBack(const _PROJECT& old, bool renamed);
};

class CFileArchiveObj : public CRecordObj<CFileArchiveObj, _FILEARCHIVE, IFileArchive,
                                          IFileArchives, projdb::CFILEARCHIVE> {
public:
    using CRecordObj::CRecordObj;
    static constexpr int kSystemSet = projdb::SYS_FILEARCHIVES;
    static int CompareRecords(const _FILEARCHIVE& a, const _FILEARCHIVE& b, int order);

    _FILEARCHIVE* GetData() override { return &rec_; }
    IDbBlob* GetBlob(const char* id, int32_t type) override;
    IDbBlobs* GetBlobsOfType(int32_t type) override;
    IDbBlobs* GetBlobs() override;
    IDbBlob* CreateBlob(const char* id, int32_t type) override;

    int32_t EraseRecord() override;
    int32_t CreateRecord(int argument) override;
};

class CCodelistLocationList : public CRecordList<CCodelistLocationObj, ICodelistLocation,
                                                 _CODELISTLOCATION, ICodelistLocations> {
public:
    using CRecordList::CRecordList;
    ICodelistLocation* FindByName(const char* name) override;
    ICodelistLocations* Duplicate() override;
};

class CProjectList : public CRecordList<CProjectObj, IProject, _PROJECT, IProjects> {
public:
    using CRecordList::CRecordList;
    IProject* FindByName(const char* name) override;
    IProjects* Duplicate() override;
};

class CFileArchiveList
    : public CRecordList<CFileArchiveObj, IFileArchive, _FILEARCHIVE, IFileArchives> {
public:
    using CRecordList::CRecordList;
    IFileArchive* FindByName(const char* name) override;
    IFileArchives* Duplicate() override;
};

// The library-wide collections single-record lookups place their results in.
CCodelistLocationList& CodelistLocationLookups();
CProjectList& ProjectLookups();
CFileArchiveList& FileArchiveLookups();
