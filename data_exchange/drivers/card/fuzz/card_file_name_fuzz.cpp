// Any bytes as a destination name and a PC path (the first line and the rest): the card name
// made of them is empty or an 8.3 name that stays one entry of its card folder. The lines as
// the names of one PC folder: each gets such a name, and no two the same in any case.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "data_exchange/drivers/card/card_names.h"

namespace {

void CheckEightThree(const std::string& name) {
    if (!travan::IsSafeCardEntryName(name)) std::abort();
    if (std::count(name.begin(), name.end(), '.') > 1) std::abort();
    const size_t dot = name.find('.');
    const size_t base = std::min(dot, name.size());
    if (base == 0 || base > 8) std::abort();
    if (dot != std::string::npos && (name.size() - dot - 1 == 0 || name.size() - dot - 1 > 3))
        std::abort();
    for (unsigned char c : name)
        if (c <= 0x20 || c == '*' || c == '?' || c == '\\' || c == '/') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const std::string destination = input.substr(0, cut);
    const std::string source = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    const std::string name = travan::MakeCardFileName(destination, source);
    if (!name.empty()) CheckEightThree(name);

    std::vector<std::string> folder;
    for (size_t from = 0; from <= input.size();) {
        const size_t end = std::min(input.find('\n', from), input.size());
        folder.push_back(input.substr(from, end - from));
        from = end + 1;
    }
    const std::vector<std::string> names = travan::MakeCardFileNames(folder);
    if (names.size() != folder.size()) std::abort();
    std::set<std::string> seen;
    for (std::string card : names) {
        if (card.empty()) continue;
        CheckEightThree(card);
        for (char& c : card) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (!seen.insert(card).second) std::abort();
    }
    return 0;
}
