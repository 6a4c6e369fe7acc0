// What the mesh pass leaves undrawn to save the rasterizer work: the faces of closed meshes that
// turn away from the eye, and the faces of small spheres beyond what their size can show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/gl/Internal.h"
#include "platform/gl/Renderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "tests/platform/render/SceneBuilders.h"

using namespace Platform;
using RenderTestScenes::Capture;
using RenderTestScenes::Colored;
using RenderTestScenes::c_black;

namespace {

std::vector<GLuint> Indices(const Mesh& mesh) {
    std::vector<GLuint> out;
    for (int t : mesh.Triangles()) out.push_back(static_cast<GLuint>(t));
    return out;
}

// A copy of the mesh with these faces: a mesh the renderer does not know as built-in.
MeshPtr CopyOf(const Mesh& mesh, const std::vector<int>& triangles) {
    auto out = std::make_shared<Mesh>(mesh);
    out->SetTriangles(triangles);
    return out;
}

// The mesh with every face turned over.
MeshPtr TurnedOver(const Mesh& mesh) {
    std::vector<int> t = mesh.Triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
    return CopyOf(mesh, t);
}

SceneObject* AddMesh(MeshPtr mesh, const Vector3& position, const Vector3& scale, MaterialPtr material) {
    SceneObject* o = SceneObject::Create("Prop");
    o->GetTransform()->SetPosition(position);
    o->GetTransform()->SetLocalScale(scale);
    o->AddComponent<MeshSource>()->SetSharedMesh(std::move(mesh));
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
}

// A grey lit material under a light shining along +z, away from the camera: a face turned toward
// the camera shows bright, one turned away shows only the ambient light.
MaterialPtr LitGrey() {
    RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f, 1));
    SceneObject* o = SceneObject::Create("Sun");
    o->GetTransform()->SetRotation(LookRotation(Vector3(0, 0, 1)));
    o->AddComponent<Light>()->intensity = 1;
    auto m = std::make_shared<Material>("Standard");
    m->SetColor(Color(0.5f, 0.5f, 0.5f));
    return m;
}
constexpr uint8_t c_lit = 140, c_unlit = 13;  // 0.5 x 1.1 and 0.5 x 0.1

}  // namespace

TEST(FaceSavingTest, OnlyClosedSurfacesWoundOneWayHaveAWinding) {
    const Mesh& cube = *Primitives::Get(PrimitiveType::Cube);
    std::vector<GLuint> opened = Indices(cube);
    opened.resize(opened.size() - 3);
    std::vector<GLuint> doubled = Indices(*Primitives::Get(PrimitiveType::Quad));
    for (size_t i = 0, n = doubled.size(); i < n; i += 3) doubled.insert(doubled.end(), {doubled[i], doubled[i + 2], doubled[i + 1]});
    std::vector<GLuint> mixed = Indices(cube);
    std::swap(mixed[1], mixed[2]);
    // Two cubes side by side in one list, as a batch holds them, and the same with the second
    // turned inside out, as a mirrored one baked into the batch is.
    std::vector<Vector3> pair = cube.Vertices();
    for (const Vector3& v : cube.Vertices()) pair.push_back(v + Vector3(3, 0, 0));
    std::vector<GLuint> both = Indices(cube), oneTurned = Indices(cube);
    const GLuint offset = static_cast<GLuint>(cube.Vertices().size());
    for (GLuint i : Indices(cube)) both.push_back(i + offset);
    for (GLuint i : Indices(*TurnedOver(cube))) oneTurned.push_back(i + offset);
    struct Case {
        const char* name;
        std::vector<Vector3> positions;
        std::vector<GLuint> indices;
        int winding;
    };
    const Case cases[] = {
        {"cube", cube.Vertices(), Indices(cube), 1},
        {"sphere, its seam and poles repeating spots", Primitives::Get(PrimitiveType::Sphere)->Vertices(),
         Indices(*Primitives::Get(PrimitiveType::Sphere)), 1},
        {"coarsest sphere", Primitives::SphereOfDetail(2)->Vertices(), Indices(*Primitives::SphereOfDetail(2)), 1},
        {"cylinder", Primitives::Get(PrimitiveType::Cylinder)->Vertices(), Indices(*Primitives::Get(PrimitiveType::Cylinder)), 1},
        {"cube turned over", cube.Vertices(), Indices(*TurnedOver(cube)), -1},
        {"cube missing a face", cube.Vertices(), opened, 0},
        {"two cubes", pair, both, 1},
        {"two cubes, one turned inside out", pair, oneTurned, 0},
        {"cube with one face turned", cube.Vertices(), mixed, 0},
        {"quad", Primitives::Get(PrimitiveType::Quad)->Vertices(), Indices(*Primitives::Get(PrimitiveType::Quad)), 0},
        {"quad drawn both ways", Primitives::Get(PrimitiveType::Quad)->Vertices(), doubled, 0},
        {"nothing", {}, {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Gl::Detail::ClosedWinding(c.positions, c.indices), c.winding) << c.name;
}

TEST(FaceSavingTest, ClosedMeshesShowTheFacesTowardTheEyeFromOutsideInsideAndInAMirror) {
    struct Case {
        const char* name;
        bool turnedOver;
        Vector3 scale;
        Vector3 eye;     // the camera looks along +z from here at a box of side 4 around the origin
        uint8_t centre;  // the grey seen at the middle of the view
    };
    const Case cases[] = {
        {"outside", false, {4, 4, 4}, {0, 0, -10}, c_lit},
        {"outside, mirrored", false, {-4, 4, 4}, {0, 0, -10}, c_lit},
        // Wound the other way, the faces nearest the eye are still the ones kept.
        {"outside, wound the other way", true, {4, 4, 4}, {0, 0, -10}, c_lit},
        {"inside", false, {4, 4, 4}, {0, 0, -1}, c_unlit},
        {"its front face cut by the near plane", false, {4, 4, 4}, {0, 0, -2.2f}, c_unlit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Capture s;
        s.camera->GetTransform()->SetPosition(c.eye);
        s.camera->nearClipPlane = 0.3f;
        const MeshPtr cube = Primitives::Get(PrimitiveType::Cube);
        AddMesh(c.turnedOver ? TurnedOver(*cube) : cube, {0, 0, 0}, c.scale, LitGrey());
        EXPECT_TRUE(RenderTestScenes::Near(s.Render(50, 50), Color32{c.centre, c.centre, c.centre, 255}));
        if (c.eye.z < -5) {
            EXPECT_EQ(s.At(2, 2), c_black);
        }
    }
}

TEST(FaceSavingTest, SkippedFacesSpareTheirShadingButNoPixel) {
    // A lit sphere in front of a larger one, drawn closed (its far faces skipped) and open: the
    // same sphere with one face at its south pole left out, so that both its sides are drawn. The
    // pole is a single point of the outline, seen edge on. Both are copies, which the renderer
    // does not take for the built-in sphere and draw coarser.
    const Mesh& sphere = *Primitives::Get(PrimitiveType::Sphere);
    const MeshPtr whole = CopyOf(sphere, sphere.Triangles());
    std::vector<int> t = sphere.Triangles();
    t.erase(t.begin(), t.begin() + 3);
    const MeshPtr holed = CopyOf(sphere, t);
    auto draw = [](const MeshPtr& mesh, std::vector<Color32>& out) {
        Capture s;
        const bool counting = Gl::Renderer::CountFragments(true);
        const MaterialPtr grey = LitGrey();
        AddMesh(mesh, {0, 0, 0}, Vector3(6), grey);
        AddMesh(mesh, {1, 1, 4}, Vector3(8), grey);
        const int64_t before = Gl::Renderer::CountedFragments(true);
        s.camera->Render();
        const int64_t fragments = Gl::Renderer::CountedFragments(true) - before;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) out.push_back(s.At(x, y));
        Gl::Renderer::CountFragments(false);
        return counting ? fragments : int64_t{-1};
    };
    std::vector<Color32> closed, open;
    const int64_t closedFragments = draw(whole, closed);
    const int64_t openFragments = draw(holed, open);
    EXPECT_EQ(closed, open);
    if (closedFragments >= 0 && openFragments >= 0) {
        EXPECT_LT(closedFragments, openFragments);
    }
}

TEST(FaceSavingTest, SmallSpheresTakeFewerFacesAndKeepTheirOutline) {
    struct Case {
        float pixels;
        int level;
    };
    const Case cases[] = {{200, 0}, {39, 0}, {37, 1}, {16, 1}, {14, 2}, {0.5f, 2}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(Primitives::SphereDetailFor(c.pixels), c.level) << c.pixels;
    EXPECT_EQ(Primitives::SphereOfDetail(0), Primitives::Get(PrimitiveType::Sphere));
    EXPECT_EQ(Primitives::SphereOfDetail(1)->Triangles().size(), 288u * 3);
    EXPECT_EQ(Primitives::SphereOfDetail(2)->Triangles().size(), 100u * 3);

    // At 10 units, 100 px across 60 degrees: about 8.7 px a unit. Each drawing matches one of the
    // full sphere (a copy the renderer does not know as the built-in one) within its outline.
    const Mesh& full = *Primitives::Get(PrimitiveType::Sphere);
    const MeshPtr copy = CopyOf(full, full.Triangles());
    const Color32 red = ToColor32(Color::Red());
    struct Size {
        float diameter;
        int triangles;
    };
    const Size sizes[] = {{10, 720}, {6, 288}, {3, 100}, {1, 100}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.diameter);
        std::vector<bool> drawn[2];
        for (int known = 0; known < 2; ++known) {
            Capture s;
            AddMesh(known ? Primitives::Get(PrimitiveType::Sphere) : copy, {0, 0, 0}, Vector3(size.diameter), Colored(Color::Red()));
            Gl::Renderer::ResetStats();
            s.camera->Render();
            if (known) {
                EXPECT_EQ(Gl::Renderer::FrameStats().triangles, size.triangles);
            }
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) drawn[known].push_back(s.At(x, y) == red);
        }
        int area = 0, differing = 0;
        for (size_t i = 0; i < drawn[0].size(); ++i) {
            area += drawn[0][i];
            differing += drawn[0][i] != drawn[1][i];
        }
        const float rim = 2.0f * std::sqrt(3.14159265f * static_cast<float>(area));
        EXPECT_LE(static_cast<float>(differing), 0.75f * rim + 2) << area;
    }
}
