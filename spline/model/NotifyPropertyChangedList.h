#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Exceptions.h"

namespace Orvane::Core::Data::Node {

using ChangeEvent = Platform::Event<>;

// An ordered list that raises Changed for its own changes and ItemChanged whenever an item reports
// a property change. Items must be present (ArgumentNullException). Every occurrence of an item holds its own subscription. Clear raises nothing.
// The list subscribes with callbacks bound to itself, so it can be neither copied nor moved; its
// subscriptions go with it (items may outlive it). Only the list raises its own events.
template <class T>
class NotifyPropertyChangedList {
public:
    using ItemPtr = std::shared_ptr<T>;
    using const_iterator = typename std::vector<ItemPtr>::const_iterator;

    NotifyPropertyChangedList() = default;
    NotifyPropertyChangedList(const NotifyPropertyChangedList&) = delete;
    NotifyPropertyChangedList& operator=(const NotifyPropertyChangedList&) = delete;

    void Add(ItemPtr item) {
        _subscriptions.push_back(Subscribe(item));
        _internalList.push_back(std::move(item));
        OnChanged();
    }

    void Insert(int index, ItemPtr item) {
        if (index < 0 || index > Count()) ThrowOutOfRange();
        _subscriptions.insert(_subscriptions.begin() + index, Subscribe(item));
        _internalList.insert(_internalList.begin() + index, std::move(item));
        OnChanged();
    }

    bool Remove(const ItemPtr& item) {
        int index = IndexOf(item);
        if (index < 0) return false;
        RemoveAt(index);
        return true;
    }

    void RemoveAt(int index) {
        CheckIndex(index);
        _internalList.erase(_internalList.begin() + index);
        _subscriptions.erase(_subscriptions.begin() + index);
        OnChanged();
    }

    // The indexer's setter; raises Changed even when the same item is put back.
    void Set(int index, ItemPtr item) {
        CheckIndex(index);
        _subscriptions[index] = Subscribe(item);
        _internalList[index] = std::move(item);
        OnChanged();
    }

    void Clear() {
        _internalList.clear();
        _subscriptions.clear();
    }

    const ItemPtr& operator[](int index) const {
        CheckIndex(index);
        return _internalList[index];
    }
    int Count() const { return static_cast<int>(_internalList.size()); }
    bool IsReadOnly() const { return false; }
    bool Contains(const ItemPtr& item) const { return IndexOf(item) >= 0; }
    // Items compare by their own equality; the very same object always matches.
    int IndexOf(const ItemPtr& item) const {
        for (size_t i = 0; i < _internalList.size(); ++i) {
            const ItemPtr& own = _internalList[i];
            if (own == item || (own && item && own->Equals(item.get()))) return static_cast<int>(i);
        }
        return -1;
    }
    void CopyTo(std::vector<ItemPtr>& array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) + _internalList.size() > array.size())
            throw Platform::ArgumentException(
                "Destination array was not long enough. Check the destination index, length, and the "
                "array's lower bounds.");
        std::copy(_internalList.begin(), _internalList.end(), array.begin() + arrayIndex);
    }
    const std::vector<ItemPtr>& Items() const { return _internalList; }
    const_iterator begin() const { return _internalList.begin(); }
    const_iterator end() const { return _internalList.end(); }

    void OnChanged() {
        if (Changed) Changed.Invoke();
    }
    void OnItemChanged() {
        if (ItemChanged) ItemChanged.Invoke();
    }

    Platform::OwnedEvent<NotifyPropertyChangedList> Changed;
    Platform::OwnedEvent<NotifyPropertyChangedList> ItemChanged;

private:
    // Every item must be able to notify; a missing one is refused before the list changes.
    Platform::ScopedSubscription Subscribe(const ItemPtr& item) {
        if (!item) throw Platform::ArgumentNullException("Value cannot be null. (Parameter 'item')");
        return item->PropertyChanged.AddScoped([this](auto&, const std::string&) { OnItemChanged(); });
    }
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count()) ThrowOutOfRange();
    }
    [[noreturn]] static void ThrowOutOfRange() {
        throw Platform::ArgumentOutOfRangeException(
            "Index was out of range. Must be non-negative and less than the size of the collection. "
            "(Parameter 'index')");
    }

    std::vector<ItemPtr> _internalList;
    std::vector<Platform::ScopedSubscription> _subscriptions;  // one per entry, same order
};

}  // namespace Orvane::Core::Data::Node
