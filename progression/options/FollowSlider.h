#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Widgets.h"

namespace Zephon::MenuLogic::Options {

// Calls owner.OnValueChanged with every value of the slider from now on, and once with its
// current value; while the owner lives. A missing slider is told once and followed by nothing.
template <class Owner> Platform::Subscription FollowSlider(Owner& owner, Platform::UI::Slider* slider, const std::string& who) {
    if (!slider) {
        Platform::Debug::LogWarning(who + ": no slider on '" + owner.Name() + "'", owner.GetSceneObject());
        return {};
    }
    Platform::Ref<Owner> self(&owner);
    auto subscription = slider->onValueChanged.AddListener([self](float value) {
        if (Owner* o = self.Get()) o->OnValueChanged(value);
    });
    owner.OnValueChanged(slider->Value());
    return subscription;
}

}  // namespace Zephon::MenuLogic::Options
