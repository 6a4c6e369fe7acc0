#pragma once
#include <array>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Zephon::Logic::ActionZones::Enemies {

// Places the LoadedEnemy holders of its subtree on random free slots of an area in the
// formation's right and up directions.
class EnemyAreaFormationBehaviour : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    static constexpr float c_frustumX = 9.0f;
    static constexpr float c_frustumY = 8.0f;
    static constexpr float c_marginBottom = 2.0f;
    static constexpr float c_maxDepth = 2.0f;

    void Awake() override;
    void OnReset() override;
    void Fields(Platform::FieldVisitor& v) override;

    const std::vector<int>& EnemyTemplates() const { return _enemyTemplates; }
    bool RotateTowardsPlayer() const { return _rotateTowardsPlayer; }
    void SetRotateTowardsPlayer(bool value) { _rotateTowardsPlayer = value; }
    bool RandomizeOnRestart() const { return _randomizeOnRestart; }
    void SetRandomizeOnRestart(bool value) { _randomizeOnRestart = value; }
    bool IsDirty = false;

    // The slots of the area, x first.
    std::vector<Platform::Vector2> Slots() const;
    void ApplyPositions();

private:
    Platform::Vector2 _minSpread{3.0f, 5.0f};
    Platform::Rect _area{-c_frustumX / 2.0f, -c_marginBottom, c_frustumX, c_frustumY - c_marginBottom};
    std::vector<int> _enemyTemplates;
    bool _rotateTowardsPlayer = false;
    bool _randomizeOnRestart = true;
};

// Places the LoadedEnemy holders of its subtree on the cells of the ship's position grid, each
// pushed outward by a random part of its cell's offset.
class EnemyGridFormationBehaviour : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    void Awake() override;
    void OnReset() override;
    void Fields(Platform::FieldVisitor& v) override;

    const std::vector<int>& EnemyGrid() const { return _enemyGrid; }
    float EnemyGridSize() const { return _enemyGridSize; }
    float EnemyGridTurbulence() const { return _enemyGridTurbulence; }
    void SetEnemyGridTurbulence(float value) { _enemyGridTurbulence = value; }
    bool RotateTowardsPlayer() const { return _rotateTowardsPlayer; }
    bool RandomizeOnRestart() const { return _randomizeOnRestart; }
    void SetRandomizeOnRestart(bool value) { _randomizeOnRestart = value; }
    bool IsDirty = false;

    void ApplyPositions();

private:
    std::vector<int> _enemyGrid = std::vector<int>(6, 0);
    float _enemyGridSize = 2.4f;
    float _enemyGridTurbulence = 0.5f;
    bool _rotateTowardsPlayer = true;
    bool _randomizeOnRestart = true;
};

}  // namespace Zephon::Logic::ActionZones::Enemies
