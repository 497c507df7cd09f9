#pragma once
// The owned, ordered child list of a code list, layer or code. Add and insert take ownership
// only on success (the caller keeps the element otherwise); remove and replace hand the
// unlinked element back to the caller.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace kelmo {

template <class T>
class CCLList {
public:
    int Count() const { return int(items_.size()); }
    T* Get(int index) const {
        return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
    }
    bool Add(std::unique_ptr<T>&& element) {
        try {
            items_.push_back(std::move(element));  // leaves `element` alone when it throws
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    bool Insert(std::unique_ptr<T>&& element, const T* before) {
        if (!before) return Add(std::move(element));
        const auto at = Find(before);
        if (at == items_.end()) return false;
        try {
            items_.insert(at, std::move(element));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    // Null, and `element` kept by the caller, when `old` is not in the list.
    std::unique_ptr<T> Replace(const T* old, std::unique_ptr<T>&& element) {
        const auto at = Find(old);
        if (at == items_.end()) return nullptr;
        std::unique_ptr<T> removed = std::move(*at);
        *at = std::move(element);
        return removed;
    }
    std::unique_ptr<T> Remove(const T* element) {
        const auto at = Find(element);
        if (at == items_.end()) return nullptr;
        std::unique_ptr<T> removed = std::move(*at);
        items_.erase(at);
        return removed;
    }
    template <class Pred>
    T* FindLast(Pred pred) const {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (pred(**it)) return it->get();
        return nullptr;
    }
    const std::vector<std::unique_ptr<T>>& Items() const { return items_; }

private:
    typename std::vector<std::unique_ptr<T>>::iterator Find(const T* element) {
        return std::find_if(items_.begin(), items_.end(),
                            [element](const std::unique_ptr<T>& p) { return p.get() == element; });
    }
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace kelmo
