#pragma once
#include <optional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "spline/model/CompiledSplineCalculator.h"
#include "spline/model/SplineBehaviour.h"
#include "spline/rendering/MeshInformation.h"
#include "spline/rendering/RenderingMesh.h"

namespace Orvane::Rendering::Behaviours::SplineMesh {

using ::Orvane::Core::Data::Node::CompiledNode;
using ::Orvane::Core::SplineCalculators::CompiledNodeSplineCalculator;

// One bent copy of one source mesh; entry i of both lists belongs to source vertex i.
struct SingleMeshPartOnSplineData {
    std::vector<Platform::Vector3> Vertices;
    std::vector<Platform::Vector3> Normals;
};

class MeshVerticesTransformAndScaleCalculator {
public:
    std::vector<Platform::Vector3> Scale(const std::vector<Platform::Vector3>& verticesInWorldSpace, float scaleFactor,
                                         Axis axis) const;
};

class SingleMeshPartOnSplineCreator {
public:
    explicit SingleMeshPartOnSplineCreator(::Orvane::Core::SplineCalculators::CompiledNodeSplineCalculator compiledNodeSplineCalculator = {})
        : CompiledNodeSplineCalculator(compiledNodeSplineCalculator) {}
    ::Orvane::Core::SplineCalculators::CompiledNodeSplineCalculator CompiledNodeSplineCalculator;

    // Each vertex (x, y, z) onto the part's frame at distance z + length: position + up·y + right·x.
    // A source vertex without a normal gets a zero normal.
    SingleMeshPartOnSplineData Create(const CompiledNode& compiledNode, float mappingStep,
                                      const std::vector<Platform::Vector3>& scaledMeshVertices, float length,
                                      const std::vector<Platform::Vector3>& normals) const;
};

class SplineMeshSceneObjectsCreator {
public:
    const int numberOfVerticesWhenCutToNewSceneObject = 32500;

    // Consecutive copies grouped into objects; a new one starts once one holds more than the cut.
    std::vector<Platform::SceneObject*> Create(const std::vector<SingleMeshPartOnSplineData>& singleMeshPartOnSplineData,
                                               const MeshInformation& meshInformation,
                                               Platform::Transform* meshParentTransform) const;
    Platform::SceneObject* CreateMesh(const SingleMeshPartOnSplineData& singleMeshPartOnSplineData,
                                      const MeshInformation& meshInformation, Platform::Transform* meshParenTransform,
                                      int numberOfIterations) const;
};

class SplineMeshesCreator {
public:
    SplineMeshesCreator(::Orvane::Core::SplineCalculators::CompiledNodeSplineCalculator compiledNodeSplineCalculator,
                        ::Orvane::Rendering::Behaviours::SplineMesh::MeshVerticesTransformAndScaleCalculator
                            meshVerticesTransformAndScaleCalculator,
                        ::Orvane::Rendering::Behaviours::SplineMesh::SingleMeshPartOnSplineCreator singleMeshPartOnSplineCreator,
                        ::Orvane::Rendering::Behaviours::SplineMesh::SplineMeshSceneObjectsCreator splineMeshSceneObjectsCreator)
        : CompiledNodeSplineCalculator(compiledNodeSplineCalculator),
          MeshVerticesTransformAndScaleCalculator(meshVerticesTransformAndScaleCalculator),
          SingleMeshPartOnSplineCreator(singleMeshPartOnSplineCreator),
          SplineMeshSceneObjectsCreator(splineMeshSceneObjectsCreator) {}

    ::Orvane::Core::SplineCalculators::CompiledNodeSplineCalculator CompiledNodeSplineCalculator;
    ::Orvane::Rendering::Behaviours::SplineMesh::MeshVerticesTransformAndScaleCalculator MeshVerticesTransformAndScaleCalculator;
    ::Orvane::Rendering::Behaviours::SplineMesh::SingleMeshPartOnSplineCreator SingleMeshPartOnSplineCreator;
    ::Orvane::Rendering::Behaviours::SplineMesh::SplineMeshSceneObjectsCreator SplineMeshSceneObjectsCreator;

    std::vector<Platform::SceneObject*> Create(const std::vector<MeshInformation>& meshInformations,
                                               const CompiledNode& compiledNode, float mappingStep,
                                               float calculateAdjustedScaleFactor, float calculateAdjustedLength,
                                               float totalLength, Platform::Transform* meshParentTransform,
                                               float minPosition) const;
    // A mesh flat along z gets no copies.
    std::vector<SingleMeshPartOnSplineData> CreateSingleMeshDatasOnSpline(
        const CompiledNode& compiledNode, float mappingStep, float calculateAdjustedLength, float totalLength,
        const MeshInformation& meshInformation, const std::vector<Platform::Vector3>& transformedVertices) const;
    static std::vector<Platform::Vector3> TransformVerticesToNewPivot(const std::vector<Platform::Vector3>& vertices,
                                                                      float delta);
};

}  // namespace Orvane::Rendering::Behaviours::SplineMesh

namespace Orvane::Rendering::Behaviours {

// The mesh container that repeats a model along every spline part, stretched to fill the part
// and bent onto it.
class SplineMeshBehaviourNew : public RenderingMeshes::RenderingMesh {
public:
    Platform::Ref<Platform::SceneObject> MeshObject;
    SplineMesh::Axis Axis = SplineMesh::Axis::XAxis;

    void Initialize(SplineMesh::Axis axis);
    void CalculateMeshInformations(SplineMesh::Axis axis);
    // A model flat along its axis is refused with a warning: nothing is built.
    void CreateRenderingMesh(const CompiledNodeList& compiledNodes, float mappingStep) override;
    static float CalculateAdjustedScaleFactor(float segmentLength, float totalSplineLength);
    static float CalculateAdjustedLength(float segmentLength, float scaleFactor) { return segmentLength * scaleFactor; }

    const std::optional<SplineMesh::SplineMeshInformation>& MeshInformation() const { return _splineMeshInformation; }
    void Fields(Platform::FieldVisitor& v) override;

protected:
    void OnCreate() override;

private:
    std::optional<SplineMesh::SplineMeshInformation> _splineMeshInformation;
    std::optional<SplineMesh::CompiledNodeSplineCalculator> _compiledNodeSplineCalculator;
    std::optional<SplineMesh::SplineMeshesCreator> _splineMeshesCreator;
};

// Builds the meshes of a spline once when created, then removes itself and its helper
// container at the end of the frame, leaving the tagged mesh objects.
class SplineMeshOnAwakeCreator : public Platform::Behaviour {
public:
    Platform::Ref<Platform::SceneObject> MeshObject;
    SplineMesh::Axis Axis = SplineMesh::Axis::XAxis;
    Platform::Ref<::Orvane::Core::Spline::SplineBehaviour> SplineBehaviour;

    void Awake() override;
    void Fields(Platform::FieldVisitor& v) override;
};

}  // namespace Orvane::Rendering::Behaviours
