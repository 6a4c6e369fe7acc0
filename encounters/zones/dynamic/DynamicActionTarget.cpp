/*
 * Marks a target with a dot once it is visible and near enough, and lets a touch close to the dot
 * shoot it. Update draws and removes the dot and may slow the rail for the tutorial; a touch
 * starts the shot, and StopStep ends the step later and brings the rail back to speed. The flags
 * _wasRendered and _isDestroyed limit a target to one dot until OnReset clears them, so the order
 * in which methods set them matters.
 */
#include "encounters/zones/dynamic/DynamicActionTarget.h"

#include "encounters/ship/ShootingComponent.h"
#include "encounters/zones/offensive/EnemyWithShapes.h"
#include "encounters/zones/offensive/ShootingTargets.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/performance/CameraLayerCulling.h"

namespace Zephon::Logic::ActionZones::DynamicAction {

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::DynamicAction::DynamicActionTarget);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::DynamicAction::DynamicActionTargetTrigger);

using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::Logic::ActionZones::OffensiveAction::EnemyWithShapes;
using ::Zephon::Logic::ActionZones::OffensiveAction::Patterns::DotShootingTarget;
using ::Zephon::Logic::ActionZones::OffensiveAction::Patterns::ShootingTargetStatus;
using ::Zephon::Logic::ActionZones::OffensiveAction::Patterns::TargetCheckResult;
using ::Zephon::Logic::Behaviours::ShipComponents::ShootingComponent;
using ::Zephon::Logic::Utils::TransformExtensions;
using ::Zephon::RailRuntime::MainFollower;

namespace {
// Null as long as there is no main follower, so callers check the result.
Platform::Camera* MainCamera() {
    auto* follower = MainFollower::Instance();
    return follower ? follower->MainCamera() : nullptr;
}
// Clears the handle as well, so calling it again does nothing; RemoveDot relies on this when
// StopStep repeats it.
void DestroyHandle(std::shared_ptr<::Zephon::Graphics::GraphicsObject>& handle) {
    if (handle) handle->Destroy();
    handle.reset();
}
}  // namespace

// -- target

void DynamicActionTarget::Fields(Platform::FieldVisitor& v) { v("_detailsSceneObject", _detailsSceneObject); }

// Details stay hidden until DrawDot shows them.
void DynamicActionTarget::Awake() {
    _renderer = GetComponent<Platform::Renderer>();
    ShowDetails(false);
}

bool DynamicActionTarget::IsVisible() const { return _renderer && _renderer->IsVisible(); }

void DynamicActionTarget::ShowDetails(bool show) {
    if (_detailsSceneObject) _detailsSceneObject->SetActive(show);
}

// -- trigger

void DynamicActionTargetTrigger::Fields(Platform::FieldVisitor& v) {
    v("_target", _target);
    v("_renderOffsetInM", _renderOffsetInM);
}

void DynamicActionTargetTrigger::Awake() {
    _isActionStarted = _isTutorialStarted = _isDestroyed = _wasRendered = false;
    _shootingComponent = FindShootingComponent();
    if (_target) _displacedTransform = TransformExtensions::GetDisplacedTransform(_target->GetTransform());
    ReadDistanceToRender();
}

// Takes the distance at which the camera culls this object's layer. Without a camera or culling
// component it becomes 0, which makes Update try again.
void DynamicActionTargetTrigger::ReadDistanceToRender() {
    auto* camera = MainCamera();
    auto* culling = camera ? camera->GetSceneObject()->GetComponent<::Zephon::Graphics::Behaviours::CameraLayerCulling>()
                           : nullptr;
    _distanceToRender = culling ? culling->GetCullingDistance(GetSceneObject()->Layer()) : 0.0f;
}

// Controllers may stay unset, for instance when there is no container, which is why the methods
// check them before calling.
void DynamicActionTargetTrigger::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    scriptContainer->Take(_graphicsController, _railController, _difficultyController, _audioController,
                          _reloadController);
}

ShootingComponent* DynamicActionTargetTrigger::FindShootingComponent() {
    // The ship may not exist yet when Awake runs, so the search is repeated on later calls until
    // it succeeds.
    if (!_shootingComponent) {
        auto* follower = MainFollower::Instance();
        auto* ship = follower ? follower->Player() : nullptr;
        _shootingComponent = ship ? ship->GetSceneObject()->GetComponent<ShootingComponent>() : nullptr;
    }
    return _shootingComponent.Get();
}

// Presents the target to the ship's shooting component as an enemy without shapes and passes on
// the pool needs it reports. Without a ship or target nothing is requested.
std::vector<DynamicActionTargetTrigger::SpecificPoolUserInfo> DynamicActionTargetTrigger::GetPoolInfos() {
    auto* shooting = FindShootingComponent();
    if (!shooting || !_target) return {};
    return shooting->GetPoolInfos({EnemyWithShapes(_target->GetSceneObject(), {})});
}

// A missing camera or target reads as 0, as if the target were right at the camera.
float DynamicActionTargetTrigger::Distance() const {
    auto* camera = MainCamera();
    if (!camera || !_target) return 0.0f;
    return glm::distance(camera->GetTransform()->Position(), _target->GetTransform()->Position());
}

// The offset shortens the culling distance: with 200 and an offset of 20, the target becomes
// active at 180, before reaching the culling limit's edge from the near side.
bool DynamicActionTargetTrigger::IsActive() const {
    return _target && _target->IsVisible() && Distance() <= _distanceToRender - _renderOffsetInM;
}

bool DynamicActionTargetTrigger::TutorialEnabled() const {
    return _enableTutorial && _difficultyController && _difficultyController->EnableTutorial();
}

void DynamicActionTargetTrigger::Update() {
    // The level may create the camera after the dynamic objects.
    if (_distanceToRender <= 0.0f) ReadDistanceToRender();
    // A reload freezes the dot and the tutorial as they are. The last test covers a dot that was
    // drawn and is gone, which must not come back before a reset.
    if ((_reloadController && _reloadController->IsReloading()) || _isDestroyed || (_wasRendered && !HasDot())) return;
    bool active = IsActive();
    float distance = Distance();
    bool hadDot = HasDot();
    if (!hadDot && active && distance > c_minDistanceForDot && !_isActionStarted) DrawDot();
    // The target has left the active range or come too close to be touched in time.
    if (hadDot && (!active || distance <= c_minDistanceForDot)) {
        RemoveDot();
        // A passed target brings a rail it stopped for its tutorial back.
        if (_isTutorialStarted && !_isActionStarted) StopStep();
    }
    // If the dot was removed just above, _isDestroyed is already set and CheckTutorial returns, so
    // the rail is not slowed again in the same frame.
    if (active && !_isActionStarted) CheckTutorial();
}

void DynamicActionTargetTrigger::DrawDot() {
    // Set before the checks below, so a target without a graphics controller is not tried again
    // every frame.
    _wasRendered = true;
    _target->ShowDetails(true);
    if (!_graphicsController || !_displacedTransform) return;
    _dotTarget = _graphicsController->DrawDynamicDot(_displacedTransform->Position());
    if (!TutorialEnabled()) return;
    // The task can outlive this trigger, so it holds a reference it can test instead of a bare
    // pointer.
    Platform::Ref<DynamicActionTargetTrigger> self = this;
    if (_startTutorialTask) _startTutorialTask->Stop();
    _startTutorialTask = Scheduler::Instance().StartAfter(
        c_tutorialDelay,
        [self] {
            if (!self || !self->_graphicsController || !self->_displacedTransform) return;
            DestroyHandle(self->_dotTutorialGraphics);
            self->_dotTutorialGraphics =
                self->_graphicsController->DrawDynamicDotTutorial(self->_displacedTransform->Position());
        },
        false);
}

// Also ends the target's turn: with _isDestroyed set, Update, CheckTutorial and further touches do
// nothing. Stopping the pending task keeps the hint from appearing after its dot has gone.
void DynamicActionTargetTrigger::RemoveDot() {
    _isDestroyed = true;
    DestroyHandle(_dotTarget);
    if (_startTutorialTask) _startTutorialTask->Stop();
    _startTutorialTask.reset();
    DestroyHandle(_dotTutorialGraphics);
}

// Slows the rail once, when the camera is closer than the activation distance. _isTutorialStarted
// records it, so that StopStep knows to speed the rail up again.
void DynamicActionTargetTrigger::CheckTutorial() {
    if (!TutorialEnabled() || _isTutorialStarted || _isDestroyed || Distance() >= c_tutorialActivationDistance) return;
    _isTutorialStarted = true;
    if (_railController) _railController->Deccelerate(c_duration);
}

// Expects the touch in viewport coordinates, since it is compared with the target's viewport
// position; c_maxDistance is therefore a share of the screen, not pixels.
void DynamicActionTargetTrigger::OnAsyncTouch(Platform::Vector2 touchPoint) {
    if (!GetSceneObject() || !Enabled() || !IsActive() || _isActionStarted) return;
    auto* camera = MainCamera();
    if (!camera || !_displacedTransform) return;
    Platform::Vector3 viewport = camera->WorldToViewportPoint(_displacedTransform->Position());
    if (glm::distance(Platform::Vector2(viewport.x, viewport.y), touchPoint) > c_maxDistance) return;
    if (_isActionStarted || _isDestroyed) return;
    // Set before RemoveDot, so Update neither draws a new dot nor starts the tutorial while the
    // shot is under way.
    _isActionStarted = true;
    if (_audioController) _audioController->PlayClickTargetSound();
    RemoveDot();
    auto target = std::make_shared<DotShootingTarget>(_graphicsController.Get(), _audioController.Get(),
                                                      _target->GetSceneObject(), true, 1.0f);
    if (auto* shooting = FindShootingComponent())
        shooting->Shoot(TargetCheckResult(ShootingTargetStatus::Succeeded, target, std::nullopt), true);
    // The step ends only after c_duration, which leaves the details visible and a slowed rail slow
    // for that long.
    Platform::Ref<DynamicActionTargetTrigger> self = this;
    Scheduler::Instance().StartAfter(
        c_duration,
        [self] {
            if (self) self->StopStep();
        },
        false);
}

// Common end for a shot, a passed target and a reset. The rail is sped up only if the tutorial
// slowed it, and clearing the flag keeps a second call from doing it again.
void DynamicActionTargetTrigger::StopStep() {
    RemoveDot();
    _isActionStarted = false;
    if (_target) _target->ShowDetails(false);
    if (_isTutorialStarted) {
        _isTutorialStarted = false;
        if (_railController) _railController->Accelerate(c_duration);
    }
}

void DynamicActionTargetTrigger::OnReset() {
    StopStep();
    // Must follow StopStep, whose RemoveDot sets this flag; the other way round the target would
    // stay dead after the reset.
    _isDestroyed = false;
    _wasRendered = false;
}

}  // namespace Zephon::Logic::ActionZones::DynamicAction
