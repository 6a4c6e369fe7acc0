#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "spline/model/Node.h"
#include "spline/model/SerializableGuid.h"

namespace Orvane::Core::Spline {
class SplineBehaviour;
}

namespace Orvane::Rendering::Utilities {

// A control point in the scene. Its handles are world positions while the node is local to the
// marker's parent; non-split handles are kept mirror images through the marker.
class SceneObjectNodeBehaviour : public Platform::Behaviour {
public:
    using SerializableGuid = ::Orvane::Core::Data::Miscellaneous::SerializableGuid;
    using NodeObject = ::Orvane::Core::Data::Node::Node;

    const SerializableGuid& NodeId() const { return _nodeId; }
    void SetNodeId(const SerializableGuid& value) { _nodeId = value; }
    Platform::Transform* TangentBeforeNodeTransform() const { return _tangentBeforeNodeTransform.Get(); }
    void SetTangentBeforeNodeTransform(Platform::Transform* value) { _tangentBeforeNodeTransform = value; }
    Platform::Transform* TangentAfterNodeTransform() const { return _tangentAfterNodeTransform.Get(); }
    void SetTangentAfterNodeTransform(Platform::Transform* value) { _tangentAfterNodeTransform = value; }
    bool IsSplittedTangent() const { return _isSplittedTangent; }
    void SetIsSplittedTangent(bool value) { _isSplittedTangent = value; }

    // The marker's local placement, its id and its handles (mirrored first where due).
    std::shared_ptr<NodeObject> CreateNodeAtCurrentPosition();

    void Fields(Platform::FieldVisitor& v) override;

private:
    void UpdateTangents(NodeObject& node);
    void UpdateTangentBeforeNode(NodeObject& node);
    void UpdateTangentAfterNode(NodeObject& node);
    void SaveCurrentTangentPositions(const NodeObject& node);
    static bool IsTangentPositionChanged(const std::optional<Platform::Vector3>& currentTangentNodePosition,
                                         const Platform::Vector3& lastTangentNodePosition);
    static bool HasOppositeTangent(const Platform::Transform* tangent) { return tangent != nullptr; }
    Platform::Vector3 CalculateOppositeTangent(const Platform::Vector3& tangent) const;

    SerializableGuid _nodeId;
    Platform::Ref<Platform::Transform> _tangentBeforeNodeTransform;
    Platform::Ref<Platform::Transform> _tangentAfterNodeTransform;
    bool _isSplittedTangent = false;
    Platform::Vector3 _lastTangentBeforeNodePosition{0.0f};
    Platform::Vector3 _lastTangentAfterNodePosition{0.0f};
};

// Marks a tangent handle.
class SceneObjectTangentNodeBehaviour : public Platform::Behaviour {};

// Marks the "Nodes" child under which new markers are made.
class NodeContainer : public Platform::Behaviour {};

enum class NodeType { StartNode = 0, Node = 1, EndNode = 2 };

class Nodes {
public:
    Nodes() = delete;
    // From the template "Orvane/Node"; none (and an error) when the template is missing.
    static SceneObjectNodeBehaviour* CreateNode(const Platform::Vector3& position, const Platform::Quaternion& localQuaternion,
                                                Platform::Transform* nodeContainer,
                                                const std::optional<Platform::Vector3>& tangentBeforeNode,
                                                const std::optional<Platform::Vector3>& tangentAfterNode);
};

class TangentNodes {
public:
    TangentNodes() = delete;
    static Platform::Color TangentBeforeNodeColor;
    static Platform::Color TangentAfterNodeColor;
    // From the template "Orvane/TangentNode", placed at the world position given.
    static SceneObjectTangentNodeBehaviour* CreateTangentNode(const Platform::Vector3& relativePosition,
                                                              Platform::Transform* nodeTransform, bool isTangentBeforeNode);
};

}  // namespace Orvane::Rendering::Utilities

namespace Orvane::Rendering::Behaviours::Core {

// Turns the node markers below a spline object into the spline's control points and compiles.
class SplineControlPointSyncronizer {
public:
    using Marker = ::Orvane::Rendering::Utilities::SceneObjectNodeBehaviour;
    using MarkerList = std::vector<Platform::Ref<Marker>>;

    SplineControlPointSyncronizer(Platform::Transform* nodeParent, ::Orvane::Core::Spline::SplineBehaviour* splineBehaviour);

    const std::optional<MarkerList>& NodeSceneObjects() const { return _nodeSceneObjects; }
    // Without markers given, the active markers below the node parent are searched.
    void Update(const std::optional<std::vector<Marker*>>& nodes);

private:
    std::vector<Marker*> DetectAndSortCopiedNodes(const std::vector<Marker*>& nodeSceneObjects);
    static std::vector<Marker*> ExcludeToCloseNodes(const std::vector<Marker*>& nodeSceneObjects, float minDistance);

    Platform::Ref<Platform::Transform> _nodeParent;
    Platform::Ref<::Orvane::Core::Spline::SplineBehaviour> _splineBehaviour;
    std::optional<MarkerList> _nodeSceneObjects;
};

}  // namespace Orvane::Rendering::Behaviours::Core
