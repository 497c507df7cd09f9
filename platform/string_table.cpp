/*
 * Looks up a text by id in a layer's own map first, then down through the tables below it.
 */
#include "platform/string_table.h"

#include <stdexcept>

namespace platform {

StringTable::StringTable(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) texts_.emplace(e.id, e.text);  // the first of an id stands
}

StringTable::StringTable(const StringTable& own, const StringTable& below)
    : texts_(own.texts_), below_(&below) {
    // Has searches the whole chain under `below`, so an id taken several layers down is refused
    // too.
    for (const auto& [id, text] : texts_)
        if (below.Has(id))
            throw std::logic_error("string " + std::to_string(id) + " is in two layers' tables");
}

std::string_view StringTable::Text(unsigned id) const {
    const auto it = texts_.find(id);
    if (it != texts_.end()) return it->second;
    return below_ ? below_->Text(id) : std::string_view("");
}

bool StringTable::Has(unsigned id) const {
    return texts_.count(id) != 0 || (below_ && below_->Has(id));
}

}  // namespace platform
