#pragma once
// The structure of a database as the object manager keeps it: record types with packed
// fields, keys and owner/member sets. A library hands its dictionary to the database object;
// the SQLite schema follows from it.
#include <cstdint>
#include <string>
#include <vector>

using DB_ADDR = uint32_t;  // a record's database address; 0 = none
using T_F = int;           // TRUE / FALSE

namespace om {

// Status of an object-manager call.
enum Status : short {
    S_OKAY = 0,
    S_EOS = 1,         // no further member of the set
    S_NOTFOUND = 2,    // no (further) record on the key
    S_DUPLICATE = 3,   // a unique key has that value already
    S_HASMEMBERS = 4,  // the record owns members and cannot be deleted
    S_NOTOPEN = -1,    // no open database
    S_NOCR = -2,       // no current record (or owner, or member) for the call
    S_INVREC = -4,     // record type not in the dictionary
    S_INVSET = -5,     // set not in the dictionary, or the record cannot be its member
    S_INVFLD = -6,     // field is not a key
    S_INVADDR = -7,    // no record at that address
    S_DBERR = -8,      // the file refused the step
    S_BUSY = -9,       // another process held the file past the wait
    S_ISMEMBER = -10,  // the record is a member of that set already
};

enum class FieldType { Text, Long, ULong, Double, Address, Bytes, Compound };
enum class KeyKind { None, Unique, Duplicates };

struct FieldDef {
    int id;
    std::string name;
    FieldType type;
    int width;   // bytes in the record (a text's width includes its terminator)
    int offset;  // within the record data; -1 for a compound key
    KeyKind key;
    std::vector<int> components;  // a compound key's fields, in order
};

struct RecordDef {
    int type;
    std::string name;
    int size;  // data bytes
    std::vector<FieldDef> fields;
};

enum class SetOrder { Last, Ascending, Descending };

struct SetDef {
    int id;
    std::string name;
    int owner_type;
    std::vector<int> member_types;
    SetOrder order;
    int sort_field = -1;  // sorted sets: a field of their one member type
};

struct Dictionary {
    std::string name;  // written into the file; a file of another name is not opened
    int system_type;   // the record type of the one system record
    std::vector<RecordDef> records;
    std::vector<SetDef> sets;

    const RecordDef* Record(int type) const;
    const SetDef* Set(int id) const;
    // The field and the record type that holds it.
    const FieldDef* Field(int id, const RecordDef** record = nullptr) const;
    // Every field inside its record with the width of its type, compound keys over fields of
    // their record, sets over known record types (sorted ones over one type and its field).
    bool IsValid() const;
};

// RecType of the object that stands for the system record.
inline constexpr int kSystemOwnerType = 9999;

}  // namespace om
