#pragma once
#include <functional>
#include <memory>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/render/Sprite.h"

namespace Platform {
class Animator;
class SceneObject;
class SpriteRenderer;
}  // namespace Platform
namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}

namespace Zephon::Graphics::Behaviours {

// Lets code turn an animated object (the beam enemy's emitter) towards a target rotation in place
// of its animator, and hands it back to the animator with a one-second blend.
class AnimatorScriptOverride : public Platform::Behaviour {
public:
    static constexpr float c_fadeOut = 1.0f;
    static constexpr float c_animationSpeed = 2.0f;

    void SetAnimatorToOverride(Platform::Animator* animator) { _animatorToOverride = animator; }
    Platform::Quaternion TargetRotation() const { return _targetRotation; }
    void SetTargetRotation(const Platform::Quaternion& rotation) { _targetRotation = rotation; }
    void EnableScriptOverride(bool isActive);
    bool IsOverriding() const { return _isOverriding; }
    void Update() override;
    void OnDestroy() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    void StopFadeOut();
    Platform::Ref<Platform::Animator> _animatorToOverride;
    Platform::Quaternion _initialRotation = Platform::QuatIdentity();
    Platform::Quaternion _targetRotation = Platform::QuatIdentity();
    // The turn towards the target runs only while overriding: during the blend back it would
    // pull against the return to the initial rotation.
    bool _isOverriding = false;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _fadeOut;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _fadeOutEnd;
};

// Trails below it start empty after a level reset instead of streaking from where they were.
class ResetTrailOnRestart : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    void OnReset() override;
};

// A sprite on a collider that reports presses; its sprite shows whether it is disabled.
class Button : public Platform::Behaviour {
public:
    Platform::SpritePtr Normal;
    Platform::SpritePtr Disabled;
    std::function<void()> OnClicked;
    bool IsDisabled = false;

    void Awake() override;
    void OnPointerDown(Platform::PointerEventData& data) override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::SpriteRenderer> _spriteRenderer;
};

}  // namespace Zephon::Graphics::Behaviours

namespace Zephon::Graphics {

// Switches its trail on when it starts, so that the trail does not draw during set-up.
class TrailEnabler : public Platform::Behaviour {
public:
    void Start() override;
};

}  // namespace Zephon::Graphics

// A particle scale record that authoring keeps beside a particle system; nothing reads it at run time.
class ScaledParticleSystem : public Platform::Behaviour {
public:
    float ParticleScale() const { return _particleScale; }
    void SetParticleScale(float value) { _particleScale = value; }
    bool AlsoScaleSceneobject() const { return _alsoScaleSceneobject; }
    void SetAlsoScaleSceneobject(bool value) { _alsoScaleSceneobject = value; }
    Platform::SceneObject* ReferenceObject() const { return _referenceObject.Get(); }
    void SetReferenceObject(Platform::SceneObject* value) { _referenceObject = value; }
    float ReferenceFactor() const { return _referenceFactor; }
    void SetReferenceFactor(float value) { _referenceFactor = value; }
    void Fields(Platform::FieldVisitor& v) override;

private:
    float _particleScale = 1.0f;
    bool _alsoScaleSceneobject = true;
    Platform::Ref<Platform::SceneObject> _referenceObject;
    float _referenceFactor = 1.0f;
};
