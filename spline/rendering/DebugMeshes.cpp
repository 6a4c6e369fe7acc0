/*
 * Turns compiled spline nodes into debug geometry: square tubes through the points, tubes from
 * nodes to their tangent handles, and direction rays. The two tube renderers follow the same path:
 * they get a PrimitiveRenderingBehaviour on their own object, clear it, set its size, add a list
 * of points and let it fill a new mesh object. That builder keeps its lists between calls, so the
 * order clear, add, create matters. The rays need no mesh, as a component per node draws them on
 * each update. Every renderer passes its objects to RecordSplinePart together with their node.
 */
#include "spline/rendering/DebugMeshes.h"

#include <fmt/format.h>

#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "spline/rendering/SplineRenderer.h"

VELKORIA_COMPONENT(Orvane::Rendering::Behaviours::PrimitiveRenderingBehaviour);
VELKORIA_COMPONENT(Orvane::Rendering::Behaviours::NormalsRenderingBehaviour);
VELKORIA_COMPONENT(Orvane::Rendering::Behaviours::RenderingMeshes::PrimitiveMeshRenderer);
VELKORIA_COMPONENT(Orvane::Rendering::Behaviours::RenderingMeshes::TangentMeshRenderer);
VELKORIA_COMPONENT(Orvane::Rendering::Behaviours::RenderingMeshes::NormalsRendering);

namespace Orvane::Rendering::Behaviours {

using Platform::Quaternion;
using Platform::Vector3;

// The three lists are not visited: they are working data, filled again through Clear and
// AddSegment.
void PrimitiveRenderingBehaviour::Fields(Platform::FieldVisitor& v) {
    v("Size", Size);
    v("SegmentNumber", SegmentNumber);
}

// Has to run before the first AddSegment: the lists start as empty optionals, and the methods
// below dereference them without a test.
void PrimitiveRenderingBehaviour::Clear() {
    _verticesList.emplace();
    _normalsList.emplace();
    _triangleList.emplace();
}

// Adds one ring per point and joins it to the next. Three points give 24 vertices and two joints
// of 24 indices each; a single point gives a ring and no triangles. Calling it again without Clear
// appends a separate tube, since nothing joins the last ring of one call to the first ring of the
// next.
void PrimitiveRenderingBehaviour::AddSegment(const std::vector<SplinePoint>& controlPoints) {
    for (size_t i = 0; i < controlPoints.size(); ++i) {
        // Taken before the ring is added, so it is the index of the ring's first vertex.
        const int s = static_cast<int>(_verticesList->size());
        AddVertices(controlPoints[i].Position(), controlPoints[i].Rotation());
        AddNormals(controlPoints[i].Rotation());
        // The last point has no following ring, and indices for it would point past the end of the
        // vertex list.
        if (i + 1 < controlPoints.size()) AddIndices(s);
    }
}

// Size is half the side of the square. With Size 0.1, a point at the origin and no rotation, the
// top left corner is (-0.1, 0.1, 0) and the tube is 0.2 wide.
void PrimitiveRenderingBehaviour::AddVertices(const Vector3& p, const Quaternion& q) {
    const Vector3 l = q * Vector3(-1, 0, 0), r = q * Vector3(1, 0, 0), u = q * Vector3(0, 1, 0), d = q * Vector3(0, -1, 0);
    const Vector3 tl = p + l * Size + u * Size, tr = p + r * Size + u * Size;
    const Vector3 bl = p + l * Size + d * Size, br = p + r * Size + d * Size;
    // The order is a contract with AddNormals and AddIndices: within a ring, 0 and 1 are top left,
    // 2 and 3 top right, 4 and 5 bottom left, 6 and 7 bottom right.
    for (const Vector3& c : {tl, tl, tr, tr, bl, bl, br, br}) _verticesList->push_back(c);
}

// One normal for each vertex of AddVertices, in the same order. The two copies of a corner get
// different normals, for instance left and up at the top left, which keeps the edges of the tube
// sharp.
void PrimitiveRenderingBehaviour::AddNormals(const Quaternion& q) {
    const Vector3 l = q * Vector3(-1, 0, 0), r = q * Vector3(1, 0, 0), u = q * Vector3(0, 1, 0), d = q * Vector3(0, -1, 0);
    for (const Vector3& n : {l, u, u, r, l, d, d, r}) _normalsList->push_back(n);
}

// Offsets 0 to 7 are the ring at s and 8 to 15 the next one. The four groups of six are the top,
// right, bottom and left sides, two triangles each. For s = 8 the first triangle is 9, 17, 10.
void PrimitiveRenderingBehaviour::AddIndices(int s) {
    static constexpr int c_faces[] = {1, 9, 2, 9, 10, 2, 3, 11, 7, 11, 15, 7, 6, 14, 5, 14, 13, 5, 8, 0, 12, 0, 4, 12};
    for (int k : c_faces) _triangleList->push_back(s + k);
}

// The object must already carry a MeshSource with a mesh, because neither is tested here. The mesh
// is changed in place and the same object is returned.
Platform::SceneObject* PrimitiveRenderingBehaviour::CreateMesh(Platform::Transform* parentTransform,
                                                               Platform::SceneObject* emptySceneObject, int segmentNumber) {
    SegmentNumber = segmentNumber;
    const Platform::MeshPtr& mesh = emptySceneObject->GetComponent<Platform::MeshSource>()->SharedMesh();
    mesh->Clear();
    mesh->SetVertices(*_verticesList);
    mesh->SetNormals(*_normalsList);
    mesh->SetTriangles(*_triangleList);
    emptySceneObject->SetName(fmt::format("Primitive Mesh_{0}", segmentNumber));
    // Position and rotation are reset after the parent is set, so the vertex coordinates are read
    // in the parent's space.
    emptySceneObject->GetTransform()->SetParent(parentTransform, true);
    emptySceneObject->GetTransform()->SetLocalPosition(Vector3(0.0f));
    emptySceneObject->GetTransform()->SetLocalRotation(Platform::QuatIdentity());
    return emptySceneObject;
}

// Sums the texture directions of all triangles at each vertex, then makes the sum perpendicular to
// the normal. The mesh keeps its old tangents if normals or texture coordinates are too few.
void PrimitiveRenderingBehaviour::RecalculateTangents(Platform::Mesh& mesh) {
    const auto& vertices = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& uv = mesh.Uv();
    const auto triangles = mesh.Triangles();
    const size_t n = vertices.size();
    if (uv.size() < n || normals.size() < n) {
        Platform::Debug::LogWarning("Tangents need one normal and one texture coordinate per vertex");
        return;
    }
    std::vector<Vector3> tan1(n, Vector3(0.0f)), tan2(n, Vector3(0.0f));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int i1 = triangles[t], i2 = triangles[t + 1], i3 = triangles[t + 2];
        const Vector3 x1 = vertices[i2] - vertices[i1], x2 = vertices[i3] - vertices[i1];
        const float s1 = uv[i2].x - uv[i1].x, s2 = uv[i3].x - uv[i1].x;
        const float t1 = uv[i2].y - uv[i1].y, t2 = uv[i3].y - uv[i1].y;
        // Twice the signed area of the triangle in texture space. For coordinates (0,0), (1,0) and
        // (0,1) it is 1, and the two directions below are then simply the edges x1 and x2.
        const float det = s1 * t2 - s2 * t1;
        // A triangle without texture extent has no direction to give.
        if (det == 0.0f) continue;
        const float r = 1.0f / det;
        const Vector3 sdir = (x1 * t2 - x2 * t1) * r, tdir = (x2 * s1 - x1 * s2) * r;
        for (int i : {i1, i2, i3}) {
            tan1[i] += sdir;
            tan2[i] += tdir;
        }
    }
    std::vector<Platform::Vector4> tangents(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& nn = normals[i];
        // Takes out the part along the normal: with normal (0,0,1), a sum of (3,0,4) becomes
        // (3,0,0) and then (1,0,0).
        const Vector3 t = Platform::Normalized(tan1[i] - nn * glm::dot(nn, tan1[i]));
        // The fourth component is the handedness: -1 where the texture is mirrored, so that a
        // bitangent built from normal and tangent points the right way.
        const float w = glm::dot(glm::cross(nn, tan1[i]), tan2[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = Platform::Vector4(t, w);
    }
    mesh.SetTangents(std::move(tangents));
}

void NormalsRenderingBehaviour::Fields(Platform::FieldVisitor& v) {
    v("Length", Length);
    v("MappingStep", MappingStep);
}

// Up and right rays are as long as Length, but the forward ray is as long as MappingStep.
void NormalsRenderingBehaviour::Update() {
    for (const SplinePoint& p : _splinePoints) {
        Platform::Debug::DrawRay(p.Position(), p.Rotation() * Platform::Vec::Up * Length, Platform::Color(0, 1, 0, 1));
        Platform::Debug::DrawRay(p.Position(), p.Rotation() * Platform::Vec::Right * Length, Platform::Color(1, 0, 0, 1));
        Platform::Debug::DrawRay(p.Position(), p.Rotation() * Platform::Vec::Forward * MappingStep, Platform::Color(0, 0, 1, 1));
    }
}

}  // namespace Orvane::Rendering::Behaviours

namespace Orvane::Rendering::Behaviours::RenderingMeshes {

using Thornquill::StageCore::SceneObjectExtensions;

namespace {

// Copies the points by value, so the result does not depend on the node's lifetime.
std::vector<SplinePoint> PointsOf(const ::Orvane::Core::Data::Node::CompiledNode& node) {
    std::vector<SplinePoint> points;
    points.reserve(node.CompiledPoints().size());
    for (const auto& p : node.CompiledPoints()) points.emplace_back(*p);
    return points;
}

// A new object with an empty mesh drawn with the material.
Platform::SceneObject* NewMeshObject(const std::string& name, Platform::MaterialPtr material) {
    Platform::SceneObject* o = Platform::SceneObject::Create(name);
    o->AddComponent<Platform::MeshSource>()->SetSharedMesh(std::make_shared<Platform::Mesh>());
    o->AddComponent<Platform::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
}

}  // namespace

void PrimitiveMeshRenderer::Fields(Platform::FieldVisitor& v) {
    RenderingMesh::Fields(v);
    v("MeshRendererMaterial", MeshRendererMaterial);
}

// A node without compiled points gets no object and no recorded part.
void PrimitiveMeshRenderer::CreateRenderingMesh(const CompiledNodeList& compiledNodes, float) {
    for (const auto& node : compiledNodes) {
        if (node->CompiledPoints().empty()) continue;
        RecordSplinePart(*node, {CreatePrimitivRenderinPartMesh(PointsOf(*node))});
    }
}

// The builder sits on this renderer's own object and is reused for every part, hence the Clear
// first. Only the finished mesh object is new each time.
Platform::SceneObject* PrimitiveMeshRenderer::CreatePrimitivRenderinPartMesh(const std::vector<SplinePoint>& cps) {
    auto* builder = SceneObjectExtensions::GetOrAddComponent<PrimitiveRenderingBehaviour>(GetSceneObject());
    builder->Clear();
    builder->Size = 0.1f;
    builder->AddSegment(cps);
    // Made once and then given to every later part; a material that is already set is kept. It
    // must exist before the colour is set, as SetMaterialColor does nothing without one.
    if (!MeshRendererMaterial) {
        MeshRendererMaterial = std::make_shared<Platform::Material>("Standard");
        SetMaterialColor(Platform::Random::ColorHSV(0, 1, 1, 1, 0.5f, 1, 1, 1));
    }
    Platform::SceneObject* o = NewMeshObject(fmt::format("Primitive Mesh_{0}", "xx"), MeshRendererMaterial);
    return builder->CreateMesh(GetTransform(), o, 0);
}

void PrimitiveMeshRenderer::SetMaterialColor(const Platform::Color& color) {
    if (MeshRendererMaterial) MeshRendererMaterial->SetColor(color);
}

Platform::Color PrimitiveMeshRenderer::GetMaterialColor() const {
    return MeshRendererMaterial ? MeshRendererMaterial->GetColor() : Platform::Color(1, 0, 1, 1);
}

// Each handle is optional, so a node yields no, one or two tubes; with none, an empty list is
// still recorded. Both ends of a tube use the node's rotation, not the direction of the tangent.
void TangentMeshRenderer::CreateRenderingMesh(const CompiledNodeList& compiledNodes, float) {
    for (const auto& compiled : compiledNodes) {
        if (compiled->CompiledPoints().empty()) continue;
        const auto& n = *compiled->Node();
        ObjectList list;
        if (n.TangentBeforeNode())
            list.emplace_back(CreateTangentMesh({SplinePoint(n.Position(), n.Rotation()), SplinePoint(*n.TangentBeforeNode(), n.Rotation())}, true));
        if (n.TangentAfterNode())
            list.emplace_back(CreateTangentMesh({SplinePoint(n.Position(), n.Rotation()), SplinePoint(*n.TangentAfterNode(), n.Rotation())}, false));
        RecordSplinePart(*compiled, std::move(list));
    }
}

Platform::SceneObject* TangentMeshRenderer::CreateTangentMesh(const std::vector<SplinePoint>& controlPoints,
                                                              bool isTangentBeforeNode) {
    auto* builder = SceneObjectExtensions::GetOrAddComponent<PrimitiveRenderingBehaviour>(GetSceneObject());
    builder->Clear();
    builder->Size = 0.02f;
    builder->AddSegment(controlPoints);
    // Each tube has a material of its own, unlike the parts of PrimitiveMeshRenderer.
    auto material = std::make_shared<Platform::Material>("Standard");
    material->SetColor(Platform::Color(0, 0, 0, 1));
    Platform::SceneObject* o = NewMeshObject(isTangentBeforeNode ? "TangentBeforeNode" : "TangentAfterNode", material);
    return builder->CreateMesh(GetTransform(), o, 0);
}

std::vector<SplinePoint> NormalsRendering::CreateNormals(const ::Orvane::Core::Data::Node::CompiledNode& compiledNode) {
    return PointsOf(compiledNode);
}

// Nodes without points are not skipped here: they get an object that draws nothing.
void NormalsRendering::CreateRenderingMesh(const CompiledNodeList& compiledNodes, float mappingStep) {
    for (const auto& node : compiledNodes) {
        Platform::SceneObject* o = Platform::SceneObject::Create(fmt::format("Normals Mesh_{0}", "xx"));
        o->GetTransform()->SetParent(GetTransform(), true);
        o->GetTransform()->SetLocalPosition(Platform::Vector3(0.0f));
        o->GetTransform()->SetLocalRotation(Platform::QuatIdentity());
        auto* rays = SceneObjectExtensions::GetOrAddComponent<NormalsRenderingBehaviour>(o);
        // The points are set after the component has been added, because its OnEnable empties the
        // list; enabling it again later drops them until they are set anew.
        rays->SetSplinePoints(CreateNormals(*node));
        rays->MappingStep = mappingStep;
        RecordSplinePart(*node, {Platform::Ref<Platform::SceneObject>(o)});
    }
}

}  // namespace Orvane::Rendering::Behaviours::RenderingMeshes

namespace Orvane::Rendering::Behaviours {

using namespace RenderingMeshes;

NormalsRendering* SplineRenderer::AddNormalsMesh() { return CreateMeshContainer<NormalsRendering>("Normals Container"); }

PrimitiveMeshRenderer* SplineRenderer::AddPrimitveMesh() {
    return CreateMeshContainer<PrimitiveMeshRenderer>("Primitive Mesh Container");
}

// Returns a tangent renderer that is already among the children, so repeated calls do not pile up
// containers. The two methods above have no such test.
TangentMeshRenderer* SplineRenderer::AddTangentMesh() {
    if (auto* existing = GetComponentInChildren<TangentMeshRenderer>(false)) return existing;
    return CreateMeshContainer<TangentMeshRenderer>("Tangent Mesh Container");
}

}  // namespace Orvane::Rendering::Behaviours
