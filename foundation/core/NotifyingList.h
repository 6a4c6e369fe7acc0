/*
 * Wraps a vector and tells listeners when it is altered. Each changing method checks its index
 * where it takes one, alters the vector and then calls OnChanged, so a listener that reads the
 * list sees the new content. Iteration and indexing hand out const access only, which keeps
 * callers from altering items without the event.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <ranges>
#include <span>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Exceptions.h"

namespace Thornquill::Core {

using ListChangedEvent = std::function<void()>;

// A list that raises Changed once after every changing operation, even one that found nothing
// to remove; a failing operation raises its error instead.
template <class T>
class NotifyingList {
public:
    Platform::Event<> Changed;

    NotifyingList() = default;
    // Filling the list here raises nothing, since no listener can be attached yet.
    template <std::ranges::input_range R>
    explicit NotifyingList(const R& values) : _internalList(std::ranges::begin(values), std::ranges::end(values)) {}

    void Add(const T& item) {
        _internalList.push_back(item);
        OnChanged();
    }
    void Insert(int index, const T& item) {
        // An index equal to Count is accepted and appends: with 3 items, 0 to 3 are valid.
        if (index < 0 || index > Count()) throw Platform::ArgumentOutOfRangeException("index");
        _internalList.insert(_internalList.begin() + index, item);
        OnChanged();
    }
    bool Remove(const T& item) {
        auto it = std::find(_internalList.begin(), _internalList.end(), item);
        // Noted before the erase, which invalidates the iterator. Only the first equal item goes;
        // later duplicates stay.
        bool found = it != _internalList.end();
        if (found) _internalList.erase(it);
        OnChanged();
        return found;
    }
    void RemoveAt(int index) {
        // Throws before the vector is touched, so a bad index neither changes the list nor raises
        // Changed.
        CheckIndex(index);
        _internalList.erase(_internalList.begin() + index);
        OnChanged();
    }
    void Clear() {
        _internalList.clear();
        OnChanged();
    }
    void Set(int index, const T& item) {
        CheckIndex(index);
        _internalList[static_cast<size_t>(index)] = item;
        OnChanged();
    }

    auto begin() const { return _internalList.cbegin(); }
    auto end() const { return _internalList.cend(); }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    void CopyTo(std::span<T> array, int arrayIndex) const {
        if (arrayIndex < 0) throw Platform::ArgumentOutOfRangeException("arrayIndex");
        if (array.size() < static_cast<size_t>(arrayIndex) + _internalList.size())
            throw Platform::ArgumentException("Destination array was not long enough.");
        std::copy(_internalList.begin(), _internalList.end(), array.begin() + arrayIndex);
    }
    int Count() const { return static_cast<int>(_internalList.size()); }
    int IndexOf(const T& item) const {
        auto it = std::find(_internalList.begin(), _internalList.end(), item);
        return it == _internalList.end() ? -1 : static_cast<int>(it - _internalList.begin());
    }
    const T& operator[](int index) const {
        CheckIndex(index);
        return _internalList[static_cast<size_t>(index)];
    }
    bool IsReadOnly() const { return false; }

protected:
    void OnChanged() { Changed.Invoke(); }

private:
    // Stricter than the check in Insert: Count itself is refused, as no item stands there. With 3
    // items 0 to 2 pass, and an empty list refuses every index.
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count()) throw Platform::ArgumentOutOfRangeException("index");
    }

    std::vector<T> _internalList;
};

}  // namespace Thornquill::Core
