#pragma once
// What the storage tests and benchmark share: an owner with the default template, the project
// database in a folder of the test's, and the object manager's way of writing and reading a
// list through a storage.
#include <memory>
#include <string>

#include "codelist_editor/model/cl_db_storage.h"
#include "codelist_editor/model/cl_template.h"
#include "codelist_editor/model/codelist_objects.h"

namespace kelmo::testing {

class FakeOwner : public CCLModelOwner {
public:
    explicit FakeOwner(uint16_t templateId = 0) : templateId_(templateId) {}
    uint16_t GetTemplateId() const override { return templateId_; }
    int GetCodeObjectType() const override { return tpl.CodeObjectType().GetValue(); }
    int GetAttrType() const override { return tpl.AttrType().GetValue(); }
    int GetAttrValueType() const override { return tpl.AttrValueType().GetValue(); }
    int GetAttrValueRegion() const override { return tpl.AttrValueRegion().GetValue(); }

    CCLTemplate tpl;

private:
    uint16_t templateId_;
};

// The program's start-up: the project database service is there (and holds the database-task
// interface 1) before any storage is made.
class ProjectDatabase {
public:
    ProjectDatabase();
    ~ProjectDatabase();
    ProjectDatabase(const ProjectDatabase&) = delete;
    ProjectDatabase& operator=(const ProjectDatabase&) = delete;
};

// Layers, codes and attributes in the manager's order, then the new database put in place.
void SaveList(CCLStorage& storage, CCLCodelist& list);
// Everything below the header, read the manager's way; codes of no layer go to "Default".
void LoadContents(CCLStorage& storage, CCLCodelist& list);
// The list read from its file by a fresh storage.
std::unique_ptr<CCLCodelist> ReadListFile(FakeOwner& owner, const std::string& path);

// Every field of the list below its header, one line per object.
std::string Describe(const CCLCodelist& list);

}  // namespace kelmo::testing
