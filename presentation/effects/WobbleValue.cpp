/*
 * Runs a value back and forth between two ends, plus and minus the maximum times the strength. A
 * step first turns the swing round if the value has reached an end, then advances the elapsed
 * amount and eases from the swing's start to its target. The random speed is drawn again at each
 * turn and holds for that swing.
 */
#include "presentation/effects/WobbleValue.h"

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/runtime/Time.h"

namespace Zephon::Graphics::Behaviours {

WobbleValue::WobbleValue(float maxValue, float baseSpeed, bool randomize, bool affectedByTimescale)
    : _maxValue(maxValue), _baseSpeed(baseSpeed), _randomize(randomize), _affectedByTimescale(affectedByTimescale) {
    _randomSpeed = NextRandomSpeed();
}

float WobbleValue::NextRandomSpeed() const { return _randomize ? Platform::Random::Range(0.5f, 1.0f) : 1.0f; }

void WobbleValue::Wobble(float strenght, float speed) {
    WobbleBy(strenght, speed, _affectedByTimescale ? Platform::Time::DeltaTime() : Platform::Time::UnscaledDeltaTime());
}

void WobbleValue::WobbleBy(float strenght, float speed, float frameDelta) {
    float a = _maxValue * strenght;
    if (!_endValue) _endValue = a;
    auto turn = [&](float target) {
        _startValue = _value;
        _endValue = target;
        _elapsed = 0.0f;
        _randomSpeed = NextRandomSpeed();
    };
    // With a maximum of 20 and a strength of 0.5, a value that reaches 10 sets out for -10.
    if (_value >= a) turn(-a);
    else if (_value <= -a) turn(a);
    _elapsed += _randomSpeed * (frameDelta * _baseSpeed * speed);
    _value = Platform::Math::LerpUnclamped(_startValue, *_endValue,
                                            ::Thornquill::StageCore::MathfExtensions::ExpoLogarithmify(_elapsed, 8.0f));
}

}  // namespace Zephon::Graphics::Behaviours
