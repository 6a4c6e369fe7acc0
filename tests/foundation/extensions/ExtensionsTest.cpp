/*
 * Checks the scene helpers for components, scene objects, transforms and enums against small
 * hierarchies built by hand. Each scene test first makes a World and then creates its objects,
 * often as a Tree, whose inactive A1 branch separates the searches that see inactive objects from
 * those that pass them over. The helper under test runs next, and its effect is read back from the
 * objects, from their names in order, or from the errors the World has collected. Sibling creation
 * order is part of the test data, because many expected lists depend on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ExpectNear.h"
#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/extensions/EnumExtensions.h"
#include "foundation/stagecore/extensions/IStageObject.h"
#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/testing/World.h"

using namespace Thornquill::StageCore;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;
using Platform::Testing::World;

namespace ExtensionsTests {

// Two empty but distinct component types let a test show that a lookup by type finds the one and
// not the other. The name Other also appears in the error text expected from FindInScene, so
// renaming the class breaks that check.
class Marker : public Platform::Behaviour {};
class Other : public Platform::Behaviour {};

// A game interface that reaches its implementer's components.
class IWeapon : public IStageObject {
public:
    virtual int Damage() const = 0;
};
// Both bases bring a GetComponent, one from Platform::Component and one through IWeapon from
// IStageObject. Without the using declaration, a call on a Cannon pointer would be ambiguous and
// would not compile.
class Cannon : public Platform::Behaviour, public IWeapon {
public:
    using Platform::Component::GetComponent;
    int Damage() const override { return 3; }
};

// Declared out of numeric order and with a negative value, so that neither declaration order nor a
// signed sort gives the result the enum test expects.
enum class Signed : int { Minus = -1, Zero = 0, Two = 2, One = 1 };

}  // namespace ExtensionsTests

// The entries keep the declaration order, Two before One, so a sorted result has to come from
// GetValues and not from this list. The names are qualified because the macro stands outside the
// namespace.
VELKORIA_ENUM_NAMES(ExtensionsTests::Signed, {ExtensionsTests::Signed::Minus, "Minus"},
                    {ExtensionsTests::Signed::Zero, "Zero"}, {ExtensionsTests::Signed::Two, "Two"},
                    {ExtensionsTests::Signed::One, "One"});

using namespace ExtensionsTests;

namespace {

// The parent must not be null, as its transform is read at once. New children are expected after
// their existing siblings in the ordered results.
SceneObject* Child(SceneObject* parent, const std::string& name) {
    return SceneObject::Create(name, parent->GetTransform());
}

// Turns objects into names in the same order, so that a failed comparison prints readable text and
// a wrong order fails as well as a wrong set.
std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> out;
    for (auto* o : objects) out.push_back(o->Name());
    return out;
}

std::vector<std::string> Names(const std::vector<Transform*>& transforms) {
    std::vector<std::string> out;
    for (auto* t : transforms) out.push_back(t->GetSceneObject()->Name());
    return out;
}

// Every object passed in must hold a T, since the lookup result is used without a null check. T
// may be a base class: the collider test asks for Collider on objects that were given a
// BoxCollider.
template <class T> std::vector<bool> EnabledFlags(const std::vector<SceneObject*>& objects) {
    std::vector<bool> out;
    for (SceneObject* o : objects) out.push_back(o->GetComponent<T>()->Enabled());
    return out;
}

// Root
//   A
//     A1 (inactive)
//       A1a
//     A2
//   B
struct Tree {
    // Plain pointers into the scene; Tree has no destructor and destroys nothing itself. A pointer
    // keeps its value after its object is destroyed, which one of the tests uses on purpose.
    SceneObject *root, *a, *a1, *a1a, *a2, *b;
    Tree() {
        root = SceneObject::Create("Root");
        a = Child(root, "A");
        a1 = Child(a, "A1");
        a1a = Child(a1, "A1a");
        a2 = Child(a, "A2");
        b = Child(root, "B");
        // Only A1 itself is switched off. A1a keeps its own flag but is cut off from the active
        // part of the tree by its parent, so it shows whether a search honours inactive ancestors.
        a1->SetActive(false);
    }
};

}  // namespace

// The name is built from the hierarchy as it stands at the call: the same component gives "Pool"
// first and "Level.Pool" once its object has a parent. The component's type is not part of it.
TEST(ComponentExtensionsTest, FullNameJoinsTheNamesFromTheRoot) {
    World w;
    SceneObject* pool = SceneObject::Create("Pool");
    EXPECT_EQ(ComponentExtensions::GetFullName(pool->AddComponent<Marker>()), "Pool");
    SceneObject* level = SceneObject::Create("Level");
    pool->GetTransform()->SetParent(level->GetTransform());
    EXPECT_EQ(ComponentExtensions::GetFullName(pool->GetComponent<Marker>()), "Level.Pool");
    // A dot inside an object's name is not escaped, so "Level.Pool.Ship.1" can't be split back
    // into its objects with certainty.
    SceneObject* ship = Child(pool, "Ship.1");
    EXPECT_EQ(ComponentExtensions::GetFullName(ship->GetTransform()), "Level.Pool.Ship.1");
}

TEST(ComponentExtensionsTest, ParentSearchesSkipTheOwnObjectAndGoNearestFirst) {
    World w;
    Tree t;
    auto* onRoot = t.root->AddComponent<Marker>();
    auto* onA = t.a->AddComponent<Marker>();
    auto* own = t.a1a->AddComponent<Marker>();
    // The walk goes up from A1a through the inactive A1, which holds no Marker, to A and then
    // Root. The Marker on A1a itself is left out.
    EXPECT_EQ(ComponentExtensions::GetComponentsInParents<Marker>(own), (std::vector<Marker*>{onA, onRoot}));
    EXPECT_EQ(ComponentExtensions::GetComponentInParents<Marker>(own), onA);

    // Only the own object has one: nothing.
    auto* lone = t.b->AddComponent<Other>();
    EXPECT_EQ(ComponentExtensions::GetComponentInParents<Other>(lone), nullptr);
    EXPECT_FALSE(ComponentExtensions::HasComponentInParent<Other>(lone));
    // B holds no Marker, so the hit comes from Root. HasComponent below is the opposite case and
    // looks at the own object alone.
    EXPECT_TRUE(ComponentExtensions::HasComponentInParent<Marker>(lone));
    EXPECT_TRUE(ComponentExtensions::HasComponent<Other>(lone));
    EXPECT_FALSE(ComponentExtensions::HasComponent<Marker>(lone));
}

TEST(ComponentExtensionsTest, ChildrenSearchCountsOnlyActiveObjects) {
    World w;
    Tree t;
    // The probe sits on Root and is of another type than the one searched for, so it can't satisfy
    // the search itself.
    auto* probe = t.root->AddComponent<Other>();
    t.a1a->AddComponent<Marker>();  // below the inactive A1
    EXPECT_FALSE(ComponentExtensions::HasComponentInChildren<Marker>(probe));
    t.a2->AddComponent<Marker>();
    EXPECT_TRUE(ComponentExtensions::HasComponentInChildren<Marker>(probe));
}

TEST(ComponentExtensionsTest, InterfaceReachesItsImplementersComponents) {
    World w;
    SceneObject* o = SceneObject::Create("Gun");
    auto* cannon = o->AddComponent<Cannon>();
    auto* marker = o->AddComponent<Marker>();
    IWeapon* weapon = o->GetComponent<IWeapon>();
    // Comparing the two converts the Cannon pointer to its IWeapon base. ASSERT stops the test
    // here on a mismatch, because the next lines call through weapon.
    ASSERT_EQ(weapon, cannon);
    EXPECT_EQ(weapon->GetComponent<Marker>(), marker);
    EXPECT_EQ(weapon->GetComponent<Transform>(), o->GetTransform());
    EXPECT_EQ(cannon->GetComponent<Marker>(), marker);
}

TEST(SceneObjectExtensionsTest, GetOrAddComponentAddsOnlyWhenMissing) {
    World w;
    SceneObject* o = SceneObject::Create("O");
    auto* first = SceneObjectExtensions::GetOrAddComponent<Marker>(o);
    ASSERT_NE(first, nullptr);
    // The second call must return the same instance; the count below also rules out an extra
    // component that was added but not returned.
    EXPECT_EQ(SceneObjectExtensions::GetOrAddComponent<Marker>(o), first);
    EXPECT_EQ(o->GetComponents<Marker>().size(), 1u);
}

// Two decoys are created before the wanted object: a disabled component on an active object, and
// an enabled component on an inactive object. Both have to be passed over.
TEST(SceneObjectExtensionsTest, FindInSceneTakesTheFirstActiveAndEnabled) {
    World w;
    SceneObject* off = SceneObject::Create("Off");
    off->AddComponent<Marker>()->SetEnabled(false);
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    SceneObject* on = SceneObject::Create("On");
    auto* wanted = on->AddComponent<Marker>();
    EXPECT_EQ(SceneObjectExtensions::FindInScene<Marker>(false), wanted);
    EXPECT_TRUE(w.Errors().empty());

    // The flag says whether a miss is acceptable. With true the result is a silent null; with
    // false it is also null, but one error is logged.
    EXPECT_EQ(SceneObjectExtensions::FindInScene<Other>(true), nullptr);
    EXPECT_TRUE(w.Errors().empty());
    EXPECT_EQ(SceneObjectExtensions::FindInScene<Other>(false), nullptr);
    EXPECT_EQ(w.Errors(), (std::vector<std::string>{"'Other' was required but not found!"}));
    // This search is wider than FindInScene: the disabled component on Off counts, while the one
    // on the inactive Hidden does not.
    EXPECT_EQ(SceneObjectExtensions::GetAllObjectsInScene<Marker>().size(), 2u);  // off and on
}

TEST(SceneObjectExtensionsTest, ChildrenAreDescendantsDepthFirst) {
    World w;
    Tree t;
    // The flag includes inactive objects. A parent comes before its children and a whole branch
    // before the next sibling. With false, the walk drops A1 together with A1a, although A1a's own
    // flag is on.
    EXPECT_EQ(Names(SceneObjectExtensions::GetChildren(t.root, true).ToVector()),
              (std::vector<std::string>{"A", "A1", "A1a", "A2", "B"}));
    EXPECT_EQ(Names(SceneObjectExtensions::GetChildren(t.root, false).ToVector()),
              (std::vector<std::string>{"A", "A2", "B"}));
    EXPECT_EQ(Names(SceneObjectExtensions::GetDirectChildren(t.root, true).ToVector()),
              (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Names(SceneObjectExtensions::GetDirectChildren(t.a, false).ToVector()),
              (std::vector<std::string>{"A2"}));
    EXPECT_TRUE(SceneObjectExtensions::GetChildren(nullptr, true).ToVector().empty());
    // The pointer t.b now refers to a destroyed object. GetChildren has to treat it like null and
    // give an empty result.
    Platform::DestroyImmediate(t.b);
    EXPECT_TRUE(SceneObjectExtensions::GetChildren(t.b, true).ToVector().empty());
}

TEST(SceneObjectExtensionsTest, ChildrenWalkSkipsWhatWasDestroyedSinceTheCall) {
    World w;
    Tree t;
    auto children = SceneObjectExtensions::GetChildren(t.root, true);
    // Destroying A1 takes A1a with it, between the GetChildren call and the reading of its result.
    // Names reads every entry, so a destroyed object must not come out of ToVector.
    Platform::DestroyImmediate(t.a1);
    EXPECT_EQ(Names(children.ToVector()), (std::vector<std::string>{"A", "A2", "B"}));
}

TEST(SceneObjectExtensionsTest, DestroyAllChildrenLeavesOnlyTheObject) {
    World w;
    Tree t;
    SceneObjectExtensions::DestroyAllChildren(t.root);
    EXPECT_TRUE(t.root->IsAlive());
    // Checked before the step, so the children must be gone from the walk as soon as the call
    // returns. The step afterwards shows that the object itself is not lost later.
    EXPECT_TRUE(SceneObjectExtensions::GetChildren(t.root, true).ToVector().empty());
    EXPECT_TRUE(w.Errors().empty());
    w.Step();
    EXPECT_TRUE(t.root->IsAlive());
}

TEST(SceneObjectExtensionsTest, DestroyAllChildrenWithNameMatchesExactly) {
    World w;
    Tree t;
    // This one lies below the inactive A1 and must go too, so the search covers inactive branches
    // and more than one level. "Line2" only begins with the name and stays.
    Child(t.a1, "Line");
    Child(t.b, "Line");
    Child(t.b, "Line2");
    SceneObjectExtensions::DestroyAllChildrenWithName(t.root, "Line");
    EXPECT_EQ(Names(SceneObjectExtensions::GetChildren(t.root, true).ToVector()),
              (std::vector<std::string>{"A", "A1", "A1a", "A2", "B", "Line2"}));
}

TEST(SceneObjectExtensionsTest, LayerGoesOneLevelDown) {
    World w;
    Tree t;
    // The object and its direct children change, the inactive A1 included. A1a is two levels down
    // and stays on layer 0.
    SceneObjectExtensions::SetLayerRecursive(t.a, "Player");
    int player = Platform::LayerMask::NameToLayer("Player");
    EXPECT_EQ(t.a->Layer(), player);
    EXPECT_EQ(t.a1->Layer(), player);
    EXPECT_EQ(t.a2->Layer(), player);
    EXPECT_EQ(t.a1a->Layer(), 0);

    // An unknown layer name leaves the layers as they were set before.
    SceneObjectExtensions::SetLayerRecursive(t.a, "NoSuchLayer");
    EXPECT_EQ(t.a->Layer(), player);
    EXPECT_EQ(t.a2->Layer(), player);
}

TEST(SceneObjectExtensionsTest, CollidersAndRenderersFollowTheActivePartOfTheSubtree) {
    World w;
    Tree t;
    // The order of this list is the order of the flags in the expectations: Root, A, A1, A1a, A2.
    // B is left out because it gets no components, and EnabledFlags needs one on every object.
    const std::vector<SceneObject*> all = {t.root, t.a, t.a1, t.a1a, t.a2};
    for (SceneObject* o : all) {
        o->AddComponent<Platform::BoxCollider>();
        o->AddComponent<Platform::MeshRenderer>();
    }
    SceneObjectExtensions::EnableColliders(t.root, false);  // A1 is off, and A1a with it
    EXPECT_EQ(EnabledFlags<Platform::Collider>(all), (std::vector<bool>{false, false, true, true, false}));
    SceneObjectExtensions::EnableColliders(t.a1, false);  // an inactive start object counts
    EXPECT_EQ(EnabledFlags<Platform::Collider>(all), (std::vector<bool>(5, false)));
    // Starting at A leaves Root's renderer on, since the call works downwards only. A and A2 go
    // off, while A1 and A1a are again passed over.
    SceneObjectExtensions::EnableRenderers(t.a, false);
    EXPECT_EQ(EnabledFlags<Platform::Renderer>(all), (std::vector<bool>{true, false, true, true, false}));

    // Removal follows the same active rule as disabling, so the colliders on A1 and A1a remain.
    // The renderer check on A shows that other components are not removed.
    SceneObjectExtensions::RemoveColliders(t.root);
    std::vector<std::string> left;
    for (SceneObject* o : all)
        if (o->GetComponent<Platform::Collider>()) left.push_back(o->Name());
    EXPECT_EQ(left, (std::vector<std::string>{"A1", "A1a"}));
    EXPECT_NE(t.a->GetComponent<Platform::Renderer>(), nullptr);
}

TEST(SceneObjectExtensionsTest, PivotMovesToTheCentreOfTheChildren) {
    World w;
    SceneObject* group = SceneObject::Create("Group");
    // The group starts away from the target and turned by 90 degrees, so moving it without
    // restoring the children's world positions would show up below.
    group->GetTransform()->SetPosition({10, 0, 0});
    group->GetTransform()->SetLocalEulerAngles({0, 90, 0});
    SceneObject* left = Child(group, "Left");
    SceneObject* right = Child(group, "Right");
    SceneObject* grandchild = Child(left, "Deep");
    left->GetTransform()->SetPosition({2, 1, 5});
    right->GetTransform()->SetPosition({4, 3, 5});
    // Set last, because placing Left also moves its child Deep. Deep lies far out to show that
    // only direct children form the box: (2, 1, 5) to (4, 3, 5) has its centre at (3, 2, 5).
    grandchild->GetTransform()->SetPosition({100, 100, 100});

    SceneObjectExtensions::MovePivotToCenter(group);

    // The box starts at the first child, so the world origin does not pull the centre.
    ExpectNear(group->GetTransform()->Position(), {3, 2, 5});
    ExpectNear(left->GetTransform()->Position(), {2, 1, 5});
    ExpectNear(right->GetTransform()->Position(), {4, 3, 5});
    ExpectNear(grandchild->GetTransform()->Position(), {100, 100, 100});
}

// The new name is the base name plus the highest number among the siblings plus one. The number is
// what remains of a sibling's name once the base name is removed: "A1A" without "A" leaves 1, so
// the result is "A2". Names that don't start with the base name, such as "MyLine5", are not
// counted.
TEST(SceneObjectExtensionsTest, UniqueNameCountsUpFromTheHighestSibling) {
    struct Case {
        const char* what;
        std::vector<std::string> siblings;
        std::string baseName;
        std::vector<std::string> ignored;
        std::string expected;
    };
    const Case cases[] = {
        {"highest plus one", {"Line1", "Line7", "Line"}, "Line", {}, "Line8"},
        {"no match", {"Other3"}, "Line", {}, "Line1"},
        {"ignored names do not count", {"Line1", "Line7"}, "Line", {"Line7"}, "Line2"},
        {"every occurrence is removed", {"A1A"}, "A", {}, "A2"},
        {"blanks and sign", {"Line 4 ", "Line+5", "Line-9"}, "Line", {}, "Line6"},
        {"negatives count as 0", {"Line-3"}, "Line", {}, "Line1"},
        {"unparsable and too large are skipped", {"Line1x", "Line99999999999", "Line2"}, "Line", {}, "Line3"},
        {"prefix only", {"MyLine5", "Line2"}, "Line", {}, "Line3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        SceneObject* parent = SceneObject::Create("Parent");
        for (auto& s : c.siblings) Child(parent, s);
        // The object to be renamed is already a sibling when the search runs. Its first name "New"
        // matches none of the base names, so it doesn't affect the count.
        SceneObject* created = Child(parent, "New");
        SceneObjectExtensions::FindUniqueName(created, c.baseName, c.ignored);
        EXPECT_EQ(created->Name(), c.expected);
    }
}

// Without a parent, the other roots take the place of siblings. Rail5 counts although it is kept
// across scene loads, and Rail9 does not as it has a parent, so the result is 5 + 1 = 6.
TEST(SceneObjectExtensionsTest, UniqueNameOfARootLooksAtEveryLoadedRoot) {
    World w;
    SceneObject::Create("Rail3");
    SceneObject* kept = SceneObject::Create("Rail5");
    Platform::KeepAcrossSceneLoads(kept);
    SceneObject::Create("Holder")->GetTransform();
    Child(SceneObject::Create("Deep"), "Rail9");  // not a root
    SceneObject* created = SceneObject::Create("New");
    SceneObjectExtensions::FindUniqueName(created, "Rail");
    EXPECT_EQ(created->Name(), "Rail6");
}

// Reading the id of an object that has none creates it from the instance id, so GetPersistentID
// changes the object. HasPersistentID does not, which is why it comes first.
TEST(SceneObjectExtensionsTest, PersistentIdLifecycle) {
    World w;
    SceneObject* o = SceneObject::Create("O");
    EXPECT_FALSE(SceneObjectExtensions::HasPersistentID(o));
    int id = SceneObjectExtensions::GetPersistentID(o);
    EXPECT_EQ(id, o->GetInstanceID());
    EXPECT_EQ(SceneObjectExtensions::GetPersistentID(o), id);
    EXPECT_TRUE(SceneObjectExtensions::HasPersistentID(o));

    try {
        SceneObjectExtensions::CreatePersistentID(o, 7);
        // Reached only if the call did not throw. The explicit try block is there so that the
        // message can be compared as well as the exception type.
        ADD_FAILURE() << "no error";
    } catch (const Platform::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "You cannot generate a new persistent id because a persistent id already existed");
    }
    // The refused call must leave the old id in place and must not add a second SceneObjectWithID.
    EXPECT_EQ(SceneObjectExtensions::GetPersistentID(o), id);
    EXPECT_EQ(o->GetComponents<SceneObjectWithID>().size(), 1u);

    SceneObjectExtensions::DeletePersistentID(o);
    EXPECT_FALSE(SceneObjectExtensions::HasPersistentID(o));
    try {
        SceneObjectExtensions::DeletePersistentID(o);
        ADD_FAILURE() << "no error";
    } catch (const Platform::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "You cannot delete a persistent id because there is no persistent id");
    }
    // The same call that failed above succeeds once the old id is deleted.
    SceneObjectExtensions::CreatePersistentID(o, 7);
    EXPECT_EQ(SceneObjectExtensions::GetPersistentID(o), 7);
}

TEST(SceneObjectExtensionsTest, ClonePersistentId) {
    World w;
    SceneObject* source = SceneObject::Create("Source");
    SceneObject* target = SceneObject::Create("Target");
    // The target is captured by reference and shared by all calls, so the order matters: the first
    // error needs a source without an id, the last one a target that already has one.
    auto expectError = [&](const SceneObject* from, const char* text) {
        try {
            SceneObjectExtensions::ClonePersistentID(target, from);
            ADD_FAILURE() << "no error";
        } catch (const Platform::ArgumentException& e) {
            EXPECT_STREQ(e.what(), text);
        }
    };
    expectError(source, "You cannot clone the id as the source scene object had no id");
    SceneObjectExtensions::CreatePersistentID(source, 12);
    SceneObjectExtensions::ClonePersistentID(target, source);
    EXPECT_EQ(SceneObjectExtensions::GetPersistentID(target), 12);
    // Source and target both hold 12 by now, so even an equal id on the target makes the clone
    // throw.
    expectError(source, "You cannot clone a the persistent id because the target scene object already has a different id");
}

TEST(SceneObjectExtensionsTest, FindAndFindOrCreateById) {
    World w;
    Tree t;
    SceneObjectExtensions::CreatePersistentID(t.a1a, 1);  // below the inactive A1
    SceneObjectExtensions::CreatePersistentID(t.b, 2);

    EXPECT_EQ(SceneObjectExtensions::Find(2), t.b);
    EXPECT_EQ(SceneObjectExtensions::Find(1, t.root->GetTransform()), t.a1a);
    // Without a parent, the search doesn't reach A1a below the inactive A1, while the search from
    // Root's transform above does.
    EXPECT_EQ(SceneObjectExtensions::Find(1), nullptr);
    EXPECT_EQ(SceneObjectExtensions::Find(2, t.a->GetTransform()), nullptr);

    // Not found under A: a child named after the id.
    SceneObject* made = SceneObjectExtensions::FindOrCreate(2, "", t.a->GetTransform());
    EXPECT_EQ(made->Name(), "2");
    EXPECT_EQ(made->ParentObject(), t.a);
    EXPECT_EQ(made->GetComponent<SceneObjectWithID>()->ID(), 2);
    // The name is used only when something is created. Here the object made above is found, so
    // "Again" has no effect.
    EXPECT_EQ(SceneObjectExtensions::FindOrCreate(2, "Again", t.a->GetTransform()), made);

    // Without a parent the inactive holder of id 1 is not seen: a second one is made at the root.
    SceneObject* root = SceneObjectExtensions::FindOrCreate(1, "Splines");
    EXPECT_NE(root, t.a1a);
    EXPECT_EQ(root->Name(), "Splines");
    EXPECT_EQ(root->ParentObject(), nullptr);
    EXPECT_EQ(SceneObjectExtensions::Find(1), root);
}

TEST(TransformExtensionsTest, PlacementOperations) {
    World w;
    SceneObject* parent = SceneObject::Create("Parent");
    parent->GetTransform()->SetPosition({1, 2, 3});
    SceneObject* o = SceneObject::Create("O", parent->GetTransform());
    Transform* t = o->GetTransform();
    t->SetLocalPosition({5, 5, 5});
    t->SetLocalEulerAngles({0, 45, 0});
    t->SetLocalScale({2, 2, 2});
    // Reset clears the local values and keeps the parent, so the world position becomes the
    // parent's (1, 2, 3).
    TransformExtensions::Reset(t);
    EXPECT_EQ(t->Parent(), parent->GetTransform());
    ExpectNear(t->Position(), {1, 2, 3});
    // Compared by angle, because a quaternion and its negative stand for the same rotation and a
    // comparison by component could fail.
    EXPECT_NEAR(Platform::Angle(t->LocalRotation(), Platform::QuatIdentity()), 0.0f, 1e-3f);
    ExpectNear(t->LocalScale(), {1, 1, 1});

    SceneObject* otherParent = SceneObject::Create("OtherParent");
    // The scale of 3 makes local and world values differ: world (-4, 0, 9) is local (-4/3, 0, 3).
    // The checks after Set therefore fail if it mixes the two or forgets the parent.
    otherParent->GetTransform()->SetLocalScale({3, 3, 3});
    SceneObject* other = SceneObject::Create("Other", otherParent->GetTransform());
    other->GetTransform()->SetPosition({-4, 0, 9});
    other->GetTransform()->SetRotation(Platform::Euler({0, 30, 0}));
    other->GetTransform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    TransformExtensions::Set(t, other->GetTransform());
    EXPECT_EQ(t->Parent(), otherParent->GetTransform());
    ExpectNear(t->Position(), {-4, 0, 9});
    EXPECT_NEAR(Platform::Angle(t->Rotation(), Platform::Euler({0, 30, 0})), 0.0f, 1e-2f);
    ExpectNear(t->LocalScale(), {0.5f, 0.5f, 0.5f});

    TransformExtensions::Detach(t);
    EXPECT_EQ(t->Parent(), nullptr);
    ExpectNear(t->Position(), {-4, 0, 9});
}

TEST(TransformExtensionsTest, HasParentMeansAProperAncestor) {
    World w;
    Tree t;
    Transform* deep = t.a1a->GetTransform();
    EXPECT_FALSE(TransformExtensions::HasParent(deep, deep));
    EXPECT_TRUE(TransformExtensions::HasParent(deep, t.root->GetTransform()));
    EXPECT_TRUE(TransformExtensions::HasParent(deep, t.a1->GetTransform()));
    EXPECT_FALSE(TransformExtensions::HasParent(deep, t.a2->GetTransform()));
    // A null candidate gives false, also for an object that has a parent. The last check swaps the
    // arguments: a descendant doesn't count as a parent.
    EXPECT_FALSE(TransformExtensions::HasParent(deep, nullptr));
    EXPECT_FALSE(TransformExtensions::HasParent(t.root->GetTransform(), deep));
}

TEST(TransformExtensionsTest, TagAndStaticSearches) {
    World w;
    Tree t;
    // A1a lies below the inactive A1 and is still expected, so the tag search ignores the active
    // state. The search from B is empty because the start object is not part of its own result.
    for (auto* o : {t.a, t.a1a, t.b}) o->SetTag("Player");
    EXPECT_EQ(Names(TransformExtensions::GetChildrenWithTag(t.root->GetTransform(), "Player")),
              (std::vector<std::string>{"A", "A1a", "B"}));
    EXPECT_TRUE(TransformExtensions::GetChildrenWithTag(t.b->GetTransform(), "Player").empty());

    for (auto* o : {t.root, t.a, t.a1a, t.a2}) o->SetStatic(true);
    EXPECT_EQ(Names(TransformExtensions::GetStaticChildren(t.root->GetTransform())),
              (std::vector<std::string>{"A", "A2"}));  // A1a lies below the inactive A1
    // The upward search lists the nearest first, passes over A1 because it is not static, and
    // leaves out A1a although it is static.
    EXPECT_EQ(Names(TransformExtensions::GetStaticParents(t.a1a->GetTransform())),
              (std::vector<std::string>{"A", "Root"}));
}

// Read as an unsigned 32-bit number, -1 becomes 4294967295, so Minus comes after Two and not
// before Zero.
TEST(EnumExtensionsTest, ValuesSortedAsUnsigned) {
    EXPECT_EQ(EnumExtensions::GetValues<Signed>(),
              (std::vector<Signed>{Signed::Zero, Signed::One, Signed::Two, Signed::Minus}));
}
