#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class SceneObject;
class Transform;
}  // namespace Platform

namespace Zephon::Logic::Behaviours::ShipComponents::Collision {

// One row of blocks: the cells it fills and where it stands along the rail.
class ObstacleDescriptor {
public:
    ObstacleDescriptor(std::vector<int> gridIndices, float distanceOnRail)
        : GridIndices(std::move(gridIndices)), DistanceOnRail(distanceOnRail) {}
    std::vector<int> GridIndices;
    float DistanceOnRail;
};

// What the ship knows of one cell: blocked ahead, and how far along the rail (-1 when free).
class CellOccupationInfo {
public:
    CellOccupationInfo() = default;
    CellOccupationInfo(bool isOccupied, float distanceToObstacle)
        : IsOccupied(isOccupied), DistanceToObstacle(distanceToObstacle) {}
    bool IsOccupied = false;
    float DistanceToObstacle = -1.0f;
};

class IObstacleProvider {
public:
    virtual ~IObstacleProvider() = default;
    virtual std::vector<ObstacleDescriptor> GetObstacles() = 0;
};

}  // namespace Zephon::Logic::Behaviours::ShipComponents::Collision

namespace Zephon::Logic::Behaviours::LevelHelpers {

// One block of a level: its rail distance, the cells it fills and the objects that draw it.
class BlockObjectDescriptor : public Platform::Behaviour {
public:
    float DistanceOnRail() const { return _distanceOnRail; }
    void SetDistanceOnRail(float value) { _distanceOnRail = value; }
    // Shared with clones made by Clone().
    const std::vector<int>& GridIndeces() const { return *_gridIndices; }
    void SetGridIndeces(std::vector<int> value) { *_gridIndices = std::move(value); }
    int Count() const { return _count; }
    void SetCount(int value) { _count = value; }
    std::vector<Platform::Ref<Platform::SceneObject>>& Instances() { return *_instances; }
    // "Block @120m" for a block at 119.6 (halves round to the even neighbour).
    std::string Name() const;

    // A descriptor of its own that shares the grid indices and instances with this one. The
    // editing tools keep it beside the scene; it is not a component of any object.
    struct Shared {
        float DistanceOnRail;
        int Count;
        std::shared_ptr<std::vector<int>> GridIndices;
        std::shared_ptr<std::vector<Platform::Ref<Platform::SceneObject>>> Instances;
    };
    Shared Clone() const { return {_distanceOnRail, _count, _gridIndices, _instances}; }
    // Order matters: [3, 4] differs from [4, 3].
    bool AreDifferentIndices(const std::vector<int>& newIndices) const { return newIndices != *_gridIndices; }

    // Put away by the distance culling, not by the level: still an obstacle.
    bool IsHiddenByDistance() const { return _hiddenByDistance; }
    void SetHiddenByDistance(bool value) { _hiddenByDistance = value; }

    void Fields(Platform::FieldVisitor& v) override;

private:
    bool _hiddenByDistance = false;
    float _distanceOnRail = 0.0f;
    std::shared_ptr<std::vector<int>> _gridIndices = std::make_shared<std::vector<int>>();
    int _count = 0;
    std::shared_ptr<std::vector<Platform::Ref<Platform::SceneObject>>> _instances =
        std::make_shared<std::vector<Platform::Ref<Platform::SceneObject>>>();
};

// The root of a level's block set; the editing tools' settings are kept, the game reads only
// the descriptors below it.
class LevelBlockingBehaviour : public Platform::Behaviour,
                               public ::Zephon::Logic::Behaviours::ShipComponents::Collision::IObstacleProvider {
public:
    bool _createColliders = true;
    bool _createMesh = true;
    bool _createIntelligentOffset = false;
    Platform::Ref<Platform::SceneObject> _customMesh;
    std::string Template;
    std::string IndicatorTemplate;
    bool IsMultiSelect() const { return true; }
    float DistanceBetweenObjects() const { return 0.0f; }

    // One per active descriptor below it, in hierarchy order.
    std::vector<::Zephon::Logic::Behaviours::ShipComponents::Collision::ObstacleDescriptor> GetObstacles() override;
    void Fields(Platform::FieldVisitor& v) override;
};

// A hook of the editing tools; nothing sets or calls it while the game runs.
class BlockingBehaviour : public Platform::Behaviour {
public:
    using ModifyInstanceDelegate = std::function<void(BlockingBehaviour* root, Platform::SceneObject* instance,
                                                      int gridIndex, const std::vector<int>& gridIndices)>;
    ModifyInstanceDelegate ModifyInstance;
};

// Keeps only the blocks near the ship active, and their particle effects only just around them.
class BlockingBehaviourLod : public Platform::Behaviour {
public:
    static constexpr float c_visibleBefore = 50.0f;
    static constexpr float c_visibleAfter = 50.0f;
    static constexpr float c_detailBefore = 30.0f;
    static constexpr float c_detailAfter = 5.0f;

    // Both bounds exclusive.
    static bool IsInRange(float currentOffset, float blockOffset, float rangeBefore, float rangeAfter) {
        return blockOffset - rangeBefore < currentOffset && currentOffset < blockOffset + rangeAfter;
    }

    void Start() override;
    void Update() override;
    size_t BlockCount() const { return _blocks.size(); }

private:
    struct Entry {
        Platform::Ref<BlockObjectDescriptor> block;
        std::vector<Platform::Ref<Platform::SceneObject>> effects;
    };
    std::vector<Entry> _blocks;
};

}  // namespace Zephon::Logic::Behaviours::LevelHelpers
