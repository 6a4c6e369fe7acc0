/*
 * Measures how far the meshes below a source object reach along one axis. Calculate collects the
 * mesh renderers, takes their vertices through the source object's local-to-world matrix, finds
 * the lowest and highest coordinate of each mesh and merges these into one range for the whole
 * model. SourceSceneObject has to be set before that. Having nothing to measure is an error,
 * reported by an exception, not a range of zero.
 */
#include "spline/rendering/MeshInformation.h"

#include "platform/core/Exceptions.h"

namespace Orvane::Rendering::Behaviours::SplineMesh {

using Platform::Vector3;

float MeshDepthInformationCalculator::SortOnAxis(const Vector3& x, Axis axis) {
    switch (axis) {
        case Axis::XAxis: return x.x;
        case Axis::YAxis: return x.y;
        case Axis::ZAxis: return x.z;
    }
    // Reached only by a value that matches none of the cases above.
    throw Platform::ArgumentOutOfRangeException("Specified argument was out of the range of valid values. (Parameter 'axis')");
}

// Starting from the first vertex instead of zero keeps ranges right that do not contain zero.
// Coordinates 2, -1 and 4 give minimum -1, maximum 4 and depth 5.
MeshDepthInformation MeshDepthInformationCalculator::Caluclate(const std::vector<Vector3>& vertices, Axis axis) const {
    if (vertices.empty()) throw Platform::InvalidOperationException("Sequence contains no elements");
    float lo = SortOnAxis(vertices[0], axis), hi = lo;
    for (const Vector3& v : vertices) {
        const float c = SortOnAxis(v, axis);
        lo = std::min(lo, c);
        hi = std::max(hi, c);
    }
    return MeshDepthInformation(lo, hi, hi - lo);
}

// The range spans all meshes, including gaps between them: 0 to 2 and 3 to 5 give 0 to 5 with
// depth 5, not 4.
MeshDepthInformation CalculateMeshesDepthInformation::Calculate(const std::vector<MeshInformation>& meshInformations) const {
    if (meshInformations.empty()) throw Platform::InvalidOperationException("Sequence contains no elements");
    float lo = meshInformations[0].MeshDepthInformation.MinPosition, hi = meshInformations[0].MeshDepthInformation.MaxPosition;
    for (size_t i = 1; i < meshInformations.size(); ++i) {
        hi = std::max(hi, meshInformations[i].MeshDepthInformation.MaxPosition);
        lo = std::min(lo, meshInformations[i].MeshDepthInformation.MinPosition);
    }
    return MeshDepthInformation(lo, hi, hi - lo);
}

// Uses SourceSceneObject without a test; Calculate makes that test before it gets here.
std::vector<Vector3> SplineMeshInformationCalculator::TransformLocalVerticesToWorldSpaceVertices(
    const std::vector<Vector3>& vertices) const {
    const Platform::Matrix4x4 m = SourceSceneObject->GetTransform()->LocalToWorldMatrix();
    std::vector<Vector3> out;
    out.reserve(vertices.size());
    for (const Vector3& v : vertices) out.push_back(Platform::MultiplyPoint3x4(m, v));
    return out;
}

// Moves the vertices along z only, whatever axis was measured. With a minimum of -1, z values from
// -1 to 4 become 0 to 5.
std::vector<Vector3> SplineMeshInformationCalculator::TransformVerticesToNewPivot(const std::vector<Vector3>& vertices,
                                                                                  float minPostion) {
    std::vector<Vector3> out;
    out.reserve(vertices.size());
    for (const Vector3& v : vertices) out.emplace_back(v.x, v.y, v.z - minPostion);
    return out;
}

std::vector<MeshInformation> SplineMeshInformationCalculator::GetMeshInformations(
    const std::vector<Platform::MeshRenderer*>& meshRenderers, Axis axis) const {
    std::vector<MeshInformation> out;
    for (Platform::MeshRenderer* renderer : meshRenderers) {
        auto* filter = renderer->GetComponent<Platform::MeshSource>();
        // A renderer without a mesh is only skipped with a warning, but a mesh without vertices
        // gets past this test and makes Caluclate throw, which ends the whole calculation.
        if (!filter || !filter->SharedMesh()) {
            Platform::Debug::LogWarning("Skipping '" + renderer->Name() + "' of the spline mesh model: it has no mesh");
            continue;
        }
        MeshInformation info;
        info.MeshName = renderer->Name();
        info.MeshRenderer = renderer;
        info.MeshSource = filter;
        info.VerticesWorldSpace = TransformLocalVerticesToWorldSpaceVertices(filter->SharedMesh()->Vertices());
        info.MeshDepthInformation = MeshDepthInformationCalculator.Caluclate(info.VerticesWorldSpace, axis);
        info.Axis = axis;
        out.push_back(std::move(info));
    }
    return out;
}

SplineMeshInformation SplineMeshInformationCalculator::Calculate(Axis axis) const {
    if (!SourceSceneObject) throw Platform::ArgumentNullException("Value cannot be null. (Parameter 'sourceSceneObject')");
    SplineMeshInformation info;
    info.MeshInformations =
        GetMeshInformations(SourceSceneObject->GetComponentsInChildren<Platform::MeshRenderer>(false), axis);
    // Needs the finished list from the step above; if no renderer had a mesh, the list is empty
    // and this call throws.
    info.MeshDepthInformation = CalculateMeshesDepthInformation.Calculate(info.MeshInformations);
    return info;
}

}  // namespace Orvane::Rendering::Behaviours::SplineMesh
