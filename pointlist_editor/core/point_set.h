#pragma once
// An in-memory point record set: items wrapping a fixed 213-byte point record, kept by a set in
// the order of a sort key. The storage hooks of a database record set do nothing here.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrin {

// The packed point record. Only the named fields are interpreted; all other bytes are carried.
struct DbPoint {
    static constexpr size_t kSize = 213;
    static constexpr size_t kIdOffset = 0, kIdSize = 17;
    static constexpr size_t kIntegerKeyOffset = 17;
    static constexpr size_t kRealKeyOffset = 37;
    static constexpr size_t kFlagsOffset = 49;
    static constexpr size_t kCoordOffset = 61;  // coordinates 1, 2, 3, 8 bytes each

    std::array<uint8_t, kSize> bytes{};

    std::string_view Id() const;
    void SetId(std::string_view id);  // cut to 16 characters
    int32_t IntegerKey() const { return Get<int32_t>(kIntegerKeyOffset); }
    void SetIntegerKey(int32_t v) { Put(kIntegerKeyOffset, v); }
    double RealKey() const { return Get<double>(kRealKeyOffset); }
    void SetRealKey(double v) { Put(kRealKeyOffset, v); }
    uint8_t Flags() const { return bytes[kFlagsOffset]; }
    // i is 1, 2 or 3; present when flag bit i-1 is set.
    bool HasCoordinate(int i) const { return Flags() & (1u << (i - 1)); }
    double Coordinate(int i) const { return Get<double>(kCoordOffset + 8 * (i - 1)); }
    void SetCoordinate(int i, double v) {
        Put(kCoordOffset + 8 * (i - 1), v);
        bytes[kFlagsOffset] |= uint8_t(1u << (i - 1));
    }
    void ClearCoordinate(int i) { bytes[kFlagsOffset] &= uint8_t(~(1u << (i - 1))); }

private:
    template <class T>
    T Get(size_t at) const {
        T v;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        return v;
    }
    template <class T>
    void Put(size_t at, T v) {
        std::memcpy(bytes.data() + at, &v, sizeof v);
    }
};

// A database address: two words and a flag byte whose bit 0 marks a fixed address.
struct DbAddress {
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint8_t flags = 0;
    // Assigning always copies the first word; the second only when this one's second word is
    // zero or the address is not fixed.
    void Assign(const DbAddress& from) {
        word1 = from.word1;
        if (word2 == 0 || !(flags & 1)) word2 = from.word2;
    }
    bool operator==(const DbAddress&) const = default;
};

class CBasicPointItems;

class CPointItem {
public:
    static constexpr int32_t kNoPosition = INT32_MIN;

    CPointItem() = default;
    CPointItem(const DbAddress& address, const DbPoint& record) : record_(record) {
        address_.Assign(address);
    }
    CPointItem(const CPointItem& other) { *this = other; }
    CPointItem& operator=(const CPointItem& other);

    DbPoint* GetRecord() { return &record_; }
    const DbPoint* GetRecord() const { return &record_; }
    uint8_t* CopyRecordTo(uint8_t* buffer) const;
    void CopyRecordToPoint(CPointItem& other) const { other.record_ = record_; }
    void GetRecordCopy(DbPoint* out) const {
        if (out) *out = record_;
    }

    void SetPosition(int32_t p) { position_ = p; }
    void SetOwner(CBasicPointItems* owner, int32_t p) {
        owner_ = owner;
        position_ = p;
    }
    CBasicPointItems* GetOwner() const { return owner_; }
    int32_t GetPosition() const { return position_; }
    int32_t GetSequence() const { return sequence_; }
    void SetSequence(int32_t s) { sequence_ = s; }
    const DbAddress& Address() const { return address_; }
    int32_t Status() const { return status_; }

    void StoreRecord(int /*flags*/) {}
    void DeleteRecord() {}
    // Copy in, then Update: the owner re-sorts.
    int AssignFromPoint(const CPointItem* other, int flags);
    int AssignFromRecord(const DbPoint* record, int flags);
    int Update(int flags);
    // The short update: store, re-sort, status unchanged.
    int UpdateShort();
    CPointItem& AssignWithoutUpdate(const DbPoint& record) {
        record_ = record;
        return *this;
    }

    // Takes the item out of its owner (deleting nothing); 0.
    int Erase();
    void Detach();

    bool IsIdentical(const CPointItem& other) const;
    bool IsEqual(const CPointItem& other) const;
    bool IsDifferent(const CPointItem& other) const { return !IsEqual(other); }

private:
    friend class CBasicPointItems;
    DbAddress address_;
    CBasicPointItems* owner_ = nullptr;
    int32_t position_ = kNoPosition;
    int32_t sequence_ = -1;
    DbPoint record_;
    int32_t status_ = 0;
};

// True when a precedes b under `key` and `direction` (2 = descending). Null items never
// precede and go behind every item.
bool PointPrecedes(int32_t key, uint16_t direction, const CPointItem* a, const CPointItem* b);

class CBasicPointItems {
public:
    CBasicPointItems() = default;
    explicit CBasicPointItems(const DbAddress& address) { address_.Assign(address); }
    virtual ~CBasicPointItems() = default;
    CBasicPointItems(const CBasicPointItems&) = delete;
    CBasicPointItems& operator=(const CBasicPointItems&) = delete;

    virtual int CreateInStore(CPointItem& /*item*/, int /*flags*/) { return -1; }
    CBasicPointItems* QueryPoints() { return this; }
    virtual int GetPageSize() const { return 25; }
    CPointItem* AddChecked(const DbPoint* record, int flags = 0);
    int IndexOf(const CPointItem* item) const;
    uint16_t GetSortDirection() const { return direction_; }
    void SetSortDirection(uint16_t d) { direction_ = d; }

    virtual CPointItem* GetAt(int p) const;
    CPointItem* Add(const DbPoint* record);
    int EraseRange(int from, int to);
    int Erase(int p);
    int EraseAll();
    int RemoveRange(int from, int to);
    int Remove(int p);
    int RemoveAll();
    virtual int GetCount() const { return int(index_.size()); }
    void Reserve(int n);
    void Grow(int n);
    int32_t GetSortKey() const { return sort_key_; }
    int32_t GetPreviousSortKey() const { return previous_key_; }
    virtual void Sort(int32_t key);
    void Resort() { Sort(sort_key_); }
    void SortPrevious() { Sort(previous_key_); }
    CPointItem* Find(const DbPoint* record);
    CPointItem* FindNext();
    // A copy held by the program-wide registry of sets; the caller does not free it.
    CBasicPointItems* Clone() const;
    int Append(const CBasicPointItems& other);
    CPointItem* FindById(const char* text);

    bool Precedes(const CPointItem* a, const CPointItem* b) const {
        return PointPrecedes(sort_key_, direction_, a, b);
    }
    // Total index entries, null entries of Grow included.
    size_t IndexSize() const { return index_.size(); }
    size_t PageCount() const { return pages_.size(); }

protected:
    void SortIndex();
    std::vector<CPointItem*> index_;

private:
    CPointItem* NewItem(const CPointItem& item, size_t room);
    void Renumber(size_t from = 0);
    void Unindex(size_t from, size_t to);  // [from, to], the items detached
    void DestroyAll();

    DbAddress address_;
    std::vector<std::vector<CPointItem>> pages_;  // each reserved once; items never move
    size_t search_ = 0;
    int32_t sort_key_ = -1;
    int32_t previous_key_ = -1;
    uint16_t direction_ = 0;
};

class CPointItems : public CBasicPointItems {
public:
    int GetPageSize() const override { return 512; }
    CPointItem* GetAt(int p) const override;
    int GetCount() const override { return std::max(0, int(index_.size()) - first_visible_); }
    void Sort(int32_t key) override;

private:
    int32_t first_visible_ = 0;
};

}  // namespace ostrin
