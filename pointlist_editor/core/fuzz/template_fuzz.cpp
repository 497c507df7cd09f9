// Random bytes as the template file: the list and every listed template read, one written and
// one deleted, without a crash or an unbounded allocation.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "pointlist_editor/core/template_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = platform::MakeTempFile("ostrin-tpl-fuzz-");
    if (path.empty()) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!platform::WriteFileAtomically(path, bytes)) return 0;
    ostrin::TemplateList list = ostrin::LoadTemplateList(path);
    for (const std::string& name : list.names) {
        ostrin::UserAsciiFile t;
        ostrin::ReadTemplate(list, name, t);
    }
    ostrin::UserAsciiFile added;
    added.name = "Fuzz";
    added.separators = ",";
    added.columns = {{1, 0, 0}, {2, 1, 0}};
    ostrin::WriteTemplate(list, added);
    if (!list.names.empty()) ostrin::DeleteTemplate(list, std::string(list.names.front()));
    return 0;
}
