/*
 * Declares the ship's root behaviour, which ties the engine's callbacks, the controllers and the
 * ship's components together. It owns the PlayerData that the components share and keeps them as
 * references in update order, with a second list of those that take input. Contacts, destruction,
 * reset and input each arrive through a base class and are turned into calls on the components or
 * changes to that data. Awake has to run before Start, because Start initialises the list that
 * Awake gathers.
 */
#pragma once
#include <memory>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/input/IAsyncInputReceiver.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "level/ship/AbstractShipComponent.h"
#include "level/ship/PlayerData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/effects/WobbleValue.h"
#include "presentation/graphics/Destruction.h"

namespace Platform {
class Animator;
class Renderer;
}  // namespace Platform

namespace Zephon::Logic::Behaviours {

// The ship: drives its components, relays input to them, dies on contact and plays the kill.
class PlayerBehaviour : public Platform::Behaviour,
                        public ::Zephon::Graphics::IDestructionHandler,
                        public ::Thornquill::StageCore::IResetableBehaviour,
                        public ::Zephon::Logic::Controllers::IZephonBehavior,
                        public ::Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;

    // Usable from construction on, before Awake, because the data is created together with the
    // ship.
    PlayerData& GetPlayerData() { return *_playerData; }
    const PlayerData& GetPlayerData() const { return *_playerData; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Platform::Collision& collision) override { ContactCheck(collision); }
    // Stay is handled like enter, so a contact ignored at first is judged again for as long as it
    // lasts.
    void OnCollisionStay(const Platform::Collision& collision) override { ContactCheck(collision); }

    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    void Kill();
    // Second half of a death: it does nothing unless Kill has marked the ship as destroyed.
    void WasDestroyed() override;
    void MakeInvincible(int forSeconds);
    bool IsInvincible() const;
    void OnReset() override;
    void OnAsyncTouch(Platform::Vector2 touchPoint) override;
    void OnAsyncShape(const std::vector<ShapeKind>& possibleShapes,
                      const std::vector<Platform::Vector2>& touchSamples) override;

    const std::vector<Platform::Ref<AbstractShipComponent>>& ShipComponents() const { return _shipComponents; }
    bool IsDestroyed() const { return _isDestroyed; }
    bool IsInitialized() const { return _componentsInitialized; }

private:
    void GatherComponents();
    void RefreshMode();
    void ContactCheck(const Platform::Collision& collision);

    // Held by pointer, so its address stays the same across resets while components and the kill
    // animation keep plain pointers to it.
    std::unique_ptr<PlayerData> _playerData = std::make_unique<PlayerData>(::Zephon::Logic::Grid::GridCalculator());
    std::vector<Platform::Ref<AbstractShipComponent>> _shipComponents;
    // Kept as Component references and cast to the input interface on each relay, so a receiver
    // that has gone can be detected and skipped.
    std::vector<Platform::Ref<Platform::Component>> _inputReceivers;
    bool _componentsInitialized = false;
    bool _isDestroyed = false;
    // Starts equal to the default of PlayerData::IsOffensive, so the first Update reports no
    // switch unless the mode has really changed.
    bool _lastOffensive = false;
    Platform::Ref<Platform::Animator> _animator;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    std::shared_ptr<::Zephon::Logic::Controllers::TimeController> _timeController;
    int _collectableLayer = -1;
    float _invincibilityStart = 0.0f;
    int _invincibilityDuration = 0;
    // Set by Kill and kept so that WasDestroyed can stop the camera animation before it clears the
    // offset.
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _killAnimation;
    std::vector<Platform::Ref<Platform::Renderer>> _renderers;
    // The renderers are collected once, on the first invincible frame; any added to the ship later
    // do not blink.
    bool _renderersFetched = false;
    std::unique_ptr<::Zephon::Graphics::Behaviours::WobbleValue> _blink;
    bool _renderersEnabled = true;
    bool _initializedOnFirstTick = false;
};

}  // namespace Zephon::Logic::Behaviours
