/*
 * Finds record types, sets and fields by their numbers and checks that a dictionary is consistent
 * in itself. The lookups scan the vectors in order and return pointers into them, so a result
 * holds only while those vectors stay unchanged. The validity check uses the same lookups to
 * follow each reference from one definition to another.
 */
#include "outside/object_manager/dictionary.h"

namespace om {

const RecordDef* Dictionary::Record(int type) const {
    for (const RecordDef& record : records)
        if (record.type == type) return &record;
    return nullptr;
}

const SetDef* Dictionary::Set(int id) const {
    for (const SetDef& set : sets)
        if (set.id == id) return &set;
    return nullptr;
}

// The owner is optional and is written only on a hit, so callers set it to null beforehand.
const FieldDef* Dictionary::Field(int id, const RecordDef** owner) const {
    for (const RecordDef& record : records)
        for (const FieldDef& field : record.fields)
            if (field.id == id) {
                if (owner) *owner = &record;
                return &field;
            }
    return nullptr;
}

bool Dictionary::IsValid() const {
    if (Record(system_type) == nullptr) return false;
    for (const RecordDef& r : records) {
        for (const FieldDef& f : r.fields) {
            const RecordDef* owner = nullptr;
            // The lookup returns the first field with this id, so a second field with the same id
            // gets the other one's address.
            if (Field(f.id, &owner) != &f) return false;  // ids are unique
            switch (f.type) {
                case FieldType::Long:
                case FieldType::ULong:
                case FieldType::Address:
                    if (f.width != 4) return false;
                    break;
                case FieldType::Double:
                    if (f.width != 8) return false;
                    break;
                case FieldType::Text:
                    if (f.width < 2) return false;
                    break;
                case FieldType::Bytes:
                    if (f.width < 1) return false;
                    break;
                case FieldType::Compound:
                    if (f.components.empty() || f.key == KeyKind::None) return false;
                    for (int id : f.components) {
                        const RecordDef* of = nullptr;
                        const FieldDef* part = Field(id, &of);
                        if (part == nullptr || of != &r || part->type == FieldType::Compound)
                            return false;
                    }
                    // Goes on to the next field: a compound key has no bytes of its own, and its
                    // offset of -1 would fail the range check below.
                    continue;
            }
            if (f.offset < 0 || f.offset + f.width > r.size) return false;
        }
    }
    for (const SetDef& s : sets) {
        if (Record(s.owner_type) == nullptr || s.member_types.empty()) return false;
        for (int type : s.member_types)
            if (Record(type) == nullptr) return false;
        // Sorting needs one field that all members have, hence a single member type that holds it.
        if (s.order != SetOrder::Last) {
            const RecordDef* of = nullptr;
            if (s.member_types.size() != 1 || Field(s.sort_field, &of) == nullptr ||
                of != Record(s.member_types[0]))
                return false;
        }
    }
    return true;
}

}  // namespace om
