#pragma once
#include <vector>

#include "encounters/weapons/executors/IContiniousWeaponExecutor.h"
#include "platform/core/Component.h"

namespace Zephon::Logic::Weapons::Executors {

// The firing flag of every continuous executor; overrides call the base first.
class ContiniousWeaponExecutorBase : public Platform::Behaviour, public IContiniousWeaponExecutor {
public:
    using Platform::Component::GetComponent;

    bool IsFiring() const override { return _isFiring; }
    void StartFiring(Platform::Transform* target) override;
    void StopFiring() override;

private:
    bool _isFiring = false;
};

}  // namespace Zephon::Logic::Weapons::Executors
