#pragma once
#include "level/behaviours/ValueHolders.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Platform {
class AudioSource;
}
namespace Thornquill::CurveRuntime {
class CustomFollower;
}

// Scripts that animate an object in step with the rail: the pose is a function of the follower's
// local time alone, so the rail's pauses, slow-downs, rewinds and reloads carry them along.
namespace Zephon::Logic::Behaviours::CustomFollowers {

using ::Thornquill::CurveRuntime::ICustomFollowerExecuteInEditMode;
using ::Thornquill::CurveRuntime::ICustomFollowerUpdate;

// The transform to animate: the one set, else the script's own.
class TargetedFollower : public Platform::Behaviour,
                         public ICustomFollowerUpdate,
                         public ICustomFollowerExecuteInEditMode {
public:
    Platform::Transform* Target() const { return _target ? _target.Get() : GetTransform(); }
    void SetTarget(Platform::Transform* target) { _target = target; }

protected:
    Platform::Ref<Platform::Transform> _target;
};

// The two scripts that run on through their span and pass a stored value at a chosen moment.
class ContinuousFollower : public TargetedFollower {
public:
    void OnInit() override;

protected:
    ::Thornquill::CurveRuntime::CustomFollower* Follower() const { return _follower.Get(); }
    // The share of the follower's span that overshoot seconds make.
    float SpanShare(float overshoot) const;

private:
    Platform::Ref<::Thornquill::CurveRuntime::CustomFollower> _follower;
};

// Moves smoothly back and forth between two positions, Speed half-cycles over the span,
// Overshoot seconds late.
class ContiniousMovementFollower : public ContinuousFollower {
public:
    VectorHolder StartPosition;
    VectorHolder FinalPosition;
    float Overshoot = 0.0f;
    float Speed = 0.0f;

    static float Hermite(float t) { return t * t * (3.0f - 2.0f * t); }
    static float SmoothPingPong(float t, float length);

    void OnUpdate(float t) override;
    void Fields(Platform::FieldVisitor& v) override;
};

// Spins at a constant speed and passes through FinalRotation Overshoot seconds before the end.
class ContiniousRotationFollower : public ContinuousFollower {
public:
    Platform::Vector3 RotationSpeed{};
    float Overshoot = 0.0f;
    QuaternionHolder FinalRotation;

    void OnUpdate(float t) override;
    void Fields(Platform::FieldVisitor& v) override;
};

// Moves from one position to another over the span, with an optional sound on the way.
class ObjectMovementFollower : public TargetedFollower {
public:
    VectorHolder StartPosition;
    VectorHolder FinalPosition;
    Platform::Ref<Platform::AudioSource> SoundEffect;
    bool PlayAtBeginning = true;

    void OnInit() override { OnUpdate(0.0f); }
    void OnUpdate(float t) override;
    void Fields(Platform::FieldVisitor& v) override;
};

class ObjectRotationFollower : public TargetedFollower {
public:
    QuaternionHolder StartRotation;
    QuaternionHolder FinalRotation;

    void OnInit() override { OnUpdate(0.0f); }
    void OnUpdate(float t) override;
    void Fields(Platform::FieldVisitor& v) override;
};

}  // namespace Zephon::Logic::Behaviours::CustomFollowers
