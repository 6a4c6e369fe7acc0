#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/GpuResource.h"

namespace Platform {

struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
    bool operator==(const BoneWeight&) const = default;
};

// Triangle geometry with per-vertex channels and several index lists (sub-meshes), each drawn
// with the renderer's material of the same slot. Bounds are in the mesh's own space.
class Mesh : public Object {
public:
    static constexpr int MaxUVChannels = 3;

    Mesh();
    explicit Mesh(std::string name);
    Mesh(const Mesh& other);  // a full copy under the same name

    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    void SetVertices(std::vector<Vector3> vertices) {
        _vertices = std::move(vertices);
        Touch();
    }
    const std::vector<Vector3>& Normals() const { return _normals; }
    void SetNormals(std::vector<Vector3> normals) {
        _normals = std::move(normals);
        Touch();
    }
    const std::vector<Vector4>& Tangents() const { return _tangents; }
    void SetTangents(std::vector<Vector4> tangents) {
        _tangents = std::move(tangents);
        Touch();
    }

    // One colour channel, seen as floats or as bytes.
    const std::vector<Color>& Colors() const { return _colors; }
    void SetColors(std::vector<Color> colors) {
        _colors = std::move(colors);
        Touch();
    }
    std::vector<Color32> Colors32() const;
    void SetColors32(const std::vector<Color32>& colors);

    // Texture coordinate sets 0..2; other channels read as empty and are not written.
    const std::vector<Vector2>& GetUVs(int channel) const;
    void SetUVs(int channel, std::vector<Vector2> uvs);
    const std::vector<Vector2>& Uv() const { return GetUVs(0); }
    void SetUv(std::vector<Vector2> uvs) { SetUVs(0, std::move(uvs)); }
    const std::vector<Vector2>& Uv2() const { return GetUVs(1); }
    void SetUv2(std::vector<Vector2> uvs) { SetUVs(1, std::move(uvs)); }
    const std::vector<Vector2>& Uv3() const { return GetUVs(2); }
    void SetUv3(std::vector<Vector2> uvs) { SetUVs(2, std::move(uvs)); }

    const std::vector<Matrix4x4>& BindPoses() const { return _bindPoses; }
    void SetBindPoses(std::vector<Matrix4x4> poses) {
        _bindPoses = std::move(poses);
        Touch();
    }
    const std::vector<BoneWeight>& BoneWeights() const { return _boneWeights; }
    void SetBoneWeights(std::vector<BoneWeight> weights) {
        _boneWeights = std::move(weights);
        Touch();
    }

    // Sub-meshes. Growing the count adds empty index lists, shrinking drops the last ones.
    int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    void SetSubMeshCount(int count);
    // Index lists are checked against the vertices: a length that is no multiple of 3, an index
    // outside the vertices or a sub-mesh that does not exist is logged and changes nothing.
    const std::vector<int>& GetTriangles(int subMesh) const;
    bool SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds = true);
    // Every sub-mesh's indices one after the other; setting makes it the single sub-mesh.
    std::vector<int> Triangles() const;
    bool SetTriangles(std::vector<int> triangles);

    const Bounds& GetBounds() const { return _bounds; }
    void SetBounds(const Bounds& bounds) { _bounds = bounds; }
    void RecalculateBounds();
    // Area-weighted face normals, averaged per vertex; a vertex of no triangle gets (0, 0, 0).
    void RecalculateNormals();
    // Drops every channel and index list (one empty sub-mesh stays) and the bounds.
    void Clear();

    // Editor visibility flags, carried for tools.
    uint32_t HideFlags() const { return _hideFlags; }
    void SetHideFlags(uint32_t flags) { _hideFlags = flags; }

    // Counts every change of vertices or indices, so the renderer knows when to upload again.
    uint64_t Revision() const { return _revision; }
    const GpuSlot& Gpu() const { return _gpu; }

private:
    void Touch() { ++_revision; }
    bool CheckIndices(const std::vector<int>& triangles) const;

    std::vector<Vector3> _vertices, _normals;
    std::vector<Vector4> _tangents;
    std::vector<Color> _colors;
    std::vector<Vector2> _uvs[MaxUVChannels];
    std::vector<Matrix4x4> _bindPoses;
    std::vector<BoneWeight> _boneWeights;
    std::vector<std::vector<int>> _subMeshes;
    Bounds _bounds;
    uint32_t _hideFlags = 0;
    uint64_t _revision = 0;
    GpuSlot _gpu;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace Platform
