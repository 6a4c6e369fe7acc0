/*
 * Creates the scene objects of a spline and adds nodes to an existing one.
 * SplineSceneObjectFactory builds the object tree and components, applies the settings, and then
 * hands the finished node markers to the renderer together. InsertNodeCommand places a marker
 * before the first node, after the last or after a selected one; for a selected node it matches
 * the marker's local position with the compiled nodes, so it depends on the last compile.
 * ScrewCreator uses that command to append a twisted run of nodes.
 */
#include "spline/rendering/AuthoringTools.h"

#include "platform/render/Camera.h"
#include "spline/rendering/DebugMeshes.h"

namespace Orvane::Rendering::Behaviours::NodeInsertion {

using ::Orvane::Rendering::Utilities::NodeContainer;
using ::Orvane::Rendering::Utilities::Nodes;
using ::Orvane::Rendering::Utilities::NodeType;
using ::Orvane::Rendering::Utilities::TangentNodes;
using Platform::Vector3;

namespace {
bool SamePosition(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    // The limit is on the squared distance, so positions less than 0.00001 apart count as the
    // same.
    return glm::dot(d, d) < 1e-10f;
}
}  // namespace

InsertNodeCommand::InsertNodeCommand(SplineRenderer* splineRenderer,
                                     const ::Orvane::Core::Settings::OrvaneSettings* orvaneSettings)
    : _splineRenderer(splineRenderer), _orvaneSettings(orvaneSettings),
      _splineBehaviour(splineRenderer ? splineRenderer->SplineBehaviour() : nullptr) {}

// The result is null when the renderer has no NodeContainer among its children. The insert methods
// need one, because they search the container for an existing node.
Platform::Transform* InsertNodeCommand::NodeContainerTransform() const {
    auto* c = _splineRenderer->GetComponentInChildren<NodeContainer>(false);
    return c ? c->GetTransform() : nullptr;
}

bool InsertNodeCommand::IsNodeAlreadyCreated(const Platform::Transform* nodeContainer, const Vector3& position) {
    bool found = false;
    nodeContainer->GetSceneObject()->Walk(false, [&](const Platform::SceneObject& o) {
        found = SamePosition(o.GetTransform()->Position(), position);
        return !found;
    });
    return found;
}

SceneObjectNodeBehaviour* InsertNodeCommand::InserNodeAtBegin(float distance) {
    auto* first = _splineRenderer->Nodes().front();
    const auto* t = first->GetTransform();
    // The negative distance steps backward along the node's own forward axis, so the curve can run
    // straight from the new node into the old first one. The spline must already have a node.
    const Vector3 p = t->LocalPosition() + (t->LocalRotation() * Platform::Vec::Forward) * -distance;
    Platform::Transform* container = NodeContainerTransform();
    if (IsNodeAlreadyCreated(container, p)) return nullptr;
    auto* marker = Nodes::CreateNode(p, t->LocalRotation(), container, std::nullopt, std::nullopt);
    // Creation does not set the order, so the marker is moved to the front of the container's
    // children here.
    if (marker) marker->GetTransform()->SetSiblingIndex(0);
    return marker;
}

SceneObjectNodeBehaviour* InsertNodeCommand::InsertNodeAtEnd(float distance) {
    const auto* t = _splineRenderer->Nodes().back()->GetTransform();
    return InsertNodeAtEndWithRotation(t->LocalPosition() + (t->LocalRotation() * Platform::Vec::Forward) * distance,
                                       t->LocalRotation());
}

SceneObjectNodeBehaviour* InsertNodeCommand::InsertNodeAtEndWithRotation(const Vector3& position,
                                                                         const Platform::Quaternion& rotation) {
    Platform::Transform* container = NodeContainerTransform();
    if (IsNodeAlreadyCreated(container, position)) return nullptr;
    auto* marker = Nodes::CreateNode(position, rotation, container, std::nullopt, std::nullopt);
    if (marker) marker->GetTransform()->SetAsLastSibling();
    return marker;
}

SceneObjectNodeBehaviour* InsertNodeCommand::InsertNodeAfterSelectedNode(SceneObjectNodeBehaviour* selectedNode, float distance) {
    auto candidate = FindInsertedNodeControlPointInStartAndIntermediateParts(selectedNode);
    // The first search stops before the last compiled node, so selecting the end node falls
    // through to this one. It runs second because it can also add a handle to the selected node,
    // which must not happen for a node inside the spline.
    if (!candidate) candidate = FindInsertedNodeControlPointsInEndPart(selectedNode, distance);
    if (!candidate) {
        Platform::Debug::LogWarning("Did not find node for " + selectedNode->GetSceneObject()->Name());
        return nullptr;
    }
    const auto& n = *candidate->Node();
    auto* marker = Nodes::CreateNode(n.Position(), n.Rotation(), NodeContainerTransform(), n.TangentBeforeNode(),
                                     n.TangentAfterNode());
    // For a selected node found at compiled index 1 the marker gets sibling index 2, which moves
    // the following markers back by one.
    if (marker) marker->GetTransform()->SetSiblingIndex(candidate->Index() + 1);
    return marker;
}

std::optional<NodeWithIndexAndType> InsertNodeCommand::FindInsertedNodeControlPointInStartAndIntermediateParts(
    SceneObjectNodeBehaviour* selectedNode) const {
    const auto& compiled = _splineBehaviour->Spline()->CompiledNodes();
    const Vector3 selected = selectedNode->GetTransform()->LocalPosition();
    // The last node is left out because it has no successor to meet halfway. Writing i + 1 on the
    // left also keeps an empty list from wrapping around. A marker moved since the last compile
    // matches nothing here.
    for (size_t i = 0; i + 1 < compiled.size(); ++i) {
        if (!SamePosition(compiled[i]->Node()->Position(), selected)) continue;
        const auto& a = *compiled[i]->Node();
        const auto& b = *compiled[i + 1]->Node();
        const Vector3 p = Platform::Lerp(a.Position(), b.Position(), 0.5f);
        // A linear blend of two different unit quaternions is shorter than unit length, so it is
        // normalized before use as a rotation.
        const Platform::Quaternion r = glm::normalize(glm::lerp(a.Rotation(), b.Rotation(), 0.5f));
        std::optional<Vector3> before, after;
        if (CreateTangents()) {
            // Handles lie 30% of the way from the new node to its neighbours: with neighbours at 0
            // and 10 the node is at 5 and its handles at 3.5 and 6.5.
            before = Platform::Lerp(p, a.Position(), 0.3f);
            after = Platform::Lerp(p, b.Position(), 0.3f);
        }
        return NodeWithIndexAndType(std::make_shared<::Orvane::Core::Data::Node::Node>(p, r, before, after),
                                    static_cast<int>(i), i == 0 ? NodeType::StartNode : NodeType::Node);
    }
    return std::nullopt;
}

std::optional<NodeWithIndexAndType> InsertNodeCommand::FindInsertedNodeControlPointsInEndPart(
    SceneObjectNodeBehaviour* selectedNode, float distance) const {
    const auto& compiled = _splineBehaviour->Spline()->CompiledNodes();
    // Needed before back() below, which is undefined on an empty list.
    if (compiled.empty()) return std::nullopt;
    const auto* t = selectedNode->GetTransform();
    const Vector3 last = compiled.back()->Node()->Position();
    if (!SamePosition(last, t->LocalPosition())) return std::nullopt;
    const Platform::Quaternion r = t->LocalRotation();
    const Vector3 p = t->LocalPosition() + (r * Platform::Vec::Forward) * distance;
    std::optional<Vector3> before;
    if (CreateTangents()) {
        before = Platform::Lerp(p, last, 0.3f);
        // The selected node stops being the end, so it receives a handle toward the new node. With
        // distance 10 that handle is 3 from the old end, and the new node's own handle is 7 from
        // it. The new node gets no handle after it, since no span follows.
        if (auto* handle = TangentNodes::CreateTangentNode(Platform::Lerp(last, p, 0.3f), t->Parent(), false))
            selectedNode->SetTangentAfterNodeTransform(handle->GetTransform());
    }
    return NodeWithIndexAndType(std::make_shared<::Orvane::Core::Data::Node::Node>(p, r, before, std::nullopt),
                                _splineBehaviour->Spline()->Nodes().Count(), NodeType::EndNode);
}

}  // namespace Orvane::Rendering::Behaviours::NodeInsertion

namespace Orvane::Rendering::Utilities {

using ::Orvane::Core::Settings::OrvaneSettings;
using ::Orvane::Rendering::Behaviours::SplineRenderer;
using Platform::Vector3;

namespace {

// Direction turned spherically, length linear; a point at the origin has no direction, so the
// interpolation is linear there.
Vector3 SlerpPositions(const Vector3& a, const Vector3& b, float t) {
    if (glm::length(a) < 1e-6f || glm::length(b) < 1e-6f) return Platform::Lerp(a, b, t);
    return Platform::Slerp(a, b, t);
}

}  // namespace

std::vector<SplinePoint> SplineSceneObjectFactory::GetSplinePoints(int numberOfNodes, float distanceBetweenNodes) {
    Vector3 start(0.0f), direction = Platform::Vec::Forward;
    Platform::Quaternion rotation = Platform::QuatIdentity();
    float firstDistance = 0.0f;
    if (const Platform::Camera* camera = Platform::Camera::Main()) {
        start = camera->GetTransform()->Position();
        rotation = camera->GetTransform()->Rotation();
        direction = rotation * Platform::Vec::Forward;
        firstDistance = 10.0f;
    }
    std::vector<SplinePoint> points;
    points.emplace_back(start + direction * firstDistance, rotation);
    // The first and last points are added outside the loop, so four nodes take two passes. Without
    // a main camera and with a distance of 5, the points lie 0, 5, 10 and 15 from the origin.
    for (int i = 1; i < numberOfNodes - 1; ++i)
        points.emplace_back(start + direction * (static_cast<float>(i) * distanceBetweenNodes), rotation);
    points.emplace_back(start + direction * (static_cast<float>(numberOfNodes - 1) * distanceBetweenNodes), rotation);
    return points;
}

std::vector<Vector3> SplineSceneObjectFactory::CreateTangentsAfterNode(const std::vector<SplinePoint>& points, float factor) {
    std::vector<Vector3> out;
    // Entry k belongs to node k, and the last node gets none. Points at 0 and 10 with factor 0.3
    // give a handle at 3.
    for (size_t k = 0; k + 1 < points.size(); ++k) out.push_back(Platform::Lerp(points[k].Position(), points[k + 1].Position(), factor));
    return out;
}

std::vector<Vector3> SplineSceneObjectFactory::CreateTangentsBeforeNode(const std::vector<SplinePoint>& points, float factor) {
    std::vector<Vector3> out;
    // Entry k belongs to node k + 1, because the interpolation starts at the later point. Points
    // at 0 and 10 with factor 0.3 give a handle at 7, linearly, as one point is the origin.
    for (size_t k = 0; k + 1 < points.size(); ++k) out.push_back(SlerpPositions(points[k + 1].Position(), points[k].Position(), factor));
    return out;
}

std::vector<SceneObjectNodeBehaviour*> SplineSceneObjectFactory::CreateNodes(
    const std::vector<SplinePoint>& points, Platform::Transform* nodeContainer,
    const std::optional<std::vector<Vector3>>& tangentsBeforeNode, const std::optional<std::vector<Vector3>>& tangentsAfterNode) {
    std::vector<SceneObjectNodeBehaviour*> out;
    const size_t n = points.size();
    // Both lists must cover all n - 1 spans. If either is missing or too short, all nodes are made
    // without handles, so the indexing below stays in range.
    const bool withTangents = tangentsBeforeNode && tangentsAfterNode && n >= 2 && tangentsBeforeNode->size() + 1 >= n &&
                              tangentsAfterNode->size() + 1 >= n;
    for (size_t i = 0; i < n; ++i) {
        std::optional<Vector3> before, after;
        if (withTangents) {
            // The list of handles before nodes has no entry for the first node, hence the shift by
            // one.
            if (i > 0) before = (*tangentsBeforeNode)[i - 1];
            if (i + 1 < n) after = (*tangentsAfterNode)[i];
        }
        // A node that could not be created is left out, so the result can be shorter than the list
        // of points.
        if (auto* m = Nodes::CreateNode(points[i].Position(), points[i].Rotation(), nodeContainer, before, after)) out.push_back(m);
    }
    return out;
}

Platform::SceneObject* SplineSceneObjectFactory::CreateDefault(const std::string& splineName, const OrvaneSettings* settings) {
    if (!settings) settings = &OrvaneSettings::Default();
    return Create(splineName, settings,
                  GetSplinePoints(settings->NumberOfControlPointsForNewSplines(), settings->DistanceBetweenControlPoints()));
}

Platform::SceneObject* SplineSceneObjectFactory::Create(const std::string& splineName, const OrvaneSettings* settings,
                                                       const std::vector<SplinePoint>& points) {
    if (!settings) settings = &OrvaneSettings::Default();
    Platform::SceneObject* spline = Platform::SceneObject::Create(splineName);
    Platform::SceneObject* nodes = Platform::SceneObject::Create("Nodes");
    nodes->AddComponent<NodeContainer>();
    spline->GetTransform()->SetParent(settings->SplineContainerTransform(), true);
    nodes->GetTransform()->SetParent(spline->GetTransform(), true);
    auto* splineBehaviour = spline->AddComponent<::Orvane::Core::Spline::SplineBehaviour>();
    auto* renderer = spline->AddComponent<SplineRenderer>();
    renderer->Init();
    renderer->AddPrimitveMesh();
    // The behaviour starts with a mapping step of 0.1. The step from the settings replaces it
    // before the renderer receives any nodes.
    splineBehaviour->Spline()->SetMappingStep(settings->DefaultMappingStep());
    std::optional<std::vector<Vector3>> before, after;
    // Without this setting both lists stay empty, and CreateNodes then makes markers without
    // handles.
    if (settings->CreateTangents()) {
        before = CreateTangentsBeforeNode(points, 0.3f);
        after = CreateTangentsAfterNode(points, 0.3f);
        renderer->AddTangentMesh();
    }
    renderer->UpdateImmediate(CreateNodes(points, nodes->GetTransform(), before, after));
    return spline;
}

void ScrewCreator::Create(SplineRenderer* splineRenderer) {
    ::Orvane::Rendering::Behaviours::NodeInsertion::InsertNodeCommand command(splineRenderer, nullptr);
    const auto* last = splineRenderer->Nodes().back()->GetTransform();
    // Position and rotation are taken once, before the loop, so distances and angles are measured
    // from the original end node and do not add up from one new node to the next.
    const Vector3 origin = last->Position();
    const Platform::Quaternion rotation = last->LocalRotation();
    // Thirteen nodes follow at distances 5, 10 and so on up to 65. The roll about the forward axis
    // grows by 30 degrees a node, from 0 at the first to 360 at the last, one full turn.
    for (int k = 0; k <= 12; ++k) {
        const float d = 5.0f * static_cast<float>(k + 1);
        command.InsertNodeAtEndWithRotation(origin + (rotation * Platform::Vec::Forward) * d,
                                            rotation * Platform::AngleAxis(30.0f * static_cast<float>(k), Platform::Vec::Forward));
    }
}

Platform::SceneObject* TempContainerCreator::Create() { return Platform::SceneObject::Create(Orvanerenderingtempcontainer); }

Platform::Transform* TempContainerCreator::GetTempContainer() {
    // An object with the expected name is adopted before a new one is created, so a container that
    // already exists in the scene is not duplicated. Later calls use the stored one.
    if (!_container) {
        _container = Platform::SceneObject::Find(Orvanerenderingtempcontainer);
        if (!_container) _container = Create();
    }
    return _container->GetTransform();
}

}  // namespace Orvane::Rendering::Utilities
