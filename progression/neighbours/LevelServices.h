#pragma once
// What progression uses of the level library, which comes later in the library order and so
// cannot be included from here. At start-up the level library's
// Zephon::RailRuntime::MainFollower derives from IMainFollower beside Platform::Behaviour and
// registers its Instance() with LevelServices::SetMainFollowerProvider.
#include <functional>

namespace Platform {
class Camera;
}

namespace Zephon::Neighbours {

// The single rail follower that carries the player ship and the camera.
class IMainFollower {
public:
    virtual ~IMainFollower() = default;
    // The main camera carried along the rail; nothing when it is gone.
    virtual Platform::Camera* MainCamera() = 0;
};

class LevelServices {
public:
    LevelServices() = delete;

    // The global main follower for the duration of one call; nothing before the first level was
    // loaded or when no provider is registered.
    static IMainFollower* MainFollowerInstance();
    // An empty function restores the default (no main follower).
    static void SetMainFollowerProvider(std::function<IMainFollower*()> provider);

    // Drops every registration (tests).
    static void Reset();

private:
    // Function-local, so that a registration from another library's static initialiser cannot
    // run before it is constructed.
    static std::function<IMainFollower*()>& MainFollowerProvider();
};

}  // namespace Zephon::Neighbours
