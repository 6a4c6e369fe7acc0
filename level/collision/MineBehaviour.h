#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class SceneObject;
}
namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}

namespace Zephon::Logic::Behaviours {

// The trigger volume of a mine: the ship staying in it for a moment blows the mine up and ends
// the attempt. The mine's visible object is the destroyable sibling beside the trigger.
class MineBehaviour : public Platform::Behaviour, public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    static constexpr float c_explosionDelay = 0.05f;
    static constexpr float c_deathDelay = 0.1f;

    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Platform::Collider* other) override;
    void OnTriggerExit(Platform::Collider* other) override;

    Platform::SceneObject* MineObject() const { return _mineObject.Get(); }
    // One pending explosion for the whole level.
    static bool IsExplosionPending() { return s_pendingExplosion != nullptr; }

private:
    void Explode();

    Platform::Ref<Platform::SceneObject> _mineObject;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    static std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> s_pendingExplosion;
};

}  // namespace Zephon::Logic::Behaviours
