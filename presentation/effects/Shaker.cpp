/*
 * Jolts a transform by small random offsets of position and rotation, one per late tick, and then
 * puts it back. Shake records the pose to return to and enables the component; LateUpdate takes
 * the steps, and at the end restores the pose and disables the component again. Progress is kept
 * as a fraction from 0 to 1, which also serves as the flag that a shake is running.
 */
#include "presentation/effects/Shaker.h"

#include "platform/core/SceneObject.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

namespace Zephon::Graphics {

VELKORIA_COMPONENT(Zephon::Graphics::Shaker);

void Shaker::Fields(Platform::FieldVisitor& v) { v("TargetTransform", TargetTransform); }

Shaker* Shaker::OfMainCamera() {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return nullptr;
    if (auto* own = camera->GetComponent<Shaker>()) return own;
    Platform::Transform* parent = camera->GetTransform()->Parent();
    return parent ? parent->GetComponent<Shaker>() : nullptr;
}

void Shaker::Start() {
    if (!TargetTransform) TargetTransform = GetTransform();
}

void Shaker::Shake(float shakeIntensity, float shakeDuration) {
    // Shake may be called before Start has run, so the default target is settled here as well.
    if (!TargetTransform) TargetTransform = GetTransform();
    if (IsShaking() || !TargetTransform) return;
    _elapsedTime = 0.0f;
    _localPosition = TargetTransform->LocalPosition();
    _localRotation = TargetTransform->LocalRotation();
    // With no earlier step to compare with, the first step keeps the pose recorded above as the
    // one to return to.
    _shakenPosition.reset();
    _shakenRotation.reset();
    _shakeDuration = shakeDuration;
    _shakeIntensity = shakeIntensity;
    SetEnabled(true);
}

void Shaker::RestorePose() {
    Platform::Transform* target = TargetTransform.Get();
    if (target && _localPosition && _localRotation) {
        target->SetLocalPosition(*_localPosition);
        target->SetLocalRotation(*_localRotation);
    }
}

void Shaker::LateUpdate() {
    Platform::Transform* target = TargetTransform.Get();
    // A target that nobody else moves still has the stored pose, so its offsets add up to a walk.
    if (target && _shakenPosition && _shakenRotation &&
        (target->LocalPosition() != *_shakenPosition || target->LocalRotation() != *_shakenRotation)) {
        // Placed anew since the last step: that placement is the pose to come back to.
        _localPosition = target->LocalPosition();
        _localRotation = target->LocalRotation();
    }
    // A shake without a duration ends at once (rather than never, at a time scale of 0).
    if (_elapsedTime >= 1.0f || _shakeDuration <= 0.0f || !target) {
        RestorePose();
        _elapsedTime = 1.0f;
        SetEnabled(false);
        return;
    }
    target->SetLocalPosition(target->LocalPosition() + Platform::Random::InsideUnitSphere() * _shakeIntensity);
    Platform::Quaternion q = target->LocalRotation();
    // Each component changes by at most a fifth of the intensity: 0.02 gives up to 0.004.
    float rx = Platform::Random::Range(-_shakeIntensity, _shakeIntensity);
    float ry = Platform::Random::Range(-_shakeIntensity, _shakeIntensity);
    float rz = Platform::Random::Range(-_shakeIntensity, _shakeIntensity);
    float rw = Platform::Random::Range(-_shakeIntensity, _shakeIntensity);
    target->SetLocalRotation(Platform::Quaternion(q.w + rw * 0.2f, q.x + rx * 0.2f, q.y + ry * 0.2f, q.z + rz * 0.2f));
    // Read back from the transform, so that the next comparison is with what it reports itself.
    _shakenPosition = target->LocalPosition();
    _shakenRotation = target->LocalRotation();
    // Frames of 0.02 s in a shake of 0.5 s add 0.04 each, about 25 steps.
    _elapsedTime += Platform::Time::DeltaTime() / _shakeDuration;
}

}  // namespace Zephon::Graphics
