/*
 * Moves the ship and camera through the warp tunnel at both ends of a level and switches the
 * scenery around them. Both behaviours delegate the flight to a movement object that is advanced
 * once per Update, and both remember the skybox and fog before clearing them, to put them back
 * later. The intro sets itself up in Start and is finished by EndIntro. The exit stays disabled
 * until BeginExit, and is undone by the callback given to the completion menu.
 */
#include "level/controllers/WarpBehaviours.h"

#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "level/rail/MainFollower.h"
#include "level/screens/LevelCompletionMenu.h"
#include "level/ship/MovementComponent.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/effects/PlayerAnimationPlayer.h"

namespace Zephon::Logic::Behaviours {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::WarpIntroLevelBehaviour);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::WarpExitLevelBehaviour);

using ::Zephon::RailRuntime::MainFollower;
using Platform::Vector3;

namespace {
Platform::Transform* ShipTransform(MainFollower* follower) {
    return follower && follower->Player() ? follower->Player()->GetTransform() : nullptr;
}
Platform::Transform* CameraTransform(MainFollower* follower) {
    return follower && follower->MainCamera() ? follower->MainCamera()->GetTransform() : nullptr;
}
Vector3 FollowerForward(MainFollower* follower) {
    auto* t = follower ? follower->FollowerTransform() : nullptr;
    return t ? t->Forward() : Platform::Vec::Forward;
}
// The forward direction of the ship's model, which leans and turns inside the ship.
Vector3 ModelForward(MainFollower* follower) {
    // Falls back in steps: the model's direction, then the ship's own, then the world's forward
    // when there is no ship.
    auto* ship = ShipTransform(follower);
    if (!ship) return Platform::Vec::Forward;
    auto* model = ship->GetComponentInChildren<::Zephon::Graphics::PlayerAnimationPlayer>(true);
    return model ? model->GetTransform()->Forward() : ship->Forward();
}
void SetActive(const Platform::Ref<Platform::SceneObject>& o, bool active) {
    if (auto* so = o.Get()) so->SetActive(active);
}
void TintTunnel(const Platform::Ref<Platform::SceneObject>& tunnel, const Platform::Color& color) {
    auto* so = tunnel.Get();
    if (!so) return;
    // Includes inactive children, so the tunnel can be tinted before it is shown.
    for (auto* renderer : so->GetComponentsInChildren<Platform::Renderer>(true))
        if (auto material = renderer->GetMaterial()) {
            material->SetColor("_TintColor", color);
            // Meshes are drawn in their main colour.
            material->SetColor(color);
        }
}
}  // namespace

// Takes its starting positions from the scene, so ship and camera must be in place before it is
// built. The offset is ship minus camera. Without lerpTarget the target equals the present offset
// and the camera follows rigidly; with it, the camera drifts to the centred view.
WarpMovement::WarpMovement(Vector3 movementVector, Vector3 targetMovementVector, MainFollower* mainFollower,
                           bool lerpTarget)
    : TargetMovementVector(targetMovementVector), _movementVector(movementVector) {
    auto* ship = ShipTransform(mainFollower);
    auto* camera = CameraTransform(mainFollower);
    _playerPosition = ship ? ship->Position() : Vector3(0.0f);
    _cameraOffset = _playerPosition - (camera ? camera->Position() : Vector3(0.0f));
    _cameraTarget = lerpTarget ? CalculateCenterTarget(mainFollower) : _cameraOffset;
}

void WarpMovement::UpdateMovement(bool moveForward) {
    float dt = Platform::Time::DeltaTime();
    // Eases at a rate of 2 per second: a frame of 0.02 s closes 4% of the gap. The cap at 1 keeps
    // a frame longer than half a second from overshooting the target.
    float t = std::min(1.0f, 2.0f * dt);
    _movementVector = Platform::Lerp(_movementVector, moveForward ? TargetMovementVector : Vector3(0.0f), t);
    // The position is accumulated here and not read back from the ship, so anything else that
    // moves the ship meanwhile is overwritten on the next line but one.
    _playerPosition += _movementVector * dt;
    auto* follower = MainFollower::Instance();
    if (auto* ship = ShipTransform(follower)) ship->SetPosition(_playerPosition);
    _cameraOffset = Platform::Lerp(_cameraOffset, _cameraTarget, t);
    if (auto* camera = CameraTransform(follower)) camera->SetPosition(_playerPosition - _cameraOffset);
}

Vector3 WarpMovement::CalculateCenterTarget(MainFollower* mainFollower) {
    auto* t = mainFollower ? mainFollower->FollowerTransform() : nullptr;
    Platform::Quaternion r = t ? t->Rotation() : Platform::QuatIdentity();
    // Because the offset is subtracted from the ship's position, this puts the camera 2.2 units
    // behind the ship and 0.215 above it, in the follower's orientation.
    return (r * Platform::Vec::Forward) * 2.2f + (r * Platform::Vec::Right) * 0.0f + (r * Platform::Vec::Up) * -0.215f;
}

// Pair each call with one Restore: a second call in between would remember the cleared look and
// lose the level's own.
void SceneLook::RememberAndClear() {
    hadFog = Platform::RenderSettings::Fog();
    skyBox = Platform::RenderSettings::Skybox();
    Platform::RenderSettings::SetSkybox(nullptr);
    Platform::RenderSettings::SetFog(false);
}

void SceneLook::Restore() const {
    Platform::RenderSettings::SetSkybox(skyBox);
    Platform::RenderSettings::SetFog(hadFog);
}

void WarpIntroLevelBehaviour::Fields(Platform::FieldVisitor& v) {
    v("_fakeSkyBox", _fakeSkyBox);
    v("_warpTunnel", _warpTunnel);
    v("_warpJumpEnd", _warpJumpEnd);
    v("_ultraHardColor", _ultraHardColor);
}

void WarpIntroLevelBehaviour::Start() {
    SetActive(_warpJumpEnd, false);
    SetActive(_warpTunnel, true);
    auto* follower = MainFollower::Instance();
    // Turned to identity before the forward direction is read, so the flight runs along the
    // world's forward axis.
    if (auto* t = follower ? follower->FollowerTransform() : nullptr) t->SetRotation(Platform::QuatIdentity());
    _currentMovement = FollowerForward(follower) * 15.0f * 5.0f;
    if (auto* ship = ShipTransform(follower)) {
        // The speed is 15 * 5 = 75 units per second, so the ship starts 375 units behind the
        // origin and would reach it after five seconds at full speed.
        ship->SetPosition(-_currentMovement * 5.0f);
        if (auto* camera = CameraTransform(follower))
            camera->SetPosition(ship->Position() - Vector3(0.0f, 0.0f, 2.2f) + Vector3(0.0f, 0.5f, 0.0f));
        GetTransform()->SetPositionAndRotation(ship->Position(), ship->Rotation());
    }
    // The movement vector is also the target, so the ship starts at full speed instead of
    // accelerating. This must follow the placement above, from which the constructor reads its
    // positions.
    _warpMovement = std::make_unique<WarpMovement>(_currentMovement, _currentMovement, follower, false);
    _beginTime = Platform::Time::TimeSinceLevelLoad();
    _look.RememberAndClear();
}

void WarpIntroLevelBehaviour::Update() {
    // Once c_moveDuration has passed, the target becomes zero and the ship glides to a halt
    // instead of stopping dead.
    if (_warpMovement) _warpMovement->UpdateMovement(Platform::Time::TimeSinceLevelLoad() - _beginTime < c_moveDuration);
    if (auto* sky = _fakeSkyBox.Get())
        if (auto* ship = ShipTransform(MainFollower::Instance())) sky->GetTransform()->SetPosition(ship->Position());
}

void WarpIntroLevelBehaviour::SetUltraHardMode() { TintTunnel(_warpTunnel, _ultraHardColor); }

// Static, with a reference held by value, because the behaviour may be destroyed while the
// coroutine waits; it is therefore tested again after the wait.
Platform::Routine WarpIntroLevelBehaviour::EndIntro(Platform::Ref<WarpIntroLevelBehaviour> self) {
    if (!self) co_return;
    auto* follower = MainFollower::Instance();
    if (auto* jump = self->_warpJumpEnd.Get()) {
        if (auto* ship = ShipTransform(follower)) {
            jump->GetTransform()->SetParent(ship, false);
            ::Thornquill::StageCore::TransformExtensions::Reset(jump->GetTransform());
            // With the local transform reset the effect sits on the ship, and is then pushed 140
            // units ahead along the model's direction. As a child it keeps that lead while the
            // ship moves.
            jump->GetTransform()->SetPosition(jump->GetTransform()->Position() + ModelForward(follower) * 140.0f);
        }
        jump->SetActive(true);
    }
    co_await Platform::Wait::Seconds(c_transitionToTarget);
    if (!self) co_return;
    SetActive(self->_warpTunnel, false);
    if (auto* jump = self->_warpJumpEnd.Get()) {
        // Measured from the world origin this time, no longer from the ship.
        jump->GetTransform()->SetPosition(ModelForward(MainFollower::Instance()) * 140.0f);
        // Taken off the ship and put back below the intro, so it is hidden when the intro object
        // is deactivated.
        jump->GetTransform()->SetParent(self->GetTransform(), true);
    }
    self->_look.Restore();
}

void WarpExitLevelBehaviour::Fields(Platform::FieldVisitor& v) {
    v("_fakeSkyBox", _fakeSkyBox);
    v("_lights", _lights);
    v("_warpJumpBegin", _warpJumpBegin);
    v("_warpTunnel", _warpTunnel);
    v("_warpGate", _warpGate);
    v("_warpGateOpenEffect", _warpGateOpenEffect);
    v("_warpGateOpenUltraHardEffect", _warpGateOpenUltraHardEffect);
    v("_levelCompletionMenu", _levelCompletionMenu);
    v("_mainCanvas", _mainCanvas);
    v("_soundEffect", _soundEffect);
    v("_ultraHardColor", _ultraHardColor);
}

void WarpExitLevelBehaviour::Awake() {
    SetActive(_warpGate, true);
    // Update has nothing to do until BeginExit has built the movement and enables the behaviour
    // again.
    SetEnabled(false);
}

::Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu* WarpExitLevelBehaviour::CompletionMenu() const {
    return _levelCompletionMenu.Get();
}

void WarpExitLevelBehaviour::Update() {
    auto* follower = MainFollower::Instance();
    if (_warpMovement) {
        auto* menu = _levelCompletionMenu.Get();
        bool shown = menu && menu->IsShown();
        // Accelerates for one second after _beginTime, then eases to rest, or earlier if the menu
        // appears. From rest, that second brings the speed to roughly 65 of the 75 units per
        // second. While the gate is still opening the target is zero, so either outcome of the
        // test slows the ship.
        _warpMovement->UpdateMovement(Platform::Time::TimeSinceLevelLoad() - _beginTime < 1.0f && !shown);
    }
    if (auto* sky = _fakeSkyBox.Get())
        if (auto* t = follower ? follower->FollowerTransform() : nullptr) sky->GetTransform()->SetPosition(t->Position());
}

void WarpExitLevelBehaviour::SetUltraHardMode() {
    TintTunnel(_warpTunnel, _ultraHardColor);
    _isUltraHard = true;
}

Platform::Routine WarpExitLevelBehaviour::SetPlayerToCenterTile() {
    auto* follower = MainFollower::Instance();
    auto* ship = follower ? follower->Player() : nullptr;
    if (!ship) co_return;
    if (auto* movement = ship->GetComponent<ShipComponents::MovementComponent>()) movement->MoveToCenter();
    auto& data = ship->GetPlayerData();
    // Clears the camera's own target and offsets, so that none of them pulls against the centred
    // view the exit is about to set up.
    data.CameraTarget = nullptr;
    data.CameraLookOffset = 0.0f;
    data.CameraOffset = Vector3(0.0f);
    // Gives the move to the centre a moment to take effect before BeginExit records the ship's
    // position. Without a ship the routine has already ended, with no wait.
    co_await Platform::Wait::Seconds(0.1f);
}

Platform::Routine WarpExitLevelBehaviour::BeginExit(Platform::Ref<WarpExitLevelBehaviour> self) {
    co_await SetPlayerToCenterTile();
    if (!self) co_return;
    auto* follower = MainFollower::Instance();
    Vector3 current = self->IsMoving ? FollowerForward(follower) * 15.0f : Vector3(0.0f);
    // With a zero target, a moving ship starts at 15 units per second and coasts to a stop in
    // front of the gate, while the camera swings to its centred place.
    self->_warpMovement = std::make_unique<WarpMovement>(current, Vector3(0.0f), follower, true);
    // From here on Update runs and advances the movement, so the movement has to exist first.
    self->SetEnabled(true);
    SetActive(self->_isUltraHard ? self->_warpGateOpenUltraHardEffect : self->_warpGateOpenEffect, true);
    if (auto* sound = self->_soundEffect.Get())
        if (sound->Clip()) sound->PlayOneShot(sound->Clip());
    SetActive(self->_warpTunnel, false);
    SetActive(self->_warpJumpBegin, true);
    co_await Platform::Wait::Seconds(c_transitionToSource);
    if (!self) co_return;
    // Restarts the one-second window that Update tests, so the acceleration begins with the jump
    // and not with the opening of the gate.
    self->_beginTime = Platform::Time::TimeSinceLevelLoad();
    // Raises the target from zero to 75 units per second. The current speed is left alone, so the
    // ship gathers pace smoothly.
    if (self->_warpMovement) self->_warpMovement->TargetMovementVector = FollowerForward(MainFollower::Instance()) * 15.0f * 5.0f;
    SetActive(self->_warpTunnel, true);
    SetActive(self->_lights, true);
    self->_look.RememberAndClear();
}

// The action runs when the menu calls back, not when the screen opens. Without a menu an error is
// logged and the action is not called.
void WarpExitLevelBehaviour::ShowLevelCompletionScreen(std::function<void()> reloadAction) {
    SetActive(_mainCanvas, true);
    auto* menu = _levelCompletionMenu.Get();
    if (!menu) {
        Platform::Debug::LogError("The warp exit has no completion screen", GetSceneObject());
        return;
    }
    Platform::Ref<WarpExitLevelBehaviour> self = this;
    menu->Show([self, reloadAction] {
        // The reference may be empty by the time the menu calls back; the clean-up is then
        // skipped, but the action still runs.
        if (auto* exit = self.Get()) {
            SetActive(exit->_warpGateOpenEffect, false);
            SetActive(exit->_warpGateOpenUltraHardEffect, false);
            SetActive(exit->_warpJumpBegin, false);
            SetActive(exit->_warpTunnel, false);
            SetActive(exit->_lights, false);
            SetActive(exit->_mainCanvas, false);
            // Dropping the movement stops Update from writing the ship's position, which the level
            // needs to control again. All of this precedes the action, so the level returns to its
            // own sky and fog.
            exit->_warpMovement.reset();
            exit->SetEnabled(false);
            exit->_look.Restore();
        }
        if (reloadAction) reloadAction();
    });
}

void WarpExitLevelBehaviour::DestroyGate() {
    if (auto* gate = _warpGate.Get()) Platform::Object::Destroy(gate);
}

}  // namespace Zephon::Logic::Behaviours
