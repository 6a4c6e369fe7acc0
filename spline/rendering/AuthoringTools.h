/*
 * Holds the tools for editing splines: a command that inserts node markers, a factory for whole
 * spline objects, a creator for a screw of markers and one for a temporary container. The insert
 * command is bound to one SplineRenderer when it is built and uses it for every insertion, while
 * the screw creator gets its renderer with each call. The factory has no state and goes from a
 * list of points to a scene object. The orvane settings are passed around as a plain pointer and
 * may be null in the insert command.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "spline/model/Node.h"
#include "spline/model/OrvaneSettings.h"
#include "spline/model/SplinePoint.h"
#include "spline/rendering/NodeBehaviours.h"
#include "spline/rendering/SplineRenderer.h"

namespace Orvane::Rendering::Behaviours::NodeInsertion {

using ::Orvane::Rendering::Utilities::SceneObjectNodeBehaviour;

// Result of the two private lookups in InsertNodeCommand. It has no setters, so node, index and
// type stay together as they were found.
struct NodeWithIndexAndType {
    // The node is taken by value and moved into the field, so this object shares its ownership
    // with the caller.
    NodeWithIndexAndType(std::shared_ptr<::Orvane::Core::Data::Node::Node> node, int index,
                         ::Orvane::Rendering::Utilities::NodeType nodeType)
        : _node(std::move(node)), _index(index), _nodeType(nodeType) {}
    // The reference points into this object; copy the shared pointer if the node is needed for
    // longer than that.
    const std::shared_ptr<::Orvane::Core::Data::Node::Node>& Node() const { return _node; }
    int Index() const { return _index; }
    ::Orvane::Rendering::Utilities::NodeType NodeType() const { return _nodeType; }

private:
    std::shared_ptr<::Orvane::Core::Data::Node::Node> _node;
    int _index;
    ::Orvane::Rendering::Utilities::NodeType _nodeType;
};

// Adds node markers below a spline object's "Nodes" child; the spline takes them at the next
// synchronisation. Each returns the new marker, or none when nothing was inserted.
class InsertNodeCommand {
public:
    InsertNodeCommand(SplineRenderer* splineRenderer, const ::Orvane::Core::Settings::OrvaneSettings* orvaneSettings);

    SceneObjectNodeBehaviour* InserNodeAtBegin(float distance);
    SceneObjectNodeBehaviour* InsertNodeAtEnd(float distance);
    SceneObjectNodeBehaviour* InsertNodeAtEndWithRotation(const Platform::Vector3& position, const Platform::Quaternion& rotation);
    SceneObjectNodeBehaviour* InsertNodeAfterSelectedNode(SceneObjectNodeBehaviour* selectedNode, float distance);

private:
    Platform::Transform* NodeContainerTransform() const;
    static bool IsNodeAlreadyCreated(const Platform::Transform* nodeContainer, const Platform::Vector3& position);
    // An empty optional is the case without a result, so it has to be tested before the node,
    // index or type is read.
    std::optional<NodeWithIndexAndType> FindInsertedNodeControlPointInStartAndIntermediateParts(
        SceneObjectNodeBehaviour* selectedNode) const;
    std::optional<NodeWithIndexAndType> FindInsertedNodeControlPointsInEndPart(SceneObjectNodeBehaviour* selectedNode,
                                                                              float distance) const;
    // Missing settings count as "no tangents"; the pointer is tested first, so null is never
    // dereferenced.
    bool CreateTangents() const { return _orvaneSettings && _orvaneSettings->CreateTangents(); }

    Platform::Ref<SplineRenderer> _splineRenderer;
    // A borrowed pointer: the settings have to outlive this command.
    const ::Orvane::Core::Settings::OrvaneSettings* _orvaneSettings;
    Platform::Ref<::Orvane::Core::Spline::SplineBehaviour> _splineBehaviour;
};

}  // namespace Orvane::Rendering::Behaviours::NodeInsertion

namespace Orvane::Rendering::Utilities {

using ::Orvane::Core::Spline::Data::SplinePoint;

class SplineSceneObjectFactory {
public:
    // Only static functions live here, so no instance can be made.
    SplineSceneObjectFactory() = delete;
    // Points in front of the main camera, or along +z from the origin without one.
    static Platform::SceneObject* CreateDefault(const std::string& splineName,
                                                const ::Orvane::Core::Settings::OrvaneSettings* settings);
    // A spline object with its "Nodes", one marker per point, a debug tube (and tangent) container,
    // synchronised and compiled.
    static Platform::SceneObject* Create(const std::string& splineName, const ::Orvane::Core::Settings::OrvaneSettings* settings,
                                         const std::vector<SplinePoint>& points);
    static std::vector<SplinePoint> GetSplinePoints(int numberOfNodes, float distanceBetweenNodes);
    static std::vector<Platform::Vector3> CreateTangentsBeforeNode(const std::vector<SplinePoint>& points, float factor);
    static std::vector<Platform::Vector3> CreateTangentsAfterNode(const std::vector<SplinePoint>& points, float factor);

private:
    // Each tangent list can be absent altogether, which is a different state from a list that is
    // present but empty.
    static std::vector<SceneObjectNodeBehaviour*> CreateNodes(const std::vector<SplinePoint>& points,
                                                              Platform::Transform* nodeContainer,
                                                              const std::optional<std::vector<Platform::Vector3>>& tangentsBeforeNode,
                                                              const std::optional<std::vector<Platform::Vector3>>& tangentsAfterNode);
};

// Thirteen markers after the last one, each 5 further ahead and rolled 30 degrees more.
class ScrewCreator {
public:
    // The class has no fields, so one instance can serve several renderers in turn.
    void Create(::Orvane::Rendering::Behaviours::SplineRenderer* splineRenderer);
};

class TempContainerCreator {
public:
    static constexpr const char* Orvanerenderingtempcontainer = "OrvaneRenderingTempContainer";
    Platform::Transform* GetTempContainer();

private:
    // Being static, it cannot touch _container; keeping the new object is left to its caller.
    static Platform::SceneObject* Create();
    // Belongs to the instance, so two creators do not share this reference.
    Platform::Ref<Platform::SceneObject> _container;
};

}  // namespace Orvane::Rendering::Utilities
