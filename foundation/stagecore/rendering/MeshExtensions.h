#pragma once
#include "platform/render/Mesh.h"

namespace Thornquill::StageCore {

class MeshExtensions {
public:
    MeshExtensions() = delete;

    // A new mesh with copies of every channel, each sub-mesh's indices, the bounds, the editor
    // flags and the name.
    static Platform::MeshPtr Clone(const Platform::MeshPtr& mesh);
    // Per-vertex tangents from positions, normals, the first texture coordinates and the
    // triangles. Triangles without texture-coordinate area add nothing, and a vertex left
    // without a usable direction gets (1, 0, 0, 1), so no tangent is ever NaN.
    static void RecalculateTangents(const Platform::MeshPtr& mesh);
};

}  // namespace Thornquill::StageCore
