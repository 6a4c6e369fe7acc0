/*
 * Gives the ship's parts a common life cycle and common access to the controllers. Load collects
 * the controllers, InitComponent hands over the shared PlayerData, and the update and mode switch
 * calls rely on both. The parts work together through that one PlayerData object, where one writes
 * what another reads.
 */
#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Behaviours {

// Declared only, since this header just stores and returns the pointer.
class PlayerData;

// A part of the ship driven by PlayerBehaviour: initialised, updated once a frame, told of
// mode switches and reset, in ascending execution order.
class AbstractShipComponent : public Platform::Behaviour, public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    virtual int ExecutionOrder() const { return 0; }
    // An override has to call this one first if it uses GetPlayerData, as MovementComponent does.
    virtual void InitComponent(PlayerData* playerData) { _playerData = playerData; }
    virtual void ShipModeSwitched() = 0;
    virtual void UpdateComponent() = 0;

    // Null until InitComponent has run.
    PlayerData* GetPlayerData() const { return _playerData; }
    ::Thornquill::CurveRuntime::MainContainer* MainContainer() const { return _mainContainer.Get(); }
    ::Zephon::Graphics::GraphicsController* GraphicsController() const { return _graphicsController.Get(); }
    ::Zephon::Audio::AudioController* AudioController() const { return _audioController.Get(); }
    ::Thornquill::StageCore::ObjectPooling::ObjectPool* ObjectPool() const { return _objectPool.Get(); }
    // The pointer inside can be empty, so callers check it before use.
    const std::shared_ptr<::Zephon::Logic::Controllers::RailController>& RailController() const { return _railController; }
    const std::shared_ptr<::Zephon::Logic::Controllers::TimeController>& TimeController() const { return _timeController; }
    const std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController>& DifficultyController() const {
        return _difficultyController;
    }

private:
    // Owned by the ship's PlayerBehaviour on the same object, which outlives its components' calls.
    PlayerData* _playerData = nullptr;
    // Scene components are held through Ref and not owned; the plain controllers further down are
    // shared, so this part keeps them alive.
    Platform::Ref<::Thornquill::CurveRuntime::MainContainer> _mainContainer;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    std::shared_ptr<::Zephon::Logic::Controllers::TimeController> _timeController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
};

}  // namespace Zephon::Logic::Behaviours
