#pragma once
// Where code lists are kept: the object manager makes one storage for the length of one load or
// save, brackets the work with BeginAccess and EndAccess, and moves a code list header, layer,
// code and attribute at a time. Failures of the code-list database are thrown as
// CCLDBException naming the failing function; the database-task library's own
// CDatabaseTaskException passes through.
//
// Saving never loses the stored list: CreateDatabase builds the new database beside the old
// file, the writes fill it, and CommitDatabase replaces the old file only when everything was
// written and the database closed cleanly. A list whose writing failed keeps its old file.
//
// A save of one list, in the manager: CanReplaceDatabase (false: ReportCannotOverwrite, and the
// save has failed: nothing written, no recent-file entry); CreateDatabase; WriteLayer, WriteCode
// and WriteAttribute for every object in order; CommitDatabase. The list's old database is not
// removed before it is written (CommitDatabase replaces the file and updates the location row of
// that name); RemoveDatabase is for deleted lists only. A thrown exception before
// CommitDatabase leaves the old file as it was; EndAccess drops the unfinished database.
#include <cstdint>
#include <string>

#include "codelist_editor/model/codelist_objects.h"

namespace kelmo {

class CCLStorage {
public:
    virtual ~CCLStorage() = default;
    CCLStorage() = default;
    CCLStorage(const CCLStorage&) = delete;
    CCLStorage& operator=(const CCLStorage&) = delete;

    virtual void Prepare() {}
    // Closes every database still open (one whose writing was not committed is dropped, its
    // old file kept) and the project database.
    virtual void EndAccess() = 0;
    // Opens the project database and forgets locations whose file is gone.
    virtual void BeginAccess() = 0;

    // Starts the code list's new database beside its file "folder/name.crf", with the header
    // (name, author, template number, now as its date). The writes that follow go into it; the
    // file, and the list's state, id and date, change only at CommitDatabase.
    virtual void CreateDatabase(CCLCodelist& list) = 0;
    // Closes the database CreateDatabase started, checks that the close stored everything, puts
    // it in place of the old file and records the list's location (name, path, id, time of last
    // use); then the list is state 3 with its new id and date. Throws CCLDBException
    // ("DBM_Close") when the database could not be stored, CDatabaseTaskException when the
    // location could not be recorded; the old file and the list then stay as they were.
    virtual void CommitDatabase(CCLCodelist& list) = 0;
    // False when a file is at the list's path that this user may not replace (the file or its
    // folder is not writable): the save must not go on.
    virtual bool CanReplaceDatabase(const CCLCodelist& list) const = 0;
    // Removes the stored database of the list and its location; without a location, the file
    // "folder/name.crf" of the list.
    virtual void RemoveDatabase(CCLCodelist& list) = 0;

    // Fills the list from location number `index`; the name stays empty past the last one.
    virtual void ReadHeaderAt(int index, CCLCodelist& list) = 0;
    virtual int32_t FindLocation(const std::string& name) = 0;
    virtual uint16_t GetFileTemplateId(const std::string& path) = 0;

    // Contents. A read with index 0 starts at the first layer, code of the layer or attribute of
    // the code, any other index goes on with the next; past the last, the object stays empty.
    virtual void WriteLayer(CCLCodelist& list, CCLLayer& layer) = 0;
    virtual void ReadLayer(int index, CCLCodelist& list, CCLLayer& layer) = 0;
    virtual void WriteCode(CCLCodelist& list, CCLLayer& layer, CCLCode& code) = 0;
    virtual void ReadCode(int index, CCLCodelist& list, CCLLayer& layer, CCLCode& code) = 0;
    virtual void WriteAttribute(CCLCodelist& list, CCLCode& code, CCLAttribute& attribute) = 0;
    virtual void ReadAttribute(int index, CCLCodelist& list, CCLCode& code,
                               CCLAttribute& attribute) = 0;

    // Creates or finds the database of an existing file and records its location.
    virtual void RegisterFile(const std::string& path, bool create, const std::string& name) = 0;
    virtual void WriteHeader(CCLCodelist& list, int32_t& id, double& modified, bool create) = 0;
    // The code-list name stored in the database file at `path` (empty when there is none); with
    // a list, fills its name, author, date, template number, folder and id.
    virtual std::string ReadFileHeader(const std::string& path, CCLCodelist* list) = 0;
    virtual std::string GetFilePathByName(const std::string& name) = 0;
    virtual void PurgeLocations() = 0;
    // Extracts the list `name` from the control database of `folder` into "folder/name.crf".
    virtual void ExtractCodelist(const std::string& folder, const std::string& name) = 0;
    virtual std::string GetLocationPath(const CCLCodelist& list) = 0;
};

// A storage that keeps nothing.
class CCLNullStorage : public CCLStorage {
public:
    explicit CCLNullStorage(CCLModelOwner* owner) : owner_(owner) {}

    void EndAccess() override {}
    void BeginAccess() override {}
    void CreateDatabase(CCLCodelist&) override {}
    void CommitDatabase(CCLCodelist&) override {}
    bool CanReplaceDatabase(const CCLCodelist&) const override { return true; }
    void RemoveDatabase(CCLCodelist&) override {}
    void ReadHeaderAt(int, CCLCodelist&) override {}
    int32_t FindLocation(const std::string&) override { return -1; }
    uint16_t GetFileTemplateId(const std::string&) override { return 0; }
    void WriteLayer(CCLCodelist&, CCLLayer&) override {}
    void ReadLayer(int, CCLCodelist&, CCLLayer&) override {}
    void WriteCode(CCLCodelist&, CCLLayer&, CCLCode&) override {}
    void ReadCode(int, CCLCodelist&, CCLLayer&, CCLCode&) override {}
    void WriteAttribute(CCLCodelist&, CCLCode&, CCLAttribute&) override {}
    void ReadAttribute(int, CCLCodelist&, CCLCode&, CCLAttribute&) override {}
    void RegisterFile(const std::string&, bool, const std::string&) override {}
    void WriteHeader(CCLCodelist&, int32_t&, double&, bool) override {}
    std::string ReadFileHeader(const std::string&, CCLCodelist*) override { return {}; }
    std::string GetFilePathByName(const std::string& name) override { return name; }
    void PurgeLocations() override {}
    void ExtractCodelist(const std::string&, const std::string&) override {}
    std::string GetLocationPath(const CCLCodelist&) override { return {}; }

    CCLModelOwner* GetOwner() const { return owner_; }

private:
    CCLModelOwner* owner_;
};

// The box for a list file that may not be replaced: "File cannot be overwritten:" with the
// path, and that it may be read-only or locked; exclamation icon, "Active" 0 while it is up.
void ReportCannotOverwrite(const std::string& path);

}  // namespace kelmo
