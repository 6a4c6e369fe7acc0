/*
 * Keeps starts and stops strictly alternating: a repeated start or stop logs an error and leaves
 * the flag as it was. Neither method returns a result, so an override cannot tell from the call
 * that it was refused.
 */
#include "encounters/weapons/executors/ContiniousWeaponExecutorBase.h"

#include "platform/core/Debug.h"

namespace Zephon::Logic::Weapons::Executors {

void ContiniousWeaponExecutorBase::StartFiring(Platform::Transform*) {
    if (_isFiring) {
        Platform::Debug::LogError("You cannot start firing a weapon that is still firing");
        return;
    }
    _isFiring = true;
}

void ContiniousWeaponExecutorBase::StopFiring() {
    if (!_isFiring) {
        Platform::Debug::LogError("You cannot stop firing a weapon that is not firing");
        return;
    }
    _isFiring = false;
}

}  // namespace Zephon::Logic::Weapons::Executors
