/*
 * Mirrors a slider's value into a text as a percentage. Awake subscribes through FollowSlider,
 * changes arrive in OnValueChanged, and OnDestroy ends the subscription.
 */
#include "progression/options/ValueSlider.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"
#include "progression/options/FollowSlider.h"

namespace Zephon::MenuLogic::Options {

void ValueSlider::Fields(Platform::FieldVisitor& v) { v("ValueText", ValueText); }

// A failed lookup is not remembered, so a slider added later is still found.
Platform::UI::Slider* ValueSlider::Slider() const {
    if (!_slider) _slider = GetComponent<Platform::UI::Slider>();
    return _slider.Get();
}

void ValueSlider::Awake() { _subscription = FollowSlider(*this, Slider(), "ValueSlider"); }

void ValueSlider::OnDestroy() {
    if (auto* slider = Slider()) slider->onValueChanged.RemoveListener(_subscription);
}

float ValueSlider::Value() const {
    auto* slider = Slider();
    return slider ? slider->Value() : 0.0f;
}

// The text is not written here; it follows through the slider's change event.
void ValueSlider::SetValue(float value) {
    if (auto* slider = Slider()) slider->SetValue(Platform::Math::Clamp01(value));
}

void ValueSlider::OnValueChanged(float value) {
    if (auto* text = ValueText.Get()) text->SetText(PercentageText(value));
}

// Clamping comes first, so 1.7 reads "100%". At the halves, 0.125 gives 12.5 and "12%", while
// 0.375 gives 37.5 and "38%".
std::string ValueSlider::PercentageText(float value) {
    // The default rounding mode takes halves to the even neighbour.
    return std::to_string(static_cast<int>(std::nearbyint(Platform::Math::Clamp01(value) * 100.0f))) + "%";
}

}  // namespace Zephon::MenuLogic::Options

VELKORIA_COMPONENT(Zephon::MenuLogic::Options::ValueSlider);
