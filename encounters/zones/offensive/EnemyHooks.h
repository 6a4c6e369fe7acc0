#pragma once
// What the offensive zone reads on its enemies. The formations and the shield itself come with
// their own components; these are the points they plug into.
#include <optional>

#include "encounters/zones/offensive/ShootingTargetStatus.h"
#include "platform/core/Component.h"

namespace Zephon::Logic::ActionZones::Enemies {

// Marks an enemy that must not be shot: it or one of its descendants carries it.
class DangerEnemyBehaviour : public Platform::Behaviour {};

// A holder whose first child is the real enemy; the id is the holder's grid cell.
class LoadedEnemy : public Platform::Behaviour {
public:
    int EnemyId() const { return _enemyId; }
    void SetEnemyId(int enemyId) { _enemyId = enemyId; }
    void Fields(Platform::FieldVisitor& v) override;

private:
    int _enemyId = 0;
};

// The shield an offensive target shows first and the player breaks with a tap.
class IShieldedEnemy {
public:
    using ShootingTargetStatus = ::Zephon::Logic::ActionZones::OffensiveAction::Patterns::ShootingTargetStatus;
    virtual ~IShieldedEnemy() = default;
    virtual bool IsShieldActive() const = 0;
    virtual void ActivateShield(bool enableTutorial, float shieldTimeScale) = 0;
    // Breaks the shield with its burst effect.
    virtual void DeactivateShield() = 0;
    // The expiry check.
    virtual void OnUpdate() = 0;
    virtual std::optional<ShootingTargetStatus> GetStatusAndReset() = 0;
};

}  // namespace Zephon::Logic::ActionZones::Enemies
