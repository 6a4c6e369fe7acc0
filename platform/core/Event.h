#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Platform {

using Action = std::function<void()>;
template <class T> using Action1 = std::function<void(T)>;
template <class A, class B> using Action2 = std::function<void(A, B)>;
template <class R> using Func = std::function<R()>;

// Token returned by Event::Add; pass it to Remove.
struct Subscription {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Subscription&) const = default;
};

namespace detail {

// The part of a subscriber entry a scoped subscription reaches without knowing the event's type.
// `owner` is the event that lists the entry, kept current when the event moves and cleared when it
// dies.
struct EventEntryBase {
    uint64_t id = 0;
    bool removed = false;
    void* owner = nullptr;
    void (*detach)(void* owner, const EventEntryBase* entry) = nullptr;
};

}  // namespace detail

// A subscription that removes itself from its event when it is destroyed or reset. Move-only.
// Harmless when the event died first, and safe to reset from inside a raise: the handler is not
// called after its removal.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    explicit ScopedSubscription(std::weak_ptr<detail::EventEntryBase> entry) : _entry(std::move(entry)) {}
    ScopedSubscription(ScopedSubscription&& other) noexcept : _entry(std::move(other._entry)) {}
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _entry = std::move(other._entry);
        }
        return *this;
    }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ~ScopedSubscription() { Reset(); }

    void Reset() noexcept {
        if (auto entry = _entry.lock()) {
            entry->removed = true;
            if (entry->owner) entry->detach(entry->owner, entry.get());
        }
        _entry.reset();
    }
    // Still listed on a live event.
    bool Connected() const {
        auto entry = _entry.lock();
        return entry && !entry->removed && entry->owner;
    }
    explicit operator bool() const { return Connected(); }

private:
    std::weak_ptr<detail::EventEntryBase> _entry;
};

// A multicast event. Subscribers added while it is raised are not called in that raise;
// subscribers removed while it is raised are not called after their removal.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy lists the same handlers as entries of its own; scoped subscriptions stay with the original.
    Event(const Event& other) : _nextId(other._nextId) { CopyEntries(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            Clear();
            _nextId = std::max(_nextId, other._nextId);
            CopyEntries(other);
        }
        return *this;
    }
    // Scoped subscriptions follow the handlers to the new event.
    Event(Event&& other) noexcept : _entries(std::move(other._entries)), _nextId(other._nextId) {
        other._entries.clear();
        Adopt();
    }
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            Clear();
            _entries = std::move(other._entries);
            other._entries.clear();
            _nextId = std::max(_nextId, other._nextId);
            Adopt();
        }
        return *this;
    }
    ~Event() { Release(); }

    Subscription Add(Handler fn) { return Subscription{Insert(std::move(fn))->id}; }
    // The subscription removes itself when the returned handle dies.
    [[nodiscard]] ScopedSubscription AddScoped(Handler fn) { return ScopedSubscription(Insert(std::move(fn))); }

    bool Remove(Subscription s) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if ((*it)->id == s.id) {
                Drop(it);
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (auto& e : _entries) {
            e->removed = true;
            e->owner = nullptr;
        }
        _entries.clear();
    }
    bool Empty() const { return _entries.empty(); }
    size_t Count() const { return _entries.size(); }
    explicit operator bool() const { return !_entries.empty(); }

    void Invoke(Args... args) const {
        if (_entries.empty()) return;
        if (_entries.size() == 1) {
            auto keep = _entries[0];  // the handler may remove itself
            keep->fn(args...);
            return;
        }
        auto snapshot = _entries;
        for (auto& e : snapshot) {
            if (!e->removed) e->fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    // Raises to the present subscribers after taking them all off, so that a handler raising
    // this event again finds nobody. Touches nothing of the event after the first handler ran.
    void InvokeAndClear(Args... args) {
        if (_entries.empty()) return;
        std::vector<std::shared_ptr<Entry>> taken = std::move(_entries);
        _entries.clear();
        // Off the event, a scoped subscription's removal only marks its entry.
        for (auto& e : taken) e->owner = nullptr;
        for (auto& e : taken) {
            if (!e->removed) e->fn(args...);
        }
    }

private:
    struct Entry : detail::EventEntryBase {
        Handler fn;
    };

    std::shared_ptr<Entry> Insert(Handler fn) {
        auto e = std::make_shared<Entry>();
        e->id = ++_nextId;
        e->fn = std::move(fn);
        e->owner = this;
        e->detach = &Detach;
        _entries.push_back(e);
        return e;
    }
    static void Detach(void* owner, const detail::EventEntryBase* entry) {
        auto& entries = static_cast<Event*>(owner)->_entries;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->get() == entry) {
                static_cast<Event*>(owner)->Drop(it);
                return;
            }
        }
    }
    void Drop(typename std::vector<std::shared_ptr<Entry>>::iterator it) {
        (*it)->removed = true;
        (*it)->owner = nullptr;
        _entries.erase(it);
    }
    void CopyEntries(const Event& other) {
        _entries.reserve(other._entries.size());
        for (const auto& src : other._entries) {
            auto e = std::make_shared<Entry>();
            e->id = src->id;
            e->fn = src->fn;
            e->owner = this;
            e->detach = &Detach;
            _entries.push_back(std::move(e));
        }
    }
    void Adopt() {
        for (auto& e : _entries) e->owner = this;
    }
    // Handlers stay callable from a raise under way; only the link back to this event goes.
    void Release() {
        for (auto& e : _entries) e->owner = nullptr;
    }

    std::vector<std::shared_ptr<Entry>> _entries;
    uint64_t _nextId = 0;
};

// An event that only its owner raises or clears; everyone else may subscribe.
template <class Owner, class... Args>
class OwnedEvent : private Event<Args...> {
    using Base = Event<Args...>;
    friend Owner;

public:
    using typename Base::Handler;
    using Base::Add;
    using Base::AddScoped;
    using Base::Count;
    using Base::Empty;
    using Base::Remove;
    using Base::operator bool;

private:
    using Base::Clear;
    using Base::Invoke;
    using Base::InvokeAndClear;
};

}  // namespace Platform
