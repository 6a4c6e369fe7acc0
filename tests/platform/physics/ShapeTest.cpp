/*
 * Tests the exact overlap check between pairs of world shapes, with no world or scene objects
 * involved. A table puts shapes just inside and just outside of touching, mostly by 0.05, and runs
 * each pair in both orders. A second test reads the contact that Overlap fills in: its point,
 * normal and separation.
 */
#include <gtest/gtest.h>

#include "platform/physics/Shapes.h"

using namespace Platform;
using namespace Platform::PhysicsShapes;

namespace {

// Half is the distance from the centre to a face, so the default cube has sides of 2.
WorldShape Cube(Vector3 c, Quaternion r = QuatIdentity(), float half = 1.0f) {
    return WorldShape::Box(c, r, Vector3(half));
}

TEST(ShapeTest, OverlapIsExactAtTheBoundaryOfEveryPairKind) {
    const WorldShape ball = WorldShape::Sphere({0, 0, 0}, 1.0f);
    // A cube turned by 45 degrees reaches sqrt(2) towards its edge. Two such edges facing each
    // other touch up to 2 * sqrt(2), about 2.83, which is why 2.7 touches and 2.9 does not.
    const Quaternion z45 = AngleAxis(45, {0, 0, 1}), x45 = AngleAxis(45, {1, 0, 0});
    const float d = std::sqrt(2.0f);
    struct Case {
        const char* what;
        WorldShape a, b;
        bool touching;
    } cases[] = {
        {"sphere against a face", ball, Cube({1.95f, 0, 0}), true},
        {"sphere short of a face", ball, Cube({2.05f, 0, 0}), false},
        {"sphere against an edge", ball, Cube({1.95f + d - 1, 0, 0}, z45), true},
        {"sphere short of an edge", ball, Cube({2.05f + d - 1, 0, 0}, z45), false},
        {"sphere against a corner", ball, Cube(Vector3(1.0f + 0.95f / std::sqrt(3.0f))), true},
        {"sphere short of a corner", ball, Cube(Vector3(1.0f + 1.05f / std::sqrt(3.0f))), false},
        {"capsule along a face", WorldShape::Capsule({-5, 0, 0}, {5, 0, 0}, 0.5f), Cube({4, 1.45f, 0}), true},
        {"capsule under a face", WorldShape::Capsule({-5, 0, 0}, {5, 0, 0}, 0.5f), Cube({4, 1.55f, 0}), false},
        {"capsule end past a box", WorldShape::Capsule({-5, 0, 0}, {5, 0, 0}, 0.5f), Cube({6.45f, 0, 0}), true},
        {"capsule end short of a box", WorldShape::Capsule({-5, 0, 0}, {5, 0, 0}, 0.5f), Cube({6.55f, 0, 0}), false},
        {"capsule through a box", WorldShape::Capsule({-5, 0, 0}, {5, 0, 0}, 0.1f), Cube({0, 0, 0}), true},
        {"crossing capsules apart", WorldShape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.45f),
         WorldShape::Capsule({0, -1, 1}, {0, 1, 1}, 0.5f), false},
        {"crossing capsules touching", WorldShape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.55f),
         WorldShape::Capsule({0, -1, 1}, {0, 1, 1}, 0.5f), true},
        {"boxes corner into face", Cube({0, 0, 0}), Cube({2.3f, 0, 0}, z45), true},
        {"boxes corner short of face", Cube({0, 0, 0}), Cube({2.5f, 0, 0}, z45), false},
        // Only the cross product of the two edges separates these.
        {"crossed edges apart", Cube({0, 0, 0}, z45), Cube({0, 2.9f, 0}, x45), false},
        {"crossed edges touching", Cube({0, 0, 0}, z45), Cube({0, 2.7f, 0}, x45), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Overlap(c.a, c.b), c.touching) << c.what;
        // The answer must not depend on which shape comes first.
        EXPECT_EQ(Overlap(c.b, c.a), c.touching) << c.what << " (swapped)";
    }
}

TEST(ShapeTest, ContactsPointBetweenTheSurfacesAndPushApart) {
    Contact c;
    ASSERT_TRUE(Overlap(WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({1.5f, 0, 0}, 1), &c));
    // The surfaces lie at x = 1 and x = 0.5, and the point is halfway between them. Separation is
    // negative when shapes overlap: 1.5 - 2 = -0.5.
    EXPECT_NEAR(c.point.x, 0.75f, 1e-5f);
    EXPECT_NEAR(c.normal.x, 1.0f, 1e-5f);
    EXPECT_NEAR(c.separation, -0.5f, 1e-5f);

    ASSERT_TRUE(Overlap(Cube({0, 0, 0}), WorldShape::Sphere({0, 1.8f, 0}, 1), &c));
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-5f);  // from the box towards the sphere
    EXPECT_NEAR(c.separation, -0.2f, 1e-5f);
    // The point may be anywhere in the overlap, from the sphere's lowest point at 0.8 to the top
    // of the box at 1.
    EXPECT_GE(c.point.y, 0.8f - 1e-5f);
    EXPECT_LE(c.point.y, 1.0f + 1e-5f);

    // A sphere whose centre is inside the box leaves through the nearest face.
    ASSERT_TRUE(Overlap(WorldShape::Sphere({0.2f, 0.9f, 0}, 0.5f), Cube({0, 0, 0}), &c));
    // The normal runs from the first shape to the second, so it points down from the sphere
    // although the sphere leaves upwards. The centre is 0.1 below the top face, and with the
    // radius of 0.5 that makes a depth of 0.6.
    EXPECT_NEAR(c.normal.y, -1.0f, 1e-5f);
    EXPECT_NEAR(c.separation, -0.6f, 1e-5f);
}

}  // namespace
