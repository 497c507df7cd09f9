#pragma once
// The level's three lists as its list replies give them ("CODE/CONF/LIST", "JOB/CONF/LIST",
// "FORM/CONF/LIST": one entry a line, "name,number,value,value"), and the parser of one line.
#include <optional>
#include <string>
#include <string_view>

namespace travan {

struct ListEntry;

enum class QvlList { Codes, Jobs, Formats };

struct QvlEntry {
    std::string name;  // as listed; empty for an entry without a name
    int number = 0;    // the number the level's commands take
    int first = 0;     // codes: the count; jobs: fixed/known points; formats: second value
    int second = 0;    // jobs: measurements; formats: third value
    bool unnamed() const { return name.empty(); }
};

// The largest entry number: the tree keeps it in the high word of an item's data.
inline constexpr int kMaxQvlEntryNumber = 0xFFFF;

// One list line; nullopt for a line the list cannot hold: one without a comma, a number field
// that is empty, not decimal or longer than nine digits, an entry number above
// kMaxQvlEntryNumber, a job without its two counts, or a name longer than 64 characters.
std::optional<QvlEntry> ParseQvlListLine(QvlList list, std::string_view line);
// The same for a line the list reading has split into its fields already.
std::optional<QvlEntry> QvlEntryFrom(QvlList list, const ListEntry& fields);

}  // namespace travan
