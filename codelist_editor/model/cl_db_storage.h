#pragma once
// The storage over code-list databases (one ".crf" file per code list, through the DBM_* calls)
// and the code-list locations of the project database, which it reaches as database-task
// interface 1.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "codelist_editor/model/cl_storage.h"
#include "codelist_editor/model/cl_template.h"

class IProjDb;
class ICodelistLocation;
namespace platform {
class ReplaceOnSuccess;
}

namespace kelmo {

class CCLDBStorage : public CCLStorage {
public:
    // Takes database-task interface 1; CDatabaseTaskException (1) when the tasks are not ready
    // or do not offer it. `application` goes to the task object's start-up.
    CCLDBStorage(CCLModelOwner* owner, const CCLTemplate& tpl, void* application = nullptr);
    ~CCLDBStorage() override;

    void EndAccess() override;
    void BeginAccess() override;
    void CreateDatabase(CCLCodelist& list) override;
    void CommitDatabase(CCLCodelist& list) override;
    bool CanReplaceDatabase(const CCLCodelist& list) const override;
    void RemoveDatabase(CCLCodelist& list) override;
    void ReadHeaderAt(int index, CCLCodelist& list) override;
    int32_t FindLocation(const std::string& name) override;
    uint16_t GetFileTemplateId(const std::string& path) override;
    void WriteLayer(CCLCodelist& list, CCLLayer& layer) override;
    void ReadLayer(int index, CCLCodelist& list, CCLLayer& layer) override;
    void WriteCode(CCLCodelist& list, CCLLayer& layer, CCLCode& code) override;
    void ReadCode(int index, CCLCodelist& list, CCLLayer& layer, CCLCode& code) override;
    void WriteAttribute(CCLCodelist& list, CCLCode& code, CCLAttribute& attribute) override;
    void ReadAttribute(int index, CCLCodelist& list, CCLCode& code,
                       CCLAttribute& attribute) override;
    void RegisterFile(const std::string& path, bool create, const std::string& name) override;
    void WriteHeader(CCLCodelist& list, int32_t& id, double& modified, bool create) override;
    std::string ReadFileHeader(const std::string& path, CCLCodelist* list) override;
    std::string GetFilePathByName(const std::string& name) override;
    void PurgeLocations() override;
    void ExtractCodelist(const std::string& folder, const std::string& name) override;
    std::string GetLocationPath(const CCLCodelist& list) override;

    // The handle of the list's open database, opening it on first use; -1 when it does not
    // open (the following call then fails with its own function name).
    int16_t GetHandle(const CCLCodelist& list);
    void OpenDatabase(const CCLCodelist& list);
    [[noreturn]] static void ThrowDBError(int16_t result, const char* function);

    uint8_t ObjectTypeToNumber(const CCLCode& code) const;
    std::string ObjectTypeText(int number) const;

private:
    struct PendingWrite;

    void WriteHeaderIn(const std::string& folder, CCLCodelist& list, int32_t& id, double& modified,
                       bool create);
    void RecordLocation(const std::string& name, const std::string& path, int32_t id);
    void CloseHandle(int32_t id, bool check);

    CCLModelOwner* owner_;
    const CCLTemplate& template_;
    std::map<int32_t, int16_t> handles_;  // code-list id -> open database
    // Databases being written, by the list they are for.
    std::map<const CCLCodelist*, std::unique_ptr<PendingWrite>> pending_;
    std::map<int32_t, std::string> files_;  // code-list id -> the file its header was read from
    IProjDb* projdb_ = nullptr;
    bool open_ = false;  // the project database is open
};

}  // namespace kelmo
