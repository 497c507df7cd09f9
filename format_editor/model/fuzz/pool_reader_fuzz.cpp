// Random bytes as "pool.dat": the load, the dialogs' walks over it, and a save whose bytes must
// load again to the same pool.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "format_editor/model/string_pool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    rosmet::CFormatStringPool pool{std::string()};  // no file: nothing is written
    pool.Deserialize(bytes);
    for (int i = 0; i < pool.GetCount(); ++i) {
        const rosmet::PoolStringRecord* r = pool.GetNextRecord();
        if (!r) std::abort();
        rosmet::PoolStringRecord* found = nullptr;
        pool.FindFirst(r->GetKey(), r->GetTemplateName(), &found);
        while (found) found = pool.FindNext();
        pool.CountByType(r->GetKey().direction, -1);
    }
    const std::string saved = pool.Serialize();
    rosmet::CFormatStringPool again{std::string()};
    if (again.Deserialize(saved) != rosmet::kOk || again.Serialize() != saved) std::abort();
    return 0;
}
