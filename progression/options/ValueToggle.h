#pragma once
#include "platform/core/Component.h"

namespace Zephon::MenuLogic::Options {

// A toggle read and set as a bool.
class ValueToggle : public Platform::Behaviour {
public:
    // The on state of the toggle on the same object; false without one.
    bool Value() const;
    void SetValue(bool value);
};

}  // namespace Zephon::MenuLogic::Options
