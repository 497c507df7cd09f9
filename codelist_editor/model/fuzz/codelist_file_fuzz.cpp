// Random bytes as a code-list database "FUZZ.crf", opened through the object manager as the
// user opens a file: the open either holds the whole list or refuses with a message, and a
// list it holds can be walked to its last attribute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/fuzz/run_folder.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace {

// A folder of its own with the template, a registry and a project database of the run.
const std::string& Folder() {
    static const std::string folder = [] {
        const std::string dir = kelmo::fuzzing::MakeRunFolder("kelmo-crf-fuzz");
        platform::MakeDirs(dir + "/lists");
        setenv("SUITE_PROJDB_DIR", (dir + "/projdb").c_str(), 1);
        platform::WriteFileAtomically(dir + "/Templates/Codelist/KELMO.tpl",
                                      "[FileHeader]\r\nType=KELMO_TPL\r\nVersion=2\r\n"
                                      "Company=Tervik\r\nCreated=2026-12-17\r\n"
                                      "[Template_IDs]\r\n1=KRV700_basis\r\n"
                                      "[KRV700_basis]\r\nID=1\r\n");
        return dir;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder() + "/lists/FUZZ.crf";
    if (!platform::WriteFileAtomically(path,
                                       std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    platform::ScriptedMessageBoxes boxes;
    kelmo::CCLObjectManager manager;
    const bool opened = manager.OpenCodelistFile(path);
    // A refusal always tells the user why.
    if (!opened && boxes.Shown().empty()) __builtin_trap();
    if (opened) {
        manager.SelectCodelist(manager.GetCodelistName(0));
        for (int32_t l = 0; l < manager.GetLayerCount(); ++l) {
            manager.SelectLayer(manager.GetLayerName(uint32_t(l)));
            for (int32_t c = 0; c < manager.GetCodeCount(); ++c) {
                manager.SelectCode(manager.GetCodeText(uint32_t(c)));
                for (int32_t a = 0; a < manager.GetAttributeCount(); ++a)
                    if (manager.GetAttributeName(uint32_t(a)).empty()) __builtin_trap();
            }
        }
    }
    return 0;
}
