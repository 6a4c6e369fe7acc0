/*
 * Passes the start and end cell of each move to the animator as two integer parameters.
 */
#include "presentation/effects/PlayerAnimationPlayer.h"

#include "platform/core/SceneObject.h"
#include "platform/media/Animator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

namespace Zephon::Graphics {

VELKORIA_COMPONENT(Zephon::Graphics::PlayerAnimationPlayer);

void PlayerAnimationPlayer::Fields(Platform::FieldVisitor& v) { v("AnimationSpeed", AnimationSpeed); }

void PlayerAnimationPlayer::Awake() { _animator = GetComponent<Platform::Animator>(); }

void PlayerAnimationPlayer::Reset() {
    // Looks the animator up again so that a reset also works before Awake has run.
    if (!_animator) _animator = GetComponent<Platform::Animator>();
    if (!_animator) return;
    // The parameters are written after the rebind, so 5 and 4 stand whatever it does to them.
    _animator->Rebind();
    _animator->SetInteger("StartGridIndex", 5);
    _animator->SetInteger("EndGridIndex", 4);
}

void PlayerAnimationPlayer::PlayerPositionHasChanged(int startGridIndex, int endGridIndex) {
    // A move within one cell leaves the earlier pair and speed untouched.
    if (startGridIndex == endGridIndex || !_animator) return;
    _animator->SetSpeed(AnimationSpeed);
    _animator->SetInteger("StartGridIndex", startGridIndex);
    _animator->SetInteger("EndGridIndex", endGridIndex);
}

}  // namespace Zephon::Graphics
