// Any bytes as a destination name and a PC path (the first line and the rest): the card name
// made of them is empty or an 8.3 name that stays one entry of its card folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data_exchange/drivers/card/card_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const std::string destination = input.substr(0, cut);
    const std::string source = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    const std::string name = travan::MakeCardFileName(destination, source);
    if (name.empty()) return 0;
    if (!travan::IsSafeCardEntryName(name)) std::abort();
    if (std::count(name.begin(), name.end(), '.') > 1) std::abort();
    const size_t dot = name.find('.');
    const size_t base = std::min(dot, name.size());
    if (base == 0 || base > 8) std::abort();
    if (dot != std::string::npos && (name.size() - dot - 1 == 0 || name.size() - dot - 1 > 3))
        std::abort();
    for (unsigned char c : name)
        if (c <= 0x20 || c == '*' || c == '?' || c == '\\' || c == '/') std::abort();
    return 0;
}
