/*
 * Spreads the enemy holders below a formation object over computed positions, on waking and again
 * on each reset while randomizing is switched on. The area variant builds a list of slots and
 * deals them out at random without repeats, adding a random depth. The grid variant derives a cell
 * from each enemy's id and varies only how far the enemy is pushed outward. Both turn the enemies
 * by the same facing rule.
 */
#include "encounters/zones/enemies/EnemyFormations.h"

#include "encounters/zones/offensive/EnemyHooks.h"
#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "level/grid/GridCalculator.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

namespace Zephon::Logic::ActionZones::Enemies {

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::Enemies::EnemyAreaFormationBehaviour);
VELKORIA_COMPONENT(Zephon::Logic::ActionZones::Enemies::EnemyGridFormationBehaviour);

namespace {
// Multiplying the half turn on the right applies it about the formation's own up axis, so a tilted
// formation keeps its tilt. A formation with a yaw of 30 degrees gives its enemies 210 when they
// are to face the player, otherwise 30.
Platform::Quaternion FacingOf(const Platform::Transform* formation, bool rotateTowardsPlayer) {
    Platform::Quaternion rotation = formation->Rotation();
    if (rotateTowardsPlayer) rotation = rotation * glm::angleAxis(glm::radians(180.0f), Platform::Vector3(0, 1, 0));
    return rotation;
}
}  // namespace

// -- area

void EnemyAreaFormationBehaviour::Fields(Platform::FieldVisitor& v) {
    v("_minSpread", _minSpread);
    v("_area", _area);
    v("_enemyTemplates", _enemyTemplates);
    v("_rotateTowardsPlayer", _rotateTowardsPlayer);
    v("_randomizeOnRestart", _randomizeOnRestart);
}

// With the flag off, neither waking nor a reset moves anything, and the enemies stay where the
// level put them.
void EnemyAreaFormationBehaviour::Awake() {
    if (_randomizeOnRestart) ApplyPositions();
}

void EnemyAreaFormationBehaviour::OnReset() {
    if (_randomizeOnRestart) ApplyPositions();
}

std::vector<Platform::Vector2> EnemyAreaFormationBehaviour::Slots() const {
    std::vector<Platform::Vector2> slots;
    // A spread of zero or less would never leave the area.
    if (_minSpread.x <= 0.0f || _minSpread.y <= 0.0f) return slots;
    // Both far edges are included. With the default area and spread, x takes -4.5, -1.5, 1.5 and
    // 4.5 while y takes -2 and 3, which makes eight slots.
    for (float x = _area.x; x <= _area.x + _area.width; x += _minSpread.x)
        for (float y = _area.y; y <= _area.y + _area.height; y += _minSpread.y) slots.emplace_back(x, y);
    return slots;
}

void EnemyAreaFormationBehaviour::ApplyPositions() {
    auto enemies = GetComponentsInChildren<LoadedEnemy>(false);
    auto slots = Slots();
    const Platform::Transform* own = GetTransform();
    for (auto* enemy : enemies) {
        if (slots.empty()) {
            // Enemies placed before the slots ran out keep their new positions, and the rest are
            // left untouched. With the default eight slots this happens at the ninth enemy.
            Platform::Debug::LogError("Not enough area for that many enemies. Increase area. " +
                                      ::Thornquill::StageCore::ComponentExtensions::GetFullName(this));
            return;
        }
        // The index is used without clamping, so this relies on the integer Range leaving out its
        // upper bound.
        int index = Platform::Random::Range(0, static_cast<int>(slots.size()));
        Platform::Vector2 slot = slots[static_cast<size_t>(index)];
        // Removing the slot keeps two enemies from sharing one. The copy above must be made first,
        // because erasing shifts the later slots down.
        slots.erase(slots.begin() + index);
        float depth = Platform::Random::Range(0.0f, c_maxDepth);
        // World-space axes for a local position, as the levels were laid out with.
        enemy->GetTransform()->SetLocalPosition(own->Right() * slot.x + own->Up() * slot.y + own->Forward() * depth);
        enemy->GetTransform()->SetRotation(FacingOf(own, _rotateTowardsPlayer));
    }
}

// -- grid

void EnemyGridFormationBehaviour::Fields(Platform::FieldVisitor& v) {
    v("_enemyGrid", _enemyGrid);
    v("_enemyGridSize", _enemyGridSize);
    v("_enemyGridTurbulence", _enemyGridTurbulence);
    v("_rotateTowardsPlayer", _rotateTowardsPlayer);
    v("_randomizeOnRestart", _randomizeOnRestart);
}

void EnemyGridFormationBehaviour::Awake() {
    if (_randomizeOnRestart) ApplyPositions();
}

void EnemyGridFormationBehaviour::OnReset() {
    if (_randomizeOnRestart) ApplyPositions();
}

void EnemyGridFormationBehaviour::ApplyPositions() {
    ::Zephon::Logic::Grid::GridCalculator grid;
    const Platform::Transform* own = GetTransform();
    for (auto* enemy : GetComponentsInChildren<LoadedEnemy>(false)) {
        auto* transform = enemy->GetTransform();
        transform->SetLocalScale(Platform::Vector3(1.0f));
        // The cell follows from the enemy's id and not from its place in the loop, so an enemy
        // with an unchanged id returns to the same cell on each placing.
        Platform::Vector2 cell = grid.GetRailOffsetByIndex(enemy->EnemyId());
        Platform::Vector3 offset = own->Right() * cell.x * _enemyGridSize + own->Up() * cell.y * _enemyGridSize;
        float push = Platform::Random::Range(0.0f, 1.0f);
        // The push lengthens the offset without changing its direction. With a cell offset of 1, a
        // size of 2.4, a push of 0.5 and a turbulence of 0.5, the enemy lands at 2.4 + 0.6 = 3.0.
        // A cell with a zero offset stays at the formation's centre.
        transform->SetPosition(own->Position() + offset + offset * push * _enemyGridTurbulence);
        transform->SetRotation(FacingOf(own, _rotateTowardsPlayer));
    }
}

}  // namespace Zephon::Logic::ActionZones::Enemies
