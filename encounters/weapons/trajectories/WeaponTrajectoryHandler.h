#pragma once
#include <vector>

#include "encounters/weapons/IWeapon.h"
#include "encounters/weapons/trajectories/Trajectory.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Weapons::Trajectories {

// The flights one executor started, advanced by its frame tick on the scaled game time.
class WeaponTrajectoryHandler {
public:
    explicit WeaponTrajectoryHandler(IWeapon* weapon) : _weapon(weapon) {}

    void AddTrajectory(Trajectory trajectory) { _trajectories.push_back(std::move(trajectory)); }
    // Places every launched flight for its progress; stops and drops those that arrived. Flights
    // whose source or target is gone stay untouched until the level's pools are taken back.
    void UpdateTrajectories();

    const std::vector<Trajectory>& Trajectories() const { return _trajectories; }
    IWeapon* Weapon() const { return _weapon.Get(); }

private:
    Platform::Ref<IWeapon> _weapon;
    std::vector<Trajectory> _trajectories;
};

}  // namespace Zephon::Logic::Weapons::Trajectories
