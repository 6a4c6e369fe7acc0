#pragma once
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/runtime/Routine.h"

namespace Platform {
class AudioSource;
class SceneObject;
}  // namespace Platform
namespace Zephon::RailRuntime {
class MainFollower;
}
namespace Zephon::MenuLogic::LevelCompletion {
class LevelCompletionMenu;
}

namespace Zephon::Logic::Behaviours {

// Drifts the ship and the camera in world space while the rail does not carry them.
class WarpMovement {
public:
    WarpMovement(Platform::Vector3 movementVector, Platform::Vector3 targetMovementVector,
                 ::Zephon::RailRuntime::MainFollower* mainFollower, bool lerpTarget);

    Platform::Vector3 TargetMovementVector;
    void UpdateMovement(bool moveForward);
    // The camera 2.2 units behind the ship and 0.215 above it.
    static Platform::Vector3 CalculateCenterTarget(::Zephon::RailRuntime::MainFollower* mainFollower);
    Platform::Vector3 MovementVector() const { return _movementVector; }

private:
    Platform::Vector3 _movementVector;
    Platform::Vector3 _playerPosition;
    Platform::Vector3 _cameraOffset;
    Platform::Vector3 _cameraTarget;
};

// The scene's skybox and fog, put aside while a warp tunnel shows and brought back after.
struct SceneLook {
    bool hadFog = false;
    Platform::MaterialPtr skyBox;
    void RememberAndClear();
    void Restore() const;
};

// The warp-in of the built-in level intro: the ship shoots out of a tunnel onto the rail.
class WarpIntroLevelBehaviour : public Platform::Behaviour {
public:
    static constexpr float c_transitionToTarget = 1.4f;
    static constexpr float c_moveDuration = 1.0f;

    void Fields(Platform::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void SetUltraHardMode();
    static Platform::Routine EndIntro(Platform::Ref<WarpIntroLevelBehaviour> self);

private:
    Platform::Ref<Platform::SceneObject> _fakeSkyBox, _warpTunnel, _warpJumpEnd;
    Platform::Color _ultraHardColor{0.7f, 0.04f, 1.0f, 1.0f};
    std::unique_ptr<WarpMovement> _warpMovement;
    Platform::Vector3 _currentMovement{0.0f};
    float _beginTime = 0.0f;
    SceneLook _look;
};

// The warp-out at the end of the rail: the gate opens, the ship jumps and the completion screen
// follows.
class WarpExitLevelBehaviour : public Platform::Behaviour {
public:
    static constexpr float c_transitionToSource = 1.4f;

    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void SetUltraHardMode();
    static Platform::Routine BeginExit(Platform::Ref<WarpExitLevelBehaviour> self);
    static Platform::Routine SetPlayerToCenterTile();
    void ShowLevelCompletionScreen(std::function<void()> reloadAction);
    void DestroyGate();

    bool IsMoving = true;
    bool IsUltraHard() const { return _isUltraHard; }
    const WarpMovement* Movement() const { return _warpMovement.get(); }
    ::Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu* CompletionMenu() const;

private:
    Platform::Ref<Platform::SceneObject> _fakeSkyBox, _lights, _warpJumpBegin, _warpTunnel, _warpGate,
        _warpGateOpenEffect, _warpGateOpenUltraHardEffect, _mainCanvas;
    Platform::Ref<::Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu> _levelCompletionMenu;
    Platform::Ref<Platform::AudioSource> _soundEffect;
    Platform::Color _ultraHardColor{0.7f, 0.04f, 1.0f, 1.0f};
    std::unique_ptr<WarpMovement> _warpMovement;
    float _beginTime = 0.0f;
    bool _isUltraHard = false;
    SceneLook _look;
};

}  // namespace Zephon::Logic::Behaviours
