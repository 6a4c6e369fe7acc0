/*
 * Passes a bool to and from the toggle on the same object, looking it up on each call so that
 * nothing depends on Awake order.
 */
#include "progression/options/ValueToggle.h"

#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Widgets.h"

namespace Zephon::MenuLogic::Options {

bool ValueToggle::Value() const {
    auto* toggle = GetComponent<Platform::UI::Toggle>();
    return toggle && toggle->IsOn();
}

// Without a toggle the value is dropped.
void ValueToggle::SetValue(bool value) {
    if (auto* toggle = GetComponent<Platform::UI::Toggle>()) toggle->SetIsOn(value);
}

}  // namespace Zephon::MenuLogic::Options

VELKORIA_COMPONENT(Zephon::MenuLogic::Options::ValueToggle);
