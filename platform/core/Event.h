#pragma once
#include <cstdint>
#include <functional>
#include <memory>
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

// A multicast event. Subscribers added while it is raised are not called in that raise;
// subscribers removed while it is raised are not called after their removal.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Subscription Add(Handler fn) {
        auto e = std::make_shared<Entry>();
        e->id = ++_nextId;
        e->fn = std::move(fn);
        _entries.push_back(e);
        return Subscription{e->id};
    }
    bool Remove(Subscription s) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if ((*it)->id == s.id) {
                (*it)->removed = true;
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (auto& e : _entries) e->removed = true;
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

private:
    struct Entry {
        uint64_t id = 0;
        Handler fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> _entries;
    uint64_t _nextId = 0;
};

}  // namespace Platform
