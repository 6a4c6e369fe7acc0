// What the OpenGL renderer draws, read back through captures into render textures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Primitives.h"
#include "platform/scene/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/Texture.h"
#include "platform/gl/Internal.h"
#include "platform/gl/Renderer.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"
#include "tests/platform/render/SceneBuilders.h"

using namespace Platform;
using Platform::Testing::World;
using RenderTestScenes::Capture;
using RenderTestScenes::Near;
using RenderTestScenes::c_black;

namespace {

// Expected colours take the same conversion to bytes as ToColor32, so that they can be compared
// exactly with pixels read back.
Color32 Byte(const Color& c) { return ToColor32(c); }

// Each call makes a new material, so a test can change its colour or texture without touching
// another object's.
MaterialPtr MaterialOf(const char* shader, const Color& color) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(color);
    return m;
}

// The mesh is the one Primitives::Get hands to everyone. A test that wants a different mesh sets
// another one on the MeshSource afterwards and leaves this one unchanged.
SceneObject* AddPrimitive(PrimitiveType type, const Vector3& position, float scale, MaterialPtr material, int layer = 0) {
    SceneObject* o = SceneObject::Create("Prop");
    o->SetLayer(layer);
    o->GetTransform()->SetPosition(position);
    o->GetTransform()->SetLocalScale(Vector3(scale));
    o->AddComponent<MeshSource>()->SetSharedMesh(Primitives::Get(type));
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
}


TEST(GlCaptureTest, ACubeCoversItsProjectedSquareInItsColour) {
    Capture s;
    AddPrimitive(PrimitiveType::Cube, {0, 0, 0}, 2, MaterialOf("Unlit/Color", Color(1, 0.5f, 0.25f)));
    s.camera->Render();
    // The front face, at z = -1, spans these pixels.
    Vector3 low = s.camera->WorldToScreenPoint({-1, -1, -1}), high = s.camera->WorldToScreenPoint({1, 1, -1});
    // With the camera 9 units from the front face and 60 degrees over 100 pixels, a unit is about
    // 9.6 pixels and the face spans about 40.4 to 59.6. These two checks stop the test if the
    // square is so narrow that the loop below would find no column inside it.
    ASSERT_LT(low.x, 45);
    ASSERT_GT(high.x, 55);
    const Color32 orange = Byte(Color(1, 0.5f, 0.25f));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Pixels near an edge count as neither inside nor outside, since rounding may decide
            // them. For a span of 40.4 to 59.6, columns 42 to 57 must be orange, columns up to 39
            // and from 61 on must be black, and the few between are not checked. The upper bound
            // gives way by 2 because pixel x reaches to x + 1.
            bool inside = x > low.x + 1 && x < high.x - 2 && y > low.y + 1 && y < high.y - 2;
            bool outside = x < low.x - 1 || x > high.x + 1 || y < low.y - 1 || y > high.y + 1;
            if (inside) {
                // An assertion that ends the test at the first wrong pixel, where an expectation
                // could print thousands of failures.
                ASSERT_EQ(s.At(x, y), orange) << x << "," << y;
            }
            if (outside) {
                ASSERT_EQ(s.At(x, y), c_black) << x << "," << y;
            }
        }
}

TEST(GlCaptureTest, TheClearColourFillsTheBackground) {
    Capture s;
    s.camera->backgroundColor = Color(0.25f, 0.5f, 0.75f, 0.5f);
    // 0.25, 0.5 and 0.75 of 255 are 63.75, 127.5 and 191.25. The tolerance of 1 lets 127.5 round
    // either way. Alpha is compared too, so the clear has to write all four channels.
    EXPECT_TRUE(Near(s.Render(3, 97), Color32{64, 128, 191, 128}, 1));
    EXPECT_TRUE(Near(s.At(50, 50), Color32{64, 128, 191, 128}, 1));
}

TEST(GlCaptureTest, NothingBeyondTheFarClipPlaneIsDrawn) {
    struct Case {
        float z;  // the cube's centre; the camera is at -10
        bool drawn;
    };
    // From -10, a far distance of 20 ends at z = 10. The cube reaches 1 unit to each side of its
    // centre: at 9 its front face lies at 8 and still shows, at 15 it starts at 14 and is wholly
    // beyond.
    const Case cases[] = {{5, true}, {9, true}, {15, false}};
    for (const Case& c : cases) {
        Capture s;
        s.camera->farClipPlane = 20;
        AddPrimitive(PrimitiveType::Cube, {0, 0, c.z}, 2, MaterialOf("Unlit/Color", Color::Red()));
        EXPECT_EQ(s.Render(50, 50) == Byte(Color::Red()), c.drawn) << c.z;
    }
}

TEST(GlCaptureTest, LitSurfacesTakeTheDirectionalLightsAndTheAmbientColour) {
    // A grey cube's face toward the camera (normal -z).
    struct Case {
        const char* label;
        // When false, no light is created, and lightForward and intensity have no effect.
        bool light;
        Vector3 lightForward;
        float intensity;
        Color emission;
        float expected;  // red, green and blue
    };
    // Expected is 0.5 x (0.1 + intensity x cosine) + emission, the cosine being between the face's
    // normal and the way back to the light. At 60 degrees that is 0.5 x (0.1 + 0.5) = 0.3. From
    // behind the cosine is negative and counts as zero, not as light taken away. Emission is added
    // after the surface colour, so 0.2 adds a full 0.2.
    const Case cases[] = {
        {"ambient only", false, {0, 0, 1}, 1, Color::Clear(), 0.5f * 0.1f},
        {"light head on", true, {0, 0, 1}, 1, Color::Clear(), 0.5f * 1.1f},
        {"half intensity", true, {0, 0, 1}, 0.5f, Color::Clear(), 0.5f * 0.6f},
        {"light at 60 degrees", true, Vector3(0, -std::sqrt(3.0f) / 2, 0.5f), 1, Color::Clear(), 0.5f * 0.6f},
        {"light from behind", true, {0, 0, -1}, 1, Color::Clear(), 0.5f * 0.1f},
        {"emission adds", false, {0, 0, 1}, 1, Color(0.2f, 0.2f, 0.2f, 1), 0.5f * 0.1f + 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Capture s;
        RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f, 1));
        auto grey = MaterialOf("Standard", Color(0.5f, 0.5f, 0.5f));
        grey->SetColor(Material::EmissionColorProperty, c.emission);
        AddPrimitive(PrimitiveType::Cube, {0, 0, 0}, 2, grey);
        if (c.light) {
            SceneObject* o = SceneObject::Create("Sun");
            o->GetTransform()->SetRotation(LookRotation(c.lightForward));
            Light* light = o->AddComponent<Light>();
            light->intensity = c.intensity;
        }
        // The surface, lights and ambient are all grey, so one channel stands for three: 0.55
        // becomes 140.
        uint8_t v = Byte(Color(c.expected, c.expected, c.expected)).r;
        EXPECT_TRUE(Near(s.Render(50, 50), Color32{v, v, v, 255}));
    }
}

TEST(GlCaptureTest, EachLightCountAndNormalSourceShadesAlike) {
    // Every variant of the lit program: the face's normal from the mesh or worked out from the
    // surface, and as many directional lights as there are, each adding its share.
    for (bool normals : {true, false}) {
        for (int lights : {0, 1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << (normals ? "mesh normals, " : "derived normals, ") << lights << " lights");
            Capture s;
            RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f, 1));
            SceneObject* quad = RenderTestScenes::AddQuad("Quad", {0, 0, 0}, 2, 2, Color::White());
            MeshPtr mesh = RenderTestScenes::QuadMesh(2, 2);
            // One normal for each of the four corners, pointing at the camera. The derived normal
            // has to come out facing the same way, as both variants are held to the same expected
            // value.
            if (normals) mesh->SetNormals(std::vector<Vector3>(4, Vector3(0, 0, -1)));
            quad->GetComponent<MeshSource>()->SetSharedMesh(mesh);
            quad->GetComponent<MeshRenderer>()->SetSharedMaterial(MaterialOf("Standard", Color(0.5f, 0.5f, 0.5f)));
            for (int i = 0; i < lights; ++i) {
                Light* light = SceneObject::Create("Sun")->AddComponent<Light>();
                light->GetTransform()->SetRotation(LookRotation(Vector3(0, 0, 1)));
                // Weak enough that four lights do not saturate: 0.1 + 4 x 0.2 = 0.9, times 0.5 is
                // 0.45, or 115. A light left out or added twice therefore changes the result.
                light->intensity = 0.2f;
            }
            const uint8_t v = Byte(Color(0.5f * (0.1f + 0.2f * static_cast<float>(lights)), 0, 0)).r;
            EXPECT_TRUE(Near(s.Render(50, 50), Color32{v, v, v, 255}));
        }
    }
}

// Lighting worked out per vertex stands in for per-pixel lighting where it looks the same:
// a round lit shape under two suns, in fog, differs by a few steps of 8-bit rounding.
TEST(GlCaptureTest, LightingPerVertexLooksLikeLightingPerPixelOnARoundShape) {
    // Draws the whole scene anew in a capture of its own, so that the two pictures differ only in
    // how the lighting is worked out.
    auto picture = [](bool perVertex) {
        Capture s;
        RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.15f, 1));
        RenderSettings::SetFog(true);
        RenderSettings::SetFogMode(FogMode::Exponential);
        RenderSettings::SetFogDensity(0.03f);
        RenderSettings::SetFogColor(Color(0.2f, 0.1f, 0.3f, 1));
        // At this size the built-in sphere is drawn with fewer faces, lit per pixel: a copy of it
        // keeps all its faces.
        SceneObject* o = AddPrimitive(PrimitiveType::Sphere, {0, 0, 0}, 7, MaterialOf("Standard", Color(0.9f, 0.8f, 0.6f)));
        auto copy = std::make_shared<Mesh>(*Primitives::Get(PrimitiveType::Sphere));
        o->GetComponent<MeshSource>()->SetSharedMesh(copy);
        for (const Vector3& forward : {Vector3(0.5f, -0.5f, 1), Vector3(-1, 0.3f, 0.2f)}) {
            Light* light = SceneObject::Create("Sun")->AddComponent<Light>();
            light->GetTransform()->SetRotation(LookRotation(Normalized(forward)));
            light->intensity = 0.8f;
        }
        // This switch is not part of the scene and outlasts the capture, so it is turned back on
        // right after the draw. A return placed between the two calls would leave later tests in
        // this process lit per pixel.
        Gl::Detail::LightPerVertexWherePossible(perVertex);
        s.camera->Render();
        Gl::Detail::LightPerVertexWherePossible(true);
        return s.target->ColorBuffer();
    };
    const std::vector<Color32> pixel = picture(false), vertex = picture(true);
    // The loop below indexes both pictures with one counter, so unequal sizes must end the test
    // here.
    ASSERT_EQ(pixel.size(), vertex.size());
    int worst = 0, lit = 0;
    double total = 0;
    for (size_t i = 0; i < pixel.size(); ++i) {
        // The byte channels widen to int before the subtraction, so a difference may be negative.
        // That is why the absolute value is taken below.
        for (int d : {pixel[i].r - vertex[i].r, pixel[i].g - vertex[i].g, pixel[i].b - vertex[i].b}) {
            worst = std::max(worst, std::abs(d));
            total += std::abs(d);
        }
        // Counts the sunlit pixels only. Ambient light alone gives a red of about 23 and the fog
        // colour is 51, so neither they nor a blend of them passes 60.
        lit += pixel[i].r > 60;
    }
    EXPECT_GT(lit, 1500);  // the sphere fills much of the picture
    EXPECT_LE(worst, 8);
    // Dividing by the sunlit pixels' three channels keeps the black background, equal in both
    // pictures, from diluting the average.
    EXPECT_LT(total / static_cast<double>(3 * lit), 1.5);  // on average about a step
}

// A point light close to a large face lights a spot in its middle that the face's corners
// never see: such faces stay lit per pixel.
TEST(GlCaptureTest, APointLightsSpotInTheMiddleOfALargeFaceIsKept) {
    Capture s;
    // Without ambient light, whatever the bulb does not reach is exactly black, which the last
    // check relies on.
    RenderSettings::SetAmbientLight(Color::Black());
    SceneObject* quad = RenderTestScenes::AddQuad("Wall", {0, 0, 0}, 20, 20, Color::White());
    MeshPtr mesh = RenderTestScenes::QuadMesh(20, 20);
    mesh->SetNormals(std::vector<Vector3>(4, Vector3(0, 0, -1)));
    quad->GetComponent<MeshSource>()->SetSharedMesh(mesh);
    quad->GetComponent<MeshRenderer>()->SetSharedMaterial(MaterialOf("Standard", Color::White()));
    SceneObject* bulb = SceneObject::Create("Bulb");
    bulb->GetTransform()->SetPosition({0, 0, -1});
    Light* light = bulb->AddComponent<Light>();
    light->type = LightType::Point;
    // The bulb hangs 1 unit before the wall's middle, while the corners are about 14 units away
    // and out of range. Lighting worked out at the corners and blended between them would leave
    // the whole wall black.
    light->range = 5;
    EXPECT_GT(s.Render(50, 50).r, 150);
    // This pixel sees the wall about 5.5 units to the side and 5.5 down from the middle, nearly 8
    // from the bulb and so beyond its range of 5.
    EXPECT_EQ(s.At(2, 2), c_black);
}

TEST(GlCaptureTest, TheMainTextureIsTintedScaledAndOffset) {
    auto texture = std::make_shared<Texture>(2, 1, TextureFormat::RGBA32, false);
    texture->SetPixels32({Color32{255, 0, 0, 255}, Color32{0, 0, 255, 255}});  // red | blue
    texture->Apply();
    struct Case {
        const char* label;
        Vector2 scale, offset;
        Color tint;
        Color32 left, right;  // at a quarter and at three quarters across the quad
    };
    // The coordinate used is u x scale + offset, wrapping around at 1. Pixels 39 and 60 have u of
    // about 0.24 and 0.76. With two repeats and an offset of 0.25 they become 0.725 and 1.775, the
    // latter wrapping to 0.775, and both fall on blue. The tint multiplies each channel, so
    // halving red leaves the blue half as it was.
    const Case cases[] = {
        {"as it is", {1, 1}, {0, 0}, Color::White(), {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"tinted", {1, 1}, {0, 0}, Color(0.5f, 1, 1, 1), {128, 0, 0, 255}, {0, 0, 255, 255}},
        {"offset by half", {1, 1}, {0.5f, 0}, Color::White(), {0, 0, 255, 255}, {255, 0, 0, 255}},
        {"scaled to two repeats", {2, 1}, {0.25f, 0}, Color::White(), {0, 0, 255, 255}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Capture s;
        s.camera->orthographic = true;
        s.camera->orthographicSize = 5;  // 10 pixels a unit: the quad covers 30..70
        auto m = MaterialOf("Unlit/Texture", c.tint);
        m->SetMainTexture(texture);
        m->SetMainTextureScale(c.scale);
        m->SetMainTextureOffset(c.offset);
        AddPrimitive(PrimitiveType::Quad, {0, 0, 0}, 4, m);
        s.camera->Render();
        // The samples lie close to the texel centres at 0.25 and 0.75 but not on them. At 0.725
        // linear blending mixes in about 5% of the other texel, some 13 steps, which the tolerance
        // of 16 allows.
        EXPECT_TRUE(Near(s.At(39, 50), c.left, 16));
        EXPECT_TRUE(Near(s.At(60, 50), c.right, 16));
        EXPECT_EQ(s.At(25, 50), c_black);
    }
}

// A loaded image far away, many texels to a pixel, shows its average colour everywhere instead of
// whichever texels the pixel centres happen to hit; near, its own texels still show.
TEST(GlCaptureTest, ALoadedImageFarAwayShowsItsAverageColourAndNearItsTexels) {
    Texture checker(64, 64, TextureFormat::RGBA32, false);
    std::vector<Color32> cells(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) cells[y * 64 + x] = (x + y) % 2 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255};
    checker.SetPixels32(cells);
    auto image = std::make_shared<Texture>(0, 0);
    // Encoding the checker in memory gives the loader a real PNG without a file on disk. The image
    // starts at 0 by 0 and takes its size from the data.
    ASSERT_TRUE(image->LoadImage(checker.EncodeToPNG()));
    // Halving 64 down to 1 gives 64, 32, 16, 8, 4, 2 and 1: seven levels.
    EXPECT_EQ(image->MipmapCount(), 7);
    image->Apply();
    Capture s;
    s.camera->orthographic = true;
    s.camera->orthographicSize = 5;  // 10 pixels a unit: the quad covers 30..70
    auto m = MaterialOf("Unlit/Texture", Color::White());
    m->SetMainTexture(image);
    m->SetMainTextureScale({16, 16});  // about 25 texels to a pixel
    AddPrimitive(PrimitiveType::Quad, {0, 0, 0}, 4, m);
    s.camera->Render();
    // Half the cells are red and half blue, so the average is about 128, 0, 128. A pixel that took
    // a single texel would be pure red or blue, some 127 steps off and far outside the tolerance.
    for (int x = 35; x < 65; x += 3)
        for (int y = 35; y < 65; y += 7) EXPECT_TRUE(Near(s.At(x, y), {128, 0, 128, 255}, 24)) << x << "," << y;

    m->SetMainTextureScale({1.0f / 16, 1.0f / 16});  // 4 cells across the quad, 10 pixels each
    s.camera->Render();
    // Both pixels lie mid-cell, in the first and second of the cells that start at 30 and 40.
    // Which one is red is left open. The checks below ask only that one be close to a pure colour
    // and the other to its opposite.
    const Color32 a = s.At(35, 35), b = s.At(45, 35);
    // Bilinear filtering blends a little of the neighbouring cell in.
    EXPECT_TRUE(Near(a, {255, 0, 0, 255}, 40) || Near(a, {0, 0, 255, 255}, 40)) << Near(a, {255, 0, 0, 255}).message();
    EXPECT_TRUE(Near(b, {uint8_t(255 - a.r), 0, uint8_t(255 - a.b), 255}, 40)) << "neighbouring cells differ";
}

TEST(GlCaptureTest, ChangesAfterADrawShowInTheNextOne) {
    Capture s;
    s.camera->orthographic = true;
    s.camera->orthographicSize = 5;
    SceneObject* o = RenderTestScenes::AddQuad("Quad", {0, 0, 0}, 1, 1, Color::Red());
    EXPECT_EQ(s.Render(50, 50), Byte(Color::Red()));
    // The material is changed in place, with no call on the renderer component, so the next draw
    // has to notice the new colour by itself.
    o->GetComponent<MeshRenderer>()->SharedMaterial()->SetColor(Color::Green());
    EXPECT_EQ(s.Render(50, 50), Byte(Color::Green()));
    // The mesh moves right by three units.
    auto mesh = o->GetComponent<MeshSource>()->SharedMesh();
    std::vector<Vector3> moved = mesh->Vertices();
    for (Vector3& v : moved) v.x += 3;
    // At 10 pixels a unit the quad moves from around pixel 50 to around pixel 80. The old spot
    // must be empty, which shows that the earlier vertices are no longer drawn.
    mesh->SetVertices(moved);
    EXPECT_EQ(s.Render(50, 50), c_black);
    EXPECT_EQ(s.At(80, 50), Byte(Color::Green()));

    // A texture shows its pixels as of the last upload.
    auto texture = std::make_shared<Texture>(1, 1, TextureFormat::RGBA32, false);
    texture->SetPixel(0, 0, Color::White());
    texture->Apply();
    auto material = MaterialOf("Unlit/Texture", Color::White());
    material->SetMainTexture(texture);
    o->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    EXPECT_EQ(s.Render(80, 50), Byte(Color::White()));
    texture->SetPixel(0, 0, Color::Blue());
    // The same texture object is uploaded a second time and the material is not told, so the draw
    // must pick up the new pixels through the texture it already holds.
    texture->Apply();
    EXPECT_EQ(s.Render(80, 50), Byte(Color::Blue()));
}

TEST(GlCaptureTest, DebugLinesAreDrawnOverTheSceneForTheirTime) {
    Capture s;
    s.camera->orthographic = true;
    s.camera->orthographicSize = 5;
    RenderTestScenes::AddQuad("Wall", {0, 0, 0}, 2, 2, Color::Red());
    // Through the middle row, behind the wall; the second in front of everything.
    Debug::DrawLine({-10, 0.05f, 5}, {10, 0.05f, 5}, Color::Green(), 0.0f, true);
    // A height of 3.05 falls at 80.5 pixels, the middle of row 80, as 0.05 falls in the middle of
    // row 50. On a whole number the line would run along the border between two rows and could
    // land in either. The ray's second argument is a direction, so it ends at x = 10.
    Debug::DrawRay({-10, 3.05f, 5}, {20, 0, 0}, Color::Blue(), 1.0f, false);
    s.camera->Render();
    EXPECT_EQ(s.At(10, 50), Byte(Color::Green()));
    EXPECT_EQ(s.At(50, 50), Byte(Color::Red())) << "the wall hides the depth-tested line";
    EXPECT_EQ(s.At(10, 80), Byte(Color::Blue()));
    EXPECT_EQ(s.At(10, 60), c_black);

    s.world.Step();  // the frame's render pass ends the one-frame line
    EXPECT_EQ(s.Render(10, 50), c_black);
    EXPECT_EQ(s.At(10, 80), Byte(Color::Blue()));
    // Takes the blue line past its one second.
    s.world.StepSeconds(1.1f);
    EXPECT_EQ(s.Render(10, 80), c_black);

    // A new engine starts without lines; lines with corners that are not numbers are ignored.
    Debug::DrawLine({-10, 0.05f, 5}, {10, 0.05f, 5}, Color::Green(), 10.0f);
    Debug::DrawLine({std::nanf(""), 0, 0}, {10, 0, 0}, Color::Green(), 10.0f);
    // Both lines were given ten seconds, so running out of time cannot be why the picture below is
    // empty.
    s.world.Restart();
    Capture fresh;
    fresh.camera->orthographic = true;
    EXPECT_EQ(fresh.Render(10, 50), c_black);
}

TEST(GlCaptureTest, PrimitivesFaceOutwardAndFitTheirBoxes) {
    struct Case {
        PrimitiveType type;
        Vector3 extents;
    };
    // Extents are half sizes: the cylinder is 2 units tall and 1 wide, and the quad has no
    // thickness.
    const Case cases[] = {
        {PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Cylinder, {0.5f, 1, 0.5f}},
        {PrimitiveType::Quad, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        MeshPtr mesh = Primitives::Get(c.type);
        SCOPED_TRACE(mesh->Name());
        // Since all callers share the mesh, changing it in place would change it for every object
        // that uses it. Copy it first.
        EXPECT_EQ(Primitives::Get(c.type), mesh) << "one shared mesh";
        EXPECT_NEAR(glm::length(mesh->GetBounds().extents - c.extents), 0, 1e-4f);
        EXPECT_NEAR(glm::length(mesh->GetBounds().center), 0, 1e-4f);
        ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
        ASSERT_EQ(mesh->Uv().size(), mesh->Vertices().size());
        // Every triangle is clockwise seen from where its normals point.
        const auto& v = mesh->Vertices();
        const auto& n = mesh->Normals();
        std::vector<int> t = mesh->Triangles();
        ASSERT_FALSE(t.empty());
        int wrong = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            // The product of the two edges points to the side from which the corners run
            // clockwise. For (0,0,0), (0,1,0), (1,0,0) it is (0,0,-1), toward a viewer looking
            // along +z. Adding up the three corner normals gives a direction for the whole face
            // where they differ, as on a sphere. A triangle without area gives 0 and counts as
            // wrong.
            Vector3 face = Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            wrong += Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0.0f;
        }
        EXPECT_EQ(wrong, 0);
    }
    // A sphere of diameter 1 drawn head on fills a disc.
    Capture s;
    s.camera->orthographic = true;
    s.camera->orthographicSize = 5;
    // The radius is 20 pixels. Pixel (50, 68) is about 18.5 from the centre and inside; (33, 33)
    // is about 23 away along the diagonal.
    AddPrimitive(PrimitiveType::Sphere, {0, 0, 0}, 4, MaterialOf("Unlit/Color", Color::Red()));
    EXPECT_EQ(s.Render(50, 50), Byte(Color::Red()));
    EXPECT_EQ(s.At(50, 68), Byte(Color::Red()));
    EXPECT_EQ(s.At(33, 33), c_black);  // outside the disc, inside its box
}

TEST(GlCaptureTest, ContentNamesPrimitivesAndShadersGiveDefaults) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("velkoria-primitive-" + std::to_string(::getpid()));
    fs::create_directories(root / "Resources/Meshes");
    // Each of these streams is a temporary that closes at the end of its statement, so the files
    // are complete before the world below reads them.
    std::ofstream(root / "project.json") << "{}";
    std::ofstream(root / "Resources/Meshes/Crate.mesh.json") << R"({"primitive": "Cube"})";
    std::ofstream(root / "Resources/Meshes/Bad.mesh.json") << R"({"primitive": "Teapot"})";
    {
        World::Options o;
        o.contentPath = root.string();
        // The world lives only in this block, so it has ended before its content folder is
        // removed.
        World w(o);
        EXPECT_EQ(Resources::Load<Mesh>("Meshes/Crate"), Primitives::Get(PrimitiveType::Cube));
        EXPECT_EQ(Resources::Load<Mesh>("Meshes/Bad"), nullptr);
        // Exactly one error: the unknown primitive name is reported, and the valid file adds none.
        EXPECT_EQ(w.Errors().size(), 1u);
    }
    fs::remove_all(root);

    // From here on no world is running and the folder is gone, so these shaders and their defaults
    // do not depend on that content.
    const Shader* standard = Shader::Find("Standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(standard->IsLit());
    EXPECT_FALSE(Shader::Find("Unlit/Color")->IsLit());
    EXPECT_EQ(Shader::Find("Nope"), nullptr);
    Material m("Standard");
    EXPECT_EQ(m.GetShader(), standard);
    EXPECT_EQ(m.GetColor(), Color::White());
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.5f);
    // Switching shaders keeps what was set.
    Material red("Unlit/Color");
    red.SetColor(Color::Red());
    red.SetShaderName("Standard");
    EXPECT_EQ(red.GetColor(), Color::Red());
    EXPECT_TRUE(red.HasProperty("_EmissionColor"));
    // Values nobody set come out neutral. A scale of zero would spread a single spot of the
    // texture over the whole surface.
    EXPECT_EQ(red.MainTextureScale(), Vector2(1, 1));
    EXPECT_EQ(red.MainTextureOffset(), Vector2(0, 0));
}

TEST(GlCaptureTest, CamerasDrawInDepthOrderEachFrame) {
    Capture s;
    // This camera exists before the one below but must draw after it. Drawn in order of creation,
    // the lower camera's solid clear would wipe out the red quad.
    s.camera->depth = 1;
    s.camera->clearFlags = CameraClearFlags::Depth;
    SceneObject* o = SceneObject::Create("Under");
    // Both cameras look from the same place, so the two quads line up in the shared target.
    o->GetTransform()->SetPosition({0, 0, -10});
    Camera* under = o->AddComponent<Camera>();
    under->depth = 0;
    under->backgroundColor = Color::Blue();
    under->clearFlags = CameraClearFlags::SolidColor;
    under->targetTexture = s.target;
    under->cullingMask = LayerMask(1u << 0);
    s.camera->cullingMask = LayerMask(1u << 8);
    // The red quad is farther away than the green one and would be hidden by it if the depth of
    // the first camera's picture were kept. Each quad's layer, 8 or 0, matches one camera's mask.
    RenderTestScenes::AddQuad("Far", {0, 0, 5}, 1, 1, Color::Red(), 8);
    RenderTestScenes::AddQuad("Near", {0, 0, 0}, 3, 3, Color::Green(), 0);
    s.world.Step();
    // The upper camera cleared only depth: its red quad lies over the green one, on blue.
    EXPECT_EQ(s.At(50, 50), Byte(Color::Red()));
    // About 9.5 pixels below the middle: outside the red quad, which reaches some 3 pixels from
    // it, and inside the green one, which reaches 13.
    EXPECT_EQ(s.At(50, 40), Byte(Color::Green()));
    EXPECT_EQ(s.At(2, 2), Byte(Color::Blue()));
    EXPECT_GE(Gl::Renderer::FrameStats().drawCalls, 2);
    // Two triangles for each quad, added up over both cameras. If the masks were ignored, each
    // camera would draw both quads and the sum would be 8.
    EXPECT_EQ(Gl::Renderer::FrameStats().triangles, 4);
}

// Without a driver: run in a fresh process, where the graphics library is told of none.
bool CaptureWithoutDriver() {
    // Must come before anything is drawn, since it has to be in place when the EGL loader looks
    // for drivers.
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent", 1);
    Capture s;
    s.camera->backgroundColor = Color::Blue();
    // Only the left half belongs to the camera, so the clear has to stop at column 50 and pixel 90
    // stays untouched at zero.
    s.camera->rect = Rect(0, 0, 0.5f, 1);
    // Large enough to fill the view: if anything were drawn, pixel 10 would be red instead of the
    // blue of the clear.
    RenderTestScenes::AddQuad("Quad", {0, 0, 0}, 100, 100, Color::Red());
    s.camera->Render();
    // The second capture is what tests "once": a warning for each capture would make two.
    s.camera->Render();
    int warnings = 0;
    for (const auto& e : Debug::Captured()) warnings += e.type == LogType::Warning;
    return s.At(10, 50) == Byte(Color::Blue()) && s.At(90, 50) == Color32{0, 0, 0, 0} && warnings == 1;
}

TEST(GlCaptureDeathTest, WithoutAContextACaptureOnlyClearsAndWarnsOnce) {
    // In this style the child runs the test program anew instead of carrying on from a fork, so it
    // inherits no graphics context from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the exit code gets back from the child, so the result is turned into 0 or 1. _Exit
    // leaves at once, without running destructors of static objects or exit handlers.
    EXPECT_EXIT(std::_Exit(CaptureWithoutDriver() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
