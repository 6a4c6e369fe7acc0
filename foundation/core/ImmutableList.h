/*
 * Gives read access to a vector and refuses changes made through the view. The constructors all
 * end in one shared pointer, which either owns a vector made here or merely points at the
 * caller's, and the reading methods go through it without caring which. The changing methods share
 * one helper that throws, so misuse shows at run time, not at compile time. Copies of a view share
 * the same vector.
 */
#pragma once
#include <memory>
#include <ranges>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/core/Exceptions.h"

namespace Thornquill::Core {

// A read-only list view: every changing operation raises and changes nothing.
template <class T>
class ImmutableList {
public:
    static constexpr const char* ERROR_TEXT = "This list is immutable";

    ImmutableList() : _internalList(std::make_shared<std::vector<T>>()) {}
    // Copies the values.
    template <std::ranges::input_range R>
        requires(!std::is_pointer_v<std::remove_cvref_t<R>>)
    explicit ImmutableList(const R& values)
        : _internalList(std::make_shared<std::vector<T>>(std::ranges::begin(values), std::ranges::end(values))) {}
    // Wraps the list without copying, so its later changes show through; it must outlive the view.
    explicit ImmutableList(std::vector<T>* list)
        : _internalList(std::shared_ptr<std::vector<T>>(std::shared_ptr<void>(), list)) {
        // The pointer has an empty owner, so dropping its last copy does not delete the caller's
        // vector. Throwing here ends construction, so no view over a null list comes into being.
        if (!list) throw Platform::ArgumentNullException("list");
    }

    auto begin() const { return _internalList->cbegin(); }
    auto end() const { return _internalList->cend(); }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    void CopyTo(std::span<T> array, int arrayIndex) const {
        if (arrayIndex < 0) throw Platform::ArgumentOutOfRangeException("arrayIndex");
        // The cast to size_t relies on the sign check above. Two items written from index 3 need a
        // span of at least 5.
        if (array.size() < static_cast<size_t>(arrayIndex) + _internalList->size())
            throw Platform::ArgumentException("Destination array was not long enough.");
        std::copy(_internalList->begin(), _internalList->end(), array.begin() + arrayIndex);
    }
    int Count() const { return static_cast<int>(_internalList->size()); }
    int IndexOf(const T& item) const {
        for (size_t i = 0; i < _internalList->size(); ++i)
            if ((*_internalList)[i] == item) return static_cast<int>(i);
        return -1;
    }
    const T& operator[](int index) const {
        if (index < 0 || index >= Count()) throw Platform::ArgumentOutOfRangeException("index");
        return (*_internalList)[static_cast<size_t>(index)];
    }
    bool IsReadOnly() const { return true; }

    void Add(const T&) { Refuse(); }
    void Clear() { Refuse(); }
    // Needs no return value, because Refuse never returns.
    bool Remove(const T&) { Refuse(); }
    void Insert(int, const T&) { Refuse(); }
    void RemoveAt(int) { Refuse(); }
    void Set(int, const T&) { Refuse(); }

private:
    [[noreturn]] static void Refuse() { throw Platform::ArgumentException(ERROR_TEXT); }

    std::shared_ptr<std::vector<T>> _internalList;
};

}  // namespace Thornquill::Core
