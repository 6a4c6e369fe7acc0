#pragma once
// The destruction hand-over between the graphics controller and the components that show a
// destruction (renderers of the destroyed object) or wait for it (the ship, shields, shards).
#include <vector>

#include "foundation/stagecore/pooling/IPoolUser.h"
#include "platform/core/Component.h"

namespace Platform {
class SceneObject;
}

namespace Zephon::Graphics::Behaviours::DestructionRenderers {

// Told when the destruction of its object has played and the object was deactivated.
class IDestructionHandler {
public:
    virtual ~IDestructionHandler() = default;
    virtual void WasDestroyed() = 0;
};

// Shows the destruction of the scene object it sits on; the pools it draws from are sized at
// level load.
class AbstractDestructionRenderer : public Platform::Behaviour,
                                    public ::Thornquill::StageCore::ObjectPooling::IPoolUser {
public:
    using Platform::Component::GetComponent;
    virtual void Render() = 0;
    std::vector<::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo> GetPoolInfos() override = 0;

protected:
    // Deactivates the object and tells its destruction handlers, in component order.
    void DestroySceneObject();
};

}  // namespace Zephon::Graphics::Behaviours::DestructionRenderers

namespace Zephon::Graphics {

using Behaviours::DestructionRenderers::AbstractDestructionRenderer;
using Behaviours::DestructionRenderers::IDestructionHandler;

class DestructionHandler {
public:
    // Every destruction renderer on the object itself (not its children), in component order.
    void HandleDestruction(Platform::SceneObject* destroyable) const;
};

}  // namespace Zephon::Graphics
