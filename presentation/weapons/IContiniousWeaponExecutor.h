#pragma once
// Declared with the presentation library, before the weapons, because the decorative in-place
// beam implements it; the weapons include it from encounters/weapons/executors.
#include "foundation/stagecore/pooling/IPoolUser.h"

namespace Platform {
class Transform;
}

namespace Zephon::Logic::Weapons::Executors {

// Fires repeatedly at one target until stopped.
class IContiniousWeaponExecutor : public ::Thornquill::StageCore::ObjectPooling::IPoolUser {
public:
    virtual void StartFiring(Platform::Transform* target) = 0;
    virtual void StopFiring() = 0;
    virtual bool IsFiring() const = 0;
    // Seconds between two shots.
    virtual float FireRate() const = 0;
};

}  // namespace Zephon::Logic::Weapons::Executors
