#pragma once
#include <utility>

#include "platform/scene/FieldVisitor.h"

namespace Thornquill::StageCore {

// An optional value stored with the scene: the value and whether a designer set it. A holder
// stored without a value reads as not set, with the type's zero value.
template <class T>
class Holder {
public:
    Holder() = default;
    explicit Holder(T value) : _value(std::move(value)), _hasValue(true) {}

    const T& Value() const { return _value; }
    bool HasValue() const { return _hasValue; }

    void Fields(Platform::FieldVisitor& v) {
        v("_value", _value);
        v("_hasValue", _hasValue);
    }

private:
    T _value{};
    bool _hasValue = false;
};

}  // namespace Thornquill::StageCore
