/*
 * Checks the rendering helpers by numbers that can be worked out by hand: boxes around object
 * trees, screen rectangles, camera framing, copies of meshes and materials, and tangents. The
 * camera tests build on the boxes, since Focus, AdjustAspect and MoveToSpotlight take the target's
 * box to place or shape the view. The expected values rest on a vertical field of view of 60
 * degrees, for which half the view height is the distance times tan 30. The last test covers null
 * arguments for several of these helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/support/ExpectNear.h"
#include "foundation/stagecore/rendering/BoundsExtensions.h"
#include "foundation/stagecore/rendering/CameraExtensions.h"
#include "foundation/stagecore/rendering/MaterialExtensions.h"
#include "foundation/stagecore/rendering/MeshExtensions.h"
#include "foundation/stagecore/rendering/Texture2DExtensions.h"
#include "foundation/stagecore/rendering/TransformBounds.h"
#include "platform/physics/Collider.h"
#include "platform/testing/World.h"
#include "tests/platform/render/SceneBuilders.h"

using namespace Platform;
using namespace Thornquill::StageCore;
using Platform::Testing::World;

namespace {

// The size is the full edge length: {2, 2, 2} reaches from -1 to 1 around the object. The collider
// is returned so that a caller can switch it off.
BoxCollider* AddBox(SceneObject* o, const Vector3& size) {
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}

TEST(TransformBoundsTest, EnclosesCollidersAndRenderersOfTheActivePart) {
    World w;
    SceneObject* ship = SceneObject::Create("Ship");
    AddBox(ship, {2, 2, 2});
    SceneObject* wing = RenderTestScenes::AddQuad("Wing", {5, 0, 0}, 1, 1, Color::Red());
    wing->GetTransform()->SetParent(ship->GetTransform());
    SceneObject* keel = SceneObject::Create("Keel", ship->GetTransform());
    keel->GetTransform()->SetPosition({0, -5, 0});
    AddBox(keel, {1, 1, 1})->SetEnabled(false);  // disabled shapes still count
    SceneObject* stowed = RenderTestScenes::AddQuad("Stowed", {100, 0, 0}, 1, 1, Color::Red());
    stowed->GetTransform()->SetParent(wing->GetTransform());
    // At x = 100 it would stretch the box far beyond the wing, so the limit of 6 below shows that
    // it is left out.
    stowed->SetActive(false);

    Bounds b = GetTransformBounds(ship->GetTransform());
    // Each limit comes from a different object: x = -1 and z from the ship's collider, y = -5.5
    // from the keel, half a unit below its centre at -5, and x = 6 from the wing, a quad with half
    // extents of 1 at x = 5.
    ExpectNear(b.Min(), {-1, -5.5f, -1});
    ExpectNear(b.Max(), {6, 1, 1});
    // An inactive object still gives its own and its active children's boxes.
    ship->SetActive(false);
    Bounds inactive = GetTransformBounds(ship->GetTransform());
    // Switching off the starting object changes nothing, but the stowed child below it must still
    // be skipped.
    ExpectNear(inactive.Min(), b.Min());
    ExpectNear(inactive.Max(), b.Max());

    // The box starts at the object's position, whatever lies below it.
    SceneObject* mount = SceneObject::Create("Mount");
    mount->GetTransform()->SetPosition({10, 0, 0});
    // Parenting keeps the world position, so the turret stays at x = 20 and ends at 21.
    RenderTestScenes::AddQuad("Turret", {20, 0, 0}, 1, 1, Color::Red())->GetTransform()->SetParent(mount->GetTransform());
    Bounds m = GetTransformBounds(mount->GetTransform());
    // The turret begins at x = 19; the limit of 10 comes from the mount's position alone, although
    // the mount has no shape of its own.
    ExpectNear(m.Min(), {10, -1, 0});
    ExpectNear(m.Max(), {21, 1, 0});
}

TEST(BoundsExtensionsTest, ScreenRectangleHasATopLeftOrigin) {
    World w;
    w.CreateMainCamera()->GetTransform()->SetPosition({0, 0, -10});
    Bounds box = BoundsExtensions::Create({-1, -1, -1}, {1, 1, 1});
    ExpectNear(box.center, {0, 0, 0});
    ExpectNear(box.Size(), {2, 2, 2});

    Rect r = BoundsExtensions::ToScreen(box);
    // 540 / tan 30 / 10 gives about 93.5 pixels per unit. The distance of 10 is that of the box's
    // centre; measured at the front face, 9 units away, the scale would be about 103.9. The
    // rectangle thus starts near (866.5, 446.5) and is about 187 wide and high.
    float half = 540.0f / std::tan(30.0f * Math::Deg2Rad) / 10.0f;  // pixels per world unit at distance 10
    EXPECT_NEAR(r.x, 960 - half, 0.05f);
    EXPECT_NEAR(r.y, 540 - half, 0.05f);
    EXPECT_NEAR(r.width, 2 * half, 0.05f);
    EXPECT_NEAR(r.height, 2 * half, 0.05f);
    // Higher in the world is nearer the top of the rectangle space.
    Rect higher = BoundsExtensions::ToScreen(BoundsExtensions::Create({-1, 2, -1}, {1, 4, 1}));
    EXPECT_LT(higher.y, r.y);
}

TEST(BoundsExtensionsTest, ToScreenNeedsAMainCamera) {
    World w;
    // No argument is null here, the scene just lacks a main camera, hence a different exception
    // from the one for missing arguments at the end.
    EXPECT_THROW(BoundsExtensions::ToScreen(Bounds()), NullReferenceException);
}

TEST(CameraExtensionsTest, SizeAndDistanceFromTheVerticalFieldOfView) {
    World w;
    Camera* c = w.CreateMainCamera();
    c->SetAspect(2);
    Vector2 size = CameraExtensions::GetSize(c, 10);
    // The height at distance 10 is 2 * 10 * tan 30 = 11.547, and the aspect of 2 doubles it for
    // the width.
    EXPECT_NEAR(size.x, 23.094f, 1e-3f);
    EXPECT_NEAR(size.y, 11.547f, 1e-3f);
    // Works from the height alone: 2 / (2 * tan 30) is the square root of 3. The next line
    // confirms that the width plays no part.
    EXPECT_NEAR(CameraExtensions::GetDistance(c, {4, 2}), std::sqrt(3.0f), 1e-5f);
    EXPECT_FLOAT_EQ(CameraExtensions::GetDistance(c, {1, 2}), CameraExtensions::GetDistance(c, {4, 2}));
    // The two undo each other.
    EXPECT_NEAR(CameraExtensions::GetDistance(c, CameraExtensions::GetSize(c, 7.5f)), 7.5f, 1e-4f);
}

TEST(CameraExtensionsTest, FocusFramesTheFrontFaceFromBelowToTop) {
    World w;
    Camera* c = w.CreateMainCamera();
    SceneObject* target = SceneObject::Create("Target");
    target->GetTransform()->SetPosition({1, 2, 3});
    AddBox(target, {4, 2, 6});

    // The box reaches from z = 0 to 6, so its front face lies at z = 0. A height of 2 needs a
    // distance of the square root of 3, measured from that face and not from the centre at z = 3.
    CameraExtensions::Focus(c, target->GetTransform());
    ExpectNear(c->GetTransform()->Position(), {1, 2, -std::sqrt(3.0f)});
    ExpectNear(c->GetTransform()->Forward(), {0, 0, 1});
    // The upper and lower edges of the front face, y = 3 and y = 1, land exactly on the borders of
    // the view.
    EXPECT_NEAR(c->WorldToViewportPoint({1, 3, 0}).y, 1.0f, 1e-4f);
    EXPECT_NEAR(c->WorldToViewportPoint({1, 1, 0}).y, 0.0f, 1e-4f);

    CameraExtensions::AdjustAspect(c, target->GetTransform());
    // Width over height of the box, 4 / 2; its depth of 6 is not used.
    EXPECT_FLOAT_EQ(c->Aspect(), 2.0f);
    // A flat box gives no aspect: the camera keeps its own and reports it.
    SceneObject* flat = SceneObject::Create("Flat");
    AddBox(flat, {4, 0, 1});
    CameraExtensions::AdjustAspect(c, flat->GetTransform());
    EXPECT_FLOAT_EQ(c->Aspect(), 2.0f);
    // The single error belongs to the flat box, so the calls on the proper target logged nothing.
    EXPECT_EQ(w.Errors().size(), 1u);
}

TEST(CameraExtensionsTest, MoveToSpotlightTurnsTheTargetAtTheOrigin) {
    World w;
    Camera* c = w.CreateMainCamera();
    SceneObject* target = SceneObject::Create("Target");
    target->GetTransform()->SetPosition({7, 7, 7});
    AddBox(target, {4, 2, 6});
    // The box has to be measured after the turn. Before it, half the depth is 3 and the camera
    // would end up one unit too far back.
    CameraExtensions::MoveToSpotlight(c, target->GetTransform(), {1, 0, 0});
    ExpectNear(target->GetTransform()->Position(), {0, 0, 0});
    ExpectNear(target->GetTransform()->Forward(), {1, 0, 0});
    ExpectNear(target->GetTransform()->Up(), {0, 1, 0});
    // Turned, the box is 6 wide along x and 4 deep along z; its front face lies at z = -2.
    ExpectNear(c->GetTransform()->Position(), {0, 0, -2 - std::sqrt(3.0f)});
}

TEST(MeshExtensionsTest, CloneCopiesEveryChannelAndEverySubMesh) {
    auto mesh = RenderTestScenes::QuadMesh(1, 2);
    mesh->SetName("Hull");
    mesh->RecalculateNormals();
    mesh->SetColors({Color(0.1f, 0.2f, 0.3f, 0.4f), Color::Red(), Color::Green(), Color::Blue()});
    mesh->SetUv2({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    mesh->SetUv3({{5, 5}, {6, 6}, {7, 7}, {8, 8}});
    mesh->SetTangents(std::vector<Vector4>(4, Vector4(0, 1, 0, -1)));
    mesh->SetBindPoses({Matrix4x4(2.0f)});
    mesh->SetBoneWeights(std::vector<BoneWeight>(4, BoneWeight{1, 0, 0, 0, 1.0f, 0, 0, 0}));
    // The second sub-mesh has to exist before triangles can be assigned to it.
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles({0, 2, 3}, 1);
    // No vertex of the quad lies near this box, so a copy that recomputed its bounds would differ.
    mesh->SetBounds(Bounds(Vector3(9, 9, 9), Vector3(1, 1, 1)));  // kept as set, not recomputed
    mesh->SetHideFlags(3);

    auto copy = MeshExtensions::Clone(mesh);
    ASSERT_NE(copy, mesh);
    EXPECT_EQ(copy->Name(), "Hull");
    EXPECT_EQ(copy->Vertices(), mesh->Vertices());
    EXPECT_EQ(copy->Normals(), mesh->Normals());
    EXPECT_EQ(copy->Colors(), mesh->Colors());  // float colours are not rounded to bytes
    EXPECT_EQ(copy->Uv(), mesh->Uv());
    EXPECT_EQ(copy->Uv2(), mesh->Uv2());
    EXPECT_EQ(copy->Uv3(), mesh->Uv3());
    EXPECT_EQ(copy->Tangents(), mesh->Tangents());
    EXPECT_EQ(copy->BindPoses(), mesh->BindPoses());
    EXPECT_EQ(copy->BoneWeights(), mesh->BoneWeights());
    // Stops the test here if the count is wrong, before sub-mesh 1 of the copy is read.
    ASSERT_EQ(copy->SubMeshCount(), 2);
    EXPECT_EQ(copy->GetTriangles(0), mesh->GetTriangles(0));
    EXPECT_EQ(copy->GetTriangles(1), mesh->GetTriangles(1));
    EXPECT_EQ(copy->GetBounds(), mesh->GetBounds());
    EXPECT_EQ(copy->HideFlags(), 3u);
}

TEST(MeshExtensionsTest, TangentsFollowTheTextureDirectionAndAreNeverNaN) {
    // The expected x, y and z give the direction in which u grows across the surface, and w is the
    // sign of the handedness. Mirroring u turns x from 1 to -1 and flips w from -1 to 1.
    struct Case {
        const char* label;
        std::vector<Vector2> uvs;
        Vector4 expected;  // for the quad's four corners
    };
    const Case cases[] = {
        {"u along x", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {1, 0, 0, -1}},
        {"u mirrored", {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, {-1, 0, 0, 1}},
        {"u along y", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 0, 1}},
        {"no texture area", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {1, 0, 0, 1}},
        {"no texture coordinates", {}, {1, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        auto mesh = RenderTestScenes::QuadMesh(2, 1);
        mesh->RecalculateNormals();
        // A fifth vertex that no triangle uses.
        auto vertices = mesh->Vertices();
        // Nothing contributes a direction to this vertex, so it shows what a tangent falls back to
        // when its sum stays zero.
        vertices.push_back({9, 9, 9});
        mesh->SetVertices(vertices);
        auto uvs = c.uvs;
        // Keeps one coordinate per vertex, except in the case that tests a mesh without any.
        if (!uvs.empty()) uvs.push_back({0.3f, 0.3f});
        mesh->SetUv(uvs);

        MeshExtensions::RecalculateTangents(mesh);
        // Asserted before the loop, because the checks below read up to index 4.
        ASSERT_EQ(mesh->Tangents().size(), 5u) << c.label;
        for (int i = 0; i < 4; ++i) {
            const Vector4& t = mesh->Tangents()[i];
            EXPECT_NEAR(t.x, c.expected.x, 1e-5f) << c.label;
            EXPECT_NEAR(t.y, c.expected.y, 1e-5f) << c.label;
            EXPECT_NEAR(t.z, c.expected.z, 1e-5f) << c.label;
            // Compared exactly, since w is a plain 1 or -1, while the direction goes through a
            // normalisation and may be slightly off.
            EXPECT_EQ(t.w, c.expected.w) << c.label;
        }
        // The fallback is the x axis with w = 1, the same as for a quad without texture area.
        // Dividing by a zero length would give NaN, which fails this comparison.
        EXPECT_EQ(mesh->Tangents()[4], Vector4(1, 0, 0, 1)) << c.label;
    }
}

TEST(MaterialExtensionsTest, CloneIsANewMaterialWithTheSameProperties) {
    auto material = RenderTestScenes::Colored(Color::Red());
    material->SetName("Glow");
    material->SetFloat("_Intensity", 2);
    auto copy = MaterialExtensions::Clone(material);
    ASSERT_NE(copy, material);
    EXPECT_EQ(copy->Name(), "Glow");
    EXPECT_EQ(copy->ShaderName(), material->ShaderName());
    EXPECT_EQ(copy->GetColor(), Color::Red());
    EXPECT_FLOAT_EQ(copy->GetFloat("_Intensity"), 2);
    // Changes the copy after all the comparisons; the source keeping its red shows that the two do
    // not share their properties.
    copy->SetColor(Color::Blue());
    EXPECT_EQ(material->GetColor(), Color::Red());
}

TEST(RenderingExtensionsTest, MissingArgumentsRaise) {
    World w;
    // A valid camera, so that in Focus and MoveToSpotlight the null target is what raises.
    Camera* c = w.CreateMainCamera();
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Clone mesh", [] { MeshExtensions::Clone(nullptr); }},
        {"RecalculateTangents", [] { MeshExtensions::RecalculateTangents(nullptr); }},
        {"Clone material", [] { MaterialExtensions::Clone(nullptr); }},
        {"CreatePartialTexture", [] { Texture2DExtensions::CreatePartialTexture(Rect(0, 0, 1, 1), nullptr); }},
        {"GetSize", [] { CameraExtensions::GetSize(nullptr, 1); }},
        {"Focus", [c] { CameraExtensions::Focus(c, nullptr); }},
        {"MoveToSpotlight", [c] { CameraExtensions::MoveToSpotlight(c, nullptr, {0, 0, 1}); }},
        {"GetBounds", [] { GetTransformBounds(nullptr); }},
    };
    // The label names the call in the output, as the failing line is the same for every entry.
    for (const auto& [label, call] : calls) EXPECT_THROW(call(), ArgumentNullException) << label;
}

}  // namespace
