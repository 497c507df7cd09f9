#pragma once
// The machinery under every record interface: record objects over the object manager,
// collections that keep copies of them in blocks and in an order, and the pools collections
// come from. Each record type adds its own record class (its orders, its storing and erasing)
// and collection class (its name search).
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "outside/database_tasks/trans_action.h"
#include "project_db/engine/db_link.h"
#include "project_db/engine/record_interfaces.h"

// Copies a text into a field of `capacity` bytes (terminator included), blanks at both ends
// removed when `trim` is set: -1 for NULL (field unchanged), 1 when cut, else 0.
int CopyField(char* field, int capacity, const char* text, bool trim);

// Compares two zero-terminated texts of a field as bytes.
inline int CompareText(const char* a, const char* b, size_t width) {
    return std::strncmp(a, b, width);
}
template <class T>
int CompareNumber(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Status values the record types leave on their objects.
enum : short {
    kStatusRefused = -905,    // refused: active transaction, empty path, a task said no
    kStatusNotWritten = -36,  // the project was not written
    kStatusBlobRefused = -3,  // a blob collection creates nothing
};

template <class Derived, class Rec, class I, class IList, int kType>
class CRecordObj : public StoreObj, public I, public CDbLink {
public:
    CRecordObj() {}
    explicit CRecordObj(const CDbLink& link) : CDbLink(link) {}
    CRecordObj(const Rec& record, const CDbLink& link) : CDbLink(link), rec_(record) {}
    explicit CRecordObj(const SetObj& set) : StoreObj(set) {}
    CRecordObj(const CRecordObj& other)
        : StoreObj(other),
          I(),
          CDbLink(other),
          owner_(other.owner_),
          index_(other.index_),
          rec_(other.rec_) {}
    CRecordObj& operator=(const CRecordObj& other) {
        StoreObj::operator=(other);
        CDbLink::operator=(other);
        rec_ = other.rec_;
        return *this;
    }

    // StoreObj
    StoreDb* DefaultDb() override { return CurrentStoreDb(); }
    void* RecData() override { return &rec_; }
    int RecType() override { return kType; }

    StoreObj* GetStoreObj() { return this; }
    const StoreObj* GetStoreObj() const { return this; }

    // Where the object stands.
    void SetOwner(IList* owner, int32_t index) {
        owner_ = owner;
        index_ = index;
    }
    IList* GetOwner() const { return owner_; }
    void SetIndex(int32_t index) { index_ = index; }

    // The record-type work: storing a changed record, erasing it, storing it as a new one.
    virtual int32_t StoreRecord(int) {
        CTransAction transaction;
        const short status = Write();
        if (status != om::S_OKAY) transaction.Abort();
        return status;
    }
    virtual int32_t EraseRecord() {
        CTransAction transaction;
        const short status = Delete();
        if (status != om::S_OKAY) transaction.Abort();
        return status;
    }
    virtual int32_t CreateRecord(int) { return CreateInSet(Derived::kSystemSet); }

    // Stores with an argument, re-sorts the owner; -3 and 8 are cleared on the object.
    int32_t UpdateWith(int argument) {
        StoreRecord(argument);
        if (owner_ != nullptr) owner_->Resort();
        const short status = GetStatus();
        if (status == -3 || status == 8) SetStatus(om::S_OKAY);
        return status;
    }

    // Orders of the record type; `order` outside them is by database address.
    int CompareTo(const Derived& other, int32_t order) const {
        const int result = Derived::CompareRecords(rec_, other.rec_, order);
        if (result == 2) return CompareNumber(DbAddr, other.DbAddr);
        return result;
    }
    // Under the order of this object's collection; by address when it is in none.
    bool Before(const Derived& other) const {
        const int32_t order = owner_ != nullptr ? owner_->GetSortMode() : -1;
        return CompareTo(other, order < 0 ? 1000 : order) < 0;
    }

    // Sets the address, makes the record current and reads it.
    short ReadAt(DB_ADDR address) {
        DbAddr = address;
        CrSet();
        return Read();
    }

    // IAccess
    Rec* RecordPtr() override { return &rec_; }
    const Rec* RecordPtr() const override { return &rec_; }
    Rec* CopyRecord(Rec* buffer) const override {
        if (buffer != nullptr) *buffer = rec_;
        return buffer;
    }
    I* CopyTo(I* other) const override {
        if (other != nullptr) *other->RecordPtr() = rec_;
        return const_cast<CRecordObj*>(this);
    }
    I* GetRecord(Rec* out) override {
        if (out != nullptr) *out = rec_;
        return this;
    }
    I* GetRecord(Rec& out) override {
        out = rec_;
        return this;
    }
    int Reread() override {
        CrSet();
        return Read() == om::S_OKAY ? 1 : 0;
    }
    void* GetOrigin() override { return nullptr; }
    using I::GetRecord;

    // IUpdate
    int32_t Update(const I* other) override {
        if (other != nullptr) rec_ = *other->RecordPtr();
        return Update();
    }
    int32_t Update(const I& other) override { return Update(&other); }
    int32_t Update(const Rec* record) override {
        if (record != nullptr) rec_ = *record;
        return Update();
    }
    int32_t Update(const Rec& record) override { return Update(&record); }
    int32_t Update() override {
        StoreRecord(0);
        if (owner_ != nullptr) owner_->Resort();
        return GetStatus();
    }
    I* Assign(const I* other) override {
        if (other != nullptr) rec_ = *other->RecordPtr();
        return this;
    }
    I* Assign(const I& other) override { return Assign(&other); }
    I* Assign(const Rec* record) override {
        if (record != nullptr) rec_ = *record;
        return this;
    }
    I* Assign(Rec* record) override { return Assign(static_cast<const Rec*>(record)); }
    I* Assign(const Rec& record) override { return Assign(&record); }
    I* Assign(Rec& record) override { return Assign(&record); }

    // IErase
    int32_t Erase() override {
        const int32_t status = EraseRecord();
        if (GetStatus() == -3 || GetStatus() == 8) SetStatus(om::S_OKAY);
        // Last: leaving a lookup's collection may end the object itself.
        if (status == om::S_OKAY && owner_ != nullptr && index_ >= 0) owner_->EraseAt(~index_);
        return status;
    }

    // ICompare
    int IsSame(const I* other) const override {
        return other != nullptr && DbAddr == Other(other).DbAddr;
    }
    int IsSame(const I& other) const override { return IsSame(&other); }
    int IsEqual(const I* other) const override {
        if (other == nullptr) return 0;
        const int32_t order = owner_ != nullptr ? owner_->GetSortMode() : -1;
        return CompareTo(Other(other), order < 0 ? 1000 : order) == 0;
    }
    int IsEqual(const I& other) const override { return IsEqual(&other); }
    int IsDifferent(const I* other) const override { return other != nullptr && !IsEqual(other); }
    int IsDifferent(const I& other) const override { return IsDifferent(&other); }

    // ISetRec
    int32_t GetIndex() const override { return index_; }
    void Release() override {
        given_back_ = true;
        if (owner_ != nullptr && index_ >= 0) {
            owner_->RemoveAt(index_);
        } else {
            owner_ = nullptr;
            index_ = ISetRec::kNoIndex;
        }
    }

protected:
    // Stores the record as new and connects it to the system owner's set, in a transaction.
    int32_t CreateInSet(int set) {
        CTransAction transaction;
        short status = NewObj();
        if (status == om::S_OKAY) {
            CSystemOwnerObj system(*this);
            status = ConnectTo(system, set);
        }
        if (status != om::S_OKAY) transaction.Abort();
        SetStatus(status);
        return status;
    }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    static const Derived& Other(const I* other) { return static_cast<const Derived&>(*other); }

    IList* owner_ = nullptr;
    int32_t index_ = ISetRec::kNoIndex;
    Rec rec_;

public:
    // Given back by its holder: its storage may go.
    bool GivenBack() const { return given_back_; }
    void ClearGivenBack() { given_back_ = false; }

private:
    bool given_back_ = false;
};

template <class Obj, class I, class Rec, class IList>
class CRecordList : public CDbLink, public IList {
public:
    static constexpr int32_t kBlockSize = 25;

    explicit CRecordList(const CDbLink& link) : CDbLink(link) {}
    ~CRecordList() override = default;
    CRecordList(const CRecordList&) = delete;
    CRecordList& operator=(const CRecordList&) = delete;

    bool IsReleased() const { return released_; }
    // Takes an order as the collection's own without sorting (the rows came in that order).
    void MarkOrder(int32_t order) { order_ = order; }
    // Lookups hand out single elements: their storage goes at the next lookup once every
    // element was given back (an erased element stays usable until its holder releases it).
    void SetCompactWhenEmpty() { compact_ = true; }
    int32_t BlockSize() const { return kBlockSize; }

    // Adds a copy of a record object in order; its interface.
    I* AddCopy(const Obj& object) {
        released_ = false;
        if (compact_ && elements_.empty() && AllGivenBack()) blocks_.clear();
        if (blocks_.empty() || blocks_.back()->size() == blocks_.back()->capacity())
            NewBlock(kBlockSize);
        blocks_.back()->push_back(object);
        Obj* element = &blocks_.back()->back();
        element->SetOwner(this, ISetRec::kNoIndex);
        element->ClearGivenBack();
        size_t at = elements_.size();
        if (!elements_.empty() && order_ >= 0) at = LowerBound(*element);
        elements_.insert(elements_.begin() + at, element);
        Renumber(at);
        return element;
    }

    // IRecordList
    I* GetAt(int32_t position) override {
        return Valid(position) ? elements_[size_t(position)] : nullptr;
    }
    const I* GetAt(int32_t position) const override {
        return Valid(position) ? elements_[size_t(position)] : nullptr;
    }
    I* Add(const Rec* record) override { return record ? Add(*record) : nullptr; }
    I* Add(const Rec& record) override { return AddCopy(Obj(record, *this)); }
    I* Create(const Rec* record) override { return record ? Create(*record) : nullptr; }
    I* Create(const Rec& record) override {
        Obj temporary(record, *this);
        temporary.SetOwner(this, ISetRec::kNoIndex);
        const int32_t result = temporary.CreateRecord(0);
        temporary.SetOwner(nullptr, ISetRec::kNoIndex);
        if (result != 0 || temporary.GetStatus() != om::S_OKAY) return nullptr;
        return AddCopy(temporary);
    }
    int32_t EraseRange(int32_t first, int32_t last) override {
        if (!Valid(first) || !Valid(last) || first > last) return -1;
        {
            CTransAction transaction;
            for (int32_t i = first; i <= last; ++i) {
                const int32_t status = elements_[size_t(i)]->EraseRecord();
                if (status != 0) {
                    transaction.Abort();
                    return status;
                }
            }
        }
        Drop(first, last);
        return 0;
    }
    int32_t EraseAt(int32_t position) override {
        if (position < 0) {
            const int32_t p = ~position;
            if (!Valid(p)) return -1;
            Drop(p, p);
            return 0;
        }
        if (!Valid(position)) return -1;
        const int32_t status = elements_[size_t(position)]->EraseRecord();
        if (status != 0) return status;
        Drop(position, position);
        return 0;
    }
    int32_t EraseAll() override {
        if (elements_.empty()) return 0;
        {
            CTransAction transaction;
            for (Obj* element : elements_) {
                const int32_t status = element->EraseRecord();
                if (status != 0) {
                    transaction.Abort();
                    return status;
                }
            }
        }
        elements_.clear();
        blocks_.clear();
        return 0;
    }
    int32_t RemoveRange(int32_t first, int32_t last) override {
        if (!Valid(first) || !Valid(last) || first > last) return -1;
        Drop(first, last);
        return 0;
    }
    int32_t RemoveAt(int32_t position) override { return RemoveRange(position, position); }
    int32_t Release() override {
        elements_.clear();
        blocks_.clear();
        released_ = true;
        return 0;
    }
    int32_t GetCount() const override { return int32_t(elements_.size()); }
    void Reserve(int32_t count) override {
        const size_t n = size_t(std::max(count, kBlockSize));
        elements_.reserve(elements_.size() + n);
        if (blocks_.empty() || blocks_.back()->capacity() - blocks_.back()->size() < n) NewBlock(n);
    }
    // Nothing calls it; growing by empty places would hand out NULL elements, so it reserves.
    void SetSize(int32_t count) override { Reserve(count); }
    int32_t GetSortMode() const override { return order_; }
    int32_t GetPrevSortMode() const override { return previous_; }
    void Sort(int32_t order) override {
        if (order >= 0) {
            previous_ = order_;
            order_ = order;
        }
        SortNow();
    }
    void Resort() override { SortNow(); }
    void SortPrevious() override { Sort(previous_); }
    I* Find(const Rec* record) override { return record ? Find(*record) : nullptr; }
    I* Find(const Rec& record) override {
        if (order_ < 0 || elements_.empty()) return nullptr;
        Obj probe(record, *this);
        probe.SetOwner(this, ISetRec::kNoIndex);
        cursor_ = LowerBound(probe);
        if (cursor_ >= elements_.size()) return nullptr;
        Obj* found = elements_[cursor_];
        if (probe.Before(*found) || found->Before(probe)) return nullptr;
        return found;
    }
    I* FindNext() override {
        if (order_ < 0 || elements_.empty() || cursor_ >= elements_.size()) return nullptr;
        Obj* left = elements_[cursor_];
        ++cursor_;
        if (cursor_ >= elements_.size()) return nullptr;
        Obj* next = elements_[cursor_];
        return left->Before(*next) || next->Before(*left) ? nullptr : next;
    }
    int Append(IList* other_interface) override {
        auto* other = static_cast<CRecordList*>(other_interface);
        if (other == nullptr || other->elements_ == elements_) return 0;
        if (other->elements_.empty() && elements_.empty()) return 0;
        const std::vector<Obj*> theirs = other->elements_;
        Reserve(int32_t(theirs.size()));
        for (Obj* element : theirs) {
            blocks_.back()->push_back(*element);
            Obj* copy = &blocks_.back()->back();
            elements_.push_back(copy);
        }
        released_ = false;
        if (order_ >= 0) SortNow();
        Renumber(0);
        return 1;
    }

protected:
    // Copies of all elements in the current order, orders taken over without sorting.
    void CopyInto(CRecordList& target) const {
        target.Reserve(int32_t(elements_.size()));
        for (Obj* element : elements_) {
            target.blocks_.back()->push_back(*element);
            target.elements_.push_back(&target.blocks_.back()->back());
        }
        target.order_ = order_;
        target.previous_ = previous_;
        target.released_ = false;
        target.Renumber(0);
    }
    // The element whose record answers `matches`, searched in `order` and the order restored.
    template <class Probe>
    I* FindIn(int32_t order, const Rec& probe_record, Probe) {
        const int32_t saved = order_, saved_previous = previous_;
        if (order_ != order) Sort(order);
        I* found = Find(probe_record);
        if (saved != order) {
            previous_ = saved_previous;
            order_ = saved;
            if (saved >= 0) SortNow();
        }
        return found;
    }

private:
    bool Valid(int32_t position) const {
        return !elements_.empty() && position >= 0 && size_t(position) < elements_.size();
    }
    void NewBlock(size_t room) {
        blocks_.push_back(std::make_unique<std::vector<Obj>>());
        blocks_.back()->reserve(room);
    }
    size_t LowerBound(const Obj& probe) const {
        const auto it = std::lower_bound(elements_.begin(), elements_.end(), &probe,
                                         [](const Obj* a, const Obj* b) { return a->Before(*b); });
        return size_t(it - elements_.begin());
    }
    void SortNow() {
        if (order_ >= 0 && !elements_.empty()) {
            std::sort(elements_.begin(), elements_.end(),
                      [](const Obj* a, const Obj* b) { return a->Before(*b); });
            Renumber(0);
        }
    }
    void Renumber(size_t from) {
        for (size_t i = from; i < elements_.size(); ++i) elements_[i]->SetOwner(this, int32_t(i));
    }
    void Drop(int32_t first, int32_t last) {
        for (int32_t i = first; i <= last; ++i)
            elements_[size_t(i)]->SetOwner(nullptr, ISetRec::kNoIndex);
        elements_.erase(elements_.begin() + first, elements_.begin() + last + 1);
        Renumber(size_t(first));
    }
    bool AllGivenBack() const {
        for (const auto& block : blocks_)
            for (const Obj& object : *block)
                if (!object.GivenBack()) return false;
        return true;
    }

    std::vector<std::unique_ptr<std::vector<Obj>>> blocks_;
    std::vector<Obj*> elements_;
    size_t cursor_ = 0;
    bool released_ = false;
    bool compact_ = false;
    int32_t order_ = -1;
    int32_t previous_ = -1;
};

// Owns the collections one operation hands out; each allocation first destroys those that were
// released and got no element since.
template <class List>
class CRecordListPool {
public:
    List* Allocate(const CDbLink& link) {
        lists_.erase(std::remove_if(lists_.begin(), lists_.end(),
                                    [](const std::unique_ptr<List>& l) { return l->IsReleased(); }),
                     lists_.end());
        lists_.push_back(std::make_unique<List>(link));
        return lists_.back().get();
    }
    size_t Size() const { return lists_.size(); }

private:
    std::vector<std::unique_ptr<List>> lists_;
};
