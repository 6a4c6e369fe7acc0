#pragma once
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <span>
#include <stack>
#include <vector>

#include "platform/core/Exceptions.h"

namespace Thornquill::Core {

// An item that knows the slot it occupies in a SparseList.
class ISparseItem {
public:
    virtual ~ISparseItem() = default;
    virtual int Index() const = 0;
    virtual void SetIndex(int index) = 0;
};

// A pointer-like handle (raw pointer or shared_ptr) whose target is an ISparseItem; an empty
// slot holds the null handle.
template <class T>
concept SparseHandle = std::default_initializable<T> && std::equality_comparable<T> && requires(T t, int i) {
    { static_cast<bool>(t) };
    { t->Index() } -> std::convertible_to<int>;
    t->SetIndex(i);
};

// Slot list whose items keep their slot number: adding and removing take constant time and
// never allocate, the free slots being a stack (the slot freed last is taken first). Dense
// positions 0..Count-1 number the occupied slots in slot order; positional access is linear.
// Elements are handles: SparseList<Item*> or SparseList<std::shared_ptr<Item>>.
template <SparseHandle T>
class SparseList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        Iterator() = default;
        Iterator(const std::vector<T>* values, size_t slot) : _values(values), _slot(slot) { SkipEmpty(); }
        reference operator*() const { return (*_values)[_slot]; }
        pointer operator->() const { return &(*_values)[_slot]; }
        Iterator& operator++() {
            ++_slot;
            SkipEmpty();
            return *this;
        }
        Iterator operator++(int) {
            Iterator copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(const Iterator& other) const { return _slot == other._slot; }

    private:
        void SkipEmpty() {
            while (_values && _slot < _values->size() && !(*_values)[_slot]) ++_slot;
        }
        const std::vector<T>* _values = nullptr;
        size_t _slot = 0;
    };

    explicit SparseList(int initialCount = 0) { AddEmpty(initialCount); }

    void AddEmpty(int count) {
        for (int i = 0; i < count; ++i) {
            _values.emplace_back();
            _freeIndices.push(static_cast<int>(_values.size()) - 1);
        }
    }

    // Takes the most recently freed slot. It does not check whether the item is already listed.
    void Add(const T& item) {
        if (!item) throw Platform::ArgumentNullException("item");
        if (_freeIndices.empty()) throw Platform::InvalidOperationException("Stack empty.");
        int slot = _freeIndices.top();
        _freeIndices.pop();
        ++_count;
        item->SetIndex(slot);
        _values[static_cast<size_t>(slot)] = item;
    }

    // The item's Index is left as it was.
    bool Remove(const T& item) {
        if (!Contains(item)) return false;
        FreeSlot(item->Index());
        return true;
    }

    // The slot named by the item's Index holds this very item; an Index outside the slots raises.
    bool Contains(const T& item) const {
        if (!item) throw Platform::ArgumentNullException("item");
        int slot = item->Index();
        if (slot < 0 || static_cast<size_t>(slot) >= _values.size())
            throw Platform::ArgumentOutOfRangeException("index");
        return _values[static_cast<size_t>(slot)] == item;
    }

    int Count() const { return _count; }
    bool IsReadOnly() const { return false; }

    Iterator begin() const { return Iterator(&_values, 0); }
    Iterator end() const { return Iterator(&_values, _values.size()); }

    void CopyTo(std::span<T> array, int arrayIndex) const {
        if (arrayIndex < 0) throw Platform::ArgumentOutOfRangeException("arrayIndex");
        if (array.size() < static_cast<size_t>(arrayIndex) + static_cast<size_t>(_count))
            throw Platform::ArgumentException("Destination array was not long enough.");
        size_t at = static_cast<size_t>(arrayIndex);
        for (const T& item : *this) array[at++] = item;
    }

    // Does not check that the item is in the list.
    int IndexOf(const T& item) const {
        if (!item) throw Platform::ArgumentNullException("item");
        return SparseToDenseIndex(item->Index());
    }

    T operator[](int index) const { return _values[static_cast<size_t>(DenseToSparseIndex(index))]; }
    // Writes the slot only: Count, the free slots and the item's Index stay as they are.
    void Set(int index, const T& item) { _values[static_cast<size_t>(DenseToSparseIndex(index))] = item; }

    void Insert(int, const T&) { throw Platform::InvalidOperationException("You cannot insert an item in a sparse array"); }

    void RemoveAt(int index) {
        if (index < 0 || index >= _count) throw Platform::IndexOutOfRangeException("The index was out of range");
        FreeSlot(DenseToSparseIndex(index));
    }

    // Every slot becomes free again, the highest taken first, as after construction.
    void Clear() {
        _count = 0;
        _freeIndices = {};
        for (size_t i = 0; i < _values.size(); ++i) {
            _values[i] = T{};
            _freeIndices.push(static_cast<int>(i));
        }
    }

    // Number of occupied slots among the first `index` slots.
    int SparseToDenseIndex(int index) const {
        if (static_cast<size_t>(std::max(index, 0)) > _values.size())
            throw Platform::ArgumentOutOfRangeException("index");
        int dense = 0;
        for (int i = 0; i < index; ++i)
            if (_values[static_cast<size_t>(i)]) ++dense;
        return dense;
    }

    int DenseToSparseIndex(int index) const {
        if (index < 0 || index >= _count) throw Platform::IndexOutOfRangeException("The index was out of range");
        int dense = 0;
        for (size_t i = 0; i < _values.size(); ++i) {
            if (!_values[i]) continue;
            if (dense == index) return static_cast<int>(i);
            ++dense;
        }
        throw Platform::IndexOutOfRangeException("The index was out of range");
    }

private:
    void FreeSlot(int slot) {
        _values[static_cast<size_t>(slot)] = T{};
        _freeIndices.push(slot);
        --_count;
    }

    std::vector<T> _values;
    std::stack<int, std::vector<int>> _freeIndices;
    int _count = 0;
};

}  // namespace Thornquill::Core
