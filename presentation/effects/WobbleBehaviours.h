#pragma once
#include <optional>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "presentation/effects/WobbleValue.h"

namespace Zephon::Graphics::Behaviours {

// Floats its object back and forth along one direction.
class DirectionalWobbleBehaviour : public Platform::Behaviour {
public:
    float Speed = 1.0f;
    float Strenght = 1.0f;
    Platform::Vector3 Direction{0.0f, 1.0f, 0.0f};
    bool Randomize = false;

    void Awake() override;
    void Update() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    std::optional<WobbleValue> _wobble;
    Platform::Vector3 _startPosition{};
};

// Bobs its object up and down and rocks it about its own z axis, each at its own pace.
class WobblingObjectBehaviour : public Platform::Behaviour {
public:
    float Speed = 1.0f;
    float Strenght = 1.0f;

    void Awake() override;
    void Update() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    std::optional<WobbleValue> _yWobble;
    std::optional<WobbleValue> _zRotationWobble;
    Platform::Quaternion _startRotation = Platform::QuatIdentity();
    Platform::Vector3 _startPosition{};
};

}  // namespace Zephon::Graphics::Behaviours
