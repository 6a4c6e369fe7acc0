/*
 * Declares a collectible whose state rests on two flags, _flying and _collected, both false while
 * it lies still. Contacts or an outside call to MoveToPlayer start the flight, UpdateByController
 * carries it on, and Collect ends it. OnReset is the one way back to rest. The controllers come
 * from Load and may be empty, so their users test them first.
 */
#pragma once
#include <memory>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace Platform {
class Transform;
}

namespace Zephon::Logic::Behaviours {

// A shard: spins where it lies until the ship touches it (or it is released by a destroyed
// enemy), then flies to the ship along a bent path and is counted.
class CollectibleToPlayer : public Platform::Behaviour,
                            public ::Thornquill::StageCore::IResetableBehaviour,
                            public ::Thornquill::StageCore::ObjectPooling::IPoolUser,
                            public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    using Platform::Component::GetComponent;
    static constexpr const char* c_collectedEffectName = "CollectedEffect";
    // Units per second, measured against the distance at the start of the flight.
    static constexpr float c_collectableSpeed = 40.0f;
    // A quarter of the flight speed, so the bend parameter has come to 0.25 when the flight ends.
    static constexpr float c_collectableBendSpeed = 10.0f;
    static constexpr float c_spinDegreesPerSecond = 100.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { OnReset(); }
    void OnTriggerEnter(Platform::Collider* other) override;
    void OnCollisionEnter(const Platform::Collision& collision) override;

    std::vector<::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo> GetPoolInfos() override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void MoveToPlayer();
    // Meant for one call a frame, since each call adds the frame's delta time to the spin and the
    // flight.
    void UpdateByController();
    void OnReset() override;

    bool IsCollected() const { return _collected; }
    // Stays true after a completed flight until OnReset, so ask IsCollected to tell the two apart.
    bool IsFlying() const { return _flying; }
    const ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr& PooledObject() const { return _pooledObject; }
    // A handle set here makes Collect return the object to the pool instead of hiding it, so it
    // must be set before the pick-up.
    void SetPooledObject(::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr value) {
        _pooledObject = std::move(value);
    }
    Platform::Transform* Shard() const { return _shardTransform.Get(); }

private:
    void Collect();
    void FindShard();

    // The flight moves this child and leaves the collectible's own transform in place.
    Platform::Ref<Platform::Transform> _shardTransform;
    Platform::Ref<Platform::Transform> _targetTransform;
    bool _flying = false;
    bool _collected = false;
    Platform::Vector3 _targetOffset{0.0f};
    Platform::Quaternion _randomRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Platform::Vector3 _startPosition{0.0f};
    ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr _pooledObject;
    float _elapsedTime = 0.0f;
    // At least 1 during a flight towards a target, as UpdateByController divides by it.
    float _initialDistance = 0.0f;
    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
    Platform::Ref<::Zephon::Logic::Controllers::CollectibleController> _collectibleController;
};

}  // namespace Zephon::Logic::Behaviours
