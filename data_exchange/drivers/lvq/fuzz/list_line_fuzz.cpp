// The level's list-line parser over random text, for each of its three lists: what it hands
// back must be what the tree and the commands can take.
#include <string_view>

#include "data_exchange/drivers/lvq/qvl_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (travan::QvlList list :
         {travan::QvlList::Codes, travan::QvlList::Jobs, travan::QvlList::Formats}) {
        const auto entry = travan::ParseQvlListLine(list, text);
        if (!entry) continue;
        if (text.find(',') == std::string_view::npos) __builtin_trap();
        if (entry->number < 0 || entry->number > travan::kMaxQvlEntryNumber) __builtin_trap();
        if (entry->first < 0 || entry->second < 0 || entry->name.size() > 64) __builtin_trap();
    }
    return 0;
}
