/*
 * Holds and edits triangle geometry: per-vertex channels, index lists for the sub-meshes, bounds
 * and skinning data. Setters that change geometry end in Touch, which advances the revision; a
 * call that is refused returns before it. Indices are checked against the vertices at the moment
 * they are set, so vertices have to go in first. Bounds and normals do not follow a later change
 * of vertices until they are recalculated or set again.
 */
#include "platform/render/Mesh.h"

#include "platform/core/Debug.h"

namespace Platform {

Mesh::Mesh() : Mesh(std::string()) {}

// One empty sub-mesh exists from the start, so triangles can go into sub-mesh 0 without setting a
// count first.
Mesh::Mesh(std::string name) : Object(std::move(name)), _subMeshes(1) {}

// The revision and the GPU slot are not taken over: the copy starts at revision 0 with a slot of
// its own. Members are listed by hand, so a new channel has to be added here too or copies will
// lack it.
Mesh::Mesh(const Mesh& o)
    : Object(o.Name()),
      _vertices(o._vertices),
      _normals(o._normals),
      _tangents(o._tangents),
      _colors(o._colors),
      _bindPoses(o._bindPoses),
      _boneWeights(o._boneWeights),
      _subMeshes(o._subMeshes),
      _bounds(o._bounds),
      _hideFlags(o._hideFlags) {
    for (int i = 0; i < MaxUVChannels; ++i) _uvs[i] = o._uvs[i];
}

std::vector<Color32> Mesh::Colors32() const {
    std::vector<Color32> out;
    out.reserve(_colors.size());
    for (const Color& c : _colors) out.push_back(ToColor32(c));
    return out;
}

void Mesh::SetColors32(const std::vector<Color32>& colors) {
    _colors.clear();
    _colors.reserve(colors.size());
    for (const Color32& c : colors) _colors.push_back(ToColor(c));
    Touch();
}

// The result is a reference, so the empty list is static and outlives the call.
const std::vector<Vector2>& Mesh::GetUVs(int channel) const {
    static const std::vector<Vector2> none;
    return channel >= 0 && channel < MaxUVChannels ? _uvs[channel] : none;
}

void Mesh::SetUVs(int channel, std::vector<Vector2> uvs) {
    if (channel < 0 || channel >= MaxUVChannels) {
        Debug::LogError("Mesh.SetUVs: texture coordinate channel " + std::to_string(channel) + " does not exist");
        return;
    }
    _uvs[channel] = std::move(uvs);
    Touch();
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) {
        Debug::LogError("Mesh.subMeshCount: the count cannot be negative");
        return;
    }
    _subMeshes.resize(static_cast<size_t>(count));
    Touch();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    static const std::vector<int> none;
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Debug::LogError("Mesh.GetTriangles: sub-mesh " + std::to_string(subMesh) + " does not exist");
        return none;
    }
    return _subMeshes[static_cast<size_t>(subMesh)];
}

// An empty list passes, which lets a sub-mesh be emptied. With 4 vertices, indices 0 to 3 pass and
// 4 is refused.
bool Mesh::CheckIndices(const std::vector<int>& triangles) const {
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh.SetTriangles: the number of indices must be a multiple of 3");
        return false;
    }
    for (int i : triangles)
        if (i < 0 || i >= VertexCount()) {
            Debug::LogError("Mesh.SetTriangles: index " + std::to_string(i) + " lies outside the " +
                            std::to_string(VertexCount()) + " vertices");
            return false;
        }
    return true;
}

bool Mesh::SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Debug::LogError("Mesh.SetTriangles: sub-mesh " + std::to_string(subMesh) + " does not exist");
        return false;
    }
    // Checked before anything is stored, so a refused list leaves the old indices, bounds and
    // revision as they were.
    if (!CheckIndices(triangles)) return false;
    _subMeshes[static_cast<size_t>(subMesh)] = std::move(triangles);
    Touch();
    if (calculateBounds) RecalculateBounds();
    return true;
}

std::vector<int> Mesh::Triangles() const {
    std::vector<int> out;
    for (auto& s : _subMeshes) out.insert(out.end(), s.begin(), s.end());
    return out;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    if (!CheckIndices(triangles)) return false;
    // Replaces the whole list of sub-meshes, so a count set earlier falls back to 1.
    _subMeshes.assign(1, std::move(triangles));
    Touch();
    RecalculateBounds();
    return true;
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starting from the first vertex instead of zero keeps the origin out of the box: x values
    // from 2 to 5 give 2 to 5, not 0 to 5.
    Vector3 mn = _vertices[0], mx = _vertices[0];
    for (const Vector3& v : _vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    _bounds.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(_vertices.size(), Vector3(0.0f));
    const int n = VertexCount();
    for (auto& list : _subMeshes)
        for (size_t t = 0; t + 2 < list.size(); t += 3) {
            int a = list[t], b = list[t + 1], c = list[t + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // vertices shrank since
            // The cross product is left at its full length, twice the triangle's area, and that is
            // what weights the sum by area. Vertices at the same place but with different indices
            // are summed apart, so hard edges stay hard.
            Vector3 face = Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    // Small triangles have small sums: normalise any length above zero, not the usual 1e-5.
    for (Vector3& s : sums) {
        float m = glm::length(s);
        // A sum of zero, NaN or infinite length has no usable direction and becomes the zero
        // vector instead of spreading NaN into the normals.
        s = m > 0.0f && std::isfinite(m) ? s / m : Vector3(0.0f);
    }
    _normals = std::move(sums);
    Touch();
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _tangents.clear();
    _colors.clear();
    for (auto& uv : _uvs) uv.clear();
    _bindPoses.clear();
    _boneWeights.clear();
    // Back to the single empty sub-mesh of a new mesh. The name and hide flags stay, and the
    // revision goes on counting.
    _subMeshes.assign(1, {});
    _bounds = Bounds();
    Touch();
}

}  // namespace Platform
