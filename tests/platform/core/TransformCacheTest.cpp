// World placements are kept between changes: after every kind of change to a hierarchy, what a
// transform answers is exactly what a fresh walk up its chain of local placements gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/scene/AnimationBindings.h"
#include "platform/scene/Instantiate.h"
#include "platform/testing/World.h"
#include "tests/support/ExpectNear.h"

using namespace Platform;

namespace {

// The placement a walk up the chain gives, combined as the transform has always combined it.
Matrix4x4 WalkedMatrix(const Transform* t) {
    // Matrices are compared for exact equality later on, so this must go through the same
    // operations in the same order as the transform. An equivalent formula that rounds differently
    // would fail.
    const Matrix4x4 local = TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale());
    return t->Parent() ? WalkedMatrix(t->Parent()) * local : local;
}
Quaternion WalkedRotation(const Transform* t) {
    // Built from the rotations alone and not taken out of the matrix, where uneven scales such as
    // the child's (1, 0.5, 1) would distort it.
    return t->Parent() ? WalkedRotation(t->Parent()) * t->LocalRotation() : t->LocalRotation();
}
Vector3 WalkedScale(const Transform* t) {
    // A plain product per axis that leaves rotations out of account. For the grandchild it gives
    // (1,1,1) * (2,2,2) * (1,0.5,1) * (1,1,1) = (2,1,2).
    return t->Parent() ? WalkedScale(t->Parent()) * t->LocalScale() : t->LocalScale();
}
Vector3 WalkedPosition(const Transform* t) {
    // Only the parent's matrix is applied: a transform's own rotation and scale do not move its
    // own origin.
    return t->Parent() ? MultiplyPoint3x4(WalkedMatrix(t->Parent()), t->LocalPosition()) : t->LocalPosition();
}

// A grandparent, a parent, a child with a grandchild, and a second root: each turned, scaled
// and moved off its parent, so that a stale value anywhere shows.
struct Rig {
    SceneObject *top, *parent, *child, *grandchild, *other;
    // Parents come before their children, because Make needs the parent's transform. A null parent
    // makes a root.
    Rig() {
        top = Make("Top", nullptr, {1, 2, 3}, {0, 30, 0}, {1, 1, 1});
        parent = Make("Parent", top, {0, 0, 5}, {10, 0, 0}, {2, 2, 2});
        child = Make("Child", parent, {1, 0, 0}, {0, 0, 45}, {1, 0.5f, 1});
        grandchild = Make("Grandchild", child, {0, 3, 0}, {0, 0, 0}, {1, 1, 1});
        other = Make("Other", nullptr, {-4, 0, 0}, {0, -90, 0}, {3, 3, 3});
    }
    static SceneObject* Make(const char* name, SceneObject* parent, Vector3 p, Vector3 euler, Vector3 s) {
        SceneObject* o = SceneObject::Create(name, parent ? parent->GetTransform() : nullptr);
        o->GetTransform()->SetLocalPosition(p);
        o->GetTransform()->SetLocalEulerAngles(euler);
        o->GetTransform()->SetLocalScale(s);
        return o;
    }
    // The second root is included because several changes hang parts of the first tree under it,
    // and its own answers must stay right too.
    std::vector<SceneObject*> All() const { return {top, parent, child, grandchild, other}; }
};

// Every world answer of every transform of the rig, asked so that each is kept afterwards.
void ReadAll(const Rig& rig) {
    // Without this pass the values would be worked out for the first time after the change, and a
    // forgotten invalidation would go unnoticed.
    for (SceneObject* o : rig.All()) {
        const Transform* t = o->GetTransform();
        (void)t->Position();
        (void)t->Rotation();
        (void)t->LossyScale();
        (void)t->WorldToLocalMatrix();
    }
}

// Compares without tolerance, so even a value that is only slightly out of date counts as stale.
// The trace names the change and the object, since one loop covers them all.
void ExpectFresh(const Rig& rig, const std::string& change) {
    for (SceneObject* o : rig.All()) {
        SCOPED_TRACE(change + ": " + o->Name());
        const Transform* t = o->GetTransform();
        EXPECT_EQ(t->LocalToWorldMatrix(), WalkedMatrix(t));
        EXPECT_EQ(t->WorldToLocalMatrix(), glm::inverse(WalkedMatrix(t)));
        EXPECT_EQ(t->Position(), WalkedPosition(t));
        EXPECT_EQ(t->Rotation(), WalkedRotation(t));
        EXPECT_EQ(t->LossyScale(), WalkedScale(t));
    }
}

// Resolve fills in both the component and the setter. The caller gets the component through the
// reference and has to hand it back to the setter along with the value.
AnimationBindings::Setter TransformBinding(SceneObject* o, const char* property, Component*& target) {
    AnimationBindings::Setter setter;
    EXPECT_TRUE(AnimationBindings::Resolve(*o, "Transform", property, target, setter)) << property;
    return setter;
}

}  // namespace

TEST(TransformCacheTest, EveryChangeReachesTheTransformAndAllBelowIt) {
    struct Change {
        const char* name;
        std::function<void(Rig&)> apply;
    };
    // Covers the routes by which a placement can change: local setters, world setters, helpers
    // such as LookAt, re-parenting with and without keeping the world placement, and animation
    // setters. A new way to change a transform needs a row here.
    const std::vector<Change> changes = {
        {"top moved", [](Rig& r) { r.top->GetTransform()->SetLocalPosition({7, 0, -2}); }},
        {"top turned", [](Rig& r) { r.top->GetTransform()->SetLocalRotation(Euler(0, 0, 60)); }},
        {"top turned by angles", [](Rig& r) { r.top->GetTransform()->SetLocalEulerAngles({5, 6, 7}); }},
        {"parent scaled", [](Rig& r) { r.parent->GetTransform()->SetLocalScale({1, 4, 1}); }},
        {"parent placed in the world", [](Rig& r) { r.parent->GetTransform()->SetPosition({0, 9, 0}); }},
        {"parent turned in the world", [](Rig& r) { r.parent->GetTransform()->SetRotation(Euler(0, 45, 0)); }},
        {"child translated", [](Rig& r) { r.child->GetTransform()->Translate({0, 1, 0}); }},
        {"parent rotated about a point",
         [](Rig& r) { r.parent->GetTransform()->RotateAround({0, 0, 0}, {0, 1, 0}, 30); }},
        {"child looks at a point", [](Rig& r) { r.child->GetTransform()->LookAt({5, 5, 5}); }},
        {"child moved under the other root", [](Rig& r) { r.child->GetTransform()->SetParent(r.other->GetTransform()); }},
        {"child moved under the other root as it stood",
         [](Rig& r) { r.child->GetTransform()->SetParent(r.other->GetTransform(), false); }},
        {"child made a root", [](Rig& r) { r.child->GetTransform()->SetParent(nullptr, false); }},
        {"parent's children detached", [](Rig& r) { r.parent->GetTransform()->DetachChildren(); }},
        {"top made the other root's child",
         [](Rig& r) { r.top->GetTransform()->SetParent(r.other->GetTransform(), false); }},
        {"grandchild moved under the top as it stood",
         [](Rig& r) { r.grandchild->GetTransform()->SetParent(r.top->GetTransform(), false); }},
        {"child's position written by an animation",
         [](Rig& r) {
             Component* target = nullptr;
             // Relies on C++17 evaluating the called expression before its arguments:
             // TransformBinding has set target by the time *target is read. Earlier rules would
             // allow the null pointer to be read first.
             TransformBinding(r.child, "localPosition.y", target)(*target, -6.0f);
         }},
        {"parent's scale and angles written by an animation",
         [](Rig& r) {
             Component* target = nullptr;
             TransformBinding(r.parent, "localScale.z", target)(*target, 0.25f);
             // Two writes in a row with no read between them, so the second meets a transform that
             // is already stale.
             TransformBinding(r.parent, "localEulerAngles.y", target)(*target, 120.0f);
         }},
    };
    for (const Change& change : changes) {
        // A world and a rig of their own for each row keep one change from building on another.
        Testing::World w;
        Rig rig;
        ReadAll(rig);
        change.apply(rig);
        ExpectFresh(rig, change.name);
        // Fills the kept values again, this time for the changed hierarchy, so that the second
        // change has something to make stale.
        ReadAll(rig);
        // A second change after the first was read: what was kept again must go stale again.
        rig.top->GetTransform()->SetLocalPosition({0, -1, 0});
        // Some rows cut the child off from the top, and then it must not move. The walk follows
        // the current parents, so the same check serves both cases.
        ExpectFresh(rig, std::string(change.name) + ", then top moved");
    }
}

TEST(TransformCacheTest, AChildFollowsItsParentItsNewParentAndItsAnimation) {
    Testing::World w;
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* child = SceneObject::Create("Child", parent->GetTransform());
    child->GetTransform()->SetLocalPosition({0, 0, 2});
    ExpectNear(child->GetTransform()->Position(), {0, 0, 2});

    parent->GetTransform()->SetPosition({5, 0, 0});
    ExpectNear(child->GetTransform()->Position(), {5, 0, 2}, 1e-5f, "parent moved");
    parent->GetTransform()->SetRotation(Euler(0, 90, 0));
    // A quarter turn about y takes the local offset (0,0,2) to (2,0,0); added to the parent at
    // (5,0,0) this gives (7,0,0).
    ExpectNear(child->GetTransform()->Position(), {7, 0, 0}, 1e-5f, "parent turned");
    ExpectNear(child->GetTransform()->Forward(), {1, 0, 0}, 1e-5f, "parent turned");

    SceneObject* other = SceneObject::Create("Other");
    other->GetTransform()->SetPosition({0, 10, 0});
    // With false the local numbers stay and the world placement changes: (0,0,2) under a parent at
    // (0,10,0) becomes (0,10,2).
    child->GetTransform()->SetParent(other->GetTransform(), false);
    ExpectNear(child->GetTransform()->Position(), {0, 10, 2}, 1e-5f, "re-parented as it stood");
    other->GetTransform()->SetLocalScale({3, 3, 3});
    // The scale of the parent stretches the offset: 2 * 3 = 6 along z, while the parent's own
    // height of 10 stays.
    ExpectNear(child->GetTransform()->Position(), {0, 10, 6}, 1e-5f, "new parent scaled");

    Component* target = nullptr;
    TransformBinding(child, "localPosition.x", target)(*target, 1.0f);
    // The local position is now (1,0,2); times 3 and moved by (0,10,0) it lands on (3,10,6).
    ExpectNear(child->GetTransform()->Position(), {3, 10, 6}, 1e-5f, "animated");

    // A clone stands where its original stands, and moves on its own.
    SceneObject* copy = Instantiate(child, other->GetTransform(), false);
    ExpectNear(copy->GetTransform()->Position(), {3, 10, 6}, 1e-5f, "clone");
    // Placing the clone at its parent's origin must leave the original alone, which would fail if
    // the two shared a kept placement.
    copy->GetTransform()->SetLocalPosition({0, 0, 0});
    ExpectNear(copy->GetTransform()->Position(), {0, 10, 0}, 1e-5f, "clone moved");
    ExpectNear(child->GetTransform()->Position(), {3, 10, 6}, 1e-5f, "original after its clone moved");
}
