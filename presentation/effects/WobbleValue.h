#pragma once
#include <optional>

namespace Zephon::Graphics::Behaviours {

// A value swinging between plus and minus an amplitude along an eased curve, one step a frame.
class WobbleValue {
public:
    WobbleValue(float maxValue, float baseSpeed, bool randomize, bool affectedByTimescale);
    // Advances one frame by the scaled or unscaled frame delta, as constructed.
    void Wobble(float strenght, float speed);
    // Advances by an explicit frame delta.
    void WobbleBy(float strenght, float speed, float frameDelta);
    float Value() const { return _value; }

private:
    float NextRandomSpeed() const;

    float _maxValue;
    float _baseSpeed;
    bool _randomize;
    bool _affectedByTimescale;
    float _randomSpeed;
    float _elapsed = 0.0f;
    float _startValue = 0.0f;
    std::optional<float> _endValue;
    float _value = 0.0f;
};

}  // namespace Zephon::Graphics::Behaviours
