/*
 * Runs the ship's life from start to death and reset. Awake collects the components in execution
 * order, Start hands them the shared PlayerData, and from then on Update drives them each frame
 * and passes on a change of mode. A contact leads through ContactCheck to Kill, which slows time,
 * starts the camera animation and hands the ship to the graphics controller. WasDestroyed then
 * ends those effects and reports the death to the logic controller after a delay. OnReset clears
 * the death flags and initialises the same components again, so one ship object serves several
 * attempts.
 */
#include "level/ship/PlayerBehaviour.h"

#include <algorithm>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/effects/Shaker.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/script/StageLayer.h"
#include "spline/curves/MainContainer.h"

namespace Zephon::Logic::Behaviours {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::PlayerBehaviour);

using ::Thornquill::StageCore::Timers::Scheduler;
using Platform::Debug;

namespace {
::Zephon::Graphics::Shaker* MainCameraShaker() {
    // Looked up afresh on each call, so a change of main camera is followed. Null when there is no
    // main camera or no Shaker at or above it, which both callers check.
    Platform::Camera* camera = Platform::Camera::Main();
    return camera ? camera->GetComponentInParent<::Zephon::Graphics::Shaker>() : nullptr;
}
}  // namespace

void AbstractShipComponent::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (!container) return;
    container->Take(_mainContainer, _objectPool, _graphicsController, _audioController, _timeController,
                    _railController, _difficultyController);
}

void PlayerBehaviour::Awake() {
    _collectableLayer = ::Zephon::Data::LayerMapping::GetLayerIndexByName(::Zephon::Data::StageLayer::Collectable);
    GatherComponents();
    _componentsInitialized = false;
    _isDestroyed = false;
    _animator = GetSceneObject()->GetComponentInChildren<Platform::Animator>(true);
    if (!_animator) Debug::LogError("Animator not found but required");
}

void PlayerBehaviour::GatherComponents() {
    auto components = GetComponents<AbstractShipComponent>();
    // The stable sort keeps components with equal ExecutionOrder in the order GetComponents
    // returned them, so their updates do not change places.
    std::stable_sort(components.begin(), components.end(),
                     [](auto* a, auto* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
    _shipComponents.assign(components.begin(), components.end());
    _inputReceivers.clear();
    // Filled from the sorted list, so input reaches the receivers in the same order as updates.
    // Only components that pass this cast get in, which the relays below rely on.
    for (auto* c : components)
        if (dynamic_cast<IAsyncInputReceiver*>(c)) _inputReceivers.emplace_back(c);
}

void PlayerBehaviour::Start() {
    Debug::Log("Ship components initialized: " + std::to_string(_shipComponents.size()));
    // The components get a plain pointer while the ship keeps ownership. The flag is set only
    // after the loop, so Update cannot run a component that has not been initialised.
    for (auto& c : _shipComponents)
        if (c) c->InitComponent(_playerData.get());
    _componentsInitialized = true;
}

void PlayerBehaviour::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    if (!container) return;
    container->Take(_graphicsController, _logicController, _timeController, _railController);
}

void PlayerBehaviour::Update() {
    // The blink comes before the initialisation check, so it also runs while the components are
    // still waiting for Start.
    if (IsInvincible()) {
        if (!_renderersFetched) {
            for (auto* r : GetSceneObject()->GetComponentsInChildren<Platform::Renderer>(true)) _renderers.emplace_back(r);
            _renderersFetched = true;
        }
        if (!_blink) _blink = std::make_unique<::Zephon::Graphics::Behaviours::WobbleValue>(1.0f, 1.0f, false, true);
        _blink->Wobble(1.0f, 5.0f);
        // Turns the wobbling value into plain on or off: 0.7 shows the ship, 0.5 or 0.3 hides it.
        _renderersEnabled = _blink->Value() > 0.5f;
        for (auto& r : _renderers)
            if (r) r->SetEnabled(_renderersEnabled);
    } else if (!_renderersEnabled && _renderersFetched) {
        // Invincibility can run out while the blink has the ship hidden. This branch shows it
        // again once, and the flag then keeps it from running every frame.
        _renderersEnabled = true;
        for (auto& r : _renderers)
            if (r) r->SetEnabled(true);
    }
    if (!_componentsInitialized) return;
    for (auto& c : _shipComponents)
        if (c) c->UpdateComponent();
    // Checked after the updates, so a mode change made by a component reaches all of them in the
    // same frame.
    if (_lastOffensive != _playerData->IsOffensive) RefreshMode();
}

void PlayerBehaviour::RefreshMode() {
    // Stored before the components are told, so a switch made inside ShipModeSwitched still
    // differs from it and is picked up by the next Update.
    _lastOffensive = _playerData->IsOffensive;
    if (_animator) _animator->SetBool("IsOffensive", _lastOffensive);
    if (!_componentsInitialized) return;
    for (auto& c : _shipComponents)
        if (c) c->ShipModeSwitched();
}

void PlayerBehaviour::ContactCheck(const Platform::Collision& collision) {
    Platform::SceneObject* other = collision.collider ? collision.collider->GetSceneObject() : collision.sceneObject;
    // Collectables, suppressed collisions and invincibility each make a contact harmless. As
    // contacts are also checked while they last, one that began under invincibility kills as soon
    // as that ends, if the ship still touches.
    if (!other || other->Layer() == _collectableLayer || _playerData->SupressCollision || IsInvincible()) return;
    Debug::Log("Collision between: " + ::Thornquill::StageCore::ComponentExtensions::GetFullName(other->GetTransform()));
    Kill();
}

void PlayerBehaviour::Kill() {
    // Enter and stay contacts can report the same crash repeatedly; only the first one starts the
    // kill, until OnReset clears the flag.
    if (_isDestroyed) return;
    Debug::Log("Kill player");
    if (_railController) _railController->StopImmediatly();
    if (auto* shaker = MainCameraShaker()) shaker->Shake(0.2f, 0.5f);
    if (_timeController) _timeController->SetTimeScale(0.1f);
    Platform::Vector3 base = _playerData->CameraOffset;
    PlayerData* data = _playerData.get();
    // The task may outlive the ship, and data belongs to the ship. Testing self first keeps the
    // callback from writing through a dangling pointer.
    Platform::Ref<PlayerBehaviour> self = this;
    _killAnimation = Scheduler::Instance().StartContinous(
        0.5f,
        [self, data, base](float t) {
            // Blends from the offset at the moment of death towards one unit up: from a zero base,
            // t = 0.5 gives a height of 0.5.
            if (self) data->CameraOffset = Platform::Lerp(base, Platform::Vec::Up, t);
        },
        false);
    if (_graphicsController) _graphicsController->HandleDestruction(GetSceneObject());
    _isDestroyed = true;
    // Update goes on running the components after death, so they have to read these flags
    // themselves, as MovementTutorialComponent does with IsDead.
    _playerData->IsMovementEnabled = false;
    _playerData->IsDead = true;
}

void PlayerBehaviour::WasDestroyed() {
    Debug::Log("player destroyed");
    if (!_isDestroyed) return;
    // Stopped before the offset is cleared, otherwise a later step of the animation would write
    // over the zero.
    if (_killAnimation) _killAnimation->Stop();
    _playerData->CameraOffset = Platform::Vector3(0.0f);
    if (auto* shaker = MainCameraShaker()) shaker->StopShaking();
    // The callback holds its own reference to the controller and does not touch the ship, so it
    // still works if the ship is gone when the delay ends.
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> logic = _logicController;
    Scheduler::Instance().StartAfter(
        0.4f,
        [logic] {
            if (logic) logic->PlayerDead();
        },
        false);
}

void PlayerBehaviour::MakeInvincible(int forSeconds) {
    // A new call replaces the running window and does not add to it: 3 seconds granted at 10 last
    // until 13, but a further call for 1 second at 11 ends it at 12.
    _invincibilityStart = Platform::Time::TimeSinceStart();
    _invincibilityDuration = forSeconds;
}

bool PlayerBehaviour::IsInvincible() const {
    // With the initial start and duration of 0 this is false, so a ship is vulnerable until
    // MakeInvincible is called.
    return Platform::Time::TimeSinceStart() - _invincibilityStart < static_cast<float>(_invincibilityDuration);
}

void PlayerBehaviour::OnReset() {
    _isDestroyed = false;
    // The flags are restored before InitComponent so that the components start from a living,
    // defensive ship.
    _playerData->IsOffensive = false;
    _playerData->IsMovementEnabled = true;
    _playerData->IsDead = false;
    _playerData->SupressCollision = false;
    for (auto& c : _shipComponents)
        if (c) c->InitComponent(_playerData.get());
    // Called directly because the comparison in Update would miss a ship that was already
    // defensive. The update pass after it brings the components up to date without waiting for the
    // next frame.
    RefreshMode();
    for (auto& c : _shipComponents)
        if (c) c->UpdateComponent();
}

void PlayerBehaviour::OnAsyncTouch(Platform::Vector2 touchPoint) {
    for (auto& r : _inputReceivers)
        if (auto* c = r.Get()) dynamic_cast<IAsyncInputReceiver*>(c)->OnAsyncTouch(touchPoint);
}

void PlayerBehaviour::OnAsyncShape(const std::vector<ShapeKind>& possibleShapes,
                                   const std::vector<Platform::Vector2>& touchSamples) {
    for (auto& r : _inputReceivers)
        if (auto* c = r.Get()) dynamic_cast<IAsyncInputReceiver*>(c)->OnAsyncShape(possibleShapes, touchSamples);
}

}  // namespace Zephon::Logic::Behaviours
