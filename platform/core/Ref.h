#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"

namespace Platform {

namespace Detail {
template <class T> std::shared_ptr<ObjectLife> LifeOf(T* p) {
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
        return p->Life();
    } else {
        auto* o = dynamic_cast<Object*>(p);
        return o ? o->Life() : nullptr;
    }
}
}  // namespace Detail

// The only way to keep a scene object or component beyond the current call: it reads as empty
// once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : _ptr(p), _life(Detail::LifeOf(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return (_life && _life->alive) ? _ptr : nullptr; }
    T* operator->() const {
        T* p = Get();
        if (!p) throw NullReferenceException("The object of type has been destroyed but you are still trying to access it.");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsSet() const { return _ptr != nullptr; }  // assigned once, whether or not alive now
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }
    template <class U> bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* _ptr = nullptr;
    std::shared_ptr<ObjectLife> _life;
};

template <class T> Ref<T> MakeRef(T* p) { return Ref<T>(p); }

}  // namespace Platform
