#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/stagecore/timers/SchedulerTask.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "spline/model/SplineBehaviour.h"
#include "spline/rendering/NodeBehaviours.h"
#include "spline/rendering/RenderingMesh.h"

namespace Orvane::Rendering::Behaviours::RenderingMeshes {
class NormalsRendering;
class PrimitiveMeshRenderer;
class TangentMeshRenderer;
}  // namespace Orvane::Rendering::Behaviours::RenderingMeshes

namespace Orvane::Rendering::Behaviours {

class SplineMeshBehaviourNew;

// Drives the mesh containers below a spline object from the spline's compiles, owns the node
// marker synchroniser and shows or hides markers and containers.
class SplineRenderer : public Platform::Behaviour {
public:
    using RenderingMesh = RenderingMeshes::RenderingMesh;
    using Marker = ::Orvane::Rendering::Utilities::SceneObjectNodeBehaviour;
    using CompileDelta = ::Orvane::Core::Data::Delta::CompileDelta;

    ::Orvane::Core::Spline::SplineBehaviour* SplineBehaviour() const { return _splineBehaviour.Get(); }
    // The markers of the last synchronisation, in node order (none before the first).
    std::vector<Marker*> Nodes() const;

    void Awake() override { Init(); }
    void OnEnable() override { Init(); }
    void OnDisable() override { StopUpdateTask(); }
    void OnDestroy() override;

    void Init();
    void StopUpdateTask();
    void RegisterUpdateTask() {}
    void Recompile();
    void SplineOnCompiled(const CompileDelta& delta, ::Orvane::Core::Spline::Spline& spline);
    // Every container on the spline object and below, inactive ones included, in hierarchy order.
    std::vector<RenderingMesh*> GetCurrentMeshContainers() const;
    void UpdateImmediate(const std::optional<std::vector<Marker*>>& newNodes);
    void CreateMesh(RenderingMesh* mesh);

    template <class T> T* CreateMeshContainer(const std::string& containerName) {
        return static_cast<T*>(AttachNewContainer(containerName)->template AddComponent<T>());
    }
    SplineMeshBehaviourNew* AddSplineMeshNew();
    RenderingMeshes::NormalsRendering* AddNormalsMesh();
    RenderingMeshes::PrimitiveMeshRenderer* AddPrimitveMesh();
    RenderingMeshes::TangentMeshRenderer* AddTangentMesh();

    // Switches the drawing of markers and handles; they stay active, so they are still found.
    void SetNodesVisible(bool visible);
    void SetMeshesVisible(bool visible);

private:
    Platform::SceneObject* AttachNewContainer(const std::string& containerName);
    void Unsubscribe();

    std::unique_ptr<Core::SplineControlPointSyncronizer> _splineControlPointSyncronizer;
    Platform::Ref<::Orvane::Core::Spline::SplineBehaviour> _splineBehaviour;
    std::shared_ptr<Thornquill::StageCore::Timers::SchedulerTask> _updateTask;
    std::weak_ptr<::Orvane::Core::Spline::Spline> _subscribedSpline;
    Platform::Subscription _compiledSubscription{};
};

}  // namespace Orvane::Rendering::Behaviours
