/*
 * Checks meshes and materials on their own, then the renderers and colliders that use them. The
 * mesh tests cover index checking, sub-meshes, bounds and normals; the material tests cover named
 * properties and loading from a content folder written to disk for the run. The renderer tests
 * tell shared assets from a component's own copies, work out world boxes under scale and rotation,
 * and clone an object. Tests that expect refused input count the errors captured by a World, which
 * therefore has to exist before the calls under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/support/ExpectNear.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"
#include "tests/platform/render/SceneBuilders.h"

using namespace Platform;
using Platform::Testing::World;

namespace {

TEST(MeshTest, RefusedIndexListsChangeNothing) {
    World w;
    struct Case {
        const char* label;
        std::vector<int> indices;
        int subMesh;
    };
    // The quad has four vertices, so 3 is the highest index allowed and 4 is the first one past
    // the end.
    const Case cases[] = {
        {"not a multiple of 3", {0, 1}, 0},
        {"index past the vertices", {0, 1, 4}, 0},
        {"negative index", {0, -1, 2}, 0},
        {"missing sub-mesh", {0, 1, 2}, 2},
        {"negative sub-mesh", {0, 1, 2}, -1},
    };
    for (const auto& c : cases) {
        auto mesh = RenderTestScenes::QuadMesh(1, 1);
        // One World serves every case, so earlier errors are cleared to let each case count
        // exactly one of its own.
        Debug::ClearCaptured();
        EXPECT_FALSE(mesh->SetTriangles(c.indices, c.subMesh)) << c.label;
        // A refused list must leave the old one whole, with no part of the new indices written.
        EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3})) << c.label;
        EXPECT_EQ(w.Errors().size(), 1u) << c.label;
    }
}

TEST(MeshTest, SubMeshesKeepTheirOwnIndices) {
    World w;
    auto mesh = RenderTestScenes::QuadMesh(1, 1);
    mesh->SetSubMeshCount(3);
    // Filled out of order on purpose: the joined list follows sub-mesh order, not call order.
    // Sub-mesh 0 gives 0, 1, 2, the empty sub-mesh 1 adds nothing, and sub-mesh 2 gives 0, 2, 3.
    ASSERT_TRUE(mesh->SetTriangles({0, 2, 3}, 2));
    ASSERT_TRUE(mesh->SetTriangles({0, 1, 2}, 0));
    EXPECT_TRUE(mesh->GetTriangles(1).empty());
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    // Shrinking drops the indices of the sub-meshes cut off, so only those of sub-mesh 0 remain.
    mesh->SetSubMeshCount(1);
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2}));
    // The single-list form replaces every sub-mesh.
    mesh->SetSubMeshCount(2);
    ASSERT_TRUE(mesh->SetTriangles({3, 2, 1}));
    EXPECT_EQ(mesh->SubMeshCount(), 1);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(MeshTest, BoundsAndNormalsFollowTheGeometry) {
    auto mesh = std::make_shared<Mesh>();
    // Tiny triangle: its normal must not vanish under a length threshold.
    mesh->SetVertices({{0, 0, 5}, {0, 0.001f, 5}, {0.001f, 0, 5}, {-3, 7, 1}});
    // The two edges are 0.001 long, so their cross product is only 0.000001 long before it is
    // normalized. A cut-off meant for ordinary lengths would turn it into zero.
    mesh->SetTriangles({0, 1, 2});
    // The fourth vertex is in no triangle but still counts for the bounds: it alone gives the -3,
    // the 7 and the 1.
    ExpectNear(mesh->GetBounds().Min(), {-3, 0, 1});
    ExpectNear(mesh->GetBounds().Max(), {0.001f, 7, 5});
    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->Normals().size(), 4u);
    // Clockwise as seen from -z: the face looks toward -z.
    for (int i = 0; i < 3; ++i) ExpectNear(mesh->Normals()[i], {0, 0, -1});
    ExpectNear(mesh->Normals()[3], {0, 0, 0});  // in no triangle

    mesh->Clear();
    EXPECT_EQ(mesh->VertexCount(), 0);
    // A cleared mesh goes back to one empty sub-mesh, not to none.
    EXPECT_EQ(mesh->SubMeshCount(), 1);
    EXPECT_EQ(mesh->GetBounds(), Bounds());
}

TEST(MaterialTest, PropertiesByNameAndCopies) {
    Material m("Unlit/Color");
    EXPECT_EQ(m.GetColor(), Color::White());
    // Unset colours differ by name: the main colour reads as white, this one as clear. Reading it
    // must not create the property, which the next line checks.
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Clear());
    EXPECT_FALSE(m.HasProperty("_EmissionColor"));
    m.SetName("Hull");
    m.SetColor(Color::Red());
    m.SetColor("_EmissionColor", Color::Blue());
    m.SetFloat("_Glossiness", 0.25f);

    Material copy(m);
    EXPECT_EQ(copy.Name(), "Hull");
    EXPECT_EQ(copy.ShaderName(), "Unlit/Color");
    EXPECT_EQ(copy.GetColor(), Color::Red());
    EXPECT_EQ(copy.GetColor("_EmissionColor"), Color::Blue());
    EXPECT_FLOAT_EQ(copy.GetFloat("_Glossiness"), 0.25f);
    copy.SetColor(Color::Green());
    EXPECT_EQ(m.GetColor(), Color::Red());
}

TEST(MaterialTest, LoadsFromContentAndScenesReferToIt) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("velkoria-material-" + std::to_string(::getpid()));
    fs::create_directories(root / "Resources/Materials");
    fs::create_directories(root / "scenes");
    std::ofstream(root / "project.json") << "{}";
    std::ofstream(root / "Resources/Materials/Hull.material.json")
        << R"({"shader": "Standard", "color": [1, 0, 0, 1], "colors": {"_EmissionColor": "#00FF00"},
              "floats": {"_Glossiness": 0.5}})";
    std::ofstream(root / "Resources/Materials/Broken.material.json") << R"({"color": "red", "size": 3})";
    std::ofstream(root / "scenes/hangar.json") << R"({"objects": [{"name": "Ship", "components": [
        {"type": "Platform.MeshSource"},
        {"type": "Platform.MeshRenderer", "fields": {"materials": ["Materials/Hull", null], "enabled": false}},
        {"type": "Platform.BoxCollider", "fields": {"center": [0, 1, 0], "size": [2, 2, 4], "isTrigger": true}}]}]})";
    {
        // The inner block ends the World before its content folder is deleted below.
        World::Options o;
        o.contentPath = root.string();
        World w(o);
        auto hull = Resources::Load<Material>("Materials/Hull");
        ASSERT_TRUE(hull);
        EXPECT_EQ(hull->Name(), "Hull");
        EXPECT_EQ(hull->ShaderName(), "Standard");
        EXPECT_EQ(hull->GetColor(), Color::Red());
        EXPECT_EQ(hull->GetColor("_EmissionColor"), Color::Green());
        EXPECT_FLOAT_EQ(hull->GetFloat("_Glossiness"), 0.5f);

        ASSERT_NE(w.LoadScene("hangar"), nullptr);
        EXPECT_TRUE(w.Errors().empty());
        SceneObject* ship = SceneObject::Find("Ship");
        ASSERT_NE(ship, nullptr);
        auto* renderer = ship->GetComponent<Renderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_FALSE(renderer->Enabled());
        ASSERT_EQ(renderer->SharedMaterials().size(), 2u);
        // Compares pointers, not values: the scene's path must lead to the very material loaded
        // above.
        EXPECT_EQ(renderer->SharedMaterial(), hull);
        // A null in the list keeps its place, so later materials would still line up with their
        // sub-meshes.
        EXPECT_EQ(renderer->SharedMaterials()[1], nullptr);
        auto* box = dynamic_cast<BoxCollider*>(ship->GetComponent<Collider>());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsTrigger());
        // Half of the size 2, 2, 4 is 1, 1, 2; added to the centre 0, 1, 0 this gives 1, 2, 2.
        ExpectNear(box->GetBounds().Max(), {1, 2, 2});

        auto broken = Resources::Load<Material>("Materials/Broken");
        // Bad entries do not fail the load: the material still arrives, with its default colour.
        ASSERT_TRUE(broken);
        EXPECT_EQ(broken->GetColor(), Color::White());
        EXPECT_EQ(w.Errors().size(), 2u);  // the bad colour and the unknown key
    }
    fs::remove_all(root);
}

TEST(RendererTest, OwnCopiesAreMadeOnceAndLeaveSharedAssetsAlone) {
    World w;
    SceneObject* a = RenderTestScenes::AddQuad("A", {0, 0, 0}, 1, 1, Color::Red());
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = SceneObject::Create("B")->AddComponent<MeshRenderer>();
    rb->SetSharedMaterial(ra->SharedMaterial());
    MaterialPtr shared = ra->SharedMaterial();

    // The first call copies the material and puts the copy in the renderer's slot, so later calls
    // and SharedMaterial both return that copy. The other renderer keeps the original.
    MaterialPtr own = ra->GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(ra->GetMaterial(), own);
    EXPECT_EQ(ra->SharedMaterial(), own);
    own->SetColor(Color::Blue());
    EXPECT_EQ(shared->GetColor(), Color::Red());
    EXPECT_EQ(rb->SharedMaterial(), shared);
    // Setting a material again shares it until the next copy is asked for.
    ra->SetSharedMaterial(shared);
    EXPECT_NE(ra->GetMaterial(), shared);

    auto* filter = a->GetComponent<MeshSource>();
    MeshPtr sharedMesh = filter->SharedMesh();
    MeshPtr ownMesh = filter->GetMesh();
    EXPECT_NE(ownMesh, sharedMesh);
    EXPECT_EQ(filter->GetMesh(), ownMesh);
    EXPECT_EQ(ownMesh->Triangles(), sharedMesh->Triangles());
    // Emptying the copy shows that the vertex data is separate too, not just the mesh object.
    ownMesh->SetVertices({});
    EXPECT_EQ(sharedMesh->VertexCount(), 4);
}

TEST(RendererTest, WorldBoxesFollowTheTransform) {
    World w;
    SceneObject* o = RenderTestScenes::AddQuad("Quad", {10, 0, 0}, 1, 2, Color::Red());
    Transform* t = o->GetTransform();
    t->SetLocalScale({2, 1, 1});
    t->SetRotation(Euler(0, 0, 90));  // x of the quad now points along world y
    Bounds rb = o->GetComponent<MeshRenderer>()->GetBounds();
    ExpectNear(rb.center, {10, 0, 0});
    // The quad's half sizes are 1 and 2. Scaling makes the first one 2, and the turn swaps the
    // axes, so both come out as 2.
    ExpectNear(rb.extents, {2, 2, 0}, 1e-4f);

    auto* box = o->AddComponent<BoxCollider>();
    box->SetCenter({0, 0, 1});
    box->SetSize({1, 1, 2});
    Bounds cb = box->GetBounds();
    ExpectNear(cb.center, {10, 0, 1}, 1e-4f);
    // Half sizes 0.5, 0.5, 1 become 1, 0.5, 1 after scaling, and the quarter turn swaps x and y.
    // The centre offset lies along z, which neither scale nor turn changes.
    ExpectNear(cb.extents, {0.5f, 1, 1}, 1e-4f);
    // Disabled or inactive shapes keep their box.
    box->SetEnabled(false);
    o->SetActive(false);
    ExpectNear(box->GetBounds().center, {10, 0, 1}, 1e-4f);

    auto* empty = SceneObject::Create("Empty", nullptr)->AddComponent<MeshRenderer>();
    empty->GetTransform()->SetPosition({1, 2, 3});
    // With no mesh the box has no size and sits at the object's position, not at the world origin.
    EXPECT_EQ(empty->GetBounds(), Bounds(Vector3(1, 2, 3), Vector3(0.0f)));
}

TEST(RendererTest, BoxColliderFieldsSurviveCloning) {
    World w;
    SceneObject* o = SceneObject::Create("Box");
    auto* box = o->AddComponent<BoxCollider>();
    box->SetCenter({1, 2, 3});
    box->SetSize({4, 5, 6});
    box->SetIsTrigger(true);
    box->SetEnabled(false);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetEnabled(false);
    // Each value set above differs from what a new component would plausibly hold, the disabled
    // flags included, so a field left out of the copy shows up.
    SceneObject* copy = Instantiate(o, nullptr);
    auto* cbox = copy->GetComponent<Collider>();
    ASSERT_NE(cbox, nullptr);
    auto* asBox = dynamic_cast<BoxCollider*>(cbox);
    ASSERT_NE(asBox, nullptr);
    EXPECT_EQ(asBox->Center(), Vector3(1, 2, 3));
    EXPECT_EQ(asBox->Size(), Vector3(4, 5, 6));
    EXPECT_TRUE(asBox->IsTrigger());
    EXPECT_FALSE(asBox->Enabled());
    EXPECT_FALSE(copy->GetComponent<Renderer>()->Enabled());
    EXPECT_TRUE(w.Errors().empty());
}

}  // namespace
