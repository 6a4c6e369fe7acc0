#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Platform::UI {
class Slider;
class Text;
}  // namespace Platform::UI

namespace Zephon::MenuLogic::Options {

// A 0..1 slider that shows its value as a whole percentage.
class ValueSlider : public Platform::Behaviour {
public:
    Platform::Ref<Platform::UI::Text> ValueText;

    void Fields(Platform::FieldVisitor& v) override;
    // Follows the slider on the same object from its creation on, starting with its value.
    void Awake() override;
    void OnDestroy() override;

    // The slider's value; 0 without one.
    float Value() const;
    // Clamped to 0..1 into the slider, which tells its listeners.
    void SetValue(float value);
    void OnValueChanged(float value);

    // The nearest whole percentage of clamp(value, 0, 1), halves to the even one, and "%".
    static std::string PercentageText(float value);

private:
    // Taken on first use, so that values set before the screen was first active still land.
    Platform::UI::Slider* Slider() const;
    mutable Platform::Ref<Platform::UI::Slider> _slider;
    Platform::Subscription _subscription;
};

}  // namespace Zephon::MenuLogic::Options
