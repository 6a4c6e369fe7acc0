#pragma once
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Transform;
}
namespace Thornquill::StageCore::ObjectPooling {
class ObjectPool;
}
namespace Zephon::Graphics {
class GraphicsController;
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
    int _currentScore = 0;
    int _shardletCount = 0;
    int _initialCount = 0;
    int _lastCheckpointScore = 0, _lastCheckpointCount = 0;
    int _lastReviveScore = 0, _lastReviveCount = 0;
};

}  // namespace Zephon::Logic::Controllers
