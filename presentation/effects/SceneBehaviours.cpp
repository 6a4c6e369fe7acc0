/*
 * Turns an animated object by script, clears and enables trails, and shows and reports a sprite
 * button. The script override is the part with a sequence: enabling it switches the animator off,
 * Update then turns the object towards the target, and disabling it starts two scheduler tasks,
 * one blending the rotation back and one switching the animator on again.
 */
#include "presentation/effects/SceneBehaviours.h"

#include "foundation/stagecore/timers/Scheduler.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Animator.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

namespace Zephon::Graphics::Behaviours {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::AnimatorScriptOverride);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::ResetTrailOnRestart);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::Button);

using ::Thornquill::StageCore::Timers::Scheduler;

void AnimatorScriptOverride::Fields(Platform::FieldVisitor& v) { v("_animatorToOverride", _animatorToOverride); }

void AnimatorScriptOverride::Update() {
    if (!_isOverriding) return;
    Platform::Transform* own = GetTransform();
    // Covers a share of the remaining turn each frame, so the motion slows near the target: a
    // frame of 0.02 seconds gives 2 * 0.02, or 4 percent.
    own->SetRotation(Platform::Slerp(own->Rotation(), _targetRotation, c_animationSpeed * Platform::Time::DeltaTime()));
}

void AnimatorScriptOverride::StopFadeOut() {
    // Both tasks have to stop together. A surviving end task would switch the animator back on in
    // the middle of a new override.
    if (_fadeOut) _fadeOut->Stop();
    if (_fadeOutEnd) _fadeOutEnd->Stop();
    _fadeOut.reset();
    _fadeOutEnd.reset();
}

void AnimatorScriptOverride::EnableScriptOverride(bool isActive) {
    StopFadeOut();
    if (isActive) {
        if (_animatorToOverride) _animatorToOverride->SetEnabled(false);
        // The rotation at the moment of this call is what the later blend returns to.
        _initialRotation = GetTransform()->Rotation();
        _isOverriding = true;
        return;
    }
    _isOverriding = false;
    // The tasks hold a reference and test it on each call instead of relying on a raw this.
    Platform::Ref<AnimatorScriptOverride> self = this;
    _fadeOut = Scheduler::Instance().StartContinous(
        c_fadeOut,
        [self](float t) {
            if (!self) return;
            Platform::Transform* own = self->GetTransform();
            // Blends from the current rotation, not from a stored start, so the steps compound and
            // the return runs ahead of an even blend; a t of 1 lands on the initial rotation.
            own->SetRotation(Platform::Lerp(own->Rotation(), self->_initialRotation, t));
        },
        true);
    // Uses the same time as the blend, so the animator stays off while the rotation is being
    // driven back.
    _fadeOutEnd = Scheduler::Instance().StartAfter(
        c_fadeOut,
        [self] {
            if (self && self->_animatorToOverride) self->_animatorToOverride->SetEnabled(true);
        },
        true);
}

void AnimatorScriptOverride::OnDestroy() { StopFadeOut(); }

void ResetTrailOnRestart::OnReset() {
    // Passing false leaves out trails on inactive objects.
    for (auto* trail : GetComponentsInChildren<Platform::TrailRenderer>(false)) trail->Clear();
}

void Button::Fields(Platform::FieldVisitor& v) {
    v("Normal", Normal);
    v("Disabled", Disabled);
    v("IsDisabled", IsDisabled);
}

void Button::Awake() {
    _spriteRenderer = GetComponent<Platform::SpriteRenderer>();
    if (!_spriteRenderer) return;
    // A disabled button without a Disabled sprite falls back to the normal one.
    _spriteRenderer->SetSprite(IsDisabled && Disabled ? Disabled : Normal);
}

void Button::OnPointerDown(Platform::PointerEventData&) {
    // Disabled buttons report too: the owner decides what a press on one means.
    if (OnClicked) OnClicked();
}

}  // namespace Zephon::Graphics::Behaviours

namespace Zephon::Graphics {

VELKORIA_COMPONENT(Zephon::Graphics::TrailEnabler);

void TrailEnabler::Start() {
    if (auto* trail = GetComponent<Platform::TrailRenderer>()) trail->SetEnabled(true);
}

}  // namespace Zephon::Graphics

VELKORIA_COMPONENT(ScaledParticleSystem);

void ScaledParticleSystem::Fields(Platform::FieldVisitor& v) {
    v("_particleScale", _particleScale);
    v("_alsoScaleSceneobject", _alsoScaleSceneobject);
    v("_referenceObject", _referenceObject);
    v("_referenceFactor", _referenceFactor);
}
