#pragma once
#include <string>
#include <vector>

#include "platform/core/EnumNames.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/render/Renderer.h"

// Descriptions of a model that is to be bent along a spline: its meshes, their vertices carried
// through the model's placement, and how far they extend along an axis.
namespace Orvane::Rendering::Behaviours::SplineMesh {

enum class Axis { XAxis = 0, YAxis = 1, ZAxis = 2 };

struct MeshDepthInformation {
    float MinPosition = 0.0f;
    float MaxPosition = 0.0f;
    float Depth = 0.0f;
    MeshDepthInformation() = default;
    MeshDepthInformation(float minPosition, float maxPosition, float depth)
        : MinPosition(minPosition), MaxPosition(maxPosition), Depth(depth) {}
};

struct MeshInformation {
    std::string MeshName;
    Platform::Ref<Platform::MeshRenderer> MeshRenderer;
    Platform::Ref<Platform::MeshSource> MeshSource;
    ::Orvane::Rendering::Behaviours::SplineMesh::MeshDepthInformation MeshDepthInformation;
    std::vector<Platform::Vector3> VerticesWorldSpace;
    ::Orvane::Rendering::Behaviours::SplineMesh::Axis Axis = ::Orvane::Rendering::Behaviours::SplineMesh::Axis::XAxis;
};

struct SplineMeshInformation {
    std::vector<MeshInformation> MeshInformations;
    ::Orvane::Rendering::Behaviours::SplineMesh::MeshDepthInformation MeshDepthInformation;
};

class MeshDepthInformationCalculator {
public:
    // Raises InvalidOperationException for no vertices.
    MeshDepthInformation Caluclate(const std::vector<Platform::Vector3>& vertices, Axis axis) const;
    // Raises ArgumentOutOfRangeException ("axis") for a value outside the enumeration.
    static float SortOnAxis(const Platform::Vector3& x, Axis axis);
};

class CalculateMeshesDepthInformation {
public:
    // The union of the meshes' extents; raises InvalidOperationException for no meshes.
    MeshDepthInformation Calculate(const std::vector<MeshInformation>& meshInformations) const;
};

class SplineMeshInformationCalculator {
public:
    SplineMeshInformationCalculator(Platform::SceneObject* sourceSceneObject,
                                    ::Orvane::Rendering::Behaviours::SplineMesh::MeshDepthInformationCalculator
                                        meshDepthInformationCalculator = {},
                                    ::Orvane::Rendering::Behaviours::SplineMesh::CalculateMeshesDepthInformation
                                        calculateMeshesDepthInformation = {})
        : SourceSceneObject(sourceSceneObject), MeshDepthInformationCalculator(meshDepthInformationCalculator),
          CalculateMeshesDepthInformation(calculateMeshesDepthInformation) {}

    Platform::Ref<Platform::SceneObject> SourceSceneObject;
    ::Orvane::Rendering::Behaviours::SplineMesh::MeshDepthInformationCalculator MeshDepthInformationCalculator;
    ::Orvane::Rendering::Behaviours::SplineMesh::CalculateMeshesDepthInformation CalculateMeshesDepthInformation;

    // Every mesh renderer of the active model, depth first. A renderer without a mesh to read is
    // skipped with a warning; a model left with no mesh, or a mesh without vertices, raises.
    SplineMeshInformation Calculate(Axis axis) const;
    std::vector<MeshInformation> GetMeshInformations(const std::vector<Platform::MeshRenderer*>& meshRenderers,
                                                     Axis axis) const;
    // Through the source object's own placement (not that of the child holding the mesh).
    std::vector<Platform::Vector3> TransformLocalVerticesToWorldSpaceVertices(const std::vector<Platform::Vector3>& vertices) const;
    static std::vector<Platform::Vector3> TransformVerticesToNewPivot(const std::vector<Platform::Vector3>& vertices,
                                                                      float minPostion);
};

}  // namespace Orvane::Rendering::Behaviours::SplineMesh

VELKORIA_ENUM_NAMES(Orvane::Rendering::Behaviours::SplineMesh::Axis,
                    {Orvane::Rendering::Behaviours::SplineMesh::Axis::XAxis, "XAxis"},
                    {Orvane::Rendering::Behaviours::SplineMesh::Axis::YAxis, "YAxis"},
                    {Orvane::Rendering::Behaviours::SplineMesh::Axis::ZAxis, "ZAxis"});
