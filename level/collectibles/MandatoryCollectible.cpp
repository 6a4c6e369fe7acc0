/*
 * Ends the attempt when the ship leaves a required collectible behind. The exit callbacks lead to
 * Passed, which stops the rail, turns the camera to the collectible, shows a hint and schedules
 * EndAttempt. That restores the camera and reports the game over. The _gameOver handle marks the
 * wait between the two, and OnDestroy uses it to tell whether the camera still has to be restored.
 */
#include "level/collectibles/MandatoryCollectible.h"

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/collectibles/CollectibleToPlayer.h"
#include "level/collision/ShipContact.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "platform/core/Debug.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::Behaviours {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::MandatoryCollectible);

using ::Thornquill::StageCore::Timers::Scheduler;

namespace {
// Null when there is no main follower or no ship; callers then leave the camera alone.
PlayerData* ShipData() {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    auto* ship = follower ? follower->Player() : nullptr;
    return ship ? &ship->GetPlayerData() : nullptr;
}
}  // namespace

void MandatoryCollectible::Awake() {
    // Without this parent Passed returns at once, so the missing collectible is logged here but
    // can never end the attempt.
    _collectible = GetSceneObject()->GetComponentInParent<CollectibleToPlayer>();
    if (!_collectible)
        Platform::Debug::LogError("Mandatory collectible did not find collectible parent. " +
                                  ::Thornquill::StageCore::ComponentExtensions::GetFullName(GetSceneObject()->GetTransform()));
}

void MandatoryCollectible::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    if (!scriptContainer) return;
    scriptContainer->Take(_railController, _logicController, _graphicsController);
}

// Leaving, not entering, is what counts: until then the ship can still pick the collectible up.
void MandatoryCollectible::OnTriggerExit(Platform::Collider* other) { Passed(BelongsToShip(other)); }
void MandatoryCollectible::OnCollisionExit(const Platform::Collision& collision) { Passed(BelongsToShip(collision)); }

void MandatoryCollectible::Passed(bool byShip) {
    CollectibleToPlayer* collectible = _collectible.Get();
    if (!collectible || !byShip || collectible->IsCollected()) return;
    if (_railController) _railController->SetRailTimeScale(0.0f);
    if (PlayerData* data = ShipData()) {
        // Needs no null test, because ShipData has just reached the ship through the same
        // instance.
        auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
        Platform::Transform* along = follower->FollowerTransform() ? follower->FollowerTransform()
                                                                   : follower->GetSceneObject()->GetTransform();
        data->CameraTarget = collectible->GetSceneObject()->GetTransform();
        // Puts the camera 5 units back against the direction of travel: a forward of (0, 0, 1)
        // gives (0, 0, -5).
        data->CameraOffset = along->Forward() * -5.0f;
    }
    const Platform::Vector3 at = collectible->GetSceneObject()->GetTransform()->Position() + Platform::Vec::Up * 0.2f;
    if (auto* graphics = _graphicsController.Get()) _text = graphics->DrawText(at, c_hint, Platform::Color::White(), 0.05f);
    // The delayed call tests this reference, as the level copy may be destroyed during the wait.
    Platform::Ref<MandatoryCollectible> self = this;
    _gameOver = Scheduler::Instance().StartAfter(
        c_gameOverDelay,
        [self] {
            if (self) self->EndAttempt();
        },
        true);
}

void MandatoryCollectible::RestoreCamera() {
    if (PlayerData* data = ShipData()) {
        data->CameraTarget = nullptr;
        data->CameraOffset = Platform::Vector3(0.0f);
    }
    if (_text) _text->Destroy();
    // Cleared so that a second call does not destroy the same text again.
    _text = nullptr;
}

void MandatoryCollectible::EndAttempt() {
    // Cleared first, so that an OnDestroy following from the game over finds no wait and leaves
    // the camera alone.
    _gameOver = nullptr;
    RestoreCamera();
    if (auto* logic = _logicController.Get()) logic->GameOver();
}

// A reload during the wait clears the scheduler and destroys this copy of the level: the camera
// must not stay turned to a collectible that is gone.
void MandatoryCollectible::OnDestroy() {
    // With no wait pending, the camera may be serving something else and must not be touched.
    if (!_gameOver) return;
    _gameOver = nullptr;
    RestoreCamera();
}

}  // namespace Zephon::Logic::Behaviours
