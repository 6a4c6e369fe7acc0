#pragma once
#include <string>

#include "encounters/weapons/projectiles/IProjectile.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "platform/math/Math.h"

namespace Platform {
class Transform;
}

namespace Zephon::Logic::Weapons {

// A weapon that starts, places and stops projectiles. Calling order: GetDurationOfProjectileTo
// while planning, optionally IndicateProjectileStart, StartProjectile, UpdateProjectile every
// frame with a rising progress, StopProjectile once per projectile. Several projectiles may fly
// at once; all their state lives in the projectile records.
class IWeapon : public ::Thornquill::StageCore::ObjectPooling::IPoolUser {
public:
    using IProjectilePtr = Projectiles::IProjectilePtr;

    virtual const std::string& Name() const = 0;
    virtual bool IndicatorActive() const = 0;
    virtual Platform::Vector3 Position() const = 0;
    virtual bool ColliderNeeded() const = 0;
    virtual bool BorderNeeded() const = 0;
    virtual float GetDurationOfProjectileTo(const Platform::Vector3& target) = 0;
    virtual void IndicateProjectileStart() = 0;
    virtual IProjectilePtr StartProjectile() = 0;
    // fireTimeInSeconds is the flight's progress: 0 at launch, 1 on arrival.
    virtual void UpdateProjectile(const IProjectilePtr& projectile, const Platform::Vector3& weaponTarget,
                                  const Platform::Quaternion& bulletRotation, float fireTimeInSeconds) = 0;
    virtual void UpdateProjectile(const IProjectilePtr& projectile, const Platform::Transform* weaponTarget,
                                  const Platform::Quaternion& bulletRotation, float fireTimeInSeconds) = 0;
    // Shows the impact, then releases the projectile's pooled parts.
    virtual void StopProjectile(const IProjectilePtr& projectile) = 0;
};

}  // namespace Zephon::Logic::Weapons
