#pragma once
// A module's string table: (id, text) pairs in code, the texts exactly as the program shows
// them (UTF-8). Each module defines one table (`<module>_strings`) and names its ids. A
// program's table may stand over the table of a library below it: the program finds the
// library's texts through its own table, and each text is written once, in the layer that
// shows it.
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
    // The texts of `own` over those of `below` (which must outlive the table). An id that both
    // have throws std::logic_error: a text belongs to one layer.
    StringTable(const StringTable& own, const StringTable& below);

    // The text of an id; "" when the table has none (as LoadString fails). The view is never
    // null, so callers may hand its data() on as a C string.
    std::string_view Text(unsigned id) const;
    bool Has(unsigned id) const;
    std::string Load(unsigned id) const { return std::string(Text(id)); }

private:
    std::unordered_map<unsigned, std::string_view> texts_;
    const StringTable* below_ = nullptr;
};

}  // namespace platform
