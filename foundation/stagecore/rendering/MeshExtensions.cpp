/*
 * Copies meshes channel by channel and computes tangents in two stages: each usable triangle adds
 * its texture directions to its three vertices, then each vertex's sum is made perpendicular to
 * its normal and scaled to length 1. Vertices shared by triangles thus get a blend.
 */
#include "foundation/stagecore/rendering/MeshExtensions.h"

#include <cmath>
#include <vector>

#include "platform/core/Exceptions.h"

namespace Thornquill::StageCore {

using Platform::Vector2;
using Platform::Vector3;
using Platform::Vector4;

Platform::MeshPtr MeshExtensions::Clone(const Platform::MeshPtr& mesh) {
    if (!mesh) throw Platform::ArgumentNullException("mesh");
    auto copy = std::make_shared<Platform::Mesh>();
    copy->SetBindPoses(mesh->BindPoses());
    copy->SetBoneWeights(mesh->BoneWeights());
    copy->SetVertices(mesh->Vertices());
    copy->SetNormals(mesh->Normals());
    copy->SetColors(mesh->Colors());  // the byte colours are the same channel: copying them too would round these
    copy->SetUv(mesh->Uv());
    copy->SetUv2(mesh->Uv2());
    copy->SetUv3(mesh->Uv3());
    // Sub-mesh by sub-mesh: one list of all indices would draw every part with the first material.
    copy->SetSubMeshCount(mesh->SubMeshCount());
    for (int i = 0; i < mesh->SubMeshCount(); ++i) copy->SetTriangles(mesh->GetTriangles(i), i, false);
    copy->SetTangents(mesh->Tangents());
    // Copied, not recomputed, so bounds set by hand survive.
    copy->SetBounds(mesh->GetBounds());
    copy->SetHideFlags(mesh->HideFlags());
    copy->SetName(mesh->Name());
    return copy;
}

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void MeshExtensions::RecalculateTangents(const Platform::MeshPtr& mesh) {
    if (!mesh) throw Platform::ArgumentNullException("mesh");
    const auto& positions = mesh->Vertices();
    const auto& normals = mesh->Normals();
    const auto& uvs = mesh->Uv();
    const size_t n = positions.size();
    std::vector<Vector3> sSums(n, Vector3(0.0f)), tSums(n, Vector3(0.0f));
    std::vector<bool> used(n, false);
    const std::vector<int> triangles = mesh->Triangles();
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
        // A negative index turns into a huge size_t here and fails the range test below.
        size_t i1 = static_cast<size_t>(triangles[k]), i2 = static_cast<size_t>(triangles[k + 1]),
               i3 = static_cast<size_t>(triangles[k + 2]);
        // A vertex without texture coordinates has no tangent frame to give.
        if (i1 >= n || i2 >= n || i3 >= n || i1 >= uvs.size() || i2 >= uvs.size() || i3 >= uvs.size()) continue;
        Vector3 x1 = positions[i2] - positions[i1], x2 = positions[i3] - positions[i1];
        Vector2 w1 = uvs[i1], w2 = uvs[i2], w3 = uvs[i3];
        float s1 = w2.x - w1.x, s2 = w3.x - w1.x, t1 = w2.y - w1.y, t2 = w3.y - w1.y;
        // The divisor is the cross product of two texture edges; zero gives infinity, which the
        // next line drops. For texture corners (0,0), (1,0), (0,1) at positions (0,0,0), (2,0,0),
        // (0,2,0), r is 1, sdir (2,0,0) and tdir (0,2,0).
        float r = 1.0f / (s1 * t2 - s2 * t1);
        if (!std::isfinite(r)) continue;  // no texture-coordinate area
        Vector3 sdir = (x1 * t2 - x2 * t1) * r, tdir = (x2 * s1 - x1 * s2) * r;
        if (!Finite(sdir) || !Finite(tdir)) continue;
        for (size_t i : {i1, i2, i3}) {
            sSums[i] += sdir;
            tSums[i] += tdir;
            used[i] = true;
        }
    }
    std::vector<Vector4> tangents(n, Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    for (size_t i = 0; i < n; ++i) {
        if (!used[i]) continue;
        Vector3 normal = i < normals.size() ? normals[i] : Vector3(0.0f);
        const Vector3& t = sSums[i];
        // Removes the part of t along the normal, which is taken to have length 1. Without a
        // normal the zero vector leaves t as it is, and w becomes 1.
        Vector3 d = t - normal * Platform::Dot(normal, t);
        float length = glm::length(d);
        // Written as a negation so that NaN is caught too.
        if (!(length > 0.0f) || !std::isfinite(length)) continue;  // along the normal, or sums cancelled
        d /= length;
        // The sign tells whether the texture is mirrored: with t (2,0,0) and a tSums entry of
        // (0,2,0), normal (0,0,1) gives 1 and (0,0,-1) gives -1.
        float w = Platform::Dot(Platform::Cross(normal, t), tSums[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = Vector4(d, w);
    }
    mesh->SetTangents(std::move(tangents));
}

}  // namespace Thornquill::StageCore
