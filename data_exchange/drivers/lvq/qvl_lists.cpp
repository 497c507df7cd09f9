#include "data_exchange/drivers/lvq/qvl_lists.h"

#include "data_exchange/drivers/serial/serial_protocol.h"

namespace travan {

std::optional<QvlEntry> ParseQvlListLine(QvlList list, std::string_view line) {
    const auto fields = ParseListEntry(line);
    if (!fields) return std::nullopt;
    return QvlEntryFrom(list, *fields);
}

std::optional<QvlEntry> QvlEntryFrom(QvlList list, const ListEntry& fields) {
    // A line without a comma has no number: a name alone is no entry the commands can name.
    const auto& numbers = fields.numbers;
    if (numbers.empty()) return std::nullopt;
    if (list == QvlList::Jobs && numbers.size() < 3) return std::nullopt;
    if (numbers[0] > kMaxQvlEntryNumber) return std::nullopt;
    QvlEntry entry;
    entry.name = fields.name;
    entry.number = numbers[0];
    if (numbers.size() > 1) entry.first = numbers[1];
    if (numbers.size() > 2) entry.second = numbers[2];
    return entry;
}

}  // namespace travan
