/*
 * Keeps point records in pages that own the items, with a separate index of pointers that gives
 * their order. Adding copies a record into a page and puts its pointer at its sorted place;
 * renumbering then writes owner and position back into the items, which use them to re-sort or
 * leave their set. Taking single items out changes only the index, while emptying the set frees
 * the pages too. Add and Find search by halves, so the index must already be in the order of the
 * current key and direction. Find also leaves the place from which FindNext goes on.
 */
#include "pointlist_editor/core/point_set.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/c_locale.h"

namespace ostrin {
namespace {

// The leading decimal integer of an id (blanks, a sign, digits; 0 without digits).
long long LeadingInteger(std::string_view s) {
    return platform::LeadingInt(s);
}

// Bytes compare as unsigned values; when one text begins the other, the shorter comes first, so
// "AB" is before "ABC".
int CompareBytes(std::string_view a, std::string_view b) {
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c) return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// a < b on doubles with NaN behind every number, so sorting always sees a strict order.
bool LessTotal(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

// The reversible decision of key 0.
bool IdLess(std::string_view a, std::string_view b) {
    const long long na = LeadingInteger(a), nb = LeadingInteger(b);
    if (na && nb) return na < nb;
    if (na) return true;
    if (nb) return false;
    return CompareBytes(a, b) < 0;
}

// Owns the sets made by Clone. Nothing here takes one out again, so they live until the program
// ends.
std::vector<std::unique_ptr<CBasicPointItems>>& Registry() {
    static std::vector<std::unique_ptr<CBasicPointItems>> sets;
    return sets;
}

}  // namespace

// The result is a view into the record, valid only while the record lives and its id is unchanged.
// Without a zero byte in the field, the first 16 characters count.
std::string_view DbPoint::Id() const {
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const void* nul = std::memchr(p, 0, kIdSize);
    return {p, nul ? size_t(static_cast<const char*>(nul) - p) : kIdSize - 1};
}

// Clearing the whole field first ends the id with a zero and removes remains of a longer one,
// which IsIdentical would see as a difference. The id passed in must not be a view of this same
// record.
void DbPoint::SetId(std::string_view id) {
    std::memset(bytes.data(), 0, kIdSize);
    std::memcpy(bytes.data(), id.data(), std::min(id.size(), kIdSize - 1));
}

// Must stay a strict order, as sorting and the binary searches rely on it: for equal values both
// directions of the question answer false. Points without an id or without the coordinate asked
// for go last, whether ascending or descending, because those tests come before the direction is
// looked at. An unknown or negative key gives no order at all.
bool PointPrecedes(int32_t key, uint16_t direction, const CPointItem* a, const CPointItem* b) {
    if (!a) return false;
    if (!b) return true;
    const DbPoint& ra = *a->GetRecord();
    const DbPoint& rb = *b->GetRecord();
    const bool down = direction == 2;
    switch (key) {
        case 0: {
            const std::string_view ia = ra.Id(), ib = rb.Id();
            if (ia.empty()) return false;
            if (ib.empty()) return true;
            if (ia == ib) return false;
            return down ? IdLess(ib, ia) : IdLess(ia, ib);
        }
        case 1:
            return down ? LessTotal(rb.RealKey(), ra.RealKey())
                        : LessTotal(ra.RealKey(), rb.RealKey());
        // The larger integer comes first, whatever the direction.
        case 2:
            return ra.IntegerKey() > rb.IntegerKey();
        case 1000:
            return a->GetSequence() < b->GetSequence();
        case 1001:
        case 1002:
        case 1003: {
            // Key 1001 sorts by coordinate 2, key 1002 by coordinate 1 and key 1003 by coordinate
            // 3.
            const int c = key == 1001 ? 2 : key == 1002 ? 1 : 3;
            if (!ra.HasCoordinate(c)) return false;
            if (!rb.HasCoordinate(c)) return true;
            const double va = ra.Coordinate(c), vb = rb.Coordinate(c);
            if (va == vb) return false;
            return down ? LessTotal(vb, va) : LessTotal(va, vb);
        }
        default:
            return false;
    }
}

// --- item ---------------------------------------------------------------------------------

CPointItem& CPointItem::operator=(const CPointItem& other) {
    if (this == &other) return *this;
    record_ = other.record_;
    // Not a plain copy: a fixed address that already has a second word keeps it, and the flag byte
    // is never taken over.
    address_.Assign(other.address_);
    // The copy names the same owner and position without being in that owner's index; NewItem
    // clears both for this reason.
    owner_ = other.owner_;
    position_ = other.position_;
    sequence_ = other.sequence_;
    status_ = other.status_;
    return *this;
}

uint8_t* CPointItem::CopyRecordTo(uint8_t* buffer) const {
    std::memcpy(buffer, record_.bytes.data(), DbPoint::kSize);
    return buffer;
}

// A null source leaves the record as it is, but the update still runs.
int CPointItem::AssignFromPoint(const CPointItem* other, int flags) {
    if (other) record_ = other->record_;
    return Update(flags);
}

int CPointItem::AssignFromRecord(const DbPoint* record, int flags) {
    if (record) record_ = *record;
    return Update(flags);
}

// Re-sorting can move the item, so positions read earlier may no longer hold. Status -3 and 8 are
// reported once: the caller gets the value and the item goes back to 0.
int CPointItem::Update(int flags) {
    StoreRecord(flags);
    if (owner_) owner_->Resort();
    const int status = status_;
    if (status_ == -3 || status_ == 8) status_ = 0;
    return status;
}

int CPointItem::UpdateShort() {
    StoreRecord(0);
    if (owner_) owner_->Resort();
    return status_;
}

int CPointItem::Erase() {
    DeleteRecord();
    // The negative form tells the set to drop the entry without deleting the record again:
    // position 4 is passed as -5.
    if (owner_ && position_ >= 0) owner_->Erase(-position_ - 1);
    return 0;
}

void CPointItem::Detach() {
    // kNoPosition is the smallest 32-bit integer and cannot be negated, so it has to be handled
    // before the decoding below.
    if (position_ == kNoPosition || !owner_) {
        owner_ = nullptr;
        position_ = kNoPosition;
        return;
    }
    // Other negative positions stand for -p - 1, so -3 means 2. The set clears owner and position
    // when it drops the entry.
    owner_->Remove(position_ >= 0 ? position_ : -position_ - 1);
}

bool CPointItem::IsIdentical(const CPointItem& o) const {
    return address_ == o.address_ && owner_ == o.owner_ && position_ == o.position_ &&
           sequence_ == o.sequence_ && record_.bytes == o.record_.bytes && status_ == o.status_;
}

// Equal means that neither item precedes the other under the owner's key and direction, not that
// the records match. Without an owner or a sort key, every two items are equal.
bool CPointItem::IsEqual(const CPointItem& other) const {
    const int32_t key = owner_ ? owner_->GetSortKey() : -1;
    const uint16_t dir = owner_ ? owner_->GetSortDirection() : 0;
    return !PointPrecedes(key, dir, this, &other) && !PointPrecedes(key, dir, &other, this);
}

// --- set ----------------------------------------------------------------------------------

CPointItem* CBasicPointItems::NewItem(const CPointItem& item, size_t room) {
    // A full page is never extended, since that would move its items and break the pointers in the
    // index; a new page is opened instead. Growing the list of pages moves only the page objects,
    // not the items in them.
    if (pages_.empty() || pages_.back().size() == pages_.back().capacity()) {
        pages_.emplace_back();
        pages_.back().reserve(std::max<size_t>(room, 1));
    }
    pages_.back().push_back(item);
    CPointItem* p = &pages_.back().back();
    p->owner_ = nullptr;
    p->position_ = CPointItem::kNoPosition;
    return p;
}

// Needed after every change of order or place, from the first entry that moved; null entries are
// passed over.
void CBasicPointItems::Renumber(size_t from) {
    for (size_t i = from; i < index_.size(); ++i)
        if (index_[i]) index_[i]->SetOwner(this, int32_t(i));
}

// Expects a range already checked by the caller. The items stay in their pages, so pointers to
// them remain valid until the whole set is emptied.
void CBasicPointItems::Unindex(size_t from, size_t to) {
    // An item out of the index no longer names a place in it.
    for (size_t i = from; i <= to; ++i)
        if (index_[i]) index_[i]->SetOwner(nullptr, CPointItem::kNoPosition);
    index_.erase(index_.begin() + from, index_.begin() + to + 1);
    Renumber(from);
    if (search_ > index_.size()) search_ = index_.size();
}

// Ends the life of all items, so pointers obtained from the set must not be used afterwards. Sort
// key and direction stay.
void CBasicPointItems::DestroyAll() {
    index_.clear();
    index_.shrink_to_fit();
    pages_.clear();
    search_ = 0;
}

// Adds the record only when the store hook accepts a trial item and leaves its status at 0. The
// hook of this base class returns -1, so nothing is added unless a derived class overrides it.
CPointItem* CBasicPointItems::AddChecked(const DbPoint* record, int flags) {
    if (!record) return nullptr;
    CPointItem probe(address_, *record);
    if (CreateInStore(probe, flags) != 0 || probe.Status() != 0) return nullptr;
    return Add(record);
}

// Goes through the virtual GetCount and GetAt, so in CPointItems the result counts from the first
// visible item.
int CBasicPointItems::IndexOf(const CPointItem* item) const {
    for (int p = 0, n = GetCount(); p < n; ++p)
        if (GetAt(p) == item) return p;
    return -1;
}

CPointItem* CBasicPointItems::GetAt(int p) const {
    if (p < 0 || size_t(p) >= index_.size()) return nullptr;
    return index_[size_t(p)];
}

CPointItem* CBasicPointItems::Add(const DbPoint* record) {
    if (!record) return nullptr;
    CPointItem* item = NewItem(CPointItem(address_, *record), size_t(GetPageSize()));
    if (sort_key_ >= 0 && !index_.empty()) {
        // A new item goes before those equal to it, and only entries from there on need new
        // numbers.
        auto at = std::lower_bound(index_.begin(), index_.end(), item,
                                   [this](CPointItem* x, CPointItem* v) { return Precedes(x, v); });
        const size_t pos = size_t(at - index_.begin());
        index_.insert(at, item);
        Renumber(pos);
    } else {
        index_.push_back(item);
        item->SetOwner(this, int32_t(index_.size() - 1));
    }
    return item;
}

// All or nothing for the index: the first item with a nonzero status ends the call with that
// status, and no entry is taken out.
int CBasicPointItems::EraseRange(int from, int to) {
    if (from < 0 || from > to || size_t(to) >= index_.size()) return -1;
    for (int i = from; i <= to; ++i)
        if (index_[size_t(i)]) {
            index_[size_t(i)]->DeleteRecord();
            if (int s = index_[size_t(i)]->Status()) return s;
        }
    Unindex(size_t(from), size_t(to));
    return 0;
}

int CBasicPointItems::Erase(int p) {
    const bool delete_record = p >= 0;
    // A negative p means position -p - 1 with the record left alone, so -3 drops entry 2. The
    // wider type keeps the negation from overflowing at the smallest int.
    const long long at = p >= 0 ? p : -(long long)p - 1;
    if (at >= (long long)index_.size()) return -1;
    CPointItem* item = index_[size_t(at)];
    if (delete_record && item) {
        item->DeleteRecord();
        if (int s = item->Status()) return s;
    }
    Unindex(size_t(at), size_t(at));
    return 0;
}

// A nonzero status stops this before anything is freed; otherwise the items are destroyed, not
// just taken out of the index.
int CBasicPointItems::EraseAll() {
    for (CPointItem* item : index_)
        if (item) {
            item->DeleteRecord();
            if (int s = item->Status()) return s;
        }
    DestroyAll();
    return 0;
}

int CBasicPointItems::RemoveRange(int from, int to) {
    if (from < 0 || from > to || size_t(to) >= index_.size()) return -1;
    Unindex(size_t(from), size_t(to));
    return 0;
}

int CBasicPointItems::Remove(int p) {
    if (p < 0 || size_t(p) >= index_.size()) return -1;
    Unindex(size_t(p), size_t(p));
    return 0;
}

// Unlike Remove and RemoveRange, this also frees the items.
int CBasicPointItems::RemoveAll() {
    DestroyAll();
    return 0;
}

// For the index n is a total, for the pages it is free room: a new page is opened unless the last
// one can still take n items.
void CBasicPointItems::Reserve(int n) {
    if (n <= 0) return;
    index_.reserve(std::max<size_t>(size_t(n), size_t(GetPageSize())));
    if (pages_.empty() || pages_.back().capacity() - pages_.back().size() < size_t(n)) {
        pages_.emplace_back();
        pages_.back().reserve(size_t(n));
    }
}

void CBasicPointItems::Grow(int n) {
    if (n <= 0) return;
    // The new entries are null: GetAt returns null for them, but they count in the size. The index
    // never shrinks here.
    if (size_t(n) > index_.size()) index_.resize(size_t(n), nullptr);
    if (pages_.empty()) {
        pages_.emplace_back();
        pages_.back().reserve(size_t(GetPageSize()));
    }
    const long long more = (long long)n - (long long)pages_.back().size();
    if (more <= 0) return;
    if (pages_.back().capacity() - pages_.back().size() < size_t(more)) {
        pages_.emplace_back();
        pages_.back().reserve(size_t(more));
    }
    // These items are only stored in the pages; no index entry points to them.
    for (long long i = 0; i < more; ++i) NewItem(CPointItem(), size_t(more));
}

// Null entries end up last in both directions. Items that are equal under the key may change
// places, since std::sort does not keep their order.
void CBasicPointItems::SortIndex() {
    if (sort_key_ < 0 || index_.empty()) return;
    if (sort_key_ == 0) {
        // The same order as PointPrecedes, with each id's number read once, not per compare.
        struct Keyed {
            long long number;
            std::string_view id;
            CPointItem* item;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(index_.size());
        for (CPointItem* item : index_) {
            const std::string_view id = item ? item->GetRecord()->Id() : std::string_view();
            keyed.push_back({LeadingInteger(id), id, item});
        }
        const bool down = direction_ == 2;
        // Has to decide exactly as IdLess does; otherwise Add and Find, which compare through
        // PointPrecedes, would search an index in a different order.
        auto less = [](const Keyed& a, const Keyed& b) {
            if (a.number && b.number) return a.number < b.number;
            if (a.number) return true;
            if (b.number) return false;
            return CompareBytes(a.id, b.id) < 0;
        };
        std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            if (!a.item) return false;
            if (!b.item) return true;
            if (a.id.empty()) return false;
            if (b.id.empty()) return true;
            if (a.id == b.id) return false;
            return down ? less(b, a) : less(a, b);
        });
        for (size_t i = 0; i < keyed.size(); ++i) index_[i] = keyed[i].item;
    } else {
        std::sort(index_.begin(), index_.end(),
                  [this](const CPointItem* a, const CPointItem* b) { return Precedes(a, b); });
    }
    Renumber();
}

// A negative key keeps the current one and just sorts again; any other key replaces it, and the
// old one is remembered for SortPrevious.
void CBasicPointItems::Sort(int32_t key) {
    if (key >= 0) {
        previous_key_ = sort_key_;
        sort_key_ = key;
    }
    SortIndex();
}

CPointItem* CBasicPointItems::Find(const DbPoint* record) {
    if (!record || sort_key_ < 0 || index_.empty()) return nullptr;
    const CPointItem probe(address_, *record);
    auto at = std::lower_bound(
        index_.begin(), index_.end(), &probe,
        [this](const CPointItem* x, const CPointItem* v) { return Precedes(x, v); });
    // Set even when nothing matches; it is then the place where the record would go, possibly the
    // end of the index.
    search_ = size_t(at - index_.begin());
    if (at == index_.end() || !*at) return nullptr;
    // The search gives the first entry that does not precede the probe, which may already lie
    // beyond it, so both directions are tested.
    if (Precedes(*at, &probe) || Precedes(&probe, *at)) return nullptr;
    return *at;
}

// Compares the entry at the search place with the one after it and moves on even if they differ.
// With equal items at 3 and 4, Find returns 3, the first call here 4 and the second null; the
// caller should stop at that null, as a further call would start from entry 5.
CPointItem* CBasicPointItems::FindNext() {
    if (sort_key_ < 0 || index_.empty() || search_ >= index_.size() || !index_[search_])
        return nullptr;
    const CPointItem probe(*index_[search_]);
    ++search_;
    if (search_ >= index_.size()) return nullptr;
    CPointItem* item = index_[search_];
    if (!item || Precedes(item, &probe) || Precedes(&probe, item)) return nullptr;
    return item;
}

// Sorts the set by id when it has another key and leaves it so, which changes the positions of
// items. The match follows the id order, so among ids with the same leading number the first one
// is returned.
CPointItem* CBasicPointItems::FindById(const char* text) {
    if (!text) return nullptr;
    std::string_view t(text);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    DbPoint probe;
    probe.SetId(t.substr(0, 16));
    if (sort_key_ != 0) Sort(0);
    return Find(&probe);
}

// The result is a plain CBasicPointItems even for a derived set, with its own copies of the items
// and without the null entries.
CBasicPointItems* CBasicPointItems::Clone() const {
    auto set = std::make_unique<CBasicPointItems>(address_);
    set->RemoveAll();
    set->Reserve(int(index_.size()));
    for (const CPointItem* item : index_)
        if (item) {
            CPointItem* copy = set->NewItem(*item, index_.size());
            set->index_.push_back(copy);
        }
    set->Renumber();
    // At the end of the index, FindNext returns null until a Find has set the place.
    set->search_ = set->index_.size();
    set->sort_key_ = sort_key_;
    set->previous_key_ = previous_key_;
    CBasicPointItems* raw = set.get();
    Registry().push_back(std::move(set));
    return raw;
}

// Copies the other set's items and leaves that set unchanged. With a sort key the whole index is
// sorted again, otherwise the copies follow at the end.
int CBasicPointItems::Append(const CBasicPointItems& other) {
    if (index_ == other.index_) return 0;  // the same set, or both empty
    const size_t total = index_.size() + other.index_.size();
    index_.reserve(total);
    const std::vector<CPointItem*> source = other.index_;
    for (const CPointItem* item : source)
        if (item) index_.push_back(NewItem(*item, other.index_.size()));
    if (sort_key_ >= 0)
        SortIndex();
    else
        Renumber();
    return 1;
}

// --- the set with large pages ---------------------------------------------------------------

CPointItem* CPointItems::GetAt(int p) const {
    if (index_.empty()) return nullptr;
    // p counts from the first visible item, whereas an item's own position and the arguments of
    // Erase and Remove count the whole index.
    return CBasicPointItems::GetAt(p + first_visible_);
}

void CPointItems::Sort(int32_t key) {
    CBasicPointItems::Sort(key);
    first_visible_ = 0;
    // Asks for the key in force, since a negative argument keeps the old one. Key 1000 sorts by
    // sequence, so items with a negative sequence stand in front and are hidden: with -1, -1, 0, 3
    // the first visible index is 2 and GetCount gives 2.
    if (GetSortKey() == 1000) {
        size_t i = 0;
        while (i < index_.size() && (!index_[i] || index_[i]->GetSequence() < 0)) ++i;
        first_visible_ = int32_t(i);
    }
}

}  // namespace ostrin
