/*
 * Stores format strings in numbered slots and finds them again by key, by application or by item
 * code. NewFormatString fills the slot after m_count, the index of the last record, and fails once
 * the slots are used up. FindFormatString notes the key and the position behind a match, and
 * FindNext resumes from there, which CountFormatStrings uses to walk through all matches. Records
 * without text are skipped by these searches.
 */
#include "format_editor/model/format.h"

#include <algorithm>

namespace rosmet {

// --- FormatStringRecord ---------------------------------------------------------------------

unsigned FormatStringRecord::GetVariable(int index, FormatVariable** out) {
    // An index past the end also resets the current index to 0, while a negative one leaves it
    // alone.
    if (index >= GetVariableCount()) m_current = 0;
    if (index < 0 || index >= GetVariableCount()) {
        if (out) *out = nullptr;
        return kNotFound;
    }
    if (out) *out = &m_variables[static_cast<size_t>(index)];
    m_current = index;
    return kOk;
}

// Id 0 asks whether the record lists no application at all, so AddApplication(0) on an empty list
// returns kDuplicate and adds nothing.
bool FormatStringRecord::HasApplication(uint16_t id) const {
    if (id == 0) return m_applications.empty();
    return std::find(m_applications.begin(), m_applications.end(), id) != m_applications.end();
}

unsigned FormatStringRecord::AddApplication(uint16_t id) {
    if (HasApplication(id)) return kDuplicate;
    m_applications.push_back(id);
    return kOk;
}

// 65535 marks an index out of range; CountFormatStrings takes the same value to mean any
// application.
uint16_t FormatStringRecord::GetApplication(int index) const {
    if (index < 0 || index >= GetApplicationCount()) return 65535;
    return m_applications[static_cast<size_t>(index)];
}

// The key and the current index survive. With its text gone, the record keeps its slot but is no
// longer found by key.
unsigned FormatStringRecord::Clear() {
    m_variables.clear();
    m_applications.clear();
    m_text.clear();
    return kOk;
}

// Going through SetInfoText cuts each text to its capacity, which assigning the whole struct would
// not do.
unsigned PoolStringRecord::SetInfo(const PoolStringInfo& info) {
    for (int i = 0; i < 5; ++i) SetInfoText(i, info.texts[static_cast<size_t>(i)]);
    return kOk;
}

// --- CFormat --------------------------------------------------------------------------------

unsigned CFormat::Reserve(int n) {
    if (n <= 0) n = 27;
    // Never fewer slots than records held, since shrinking would destroy records: with m_count 4,
    // a request for 3 gives 5 slots.
    const size_t want = std::max(static_cast<size_t>(n), static_cast<size_t>(m_count + 1));
    m_slots.resize(want);
    return kOk;
}

// m_count is itself a valid index, being that of the last record, hence the test with > and not
// >=.
FormatStringRecord* CFormat::GetAt(int index) const {
    if (index < 0 || index > m_count || index >= GetSlotCount()) return nullptr;
    return m_slots[static_cast<size_t>(index)].get();
}

unsigned CFormat::NewFormatString(FormatStringRecord** out, const FormatStringKey& key) {
    std::unique_ptr<FormatStringRecord> record = CreateRecord();
    if (m_slots.empty()) Reserve(27);
    // The table does not grow by itself: with 27 slots the 28th string is refused. The new record
    // is then destroyed and *out is left untouched.
    if (m_count + 1 >= GetSlotCount()) return kNoMemory;
    ++m_count;
    record->SetKey(key);
    if (key.direction == 1) m_presence |= 1;
    if (key.direction == 2) m_presence |= 2;
    // The pointer must be taken before the move empties the unique_ptr. It stays valid when the
    // slots are resized, because the record itself does not move.
    if (out) *out = record.get();
    m_slots[static_cast<size_t>(m_count)] = std::move(record);
    return kOk;
}

// With a negative application the first key match wins. Otherwise the record must also list the
// application, where 0 matches records that list none.
unsigned CFormat::FindFormatString(FormatStringRecord** out, const FormatStringKey& key,
                                   int16_t application) {
    FormatStringRecord* fallback = nullptr;
    for (int i = 0; i <= m_count && i < GetSlotCount(); ++i) {
        FormatStringRecord* r = m_slots[static_cast<size_t>(i)].get();
        if (!r) continue;
        if (r->GetKey() == key && r->HasText()) {
            m_nextIndex = i + 1;
            m_searchKey = key;
            if (application < 0) {
                if (out) *out = r;
                return kOk;
            }
            if (r->HasApplication(static_cast<uint16_t>(application))) {
                // A match by application is final, so a following FindNext returns kNotFound.
                m_nextIndex = -1;
                if (out) *out = r;
                return kOk;
            }
        } else if (r->GetKey().block_type == key.block_type && r->GetKey().kind == 7 &&
                   r->HasText()) {
            // Only block type and kind are compared here, and the last such record wins.
            fallback = r;
        }
    }
    // The default output record stands in only for data block requests: {1, 1, 5, 3} without a
    // match of its own returns a kind 7 record of block type 5.
    if (key.kind == 1 && fallback) {
        if (out) *out = fallback;
        return kOk;
    }
    if (out) *out = nullptr;
    return kNotFound;
}

// Needs a preceding FindFormatString for its key and position. Any new key match overwrites both,
// so searches on one format cannot be nested.
unsigned CFormat::FindNext(FormatStringRecord** out) {
    if (out) *out = nullptr;
    if (m_nextIndex == -1) return kNotFound;
    for (int i = m_nextIndex; i <= m_count && i < GetSlotCount(); ++i) {
        FormatStringRecord* r = m_slots[static_cast<size_t>(i)].get();
        if (r && r->HasText() && r->GetKey() == m_searchKey) {
            m_nextIndex = i + 1;
            if (out) *out = r;
            return kOk;
        }
    }
    m_nextIndex = -1;
    return kNotFound;
}

int CFormat::CountFormatStrings(const FormatStringKey& key, uint16_t application) {
    int count = 0;
    FormatStringRecord* r = nullptr;
    // The search runs unfiltered and the application is tested here, because a filtered search
    // would end at its first match.
    for (unsigned s = FindFormatString(&r, key, -1); s == kOk; s = FindNext(&r))
        if (application == 65535 || r->HasApplication(application)) ++count;
    return count;
}

// The braces fill the key in the order direction, kind, block type, number.
unsigned CFormat::FindSoftwareString(FormatStringRecord** out, int16_t application) {
    return FindFormatString(out, {1, 3, 0, 0}, application);
}
unsigned CFormat::FindBlockHeader(FormatStringRecord** out, uint8_t block_type) {
    return FindFormatString(out, {1, 2, block_type, 0}, -1);
}
unsigned CFormat::FindFileHeader(FormatStringRecord** out) {
    return FindFormatString(out, {1, 4, 0, 0}, -1);
}
unsigned CFormat::FindFileFooter(FormatStringRecord** out) {
    return FindFormatString(out, {1, 5, 0, 0}, -1);
}

// A null pointer leaves the old name in place.
unsigned CFormat::SetName(const char16_t* text) {
    if (!text) return kNullArgument;
    m_name = WString(WStringView(text).substr(0, kMaxNameText));
    return kOk;
}

// An unknown unit type is ignored and still returns kOk, unlike in SetScale.
unsigned CFormat::SetUnitChar(int unit_type, char c) {
    switch (unit_type) {
        case 1:
            m_unitAngular = c;
            break;
        case 2:
            m_unitLinear = c;
            break;
        case 3:
            m_unitTemperature = c;
            break;
        case 4:
            m_unitPressure = c;
            break;
        default:
            break;
    }
    return kOk;
}

char CFormat::GetUnitChar(int unit_type) const {
    switch (unit_type) {
        case 1:
            return m_unitAngular;
        case 2:
            return m_unitLinear;
        case 3:
            return m_unitTemperature;
        case 4:
            return m_unitPressure;
        default:
            return 0;
    }
}

unsigned CFormat::SetScale(int unit_type, double value) {
    switch (unit_type) {
        case 1:
            m_scaleAngular = value;
            return kOk;
        case 2:
            m_scaleLinear = value;
            return kOk;
        case 3:
            m_scaleTemperature = value;
            return kOk;
        case 4:
            m_scalePressure = value;
            return kOk;
        default:
            return kUnknownType;
    }
}

// Every type other than 1 to 3 gives the pressure scale, with no sign of an unknown type.
double CFormat::GetScale(int unit_type) const {
    switch (unit_type) {
        case 1:
            return m_scaleAngular;
        case 2:
            return m_scaleLinear;
        case 3:
            return m_scaleTemperature;
        default:
            return m_scalePressure;
    }
}

// Strings (11) and characters (12) share one default text. An unknown type changes nothing.
unsigned CFormat::SetDefaultValue(int data_type, WStringView text) {
    WString t(text.substr(0, kMaxNameText));
    if (data_type >= 1 && data_type <= 7)
        m_defaultInteger = t;
    else if (data_type >= 8 && data_type <= 10)
        m_defaultFloat = t;
    else if (data_type == 11 || data_type == 12)
        m_defaultText = t;
    else
        return kUnknownType;
    return kOk;
}

const WString& CFormat::GetDefaultValue(int data_type) const {
    if (data_type >= 1 && data_type <= 7) return m_defaultInteger;
    if (data_type >= 8 && data_type <= 10) return m_defaultFloat;
    return m_defaultText;
}

// --- CFormatEx ------------------------------------------------------------------------------

CFormatEx::CFormatEx(const std::array<char, 4>& units, const std::array<double, 4>& scales)
    : m_parser(this) {
    // Unit types start at 1 and the arrays at 0, so element 0 is angular and element 1 linear.
    for (int t = 1; t <= 4; ++t) {
        SetUnitChar(t, units[static_cast<size_t>(t - 1)]);
        SetScale(t, scales[static_cast<size_t>(t - 1)]);
    }
}

unsigned CFormatEx::NewFormatString(FormatStringRecord** out, const FormatStringKey& key) {
    return CFormat::NewFormatString(out, key);
}

// Uses the setters so that each field is cut to its own length.
unsigned CFormatEx::SetHeader(const FormatFileHeader& h) {
    SetFileType(h.file_type);
    SetInstrument(h.instrument);
    SetVersion(h.version);
    SetAuthor(h.author);
    SetCompany(h.company);
    SetDateCreated(h.date_created);
    SetAbout(h.about);
    SetFormatType(h.format_type);
    return kOk;
}

// Looks from the front, so with duplicate codes the earliest record is returned.
unsigned CFormatEx::FindByItemCode(PoolStringRecord** out, uint32_t code) {
    for (int i = 0; i < GetCount(); ++i) {
        PoolStringRecord* r = GetPoolAt(i);
        if (r && r->GetItemCode() == code) {
            if (out) *out = r;
            return kOk;
        }
    }
    if (out) *out = nullptr;
    return kNotFound;
}

}  // namespace rosmet
