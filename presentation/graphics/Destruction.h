#pragma once
// The destruction hand-over between the graphics controller and the components that show a
// destruction (renderers of the destroyed object) or wait for it (the ship).
namespace Platform {
class SceneObject;
}

namespace Zephon::Graphics {

// Told when the destruction of its object has played.
class IDestructionHandler {
public:
    virtual ~IDestructionHandler() = default;
    virtual void WasDestroyed() = 0;
};

// Shows the destruction of the scene object it sits on.
class AbstractDestructionRenderer {
public:
    virtual ~AbstractDestructionRenderer() = default;
    virtual void Render() = 0;
};

class DestructionHandler {
public:
    // Every destruction renderer on the object itself (not its children), in component order.
    void HandleDestruction(Platform::SceneObject* destroyable) const;
};

}  // namespace Zephon::Graphics
