/*
 * Moves the ship between the cells of a grid that lies across the rail, and steers the camera
 * behind it. Shape input changes the target cell in PlayerData through the current movement
 * behaviour, the state machine glides CurrentRailPosition towards it, and PlaceShip and
 * PlaceCamera turn that position into world space at the rail follower. InitComponent must run
 * first, since it sets up the behaviour and the states. Moves and camera smoothing use unscaled
 * time. The camera's aim is set directly, except while a scheduled blend turns it to a new target.
 */
#include "level/ship/MovementComponent.h"

#include <cmath>

#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerData.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/audio/AudioController.h"
#include "presentation/effects/PlayerAnimationPlayer.h"
#include "presentation/graphics/GraphicsController.h"
#include "spline/model/SplineBehaviour.h"

namespace Zephon::Logic::Behaviours::ShipComponents {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::ShipComponents::MovementComponent);

using ::Thornquill::StageCore::Input::Shapes::ShapeKind;
using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::Data::InputData::InputDevice;
using ::Zephon::Logic::Grid::GridCalculator;
using ::Zephon::RailRuntime::MainFollower;
using Platform::Vector2;
using Platform::Vector3;

namespace MovementBehaviours {

DefensiveMovementBehaviour::DefensiveMovementBehaviour(PlayerData* playerData,
                                                       ::Zephon::Graphics::GraphicsController* graphicsController)
    : _playerData(playerData), _graphicsController(graphicsController) {
    // Creating this behaviour moves the target cell, so each switch back to defensive mode also
    // sends the ship to the bottom centre.
    _playerData->SetTargetGridPosition(GridCalculator::CenterBottom);
}

// The first shape with a direction wins: LineUp followed by LineLeft gives (0, 1). A plain
// horizontal line counts as right and a plain vertical one as down. An empty list, or one without
// known lines, gives zero.
Vector2 DefensiveMovementBehaviour::DirectionOf(const std::vector<ShapeKind>& shapes) {
    for (ShapeKind shape : shapes) {
        switch (shape) {
            case ShapeKind::LineLeft: return Vector2(-1.0f, 0.0f);
            case ShapeKind::LineRight:
            case ShapeKind::HorizontalLine: return Vector2(1.0f, 0.0f);
            case ShapeKind::LineUp: return Vector2(0.0f, 1.0f);
            case ShapeKind::LineDown:
            case ShapeKind::VerticalLine: return Vector2(0.0f, -1.0f);
            default: break;
        }
    }
    return Vector2(0.0f);
}

void DefensiveMovementBehaviour::OnAsyncShape(const std::vector<ShapeKind>& possibleShapes,
                                              const std::vector<Vector2>&) {
    Vector2 direction = DirectionOf(possibleShapes);
    // The step starts from the target cell, not from where the ship is, so a second swipe during a
    // move adds to the first. Clamping keeps the target on the grid at its edges.
    _playerData->SetTargetGridPosition(GridCalculator::ClampToGrid(_playerData->TargetGridPosition() + direction));
    if (_graphicsController) _graphicsController->DrawOverdrawEffect(direction, _playerData->TargetGridIndex());
}

// Repeated with every update while movement is enabled, which holds the ship at the bottom centre
// in offensive mode.
void OffensiveMovementBehaviour::UpdateBehaviour() { _playerData->SetTargetGridPosition(GridCalculator::CenterBottom); }

}  // namespace MovementBehaviours

void MovementComponent::InitComponent(PlayerData* playerData) {
    // Comes first because the behaviour and ResetToIdle below need the player data.
    AbstractShipComponent::InitComponent(playerData);
    _animationPlayer = GetSceneObject()->GetComponentInChildren<::Zephon::Graphics::PlayerAnimationPlayer>(true);
    _gridCalculator = GridCalculator();
    _movementBehaviour = std::make_unique<MovementBehaviours::DefensiveMovementBehaviour>(playerData, GraphicsController());
    ResetToIdle();
}

void MovementComponent::ResetToIdle() {
    if (_lookAtTask) _lookAtTask->Stop();
    _lookAtTask.reset();
    PlayerData* data = GetPlayerData();
    data->IsIdle = true;
    data->SetTargetGridPosition(GridCalculator::CenterBottom);
    data->CameraLookOffset = 1.0f;
    data->CameraOffset = Vector3(0.0f);
    data->CameraTarget = nullptr;
    // The ship jumps to the target just set above. With no gap between the two, the new state
    // machine has no move to start.
    CurrentRailPosition = data->TargetRailPosition();
    _lastCameraTarget = nullptr;
    _hadCameraTarget = false;
    _cameraDampingVelocity = Vector3(0.0f);
    // Rebuilt rather than rewound, so a move that was under way is dropped together with its
    // progress.
    BuildStateMachine();
    AnnounceGridPosition();
    PlaceShip();
    PlaceCamera();
    if (_animationPlayer) _animationPlayer->Reset();
}

// The states and transitions are members linked by pointers, and their actions capture this, so
// the component must stay at its address while the machine is in use.
void MovementComponent::BuildStateMachine() {
    _idle = ::Thornquill::Core::AI::State();
    _moving = ::Thornquill::Core::AI::State();
    _idle.SetEntryAction([this] {
        _state = &_idle;
        GetPlayerData()->SupressCollision = false;
    });
    // A move starts when the target is further away than the threshold, which stops tiny
    // differences from starting moves. A dead ship does not start one.
    _toMoving.SetTest([this] {
        return Platform::Distance(CurrentRailPosition, GetPlayerData()->TargetRailPosition()) > c_distanceTreshhold &&
               !GetPlayerData()->IsDead;
    });
    _toMoving.SetTargetState(&_moving);
    _idle.SetTransitions({&_toMoving});
    _moving.SetEntryAction([this] {
        _state = &_moving;
        _moveProgress = 0.0f;
        GetPlayerData()->IsIdle = false;
        GetPlayerData()->SupressCollision = true;
        // Fixes both ends of the move. A target changed on the way is not followed at once: the
        // ship finishes this move, and the remaining gap then starts another.
        AnnounceGridPosition();
    });
    _moving.SetAction([this] {
        PlayerData* data = GetPlayerData();
        // A full move lasts 1 / c_movmementSpeed seconds and is not slowed by time scaling.
        _moveProgress += Platform::Time::UnscaledDeltaTime() * c_movmementSpeed;
        // Setting IsIdle is what lets the transition back to idle fire. The position stays where
        // the last step put it, and a gap above the threshold would start a new move.
        if (_moveProgress >= 1.0f) {
            data->IsIdle = true;
            data->SupressCollision = false;
            return;
        }
        // The ship cannot be hit in the first half of a move: at progress 0.3 collisions are
        // suppressed, at 0.6 they count again.
        data->SupressCollision = _moveProgress < 0.5f;
        // Interpolates between the fixed ends, not from the current position, so the path depends
        // on progress alone and not on the frame rate.
        CurrentRailPosition = Platform::LerpUnclamped(
            _moveStart, _moveEnd, ::Thornquill::StageCore::MathfExtensions::Logarithmify(_moveProgress, 8.0f));
    });
    // Death also ends a move, and the ship stays where it was at that moment.
    _toIdle.SetTest([this] { return GetPlayerData()->IsIdle || GetPlayerData()->IsDead; });
    _toIdle.SetTargetState(&_idle);
    _moving.SetTransitions({&_toIdle});
    _stateMachine = ::Thornquill::Core::AI::FiniteStateMachine();
    _stateMachine.SetStates({&_idle, &_moving});
    _stateMachine.SetInitialState(&_idle);
    // Stays null until the entry action of a state sets it.
    _state = nullptr;
}

// Besides telling the others, this sets the two ends that the moving state interpolates between.
// After a reset both ends are equal. Graphics needs only the destination; audio and animation also
// get the cell the ship comes from.
void MovementComponent::AnnounceGridPosition() {
    _moveStart = CurrentRailPosition;
    _moveEnd = GetPlayerData()->TargetRailPosition();
    int startIndex = _gridCalculator.GetGridIndex(_moveStart);
    int endIndex = _gridCalculator.GetGridIndex(_moveEnd);
    if (auto* graphics = GraphicsController()) graphics->PlayerPositionHasChanged(endIndex);
    if (auto* audio = AudioController()) audio->PlayerPostionHasChanged(startIndex, endIndex);
    if (_animationPlayer) _animationPlayer->PlayerPositionHasChanged(startIndex, endIndex);
}

// Replacing the behaviour drops the old one's state. The new one acts on the same player data, so
// the ship glides on from where it is.
void MovementComponent::ShipModeSwitched() {
    PlayerData* data = GetPlayerData();
    if (data->IsOffensive)
        _movementBehaviour = std::make_unique<MovementBehaviours::OffensiveMovementBehaviour>(data);
    else
        _movementBehaviour = std::make_unique<MovementBehaviours::DefensiveMovementBehaviour>(data, GraphicsController());
}

void MovementComponent::OnAsyncTouch(Vector2 touchPoint) {
    // Input is dropped, not stored, while movement is disabled or before InitComponent has run.
    if (_movementBehaviour && GetPlayerData() && GetPlayerData()->IsMovementEnabled)
        _movementBehaviour->OnAsyncTouch(touchPoint);
}

void MovementComponent::OnAsyncShape(const std::vector<ShapeKind>& possibleShapes, const std::vector<Vector2>& samples) {
    if (_movementBehaviour && GetPlayerData() && GetPlayerData()->IsMovementEnabled)
        _movementBehaviour->OnAsyncShape(possibleShapes, samples);
}

void MovementComponent::MoveToCenter() { GetPlayerData()->SetTargetGridPosition(GridCalculator::CenterBottom); }

void MovementComponent::UpdateComponent() {
    MainFollower* follower = MainFollower::Instance();
    // Without a rail there is nothing to place the ship on, so the whole update is skipped, the
    // state machine included.
    if (!follower || !follower->Curve() || !GetPlayerData()) return;
    // Runs before the placement, so ship and camera use this frame's position. A target set by
    // UpdateBehaviour further down is seen by the machine in the next update.
    _stateMachine.Update();
    DetectInputDevice();
    PlaceCrosshair();
    if (GetPlayerData()->IsMovementEnabled && _movementBehaviour) _movementBehaviour->UpdateBehaviour();
    PlaceShip();
    PlaceCamera();
}

// Repeats only the placement: no input is read and the move does not advance, though the camera
// smoothing takes another step.
void MovementComponent::UpdateVelkoria() {
    PlaceShip();
    PlaceCamera();
}

void MovementComponent::DetectInputDevice() {
    bool touching = Platform::Input::TouchCount() > 0;
    bool seenBefore = _touchSeen;
    if (touching) _touchSeen = true;
    auto active = [](const char* axis) { return std::fabs(Platform::Input::GetAxis(axis)) > 0.1f; };
    PlayerData* data = GetPlayerData();
    // Touch is sticky: once a touch has been seen, later stick or mouse movement no longer changes
    // the device. Otherwise the controller goes before the mouse, and with no axis beyond 0.1 the
    // last device stays.
    if (seenBefore || touching) data->InputDevice = InputDevice::Touch;
    else if (active("MoveJoyX") || active("MoveJoyY")) data->InputDevice = InputDevice::Controller;
    else if (active("MoveX") || active("MoveY")) data->InputDevice = InputDevice::Mouse;
}

void MovementComponent::PlaceCrosshair() {
    PlayerData* data = GetPlayerData();
    if (data->InputDevice == InputDevice::Mouse) {
        // The follower is used without a check, because UpdateComponent has already returned if
        // there is none.
        if (auto* camera = MainFollower::Instance()->MainCamera()) {
            Vector3 viewport = camera->ScreenToViewportPoint(Platform::Input::MousePosition());
            data->CrossHairOffset = Vector2(viewport.x, viewport.y);
        }
    }
    // For the other devices the offset already in the player data is passed on unchanged.
    if (auto* graphics = GraphicsController()) graphics->SetCrosshairPosition(data->CrossHairOffset);
}

// Treats the rail position as steps along the follower's own right and up axes. For an unrotated
// follower at (0, 0, 10), a rail position of (1, -1) gives (1, -1, 10).
Vector3 MovementComponent::CalculateWorldPositon(const Platform::Quaternion& followerRotation,
                                                 const Vector3& followerPosition, Vector2 railPosition) {
    return followerPosition + (followerRotation * Platform::Vec::Right) * railPosition.x +
           (followerRotation * Platform::Vec::Up) * railPosition.y;
}

void MovementComponent::PlaceShip() {
    MainFollower* follower = MainFollower::Instance();
    Platform::Transform* rail = follower ? follower->FollowerTransform() : nullptr;
    if (!rail) return;
    Platform::Quaternion rotation = rail->Rotation();
    GetTransform()->SetPosition(CalculateWorldPositon(rotation, rail->Position(), CurrentRailPosition));
    // The rail's rotation goes to the parent of the animated object, which leaves the object's own
    // local rotation free for its animation.
    if (_animationPlayer)
        if (auto* parent = _animationPlayer->GetTransform()->Parent()) parent->SetRotation(rotation);
}

// Beyond either end the rail is continued as a straight line. With a length of 100, a distance of
// 103 gives the end point moved 3 forward, and -2 gives the start moved 2 back. Callers must make
// sure that a follower exists.
MovementComponent::SplinePoint MovementComponent::GetSplinePointWithOvershoot(float distance) {
    MainFollower* follower = MainFollower::Instance();
    auto* curve = follower ? follower->Curve() : nullptr;
    float total = curve && curve->Spline() ? curve->Spline()->GetTotalLength() : 0.0f;
    if (distance < 0.0f) {
        SplinePoint start = follower->CalculatePositionAtLength(0.0f);
        return SplinePoint(start.Position() + start.Forward() * distance, start.Rotation());
    }
    if (distance > total) {
        SplinePoint end = follower->CalculatePositionAtTime(1.0f);
        return SplinePoint(end.Position() + end.Forward() * (distance - total), end.Rotation());
    }
    return follower->CalculatePositionAtLength(distance);
}

void MovementComponent::PlaceCamera() {
    MainFollower* follower = MainFollower::Instance();
    Platform::Camera* camera = follower ? follower->MainCamera() : nullptr;
    if (!camera || !follower->Curve()) return;
    PlayerData* data = GetPlayerData();
    float d = follower->GetCurrentDistance();
    // The camera sits c_shipDistance back along the rail and looks at a point CameraLookOffset
    // ahead; near the ends these can lie off the rail.
    SplinePoint base = GetSplinePointWithOvershoot(d - c_shipDistance);
    SplinePoint look = GetSplinePointWithOvershoot(d + data->CameraLookOffset);
    // Shifts the camera's height against the ship's: at y = 1 it aims for 1.1 - 0.2 = 0.9, at y =
    // -1 for -1.1 + 0.5 = -0.6.
    float k = CurrentRailPosition.y < 0.0f ? 0.5f : -0.2f;
    Vector3 desired(CurrentRailPosition.x, 1.1f * CurrentRailPosition.y + k, 0.0f);
    float dt = Platform::Time::UnscaledDeltaTime();
    Vector3 smoothed = Platform::SmoothDamp(Vector3(_cameraRailOffset, 0.0f), desired, _cameraDampingVelocity, 0.15f,
                                            10.0f, dt);
    _cameraRailOffset = Vector2(smoothed.x, smoothed.y);
    // Closes part of the gap each time, a tenth of it at a step of 0.05 seconds. The offset is
    // added in world axes, after the rail position has been converted.
    _cameraExtraOffset = Platform::Lerp(_cameraExtraOffset, data->CameraOffset, 2.0f * dt);
    Platform::Transform* cameraTransform = camera->GetTransform();
    cameraTransform->SetPosition(CalculateWorldPositon(base.Rotation(), base.Position(), _cameraRailOffset) +
                                 _cameraExtraOffset);
    Platform::Transform* target = data->CameraTarget.Get();
    bool hasTarget = target != nullptr;
    // The flag is compared as well as the pointer, because a vanished target can read as null just
    // like having no target, and the change would go unnoticed.
    if (target != _lastCameraTarget.Get() || hasTarget != _hadCameraTarget) {
        _lastCameraTarget = target;
        _hadCameraTarget = hasTarget;
        StartLookAtBlend(cameraTransform);
        return;
    }
    // While a blend runs it alone sets the rotation; the position above keeps following the ship.
    if (_lookAtTask) return;
    Vector3 aim = target ? target->Position() : look.Position();
    cameraTransform->SetRotation(Platform::LookRotation(aim - cameraTransform->Position(), look.Up()));
}

void MovementComponent::StartLookAtBlend(Platform::Transform* camera) {
    // An older blend would go on writing the rotation, and its stop task would end the new blend
    // too early.
    if (_lookAtTask) _lookAtTask->Stop();
    if (_lookAtStopTask) _lookAtStopTask->Stop();
    Platform::Quaternion initial = camera->Rotation();
    Platform::Ref<Platform::Transform> cameraRef = camera;
    // The tasks hold references, not this, so they can tell when the component or the camera has
    // gone.
    Platform::Ref<MovementComponent> self = this;
    _lookAtTask = Scheduler::Instance().StartContinous(
        1.0f,
        [self, cameraRef, initial](float t) {
            if (!self || !cameraRef || !self->GetPlayerData()) return;
            MainFollower* follower = MainFollower::Instance();
            if (!follower) return;
            // The goal is worked out anew at each step, so the blend ends on the target's present
            // place even if it or the ship has moved.
            SplinePoint look =
                GetSplinePointWithOvershoot(follower->GetCurrentDistance() + self->GetPlayerData()->CameraLookOffset);
            Platform::Transform* target = self->GetPlayerData()->CameraTarget.Get();
            Vector3 aim = target ? target->Position() : look.Position();
            Platform::Quaternion wanted = Platform::LookRotation(Platform::Normalized(aim - cameraRef->Position()), look.Up());
            // Turns from the rotation at the start of the blend, so t alone sets how far it has
            // come: 0.5 is halfway.
            cameraRef->SetRotation(Platform::Slerp(initial, wanted, t));
        },
        false);
    // Ends the blend after the same second it lasts. Clearing _lookAtTask is what lets PlaceCamera
    // aim directly again.
    _lookAtStopTask = Scheduler::Instance().StartAfter(
        1.0f,
        [self] {
            if (!self) return;
            if (self->_lookAtStopTask) self->_lookAtStopTask->Stop();
            if (self->_lookAtTask) self->_lookAtTask->Stop();
            // The handles are released last, after both tasks have been stopped through them.
            self->_lookAtStopTask.reset();
            self->_lookAtTask.reset();
        },
        false);
}

}  // namespace Zephon::Logic::Behaviours::ShipComponents
