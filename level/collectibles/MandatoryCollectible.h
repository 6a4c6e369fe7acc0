/*
 * Declares the component that reacts when a collectible the player must take is left behind. Its
 * inputs are the script container given to Load and two physics exit callbacks, one for triggers
 * and one for collisions. The controllers are held partly through Ref and partly through shared
 * pointers. The pending game over and the hint object are kept as members, so they outlast the
 * callback that sets them.
 */
#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/graphics/GraphicsObject.h"

namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}

namespace Zephon::Logic::Behaviours {

class CollectibleToPlayer;

// A collectible the ship must take: passing it untaken stops the rail, turns the camera to it
// with a hint, and ends the attempt three seconds later.
class MandatoryCollectible : public Platform::Behaviour, public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    static constexpr const char* c_hint = "You need to collect all weapon parts";
    static constexpr float c_gameOverDelay = 3.0f;

    void Awake() override;
    void OnDestroy() override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void OnTriggerExit(Platform::Collider* other) override;
    void OnCollisionExit(const Platform::Collision& collision) override;

    CollectibleToPlayer* Collectible() const { return _collectible.Get(); }
    bool IsEndingAttempt() const { return _gameOver != nullptr; }

private:
    void Passed(bool byShip);
    void EndAttempt();
    void RestoreCamera();

    Platform::Ref<CollectibleToPlayer> _collectible;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    // IsEndingAttempt is a plain null test on this pointer, so code that stops or finishes the
    // task must also clear it, or the attempt keeps counting as ending.
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _gameOver;
    std::shared_ptr<::Zephon::Graphics::GraphicsObject> _text;
};

}  // namespace Zephon::Logic::Behaviours
