/*
 * Keeps format strings by name in an ordered map and stores them as one byte image. The map owns
 * the records, so a pointer handed out lasts until its record is removed or replaced. Add and
 * Remove mark the pool as modified and end a running search; Save writes only a modified pool, and
 * the destructor calls it. SetFileName has to come before Load and Save, which do nothing and
 * report success without a path.
 */
#include "format_editor/model/string_pool.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/paths.h"

namespace rosmet {
namespace {

// Five texts of 128 two-byte units: 5 * 128 * 2.
constexpr uint32_t kInfoBytes = 1280;
// Direction, kind, block type and a filler byte, then a two-byte number.
constexpr uint32_t kKeyBytes = 6;
// Four two-byte fields, the flags byte and a filler byte.
constexpr uint32_t kVariableBytes = 10;

// Low byte first whatever the machine: 1280 is written as 00 05 00 00.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Walks the image from front to back. A read that does not fit fails without moving, so pos_ never
// passes the end and the subtractions cannot wrap. Bytes returns a view into the image, which must
// outlive it.
class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    bool U32(uint32_t& v) {
        if (b_.size() - pos_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(b_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool Bytes(size_t n, std::string_view& out) {
        if (b_.size() - pos_ < n) return false;
        out = b_.substr(pos_, n);
        pos_ += n;
        return true;
    }

private:
    std::string_view b_;
    size_t pos_ = 0;
};

// The caller makes sure that at + 1 lies inside. Going through uint8_t keeps bytes from 0x80 up
// from being sign-extended.
uint16_t U16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
}

// Kinds 1 and 7 stand for each other, and so do all the rest among themselves: a filter of kind 4
// also finds kind 6, but never kind 1.
bool KindsCompatible(int a, int b) {
    const bool block_a = a == 1 || a == 7, block_b = b == 1 || b == 7;
    return a == b || (block_a && block_b) || (!block_a && !block_b);
}

}  // namespace

CFormatStringPool::~CFormatStringPool() {
    if (m_bModified) Save();
}

unsigned CFormatStringPool::SetFileName(const char* name) {
    if (!name) return kNullArgument;
    // The first name that gives a path stays; later calls change nothing. If the current folder
    // cannot be read the path remains empty, and a later call may try again.
    if (m_strPath.empty()) {
        // The name lies in the current folder.
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        if (!ec) m_strPath = platform::JoinPath(here.string(), name);
    }
    return kOk;
}

unsigned CFormatStringPool::Add(std::unique_ptr<PoolStringRecord> record) {
    if (!record) return kNullArgument;
    // Taken before the move, which leaves the pointer null. A record already held under this name
    // is destroyed.
    const WString name = record->GetName();
    m_records[name] = std::move(record);
    m_bModified = true;
    m_searching = false;
    return kOk;
}

unsigned CFormatStringPool::Remove(const WString& name) {
    auto it = m_records.find(name);
    if (it == m_records.end()) return kNotFound;
    m_records.erase(it);
    m_bModified = true;
    // The search iterator may have pointed at the erased record, so FindNext must not go on from
    // it.
    m_searching = false;
    return kOk;
}

// Leaves the caller's pointer untouched when the name is missing, whereas GetAt sets it to null
// first.
unsigned CFormatStringPool::Find(const WString& name, PoolStringRecord** out) const {
    auto it = m_records.find(name);
    if (it == m_records.end()) return kNotFound;
    if (out) *out = it->second.get();
    return kOk;
}

unsigned CFormatStringPool::GetAt(const WString& name, PoolStringRecord** out) const {
    if (out) *out = nullptr;
    return Find(name, out);
}

// The key's number is not compared, so a search can return records that differ only in it.
bool CFormatStringPool::Matches(const PoolStringRecord& r) const {
    const FormatStringKey& k = r.GetKey();
    return k.direction == m_filter.direction && k.block_type == m_filter.block_type &&
           KindsCompatible(k.kind, m_filter.kind) && r.GetTemplateName() == m_filterTemplate;
}

// Stores the filter and position in the pool, so only one search can run at a time and FindNext
// needs no arguments.
unsigned CFormatStringPool::FindFirst(const FormatStringKey& filter, const WString& template_name,
                                      PoolStringRecord** out) {
    if (out) *out = nullptr;
    if (m_records.empty()) return kNotFound;
    m_filter = filter;
    m_filterTemplate = template_name;
    m_searching = true;
    for (m_search = m_records.begin(); m_search != m_records.end(); ++m_search)
        if (Matches(*m_search->second)) {
            if (out) *out = m_search->second.get();
            return kOk;
        }
    m_searching = false;
    return kNotFound;
}

PoolStringRecord* CFormatStringPool::FindNext() {
    if (!m_searching || m_search == m_records.end()) return nullptr;
    for (++m_search; m_search != m_records.end(); ++m_search)
        if (Matches(*m_search->second)) return m_search->second.get();
    m_searching = false;
    return nullptr;
}

int CFormatStringPool::CountByType(int direction, int block_type) const {
    int n = 0;
    for (const auto& [name, r] : m_records)
        if (r->GetKey().direction == direction &&
            (block_type == -1 || r->GetKey().block_type == block_type))
            ++n;
    return n;
}

// Goes round the pool without end: after the last name it starts again at the first, and it
// returns null only when the pool is empty.
PoolStringRecord* CFormatStringPool::GetNextRecord() {
    if (m_records.empty()) return nullptr;
    // The walk goes on after the name it returned last, even when that one was removed.
    auto it = m_walkStarted ? m_records.upper_bound(m_walkName) : m_records.begin();
    if (it == m_records.end()) it = m_records.begin();
    m_walkName = it->first;
    m_walkStarted = true;
    return it->second.get();
}

std::string CFormatStringPool::Serialize() const {
    std::string out;
    PutU32(out, static_cast<uint32_t>(m_records.size()));
    for (const auto& [name, r] : m_records) {
        PoolStringInfo info;
        r->GetInfo(info);
        PutU32(out, kInfoBytes);
        for (const WString& t : info.texts) {
            // Writes at most 127 units and fills the rest with zeros, so each text ends in a
            // terminator.
            for (size_t i = 0; i < 128; ++i) PutU16(out, i < t.size() && i < 127 ? t[i] : 0);
        }
        PutU32(out, kKeyBytes);
        const FormatStringKey& k = r->GetKey();
        out.push_back(static_cast<char>(k.direction));
        out.push_back(static_cast<char>(k.kind));
        out.push_back(static_cast<char>(k.block_type));
        // The filler puts the number at offset 4, where Deserialize reads it.
        out.push_back(0);
        PutU16(out, k.number);
        // The length is in bytes, two for each code unit.
        PutU32(out, static_cast<uint32_t>(r->GetText().size() * 2));
        for (char16_t c : r->GetText()) PutU16(out, c);
        PutU32(out, static_cast<uint32_t>(r->GetVariableCount()));
        for (const FormatVariable& v : r->Variables()) {
            PutU32(out, kVariableBytes);
            PutU16(out, v.code);
            PutU16(out, v.unit_type);
            PutU16(out, v.data_type);
            PutU16(out, v.width_class);
            out.push_back(static_cast<char>(v.flags));
            out.push_back(0);
        }
    }
    return out;
}

unsigned CFormatStringPool::Deserialize(std::string_view bytes) {
    Reader in(bytes);
    uint32_t count = 0;
    // No bytes at all make an empty pool; one to three bytes are a damaged count.
    if (!in.U32(count)) return bytes.empty() ? kOk : kLoadError;
    // Each block is read with the length written before it into a field of fixed size: a
    // shorter block fills the start of the field (the rest stays zero), a longer one does not
    // fit and stops the load here, keeping the records before.
    auto block_into = [&in](uint32_t field, std::string& out) {
        uint32_t len = 0;
        std::string_view block;
        if (!in.U32(len) || len > field || !in.Bytes(len, block)) return false;
        out.assign(field, '\0');
        out.replace(0, block.size(), block);
        return true;
    };
    std::string block;
    for (uint32_t n = 0; n < count; ++n) {
        if (!block_into(kInfoBytes, block)) return kLoadError;
        PoolStringInfo info;
        for (size_t t = 0; t < 5; ++t) {
            WString text;
            for (size_t i = 0; i < 127; ++i) {  // the last unit is the terminator, always
                // Text t starts at unit t * 128, so the second text begins at byte 256.
                const char16_t c = U16(block, (t * 128 + i) * 2);
                if (!c) break;
                text.push_back(c);
            }
            info.texts[t] = text;
        }
        if (!block_into(kKeyBytes, block)) return kLoadError;
        FormatStringKey key{static_cast<uint8_t>(block[0]), static_cast<uint8_t>(block[1]),
                            static_cast<uint8_t>(block[2]), U16(block, 4)};
        // The text: length / 2 code units, an odd last byte ignored; at most the 1927
        // characters of a record's text.
        uint32_t len = 0;
        std::string_view text_bytes;
        // The length is checked before the bytes are taken, so a damaged value cannot lead to a
        // huge text.
        if (!in.U32(len) || len / 2 > kMaxFormatText || !in.Bytes(len, text_bytes))
            return kLoadError;
        WString text;
        for (size_t i = 0; i < len / 2; ++i) text.push_back(U16(text_bytes, i * 2));
        uint32_t vars = 0;
        if (!in.U32(vars) || vars > 65535) return kLoadError;
        auto record = std::make_unique<PoolStringRecord>();
        record->SetInfo(info);
        record->SetKey(key);
        record->SetText(text);
        for (uint32_t v = 0; v < vars; ++v) {
            if (!block_into(kVariableBytes, block)) return kLoadError;
            record->AddVariable({U16(block, 0), U16(block, 2), U16(block, 4), U16(block, 6),
                                 static_cast<uint8_t>(block[8])});
        }
        // Stored only once all its variables are read, so a record cut short is left out. A later
        // record replaces an earlier one of the same name.
        m_records[record->GetName()] = std::move(record);
    }
    return kOk;
}

unsigned CFormatStringPool::Save() {
    // Without a path the pool stays marked as modified.
    if (!m_bModified || m_strPath.empty()) return kOk;
    // Written beside the old file and renamed over it: a failed save keeps the old pool.
    if (!platform::WriteFileAtomically(m_strPath, Serialize())) return kCannotSave;
    // Cleared only after the write succeeded, so a failed save can be tried again.
    m_bModified = false;
    return kOk;
}

unsigned CFormatStringPool::Load() {
    if (m_strPath.empty()) return kOk;
    auto bytes = platform::ReadFile(m_strPath);
    // A file that cannot be read counts as an empty pool, not as an error.
    if (!bytes) return kOk;
    // Loading does not mark the pool as modified, so an unchanged pool is not written back.
    return Deserialize(*bytes);
}

}  // namespace rosmet
