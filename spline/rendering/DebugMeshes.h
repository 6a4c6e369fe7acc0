#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "spline/model/SplinePoint.h"
#include "spline/rendering/RenderingMesh.h"

namespace Orvane::Rendering::Behaviours {

using ::Orvane::Core::Spline::Data::SplinePoint;

// Builds a square tube through a list of oriented points: a ring of eight vertices per point
// (each corner twice, one per face normal), rings joined, ends open.
class PrimitiveRenderingBehaviour : public Platform::Behaviour {
public:
    float Size = 0.0f;
    int SegmentNumber = 0;

    void Clear();
    void AddSegment(const std::vector<SplinePoint>& controlPoints);
    // Fills the object's mesh from the lists and names and places it under the parent.
    Platform::SceneObject* CreateMesh(Platform::Transform* parentTransform, Platform::SceneObject* emptySceneObject,
                                      int segmentNumber);
    // Per-vertex tangents from positions, normals and the first texture coordinates.
    static void RecalculateTangents(Platform::Mesh& mesh);

    const std::optional<std::vector<Platform::Vector3>>& Vertices() const { return _verticesList; }
    void Fields(Platform::FieldVisitor& v) override;

private:
    void AddVertices(const Platform::Vector3& position, const Platform::Quaternion& rotation);
    void AddNormals(const Platform::Quaternion& rotation);
    void AddIndices(int startIndex);

    std::optional<std::vector<Platform::Vector3>> _verticesList;
    std::optional<std::vector<Platform::Vector3>> _normalsList;
    std::optional<std::vector<int>> _triangleList;
};

// Draws each point's up (green), right (red) and forward (blue) rays every frame tick.
class NormalsRenderingBehaviour : public Platform::Behaviour {
public:
    const std::vector<SplinePoint>& SplinePoints() const { return _splinePoints; }
    void SetSplinePoints(std::vector<SplinePoint> value) { _splinePoints = std::move(value); }
    float Length = 1.0f;
    float MappingStep = 0.1f;

    void OnEnable() override { _splinePoints.clear(); }
    void Update() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    std::vector<SplinePoint> _splinePoints;
};

}  // namespace Orvane::Rendering::Behaviours

namespace Orvane::Rendering::Behaviours::RenderingMeshes {

// A thin tube through every compiled point, one random colour per container.
class PrimitiveMeshRenderer : public RenderingMesh {
public:
    Platform::MaterialPtr MeshRendererMaterial;

    void CreateRenderingMesh(const CompiledNodeList& compiledNodes, float mappingStep) override;
    void SetMaterialColor(const Platform::Color& color);
    // Magenta while there is no material.
    Platform::Color GetMaterialColor() const;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::SceneObject* CreatePrimitivRenderinPartMesh(const std::vector<SplinePoint>& cps);
};

// Dark tubes from each control point to its tangent handles.
class TangentMeshRenderer : public RenderingMesh {
public:
    void CreateRenderingMesh(const CompiledNodeList& compiledNodes, float mappingStep) override;

private:
    Platform::SceneObject* CreateTangentMesh(const std::vector<SplinePoint>& controlPoints, bool isTangentBeforeNode);
};

// Direction rays at every compiled point.
class NormalsRendering : public RenderingMesh {
public:
    void CreateRenderingMesh(const CompiledNodeList& compiledNodes, float mappingStep) override;

private:
    static std::vector<SplinePoint> CreateNormals(const ::Orvane::Core::Data::Node::CompiledNode& compiledNode);
};

}  // namespace Orvane::Rendering::Behaviours::RenderingMeshes
