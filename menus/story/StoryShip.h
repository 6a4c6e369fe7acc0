#pragma once
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"

namespace Zephon::Story {

// The level's ship, or nothing outside a level.
inline ::Zephon::Logic::Behaviours::PlayerBehaviour* LevelShip() {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    return follower ? follower->Player() : nullptr;
}

inline void SetShipMovementEnabled(bool enabled) {
    if (auto* ship = LevelShip()) ship->GetPlayerData().IsMovementEnabled = enabled;
}

}  // namespace Zephon::Story
