/*
 * Keeps the score and the count of shards in a level, steps the driven collectibles, and rewinds
 * both numbers to a snapshot. Load fills the list from the scene, Add and Drive extend it, and
 * Update prunes and steps it. Checkpoints and revives have separate score and count pairs, so a
 * revive can bring back what a checkpoint reset has just undone. The resets change the numbers and
 * leave the list alone.
 */
#include "level/controllers/CollectibleController.h"

#include <algorithm>

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/collectibles/CollectibleToPlayer.h"
#include "platform/core/SceneObject.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::Controllers {

using ::Zephon::Logic::Behaviours::CollectibleToPlayer;

void CollectibleController::Load(::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool,
                                 ::Zephon::Graphics::GraphicsController* graphicsController,
                                 Platform::Transform* mainContainer) {
    _objectPool = objectPool;
    _graphicsController = graphicsController;
    _collectibles.clear();
    if (mainContainer)
        for (auto* collectible : mainContainer->GetComponentsInChildren<CollectibleToPlayer>(false))
            _collectibles.emplace_back(collectible);
    _shardletCount = static_cast<int>(_collectibles.size());
    // The first collectible's pool needs stand for the whole list, so a level without collectibles
    // at load requires nothing here.
    if (!_collectibles.empty() && objectPool)
        for (const auto& need : _collectibles.front()->GetPoolInfos())
            objectPool->Require(need.TemplateName(), 20, "CollectibleController");
    _initialCount = _shardletCount;
    _currentScore = 0;
    _lastCheckpointScore = 0;
    _lastCheckpointCount = _shardletCount;
}

void CollectibleController::Add(CollectibleToPlayer* collectible) {
    Drive(collectible);
    ++_shardletCount;
}

void CollectibleController::Drive(CollectibleToPlayer* collectible) {
    if (!collectible) return;
    // A second entry for the same shard would step it twice per Update, so one that is still
    // listed is left as it is.
    for (const auto& held : _collectibles)
        if (held.Get() == collectible) return;
    _collectibles.emplace_back(collectible);
}

void CollectibleController::Update() {
    // Collectibles of a destroyed dynamic part drop out here.
    std::erase_if(_collectibles, [](const Platform::Ref<CollectibleToPlayer>& c) { return !c; });
    // Indexing with a fresh size() stays valid if a step appends to the list, where an iterator
    // could dangle.
    for (size_t i = 0; i < _collectibles.size(); ++i)
        if (auto* collectible = _collectibles[i].Get()) collectible->UpdateByController();
}

void CollectibleController::SetCurrentScore(int value) {
    _currentScore = std::min(value, _shardletCount);
    if (auto* graphics = _graphicsController.Get()) graphics->UpdateShardletCount(_currentScore);
}

void CollectibleController::StoreCheckpoint() {
    _lastCheckpointScore = _currentScore;
    _lastCheckpointCount = _shardletCount;
}

// The count comes back before the score: the score is capped at the count, and a snapshot taken
// after shards were spawned holds a score above the count the reload left.
void CollectibleController::ResetToCheckpoint() {
    _shardletCount = _lastCheckpointCount;
    SetCurrentScore(_lastCheckpointScore);
}

void CollectibleController::StoreForRevive() {
    _lastReviveScore = _currentScore;
    _lastReviveCount = _shardletCount;
}

void CollectibleController::ResetForRevive() {
    // Count first, as in ResetToCheckpoint: with 12 of 12 stored and the count still at 10, the
    // score would be cut to 10.
    _shardletCount = _lastReviveCount;
    SetCurrentScore(_lastReviveScore);
}

void CollectibleController::ResetToStart() {
    SetCurrentScore(0);
    _shardletCount = _initialCount;
    // Both snapshot pairs are cleared too, so a later ResetToCheckpoint or ResetForRevive gives 0
    // of _initialCount.
    _lastCheckpointScore = _lastReviveScore = 0;
    _lastCheckpointCount = _lastReviveCount = _initialCount;
}

}  // namespace Zephon::Logic::Controllers
