/*
 * Renders small scenes through a Camera, for the drawing tests into a 100 by 100 target held in
 * memory, and compares single pixels and pixel counts with values worked out by hand. A drawing
 * test builds a Stage, sets up the camera, adds geometry, calls Render and then reads the target's
 * colours. Where a test must tell untouched pixels from cleared ones, it fills the buffers before
 * rendering, since Render may overwrite them. Tests about frames, aspect and projections use a
 * World directly, stepping it or querying the camera without looking at pixels.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/scene/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/testing/World.h"
#include "tests/platform/render/SceneBuilders.h"

using namespace Platform;
using Platform::Testing::World;
using RenderTestScenes::AddQuad;

namespace {

// Pixels are compared for exact equality, so these must match what a plain material or the clear
// writes, to the last bit. The four colours differ from one another, which lets a test tell drawn,
// cleared and untouched pixels apart.
const Color32 c_red{255, 0, 0, 255};
const Color32 c_blue{0, 0, 255, 255};
const Color32 c_background{0, 0, 0, 255};
const Color32 c_old{255, 0, 255, 255};  // what the target held before

// A camera at z = -10 looking along +z into a 100 by 100 target.
struct Stage {
    // Declared first so that it exists before the constructor body creates scene objects, and is
    // destroyed after the target reference has been dropped.
    World world;
    Camera* camera;
    // Shared with the camera. The stage keeps its own reference so tests can fill the buffers
    // before a render and read them afterwards.
    std::shared_ptr<RenderTarget> target;

    // Passing 0 for depthBits gives a target without a depth buffer, which the draw order test
    // relies on. The projection stays at the camera's default until Orthographic is called.
    explicit Stage(int depthBits = 24) {
        SceneObject* o = SceneObject::Create("Camera");
        o->GetTransform()->SetPosition({0, 0, -10});
        camera = o->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::Black();
        target = std::make_shared<RenderTarget>(100, 100, depthBits);
        camera->targetTexture = target;
    }
    // Orthographic, 10 pixels per world unit, the origin at pixel (50, 50).
    void Orthographic() {
        // The size is half the height of the view: 2 * 5 = 10 world units over 100 rows gives the
        // 10 pixels per unit. In a viewport of 50 rows the same size gives 5.
        camera->orthographic = true;
        camera->orthographicSize = 5;
    }
    // Row 0 is the bottom of the image, so a larger y lies higher in the view.
    Color32 At(int x, int y) const { return target->GetPixel(x, y); }
    // Scans the whole target, including what lies outside the camera's viewport.
    int Count(Color32 c) const {
        int n = 0;
        for (auto& p : target->ColorBuffer()) n += p == c;
        return n;
    }
};

TEST(CameraRenderTest, TwoTrianglesCoverTheirQuadWithoutGaps) {
    Stage s;
    s.Orthographic();
    AddQuad("Quad", {0, 0, 0}, 2, 2, Color::Red());  // its diagonal runs through pixel centres
    s.camera->Render();
    // The quad reaches 2 units to each side of the origin, so it is 4 units or 40 pixels wide and
    // covers pixels 30 to 69 on both axes. A gap along the shared diagonal would lower this count.
    EXPECT_EQ(s.Count(c_red), 40 * 40);
    EXPECT_EQ(s.At(30, 30), c_red);
    EXPECT_EQ(s.At(69, 69), c_red);
    EXPECT_EQ(s.At(29, 50), c_background);
    EXPECT_EQ(s.At(70, 50), c_background);
    // Together with the red count this accounts for all 10000 pixels, so no pixel may hold a
    // third, blended colour.
    EXPECT_EQ(s.Count(c_background), 100 * 100 - 40 * 40);
}

TEST(CameraRenderTest, PerspectiveKeepsLeftRightAndUpDown) {
    Stage s;
    // A small marker up and to the right of a centred quad.
    AddQuad("Centre", {0, 0, 0}, 1, 1, Color::Red());
    AddQuad("Marker", {3, 3, 0}, 0.5f, 0.5f, Color::Blue());
    s.camera->Render();
    // The projected position says where to look for the marker, so this also checks that
    // WorldToScreenPoint agrees with what Render draws.
    Vector3 marker = s.camera->WorldToScreenPoint({3, 3, 0});
    EXPECT_GT(marker.x, 50);
    EXPECT_GT(marker.y, 50);
    EXPECT_EQ(s.At(static_cast<int>(marker.x), static_cast<int>(marker.y)), c_blue);
    EXPECT_EQ(s.At(50, 50), c_red);
    // The same point mirrored left to right: a marker at column 70 would be mirrored at column 30.
    // Blue there would mean the image is flipped.
    EXPECT_EQ(s.At(100 - static_cast<int>(marker.x), static_cast<int>(marker.y)), c_background);
}

// Both quads cover the centre pixel, and each is added first in turn. With depth the near red one
// must win either way; without depth the result follows the order in which they were added.
TEST(CameraRenderTest, NearerTrianglesWinWhereTheTargetHasDepth) {
    struct Case {
        bool nearFirst;
        int depthBits;
        Color32 expected;
    };
    const Case cases[] = {
        {true, 24, c_red}, {false, 24, c_red},
        // Without a depth buffer the later one is drawn over the earlier.
        {true, 0, c_blue}, {false, 0, c_red},
    };
    for (const auto& c : cases) {
        Stage s(c.depthBits);
        auto addNear = [] { AddQuad("Near", {0, 0, 0}, 2, 2, Color::Red()); };
        auto addFar = [] { AddQuad("Far", {0.5f, 0, 3}, 5, 5, Color::Blue()); };
        if (c.nearFirst) {
            addNear();
            addFar();
        } else {
            addFar();
            addNear();
        }
        s.camera->Render();
        EXPECT_EQ(s.At(50, 50), c.expected) << c.nearFirst << " " << c.depthBits;
        // This pixel lies above the near quad but still within the far one. It proves the far quad
        // was drawn, so a red centre cannot come merely from blue being absent.
        EXPECT_EQ(s.At(50, 80), c_blue) << "the far quad shows around the near one";
    }
}

TEST(CameraRenderTest, GeometryBehindTheCameraIsClippedAtTheNearPlane) {
    Stage s;
    // With the eye at the origin, two corners of the floor are at z = -5, behind the camera, and
    // one is ahead at z = 20. Projecting the rear corners without clipping would divide by a
    // negative depth and mirror them into the upper half.
    s.camera->GetTransform()->SetPosition({0, 0, 0});
    // A floor triangle 1 below the eye, reaching from behind the camera to 20 ahead.
    SceneObject* o = SceneObject::Create("Floor");
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-5, -1, -5}, {5, -1, -5}, {0, -1, 20}});
    mesh->SetTriangles({0, 1, 2});
    o->AddComponent<MeshSource>()->SetSharedMesh(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(RenderTestScenes::Colored(Color::Red()));
    s.camera->Render();
    EXPECT_EQ(s.At(50, 2), c_red);    // just ahead of the feet
    EXPECT_EQ(s.At(50, 40), c_red);   // toward the far tip, below the horizon
    EXPECT_EQ(s.At(50, 55), c_background);
    EXPECT_EQ(s.At(50, 97), c_background);
    EXPECT_EQ(s.At(2, 45), c_background);
    int upper = 0;
    // A flat floor below a level camera cannot rise above the horizon at row 50, so a single red
    // pixel in the upper half means the clipping failed.
    for (int y = 50; y < 100; ++y)
        for (int x = 0; x < 100; ++x) upper += s.At(x, y) == c_red;
    EXPECT_EQ(upper, 0);
}

TEST(CameraRenderTest, ViewportRectLimitsClearingAndDrawing) {
    Stage s;
    std::fill(s.target->ColorBuffer().begin(), s.target->ColorBuffer().end(), c_old);
    s.camera->rect = Rect(0.5f, 0, 0.5f, 1);
    // Half the width at full height is 50 by 100 pixels, hence 0.5. The aspect follows the
    // viewport, not the whole target.
    EXPECT_FLOAT_EQ(s.camera->Aspect(), 0.5f);
    AddQuad("Quad", {0, 0, 0}, 1, 1, Color::Red());
    s.camera->Render();
    EXPECT_EQ(s.At(10, 50), c_old);
    // Column 49 is the last one outside the viewport and must keep its old colour. The view's
    // centre moves to column 75, where the quad is expected.
    EXPECT_EQ(s.At(49, 50), c_old);
    EXPECT_EQ(s.At(52, 50), c_background);
    EXPECT_EQ(s.At(75, 50), c_red);
    EXPECT_EQ(s.At(75, 98), c_background);
}

// Covers a NaN position, a NaN width, a negative width and a rect wholly outside the target. The
// quad is large enough to fill any view, so an unchanged target shows that neither the clear nor
// the draw wrote a pixel.
TEST(CameraRenderTest, BrokenViewportRectsDrawAndClearNothing) {
    for (Rect r : {Rect(std::nanf(""), 0, 1, 1), Rect(0, 0, std::nanf(""), 1), Rect(0.5f, 0, -0.5f, 1),
                   Rect(2, 2, 1, 1)}) {
        Stage s;
        std::fill(s.target->ColorBuffer().begin(), s.target->ColorBuffer().end(), c_old);
        s.camera->rect = r;
        AddQuad("Quad", {0, 0, 0}, 100, 100, Color::Red());
        s.camera->Render();
        EXPECT_EQ(s.Count(c_old), 100 * 100) << r.x << " " << r.width;
        EXPECT_EQ(s.camera->PixelRect().width * s.camera->PixelRect().height, 0.0f);
    }
}

// Triangles cut at the borders of a viewport in the middle of the target: what lies inside is
// drawn exactly, and nothing outside the viewport is written, however far the corners reach.
TEST(CameraRenderTest, GeometryReachingOutsideTheViewIsCutToTheViewport) {
    const float nan = std::nanf(""), inf = Math::Infinity;
    struct Case {
        const char* label;
        bool perspective;
        std::vector<Vector3> vertices;  // a quad (0, 1, 2, 3) or a triangle
        int expected;                   // red pixels; -1 when only the bounds matter
    };
    // Corners run lower left, upper left, upper right, lower right, the order the indices 0, 1, 2
    // and 0, 2, 3 expect when the mesh is built.
    auto quad = [](float cx, float cy, float z, float half) {
        return std::vector<Vector3>{{cx - half, cy - half, z}, {cx - half, cy + half, z}, {cx + half, cy + half, z},
                                    {cx + half, cy - half, z}};
    };
    // Orthographic rows use 5 pixels per unit and a view reaching 5 units from its centre. Past
    // the right edge, x runs from 2 to 6 and is cut at 5, leaving 3 units: 15 columns by 20 rows.
    // The large quad reaching behind the camera lies in the plane y = z. From the eye at z = -10,
    // a ray rising with slope t meets it at depth 10 / (1 - t), so it fills the view as long as t
    // stays below 1.
    const Case cases[] = {
        {"inside", false, quad(0, 0, 0, 2), 20 * 20},
        {"past the right edge", false, quad(4, 0, 0, 2), 15 * 20},
        {"past the lower left corner", false, quad(-4, -4, 0, 2), 15 * 15},
        {"around the whole view", false, quad(0, 0, 0, 100), 50 * 50},
        {"large around the whole view", false, quad(0, 0, 0, 1e4f), 50 * 50},
        {"large in perspective", true, quad(0, 0, 0, 1e4f), 50 * 50},
        {"large reaching behind the camera", true, {{-1e4f, -1e4f, -1e4f}, {-1e4f, 1e4f, 1e4f}, {1e4f, 1e4f, 1e4f},
                                                    {1e4f, -1e4f, -1e4f}}, 50 * 50},
        // Beyond what float clipping on the graphics side resolves: only the bounds are certain.
        {"huge around the whole view", false, quad(0, 0, 0, 1e9f), -1},
        {"huge reaching behind the camera", true, {{-1e9f, -1e9f, -1e9f}, {-1e9f, 1e9f, 1e9f}, {1e9f, 1e9f, 1e9f},
                                                   {1e9f, -1e9f, -1e9f}}, -1},
        {"beside the view", false, quad(20, 0, 0, 2), 0},
        {"behind the camera", true, quad(0, 0, -20, 2), 0},
        {"a corner at the eye", true, {{0, 0, -10}, {0, 3, 0}, {3, 0, 0}}, -1},
        {"a NaN corner", true, {{nan, 0, 0}, {0, 3, 0}, {3, 0, 0}}, 0},
        {"an endless corner", true, {{-inf, 0, 0}, {0, 3, 0}, {3, 0, 0}}, -1},
        {"the largest floats", true, {{-3e38f, -3e38f, 0}, {0, 3e38f, 0}, {3e38f, -3e38f, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Stage s;
        if (!c.perspective) s.Orthographic();  // 5 pixels per world unit in the viewport
        s.camera->rect = Rect(0.25f, 0.25f, 0.5f, 0.5f);
        // Filled with a colour that neither the clear nor the shape uses, so any write outside the
        // viewport is visible.
        std::fill(s.target->ColorBuffer().begin(), s.target->ColorBuffer().end(), c_old);
        SceneObject* o = SceneObject::Create("Shape");
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(c.vertices);
        mesh->SetTriangles(c.vertices.size() == 4 ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 1, 2});
        o->AddComponent<MeshSource>()->SetSharedMesh(mesh);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(RenderTestScenes::Colored(Color::Red()));
        s.camera->Render();

        int inside = 0, outsideChanged = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                // The rect starts at 0.25 and spans 0.5 of 100 pixels, so it covers 25 up to but
                // not including 75 on both axes.
                bool inViewport = x >= 25 && x < 75 && y >= 25 && y < 75;
                if (inViewport) inside += s.At(x, y) == c_red;
                else outsideChanged += s.At(x, y) != c_old;
            }
        EXPECT_EQ(outsideChanged, 0);
        // Rows with -1 still had to pass the check on the outside pixels. Only the amount of red
        // is left open.
        if (c.expected >= 0) {
            EXPECT_EQ(inside, c.expected);
        }
    }
}

TEST(CameraRenderTest, WhatTheCameraDoesNotDraw) {
    struct Case {
        const char* label;
        std::function<void(Stage&, SceneObject*)> change;
        bool drawn;
    };
    // The quad is on layer 8 and 10 units from the camera, so a cull distance of 5 hides it and 12
    // does not. The first row changes nothing; it shows that the quad is visible to begin with,
    // which gives the false rows their meaning.
    const Case cases[] = {
        {"as placed", [](Stage&, SceneObject*) {}, true},
        {"renderer disabled", [](Stage&, SceneObject* o) { o->GetComponent<Renderer>()->SetEnabled(false); }, false},
        {"object inactive", [](Stage&, SceneObject* o) { o->SetActive(false); }, false},
        {"layer not seen", [](Stage& s, SceneObject*) { s.camera->cullingMask = LayerMask(~(1u << 8)); }, false},
        {"beyond the layer's cull distance",
         [](Stage& s, SceneObject*) { s.camera->layerCullDistances[8] = 5; }, false},
        {"within the layer's cull distance",
         [](Stage& s, SceneObject*) { s.camera->layerCullDistances[8] = 12; }, true},
        {"another layer's cull distance", [](Stage& s, SceneObject*) { s.camera->layerCullDistances[0] = 1; }, true},
        {"no material", [](Stage&, SceneObject* o) { o->GetComponent<Renderer>()->SetSharedMaterials({}); }, false},
        {"no mesh", [](Stage&, SceneObject* o) { o->GetComponent<MeshSource>()->SetSharedMesh(nullptr); }, false},
    };
    for (const auto& c : cases) {
        Stage s;
        SceneObject* o = AddQuad("Quad", {0, 0, 0}, 1, 1, Color::Red(), 8);
        // The change is applied after the quad exists and before the only render, so it must take
        // effect without a frame passing in between.
        c.change(s, o);
        s.camera->Render();
        EXPECT_EQ(s.At(50, 50) == c_red, c.drawn) << c.label;
    }
}

TEST(CameraRenderTest, ClearFlagsDecideWhatSurvives) {
    struct Case {
        CameraClearFlags flags;
        Color32 centre, corner;
    };
    // The centre is covered by the quad and the corner is not. Depth clears only the depth, so the
    // quad appears over the old colour. With Skybox the corner still ends up in the background
    // colour here.
    const Case cases[] = {
        {CameraClearFlags::Skybox, c_red, c_background},
        {CameraClearFlags::SolidColor, c_red, c_background},
        {CameraClearFlags::Depth, c_red, c_old},
        {CameraClearFlags::Nothing, c_old, c_old},  // the old depth (nearest) hides the quad
    };
    for (const auto& c : cases) {
        Stage s;
        std::fill(s.target->ColorBuffer().begin(), s.target->ColorBuffer().end(), c_old);
        // Zero is the nearest depth. Unless the camera clears it, nothing can pass the depth test,
        // which separates Depth from Nothing.
        std::fill(s.target->DepthBuffer().begin(), s.target->DepthBuffer().end(), 0.0f);
        s.camera->clearFlags = c.flags;
        AddQuad("Quad", {0, 0, 0}, 1, 1, Color::Red());
        s.camera->Render();
        EXPECT_EQ(s.At(50, 50), c.centre) << static_cast<int>(c.flags);
        EXPECT_EQ(s.At(1, 1), c.corner) << static_cast<int>(c.flags);
    }
}

TEST(CameraRenderTest, SubMeshesUseTheMaterialOfTheirSlot) {
    Stage s;
    s.Orthographic();
    SceneObject* o = AddQuad("Quad", {0, 0, 0}, 2, 2, Color::Red());
    auto mesh = o->GetComponent<MeshSource>()->GetMesh();
    // The second sub-mesh must exist before triangles are assigned to index 1. Both halves share
    // the quad's four vertices.
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles({0, 1, 2}, 0);  // upper left half
    mesh->SetTriangles({0, 2, 3}, 1);  // lower right half
    auto* r = o->GetComponent<MeshRenderer>();
    r->SetSharedMaterials({RenderTestScenes::Colored(Color::Red()), RenderTestScenes::Colored(Color::Blue())});
    s.camera->Render();
    EXPECT_EQ(s.At(35, 65), c_red);
    EXPECT_EQ(s.At(65, 35), c_blue);
    // The halves meet along the diagonal. The sum stays at the full 1600 pixels only if no pixel
    // on that seam is left out.
    EXPECT_EQ(s.Count(c_red) + s.Count(c_blue), 40 * 40);
    // The material list is now shorter than the sub-mesh list. The part without a material is
    // skipped rather than drawn with the first one, and the clear removes its earlier blue.
    r->SetSharedMaterials({RenderTestScenes::Colored(Color::Red())});  // the second part has none now
    s.camera->Render();
    EXPECT_EQ(s.At(65, 35), c_background);
}

// Shared by every recorder and never emptied by them, so a test clears it before each stretch of
// calls it wants to compare.
std::vector<std::string> g_calls;

// Appends the object's name with the kind of call, so the list shows both who was called and in
// which order.
class RenderRecorder : public Behaviour {
public:
    void OnPreRender() override { g_calls.push_back(Name() + ".pre"); }
    void OnPostRender() override { g_calls.push_back(Name() + ".post"); }
};

TEST(CameraRenderTest, BehavioursOnTheCameraObjectHearEveryRender) {
    g_calls.clear();
    World w;
    auto makeCamera = [](const std::string& name, float depth) {
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<RenderRecorder>();
        Camera* c = o->AddComponent<Camera>();
        c->depth = depth;
        return c;
    };
    // Created before Main but with the higher depth, so the expected order in a frame can only
    // come from sorting by depth, not from creation order.
    Camera* overlay = makeCamera("Overlay", 1);
    Camera* main = makeCamera("Main", 0);
    // Two recorders that must stay silent: one on an object without a camera, and a disabled one
    // next to a working camera. The exact list comparisons below would fail if either were called.
    SceneObject::Create("Elsewhere")->AddComponent<RenderRecorder>();
    SceneObject* off = SceneObject::Create("Off");
    off->AddComponent<RenderRecorder>()->SetEnabled(false);
    off->AddComponent<Camera>();

    // A direct call reaches only the recorder on that camera's own object; the other cameras are
    // not rendered along with it.
    main->Render();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Main.pre", "Main.post"}));
    g_calls.clear();
    w.Step(2);  // once per frame and camera, lower depth first
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Main.pre", "Main.post", "Overlay.pre", "Overlay.post", "Main.pre",
                                                 "Main.post", "Overlay.pre", "Overlay.post"}));
    g_calls.clear();
    // Only the camera is disabled. Its recorder stays enabled, yet hears nothing because no render
    // takes place.
    overlay->SetEnabled(false);
    w.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Main.pre", "Main.post"}));

    // A new engine gets the render pass as well.
    g_calls.clear();
    w.Restart();
    makeCamera("Again", 0);
    w.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Again.pre", "Again.post"}));
}

TEST(CameraRenderTest, AspectAndProjectionFollowTheTargetUnlessSet) {
    World w;
    Camera* c = w.CreateMainCamera();
    EXPECT_FLOAT_EQ(c->Aspect(), 1920.0f / 1080.0f);
    c->targetTexture = std::make_shared<RenderTarget>(300, 100, 0);
    EXPECT_FLOAT_EQ(c->Aspect(), 3.0f);
    EXPECT_EQ(c->PixelRect(), Rect(0, 0, 300, 100));

    for (float bad : {0.0f, -1.0f, Math::Infinity, std::nanf("")}) {
        // Cleared for each value, so the count of one means that each bad aspect reports exactly
        // one error. The previous aspect, taken from the target, stays in force.
        Debug::ClearCaptured();
        c->SetAspect(bad);
        EXPECT_FLOAT_EQ(c->Aspect(), 3.0f);
        EXPECT_EQ(w.Errors().size(), 1u);
    }
    c->SetAspect(2.0f);
    // An aspect that was set explicitly survives a change of target. Only ResetAspect makes it
    // follow the screen size again.
    c->targetTexture = nullptr;
    EXPECT_FLOAT_EQ(c->Aspect(), 2.0f);
    c->ResetAspect();
    EXPECT_FLOAT_EQ(c->Aspect(), 1920.0f / 1080.0f);

    Matrix4x4 computed = c->ProjectionMatrix();
    Matrix4x4 custom = glm::orthoLH_NO(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 100.0f);
    c->SetProjectionMatrix(custom);
    EXPECT_TRUE(c->HasCustomProjection());
    EXPECT_EQ(c->ProjectionMatrix(), custom);
    // This projection maps x from -1..1 onto the viewport's 0..1, so 0.5 becomes (0.5 + 1) / 2 =
    // 0.75. It shows that point conversion uses the set matrix as well.
    EXPECT_NEAR(c->WorldToViewportPoint({0.5f, 0, 5}).x, 0.75f, 1e-5f);
    c->ResetProjectionMatrix();
    // Exact equality holds because the aspect and the other settings are the same as when the
    // first matrix was computed.
    EXPECT_EQ(c->ProjectionMatrix(), computed);
}

TEST(CameraRenderTest, ViewportPointsRoundTripThroughEveryProjection) {
    struct Case {
        const char* label;
        std::function<void(Camera*)> set;
    };
    const Case cases[] = {
        {"perspective", [](Camera*) {}},
        {"orthographic", [](Camera* c) { c->orthographic = true; }},
        {"set projection", [](Camera* c) { c->SetProjectionMatrix(glm::perspectiveLH_NO(1.0f, 0.5f, 0.2f, 50.0f)); }},
    };
    for (const auto& k : cases) {
        World w;
        Camera* c = w.CreateMainCamera();
        c->GetTransform()->SetPosition({1, 2, 3});
        // A position off the origin and a rotation about all three axes make the view transform
        // matter; an identity view would hide a mistake in its inverse.
        c->GetTransform()->SetRotation(Euler(10, 30, 5));
        k.set(c);
        // The third component is the depth, which has to come back too. The points include a
        // corner of the view, and each depth lies inside the 0.2 to 50 range of the set
        // projection. Depth gets a wider tolerance than x and y.
        for (Vector3 v : {Vector3(0.8f, 0.3f, 25.0f), Vector3(0.0f, 1.0f, 1.0f), Vector3(0.5f, 0.5f, 7.5f)}) {
            Vector3 back = c->WorldToViewportPoint(c->ViewportToWorldPoint(v));
            EXPECT_NEAR(back.x, v.x, 1e-4f) << k.label;
            EXPECT_NEAR(back.y, v.y, 1e-4f) << k.label;
            EXPECT_NEAR(back.z, v.z, 1e-3f) << k.label;
        }
    }
}

}  // namespace
