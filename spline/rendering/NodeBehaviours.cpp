/*
 * Turns node markers placed in the scene into the control points of a spline, and creates such
 * markers and their tangent handles from templates. An update collects the markers, gives copied
 * ones ids of their own, drops those too close together, builds a node from each survivor, then
 * refills the spline and compiles it. Building a node can also move a handle in the scene, because
 * unsplit handles are mirrored through their marker at that moment. Markers and nodes are compared
 * and stored in local space, while handles are read and written in world space.
 */
#include "spline/rendering/NodeBehaviours.h"

#include <fmt/format.h>

#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "spline/model/SplineBehaviour.h"
#include "spline/rendering/StoredGuid.h"

VELKORIA_COMPONENT(Orvane::Rendering::Utilities::SceneObjectNodeBehaviour);
VELKORIA_COMPONENT(Orvane::Rendering::Utilities::SceneObjectTangentNodeBehaviour);
VELKORIA_COMPONENT(Orvane::Rendering::Utilities::NodeContainer);

namespace Orvane::Rendering::Utilities {

using ::Orvane::Core::Data::Miscellaneous::Guid;
using Platform::Vector3;

// The last handle positions are not visited, so they are not part of the stored fields and start
// at zero in a new object.
void SceneObjectNodeBehaviour::Fields(Platform::FieldVisitor& v) {
    ::Orvane::Rendering::VisitGuid(v, "_nodeId", _nodeId);
    v("_tangentBeforeNodeTransform", _tangentBeforeNodeTransform);
    v("_tangentAfterNodeTransform", _tangentAfterNodeTransform);
    v("_isSplittedTangent", _isSplittedTangent);
}

// Not a pure read: UpdateTangents may move the opposite handle in the scene and refreshes the
// remembered handle positions.
std::shared_ptr<SceneObjectNodeBehaviour::NodeObject> SceneObjectNodeBehaviour::CreateNodeAtCurrentPosition() {
    const Platform::Transform* t = GetTransform();
    auto node = std::make_shared<NodeObject>(t->LocalPosition(), t->LocalRotation(), _nodeId);
    UpdateTangents(*node);
    return node;
}

// The before handle goes first, so when both handles moved since the last call it wins and the
// after handle is overwritten with its mirror image. The after transform is read only afterwards
// and therefore already shows the mirrored position. A missing handle leaves its tangent on the
// node unset.
void SceneObjectNodeBehaviour::UpdateTangents(NodeObject& node) {
    if (auto* before = TangentBeforeNodeTransform()) {
        node.SetTangentBeforeNode(before->Position());
        UpdateTangentBeforeNode(node);
    }
    if (auto* after = TangentAfterNodeTransform()) {
        node.SetTangentAfterNode(after->Position());
        UpdateTangentAfterNode(node);
    }
    // Saved last, so the next call compares against the positions left after mirroring, including
    // those of split handles.
    SaveCurrentTangentPositions(node);
}

// Mirrors onto the after handle only if the tangents are not split, this handle moved, and the
// other one exists. The node and the scene handle are both written so that they agree.
void SceneObjectNodeBehaviour::UpdateTangentBeforeNode(NodeObject& node) {
    if (_isSplittedTangent || !IsTangentPositionChanged(node.TangentBeforeNode(), _lastTangentBeforeNodePosition) ||
        !HasOppositeTangent(TangentAfterNodeTransform()))
        return;
    const Vector3 mirrored = CalculateOppositeTangent(*node.TangentBeforeNode());
    node.SetTangentAfterNode(mirrored);
    TangentAfterNodeTransform()->SetPosition(mirrored);
    // Without this, UpdateTangentAfterNode would take the mirrored handle for one moved by the
    // user and mirror it straight back.
    _lastTangentAfterNodePosition = mirrored;
}

// Counterpart for the after handle. It needs no remembered position of its own for the before
// handle, since that side has already been handled and SaveCurrentTangentPositions follows.
void SceneObjectNodeBehaviour::UpdateTangentAfterNode(NodeObject& node) {
    if (_isSplittedTangent || !IsTangentPositionChanged(node.TangentAfterNode(), _lastTangentAfterNodePosition) ||
        !HasOppositeTangent(TangentBeforeNodeTransform()))
        return;
    const Vector3 mirrored = CalculateOppositeTangent(*node.TangentAfterNode());
    node.SetTangentBeforeNode(mirrored);
    TangentBeforeNodeTransform()->SetPosition(mirrored);
}

void SceneObjectNodeBehaviour::SaveCurrentTangentPositions(const NodeObject& node) {
    if (node.TangentBeforeNode()) _lastTangentBeforeNodePosition = *node.TangentBeforeNode();
    if (node.TangentAfterNode()) _lastTangentAfterNodePosition = *node.TangentAfterNode();
}

// A missing tangent counts as unchanged, which is what lets the callers dereference the optional
// after this check. A shift of 0.1 or less is also treated as no change.
bool SceneObjectNodeBehaviour::IsTangentPositionChanged(const std::optional<Vector3>& currentTangentNodePosition,
                                                        const Vector3& lastTangentNodePosition) {
    return currentTangentNodePosition && Platform::Distance(*currentTangentNodePosition, lastTangentNodePosition) > 0.1f;
}

// Point reflection through the marker in world space: with the marker at (2, 0, 0) and a tangent
// at (3, 1, 0) the result is (1, -1, 0).
Vector3 SceneObjectNodeBehaviour::CalculateOppositeTangent(const Vector3& tangent) const {
    const Vector3 p = GetTransform()->Position();
    return p - (tangent - p);
}

namespace {

// The template's instance under parent with an identity local placement; none when the
// template is missing.
Platform::SceneObject* InstantiateTemplate(const char* path, Platform::Transform* parent) {
    auto original = Platform::Resources::Load<Platform::Template>(path);
    if (!original) {
        Platform::Debug::LogError(fmt::format("Missing template '{0}'", path));
        return nullptr;
    }
    Platform::SceneObject* o = Platform::Instantiate(original, parent);
    Thornquill::StageCore::TransformExtensions::Reset(o->GetTransform());
    return o;
}

}  // namespace

// The position and rotation are local to the container, while the two tangents are world
// positions. A handle that cannot be created is left out, and the marker is still returned.
SceneObjectNodeBehaviour* Nodes::CreateNode(const Vector3& position, const Platform::Quaternion& localQuaternion,
                                            Platform::Transform* nodeContainer,
                                            const std::optional<Vector3>& tangentBeforeNode,
                                            const std::optional<Vector3>& tangentAfterNode) {
    Platform::SceneObject* o = InstantiateTemplate("Orvane/Node", nodeContainer);
    if (!o) return nullptr;
    o->SetName("NewNode");
    auto* marker = o->AddComponent<SceneObjectNodeBehaviour>();
    marker->SetNodeId(Guid::NewGuid());
    o->GetTransform()->SetLocalRotation(localQuaternion);
    // The node is placed before its handles are made: they are its children, so moving it
    // afterwards would carry them away from their requested world positions.
    o->GetTransform()->SetLocalPosition(position);
    if (tangentBeforeNode)
        if (auto* h = TangentNodes::CreateTangentNode(*tangentBeforeNode, o->GetTransform(), true))
            marker->SetTangentBeforeNodeTransform(h->GetTransform());
    if (tangentAfterNode)
        if (auto* h = TangentNodes::CreateTangentNode(*tangentAfterNode, o->GetTransform(), false))
            marker->SetTangentAfterNodeTransform(h->GetTransform());
    return marker;
}

// Both colours are assigned anew whenever CreateTangentNode gets an instance of its template;
// before that they hold the default colour.
Platform::Color TangentNodes::TangentBeforeNodeColor;
Platform::Color TangentNodes::TangentAfterNodeColor;

SceneObjectTangentNodeBehaviour* TangentNodes::CreateTangentNode(const Vector3& relativePosition,
                                                                 Platform::Transform* nodeTransform,
                                                                 bool isTangentBeforeNode) {
    Platform::SceneObject* o = InstantiateTemplate("Orvane/TangentNode", nodeTransform);
    if (!o) return nullptr;
    o->GetTransform()->SetLocalScale(Vector3(0.5f));
    o->SetName(isTangentBeforeNode ? "TangentBeforeNode" : "TangentAfterNode");
    // As authored: the components are not divided by 255, so both read as saturated colours.
    TangentBeforeNodeColor = Platform::Color(0, 140, 177, 1);
    TangentAfterNodeColor = Platform::Color(200, 0, 100, 1);
    auto* renderer = o->GetComponent<Platform::MeshRenderer>();
    if (!renderer) {
        Platform::Debug::LogError("The template 'Orvane/TangentNode' has no mesh renderer");
        // The instance is already parented to the node, so it is removed here rather than left
        // behind as a handle without a marker component.
        Platform::DestroyImmediate(o);
        return nullptr;
    }
    // Each handle gets a material of its own, so colouring one does not recolour the others.
    auto material = std::make_shared<Platform::Material>("Standard");
    material->SetColor(isTangentBeforeNode ? TangentBeforeNodeColor : TangentAfterNodeColor);
    renderer->SetSharedMaterial(material);
    auto* handle = o->AddComponent<SceneObjectTangentNodeBehaviour>();
    o->GetTransform()->SetPosition(relativePosition);
    return handle;
}

}  // namespace Orvane::Rendering::Utilities

namespace Orvane::Rendering::Behaviours::Core {

using ::Orvane::Core::Data::Miscellaneous::Guid;

SplineControlPointSyncronizer::SplineControlPointSyncronizer(Platform::Transform* nodeParent,
                                                             ::Orvane::Core::Spline::SplineBehaviour* splineBehaviour)
    : _nodeParent(nodeParent), _splineBehaviour(splineBehaviour) {}

// An absent list and an empty one differ: absent triggers the search below the node parent,
// whereas an empty one is taken as given and leaves the spline without nodes. With neither a list
// nor a parent, the recorded markers are reset and the spline is left alone.
void SplineControlPointSyncronizer::Update(const std::optional<std::vector<Marker*>>& nodes) {
    std::optional<std::vector<Marker*>> found = nodes;
    if (!found && _nodeParent) found = _nodeParent->GetSceneObject()->GetComponentsInChildren<Marker>(false);
    if (found) {
        _nodeSceneObjects = MarkerList(found->begin(), found->end());
    } else {
        _nodeSceneObjects.reset();
    }
    if (!_splineBehaviour || !found) return;

    // Copies are sorted out before the distance filter, which compares neighbours and so depends
    // on the final order. The mapping step serves as the minimum distance.
    std::vector<Marker*> kept = ExcludeToCloseNodes(DetectAndSortCopiedNodes(*found),
                                                    _splineBehaviour->Spline()->MappingStep());
    _nodeSceneObjects = MarkerList(kept.begin(), kept.end());

    // All nodes are built before the spline is cleared, so a failure while reading a marker leaves
    // the old control points in place.
    std::vector<std::shared_ptr<::Orvane::Core::Data::Node::Node>> made;
    made.reserve(kept.size());
    for (Marker* m : kept) made.push_back(m->CreateNodeAtCurrentPosition());

    auto& spline = *_splineBehaviour->Spline();
    spline.Nodes().Clear();
    for (auto& n : made) spline.Nodes().Add(n);
    // Names follow the order of the kept markers and replace the temporary copy names. Markers
    // dropped by the distance filter keep their names.
    for (size_t i = 0; i < kept.size(); ++i) {
        const std::string wanted = "Node_" + std::to_string(i);
        if (kept[i]->GetSceneObject()->Name() != wanted) kept[i]->GetSceneObject()->SetName(wanted);
    }
    spline.Compile();
}

std::vector<SplineControlPointSyncronizer::Marker*> SplineControlPointSyncronizer::DetectAndSortCopiedNodes(
    const std::vector<Marker*>& nodeSceneObjects) {
    // Ids are parsed before anything changes, so a malformed one leaves scene and spline as they were.
    std::vector<Guid> ids;
    ids.reserve(nodeSceneObjects.size());
    for (Marker* m : nodeSceneObjects) ids.push_back(m->NodeId().ToGuid());

    // Maps each id to the input index of its first holder, which counts as the source; later
    // holders of that id are copies.
    std::vector<std::pair<Guid, size_t>> firstIndex;
    std::vector<Marker*> result;
    for (size_t i = 0; i < nodeSceneObjects.size(); ++i) {
        Marker* marker = nodeSceneObjects[i];
        auto it = std::find_if(firstIndex.begin(), firstIndex.end(), [&](const auto& e) { return e.first == ids[i]; });
        if (it == firstIndex.end()) {
            firstIndex.emplace_back(ids[i], i);
            result.push_back(marker);
            continue;
        }
        // This indexes the input list, not the result, whose positions shift as copies are
        // inserted.
        const size_t k = it->second;
        Marker* source = nodeSceneObjects[k];
        // Right after the source as it stands now: earlier copies may have shifted it.
        Platform::Transform* copyTransform = marker->GetTransform();
        Platform::Transform* sourceTransform = source->GetTransform();
        if (copyTransform->Parent() == sourceTransform->Parent()) {
            const int sourceIndex = sourceTransform->GetSiblingIndex();
            const int copyIndex = copyTransform->GetSiblingIndex();
            // Taking the copy out from before its source moves the source down by one. With the
            // copy at 0 and the source at 3, the source slides to 2 and the copy belongs at 3;
            // with the source at 1 and the copy at 4, it belongs at 2.
            copyTransform->SetSiblingIndex(copyIndex < sourceIndex ? sourceIndex : sourceIndex + 1);
        }
        // A fresh id keeps the copy apart from its source, also in the mesh containers, which key
        // their parts by node id.
        marker->SetNodeId(Guid::NewGuid());
        marker->GetSceneObject()->SetName("Node_" + std::to_string(k) + "_copy");
        auto at = std::find(result.begin(), result.end(), source);
        // Each copy goes directly behind the source, so for a source A with copies B and then C
        // the result is A, C, B, matching the sibling order.
        result.insert(at + 1, marker);
    }
    return result;
}

std::vector<SplineControlPointSyncronizer::Marker*> SplineControlPointSyncronizer::ExcludeToCloseNodes(
    const std::vector<Marker*>& nodeSceneObjects, float minDistance) {
    std::vector<Marker*> kept;
    for (Marker* m : nodeSceneObjects) {
        if (!kept.empty() &&
            Platform::Distance(m->GetTransform()->LocalPosition(), kept.back()->GetTransform()->LocalPosition()) < minDistance)
            continue;
        kept.push_back(m);
    }
    return kept;
}

}  // namespace Orvane::Rendering::Behaviours::Core
