/*
 * Computes the poses of four scripts that move or turn a target transform by a follower's local
 * time t, 0 at the start of the span and 1 at its end. A first pose is written for t = 0, and
 * later updates work the pose out afresh from t and the stored settings, so a jump or rewind
 * leaves no error behind. The two continuous scripts also need the follower's duration, to turn
 * seconds into shares of the span.
 */
#include "level/behaviours/CustomFollowers.h"

#include "platform/core/SceneObject.h"
#include "platform/media/AudioSource.h"
#include "platform/runtime/Application.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::CustomFollowers::ContiniousMovementFollower);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::CustomFollowers::ContiniousRotationFollower);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::CustomFollowers::ObjectMovementFollower);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::CustomFollowers::ObjectRotationFollower);

namespace Zephon::Logic::Behaviours::CustomFollowers {

void ContinuousFollower::OnInit() {
    // The lookup comes before the first pose, since the derived OnUpdate does nothing without a
    // follower.
    _follower = GetComponent<::Thornquill::CurveRuntime::CustomFollower>();
    OnUpdate(0.0f);
}

float ContinuousFollower::SpanShare(float overshoot) const {
    // A missing follower or a zero duration gives a share of 0 instead of a division by zero; 1
    // second of a 4 second span gives 0.25.
    const float duration = _follower ? _follower->Duration() : 0.0f;
    return duration != 0.0f ? overshoot / duration : 0.0f;
}

float ContiniousMovementFollower::SmoothPingPong(float t, float length) {
    return Hermite(Platform::Math::PingPong(t, length));
}

void ContiniousMovementFollower::Fields(Platform::FieldVisitor& v) {
    v("StartPosition", StartPosition);
    v("FinalPosition", FinalPosition);
    v("Overshoot", Overshoot);
    v("Speed", Speed);
    v("Target", _target);
}

void ContiniousMovementFollower::OnUpdate(float t) {
    if (!Follower() || !StartPosition.HasValue() || !FinalPosition.HasValue()) return;
    // With Speed 2 and a share of 0.25, t = 0.75 gives 2 * 0.5 = 1, the top of the ping-pong,
    // where the target is at FinalPosition.
    const float p = SmoothPingPong(Speed * (t - SpanShare(Overshoot)), 1.0f);
    Target()->SetLocalPosition(Platform::Lerp(StartPosition.Value(), FinalPosition.Value(), p));
}

void ContiniousRotationFollower::Fields(Platform::FieldVisitor& v) {
    v("RotationSpeed", RotationSpeed);
    v("Overshoot", Overshoot);
    v("FinalRotation", FinalRotation);
    v("Target", _target);
}

void ContiniousRotationFollower::OnUpdate(float t) {
    auto* follower = Follower();
    if (!follower || !FinalRotation.HasValue()) return;
    // With a duration of 4 and an overshoot of 1 this is 0 at t = 0.75; later it turns negative
    // and the spin runs on past FinalRotation.
    const float secondsLeft = (1.0f - t - SpanShare(Overshoot)) * follower->Duration();
    Target()->SetLocalRotation(FinalRotation.Value() * Platform::Euler(RotationSpeed * secondsLeft));
}

void ObjectMovementFollower::Fields(Platform::FieldVisitor& v) {
    v("StartPosition", StartPosition);
    v("FinalPosition", FinalPosition);
    v("Target", _target);
    v("SoundEffect", SoundEffect);
    v("PlayAtBeginning", PlayAtBeginning);
}

void ObjectMovementFollower::OnUpdate(float t) {
    if (!StartPosition.HasValue() || !FinalPosition.HasValue()) return;
    Target()->SetLocalPosition(Platform::Lerp(StartPosition.Value(), FinalPosition.Value(), t));
    auto* sound = SoundEffect.Get();
    if (!sound || !Platform::Application::IsPlaying() || sound->IsPlaying()) return;
    // Both windows leave out the ends of the span, so the pose that OnInit writes at t = 0 makes
    // no sound.
    if ((PlayAtBeginning && t > 0.1f && t < 0.5f) || (!PlayAtBeginning && t > 0.5f && t < 0.99f)) sound->Play();
}

void ObjectRotationFollower::Fields(Platform::FieldVisitor& v) {
    v("StartRotation", StartRotation);
    v("FinalRotation", FinalRotation);
    v("Target", _target);
}

void ObjectRotationFollower::OnUpdate(float t) {
    if (!StartRotation.HasValue() || !FinalRotation.HasValue()) return;
    Target()->SetLocalRotation(Platform::Slerp(StartRotation.Value(), FinalRotation.Value(), t));
}

}  // namespace Zephon::Logic::Behaviours::CustomFollowers
