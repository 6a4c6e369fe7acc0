#pragma once
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "level/controllers/ControllerDeclarations.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Transform;
}
namespace Zephon::Logic::Behaviours {
class CollectibleToPlayer;
}

namespace Zephon::Logic::Controllers {

// The player's score of collectibles in this run and the level's count of them, with the
// snapshots that checkpoints and revives go back to.
class CollectibleController : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    void Load(::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool,
              ::Zephon::Graphics::GraphicsController* graphicsController, Platform::Transform* mainContainer);

    int CurrentScore() const { return _currentScore; }
    // Capped at the level's count.
    void SetCurrentScore(int value);
    int ShardletCount() const { return _shardletCount; }
    void SetShardletCount(int value) { _shardletCount = value; }
    // A collectible added to the level after its load (spawned by a destroyed enemy).
    void AddCollectible() { ++_shardletCount; }
    // A spawned collectible: driven from now on (once, however often it is spawned) and counted.
    void Add(::Zephon::Logic::Behaviours::CollectibleToPlayer* collectible);
    // Drives a collectible without counting it: one of a rebuilt dynamic part, already counted.
    void Drive(::Zephon::Logic::Behaviours::CollectibleToPlayer* collectible);
    // One step of every driven collectible's spin and flight.
    void Update() override;
    size_t DrivenCount() const { return _collectibles.size(); }
    void CollectedCollectible() { SetCurrentScore(_currentScore + 1); }

    void StoreCheckpoint();
    void ResetToCheckpoint();
    void OnReset() override { ResetToCheckpoint(); }
    void StoreForRevive();
    void ResetForRevive();
    void ResetToStart();

    int InitialCount() const { return _initialCount; }

private:
    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    std::vector<Platform::Ref<::Zephon::Logic::Behaviours::CollectibleToPlayer>> _collectibles;
    int _currentScore = 0;
    int _shardletCount = 0;
    int _initialCount = 0;
    int _lastCheckpointScore = 0, _lastCheckpointCount = 0;
    int _lastReviveScore = 0, _lastReviveCount = 0;
};

}  // namespace Zephon::Logic::Controllers
