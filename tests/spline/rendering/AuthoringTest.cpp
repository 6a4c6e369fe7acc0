// Node markers, their synchronisation into the spline, insertion, the factory, debug meshes,
// the mover control and the toolkit utilities, all driven headless.
#include <gtest/gtest.h>

#include "tests/support/ExpectNear.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Instantiate.h"
#include "platform/runtime/Application.h"
#include "platform/testing/World.h"
#include "spline/model/SplineBehaviour.h"
#include "spline/model/ToolkitUtilities.h"
#include "spline/rendering/AuthoringTools.h"
#include "spline/rendering/DebugMeshes.h"
#include "spline/rendering/SplineRenderer.h"
#include "spline/rendering/UiMoverControl.h"

using namespace Orvane::Rendering::Behaviours;
using namespace Orvane::Rendering::Behaviours::RenderingMeshes;
using namespace Orvane::Rendering::Utilities;
using Orvane::Core::Settings::OrvaneSettings;
using Orvane::Rendering::Gui::SplineUiControllerFactory;
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::World;

namespace Orvane::Rendering::Gui {
// Sits in the control's own namespace and forwards straight to RotateLastNodeInCircle, so a test
// can swing the last marker without a simulated drag. An empty distance keeps the marker's present
// distance from its pivot; a value replaces it.
struct UiMoverControlAccess {
    static void Rotate(UiMoverControl* c, std::optional<float> d, float x, float y, float z) { c->RotateLastNodeInCircle(d, x, y, z); }
};
}  // namespace Orvane::Rendering::Gui

namespace {

OrvaneSettings Settings(bool tangents) {
    OrvaneSettings s;
    s.SetCreateTangents(tangents);
    return s;
}

// The world member is constructed before the constructor body runs, so the playing flag is cleared
// with a world already in place. Each test gets its own fixture and therefore its own scene.
struct Authoring : ::testing::Test {
    World world;
    Authoring() { Platform::Application::SetIsPlaying(false); }
    // Goes through the real factory, so the returned renderer already has its markers, spline and
    // debug meshes. The settings are a local, so the pointer handed over is valid only during the
    // CreateDefault call.
    SplineRenderer* Straight(bool tangents = false, int nodes = 3) {
        OrvaneSettings s = Settings(tangents);
        s.SetNumberOfControlPointsForNewSplines(nodes);
        return SplineSceneObjectFactory::CreateDefault("Spline", &s)->GetComponent<SplineRenderer>();
    }
    static std::vector<std::string> MarkerNames(SplineRenderer* r) {
        std::vector<std::string> out;
        for (auto* m : r->Nodes()) out.push_back(m->GetSceneObject()->Name());
        return out;
    }
    // Dereferences without a check, so it may only be used on a renderer whose behaviour already
    // has its spline.
    static Orvane::Core::Spline::Spline& SplineOf(SplineRenderer* r) { return *r->SplineBehaviour()->Spline(); }
};

}  // namespace

TEST_F(Authoring, TheFactoryBuildsASynchronisedSplineWithHandlesAndDebugMeshes) {
    SceneObject* o = SplineSceneObjectFactory::CreateDefault("Spline", nullptr);
    auto* r = o->GetComponent<SplineRenderer>();
    ASSERT_EQ(MarkerNames(r), (std::vector<std::string>{"Node_0", "Node_1", "Node_2"}));
    const auto& nodes = SplineOf(r).Nodes();
    // Default markers stand 20 apart, at z = 0, 20 and 40. A handle reaches 0.3 of the gap to the
    // neighbour: 0.3 * 20 = 6, which gives 6 after the first node and 40 - 6 = 34 before the last.
    // The first node has no before handle because nothing precedes it.
    ExpectNear(nodes[2]->Position(), {0, 0, 40});
    EXPECT_FALSE(nodes[0]->TangentBeforeNode());
    ExpectNear(*nodes[0]->TangentAfterNode(), {0, 0, 6});
    ExpectNear(*nodes[2]->TangentBeforeNode(), {0, 0, 34});
    EXPECT_TRUE(SplineOf(r).IsCompiled());
    ASSERT_NE(o->GetComponentInChildren<PrimitiveMeshRenderer>(), nullptr);
    ASSERT_NE(o->GetComponentInChildren<TangentMeshRenderer>(), nullptr);
    // The tube follows every part; the last control point's single point makes one ring.
    auto* tube = o->GetComponentInChildren<PrimitiveMeshRenderer>();
    // Three nodes give three parts: two stretches between neighbours, plus the last control point
    // by itself.
    EXPECT_EQ(tube->MeshesToSplinePart().size(), 3u);
    const auto& last = tube->MeshesToSplinePart().back().second[0];
    EXPECT_EQ(last->GetComponent<Platform::MeshSource>()->SharedMesh()->VertexCount(), 8);
    EXPECT_EQ(last->Name(), "Primitive Mesh_0");

    // In front of a camera at z = 10 the first synchronisation mirrors node 1's before handle.
    SceneObject* cam = SceneObject::Create("Cam");
    // The tag and position must be set before the next factory call, because the factory places
    // the new spline relative to this camera. The spline built earlier in the test was made
    // without it and starts at the origin.
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition({0, 0, 10});
    cam->AddComponent<Platform::Camera>();
    auto* second = SplineSceneObjectFactory::CreateDefault("Spline", nullptr)->GetComponent<SplineRenderer>();
    // The first marker lands 10 beyond the camera, at 10 + 10 = 20. The last one is at 50, so this
    // spline spans 30 instead of the 40 seen without a camera.
    ExpectNear(second->Nodes()[0]->GetTransform()->Position(), {0, 0, 20});
    ExpectNear(second->Nodes()[2]->GetTransform()->Position(), {0, 0, 50});
    ExpectNear(*SplineOf(second).Nodes()[1]->TangentAfterNode(), {0, 0, 33});
    // The same value is checked in the spline and in the scene, since a mirrored handle has to be
    // written to both.
    ExpectNear(second->Nodes()[1]->TangentAfterNodeTransform()->Position(), {0, 0, 33});

    auto* plain = Straight(false);
    EXPECT_EQ(plain->GetSceneObject()->GetComponentInChildren<TangentMeshRenderer>(), nullptr);
    // Without tangents the handle transforms are null, so code that walks the markers has to test
    // them before use.
    EXPECT_EQ(plain->Nodes()[1]->TangentBeforeNodeTransform(), nullptr);
    // Asking for a single point still yields two, the fewest that can form a stretch.
    EXPECT_EQ(SplineSceneObjectFactory::GetSplinePoints(1, 20).size(), 2u);
}

TEST_F(Authoring, MarkersAndSplineStayInStepBothWays) {
    auto* r = Straight(true);
    auto& spline = SplineOf(r);
    int compiles = 0;
    // Subscribed after the factory has finished, so compiles made while building the spline are
    // not counted.
    spline.Compiled.Add([&](const auto&, auto&) { ++compiles; });
    auto* tube = r->GetSceneObject()->GetComponentInChildren<PrimitiveMeshRenderer>();

    // Unchanged markers: no compile event. A moved marker: its neighbourhood is rebuilt.
    r->UpdateImmediate(std::nullopt);
    EXPECT_EQ(compiles, 0);
    r->Nodes()[2]->GetTransform()->SetLocalPosition({5, 0, 40});
    r->UpdateImmediate(std::nullopt);
    EXPECT_EQ(compiles, 1);
    ExpectNear(spline.Nodes()[2]->Position(), {5, 0, 40});
    // Still three entries: rebuilding a neighbourhood replaces the meshes of the affected parts
    // and does not append new ones.
    EXPECT_EQ(tube->MeshesToSplinePart().size(), 3u);

    // A handle moved by 0.2 mirrors its partner in the scene; by 0.1 or less nothing moves.
    auto* middle = r->Nodes()[1];
    // Held by value, so it remains the baseline for the handle checks below while the transform
    // itself moves.
    const Vector3 after = middle->TangentAfterNodeTransform()->Position();
    middle->TangentBeforeNodeTransform()->SetPosition(middle->TangentBeforeNodeTransform()->Position() + Vector3(0.05f, 0, 0));
    r->UpdateImmediate(std::nullopt);
    ExpectNear(middle->TangentAfterNodeTransform()->Position(), after);
    middle->TangentBeforeNodeTransform()->SetPosition(middle->TangentBeforeNodeTransform()->Position() + Vector3(0.2f, 0, 0));
    r->UpdateImmediate(std::nullopt);
    // The ignored nudge is not lost. The handle is measured against its last synchronised place,
    // so 0.05 + 0.2 = 0.25 is what the partner mirrors, in the opposite direction.
    ExpectNear(middle->TangentAfterNodeTransform()->Position(), after - Vector3(0.25f, 0, 0));
    ExpectNear(*spline.Nodes()[1]->TangentAfterNode(), after - Vector3(0.25f, 0, 0));
    // Splitting the tangent cuts the link between the two handles. The next move is a full unit,
    // far over the threshold, and the partner still stays where it was.
    middle->SetIsSplittedTangent(true);
    middle->TangentBeforeNodeTransform()->SetPosition(middle->TangentBeforeNodeTransform()->Position() + Vector3(0, 1, 0));
    r->UpdateImmediate(std::nullopt);
    ExpectNear(middle->TangentAfterNodeTransform()->Position(), after - Vector3(0.25f, 0, 0));
}

TEST_F(Authoring, CopiesGetNewIdsAfterTheirSourceAndCloseMarkersWaitOutside) {
    auto* r = Straight(false, 2);
    // Sibling indices below are positions among the children of this container, and that order
    // decides the order of the nodes along the spline.
    auto* nodes = r->GetSceneObject()->GetComponentInChildren<NodeContainer>()->GetTransform();
    auto* a = r->Nodes()[0];
    auto* b = r->Nodes()[1];
    // Copies of both in place, at the end: [A, B, A', B'].
    auto copy = [&](SceneObjectNodeBehaviour* m) {
        // Instantiating copies the node id along with everything else, which creates the duplicate
        // ids that the next synchronisation has to resolve.
        auto* c = Platform::Instantiate(m->GetSceneObject(), nodes)->GetComponent<SceneObjectNodeBehaviour>();
        c->GetTransform()->SetLocalPosition(m->GetTransform()->LocalPosition());
        return c;
    };
    auto* a2 = copy(a);
    auto* b2 = copy(b);
    // Guards the setup: if the copy did not start with its source's id, the inequality checks
    // after the update would prove nothing.
    ASSERT_EQ(a2->NodeId(), a->NodeId());
    r->UpdateImmediate(std::nullopt);
    EXPECT_NE(a2->NodeId(), a->NodeId());
    EXPECT_NE(b2->NodeId(), b->NodeId());
    // The order goes from [A, B, A', B'] to [A, A', B, B'], each copy directly behind its source.
    EXPECT_EQ(a2->GetTransform()->GetSiblingIndex(), a->GetTransform()->GetSiblingIndex() + 1);
    EXPECT_EQ(b2->GetTransform()->GetSiblingIndex(), b->GetTransform()->GetSiblingIndex() + 1);
    // The copies are too close to be part of the spline and keep their copy names.
    EXPECT_EQ(MarkerNames(r), (std::vector<std::string>{"Node_0", "Node_1"}));
    EXPECT_EQ(a2->GetSceneObject()->Name(), "Node_0_copy");
    EXPECT_EQ(b2->GetSceneObject()->Name(), "Node_1_copy");
    // Exactly one mapping step away a marker counts.
    a2->GetTransform()->SetLocalPosition({0, 0, 1});
    r->UpdateImmediate(std::nullopt);
    // The copy of A, now at z = 1, becomes Node_1 and pushes B to Node_2. The copy of B still lies
    // on top of B, so only three of the four markers count.
    EXPECT_EQ(MarkerNames(r), (std::vector<std::string>{"Node_0", "Node_1", "Node_2"}));
    EXPECT_EQ(SplineOf(r).Nodes().Count(), 3);

    // A malformed id stops before the spline changes.
    b->SetNodeId(Orvane::Core::Data::Miscellaneous::SerializableGuid("nope"));
    // The exception leaves UpdateImmediate before any node is added or removed, so the count
    // checked next is still the earlier 3.
    EXPECT_THROW(r->UpdateImmediate(std::nullopt), Platform::FormatException);
    EXPECT_EQ(SplineOf(r).Nodes().Count(), 3);
}

TEST_F(Authoring, InsertionPlacesMarkersWhereTheNextSynchronisationTakesThem) {
    // The spline is built without tangents but the command gets settings with them, so the handles
    // checked below come from the insertion itself.
    OrvaneSettings tangents = Settings(true);
    auto* r = Straight(false);
    NodeInsertion::InsertNodeCommand command(r, &tangents);
    // Distance 10 from the marker at 0 is halfway to the one at 20. Both gaps are now 10, so the
    // handles reach 0.3 * 10 = 3 to either side, at 7 and 13.
    auto* mid = command.InsertNodeAfterSelectedNode(r->Nodes()[0], 10);
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(mid->GetTransform()->GetSiblingIndex(), 1);
    ExpectNear(mid->GetTransform()->LocalPosition(), {0, 0, 10});
    ExpectNear(mid->TangentBeforeNodeTransform()->Position(), {0, 0, 7});
    ExpectNear(mid->TangentAfterNodeTransform()->Position(), {0, 0, 13});

    // No synchronisation has run since the first insertion, so Nodes() still lists the three
    // original markers and index 2 is the one at z = 40. The new marker therefore goes to 40 + 10
    // = 50.
    auto* end = command.InsertNodeAfterSelectedNode(r->Nodes()[2], 10);
    ASSERT_NE(end, nullptr);
    ExpectNear(end->GetTransform()->LocalPosition(), {0, 0, 50});
    ExpectNear(end->TangentBeforeNodeTransform()->Position(), {0, 0, 47});
    // Inserting behind the former last marker also gives that marker an after handle, 3 along the
    // new gap of 10.
    ExpectNear(r->Nodes()[2]->TangentAfterNodeTransform()->Position(), {0, 0, 43});
    EXPECT_EQ(end->GetTransform()->GetSiblingIndex(), 4);  // after the four markers

    // At the origin a second insertion at the same place finds it occupied.
    ASSERT_NE(command.InsertNodeAtEnd(5), nullptr);
    EXPECT_EQ(command.InsertNodeAtEnd(5), nullptr);
    auto* begin = command.InserNodeAtBegin(5);
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->GetTransform()->GetSiblingIndex(), 0);
    ExpectNear(begin->GetTransform()->LocalPosition(), {0, 0, -5});

    // Moving the marker without an update leaves the spline's node at the old place. The insertion
    // then cannot match marker to node, so it logs the name and returns null without creating
    // anything.
    r->Nodes()[1]->GetTransform()->SetLocalPosition({3, 0, 20});
    EXPECT_EQ(command.InsertNodeAfterSelectedNode(r->Nodes()[1], 10), nullptr);
    EXPECT_TRUE(world.HasLog("Did not find node for Node_1"));

    r->UpdateImmediate(std::nullopt);
    // Three original markers plus four successful insertions make 7; the two calls that returned
    // null added none.
    EXPECT_EQ(SplineOf(r).Nodes().Count(), 7);
    ExpectNear(SplineOf(r).Nodes()[0]->Position(), {0, 0, -5});
    ExpectNear(SplineOf(r).Nodes()[2]->Position(), {0, 0, 10});
}

TEST_F(Authoring, TheScrewAndTheScratchContainer) {
    auto* r = Straight(false);
    ScrewCreator().Create(r);
    r->UpdateImmediate(std::nullopt);
    const auto markers = r->Nodes();
    // The screw appends 13 markers to the 3 existing ones. They start 5 behind the last at z = 45
    // and continue in steps of 5, so the thirteenth is at 45 + 12 * 5 = 105.
    ASSERT_EQ(markers.size(), 16u);
    ExpectNear(markers[3]->GetTransform()->Position(), {0, 0, 45});
    ExpectNear(markers[15]->GetTransform()->Position(), {0, 0, 105});
    ExpectNear(markers[6]->GetTransform()->Right(), {0, 1, 0});  // rolled 90 degrees
    Platform::Transform* t = TempContainerCreator().GetTempContainer();
    // Two separate creator objects return the same transform, so the container does not belong to
    // the creator that made it.
    EXPECT_EQ(TempContainerCreator().GetTempContainer(), t);
    EXPECT_EQ(t->GetSceneObject()->Name(), "OrvaneRenderingTempContainer");
}

TEST_F(Authoring, ContainersFollowCompilesAndKeepTheirBookkeepingThroughSaveAndLoad) {
    auto* r = Straight(true);
    SceneObject* o = r->GetSceneObject();
    auto* tube = o->GetComponentInChildren<PrimitiveMeshRenderer>();
    auto* normals = r->AddNormalsMesh();
    // Switched off before the recompile below, to cover a container that an active-only search
    // would miss.
    normals->GetSceneObject()->SetActive(false);
    // The factory already made a tangent container, so the call returns that one and adds no
    // second.
    EXPECT_EQ(r->AddTangentMesh(), o->GetComponentInChildren<TangentMeshRenderer>());
    EXPECT_EQ(normals->GetSceneObject()->Name(), "Normals Container1");

    // A full compile rebuilds every part in every container, the inactive one included.
    r->Recompile();
    EXPECT_EQ(normals->MeshesToSplinePart().size(), 3u);
    EXPECT_EQ(tube->MeshesToSplinePart().size(), 3u);
    auto* tangents = o->GetComponentInChildren<TangentMeshRenderer>();
    // An end node has one handle and so one mesh, while the middle node has two. These are the
    // counts 1, 2, 1 that appear in the Json below.
    EXPECT_EQ(tangents->MeshesToSplinePart()[0].second.size(), 1u);
    EXPECT_EQ(tangents->MeshesToSplinePart()[1].second.size(), 2u);

    // Save and load: the counts go into Json and the tags refill the lists.
    auto* clone = Platform::Instantiate(o)->GetComponentInChildren<TangentMeshRenderer>();
    EXPECT_NE(tangents->Json.find("\"NumberOfSceneObjects\":[1,2,1]"), std::string::npos);
    ASSERT_EQ(clone->MeshesToSplinePart().size(), 3u);
    EXPECT_EQ(clone->MeshesToSplinePart()[1].second.size(), 2u);
    // The refilled lists must point at the clone's own children; references to the source's meshes
    // would let one container change the other's.
    EXPECT_TRUE(clone->MeshesToSplinePart()[1].second[0]->GetTransform()->IsChildOf(clone->GetTransform()));

    // Visibility: containers go inactive and back; markers only stop drawing.
    r->SetMeshesVisible(false);
    EXPECT_FALSE(tube->GetSceneObject()->ActiveSelf());
    r->SetMeshesVisible(true);
    // This container was already inactive before the meshes were hidden. Showing them activates
    // every container, so an earlier inactive state is not restored.
    EXPECT_TRUE(normals->GetSceneObject()->ActiveSelf());
    r->SetNodesVisible(false);
    EXPECT_TRUE(r->Nodes()[0]->GetSceneObject()->ActiveSelf());
    // Only the renderer component is switched off, for the marker and for its handle alike, so the
    // objects stay active in the scene.
    EXPECT_FALSE(r->Nodes()[0]->GetComponent<Platform::MeshRenderer>()->Enabled());
    EXPECT_FALSE(r->Nodes()[0]->TangentAfterNodeTransform()->GetSceneObject()->GetComponent<Platform::MeshRenderer>()->Enabled());
}

TEST_F(Authoring, TheTubeHasOneRingPerPointAndFacesOutward) {
    SceneObject* o = SceneObject::Create("Tube");
    auto* b = o->AddComponent<PrimitiveRenderingBehaviour>();
    b->Clear();
    b->Size = 0.1f;
    std::vector<Orvane::Core::Spline::Data::SplinePoint> points;
    for (int i = 0; i < 3; ++i) points.emplace_back(Vector3(0, 0, static_cast<float>(i)), Platform::QuatIdentity());
    b->AddSegment(points);
    SceneObject* target = SceneObject::Create("Target");
    // The target receives a mesh source with an empty mesh up front, and the finished tube is read
    // back through that same source.
    target->AddComponent<Platform::MeshSource>()->SetSharedMesh(std::make_shared<Platform::Mesh>());
    b->CreateMesh(o->GetTransform(), target, 4);
    const auto& mesh = *target->GetComponent<Platform::MeshSource>()->SharedMesh();
    // Three points give 3 rings of 8 vertices, so 24. Two gaps between rings, with 4 sides of 2
    // triangles each, give 16 triangles or 48 indices.
    EXPECT_EQ(mesh.VertexCount(), 24);
    EXPECT_EQ(mesh.Triangles().size(), 48u);
    // Size is the distance from the centre line to a side, not the full width, so corners lie at
    // plus and minus 0.1. Vertices 0 and 7 are opposite corners of the first ring.
    ExpectNear(mesh.Vertices()[0], {-0.1f, 0.1f, 0});
    ExpectNear(mesh.Vertices()[7], {0.1f, -0.1f, 0});
    ExpectNear(mesh.Normals()[1], {0, 1, 0});
    EXPECT_EQ(target->Name(), "Primitive Mesh_4");
    EXPECT_EQ(SceneObject::Create("C")->AddComponent<PrimitiveMeshRenderer>()->GetMaterialColor(), Platform::Color(1, 0, 1, 1));
}

TEST_F(Authoring, TheMoverHandlesFollowTheLastMarkerAndSwingIt) {
    world.CreateMainCamera();
    auto* two = Straight(false, 2);
    SceneObject* c2 = SplineUiControllerFactory().Create(nullptr, two);
    // The handles are placed during a frame update, so a step is needed before their positions can
    // be read.
    world.Step();
    auto* control2 = c2->GetComponent<Orvane::Rendering::Gui::UiMoverControl>();
    // With only two markers the handle stays at the origin and does not follow the last marker.
    ExpectNear(control2->LeftAndRight()->UiMoverSceneObject()->GetTransform()->Position(), {0, 0, 0});

    auto* r = Straight(false);
    SceneObject* controller = SplineUiControllerFactory().Create(nullptr, r);
    auto* control = controller->GetComponent<Orvane::Rendering::Gui::UiMoverControl>();
    world.Step();
    // All three handles sit 1.5 beyond the last marker at z = 40. They are stacked at heights 0, 1
    // and 2.5.
    ExpectNear(control->LeftAndRight()->UiMoverSceneObject()->GetTransform()->Position(), {0, 0, 41.5f});
    ExpectNear(control->UpAndDown()->UiMoverSceneObject()->GetTransform()->Position(), {0, 1, 41.5f});
    ExpectNear(control->Rotation()->UiMoverSceneObject()->GetTransform()->Position(), {0, 2.5f, 41.5f});
    EXPECT_EQ(control->UpAndDown()->UiMoverSceneObject()->Name(), "UiMoverUpAndDown");

    Platform::RaycastHit hit;
    // Only the collider is filled in, which is enough: each handle recognises a hit by comparing
    // it with its own collider.
    hit.collider = control->Rotation()->UiMoverSceneObject()->GetComponent<Platform::Collider>();
    EXPECT_FALSE(control->LeftAndRight()->IsHitByRaycast(hit));
    EXPECT_TRUE(control->Rotation()->IsHitByRaycast(hit));

    using Orvane::Rendering::Gui::UiMoverControlAccess;
    UiMoverControlAccess::Rotate(control, std::nullopt, 10, 0, 0);
    // The marker before the last is the pivot. It turns by 10 degrees about the up axis, and the
    // last marker swings around it from (0, 0, 20) while keeping its distance of 20.
    ExpectNear(r->Nodes()[1]->GetTransform()->Forward(), Platform::AngleAxis(10, Platform::Vec::Up) * Platform::Vec::Forward);
    ExpectNear(r->Nodes()[2]->GetTransform()->Position(),
               Vector3(0, 0, 20) + Platform::AngleAxis(10, Platform::Vec::Up) * Vector3(0, 0, 20), 1e-3f);
    // With zero angles only the distance changes, so the last marker is drawn in to 5 units from
    // the pivot.
    UiMoverControlAccess::Rotate(control, 5.0f, 0, 0, 0);
    EXPECT_NEAR(Platform::Distance(r->Nodes()[2]->GetTransform()->Position(), {0, 0, 20}), 5.0f, 1e-4f);
}

TEST_F(Authoring, ToolkitUtilities) {
    using namespace Orvane::Core::Utilities;
    world.CreateMainCamera();
    auto* stepper = SceneObject::Create("Stepper")->AddComponent<FrameByFrameEnumerator>();
    std::vector<std::string> log;
    auto counter = [&](std::string name, int n) {
        // The count is shared through a pointer because the lambda captures by value and may be
        // copied; every copy then advances the same count.
        auto i = std::make_shared<int>(0);
        return std::make_shared<FrameByFrameEnumerableHolder<int>>(
            [i, n, &log, name]() -> std::optional<int> {
                // An empty result ends the sequence, and the second callback then receives the
                // last value produced. With n = 2 the values are 0 and 1, so it logs "done 1".
                if (*i == n) return std::nullopt;
                log.push_back(name + std::to_string(*i));
                return (*i)++;
            },
            [&log, name](int last) { log.push_back(name + " done " + std::to_string(last)); });
    };
    stepper->EnumerateForResult(counter("a", 2));
    stepper->EnumerateForResult(counter("b", 1));
    world.Step(6);
    // Work is queued: b does not start until a has reported its end, although both were handed
    // over before the first step.
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1", "a done 1", "b0", "b done 0"}));

    // A point 0.005 to the side still counts as on the line. The second point is exactly in line
    // but 1 past the end, so the test covers the stretch between the two ends and not an endless
    // line.
    EXPECT_TRUE(MathfExtensions::IsPointOnLine({0.005f, 0, 5}, {0, 0, 0}, {0, 0, 10}));
    EXPECT_FALSE(MathfExtensions::IsPointOnLine({0, 0, 11}, {0, 0, 0}, {0, 0, 10}));

    Straight();
    Straight();
    auto* first = OrvaneFactory::AddOrGetOrvaneSetttings();
    auto* curve = OrvaneFactory::CreateCurve(std::vector<Vector3>{{0, 0, 0}, {0, 0, 10}});
    // Two splines already exist, so the new curve gets the suffix 2; the calls above must come
    // first for this name to hold.
    EXPECT_EQ(curve->GetSceneObject()->Name(), "Spline_2");
    EXPECT_EQ(OrvaneFactory::AddOrGetOrvaneSetttings(), first);
    EXPECT_EQ(curve->GetTransform()->Parent(), first->GetTransform());

    PerformanceProfiling::StopProfiling();
    PerformanceProfiling::StartProfiling("Short");
    PerformanceProfiling::StopProfiling();
    PerformanceProfiling::PrintProfling();
    EXPECT_TRUE(world.HasLog("-------- Profiling Results --------"));
    // Read after printing, which shows that printing leaves the collected results in place.
    EXPECT_EQ(PerformanceProfiling::Results().size(), 2u);
}
