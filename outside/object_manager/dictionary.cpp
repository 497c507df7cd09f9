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

const FieldDef* Dictionary::Field(int id, const RecordDef** owner) const {
    for (const RecordDef& record : records)
        for (const FieldDef& field : record.fields)
            if (field.id == id) {
                if (owner) *owner = &record;
                return &field;
            }
    return nullptr;
}

}  // namespace om
