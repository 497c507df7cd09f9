#include "platform/string_table.h"

namespace platform {

StringTable::StringTable(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) texts_.emplace(e.id, e.text);  // the first of an id stands
}

std::string_view StringTable::Text(unsigned id) const {
    const auto it = texts_.find(id);
    return it == texts_.end() ? std::string_view("") : it->second;
}

}  // namespace platform
