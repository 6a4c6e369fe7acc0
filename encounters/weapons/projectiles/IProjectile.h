#pragma once
#include <memory>

namespace Zephon::Logic::Weapons::Projectiles {

// What one launched shot holds in the pools. Destroy releases whatever is not yet released, so
// it may be called again.
class IProjectile {
public:
    virtual ~IProjectile() = default;
    virtual void Destroy() = 0;
};

using IProjectilePtr = std::shared_ptr<IProjectile>;

}  // namespace Zephon::Logic::Weapons::Projectiles
