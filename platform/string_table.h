#pragma once
// A module's string table: (id, text) pairs in code, the texts exactly as the program shows
// them (UTF-8). Each module defines one table (`<module>_strings`) and names its ids.
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/export.h"

namespace platform {

class PLATFORM_API StringTable {
public:
    struct Entry {
        unsigned id;
        std::string_view text;
    };
    StringTable(std::initializer_list<Entry> entries);

    // The text of an id; "" when the table has none (as LoadString fails). The view is never
    // null, so callers may hand its data() on as a C string.
    std::string_view Text(unsigned id) const;
    bool Has(unsigned id) const { return texts_.count(id) != 0; }
    std::string Load(unsigned id) const { return std::string(Text(id)); }

private:
    std::unordered_map<unsigned, std::string_view> texts_;
};

}  // namespace platform
