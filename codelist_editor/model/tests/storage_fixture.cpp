/*
 * Writes a code list through a storage and reads it back object by object, so a test can compare
 * lists as text. SaveList walks layers, codes and attributes top down between CreateDatabase and
 * CommitDatabase. ReadListFile reads the header, then has LoadContents and LoadCodes make the same
 * walk between BeginAccess and EndAccess. The readers ask for no counts: they raise an index until
 * an object comes back without a name or code. Describe turns the result into lines whose indent
 * shows the level.
 */
#include "codelist_editor/model/tests/storage_fixture.h"

#include <stdexcept>

#include "project_db/engine/proj_db.h"

namespace kelmo::testing {

// Opens the database once with null arguments and closes it again, which proves that the service
// answers; a failure throws, so the test stops before it makes a storage.
ProjectDatabase::ProjectDatabase() {
    IProjDb* db = GetIProjDb();
    if (db == nullptr || !db->OpenDB(nullptr, nullptr))
        throw std::runtime_error("no project database");
    db->CloseDB();
    db->Release();
}

ProjectDatabase::~ProjectDatabase() = default;

void SaveList(CCLStorage& storage, CCLCodelist& list) {
    storage.CreateDatabase(list);
    for (int l = 0; l < list.GetLayerCount(); ++l) {
        CCLLayer& layer = *list.GetLayer(l);
        storage.WriteLayer(list, layer);
        for (int c = 0; c < layer.GetCodeCount(); ++c) {
            CCLCode& code = *layer.GetCode(c);
            storage.WriteCode(list, layer, code);
            for (int a = 0; a < code.GetAttributeCount(); ++a)
                storage.WriteAttribute(list, code, *code.GetAttribute(a));
        }
    }
    storage.CommitDatabase(list);
}

namespace {

void LoadCodes(CCLStorage& storage, CCLCodelist& list, CCLLayer& layer) {
    for (int i = 0;; ++i) {
        // Each index gets a new object because the layer takes ownership of the last one; the one
        // that comes back empty is dropped by the break.
        auto code = std::make_unique<CCLCode>(list.GetOwner());
        storage.ReadCode(i, list, layer, *code);
        // With codes at 0 and 1, index 2 comes back with an empty code and ends the loop.
        if (code->GetCode().empty()) break;
        for (int a = 0;; ++a) {
            auto attribute = std::make_unique<CCLAttribute>(list.GetOwner());
            storage.ReadAttribute(a, list, *code, *attribute);
            if (attribute->GetName().empty()) break;
            code->AddAttribute(std::move(attribute));
        }
        // Set after the attributes are in, and before the move below leaves `code` null.
        code->SetState(CL_STATE_UNCHANGED);
        layer.AddCode(std::move(code));
    }
}

}  // namespace

void LoadContents(CCLStorage& storage, CCLCodelist& list) {
    for (int i = 0;; ++i) {
        auto layer = std::make_unique<CCLLayer>(list.GetOwner());
        storage.ReadLayer(i, list, *layer);
        if (layer->GetName().empty()) break;
        LoadCodes(storage, list, *layer);
        list.AddLayer(std::move(layer));
    }
    // Read after the named layers, so it lands last, and added only if it holds a code.
    auto none = std::make_unique<CCLLayer>(list.GetOwner(), "Default", 0);
    LoadCodes(storage, list, *none);
    if (none->GetCodeCount() > 0) list.AddLayer(std::move(none));
}

std::unique_ptr<CCLCodelist> ReadListFile(FakeOwner& owner, const std::string& path) {
    auto list = std::make_unique<CCLCodelist>(&owner, "", -1, CL_STATE_UNCHANGED, -1.0, "", "");
    CCLDBStorage storage(&owner, owner.tpl);
    storage.BeginAccess();
    storage.ReadFileHeader(path, list.get());
    LoadContents(storage, *list);
    storage.EndAccess();
    return list;
}

std::string Describe(const CCLCodelist& list) {
    std::string out;
    for (int l = 0; l < list.GetLayerCount(); ++l) {
        const CCLLayer& layer = *list.GetLayer(l);
        out += "layer " + layer.GetName() + "\n";
        for (int c = 0; c < layer.GetCodeCount(); ++c) {
            const CCLCode& code = *layer.GetCode(c);
            out += " code " + code.GetCode() + " '" + code.GetName() + "' " + code.GetObjectType() +
                   " shortcut '" + code.GetShortcut() + "'\n";
            for (int a = 0; a < code.GetAttributeCount(); ++a) {
                const CCLAttribute& at = *code.GetAttribute(a);
                out += "  attribute " + at.GetName() + " kind " + std::to_string(at.GetKind()) +
                       " type " + std::to_string(at.GetValueType()) + " region " +
                       std::to_string(at.GetValueRegion()) + " values '" + at.GetValues() +
                       "' default '" + at.GetDefault() + "'\n";
            }
        }
    }
    return out;
}

}  // namespace kelmo::testing
