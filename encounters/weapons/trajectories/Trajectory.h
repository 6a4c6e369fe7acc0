#pragma once
#include "encounters/weapons/projectiles/IProjectile.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Zephon::Logic::Weapons::Trajectories {

// One flight: a projectile from one object to another over a fixed time. Both ends are read anew
// every frame, so a moving target is followed to the end.
class Trajectory {
public:
    Trajectory(Projectiles::IProjectilePtr projectile, Platform::Transform* from, Platform::Transform* to,
               float startTime, float durationToTarget)
        : _projectile(std::move(projectile)),
          _from(from),
          _to(to),
          _startTime(startTime),
          _durationToTarget(durationToTarget) {}

    const Projectiles::IProjectilePtr& Projectile() const { return _projectile; }
    // Empty once the object is destroyed.
    Platform::Transform* From() const { return _from.Get(); }
    Platform::Transform* To() const { return _to.Get(); }
    float StartTime() const { return _startTime; }
    float DurationToTarget() const { return _durationToTarget; }

    // Looks from From to To with world up, both read now.
    Platform::Quaternion GetRotation() const {
        return Platform::LookRotation(_to->Position() - _from->Position(), Platform::Vec::Up);
    }

private:
    Projectiles::IProjectilePtr _projectile;
    Platform::Ref<Platform::Transform> _from;
    Platform::Ref<Platform::Transform> _to;
    float _startTime;
    float _durationToTarget;
};

}  // namespace Zephon::Logic::Weapons::Trajectories
