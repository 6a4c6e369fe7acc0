#pragma once
#include <memory>

#include "platform/render/Mesh.h"

namespace Platform {

enum class PrimitiveType { Sphere = 0, Cylinder = 2, Cube = 3, Quad = 5 };

// The built-in shapes, one shared mesh each, with normals and texture coordinates: a cube of
// side 1, a sphere of diameter 1, a cylinder of diameter 1 and height 2 along y, and a 1 by 1
// quad in the xy plane facing -z. All are centred on the origin. Content names them as mesh
// files holding {"primitive": "Cube"} (<path>.mesh.json); a mesh file may instead hold a mesh of
// its own: {"vertices": [x, y, z, ...], "normals": [...], "uv": [u, v, ...], "submeshes": [[0, 1, 2], ...]}.
namespace Primitives {
MeshPtr Get(PrimitiveType type);
// The sphere with fewer faces, for where it looks small: level 0 is Get(Sphere) itself (720
// faces), 1 has 288 and 2 has 100, each as round as a sphere of that size on screen can show.
MeshPtr SphereOfDetail(int level);
// The coarsest level whose outline stays within about 0.75 px of the true one at this radius in
// pixels; 0 for a radius that is not a number.
int SphereDetailFor(float pixelRadius);
}

}  // namespace Platform
