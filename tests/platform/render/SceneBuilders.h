#pragma once
// Small scenes for drawing tests: flat quads facing the cameras.
#include <memory>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace RenderTestScenes {

// A rectangle in the xy plane around the origin, as two triangles.
inline Platform::MeshPtr QuadMesh(float halfWidth, float halfHeight) {
    auto mesh = std::make_shared<Platform::Mesh>("Quad");
    mesh->SetVertices({{-halfWidth, -halfHeight, 0}, {-halfWidth, halfHeight, 0}, {halfWidth, halfHeight, 0},
                       {halfWidth, -halfHeight, 0}});
    mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

inline Platform::MaterialPtr Colored(const Platform::Color& color) {
    auto m = std::make_shared<Platform::Material>("Unlit/Color");
    m->SetColor(color);
    return m;
}

inline Platform::SceneObject* AddQuad(const std::string& name, const Platform::Vector3& position, float halfWidth,
                                      float halfHeight, const Platform::Color& color, int layer = 0) {
    Platform::SceneObject* o = Platform::SceneObject::Create(name);
    o->SetLayer(layer);
    o->GetTransform()->SetPosition(position);
    o->AddComponent<Platform::MeshFilter>()->SetSharedMesh(QuadMesh(halfWidth, halfHeight));
    o->AddComponent<Platform::MeshRenderer>()->SetSharedMaterial(Colored(color));
    return o;
}

}  // namespace RenderTestScenes
