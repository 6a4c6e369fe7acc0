/*
 * Checks what rays, swept spheres and overlap spheres find, in which order and at which distance.
 * Each test makes a world before it places objects, and several share one row of shapes along +z
 * whose faces give round numbers. Expected distances are worked out by hand from sizes and
 * positions, so moving a shape in the row changes the numbers in the tests that use it. The later
 * tests cover exact contact with edges and corners, the effect of scale and direction, and shapes
 * that change between two queries.
 */
#include <cmath>
#include <functional>

#include "platform/core/Layers.h"
#include "platform/scene/AnimationBindings.h"
#include "tests/platform/physics/PhysicsFixture.h"

using namespace Platform;
using namespace PhysicsTest;
using Platform::Testing::World;

namespace {

// Shapes in a row along +z, with one off to the side.
struct Row {
    // Has to stay above the objects: members are initialised in the order of their declaration,
    // and two of the objects below are placed on this layer.
    int destroyable = LayerMask::NameToLayer("Destroyable");
    SceneObject* near = Place("Near", {0, 0, 5});
    SceneObject* trigger = Place("Trigger", {0, 0, 10});
    SceneObject* far = Place("Far", {0, 0, 20}, destroyable);
    SceneObject* capsule = Place("Capsule", {0, 0, 30}, destroyable);
    // Layer 2 is left out of the default raycast layers, so only a query that asks for every layer
    // meets this box.
    SceneObject* ignored = Place("Ignored", {0, 0, 40}, 2);
    // Three units to the side, so with its radius of 0.5 it is out of reach of a ray along the z
    // axis.
    SceneObject* off = Place("Off", {3, 0, 15});
    Row() {
        AddSphere(near, 0.5f);
        AddBox(trigger, Vector3(1.0f), true);
        AddBox(far, Vector3(2.0f));
        auto* c = capsule->AddComponent<CapsuleCollider>();
        c->SetRadius(0.5f);
        // The height stands upright, across the rays along z, so these meet the round side at 30 -
        // 0.5 = 29.5.
        c->SetHeight(3.0f);
        AddBox(ignored);
        AddSphere(off, 0.5f);
    }
};

// Joins the names in the order of the hits, so one string comparison checks both which objects
// were hit and their order. No hits give an empty string.
std::string Names(const std::vector<RaycastHit>& hits) {
    std::string out;
    for (auto& h : hits) out += (out.empty() ? "" : " ") + h.collider->GetSceneObject()->Name();
    return out;
}

TEST(QueryTest, CastsHonourMasksTriggersAndDistanceNearestFirst) {
    World w;
    Row r;
    const Vector3 o(0, 0, 0), fwd(0, 0, 1);
    const LayerMask destroyable = LayerMask::GetMask({"Destroyable"});
    using Q = QueryTriggerInteraction;
    struct Case {
        const char* what;
        float radius;  // < 0: a ray
        float maxDistance;
        uint32_t mask;
        Q triggers;
        std::string hits;
        // Distances are how far the ray or the centre of the swept sphere travels. The wide sphere
        // of radius 3 meets Near at 5 - 0.5 - 3 = 1.5. Off lies 3 units to the side and the radii
        // add up to 3.5, so contact comes sqrt(3.5 * 3.5 - 3 * 3) = sqrt(3.25) before z = 15, at
        // about 13.2, which puts Off ahead of Far at 16.
        std::vector<float> distances;
    } cases[] = {
        {"ray, default layers", -1, Physics::Infinity, Physics::DefaultRaycastLayers, Q::UseGlobal,
         "Near Trigger Far Capsule", {4.5f, 9.5f, 19.0f, 29.5f}},
        {"ray without triggers", -1, Physics::Infinity, Physics::DefaultRaycastLayers, Q::Ignore,
         "Near Far Capsule", {4.5f, 19.0f, 29.5f}},
        {"ray against one layer", -1, Physics::Infinity, destroyable, Q::UseGlobal, "Far Capsule", {19.0f, 29.5f}},
        {"ray against every layer", -1, Physics::Infinity, Physics::Everything(), Q::Ignore,
         "Near Far Capsule Ignored", {4.5f, 19.0f, 29.5f, 39.5f}},
        {"short ray", -1, 9.5f, Physics::DefaultRaycastLayers, Q::UseGlobal, "Near Trigger", {4.5f, 9.5f}},
        {"wide sphere", 3, Physics::Infinity, Physics::DefaultRaycastLayers, Q::Collide,
         "Near Trigger Off Far Capsule", {1.5f, 6.5f, 15.0f - std::sqrt(3.25f), 16.0f, 26.5f}},
        {"thin sphere, one layer", 0.1f, Physics::Infinity, destroyable, Q::UseGlobal, "Far Capsule", {18.9f, 29.4f}},
        {"sphere stopping short", 0.1f, 18.8f, destroyable, Q::UseGlobal, "", {}},
    };
    for (const Case& c : cases) {
        // The same arguments go to the ray or to the sphere form, chosen by the sign of the
        // radius. The short ray ends at exactly 9.5, where the trigger begins, and still has to
        // report it.
        auto hits = c.radius < 0 ? Physics::RaycastAll(o, fwd, c.maxDistance, c.mask, c.triggers)
                                 : Physics::SphereCastAll(o, c.radius, fwd, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(Names(hits), c.hits) << c.what;
        // Stops the test when the counts differ, since the loop below reads both lists by the same
        // index.
        ASSERT_EQ(hits.size(), c.distances.size()) << c.what;
        for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i].distance, c.distances[i], 1e-4f) << c.what;
        // The single casts give the first of the same list.
        RaycastHit first;
        bool any = c.radius < 0 ? Physics::Raycast(o, fwd, first, c.maxDistance, c.mask, c.triggers)
                                : Physics::SphereCast(o, c.radius, fwd, first, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(any, !hits.empty()) << c.what;
        // Without a hit the list is empty and has no first element to compare with.
        if (any) {
            EXPECT_EQ(first.collider, hits[0].collider) << c.what;
        }
    }

    // The global trigger switch decides for queries that do not say.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Names(Physics::RaycastAll(o, fwd, 15.0f)), "Near");
    // A query that says Collide finds the trigger even while the switch is off.
    EXPECT_EQ(Names(Physics::RaycastAll(o, fwd, 15.0f, Physics::DefaultRaycastLayers, Q::Collide)), "Near Trigger");
    // Put back to the setting under which UseGlobal found the trigger in the cases above.
    Physics::SetQueriesHitTriggers(true);

    // Disabled colliders and inactive objects are not there.
    r.near->GetComponent<Collider>()->SetEnabled(false);
    r.trigger->SetActive(false);
    // With Near disabled and Trigger inactive, Far at 19 is the only one left; the capsule at 29.5
    // lies beyond the limit of 25.
    EXPECT_EQ(Names(Physics::RaycastAll(o, fwd, 25.0f)), "Far");
}

TEST(QueryTest, HitRecordsGivePointNormalAndTheBodysTransform) {
    World w;
    Row r;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    ExpectNear(hit.point, {0, 0, 4.5f});
    ExpectNear(hit.normal, {0, 0, -1});
    EXPECT_EQ(hit.transform, r.near->GetTransform());
    // The row has colliders without bodies: the hit then names the collider's own transform and no
    // body.
    EXPECT_EQ(hit.rigidbody, nullptr);

    // From the side into the box: point on its face, normal out of it.
    ASSERT_TRUE(Physics::Raycast({-10, 0.5f, 20}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->GetSceneObject(), r.far);
    ExpectNear(hit.point, {-1, 0.5f, 20});
    ExpectNear(hit.normal, {-1, 0, 0});
    // From x = -10 to the face at x = -1. The ray runs at z = 20, where Far is the only shape.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);

    // A collider on a child of a body reports the body's transform.
    SceneObject* ship = Place("Ship", {0, 10, 0});
    RigidBody* body = AddBody(ship);
    SceneObject* hull = Place("Hull", {0, 10, 2});
    // Keeps the hull's place in the world. Were (0, 10, 2) taken as local to the ship, the hull
    // would end up at y = 20 and the sweep along y = 10 would miss it.
    hull->GetTransform()->SetParent(ship->GetTransform());
    AddSphere(hull, 1);
    auto hits = Physics::SphereCastAll({0, 10, -5}, 0.4f, {0, 0, 1}, 6.0f, Physics::Everything());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].transform, ship->GetTransform());
    EXPECT_EQ(hits[0].rigidbody, body);
    // The radii 0.4 and 1 add up to 1.4, so the centre stops at z = 2 - 1.4 = 0.6, which is 5.6
    // from the start at -5 and within the limit of 6. The contact point is on the hull, at z = 1.
    EXPECT_NEAR(hits[0].distance, 5.6f, 1e-4f);
    ExpectNear(hits[0].point, {0, 10, 1});
}

TEST(QueryTest, InitialOverlapsCountForSphereCastAllOnly) {
    World w;
    Row r;
    // A start 0.1 from the centre of Near, whose radius is 0.5, so every cast from here begins
    // inside it.
    const Vector3 inside(0, 0, 5.1f), fwd(0, 0, 1);
    auto hits = Physics::SphereCastAll(inside, 0.2f, fwd, 6.0f);
    ASSERT_EQ(Names(hits), "Near Trigger");
    // An overlap at the start has no real contact point: it comes back with distance 0, a point of
    // zero and a normal against the direction of the sweep. Callers must not use that point as a
    // position.
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, Vector3(0.0f));
    ExpectNear(hits[0].normal, {0, 0, -1});
    EXPECT_NEAR(hits[1].distance, 9.5f - 5.1f - 0.2f, 1e-4f);

    // Touching without overlapping the core counts too: the swept sphere reaches the collider.
    EXPECT_EQ(Names(Physics::SphereCastAll({0, 0.65f, 5}, 0.2f, {0, 1, 0}, 1.0f)), "Near");

    RaycastHit hit;
    // The single cast and both ray forms leave out the collider they start in and go on to the
    // next one.
    ASSERT_TRUE(Physics::SphereCast(inside, 0.2f, fwd, hit));
    EXPECT_EQ(hit.collider->GetSceneObject(), r.trigger);
    ASSERT_TRUE(Physics::Raycast(inside, fwd, hit));
    EXPECT_EQ(hit.collider->GetSceneObject(), r.trigger);
    EXPECT_EQ(Names(Physics::RaycastAll(inside, fwd, 10.0f)), "Trigger");
}

TEST(QueryTest, SweptSpheresMeetEdgesAndCornersExactly) {
    World w;
    SceneObject* diamond = Place("Diamond", {0, 0, 10});
    diamond->GetTransform()->SetRotation(Euler(0, 45, 0));
    AddBox(diamond, Vector3(2.0f));
    // The box has a half width of 1, so turned by 45 degrees it shows the ray an edge sqrt(2) in
    // front of its centre, at about 8.586.
    const float edge = 10.0f - std::sqrt(2.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, edge, 1e-4f);
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, edge - 0.5f, 1e-4f);
    ExpectNear(hit.point, {0, 0, edge});
    ExpectNear(hit.normal, {0, 0, -1});

    // Passing a corner of an upright box: the sphere meets the corner itself.
    diamond->GetTransform()->SetRotation(QuatIdentity());
    ASSERT_TRUE(Physics::SphereCast({1.3f, 1.3f, 0}, 0.5f, {0, 0, 1}, hit));
    // The path passes the corner (1, 1, 9) at 0.3 in x and in y, a squared distance of 0.18. With
    // 0.25 for the squared radius, 0.07 is left, so the centre is sqrt(0.07) short of z = 9 at
    // contact.
    EXPECT_NEAR(hit.distance, 9.0f - std::sqrt(0.07f), 1e-4f);
    ExpectNear(hit.point, {1, 1, 9});
    ExpectNear(hit.normal, Normalized(Vector3(0.3f, 0.3f, -std::sqrt(0.07f))));
    // Now the squared distance is 0.32, more than 0.25, so the sphere misses. A box merely widened
    // by 0.5 on each side would have been hit here.
    EXPECT_FALSE(Physics::SphereCast({1.4f, 1.4f, 0}, 0.5f, {0, 0, 1}, hit));
}

TEST(QueryTest, OverlapSphereFindsTouchingCollidersInCreationOrder) {
    World w;
    Row r;
    auto names = [](const std::vector<Collider*>& cs) {
        std::string out;
        for (auto* c : cs) out += (out.empty() ? "" : " ") + c->GetSceneObject()->Name();
        return out;
    };
    // Near ends at z = 5.5 and Trigger begins at 9.5, both 2.0 from the centre at 7.5, so a radius
    // of 2.1 touches them and 1.9 does not.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7.5f}, 2.1f)), "Near Trigger");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7.5f}, 2.1f, Physics::Everything(), QueryTriggerInteraction::Ignore)),
              "Near");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7.5f}, 1.9f)), "");
    // The sphere spans z = 20 to 40 and so also reaches Ignored at 39.5, which the mask keeps out.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 30}, 10.0f, LayerMask::GetMask({"Destroyable"}))), "Far Capsule");
}

TEST(QueryTest, ScaleAndDirectionShapeTheColliders) {
    World w;
    SceneObject* parent = Place("Parent", {0, 0, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    SceneObject* box = Place("Box", {0, 0, 0});
    // With false the local values are kept as they are, so the box takes on the parent's scale of
    // 2.
    box->GetTransform()->SetParent(parent->GetTransform(), false);
    box->GetTransform()->SetLocalPosition({0, 0, 5});  // (0, 0, 10) in the world, scale 2
    auto* b = AddBox(box, {1, 1, 1});
    b->SetCenter({0, 0, -1});  // local, so 2 units towards the origin in the world
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The centre is at 10, its offset of -1 becomes -2, and half the size of 1 becomes 1, which
    // leaves 7.
    EXPECT_NEAR(hit.distance, 10.0f - 2.0f - 1.0f, 1e-4f);

    // A sphere grows with the largest axis of the scale.
    SceneObject* ball = Place("Ball", {0, 5, 0});
    ball->GetTransform()->SetLocalScale({1, 3, 0.5f});
    AddSphere(ball, 1);
    ASSERT_TRUE(Physics::Raycast({-10, 5, 0}, {1, 0, 0}, hit));
    // The largest axis is 3, so the radius becomes 3 along x too, and the ray from -10 meets it at
    // -3.
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);

    // A capsule lying along z, turned to lie along x.
    SceneObject* pill = Place("Pill", {0, -5, 0});
    auto* c = pill->AddComponent<CapsuleCollider>();
    c->SetRadius(0.5f);
    // The height counts the round ends, so the capsule reaches 2 units from its centre, not 2.5.
    c->SetHeight(4);
    c->SetDirection(2);
    ASSERT_TRUE(Physics::Raycast({0, -5, -10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    pill->GetTransform()->SetRotation(Euler(0, 90, 0));
    ASSERT_TRUE(Physics::Raycast({-10, -5, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    // Extents are half sizes, measured along the world axes after the turn: the long half of 2 is
    // now on x.
    ExpectNear(c->GetBounds().extents, {2, 0.5f, 0.5f});
}

// A shape is kept between queries; every change to its placement or its fields is seen by the
// next one.
TEST(QueryTest, ShapesFollowEveryChangeOfTheirPlacementAndFields) {
    struct Case {
        const char* what;
        std::function<void(SceneObject* parent, SceneObject* box, BoxCollider* b)> change;
        // The box starts with its near face at 4.5. Scaling the parent by 2 makes the half size 1
        // and gives 5 - 1 = 4, and a size of 3 along z gives 5 - 1.5 = 3.5.
        float distance;
    } cases[] = {
        {"parent moved", [](SceneObject* p, SceneObject*, BoxCollider*) { p->GetTransform()->SetPosition({0, 0, 8}); }, 7.5f},
        {"parent scaled", [](SceneObject* p, SceneObject*, BoxCollider*) { p->GetTransform()->SetLocalScale({2, 2, 2}); }, 4.0f},
        {"parent turned a corner to the ray",
         [](SceneObject* p, SceneObject*, BoxCollider*) { p->GetTransform()->SetRotation(Euler(0, 45, 0)); },
         5.0f - std::sqrt(0.5f)},
        {"parent animated",
         [](SceneObject* p, SceneObject*, BoxCollider*) {
             // An animation writes through a setter found by name, not through SetPosition, and
             // the kept shape has to notice that too.
             Component* target = nullptr;
             AnimationBindings::Setter set;
             // A failed ASSERT leaves only this lambda. The box then stays at 4.5 and the distance
             // check for 7.5 fails as well.
             ASSERT_TRUE(AnimationBindings::Resolve(*p, "Transform", "localPosition.z", target, set));
             set(*target, 8.0f);
         },
         7.5f},
        {"box moved locally", [](SceneObject*, SceneObject* o, BoxCollider*) { o->GetTransform()->SetLocalPosition({0, 0, -1}); }, 3.5f},
        {"box moved under another parent",
         [](SceneObject*, SceneObject* o, BoxCollider*) {
             o->GetTransform()->SetParent(Place("Other", {0, 0, 10})->GetTransform(), false);
         },
         9.5f},
        {"size set", [](SceneObject*, SceneObject*, BoxCollider* b) { b->SetSize({1, 1, 3}); }, 3.5f},
        {"centre set", [](SceneObject*, SceneObject*, BoxCollider* b) { b->SetCenter({0, 0, 1}); }, 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        SceneObject* parent = Place("Parent", {0, 0, 5});
        SceneObject* box = Place("Box", {0, 0, 0});
        box->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* b = AddBox(box);
        RaycastHit hit;
        // The query before the change matters: it gets the shape built, so that an outdated one
        // would show in the second query.
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
        c.change(parent, box, b);
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }

    // The round shapes' own fields.
    World w;
    SceneObject* ball = Place("Ball", {0, 0, 5});
    auto* sphere = AddSphere(ball, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The first ray has already used the radius of 0.5; the new one brings the near side to 5 - 2
    // = 3.
    sphere->SetRadius(2.0f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    SceneObject* pill = Place("Pill", {0, 5, 5});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    capsule->SetDirection(2);
    // Lying along z with a height of 4, the capsule begins at 5 - 2 = 3 instead of at its side.
    capsule->SetHeight(4.0f);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
}

}  // namespace
