#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Animator;
}

namespace Zephon::Graphics {

// The ship model's swipe animation: the animator learns the cells a move goes from and to.
class PlayerAnimationPlayer : public Platform::Behaviour {
public:
    float AnimationSpeed = 1.0f;

    void Awake() override;
    void Reset();
    void PlayerPositionHasChanged(int startGridIndex, int endGridIndex);
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::Animator> _animator;
};

}  // namespace Zephon::Graphics
