/*
 * Keeps the most recent items on a deque, making room at the front before a new one goes in at the
 * back.
 */
#pragma once
#include <deque>

#include "platform/core/Exceptions.h"

namespace Orvane::Core::Data {

// A first-in-first-out queue that drops its oldest items to stay within Limit.
template <class T>
class LimitedQueue {
public:
    explicit LimitedQueue(int limit) : Limit(limit) {}

    // Limit must be at least 1: at 0 the loop reaches Dequeue on an empty queue, which throws. A
    // lowered Limit takes effect here, so five items under a Limit of 2 mean four drops, then one
    // push.
    void Enqueue(T item) {
        while (Count() >= Limit) Dequeue();
        _items.push_back(std::move(item));
    }
    T Dequeue() {
        if (_items.empty()) throw Platform::InvalidOperationException("Queue empty.");
        T item = std::move(_items.front());
        _items.pop_front();
        return item;
    }
    const T& Peek() const {
        if (_items.empty()) throw Platform::InvalidOperationException("Queue empty.");
        return _items.front();
    }
    int Count() const { return static_cast<int>(_items.size()); }
    void Clear() { _items.clear(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    int Limit;

private:
    std::deque<T> _items;
};

}  // namespace Orvane::Core::Data
