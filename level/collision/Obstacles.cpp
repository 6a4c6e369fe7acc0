/*
 * Supplies the rows of blocks for the ship's look-ahead and switches blocks and their effects by
 * distance from the ship. LevelBlockingBehaviour turns the descriptors below it into obstacles on
 * request, while BlockingBehaviourLod gathers the same kind of descriptors in Start and toggles
 * them in Update. The two meet in the hidden-by-distance flag: the culling sets it, and
 * GetObstacles reads it to tell a culled block from one the level has switched off.
 */
#include "level/collision/Obstacles.h"

#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/media/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

namespace Zephon::Logic::Behaviours::LevelHelpers {

VELKORIA_COMPONENT(Zephon::Logic::Behaviours::LevelHelpers::BlockObjectDescriptor);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::LevelHelpers::LevelBlockingBehaviour);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::LevelHelpers::BlockingBehaviour);
VELKORIA_COMPONENT(Zephon::Logic::Behaviours::LevelHelpers::BlockingBehaviourLod);

using ::Zephon::Logic::Behaviours::ShipComponents::Collision::ObstacleDescriptor;

std::string BlockObjectDescriptor::Name() const {
    return "Block @" + std::to_string(Platform::Math::RoundToInt(_distanceOnRail)) + "m";
}

void BlockObjectDescriptor::Fields(Platform::FieldVisitor& v) {
    v("_distanceOnRail", _distanceOnRail);
    // The vector itself is visited, not the pointer, so it stays the same one that results of
    // Clone share.
    v("_gridIndices", *_gridIndices);
    v("_count", _count);
    v("_instances", *_instances);
}

std::vector<ObstacleDescriptor> LevelBlockingBehaviour::GetObstacles() {
    // Blocks the distance culling put away count as active: the look-ahead is rebuilt at a reload,
    // when most rows lie beyond the culling's reach.
    std::vector<ObstacleDescriptor> obstacles;
    const Platform::Transform* root = GetSceneObject()->GetTransform();
    for (auto* block : GetComponentsInChildren<BlockObjectDescriptor>(true)) {
        const Platform::SceneObject* object = block->GetSceneObject();
        // Parents are checked one by one up to the root, whose own state is not asked. A culled
        // block under active parents counts, but one inside a switched-off group does not.
        bool active = object->ActiveSelf() || block->IsHiddenByDistance();
        for (const Platform::Transform* t = object->GetTransform()->Parent(); active && t && t != root; t = t->Parent())
            active = t->GetSceneObject()->ActiveSelf();
        if (active) obstacles.emplace_back(block->GridIndeces(), block->DistanceOnRail());
    }
    return obstacles;
}

void LevelBlockingBehaviour::Fields(Platform::FieldVisitor& v) {
    v("_createColliders", _createColliders);
    v("_createMesh", _createMesh);
    v("_createIntelligentOffset", _createIntelligentOffset);
    v("_customMesh", _customMesh);
    v("Template", Template);
    v("IndicatorTemplate", IndicatorTemplate);
}

// Blocks and effects are looked up once here, so those added later are not managed by Update.
// Clearing first keeps a repeated Start from listing blocks twice.
void BlockingBehaviourLod::Start() {
    _blocks.clear();
    for (auto* block : GetComponentsInChildren<BlockObjectDescriptor>(true)) {
        Entry entry{block, {}};
        for (auto* effect : block->GetComponentsInChildren<Platform::ParticleSystem>(false))
            entry.effects.emplace_back(effect->GetSceneObject());
        _blocks.push_back(std::move(entry));
    }
}

void BlockingBehaviourLod::Update() {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    if (!follower) return;
    const float current = follower->GetCurrentDistance();
    for (auto& entry : _blocks) {
        auto* block = entry.block.Get();
        if (!block) continue;
        const float at = block->DistanceOnRail();
        // A block at 120 is active while the ship is between 70 and 170, and its effects between
        // 90 and 125.
        const bool visible = IsInRange(current, at, c_visibleBefore, c_visibleAfter);
        if (block->GetSceneObject()->ActiveSelf() != visible) {
            // The flag changes only together with the active state. A block that was already off
            // when out of range keeps it false, so GetObstacles does not take it for a culled one.
            block->SetHiddenByDistance(!visible);
            block->GetSceneObject()->SetActive(visible);
        }
        const bool detailed = IsInRange(current, at, c_detailBefore, c_detailAfter);
        for (auto& effect : entry.effects)
            if (effect && effect->ActiveSelf() != detailed) effect->SetActive(detailed);
    }
}

}  // namespace Zephon::Logic::Behaviours::LevelHelpers
