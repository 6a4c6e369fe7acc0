/*
 * Runs a collectible from rest to pick-up. Load stores the controllers, and OnEnable resets the
 * state and joins the controller that drives it. A touch by the ship calls MoveToPlayer, which
 * fixes the start, the target and the distance; UpdateByController then moves the shard until
 * Collect reports it, plays an effect and returns the object to its pool or hides it. OnReset
 * undoes all of this, so the same object can be collected again.
 */
#include "level/collectibles/CollectibleToPlayer.h"

#include <algorithm>

#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/collision/ShipContact.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Random.h"
#include "platform/media/ParticleSystem.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/effects/ColorPickers.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::Behaviours {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::CollectibleToPlayer);

using ::Thornquill::StageCore::SceneObjectExtensions;
using ::Thornquill::StageCore::ObjectPooling::ObjectPool;
using ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
using ::Thornquill::StageCore::Timers::Scheduler;

void CollectibleToPlayer::Awake() { FindShard(); }

// Takes the first active child as the shard and puts it back to its neutral local pose, because a
// flight leaves it wherever the ship was. With no active child the reference is empty and
// UpdateByController does nothing.
void CollectibleToPlayer::FindShard() {
    Platform::Transform* own = GetSceneObject()->GetTransform();
    Platform::Transform* shard = nullptr;
    for (int i = 0; i < own->ChildCount() && !shard; ++i) {
        Platform::Transform* child = own->GetChild(i);
        if (child && child->GetSceneObject()->ActiveSelf()) shard = child;
    }
    _shardTransform = shard;
    if (!shard) return;
    shard->SetLocalPosition(Platform::Vector3(0.0f));
    shard->SetLocalRotation(Platform::QuatIdentity());
    shard->SetLocalScale(Platform::Vector3(1.0f));
}

void CollectibleToPlayer::OnEnable() {
    OnReset();
    // A rebuilt copy of the level's dynamic part comes alive after the controller gathered its
    // collectibles at load; it joins the driven ones here.
    if (auto* controller = _collectibleController.Get()) controller->Drive(this);
}

void CollectibleToPlayer::OnTriggerEnter(Platform::Collider* other) {
    // MoveToPlayer does not test these flags itself and would start the flight anew, so further
    // contacts are dropped here.
    if (!_flying && !_collected && BelongsToShip(other)) MoveToPlayer();
}

void CollectibleToPlayer::OnCollisionEnter(const Platform::Collision& collision) {
    if (!_flying && !_collected && BelongsToShip(collision)) MoveToPlayer();
}

// Names the same effect that Collect later takes from the pool, so the two must keep using one
// constant.
std::vector<SpecificPoolUserInfo> CollectibleToPlayer::GetPoolInfos() { return {SpecificPoolUserInfo(c_collectedEffectName, 1)}; }

void CollectibleToPlayer::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    // Without a container the references stay as they are, and Collect skips the controllers it
    // does not have.
    if (!scriptContainer) return;
    scriptContainer->Take(_objectPool, _audioController, _logicController, _graphicsController, _difficultyController,
                          _collectibleController);
    if (_difficultyController && _difficultyController->IsUltraHard()) {
        namespace Pickers = ::Zephon::Graphics::Behaviours;
        if (auto* flare = GetComponentInChildren<Pickers::CollectibleFlareColorPicker>(true)) flare->SetUltraHardColor();
        if (auto* core = GetComponentInChildren<Pickers::CollectibleCoreColorPicker>(true)) core->SetUltraHardColor();
    }
}

void CollectibleToPlayer::MoveToPlayer() {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    auto* ship = follower ? follower->Player() : nullptr;
    Platform::Transform* shard = _shardTransform.Get();
    // Set before the target is known, so that even a shard without a ship to fly to ignores later
    // contacts.
    _flying = true;
    _startPosition = shard ? shard->Position() : GetSceneObject()->GetTransform()->Position();
    _targetTransform = ship ? ship->GetSceneObject()->GetTransform() : nullptr;
    _targetOffset = Platform::Vector3(0.0f);
    _randomRotation = Platform::Random::RotationUniform();
    _elapsedTime = 0.0f;
    if (!_targetTransform) return;  // hovers until reset
    _initialDistance = Platform::Distance(_startPosition, _targetTransform->Position());
    // So close to the ship the shard is collected at once. This also keeps the divisor in
    // UpdateByController at 1 or more, even if both positions are equal.
    if (_initialDistance < 1.0f) {
        _flying = false;
        Collect();
    }
}

void CollectibleToPlayer::UpdateByController() {
    Platform::Transform* shard = _shardTransform.Get();
    if (!shard) return;
    const float delta = Platform::Time::DeltaTime();
    // The spin comes before the flight test, so a resting shard turns too: 0.02 s adds 2 degrees.
    shard->Rotate(Platform::Vec::Up, delta * c_spinDegreesPerSecond, Platform::Space::Self);
    Platform::Transform* target = _targetTransform.Get();
    if (!_flying || !target || _collected) return;
    _elapsedTime += delta;
    // The flight time depends only on the distance at the start: from 20 units away, t reaches 1
    // after 0.5 s, when tBend is 0.25. The end point is read anew at every call, so the shard
    // still meets a ship that has moved on.
    const float t = _elapsedTime * c_collectableSpeed / _initialDistance;
    const float tBend = _elapsedTime * c_collectableBendSpeed / _initialDistance;
    shard->SetPosition(::Thornquill::StageCore::PseudoCurve::CreateFromTo(_startPosition, target->Position() + _targetOffset,
                                                                          _randomRotation, t, tBend)
                           .CurrentPosition);
    if (t >= 1.0f) Collect();
}

void CollectibleToPlayer::Collect() {
    // Keeps one pick-up from being counted twice.
    if (_collected) return;
    _collected = true;
    if (auto* graphics = _graphicsController.Get()) graphics->CollectedCollectible();
    if (auto* logic = _logicController.Get()) logic->CollectedCollectible();
    if (auto* audio = _audioController.Get()) audio->CollectedCollectible();

    ObjectPool* pool = _objectPool.Get();
    Platform::Transform* shard = _shardTransform.Get();
    Platform::Transform* at = shard ? shard : GetSceneObject()->GetTransform();
    // The pool is asked first, so a shortage costs only the effect and a warning, while the
    // pick-up itself still counts.
    if (pool && pool->Has(c_collectedEffectName) && pool->HasFree(c_collectedEffectName)) {
        auto reserved = pool->Get(c_collectedEffectName);
        Platform::SceneObject* effect = reserved ? reserved->Instance() : nullptr;
        if (effect) {
            effect->GetTransform()->SetPositionAndRotation(at->Position(), at->Rotation());
            effect->SetActive(true);
            auto* particles = effect->GetComponentInChildren<Platform::ParticleSystem>(true);
            float lifetime = 1.0f;
            if (particles) {
                particles->Play();
                // The effect goes back after at most 1 second: a duration of 3 is cut to 1, one of
                // 0.4 stays. Without particles it is 1.
                lifetime = std::min(1.0f, particles->Main().duration);
            }
            Platform::Ref<ObjectPool> poolRef = pool;
            Scheduler::Instance().StartAfter(
                lifetime,
                [poolRef, reserved] {
                    // The task holds the pool and the handle but not this collectible, which may
                    // be reset or reused meanwhile. The tests cover a pool that is gone and an
                    // effect already returned.
                    if (poolRef && !reserved->IsReleased()) poolRef->Release(reserved);
                },
                true);
        }
    } else {
        Platform::Debug::LogWarning("Did not find enough collected particle effects");
    }

    if (_pooledObject) {
        // The member is emptied before the release, so code that the release sets off finds no
        // handle to return a second time. Nothing may use this object's state after it.
        auto reserved = std::move(_pooledObject);
        _pooledObject = nullptr;
        if (pool && !reserved->IsReleased()) pool->Release(reserved);
    } else {
        // An object without a pool handle stays in place, unseen and untouchable, until OnReset
        // enables both again.
        SceneObjectExtensions::EnableRenderers(GetSceneObject(), false);
        SceneObjectExtensions::EnableColliders(GetSceneObject(), false);
    }
}

// Runs on enabling and on disabling as well. It leaves the pool handle alone, so a handle set
// before the object is enabled is still there for Collect.
void CollectibleToPlayer::OnReset() {
    _flying = false;
    _collected = false;
    _elapsedTime = 0.0f;
    _targetOffset = Platform::Vector3(0.0f);
    _targetTransform = nullptr;
    FindShard();
    SceneObjectExtensions::EnableRenderers(GetSceneObject(), true);
    SceneObjectExtensions::EnableColliders(GetSceneObject(), true);
}

}  // namespace Zephon::Logic::Behaviours
