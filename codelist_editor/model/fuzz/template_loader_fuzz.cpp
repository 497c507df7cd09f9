// Random bytes as "KELMO.tpl": every template number the file may list, then the default.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_template.h"
#include "codelist_editor/model/fuzz/run_folder.h"
#include "platform/files.h"

namespace {

const std::string& SharedFolder() {
    static const std::string folder = kelmo::fuzzing::MakeRunFolder("kelmo-tpl-fuzz");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = SharedFolder() + "/Templates/Codelist/KELMO.tpl";
    if (!platform::WriteFileAtomically(path,
                                       std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    CCLTemplate t;
    for (uint16_t number : {uint16_t(0), uint16_t(1), uint16_t(7), uint16_t(65535)}) {
        try {
            t.Load(number);
        } catch (const CCLTemplateException& e) {
            if (e.GetText().empty()) __builtin_trap();  // every check has its message
        }
    }
    try {
        t.LoadDefault();
    } catch (const CCLTemplateException& e) {
        if (e.GetText().empty()) __builtin_trap();
    }
    // What is in force is always a template within its limits.
    if (t.CodelistNameLength().GetValue() < 0 || t.CodelistNameLength().GetValue() > 8)
        __builtin_trap();
    return 0;
}
