/*
 * Checks three ways in which physics meets the rest of the platform: pointer presses, scene files
 * and unusable numbers. The pointer test sends touches and mouse clicks through a world with a
 * main camera and counts what each behaviour heard. The content test writes a small project to a
 * temporary folder, loads its scene and reads the components back. The last test steps a world
 * full of absurd shapes, then compares the logged messages with the contacts and query hits that
 * remain.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace Platform;
using namespace PhysicsTest;
using Platform::Testing::World;

namespace {

class Tapped : public Behaviour {
public:
    // Copies of the events, so the test can read them after the hook has returned.
    std::vector<PointerEventData> presses;
    void OnPointerDown(PointerEventData& e) override { presses.push_back(e); }
};

TEST(PointerTest, APrimaryPressCallsTheFirstObjectUnderThePointer) {
    World::Options o;
    o.mainCamera = true;
    World w(o);
    SceneObject* button = Place("Button", {0, 0, 10});
    AddBox(button);
    auto* tapped = button->AddComponent<Tapped>();
    SceneObject* behind = Place("Behind", {0, 0, 20});
    // Five units wide, so it sticks out on every side of the one unit button in front of it and
    // can be reached past the button's edge.
    AddBox(behind, Vector3(5.0f));
    auto* hidden = behind->AddComponent<Tapped>();

    w.Tap({0.5f, 0.5f});
    ASSERT_EQ(tapped->presses.size(), 1u);
    EXPECT_EQ(tapped->presses[0].hit.collider, button->GetComponent<Collider>());
    // The button is one unit deep and centred at z = 10, so its near face is at 9.5.
    EXPECT_NEAR(tapped->presses[0].hit.distance, 9.5f, 1e-3f);
    EXPECT_EQ(tapped->presses[0].pointerId, 0);
    EXPECT_TRUE(hidden->presses.empty());

    // A touch held over several frames presses once.
    w.Stroke({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
    // One press from the tap and one from the whole stroke make 2; a press for each of the three
    // stroke points would have made 4.
    EXPECT_EQ(tapped->presses.size(), 2u);

    // The left mouse button is a press too.
    const Vector2 centre = World::ViewportToScreen({0.5f, 0.5f});
    w.Input().MouseMove(centre);
    w.Input().MouseDown(0);
    // The button is held down over one step and released before the next, so the press and the
    // release fall into different frames.
    w.Step();
    w.Input().MouseUp(0);
    w.Step();
    ASSERT_EQ(tapped->presses.size(), 3u);
    // The mouse reports pointer -1, while the touch above reported 0, so a handler can tell them
    // apart.
    EXPECT_EQ(tapped->presses[2].pointerId, -1);

    // Beside the button the press reaches the big box behind it.
    w.Tap({0.55f, 0.5f});
    EXPECT_EQ(hidden->presses.size(), 1u);

    // A disabled behaviour hears nothing (the button still takes the press); on the Ignore
    // Raycast layer the button is passed through.
    tapped->SetEnabled(false);
    w.Tap({0.5f, 0.5f});
    // Neither count moves: the disabled behaviour is not called, and the press does not fall
    // through to the box behind.
    EXPECT_EQ(tapped->presses.size(), 3u);
    EXPECT_EQ(hidden->presses.size(), 1u);
    tapped->SetEnabled(true);
    button->SetLayer(2);
    w.Tap({0.5f, 0.5f});
    EXPECT_EQ(tapped->presses.size(), 3u);
    EXPECT_EQ(hidden->presses.size(), 2u);
}

TEST(PhysicsContentTest, SceneFilesNameTheCollidersAndBodies) {
    namespace fs = std::filesystem;
    for (const char* name : {"Platform.BoxCollider", "Platform.SphereCollider", "Platform.CapsuleCollider",
                             "Platform.RigidBody"})
        EXPECT_TRUE(ComponentRegistry::IsRegistered(name)) << name;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    fs::path root = fs::temp_directory_path() / ("velkoria-physics-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so its
    // text is written before the world reads it. The scene file below relies on the same.
    std::ofstream(root / "project.json") << "{}";
    std::ofstream(root / "scenes/dock.json") << R"({"objects": [{"name": "Ship", "components": [
        {"type": "Platform.RigidBody", "fields": {"isKinematic": true, "useGravity": false}},
        {"type": "Platform.SphereCollider", "fields": {"center": [0, 1, 0], "radius": 2, "isTrigger": true}},
        {"type": "Platform.CapsuleCollider", "fields": {"radius": 0.25, "height": 3, "direction": 2, "enabled": false}}]}]})";
    {
        // The world lives in this inner block, so it is gone before the folder it was given is
        // removed.
        World::Options o;
        o.contentPath = root.string();
        World w(o);
        ASSERT_NE(w.LoadScene("dock"), nullptr);
        EXPECT_TRUE(w.Errors().empty());
        SceneObject* ship = SceneObject::Find("Ship");
        ASSERT_NE(ship, nullptr);
        auto* body = ship->GetComponent<RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->IsKinematic());
        EXPECT_FALSE(body->UseGravity());
        auto* sphere = ship->GetComponent<SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_TRUE(sphere->IsTrigger());
        EXPECT_EQ(sphere->Radius(), 2.0f);
        EXPECT_EQ(sphere->Center(), Vector3(0, 1, 0));
        // The body and the sphere sit on the same object, and loading the scene is enough to link
        // them.
        EXPECT_EQ(sphere->AttachedRigidBody(), body);
        auto* capsule = ship->GetComponent<CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        // GetComponent still finds a collider that the file has disabled.
        EXPECT_FALSE(capsule->Enabled());
        EXPECT_EQ(capsule->Direction(), 2);
        EXPECT_EQ(capsule->Height(), 3.0f);
    }
    fs::remove_all(root);
}

TEST(PhysicsBadInputTest, AbsurdShapesAreReportedOnceAndRefusedOrClamped) {
    World w(OneStepPerFrame());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SceneObject* root = Place("Root", {0, 0, 0});
    // The root stands at the origin with no turn or scale, so a child's local and world positions
    // are the same. The parent is there to make the messages name a path such as 'Root/Huge'.
    auto child = [&](const char* name, Vector3 at) {
        SceneObject* o = Place(name, at);
        o->GetTransform()->SetParent(root->GetTransform());
        return o;
    };
    SceneObject* probe = Place("Probe", {0, 0, 0});
    AddBody(probe);
    // Even cut down to 100000 units the sphere reaches far past the last child at z = 50.
    AddSphere(probe, 200000.0f);  // touches everything below, clamped
    auto* heard = probe->AddComponent<Recorder>();

    AddBox(child("NotANumber", {0, 0, 10}), {nan, 1, 1});
    AddSphere(child("Negative", {0, 0, 20}), -2.0f);
    AddBox(child("Huge", {0, 0, 50}), {1.0e30f, 1, 1});
    child("Tilted", {0, 0, 30})->AddComponent<CapsuleCollider>()->SetDirection(7);
    SceneObject* squashed = child("Squashed", {0, 0, 40});
    // The size of this box is fine; the bad number comes from the scale of its transform, which is
    // reported with a different message.
    squashed->GetTransform()->SetLocalScale({nan, 1, 1});
    AddBox(squashed);
    // Several steps look at the same bad shapes, so a message written on each step would be
    // counted more than once below.
    w.Step(3);

    const struct {
        const char* text;
    } logs[] = {
        {"Platform.SphereCollider on 'Probe' has a shape larger than 100000 units; it is clamped"},
        {"Platform.BoxCollider on 'Root/NotANumber' has a size that is not a finite number; it takes no part in physics"},
        {"Platform.SphereCollider on 'Root/Negative' has a negative radius; its size is used"},
        {"Platform.BoxCollider on 'Root/Huge' has a shape larger than 100000 units; it is clamped"},
        {"Platform.CapsuleCollider on 'Root/Tilted' has the direction 7, which is not 0 (x), 1 (y) or 2 (z); 1 is used"},
        {"Platform.BoxCollider on 'Root/Squashed' has a transform that is not a finite placement; it takes no part in "
         "physics"},
    };
    // CountLogs has to give exactly 1: 0 would mean silence, 3 a message for each step.
    for (auto& l : logs) EXPECT_EQ(w.CountLogs(l.text), 1) << l.text;
    // The usable ones touch the probe; the refused ones are not there.
    EXPECT_EQ(heard->Count("enter Negative"), 1);
    EXPECT_EQ(heard->Count("enter Huge"), 1);
    EXPECT_EQ(heard->Count("enter Tilted"), 1);
    EXPECT_EQ(heard->Count("enter NotANumber"), 0);
    EXPECT_EQ(heard->Count("enter Squashed"), 0);
    RaycastHit hit;
    // The ray starts at z = 15, past 'NotANumber' and inside the probe's huge sphere, and neither
    // of them is the hit. The sphere at z = 20 with radius 2 begins at 18, which is 3 units on.
    ASSERT_TRUE(Physics::Raycast({0, 0, 15}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);  // the negative radius counted as 2

    // Queries with numbers that are not numbers find nothing and say so once.
    EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::SphereCastAll({0, 0, 0}, -1.0f, {0, 0, 1}).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, nan).empty());
    // A direction of zero length points nowhere and finds nothing either.
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}).empty());
    // The refused queries come from different functions but share this one message, which is
    // logged a single time for them together.
    EXPECT_EQ(w.CountLogs("Physics query with an origin, direction, radius or distance that is not a finite number, "
                          "or is negative; it hits nothing"),
              1);
}

}  // namespace
