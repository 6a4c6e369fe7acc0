/*
 * Repeats a model along compiled spline parts and bends each copy onto the curve. For each part,
 * CreateRenderingMesh rounds part length over model depth to a copy count and derives a stretch
 * that makes whole copies fill the part. SplineMeshesCreator then scales and shifts the vertices,
 * has one bent copy computed per repeat and has the copies merged into scene objects under the
 * container. Initialize must have run with MeshObject set, because it fills the model description
 * and the helpers this path uses. SplineMeshOnAwakeCreator takes the same path once, with a
 * temporary builder.
 */
#include "spline/rendering/SplineMeshBehaviourNew.h"

#include <cmath>

#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "platform/math/Math.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "spline/rendering/SplineRenderer.h"

VELKORIA_COMPONENT(Orvane::Rendering::Behaviours::SplineMeshBehaviourNew);
VELKORIA_COMPONENT(Orvane::Rendering::Behaviours::SplineMeshOnAwakeCreator);

namespace Orvane::Rendering::Behaviours::SplineMesh {

using Platform::Vector3;

// Works on a copy, because the input comes from the model description, which is used again,
// unscaled, for the next spline part.
std::vector<Vector3> MeshVerticesTransformAndScaleCalculator::Scale(const std::vector<Vector3>& verticesInWorldSpace,
                                                                    float scaleFactor, Axis axis) const {
    std::vector<Vector3> out(verticesInWorldSpace);
    // An axis value outside the three gives -1, and the vertices are then returned unscaled.
    const int c = axis == Axis::XAxis ? 0 : axis == Axis::YAxis ? 1 : axis == Axis::ZAxis ? 2 : -1;
    if (c >= 0)
        for (Vector3& v : out) v[c] *= scaleFactor;
    return out;
}

SingleMeshPartOnSplineData SingleMeshPartOnSplineCreator::Create(const CompiledNode& compiledNode, float,
                                                                 const std::vector<Vector3>& scaledMeshVertices, float length,
                                                                 const std::vector<Vector3>& normals) const {
    SingleMeshPartOnSplineData data;
    data.Vertices.reserve(scaledMeshVertices.size());
    data.Normals.reserve(scaledMeshVertices.size());
    for (size_t j = 0; j < scaledMeshVertices.size(); ++j) {
        const Vector3& v = scaledMeshVertices[j];
        // Each vertex samples its own frame, which is what bends the copy: with length 4, a vertex
        // at z = 0.5 is placed at distance 4.5 along the part. The step comes from the compiled
        // node, so the mapping step argument is left unnamed.
        const auto p = CompiledNodeSplineCalculator.CalculateWithLength(compiledNode, v.z + length,
                                                                        compiledNode.AdjustedMappingStep());
        // The z coordinate is already spent as distance, so only x and y are added as offsets in
        // the frame.
        const Vector3 up = p.Rotation() * Platform::Vec::Up;
        const Vector3 right = p.Rotation() * Platform::Vec::Right;
        data.Vertices.push_back(p.Position() + up * v.y + right * v.x);
        // One normal is pushed per vertex even when the source has too few, so the lists stay in
        // step when copies are appended to each other.
        data.Normals.push_back(j < normals.size() ? p.Rotation() * normals[j] : Vector3(0.0f));
    }
    return data;
}

std::vector<Platform::SceneObject*> SplineMeshSceneObjectsCreator::Create(
    const std::vector<SingleMeshPartOnSplineData>& singleMeshPartOnSplineData, const MeshInformation& meshInformation,
    Platform::Transform* meshParentTransform) const {
    std::vector<Platform::SceneObject*> out;
    SingleMeshPartOnSplineData group;
    int count = 0;
    for (const auto& copy : singleMeshPartOnSplineData) {
        // Tested before a copy is added, so a copy is never split and a group may pass the cut by
        // up to one copy. With 10000 vertices per copy the group grows to 40000, and the fifth
        // copy starts a new object.
        if (static_cast<int>(group.Vertices.size()) > numberOfVerticesWhenCutToNewSceneObject) {
            out.push_back(CreateMesh(group, meshInformation, meshParentTransform, count));
            group = {};
            // The count must restart with the group, since CreateMesh repeats texture coordinates
            // and indices that many times.
            count = 0;
        }
        group.Vertices.insert(group.Vertices.end(), copy.Vertices.begin(), copy.Vertices.end());
        group.Normals.insert(group.Normals.end(), copy.Normals.begin(), copy.Normals.end());
        ++count;
    }
    // Flushes the last group. It also runs for an empty list, giving one object with an empty
    // mesh, which CreateRenderingMesh relies on for parts too short for a copy.
    out.push_back(CreateMesh(group, meshInformation, meshParentTransform, count));
    return out;
}

Platform::SceneObject* SplineMeshSceneObjectsCreator::CreateMesh(const SingleMeshPartOnSplineData& singleMeshPartOnSplineData,
                                                                 const MeshInformation& meshInformation,
                                                                 Platform::Transform* meshParenTransform,
                                                                 int numberOfIterations) const {
    Platform::SceneObject* o = Platform::SceneObject::Create(meshInformation.MeshName);
    o->GetTransform()->SetParent(meshParenTransform, true);
    // Set after parenting because both values are relative to the parent; the vertices are thus
    // read in the container's frame.
    o->GetTransform()->SetLocalPosition(Vector3(0.0f));
    o->GetTransform()->SetLocalRotation(Platform::QuatIdentity());

    // Needs a mesh source with a shared mesh, as texture coordinates and triangles are taken from
    // it and not from the bent data.
    const Platform::Mesh& src = *meshInformation.MeshSource->SharedMesh();
    const int v = src.VertexCount();
    // Texture coordinates short of the vertex count are filled with zeros, so every copy lines up.
    std::vector<Platform::Vector2> uvOfCopy(src.Uv());
    uvOfCopy.resize(static_cast<size_t>(v), Platform::Vector2(0.0f));
    std::vector<Platform::Vector2> uvs;
    uvs.reserve(uvOfCopy.size() * static_cast<size_t>(numberOfIterations));
    for (int i = 0; i < numberOfIterations; ++i) uvs.insert(uvs.end(), uvOfCopy.begin(), uvOfCopy.end());

    auto mesh = std::make_shared<Platform::Mesh>(meshInformation.MeshName);
    mesh->SetVertices(singleMeshPartOnSplineData.Vertices);
    // The submesh layout of the source is kept, so the material list assigned below still matches
    // by index.
    mesh->SetSubMeshCount(src.SubMeshCount());
    for (int m = 0; m < src.SubMeshCount(); ++m) {
        const std::vector<int>& indices = src.GetTriangles(m);
        std::vector<int> all;
        all.reserve(indices.size() * static_cast<size_t>(numberOfIterations));
        // Moves the indices of copy i past the vertices of the copies before it: with v = 24,
        // index 5 of the third copy (i = 2) becomes 53. This holds only while every copy has
        // exactly v vertices in source order.
        for (int i = 0; i < numberOfIterations; ++i)
            for (int index : indices) all.push_back(index + i * v);
        mesh->SetTriangles(std::move(all), m);
    }
    mesh->SetUv(std::move(uvs));
    mesh->SetNormals(singleMeshPartOnSplineData.Normals);

    o->AddComponent<Platform::MeshSource>()->SetSharedMesh(mesh);
    o->AddComponent<Platform::MeshRenderer>()->SetSharedMaterials(meshInformation.MeshRenderer
                                                                      ? meshInformation.MeshRenderer->SharedMaterials()
                                                                      : std::vector<Platform::MaterialPtr>{});
    return o;
}

// The sign is flipped before delegating, which cancels the one in Create: for a MinPosition of
// -0.5, Create passes 0.5 and the calculator receives -0.5.
std::vector<Vector3> SplineMeshesCreator::TransformVerticesToNewPivot(const std::vector<Vector3>& vertices, float delta) {
    return SplineMeshInformationCalculator::TransformVerticesToNewPivot(vertices, -delta);
}

std::vector<SingleMeshPartOnSplineData> SplineMeshesCreator::CreateSingleMeshDatasOnSpline(
    const CompiledNode& compiledNode, float mappingStep, float calculateAdjustedLength, float totalLength,
    const MeshInformation& meshInformation, const std::vector<Vector3>& transformedVertices) const {
    std::vector<SingleMeshPartOnSplineData> copies;
    // The negated comparison also turns away NaN, and it keeps a zero out of the division below.
    if (!(calculateAdjustedLength > 0.0f)) return copies;
    // The stretched depth should divide the part evenly, so rounding only absorbs float error: a
    // length of 10 and a stretched depth of 3.333 give 3 copies, starting at 0, 3.333 and 6.667.
    const int n = Platform::Math::RoundToInt(totalLength / calculateAdjustedLength);
    static const std::vector<Vector3> s_noNormals;
    const auto& mesh = meshInformation.MeshSource ? meshInformation.MeshSource->SharedMesh() : nullptr;
    const std::vector<Vector3>& normals = mesh ? mesh->Normals() : s_noNormals;
    // A negative count would turn into a huge size when cast, hence the clamp.
    copies.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        copies.push_back(SingleMeshPartOnSplineCreator.Create(compiledNode, mappingStep, transformedVertices,
                                                              static_cast<float>(i) * calculateAdjustedLength, normals));
    return copies;
}

std::vector<Platform::SceneObject*> SplineMeshesCreator::Create(const std::vector<MeshInformation>& meshInformations,
                                                                const CompiledNode& compiledNode, float mappingStep,
                                                                float calculateAdjustedScaleFactor, float, float totalLength,
                                                                Platform::Transform* meshParentTransform, float) const {
    std::vector<Platform::SceneObject*> out;
    const MeshDepthInformationCalculator depthCalculator;
    for (const MeshInformation& mi : meshInformations) {
        const auto scaled = MeshVerticesTransformAndScaleCalculator.Scale(mi.VerticesWorldSpace, calculateAdjustedScaleFactor, mi.Axis);
        // Depth and minimum are measured after scaling, because the stretch can change both. That
        // is why the adjusted length and minimum position arguments are unnamed, and why
        // CreateRenderingMesh can pass 0 for them.
        const MeshDepthInformation depth = depthCalculator.Caluclate(scaled, Axis::ZAxis);
        const auto shifted = TransformVerticesToNewPivot(scaled, -depth.MinPosition);
        const auto copies = CreateSingleMeshDatasOnSpline(compiledNode, mappingStep, depth.Depth, totalLength, mi, shifted);
        for (Platform::SceneObject* o : SplineMeshSceneObjectsCreator.Create(copies, mi, meshParentTransform)) out.push_back(o);
    }
    return out;
}

}  // namespace Orvane::Rendering::Behaviours::SplineMesh

namespace Orvane::Rendering::Behaviours {

using namespace SplineMesh;

void SplineMeshBehaviourNew::Fields(Platform::FieldVisitor& v) {
    RenderingMesh::Fields(v);
    v("MeshObject", MeshObject);
    v("Axis", Axis);
}

void SplineMeshBehaviourNew::OnCreate() {
    RenderingMesh::OnCreate();
    Initialize(Axis);
}

void SplineMeshBehaviourNew::Initialize(SplineMesh::Axis axis) {
    if (!MeshObject) return;
    // Described before anything is kept, so a model that cannot be described leaves the
    // container not set up.
    SplineMeshInformationCalculator calculator(MeshObject.Get());
    auto information = calculator.Calculate(axis);
    const CompiledNodeSplineCalculator c;
    // The three members are filled together, so CreateRenderingMesh tests only this one before it
    // uses the others.
    _compiledNodeSplineCalculator = c;
    _splineMeshesCreator.emplace(c, MeshVerticesTransformAndScaleCalculator{}, SingleMeshPartOnSplineCreator(c),
                                 SplineMeshSceneObjectsCreator{});
    _splineMeshInformation = std::move(information);
}

// Call this after changing MeshObject or the axis on a container already set up, since
// CreateRenderingMesh initialises only once and would go on using the old description. Parts
// already built are not touched here.
void SplineMeshBehaviourNew::CalculateMeshInformations(SplineMesh::Axis axis) {
    Axis = axis;
    Initialize(axis);
}

// Gives the stretch that makes a whole number of segments fill the spline. Segment 3 on length 10
// rounds to 3 copies and a factor of 10 / 9 = 1.11; on length 11 it rounds to 4 and shrinks them
// by 11 / 12 = 0.92. The rounded count must not be 0, as it is part of the divisor.
float SplineMeshBehaviourNew::CalculateAdjustedScaleFactor(float segmentLength, float totalSplineLength) {
    const int n = Platform::Math::RoundToInt(totalSplineLength / segmentLength);
    return totalSplineLength / (static_cast<float>(n) * segmentLength);
}

void SplineMeshBehaviourNew::CreateRenderingMesh(const CompiledNodeList& compiledNodes, float mappingStep) {
    if (!MeshObject) return;
    // Catches up when MeshObject was assigned only after OnCreate had found it unset.
    if (!_compiledNodeSplineCalculator) Initialize(Axis);
    const float d = _splineMeshInformation->MeshDepthInformation.Depth;
    // The negated test covers NaN as well as zero and negative depths, none of which can serve as
    // the divisor below.
    if (!(d > 0.0f) || !std::isfinite(d)) {
        Platform::Debug::LogWarning("The spline mesh model '" + MeshObject->Name() + "' is flat along its axis: " +
                                    Thornquill::StageCore::ComponentExtensions::GetFullName(this) + " builds nothing");
        return;
    }
    const auto& infos = _splineMeshInformation->MeshInformations;
    for (const auto& node : compiledNodes) {
        const float length = _compiledNodeSplineCalculator->GetTotalLength(*node, node->AdjustedMappingStep());
        const int n = Platform::Math::RoundToInt(length / d);
        std::vector<Platform::SceneObject*> objects;
        // A part shorter than half the depth, such as length 1 with depth 3, rounds to no copies.
        // It gets one empty object per mesh information, so it is still recorded, and the scale
        // factor's division by zero is avoided.
        if (n == 0) {
            for (const auto& mi : infos)
                for (auto* o : _splineMeshesCreator->SplineMeshSceneObjectsCreator.Create({}, mi, GetTransform()))
                    objects.push_back(o);
        } else {
            const float s = CalculateAdjustedScaleFactor(d, length);
            objects = _splineMeshesCreator->Create(infos, *node, mappingStep, s, 0.0f, length, GetTransform(), 0.0f);
        }
        // Recorded under its node because SplineRenderer::SplineOnCompiled later asks for old
        // parts to be removed by node.
        RecordSplinePart(*node, ObjectList(objects.begin(), objects.end()));
    }
}

void SplineMeshOnAwakeCreator::Fields(Platform::FieldVisitor& v) {
    v("MeshObject", MeshObject);
    v("Axis", Axis);
    v("SplineBehaviour", SplineBehaviour);
}

// When the model or the spline is not set, this returns before anything is added, and the
// component stays in place.
void SplineMeshOnAwakeCreator::Awake() {
    if (!MeshObject) return;
    if (!SplineBehaviour || !SplineBehaviour->Spline()) {
        Platform::Debug::LogError(Thornquill::StageCore::ComponentExtensions::GetFullName(this) +
                                  ": no spline component to build the meshes along");
        return;
    }
    auto* builder = GetSceneObject()->AddComponent<SplineMeshBehaviourNew>();
    builder->MeshObject = MeshObject;
    builder->Axis = Axis;
    const auto& spline = *SplineBehaviour->Spline();
    builder->CreateRenderingMesh(spline.CompiledNodes(), spline.MappingStep());
    // The builder sits on this same scene object and parents the meshes to its transform, so they
    // do not depend on either component staying.
    Platform::Destroy(builder);
    Platform::Destroy(this);
}

}  // namespace Orvane::Rendering::Behaviours

namespace Orvane::Rendering::Behaviours {
// Defined here because SplineRenderer.h only forward declares the container type, while the
// template needs it complete. The new container has no MeshObject yet, and CreateRenderingMesh
// builds nothing until the caller sets one.
SplineMeshBehaviourNew* SplineRenderer::AddSplineMeshNew() { return CreateMeshContainer<SplineMeshBehaviourNew>("Mesh Container"); }
}  // namespace Orvane::Rendering::Behaviours
