// Describing a model along an axis and bending it along spline parts.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "spline/model/SplineBehaviour.h"
#include "platform/testing/World.h"
#include "spline/rendering/MeshInformation.h"
#include "spline/rendering/SplineMeshBehaviourNew.h"

using namespace Orvane::Rendering::Behaviours;
using namespace Orvane::Rendering::Behaviours::SplineMesh;
using Orvane::Core::Data::Node::CompiledNode;
using Orvane::Core::Data::Node::Node;
using Orvane::Core::Spline::Data::SplinePoint;
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::World;

namespace {

// A mesh of the given vertices (and as many up normals), one triangle per three vertices.
SceneObject* Model(const std::vector<Vector3>& vertices, Platform::Transform* parent = nullptr, int subMeshes = 1) {
    SceneObject* o = SceneObject::Create("Model", parent);
    auto mesh = std::make_shared<Platform::Mesh>();
    mesh->SetVertices(vertices);
    // All normals point up, so a test can tell how bending turned them from a single known
    // direction.
    mesh->SetNormals(std::vector<Vector3>(vertices.size(), Vector3(0, 1, 0)));
    std::vector<Platform::Vector2> uv;
    // The u coordinate is the vertex's own index, which lets a test see which source vertex a
    // copied one came from.
    for (size_t i = 0; i < vertices.size(); ++i) uv.emplace_back(static_cast<float>(i), 0.5f);
    mesh->SetUv(uv);
    mesh->SetSubMeshCount(subMeshes);
    // Each submesh gets the same triangle over the first three vertices, so callers must pass at
    // least three.
    for (int m = 0; m < subMeshes; ++m) mesh->SetTriangles({0, 1, 2}, m);
    o->AddComponent<Platform::MeshSource>()->SetSharedMesh(mesh);
    o->AddComponent<Platform::MeshRenderer>()->SetSharedMaterials(
        std::vector<Platform::MaterialPtr>(static_cast<size_t>(subMeshes), std::make_shared<Platform::Material>("Standard")));
    return o;
}

// Two vertices lie at z0, one unit to either side, and one at z1, one unit up. The near pair thus
// shows the right axis and the far vertex the up axis once the model is bent.
std::vector<Vector3> Span(float z0, float z1) { return {{-1, 0, z0}, {1, 0, z0}, {0, 1, z1}}; }

// A part of the given length with points one unit apart along a quarter circle of radius r in the
// xz plane (straight along +z when r is 0), rotations facing along the curve.
std::shared_ptr<CompiledNode> Part(float length, float r = 0.0f) {
    std::vector<std::shared_ptr<SplinePoint>> points;
    // One point more than the whole units of length: length 10 gives points 0 to 10, and length 0
    // gives a single point, the shape of a last control point's part.
    const int n = static_cast<int>(length) + 1;
    for (int i = 0; i < n; ++i) {
        const float s = static_cast<float>(i);
        // Zero stands for a straight part and must be caught here, since the other branch divides
        // by r.
        if (r == 0.0f) {
            points.push_back(std::make_shared<SplinePoint>(Vector3(0, 0, s), Platform::QuatIdentity()));
        } else {
            // Arc length over radius is the angle in radians. The circle's centre is at (r, 0, 0),
            // so the curve leaves the origin along +z and turns toward +x: with r = 15, the point
            // at s = 15 has a = 1 and lies near (6.9, 0, 12.6).
            const float a = s / r;
            points.push_back(std::make_shared<SplinePoint>(Vector3(r - r * std::cos(a), 0, r * std::sin(a)),
                                                           Platform::AngleAxis(glm::degrees(a), Platform::Vec::Up)));
        }
    }
    auto node = std::make_shared<Node>(points[0]->Position(), points[0]->Rotation());
    // The step is 1 because the points are one unit apart; a single point spans no distance and
    // gets 0.
    return std::make_shared<CompiledNode>(node, n > 1 ? 1.0f : 0.0f, points);
}

struct BentFixture : ::testing::Test {
    // Declared before containerObject because members are initialised in order, and the world must
    // exist before an object is created in it.
    World world;
    SceneObject* containerObject = SceneObject::Create("Mesh Container");
    SplineMeshBehaviourNew* Container(SceneObject* model) {
        // Each call adds a further component to the same object, so a test may hold two containers
        // side by side.
        auto* c = containerObject->AddComponent<SplineMeshBehaviourNew>();
        c->MeshObject = model;
        c->Axis = Axis::ZAxis;
        return c;
    }
    // The node must have been built before, since the lookup result is dereferenced unchecked. The
    // pointers are borrowed from the MeshSource components, which keep the meshes alive.
    std::vector<Platform::Mesh*> Built(SplineMeshBehaviourNew* c, const CompiledNode& node) {
        std::vector<Platform::Mesh*> out;
        for (auto& o : *c->FindSplinePart(node.Node()->Id().ToGuid()))
            out.push_back(o->GetComponent<Platform::MeshSource>()->SharedMesh().get());
        return out;
    }
};

}  // namespace

TEST(MeshInformationTest, DepthsAlongAnAxisAndThroughTheSourcePlacement) {
    World world;
    MeshDepthInformationCalculator calc;
    auto d = calc.Caluclate(Span(2, 6), Axis::ZAxis);
    EXPECT_EQ(std::tuple(d.MinPosition, d.MaxPosition, d.Depth), std::tuple(2.0f, 6.0f, 4.0f));
    EXPECT_FLOAT_EQ(calc.Caluclate(Span(-5, 5), Axis::ZAxis).Depth, 10.0f);
    EXPECT_THROW(calc.Caluclate({}, Axis::ZAxis), Platform::InvalidOperationException);
    // The vertex list is empty here, so the unknown axis is rejected even when there is nothing to
    // sort.
    EXPECT_THROW(MeshDepthInformationCalculator::SortOnAxis({}, static_cast<Axis>(7)), Platform::ArgumentOutOfRangeException);

    // Two meshes: the model spans both, each keeps its own depth; the child's own offset stays out.
    SceneObject* root = Model(Span(0, 10));
    // The root's placement counts: its vertices from 0 to 10 are measured from 5 to 15. The
    // child's 2 to 4 becomes 7 to 9, without the 100 of its own offset.
    root->GetTransform()->SetPosition({0, 0, 5});
    SceneObject* child = Model(Span(2, 4), root->GetTransform());
    child->GetTransform()->SetLocalPosition({0, 0, 100});
    // Were this inactive mesh measured, there would be three entries and the model's depth would
    // be 100 instead of 10.
    SceneObject* hidden = Model(Span(-50, 50), root->GetTransform());
    hidden->SetActive(false);
    auto info = SplineMeshInformationCalculator(root).Calculate(Axis::ZAxis);
    ASSERT_EQ(info.MeshInformations.size(), 2u);
    EXPECT_FLOAT_EQ(info.MeshInformations[0].MeshDepthInformation.MinPosition, 5.0f);
    EXPECT_FLOAT_EQ(info.MeshInformations[1].MeshDepthInformation.MinPosition, 7.0f);
    EXPECT_FLOAT_EQ(info.MeshInformations[1].MeshDepthInformation.Depth, 2.0f);
    EXPECT_FLOAT_EQ(info.MeshDepthInformation.Depth, 10.0f);

    // x measures x: a cube centred at (10, 0, 0).
    SceneObject* cube = Model({{9.5f, 0, 0}, {10.5f, 0, 0}, {10, 1, 1}});
    auto x = SplineMeshInformationCalculator(cube).Calculate(Axis::XAxis).MeshDepthInformation;
    // This model is 1 deep along each axis, so it is the 9.5 and 10.5 that prove x was measured;
    // along z they would be 0 and 1.
    EXPECT_EQ(std::tuple(x.MinPosition, x.MaxPosition, x.Depth), std::tuple(9.5f, 10.5f, 1.0f));
}

TEST_F(BentFixture, CopiesFillEachPartAndTheirVerticesLandOnTheSplineFrame) {
    // The model starts at -2, so its lowest position has to be taken off for the first copy to
    // begin at the start of the part.
    auto* c = Container(Model(Span(-2, 2)));
    struct Case {
        float length;
        int copies;
    };
    // 2.5 rounds to 2, 3.5 to 4, 0.25 to 0 and the one-point part of a last control point has none.
    const Case cases[] = {{10, 2}, {14, 4}, {1, 0}, {0, 0}};
    for (const Case& k : cases) {
        auto part = Part(k.length);
        c->CreateRenderingMesh({part}, 0.1f);
        auto meshes = Built(c, *part);
        // A part without copies still gets one object, whose mesh is empty.
        ASSERT_EQ(meshes.size(), 1u) << k.length;
        EXPECT_EQ(meshes[0]->VertexCount(), 3 * k.copies) << k.length;
        EXPECT_EQ(meshes[0]->Triangles().size(), 3u * static_cast<size_t>(k.copies)) << k.length;
        if (k.copies > 0) {
            // The last vertex is the far end of the last copy, and it meets the part's end because
            // the copies are scaled: 10 / (2 * 4) = 1.25 stretches them and 14 / (4 * 4) = 0.875
            // squeezes them.
            EXPECT_NEAR(meshes[0]->Vertices().back().z, k.length, 1e-4f) << k.length;
        }
    }

    // On a curved part every vertex lies at its distance along the part, offset along its right
    // and up axes: a plank 4 long from z = 0 bends onto the arc.
    auto curved = Part(20, 15.0f);
    c->CreateRenderingMesh({curved}, 0.1f);
    const auto& bent = Built(c, *curved)[0]->Vertices();
    const Orvane::Core::SplineCalculators::CompiledNodeSplineCalculator calc;
    ASSERT_EQ(bent.size(), 15u);
    for (int copy = 0; copy < 5; ++copy) {
        // Five copies of 4 fill 20 exactly, so the scale is 1 and copy 2, for instance, runs from
        // 8 to 12.
        const float s = SplineMeshBehaviourNew::CalculateAdjustedScaleFactor(4, 20);
        const auto atStart = calc.CalculateWithLength(*curved, copy * 4.0f * s, 1.0f);
        const auto atEnd = calc.CalculateWithLength(*curved, (copy + 1) * 4.0f * s, 1.0f);
        const Vector3* v = &bent[static_cast<size_t>(copy) * 3];
        EXPECT_NEAR(glm::length(v[0] - (atStart.Position() - atStart.Right())), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(v[1] - (atStart.Position() + atStart.Right())), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(v[2] - (atEnd.Position() + atEnd.Up())), 0.0f, 1e-4f);
    }
    const auto& normals = Built(c, *curved)[0]->Normals();
    // The arc lies flat in the xz plane and its rotations turn about the up axis, so an up normal
    // comes through unchanged.
    EXPECT_NEAR(glm::length(normals[0] - Vector3(0, 1, 0)), 0.0f, 1e-5f);
}

TEST_F(BentFixture, ModelsOfSeveralMeshesSpaceEachMeshByItsOwnDepth) {
    SceneObject* root = Model(Span(0, 10));
    Model(Span(2, 4), root->GetTransform());
    auto* c = Container(root);
    auto part = Part(20);
    c->CreateRenderingMesh({part}, 0.1f);
    auto meshes = Built(c, *part);
    ASSERT_EQ(meshes.size(), 2u);
    // The root mesh is 10 deep and fits twice into 20; the child mesh is 2 deep and fits ten
    // times.
    EXPECT_EQ(meshes[0]->VertexCount(), 2 * 3);
    EXPECT_EQ(meshes[1]->VertexCount(), 10 * 3);
    EXPECT_NEAR(meshes[1]->Vertices()[3].z, 2.0f, 1e-4f);  // the second copy starts at its slot
}

TEST_F(BentFixture, LargeCopiesAreCutIntoObjectsAndSubMeshesRepeatPerCopy) {
    SplineMeshSceneObjectsCreator creator;
    SceneObject* model = Model(Span(0, 1), nullptr, 2);
    MeshInformation info;
    info.MeshName = "Plank";
    info.MeshSource = model->GetComponent<Platform::MeshSource>();
    info.MeshRenderer = model->GetComponent<Platform::MeshRenderer>();
    // Only the number of vertices matters to these checks, so the positions and normals are left
    // without meaningful values.
    auto copiesOf = [](int count, int vertices) {
        return std::vector<SingleMeshPartOnSplineData>(
            static_cast<size_t>(count),
            SingleMeshPartOnSplineData{std::vector<Vector3>(static_cast<size_t>(vertices)), std::vector<Vector3>(static_cast<size_t>(vertices))});
    };
    auto counts = [&](int count, int vertices) {
        std::vector<int> out;
        for (auto* o : creator.Create(copiesOf(count, vertices), info, containerObject->GetTransform()))
            out.push_back(o->GetComponent<Platform::MeshSource>()->SharedMesh()->VertexCount());
        return out;
    };
    // Four copies of 10000 share an object, and a fifth would bring it to 50000, so a new one is
    // begun. Below, two copies of 40000 cannot share one either, and each gets its own.
    EXPECT_EQ(counts(9, 10000), (std::vector<int>{40000, 40000, 10000}));
    EXPECT_EQ(counts(2, 40000), (std::vector<int>{40000, 40000}));

    // The nine vertices are passed as one block made of three copies, so each copy has three, the
    // vertex count of the source mesh.
    auto* o = creator.CreateMesh(copiesOf(1, 9)[0], info, containerObject->GetTransform(), 3);
    const auto& mesh = *o->GetComponent<Platform::MeshSource>()->SharedMesh();
    ASSERT_EQ(mesh.SubMeshCount(), 2);
    // The submesh's triangle 0, 1, 2 is repeated for each copy with its indices moved on by three.
    EXPECT_EQ(mesh.GetTriangles(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(mesh.Uv().size(), 9u);
    // Vertex 4 is the second vertex of the second copy, so it takes the u of source vertex 1.
    EXPECT_EQ(mesh.Uv()[4].x, 1.0f);
    EXPECT_EQ(o->GetComponent<Platform::MeshRenderer>()->SharedMaterials().size(), 2u);
    EXPECT_EQ(o->Name(), "Plank");
}

TEST_F(BentFixture, AFlatModelOrAMissingOneBuildsNothing) {
    // All vertices lie at z = 3, so the depth is 0 and no number of copies could be worked out
    // from it. The part is then not registered, and the lookup gives null instead of an empty
    // list.
    auto* flat = Container(Model({{-1, 0, 3}, {1, 0, 3}, {0, 1, 3}}));
    auto part = Part(10);
    flat->CreateRenderingMesh({part}, 0.1f);
    EXPECT_EQ(flat->FindSplinePart(part->Node()->Id().ToGuid()), nullptr);
    EXPECT_TRUE(world.HasLogContaining("is flat along its axis"));
    auto* none = Container(nullptr);
    none->CreateRenderingMesh({part}, 0.1f);
    EXPECT_TRUE(none->MeshesToSplinePart().empty());
}

TEST_F(BentFixture, TheOnCreationBuilderLeavesOnlyTheTaggedMeshes) {
    SceneObject* model = Model(Span(-2, 2));
    SceneObject* splineObject = SceneObject::Create("Spline");
    auto* splineBehaviour = splineObject->AddComponent<Orvane::Core::Spline::SplineBehaviour>();
    auto& spline = *splineBehaviour->Spline();
    // The step and both nodes are set before Compile, which turns them into the parts the builder
    // reads.
    spline.SetMappingStep(1.0f);
    spline.Nodes().Add(std::make_shared<Node>(Vector3(0, 0, 0), Platform::QuatIdentity()));
    spline.Nodes().Add(std::make_shared<Node>(Vector3(0, 0, 8), Platform::QuatIdentity()));
    spline.Compile();
    ASSERT_EQ(spline.CompiledNodes().size(), 2u);

    // Set up while inactive, so the creator's Awake sees its fields.
    SceneObject* holder = SceneObject::Create("Builder");
    holder->SetActive(false);
    auto* creator = holder->AddComponent<SplineMeshOnAwakeCreator>();
    creator->MeshObject = model;
    creator->Axis = Axis::ZAxis;
    creator->SplineBehaviour = splineBehaviour;
    holder->SetActive(true);
    // The activation starts the build, and one frame passes before the test looks for the
    // components that should be gone.
    world.Step();
    EXPECT_EQ(holder->GetComponent<SplineMeshOnAwakeCreator>(), nullptr);
    EXPECT_EQ(holder->GetComponent<SplineMeshBehaviourNew>(), nullptr);
    // One child for the part between the two nodes and one for the empty part of the last node.
    // They outlive the builder components and carry a MeshIdentifier as their tag.
    ASSERT_EQ(holder->GetTransform()->ChildCount(), 2);
    EXPECT_NE(holder->GetTransform()->GetChild(0)->GetSceneObject()->GetComponent<MeshIdentifier>(), nullptr);
}
