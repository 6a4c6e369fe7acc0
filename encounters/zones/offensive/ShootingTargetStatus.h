#pragma once
#include <cstdint>

namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns {

enum class ShootingTargetStatus : int32_t {
    SucceededPartial = 0,  // one shape of several was drawn; the target stays
    Succeeded = 1,
    Failed = 2,           // the time ran out (also a shield's)
    FailedDangerous = 3,  // a dangerous enemy was tapped
};

}  // namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns
