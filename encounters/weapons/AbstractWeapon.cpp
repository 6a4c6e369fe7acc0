/*
 * Gives weapon components their common services: taking the level's controllers, showing pooled
 * impact effects, working out flight times and rejecting projectiles of the wrong type. Load has
 * to run before the pool is used, since the reference to it is empty until then.
 * RenderBulletImpact takes an impact that is already reserved, places it and schedules its return
 * to the pool. Reservations are checked for an earlier release before they are given back.
 */
#include "encounters/weapons/AbstractWeapon.h"

#include <cmath>
#include <typeinfo>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/Debug.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/media/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::Weapons {

using ::Thornquill::StageCore::ComponentExtensions;
using ::Thornquill::StageCore::Timers::Scheduler;
using Platform::Debug;

Platform::Vector3 AbstractWeapon::Position() const { return GetTransform()->Position(); }

void AbstractWeapon::UpdateProjectile(const IProjectilePtr& projectile, const Platform::Transform* weaponTarget,
                                      const Platform::Quaternion& bulletRotation, float fireTimeInSeconds) {
    // The position is read through the pointer, so a null target is refused here and does not
    // reach the overload that takes a position.
    if (!weaponTarget) throw Platform::ArgumentNullException("weaponTarget");
    UpdateProjectile(projectile, weaponTarget->Position(), bulletRotation, fireTimeInSeconds);
}

void AbstractWeapon::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    scriptContainer->Take(_objectPool, _audioController, _logicController, _graphicsController, _difficultyController);
}

void AbstractWeapon::RenderBulletImpact(const ReservedObjectPtr& bulletImpact, const Platform::Vector3& position) {
    if (!bulletImpact || bulletImpact->IsReleased()) return;
    Platform::SceneObject* instance = bulletImpact->Instance();
    if (instance) instance->GetTransform()->SetPosition(position);
    const Platform::ParticleSystem* particles = instance ? instance->GetComponent<Platform::ParticleSystem>() : nullptr;
    // Used when no particle system gives a duration, so that the impact still goes back to the
    // pool.
    float duration = 1.0f;
    if (particles) {
        duration = particles->Main().duration;
    } else {
        Debug::LogWarning("Particle system on bullet impact of " + ComponentExtensions::GetFullName(this) +
                          "not found.");
        Debug::LogWarning("Duration is assumed as 1s.");
    }
    // Held, not watched: a handle nobody holds is handed out again once released, and a weak
    // watcher would then give back someone else's reservation.
    Platform::Ref<ObjectPoolType> pool = _objectPool;
    Scheduler::Instance().StartAfter(
        duration,
        [impact = bulletImpact, pool] {
            if (!impact->IsReleased() && pool) pool->Release(impact);
        },
        true);
}

float AbstractWeapon::DurationAtSpeed(const Platform::Vector3& target, float speed) {
    // A distance of 30 at a speed of 60 takes 0.5 seconds. Zero, negative, NaN and infinite speeds
    // fail this test and give 0 below.
    if (speed > 0.0f && std::isfinite(speed)) return Platform::Magnitude(Position() - target) / speed;
    // Logged once per weapon, so one that fires often does not flood the log; OnReset in the base
    // leaves the flag set.
    if (!_speedReported)
        Debug::LogError("Weapon " + ComponentExtensions::GetFullName(this) + " needs a speed above 0; its shots arrive at once");
    _speedReported = true;
    return 0.0f;
}

void AbstractWeapon::ReleaseToPool(const ReservedObjectPtr& reserved) const {
    if (reserved && !reserved->IsReleased() && _objectPool) _objectPool->Release(reserved);
}

void AbstractWeapon::ThrowInvalidProjectile(const Projectiles::IProjectile* projectile) {
    // typeid on a dereferenced null pointer would throw std::bad_typeid and hide the real error,
    // so a null projectile gets an empty name.
    std::string text = projectile ? Platform::ComponentRegistry::NameOf(typeid(*projectile)) : std::string();
    Debug::LogError("Could not update projectile " + text + " because it had an invalid type");
    throw Platform::ArgumentException("Invalid projectile (Parameter 'projectile')");
}

}  // namespace Zephon::Logic::Weapons
