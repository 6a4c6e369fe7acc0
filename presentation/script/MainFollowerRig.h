#pragma once
// What presentation reaches of the level's global main follower. The level library's
// MainFollower implements it and registers itself through LevelServices (progression), so that
// presentation finds it without including the level library.
#include "progression/neighbours/LevelServices.h"

namespace Platform {
class Transform;
}
namespace Zephon::Graphics::Behaviours {
class BorderParticles;
}

namespace Zephon::Graphics {

class IMainFollowerRig : public ::Zephon::Neighbours::IMainFollower {
public:
    // The point that rides the rail; nothing before it exists.
    virtual Platform::Transform* FollowerTransform() = 0;
    virtual ::Zephon::Graphics::Behaviours::BorderParticles* GetBorderParticles() = 0;
    // The player ship riding with it; nothing when there is none.
    virtual Platform::Transform* ShipTransform() { return nullptr; }

    // The registered main follower for the duration of one call, or nothing.
    static IMainFollowerRig* Instance() {
        return dynamic_cast<IMainFollowerRig*>(::Zephon::Neighbours::LevelServices::MainFollowerInstance());
    }
};

}  // namespace Zephon::Graphics
