// The parsers of list lines and identification replies over random text: whatever they hand
// back must be what the tree and the file names can take.
#include <string_view>

#include "data_exchange/drivers/serial/serial_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto entry = travan::ParseListEntry(text)) {
        if (entry->name.size() > 64 || entry->name_empty != entry->name.empty()) __builtin_trap();
        for (int number : entry->numbers)
            if (number < 0 || number > 999999999) __builtin_trap();
    }
    for (bool zero : {false, true})
        if (const auto name = travan::InstrumentNameFromReply(text, zero))
            if (!travan::IsSafeInstrumentName(*name)) __builtin_trap();
    if (const auto name = travan::KxNameFromReply(text))
        if (!travan::IsSafeInstrumentName(*name)) __builtin_trap();
    (void)travan::NumberAfterSlash(text);
    (void)travan::IsValidCommandName(text);
    return 0;
}
