#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/Layers.h"
#include "platform/core/ProjectSettings.h"
#include "platform/runtime/Time.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace Platform;
using namespace PhysicsTest;
using Platform::Testing::World;

namespace {

// A ship (kinematic body, box collider on a child) and a static block in front of it.
struct ShipAndBlock {
    SceneObject* ship = Place("Ship", {0, 0, 0});
    SceneObject* hull = Place("Hull", {0, 0, 0});
    SceneObject* block = Place("Block", {0, 0, 3});
    Recorder* shipLog;
    Recorder* hullLog;
    Recorder* blockLog;
    BoxCollider* hullBox;
    BoxCollider* blockBox;
    ShipAndBlock(bool blockIsTrigger = false) {
        hull->GetTransform()->SetParent(ship->GetTransform());
        AddBody(ship);
        hullBox = AddBox(hull, {1, 1, 1});
        blockBox = AddBox(block, {2, 2, 1}, blockIsTrigger);
        shipLog = ship->AddComponent<Recorder>();
        hullLog = hull->AddComponent<Recorder>();
        blockLog = block->AddComponent<Recorder>();
    }
    void MoveShip(float z) { ship->GetTransform()->SetPosition({0, 0, z}); }
};

TEST(ContactTest, BeginStaysEveryFixedStepAndEnds) {
    World w(OneStepPerFrame());
    ShipAndBlock s;
    w.Step(3);
    EXPECT_TRUE(s.shipLog->log.empty());
    s.MoveShip(2.2f);  // hull reaches 2.7, block starts at 2.5
    w.Step(4);
    EXPECT_EQ(s.hullLog->log, (std::vector<std::string>{"enter Block", "stay Block", "stay Block", "stay Block"}));
    // The body's object hears its colliders' contacts; the block hears the other side.
    EXPECT_EQ(s.shipLog->log, s.hullLog->log);
    EXPECT_EQ(s.blockLog->log, (std::vector<std::string>{"enter Hull", "stay Hull", "stay Hull", "stay Hull"}));

    // The record names the other collider, and the body's object and transform for a body.
    EXPECT_EQ(s.blockLog->last.collider, s.hullBox);
    EXPECT_EQ(s.blockLog->last.sceneObject, s.ship);
    EXPECT_EQ(s.blockLog->last.transform, s.ship->GetTransform());
    EXPECT_EQ(s.blockLog->last.rigidbody, s.ship->GetComponent<RigidBody>());
    EXPECT_EQ(s.hullLog->last.sceneObject, s.block);
    ASSERT_EQ(s.hullLog->last.contactCount, 1);
    const ContactPoint& p = s.hullLog->last.GetContact(0);
    EXPECT_GE(p.point.z, 2.5f - 1e-4f);
    EXPECT_LE(p.point.z, 2.7f + 1e-4f);
    ExpectNear(p.normal, {0, 0, -1});  // pushes the hull back out of the block
    EXPECT_NEAR(p.separation, -0.2f, 1e-4f);

    s.MoveShip(0.0f);
    w.Step(2);
    EXPECT_EQ(s.hullLog->Count("exit Block"), 1);
    EXPECT_EQ(s.blockLog->Count("exit Hull"), 1);
    EXPECT_EQ(s.blockLog->last.contactCount, 0);
    EXPECT_EQ(s.hullLog->log.size(), 5u);
}

TEST(ContactTest, StaysFollowTheFixedStepNotTheFrame) {
    World::Options o;
    o.dt = 0.05f;  // 2 or 3 fixed steps of 0.02 per frame
    World w(o);
    ShipAndBlock s;
    s.MoveShip(2.2f);
    w.Step(4);  // 0.2 s: ten fixed steps
    EXPECT_EQ(s.hullLog->Count("enter Block"), 1);
    EXPECT_EQ(s.hullLog->Count("stay Block"), 9);
    Time::SetTimeScale(0.0f);
    w.Step(3);
    EXPECT_EQ(s.hullLog->Count("stay Block"), 9);
    Time::SetTimeScale(1.0f);
}

TEST(ContactTest, TriggersEnterStayAndExitWithTheOtherCollider) {
    World w(OneStepPerFrame());
    ShipAndBlock s(true);
    s.MoveShip(2.2f);
    w.Step(3);
    s.MoveShip(-5.0f);
    w.Step(2);
    EXPECT_EQ(s.blockLog->log, (std::vector<std::string>{"tenter Hull", "tstay Hull", "tstay Hull", "texit Hull"}));
    EXPECT_EQ(s.shipLog->log, (std::vector<std::string>{"tenter Block", "tstay Block", "tstay Block", "texit Block"}));
    // Two volumes without a body never report each other.
    SceneObject* a = Place("A", {10, 0, 0});
    SceneObject* b = Place("B", {10.5f, 0, 0});
    AddSphere(a, 1, true);
    AddBox(b);
    auto* la = a->AddComponent<Recorder>();
    w.Step(2);
    EXPECT_TRUE(la->log.empty());
}

TEST(ContactTest, EnablingInsideAnOverlapBeginsAtTheNextStepAndDisablingEnds) {
    World w(OneStepPerFrame());
    ShipAndBlock s;
    s.blockBox->SetEnabled(false);
    s.MoveShip(2.2f);
    w.Step(2);
    EXPECT_TRUE(s.hullLog->log.empty());
    s.blockBox->SetEnabled(true);
    EXPECT_TRUE(s.hullLog->log.empty());
    w.Step();
    EXPECT_EQ(s.hullLog->log, (std::vector<std::string>{"enter Block"}));
    s.blockBox->SetEnabled(false);
    w.Step(2);
    EXPECT_EQ(s.hullLog->log, (std::vector<std::string>{"enter Block", "exit Block"}));
    EXPECT_EQ(s.blockLog->Count("exit Hull"), 1);  // its object is still active

    // A deactivated object hears nothing more; the other side ends with it still named.
    s.blockBox->SetEnabled(true);
    w.Step();
    s.block->SetActive(false);
    w.Step(2);
    EXPECT_EQ(s.hullLog->Count("exit Block"), 2);
    EXPECT_EQ(s.blockLog->Count("exit Hull"), 1);
    EXPECT_EQ(s.hullLog->last.collider, s.blockBox);
}

TEST(ContactTest, DestroyedCollidersEndTheirContactsWithoutBeingCalled) {
    World w(OneStepPerFrame());
    ShipAndBlock s;
    s.MoveShip(2.2f);
    w.Step(2);
    Ref<Recorder> blockLog(s.blockLog);
    Destroy(s.block);
    w.Step();  // destroyed at the end of this frame, after its stay
    EXPECT_FALSE(blockLog);
    w.Step(2);
    EXPECT_EQ(s.hullLog->log, (std::vector<std::string>{"enter Block", "stay Block", "stay Block", "exit null"}));
    EXPECT_EQ(s.hullLog->last.sceneObject, nullptr);

    // Only the collider is removed: the exit still names the object that kept living.
    SceneObject* gate = Place("Gate", {0, 0, 3});
    auto* gateBox = AddBox(gate, {2, 2, 1});
    w.Step();
    Destroy(gateBox);
    w.Step(2);
    EXPECT_EQ(s.hullLog->Count("exit null"), 2);
    EXPECT_EQ(s.hullLog->last.sceneObject, gate);
}

TEST(ContactTest, HooksThatDestroyOrThrowLeaveThePassRunning) {
    World w(OneStepPerFrame());
    ShipAndBlock s;
    // The block's hook destroys the ship at once. The ship had heard the begin and hears
    // nothing more; a mine whose begin came after the ship's death hears neither begin nor end.
    SceneObject* ship = s.ship;
    s.blockLog->onEnter = [ship] { DestroyImmediate(ship); };
    SceneObject* mine = Place("Mine", {0, 0, 2.5f});
    AddSphere(mine, 0.5f, true);
    auto* mineLog = mine->AddComponent<Recorder>();
    s.MoveShip(2.2f);
    w.Step(3);
    EXPECT_EQ(s.blockLog->log, (std::vector<std::string>{"enter Hull", "exit null"}));
    EXPECT_TRUE(mineLog->log.empty());
    EXPECT_TRUE(w.Errors().empty());

    // A hook that throws is logged and the next behaviour still hears the contact.
    SceneObject* probe = Place("Probe", {20, 0, 0});
    AddBody(probe);
    AddSphere(probe, 1);
    auto* first = probe->AddComponent<Recorder>();
    auto* second = probe->AddComponent<Recorder>();
    first->throwOnEnter = true;
    AddBox(Place("Wall", {21, 0, 0}));
    w.Step();
    EXPECT_EQ(first->log, (std::vector<std::string>{"enter Wall"}));
    EXPECT_EQ(second->log, (std::vector<std::string>{"enter Wall"}));
    EXPECT_TRUE(w.HasLog("InvalidOperationException: contact hook failed"));
}

TEST(ContactTest, CollidersOfOneBodyDoNotTouchEachOther) {
    World w(OneStepPerFrame());
    SceneObject* ship = Place("Ship", {0, 0, 0});
    AddBody(ship);
    AddBox(ship);
    SceneObject* wing = Place("Wing", {0.5f, 0, 0});
    wing->GetTransform()->SetParent(ship->GetTransform());
    AddSphere(wing, 1);
    auto* log = ship->AddComponent<Recorder>();
    w.Step(2);
    EXPECT_TRUE(log->log.empty());
}

// Which body a collider belongs to is looked up along its hierarchy, which can change between
// steps: a body added above it, a body destroyed, the collider moved under another body.
TEST(ContactTest, ABodyJoiningOrLeavingAboveAColliderDecidesItsContacts) {
    World w(OneStepPerFrame());
    SceneObject* ship = Place("Ship", {0, 0, 0});
    SceneObject* hull = Place("Hull", {0, 0, 0});
    hull->GetTransform()->SetParent(ship->GetTransform());
    AddBox(hull);
    SceneObject* block = Place("Block", {0, 0, 0.5f});
    AddBox(block);
    auto* log = block->AddComponent<Recorder>();
    SceneObject* other = Place("Other", {0, 0, 0});
    AddBody(other);  // a body elsewhere, so the passes run
    w.Step(2);
    EXPECT_TRUE(log->log.empty()) << "two static colliders";
    auto* body = AddBody(ship);
    w.Step();
    EXPECT_EQ(log->log, (std::vector<std::string>{"enter Hull"}));
    EXPECT_EQ(hull->GetComponent<BoxCollider>()->AttachedRigidBody(), body);
    DestroyImmediate(body);
    w.Step();
    EXPECT_EQ(log->Count("exit Hull"), 1);
    EXPECT_EQ(hull->GetComponent<BoxCollider>()->AttachedRigidBody(), nullptr);
    hull->GetTransform()->SetParent(other->GetTransform());
    w.Step();
    EXPECT_EQ(log->Count("enter Hull"), 2);
    EXPECT_EQ(log->last.rigidbody, other->GetComponent<RigidBody>());
}

TEST(ContactTest, TheLayerMatrixDecidesWhichPairsTouch) {
    World w(OneStepPerFrame());
    const int destroyable = LayerMask::NameToLayer("Destroyable");
    const int noCollide = LayerMask::NameToLayer("DestroyableNoCollide");
    const int collectable = LayerMask::NameToLayer("Collectable");
    ASSERT_GE(destroyable, 0);
    ASSERT_GE(noCollide, 0);
    ASSERT_GE(collectable, 0);
    struct Case {
        int bodyLayer, otherLayer;
        bool touches;
    } cases[] = {
        {destroyable, noCollide, true},   // defensive hit colliders meet the ship
        {destroyable, collectable, true},
        {destroyable, 0, true},
        {noCollide, noCollide, false},
        {noCollide, collectable, false},
        {collectable, collectable, false},
    };
    float x = 0;
    std::vector<std::pair<Recorder*, bool>> expected;
    for (const Case& c : cases) {
        SceneObject* body = Place("Body", {x, 0, 0}, c.bodyLayer);
        AddBody(body);
        AddBox(body);
        AddBox(Place("Other", {x + 0.5f, 0, 0}, c.otherLayer));
        expected.push_back({body->AddComponent<Recorder>(), c.touches});
        x += 10;
    }
    w.Step();
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i].first->log.size(), expected[i].second ? 1u : 0u) << "case " << i;

    // Changing the matrix at run time takes effect at the next step.
    ProjectSettings::SetLayersCollide(destroyable, noCollide, false);
    w.Step();
    EXPECT_EQ(expected[0].first->log.back(), "exit Other");
}

TEST(ContactTest, BadMatrixEntriesAreReportedAndSkipped) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("velkoria-matrix-" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::ofstream(root / "project.json") << R"({"layers": {"Ship": 8, "Rock": 9},
        "ignoreCollisions": [["Ship", "Rock"], ["Ship"], ["Ship", "Cloud"], 7]})";
    {
        World::Options o;
        o.contentPath = root.string();
        World w(o);
        EXPECT_FALSE(ProjectSettings::LayersCollide(8, 9));
        EXPECT_TRUE(ProjectSettings::LayersCollide(8, 8));
        const std::string file = root.string() + "/project.json";
        EXPECT_TRUE(w.HasLog(file + ": 'ignoreCollisions' entry [\"Ship\"] is not a pair of layer names"));
        EXPECT_TRUE(w.HasLog(file + ": 'ignoreCollisions' names the unknown layer 'Cloud'"));
        EXPECT_TRUE(w.HasLog(file + ": 'ignoreCollisions' entry 7 is not a pair of layer names"));
    }
    fs::remove_all(root);
}

}  // namespace
