/*
 * Moves each flight by the share of its duration that has passed and ends it once that share
 * reaches 1. The time is read once per update, so the flights are all placed for the same moment.
 * Without a weapon nothing moves and the list stays as it is.
 */
#include "encounters/weapons/trajectories/WeaponTrajectoryHandler.h"

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/runtime/Time.h"

namespace Zephon::Logic::Weapons::Trajectories {

void WeaponTrajectoryHandler::UpdateTrajectories() {
    if (_trajectories.empty()) return;
    IWeapon* weapon = _weapon.Get();
    if (!weapon) return;
    const float now = Platform::Time::TimeSinceStart();
    // The index advances only past flights that stay; after an erase the next flight has slid into
    // the same place.
    for (size_t i = 0; i < _trajectories.size();) {
        Trajectory& flight = _trajectories[i];
        Platform::Transform* to = flight.To();
        if (!flight.From() || !to) {
            ++i;
            continue;
        }
        float elapsed = now - flight.StartTime();
        // A flight whose start lies in the future waits its turn.
        if (elapsed < 0.0f) {
            ++i;
            continue;
        }
        // A zero duration counts as arrived, which also avoids dividing by it.
        bool arrived = ::Thornquill::StageCore::FloatExtensions::IsZero(flight.DurationToTarget());
        if (!arrived) {
            // Started at 10.0 with a duration of 0.5, a flight is at 0.4 when the time is 10.2 and
            // stops from 10.5 on.
            float progress = elapsed / flight.DurationToTarget();
            if (progress < 1.0f) {
                weapon->UpdateProjectile(flight.Projectile(), to, flight.GetRotation(), progress);
                ++i;
                continue;
            }
        }
        // Taken out before the stop, so that the stop may add flights of its own safely.
        IWeapon::IProjectilePtr projectile = flight.Projectile();
        // Ends the reference held in flight, which is why the projectile was copied out first.
        _trajectories.erase(_trajectories.begin() + static_cast<std::ptrdiff_t>(i));
        weapon->StopProjectile(projectile);
    }
}

}  // namespace Zephon::Logic::Weapons::Trajectories
