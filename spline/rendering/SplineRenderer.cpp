/*
 * Keeps the mesh containers of a spline object in step with its spline. Init finds the spline
 * component, subscribes to its Compiled event and creates the marker synchroniser; each compile
 * then reaches SplineOnCompiled, which passes the changes on to the containers. The subscribed
 * spline is remembered separately, so Unsubscribe detaches from the right one even if the
 * component has since taken another.
 */
#include "spline/rendering/SplineRenderer.h"

#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"

VELKORIA_COMPONENT(Orvane::Rendering::Behaviours::SplineRenderer);

namespace Orvane::Rendering::Behaviours {

using ::Orvane::Rendering::Utilities::SceneObjectTangentNodeBehaviour;

// Empty references are skipped, so an index in the result need not match the node index.
std::vector<SplineRenderer::Marker*> SplineRenderer::Nodes() const {
    std::vector<Marker*> out;
    if (_splineControlPointSyncronizer && _splineControlPointSyncronizer->NodeSceneObjects())
        for (const auto& m : *_splineControlPointSyncronizer->NodeSceneObjects())
            if (m) out.push_back(m.Get());
    return out;
}

void SplineRenderer::Init() {
    _splineBehaviour = GetComponent<::Orvane::Core::Spline::SplineBehaviour>();
    // Init runs from Awake, from OnEnable and on demand, so the former subscription is dropped
    // first; otherwise one compile would be handled several times.
    Unsubscribe();
    if (_splineBehaviour && _splineBehaviour->Spline()) {
        const auto& spline = _splineBehaviour->Spline();
        // A Ref, so a compile after this renderer is gone reaches nothing.
        Platform::Ref<SplineRenderer> self(this);
        _compiledSubscription = spline->Compiled.Add([self](const CompileDelta& delta, ::Orvane::Core::Spline::Spline& s) {
            if (self) self->SplineOnCompiled(delta, s);
        });
        _subscribedSpline = spline;
    }
    // Created once and kept over later Init calls, so the markers Nodes reads are not lost on
    // re-enabling.
    if (!_splineControlPointSyncronizer)
        _splineControlPointSyncronizer =
            std::make_unique<Core::SplineControlPointSyncronizer>(GetTransform(), _splineBehaviour.Get());
}

void SplineRenderer::Unsubscribe() {
    // The weak reference may have expired, in which case there is no event left to detach from.
    if (auto spline = _subscribedSpline.lock(); spline && _compiledSubscription) spline->Compiled.Remove(_compiledSubscription);
    _compiledSubscription = {};
    _subscribedSpline.reset();
}

// OnDisable stops only the task; the subscription lasts until here or the next Init.
void SplineRenderer::OnDestroy() {
    StopUpdateTask();
    Unsubscribe();
}

void SplineRenderer::StopUpdateTask() {
    if (_updateTask) _updateTask->Stop();
    _updateTask.reset();
}

void SplineRenderer::Recompile() {
    if (_splineBehaviour && _splineBehaviour->Spline()) _splineBehaviour->Spline()->Recompile();
}

void SplineRenderer::SplineOnCompiled(const CompileDelta& delta, ::Orvane::Core::Spline::Spline&) {
    // Held as references so that a container destroyed while an earlier one rebuilds is skipped.
    std::vector<Platform::Ref<RenderingMesh>> containers;
    for (RenderingMesh* c : GetCurrentMeshContainers()) containers.emplace_back(c);
    const float m = _splineBehaviour->Spline()->MappingStep();
    RenderingMesh::CompiledNodeList old = delta.RemovedNodes();
    // Changed nodes are both removed and built again, so removal has to come first. With 1
    // removed, 2 changed and 3 added nodes, each container is asked to drop 3 parts and build 5.
    old.insert(old.end(), delta.ChangedNodes().begin(), delta.ChangedNodes().end());
    for (auto& c : containers) {
        if (!c) continue;
        c->RemoveOldSplineParts(old);
        c->CreateRenderingMesh(delta.AddedNodes(), m);
        c->CreateRenderingMesh(delta.ChangedNodes(), m);
    }
}

std::vector<SplineRenderer::RenderingMesh*> SplineRenderer::GetCurrentMeshContainers() const {
    return GetComponentsInChildren<RenderingMesh>(true);
}

void SplineRenderer::UpdateImmediate(const std::optional<std::vector<Marker*>>& newNodes) {
    // Allows a call before Awake has run.
    if (!_splineControlPointSyncronizer) Init();
    _splineControlPointSyncronizer->Update(newNodes);
}

// Rebuilds one container from the whole spline, unlike SplineOnCompiled, which handles only the
// differences. Without a container or a spline it does nothing.
void SplineRenderer::CreateMesh(RenderingMesh* mesh) {
    if (mesh && _splineBehaviour && _splineBehaviour->Spline()) mesh->Rebuild(*_splineBehaviour->Spline());
}

Platform::SceneObject* SplineRenderer::AttachNewContainer(const std::string& containerName) {
    Platform::SceneObject* o = Platform::SceneObject::Create();
    // Numbered while still a root object, as containers always have been.
    Thornquill::StageCore::SceneObjectExtensions::FindUniqueName(o, containerName, {});
    o->GetTransform()->SetParent(GetTransform(), true);
    Thornquill::StageCore::TransformExtensions::Reset(o->GetTransform());
    return o;
}

void SplineRenderer::SetNodesVisible(bool visible) {
    Platform::SceneObject* self = GetSceneObject();
    for (auto* marker : self->GetComponentsInChildren<Marker>(false))
        if (auto* r = marker->GetComponent<Platform::MeshRenderer>()) r->SetEnabled(visible);
    for (auto* handle : self->GetComponentsInChildren<SceneObjectTangentNodeBehaviour>(false))
        if (auto* r = handle->GetComponent<Platform::MeshRenderer>()) r->SetEnabled(visible);
}

void SplineRenderer::SetMeshesVisible(bool visible) {
    // The search includes inactive objects, so containers hidden by an earlier call can be shown
    // again.
    for (RenderingMesh* c : GetCurrentMeshContainers()) c->GetSceneObject()->SetActive(visible);
}

}  // namespace Orvane::Rendering::Behaviours
