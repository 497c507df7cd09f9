// The contents of a code-list database: layers, codes with their shortcuts, and attributes.
#include <algorithm>
#include <limits>

#include "codelist_editor/model/cl_db_fields.h"
#include "codelist_editor/model/cl_db_storage.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/codelist_enums.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "outside/codelist_db/dbm.h"
#include "outside/codelist_db/store.h"
#include "platform/c_locale.h"

using codelist_db::FieldText;

namespace kelmo {

using db_fields::IsNotFound;

namespace {

// The texts of this half all go into records about to be added, hence the fixed function name. A
// text that does not fit throws here, before its record reaches the database.
void PutText(char* field, size_t width, const std::string& text) {
    db_fields::PutText(field, width, text, "DBM_Add");
}

// The database keeps the items of a value list apart by byte 1, the editor by single blanks.
constexpr char kRecordSeparator = '\x01';

// Swaps byte for byte, so the length stays the same and the check in PutText judges what the user
// typed: "gravel sand" takes 11 bytes before and after.
std::string ToRecordText(std::string text) {
    std::replace(text.begin(), text.end(), ' ', kRecordSeparator);
    return text;
}

std::string FromRecordText(std::string text) {
    std::replace(text.begin(), text.end(), kRecordSeparator, ' ');
    return text;
}

// The text of the first entry of `table` from `first` on that holds `value`.
bool LookUpTableText(const std::vector<CCLTemplateChoice::Member>& table, int value,
                     std::string& text, size_t first) {
    // The table ends at its size or at an entry with value -1, whichever comes first, so -1 itself
    // can never be looked up. When nothing matches, `text` keeps what the caller put there.
    for (size_t i = first; i < table.size() && table[i].value != -1; ++i) {
        if (table[i].value == value) {
            text = Strings().Load(table[i].string_id);
            return true;
        }
    }
    return false;
}

// The number a shortcut text stands for: its leading decimal digits after blanks and a sign.
// Shortcuts are small positive numbers; one that the record's 16 bits would turn into another
// is refused.
uint16_t ShortcutNumber(const std::string& text) {
    // "12a" gives 12. "70000" is refused, since 16 bits would store it as 70000 - 65536 = 4464,
    // and so is "-3".
    const long long n = platform::LeadingInt(text, nullptr, platform::LeadingSpace::Blanks);
    if (n < 0 || n > std::numeric_limits<uint16_t>::max())
        CCLDBStorage::ThrowDBError(DBM_ERR_ARGUMENT, "DBM_Add");
    return uint16_t(n);
}

// The `index`th of the records `key` finds from `record`'s fields: the first found, every later
// one the next in sequence (which the caller checks still belongs). False past the last.
template <typename Record>
bool ReadNth(int16_t handle, Record& record, int index, int key) {
    // Only index 0 searches by the key. Any other index just steps on from where the handle
    // stands, whatever its number, so callers have to begin at 0 and go up one by one.
    if (index == 0) {
        const int16_t rc = DBM_Find(handle, &record, key, DBM_COMP_EQUAL);
        if (IsNotFound(rc)) return false;
        if (rc != DBM_OK) CCLDBStorage::ThrowDBError(rc, "DBM_Find");
    } else {
        const int16_t rc = DBM_Read(handle, &record, DBM_SEQ_NEXT);
        if (IsNotFound(rc)) return false;
        if (rc != DBM_OK) CCLDBStorage::ThrowDBError(rc, "DBM_Read");
    }
    return true;
}

}  // namespace

// Goes in two steps: from the record's number to the editor's constant, then to the text the
// template's table has for it. A number outside 1 to 4, or a constant missing from the table,
// gives an empty text.
std::string CCLDBStorage::ObjectTypeText(int number) const {
    int value;
    switch (number) {
        case 1:
            value = CL_OBJ_POINT;
            break;
        case 2:
            value = CL_OBJ_ROW;
            break;
        case 3:
            value = CL_OBJ_POLYGON;
            break;
        case 4:
            value = CL_OBJ_FREE;
            break;
        default:
            return {};
    }
    std::string text;
    LookUpTableText(template_.CodeObjectType().GetTable(), value, text, 0);
    return text;
}

// Runs ObjectTypeText backwards: it makes the text of each kind in turn and takes the first that
// equals the code's. A text that no kind gives is stored as a point.
uint8_t CCLDBStorage::ObjectTypeToNumber(const CCLCode& code) const {
    for (const uint8_t number : {DBM_KIND_POINT, DBM_KIND_FREE, DBM_KIND_LINE, DBM_KIND_POLYGON})
        if (code.GetObjectType() == ObjectTypeText(number)) return number;
    return DBM_KIND_POINT;
}

// The number the database gives the record becomes the layer's id. WriteCode puts that id into its
// records, so a layer has to be written before its codes.
void CCLDBStorage::WriteLayer(CCLCodelist& list, CCLLayer& layer) {
    _DBM_LAYER record{};
    PutText(record.name, sizeof record.name, layer.GetName());
    if (const int16_t rc = DBM_Add(GetHandle(list), &record); rc != DBM_OK)
        ThrowDBError(rc, "DBM_Add");
    layer.SetId(record.number);
}

// Layers are read in sequence, index 0 first and then one after the other.
void CCLDBStorage::ReadLayer(int index, CCLCodelist& list, CCLLayer& layer) {
    _DBM_LAYER record{};
    const int16_t rc =
        DBM_Read(GetHandle(list), &record, index == 0 ? DBM_SEQ_FIRST : DBM_SEQ_NEXT);
    // Past the last layer the object is left untouched, which is the only sign of the end a caller
    // gets.
    if (IsNotFound(rc)) return;
    if (rc != DBM_OK) ThrowDBError(rc, "DBM_Read");
    layer.SetId(record.number);
    layer.SetName(FieldText(record.name, sizeof record.name));
}

// Writes up to two records, the code and then the link to its shortcut. The code's new number is
// needed in the link and, as the code's id, by WriteAttribute.
void CCLDBStorage::WriteCode(CCLCodelist& list, CCLLayer& layer, CCLCode& code) {
    _DBM_THEMCODE record{};
    record.layer = uint16_t(layer.GetId());
    PutText(record.code, sizeof record.code, code.GetCode());
    PutText(record.description, sizeof record.description, code.GetName());
    record.kind = ObjectTypeToNumber(code);
    const int16_t handle = GetHandle(list);
    // Checked before the code goes in, so that a refused shortcut adds nothing.
    const bool hasShortcut = !code.GetShortcut().empty();
    const uint16_t shortcut = hasShortcut ? ShortcutNumber(code.GetShortcut()) : 0;
    if (const int16_t rc = DBM_Add(handle, &record); rc != DBM_OK) ThrowDBError(rc, "DBM_Add");
    if (hasShortcut) {
        DBM_CODE_SHORTCUT link{};
        link.code = record.number;
        link.shortcut = shortcut;
        if (const int16_t rc = DBM_Add(handle, &link); rc != DBM_OK) ThrowDBError(rc, "DBM_Add");
    }
    // Set only after both adds went through; after a failure the code keeps its old id and state.
    code.SetId(record.number);
    code.SetState(CL_STATE_UNCHANGED);
}

// Fills the code from its record and its shortcut link, or leaves it untouched when the layer has
// no code at this index.
void CCLDBStorage::ReadCode(int index, CCLCodelist& list, CCLLayer& layer, CCLCode& code) {
    const int16_t handle = GetHandle(list);
    _DBM_THEMCODE record{};
    record.layer = uint16_t(layer.GetId());
    if (!ReadNth(handle, record, index, DBM_KEY_CODES_OF_LAYER)) return;
    // A step to the next record can run past the layer's last code and land on a code of another
    // layer, which must not be taken for one of this layer.
    if (index != 0 && record.layer != uint16_t(layer.GetId())) return;

    DBM_CODE_SHORTCUT link{};
    link.code = record.number;
    bool hasShortcut = false;
    // A code without a shortcut is normal, so finding nothing is no failure here; any other result
    // but DBM_OK is thrown.
    const int16_t rc = DBM_Find(handle, &link, DBM_KEY_OF_CODE, DBM_COMP_EQUAL);
    if (rc == DBM_OK)
        hasShortcut = index == 0 || link.code == record.number;
    else if (!IsNotFound(rc))
        ThrowDBError(rc, "DBM_Find");

    code.SetId(record.number);
    code.SetCode(FieldText(record.code, sizeof record.code));
    code.SetName(FieldText(record.description, sizeof record.description));
    if (hasShortcut) code.SetShortcutNumber(link.shortcut);
    code.SetObjectType(ObjectTypeText(record.kind));
    code.SetState(CL_STATE_UNCHANGED);
}

// The record has one text field and one number for both the value items and the default, so region
// and type decide together what goes where.
void CCLDBStorage::WriteAttribute(CCLCodelist& list, CCLCode& code, CCLAttribute& attribute) {
    _DBM_ATTRIB record{};
    record.code = uint16_t(code.GetId());
    PutText(record.name, sizeof record.name, attribute.GetName());
    // Record types lie one above the editor's, as in the read below. A type outside the known
    // range is stored as text.
    const int type = attribute.GetValueType();
    record.valueType =
        type >= CL_VT_CHARACTER && type <= CL_VT_INTEGER ? uint8_t(type + 1) : DBM_VALUE_TEXT;
    if (attribute.GetKind() == CL_ATTR_MANDATORY) record.flags = DBM_ATTR_MANDATORY;
    if (attribute.GetKind() == CL_ATTR_FIXED) record.flags = DBM_ATTR_FIXED;
    const int region = attribute.GetValueRegion();
    if (region == CL_VR_CHOICE_LIST) record.flags |= DBM_ATTR_CHOICE;
    if (region == CL_VR_RANGE) record.flags |= DBM_ATTR_RANGE;
    std::string text;
    if (region != CL_VR_NONE) text = ToRecordText(attribute.GetValues());

    // The word for "no default" comes from the string table, with "None" when the table has
    // nothing. A default equal to that word sets no value flag.
    std::string none = Strings().Load(IDS_NO_DEFAULT);
    if (none.empty()) none = "None";
    if (attribute.GetDefault() != none) {
        record.flags |= DBM_ATTR_VALUE;
        // Without a region the text field is free, so a character default such as "abc" goes there
        // and value is just 1.0. Otherwise the text keeps the items and the default goes in as a
        // number.
        if (region == CL_VR_NONE && type == CL_VT_CHARACTER) {
            text = attribute.GetDefault();
            record.value = 1.0;
        } else {
            record.value = attribute.GetDefaultNumber();
        }
    }
    PutText(record.text, sizeof record.text, text);
    if (const int16_t rc = DBM_Add(GetHandle(list), &record); rc != DBM_OK)
        ThrowDBError(rc, "DBM_Add");
    attribute.SetId(record.number);
}

// Undoes WriteAttribute field by field. Flags or types that make no sense leave the attribute's
// own setting as it was.
void CCLDBStorage::ReadAttribute(int index, CCLCodelist& list, CCLCode& code,
                                 CCLAttribute& attribute) {
    const int16_t handle = GetHandle(list);
    _DBM_ATTRIB record{};
    record.code = uint16_t(code.GetId());
    if (!ReadNth(handle, record, index, DBM_KEY_OF_CODE)) return;
    // As with codes, the next record may already belong to another code.
    if (index != 0 && record.code != uint16_t(code.GetId())) return;

    attribute.SetId(record.number);
    attribute.SetName(FieldText(record.name, sizeof record.name));
    switch (record.flags & (DBM_ATTR_MANDATORY | DBM_ATTR_FIXED)) {
        case 0:
            attribute.SetKind(CL_ATTR_NORMAL);
            break;
        case DBM_ATTR_MANDATORY:
            attribute.SetKind(CL_ATTR_MANDATORY);
            break;
        case DBM_ATTR_FIXED:
            attribute.SetKind(CL_ATTR_FIXED);
            break;
        default:
            break;
    }
    if (record.valueType >= DBM_VALUE_TEXT && record.valueType <= DBM_VALUE_INTEGER)
        attribute.SetValueType(record.valueType - 1);
    // The two bits are passed on as the region's number itself, so this counts on DBM_ATTR_CHOICE
    // and DBM_ATTR_RANGE having the values of CL_VR_CHOICE_LIST and CL_VR_RANGE.
    const int region = record.flags & (DBM_ATTR_CHOICE | DBM_ATTR_RANGE);
    if (region != (DBM_ATTR_CHOICE | DBM_ATTR_RANGE)) attribute.SetValueRegion(region);

    const std::string text = FieldText(record.text, sizeof record.text);
    // Asks the attribute for the region set just above, so this has to come after it. Without a
    // region the text is no value list and may be the default, taken below.
    attribute.SetValues(attribute.GetValueRegion() != CL_VR_NONE ? FromRecordText(text)
                                                                 : std::string());
    if (record.flags & DBM_ATTR_VALUE) {
        if (record.valueType == DBM_VALUE_TEXT && attribute.GetValueRegion() == CL_VR_NONE)
            attribute.SetDefault(text);
        else
            attribute.SetDefaultNumber(record.value);
    }
}

}  // namespace kelmo
