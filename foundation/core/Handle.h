#pragma once
#include <utility>

namespace Thornquill::Core {

// A mutable box, for sharing one value between closures.
template <class T>
class Handle {
public:
    explicit Handle(T value) : _value(std::move(value)) {}
    const T& Value() const { return _value; }
    void SetValue(T value) { _value = std::move(value); }

private:
    T _value;
};

}  // namespace Thornquill::Core
