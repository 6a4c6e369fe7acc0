/*
 * Declares how the ship and camera are moved: a component that places both, and two
 * interchangeable behaviours that decide which grid cell the ship heads for. The defensive
 * behaviour acts on strokes and does nothing per update, while the offensive one ignores input and
 * works from UpdateBehaviour alone. They work on the PlayerData that InitComponent hands over,
 * which the ship owns. The state machine, the ends and progress of a move and the camera damping
 * live in the component because they have to last from one frame to the next.
 */
#pragma once
#include <memory>
#include <vector>

#include "foundation/core/FiniteStateMachine.h"
#include "foundation/stagecore/input/IAsyncInputReceiver.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/grid/GridCalculator.h"
#include "level/ship/AbstractShipComponent.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "spline/model/SplinePoint.h"

namespace Zephon::Graphics {
class PlayerAnimationPlayer;
}  // namespace Zephon::Graphics

namespace Zephon::Logic::Behaviours::ShipComponents::MovementBehaviours {

// Being an input receiver as well as updatable lets the component treat both modes alike through
// one pointer, whichever of them does its work on input or on update.
class IMovementBehaviour : public ::Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    virtual void UpdateBehaviour() = 0;
};

// Each recognised line stroke moves the target cell one step, clamped to the grid.
class DefensiveMovementBehaviour : public IMovementBehaviour {
public:
    DefensiveMovementBehaviour(PlayerData* playerData, ::Zephon::Graphics::GraphicsController* graphicsController);
    void OnAsyncTouch(Platform::Vector2) override {}
    void OnAsyncShape(const std::vector<::Thornquill::StageCore::Input::Shapes::ShapeKind>& possibleShapes,
                      const std::vector<Platform::Vector2>& touchSamples) override;
    void UpdateBehaviour() override {}
    // Static, so the direction depends on the recognised shapes alone and not on the ship's
    // present cell.
    static Platform::Vector2 DirectionOf(const std::vector<::Thornquill::StageCore::Input::Shapes::ShapeKind>& shapes);

private:
    // Borrowed, not owned: PlayerBehaviour holds the data in a unique_ptr, so a behaviour must not
    // be used after the ship is gone.
    PlayerData* _playerData;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
};

// Keeps the ship in the bottom centre cell.
class OffensiveMovementBehaviour : public IMovementBehaviour {
public:
    explicit OffensiveMovementBehaviour(PlayerData* playerData) : _playerData(playerData) {}
    void OnAsyncTouch(Platform::Vector2) override {}
    void OnAsyncShape(const std::vector<::Thornquill::StageCore::Input::Shapes::ShapeKind>&,
                      const std::vector<Platform::Vector2>&) override {}
    void UpdateBehaviour() override;

private:
    PlayerData* _playerData;
};

}  // namespace Zephon::Logic::Behaviours::ShipComponents::MovementBehaviours

namespace Zephon::Logic::Behaviours::ShipComponents {

// Places ship and camera every frame: the ship on its grid cell beside the rail point, moved
// between cells on real time; the camera behind it with damping, looking ahead along the rail.
class MovementComponent : public AbstractShipComponent, public ::Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    using SplinePoint = ::Orvane::Core::Spline::Data::SplinePoint;
    static constexpr float c_shipDistance = 2.2f;
    static constexpr float c_movmementSpeed = 6.0f;
    static constexpr float c_distanceTreshhold = 0.2f;

    // Runs more than once: PlayerBehaviour calls it from Start and again on each reset, so it has
    // to cope with state left by the attempt before.
    void InitComponent(PlayerData* playerData) override;
    void UpdateComponent() override;
    // Called after the components' updates in the frame where the mode changed, and also on each
    // reset after InitComponent, even if the ship was already defensive.
    void ShipModeSwitched() override;
    // Reaches the component through PlayerBehaviour, which finds it by its IAsyncInputReceiver
    // base. That relay does not wait for InitComponent to have run.
    void OnAsyncTouch(Platform::Vector2 touchPoint) override;
    void OnAsyncShape(const std::vector<::Thornquill::StageCore::Input::Shapes::ShapeKind>& possibleShapes,
                      const std::vector<Platform::Vector2>& touchSamples) override;
    void MoveToCenter();
    void UpdateVelkoria();
    static SplinePoint GetSplinePointWithOvershoot(float distance);
    static Platform::Vector3 CalculateWorldPositon(const Platform::Quaternion& followerRotation,
                                                    const Platform::Vector3& followerPosition, Platform::Vector2 railPosition);

    Platform::Vector2 CurrentRailPosition{0.0f};
    Platform::Vector2 CameraRailOffset() const { return _cameraRailOffset; }
    // Compares addresses, so _state has to point at this object's own _moving; a pointer to
    // another State would read as not moving.
    bool IsMoving() const { return _state == &_moving; }

private:
    void ResetToIdle();
    void BuildStateMachine();
    void AnnounceGridPosition();
    void DetectInputDevice();
    void PlaceCrosshair();
    void PlaceShip();
    void PlaceCamera();
    void StartLookAtBlend(Platform::Transform* camera);

    // Empty until a behaviour is assigned; assigning another one destroys the one before.
    std::unique_ptr<MovementBehaviours::IMovementBehaviour> _movementBehaviour;
    bool _touchSeen = false;
    Platform::Vector2 _moveStart{0.0f};
    Platform::Vector2 _moveEnd{0.0f};
    float _moveProgress = 0.0f;
    ::Thornquill::Core::AI::FiniteStateMachine _stateMachine;
    ::Thornquill::Core::AI::State _idle;
    ::Thornquill::Core::AI::State _moving;
    ::Thornquill::Core::AI::Transition _toMoving;
    ::Thornquill::Core::AI::Transition _toIdle;
    ::Thornquill::Core::AI::IState* _state = nullptr;
    ::Zephon::Logic::Grid::GridCalculator _gridCalculator;
    Platform::Ref<::Zephon::Graphics::PlayerAnimationPlayer> _animationPlayer;
    Platform::Vector2 _cameraRailOffset{0.0f, -0.215f};
    Platform::Vector3 _cameraDampingVelocity{0.0f};
    Platform::Vector3 _cameraExtraOffset{0.0f};
    Platform::Ref<Platform::Transform> _lastCameraTarget;
    bool _hadCameraTarget = false;
    // Handles to scheduled tasks, kept so that a task can still be reached after it was started,
    // as PlayerBehaviour does to stop its kill animation.
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _lookAtTask;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _lookAtStopTask;
};

}  // namespace Zephon::Logic::Behaviours::ShipComponents
