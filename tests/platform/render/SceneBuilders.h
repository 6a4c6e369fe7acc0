/*
 * Builds one-colour rectangles and a camera with a target of its own, so that a test can draw a
 * scene and compare single pixels. A test makes a Capture first, adds quads, then calls Render,
 * which draws and reads one pixel; At reads further pixels of the same picture without drawing
 * again. Near takes up the rounding between the colour asked for and the colour read back.
 */
#pragma once
// Small scenes for drawing tests: flat quads facing the cameras.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/RenderTarget.h"
#include "platform/scene/Texture.h"
#include "platform/testing/World.h"

namespace RenderTestScenes {

// A rectangle in the xy plane around the origin, as two triangles.
inline Platform::MeshPtr QuadMesh(float halfWidth, float halfHeight) {
    auto mesh = std::make_shared<Platform::Mesh>("Quad");
    // Corners run lower left, upper left, upper right, lower right, clockwise as seen from
    // negative z; the uv and index lists below rely on this order.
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
    // Mesh and material are made anew for each quad, so changing one quad's colour leaves the
    // others alone. The sizes are halves: a halfWidth of 1 gives a quad 2 wide.
    o->AddComponent<Platform::MeshSource>()->SetSharedMesh(QuadMesh(halfWidth, halfHeight));
    o->AddComponent<Platform::MeshRenderer>()->SetSharedMaterial(Colored(color));
    return o;
}

// Within a few steps of 8-bit rounding on every channel.
inline ::testing::AssertionResult Near(Platform::Color32 actual, Platform::Color32 expected, int tolerance = 3) {
    // The 8-bit channels widen to int before subtracting, so a difference can go negative without
    // wrapping. With tolerance 3, 252 matches 255 and 251 does not.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ", " << int(actual.a) << ") is not near (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a) << ")";
}

// A camera at z = -10 looking along +z into a 100 by 100 target, over a black background.
struct Capture {
    // Declared first, so the world exists before the constructor body creates the camera and is
    // destroyed after target is released.
    Platform::Testing::World world;
    Platform::Camera* camera;
    std::shared_ptr<Platform::RenderTarget> target;

    Capture() {
        Platform::SceneObject* o = Platform::SceneObject::Create("Camera");
        o->GetTransform()->SetPosition({0, 0, -10});
        camera = o->AddComponent<Platform::Camera>();
        camera->clearFlags = Platform::CameraClearFlags::SolidColor;
        camera->backgroundColor = Platform::Color::Black();
        target = std::make_shared<Platform::RenderTarget>(100, 100, 24);
        // The camera draws into this target while At reads the target member, so a test that swaps
        // one must swap both.
        camera->targetTexture = target;
    }
    Platform::Color32 At(int x, int y) const { return target->GetPixel(x, y); }
    Platform::Color32 Render(int x, int y) {
        camera->Render();
        return At(x, y);
    }
};

inline const Platform::Color32 c_black{0, 0, 0, 255};

// With VELKORIA_SAVE_CAPTURES set to a folder, the target's picture goes there as name.png, to be
// looked at.
inline void SaveCapture(const std::shared_ptr<Platform::RenderTarget>& target, const std::string& name) {
    const char* dir = std::getenv("VELKORIA_SAVE_CAPTURES");
    if (!dir) return;
    Platform::RenderTarget::SetActive(target);
    Platform::Texture shot(target->Width(), target->Height(), Platform::TextureFormat::RGB24, false);
    shot.ReadPixels(Platform::Rect(0, 0, static_cast<float>(target->Width()), static_cast<float>(target->Height())), 0, 0, false);
    // A caller with an active target of its own must set it again after this.
    Platform::RenderTarget::SetActive(nullptr);
    const auto png = shot.EncodeToPNG();
    // The folder must already exist, as ofstream creates no directories.
    std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

}  // namespace RenderTestScenes
