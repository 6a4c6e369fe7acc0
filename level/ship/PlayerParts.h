#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Collider;
class Transform;
}  // namespace Platform
namespace Zephon::Graphics::Behaviours {
class WobbleValue;
}

namespace Zephon::Logic::Behaviours {

// Marks the ship's animated model.
class PlayerAnimator : public Platform::Behaviour {};

// A trigger volume that remembers that the ship passed through it.
class PlayerTrigger : public Platform::Behaviour {
public:
    bool WasTriggered = false;
    void OnTriggerEnter(Platform::Collider* other) override;
};

// Gentle idle bobbing and rolling of the ship's model.
class PlayerWobbleBehaviour : public Platform::Behaviour {
public:
    PlayerWobbleBehaviour();
    ~PlayerWobbleBehaviour() override;
    void Awake() override;
    void LateUpdate() override;

private:
    std::unique_ptr<::Zephon::Graphics::Behaviours::WobbleValue> _heightWobble;
    std::unique_ptr<::Zephon::Graphics::Behaviours::WobbleValue> _rollWobble;
    Platform::Ref<Platform::Transform> _rotationRoot;
};

}  // namespace Zephon::Logic::Behaviours
