#include "level/controllers/CollectibleController.h"

#include <algorithm>

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::Controllers {

// The level's placed collectibles come with the collectibles themselves; until then a level
// counts none and reserves no collectible instances.
void CollectibleController::Load(::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool,
                                 ::Zephon::Graphics::GraphicsController* graphicsController, Platform::Transform*) {
    _objectPool = objectPool;
    _graphicsController = graphicsController;
    _shardletCount = 0;
    _initialCount = _shardletCount;
    _currentScore = 0;
    _lastCheckpointScore = 0;
    _lastCheckpointCount = _shardletCount;
}

void CollectibleController::SetCurrentScore(int value) { _currentScore = std::min(value, _shardletCount); }

void CollectibleController::StoreCheckpoint() {
    _lastCheckpointScore = _currentScore;
    _lastCheckpointCount = _shardletCount;
}

void CollectibleController::ResetToCheckpoint() {
    SetCurrentScore(_lastCheckpointScore);
    _shardletCount = _lastCheckpointCount;
}

void CollectibleController::StoreForRevive() {
    _lastReviveScore = _currentScore;
    _lastReviveCount = _shardletCount;
}

void CollectibleController::ResetForRevive() {
    SetCurrentScore(_lastReviveScore);
    _shardletCount = _lastReviveCount;
}

void CollectibleController::ResetToStart() {
    SetCurrentScore(0);
    _shardletCount = _initialCount;
    _lastCheckpointScore = _lastReviveScore = 0;
    _lastCheckpointCount = _lastReviveCount = _initialCount;
}

}  // namespace Zephon::Logic::Controllers
