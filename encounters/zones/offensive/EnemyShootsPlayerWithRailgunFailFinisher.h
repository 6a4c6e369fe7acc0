#pragma once
#include <memory>

#include "encounters/zones/offensive/Finishers.h"

namespace Zephon::Logic::Weapons::AntiPlayer {
class AntiPlayerRailgunWeaponExecutor;
}

namespace Zephon::Logic::ActionZones::OffensiveAction::Finishers {

// A failed pattern ends with the enemy's railgun fired at the ship, which it may hit although
// the ship is in the offensive zone.
class EnemyShootsPlayerWithRailgunFailFinisher : public OffensiveActionZoneFinisher {
public:
    using AntiPlayerRailgunWeaponExecutor = ::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor;

    void Fields(Platform::FieldVisitor& v) override;
    void Finish(const ShootingTargetPatternResult& result, TargetPattern* pattern,
                const std::vector<EnemyWithShapes>& enemies) override;
    // The time scale stays slowed: the railgun's hit ends the attempt.
    static void FinishWithWeapon(std::shared_ptr<::Zephon::Logic::Controllers::TimeController> timeController,
                                 std::shared_ptr<::Zephon::Logic::Controllers::RailController> railController,
                                 AntiPlayerRailgunWeaponExecutor* antiPlayerRailgunWeaponExecutor);

    Platform::Ref<AntiPlayerRailgunWeaponExecutor> _antiPlayerRailgunWeapon;
};

}  // namespace Zephon::Logic::ActionZones::OffensiveAction::Finishers
