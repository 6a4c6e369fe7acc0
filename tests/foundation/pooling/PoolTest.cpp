/*
 * Exercises an object pool from sizing through reservation to release, against real templates read
 * from a temporary content folder. The fixture writes that folder, opens a world on it and puts an
 * empty pool into the scene. Tests then state the demand, either through User components that
 * RequireAllPoolUsers collects or by calling Require, take handles with Get and give them back
 * with Release or ReleaseAll. Resets are observed through a static list that Part fills, so a test
 * clears it just before the step it measures. Errors are checked by their captured log text or by
 * the message of the raised argument exception.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/pooling/PoolUserUtility.h"
#include "foundation/stagecore/pooling/ResetController.h"
#include "foundation/stagecore/templates/InstanceLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/testing/World.h"

namespace PoolTests {

// Records every reset by the name of its scene object.
class Part : public Platform::Behaviour, public Thornquill::StageCore::IResetableBehaviour {
public:
    // Shared by every Part in the process and filled in the order the resets run. The tests
    // compare it with an exact list, so an entry left from an earlier step would fail them.
    static inline std::vector<std::string> s_resets;
    void OnReset() override { s_resets.push_back(Name()); }
};

// Its reset takes the whole instance down with it.
class Wrecker : public Platform::Behaviour, public Thornquill::StageCore::IResetableBehaviour {
public:
    // The scene object is gone as soon as this returns, while the Release that called it is still
    // running.
    void OnReset() override { Platform::DestroyImmediate(GetSceneObject()); }
};

// Declares whatever demand the test puts into infos, so one class can stand for users with good,
// bad or combined declarations.
class User : public Platform::Behaviour, public Thornquill::StageCore::ObjectPooling::IPoolUser {
public:
    using Platform::Component::GetComponent;
    std::vector<Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo> infos;
    // Hands out a copy, read at call time. A test may therefore fill infos after the component
    // exists, as long as that happens before the pool collects its users.
    std::vector<Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo> GetPoolInfos() override { return infos; }
};

}  // namespace PoolTests
// Makes Part creatable from the type name "PoolTests.Part" in the template files. User and Wrecker
// need no entry, as the tests add them directly by type.
VELKORIA_COMPONENT(PoolTests::Part);

namespace {

namespace fs = std::filesystem;
using namespace Thornquill::StageCore::ObjectPooling;
using Platform::SceneObject;
using PoolTests::Part;
using PoolTests::User;

// The text of the argument error that fn raises, or "no error".
template <class F> std::string ArgumentError(F&& fn) {
    // Catches just this exception type; any other one passes through and fails the test instead of
    // being mistaken for the expected refusal.
    try {
        fn();
    } catch (const Platform::ArgumentException& e) {
        return std::string(e.what());
    }
    // Returned when fn came through without raising, so that a comparison with the expected
    // message fails and shows why.
    return std::string("no error");
}

// A content pack with two templates: "Bullet" has resettable parts on its root, on an active
// child and below an inactive child; "Spark" is bare.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep apart tests that run at the same time in separate
        // processes, since each deletes its folder at the end.
        dir = fs::temp_directory_path() / ("velkoria-pool-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "Resources" / "Weapons");
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the world opens the folder. The file's place below Resources gives the name used
        // for loading, here "Weapons/Bullet".
        std::ofstream(dir / "Resources" / "Weapons" / "Bullet.json") << R"({"name": "Bullet",
            "components": [{"type": "PoolTests.Part"}],
            "children": [
              {"name": "Trail", "components": [{"type": "PoolTests.Part"}]},
              {"name": "Shield", "active": false, "components": [{"type": "PoolTests.Part"}],
               "children": [{"name": "Core", "components": [{"type": "PoolTests.Part"}]}]}]})";
        std::ofstream(dir / "Resources" / "Spark.json") << R"({"name": "Spark"})";
        std::ofstream(dir / "project.json") << "{}";
        Platform::Testing::World::Options o;
        o.contentPath = dir.string();
        world = std::make_unique<Platform::Testing::World>(o);
        // Static settings do not belong to the world created above, so each test sets them again
        // before its pool loads anything.
        InstanceLoading::InstanceLoader::SetWorldName("");
        InstanceLoading::InstanceLoader::EnableUltraHardMode(false);
        pool = SceneObject::Create("Pool")->AddComponent<ObjectPool>();
        Part::s_resets.clear();
    }
    void TearDown() override {
        // The world goes first, because it was opened on the folder that the next line deletes.
        world.reset();
        fs::remove_all(dir);
    }

    User* AddUser(const char* name, Platform::Transform* parent, std::vector<SpecificPoolUserInfo> infos) {
        // The parent matters for the log tests: a user "Gun" under "Level" is reported as
        // "Level.Gun".
        auto* u = SceneObject::Create(name, parent)->AddComponent<User>();
        u->infos = std::move(infos);
        return u;
    }
    // Reserves until the pool is exhausted; returns how many it handed out.
    int Drain(std::string_view name, std::vector<ReservedObjectPtr>& out) {
        while (auto h = pool->Get(name)) out.push_back(h);
        // The loop ends on a Get that returns null, and that request logs an error too. A drain of
        // 5 instances therefore leaves "There were 6 objects requested but only 5 created". The
        // result is the size of the list, so handles already in it count as well.
        return static_cast<int>(out.size());
    }
    // Lists the children in sibling order. Without such a container the loop ends at once and the
    // list is empty.
    std::vector<std::string> ContainerNames(const char* container) {
        std::vector<std::string> names;
        Platform::Transform* c = pool->GetTransform()->Find(container);
        for (int i = 0; c && i < c->ChildCount(); ++i) names.push_back(c->GetChild(i)->GetSceneObject()->Name());
        return names;
    }

    fs::path dir;
    std::unique_ptr<Platform::Testing::World> world;
    // Not owned here; the component belongs to the scene object "Pool", which SetUp creates anew
    // for each test.
    ObjectPool* pool = nullptr;
};

// Separate users share one pool, so their demands are not added: 3, 5 and 1 bullets need 5
// instances, not 9. Parts that one user runs side by side are added beforehand by CombineParallel,
// which turns 3 and 5 sparks into 8.
TEST_F(PoolTest, SizingTakesTheLargestDeclarationAndCombinesParallelParts) {
    Platform::Transform* level = SceneObject::Create("Level")->GetTransform();
    Platform::Transform* follower = SceneObject::Create("Follower")->GetTransform();
    AddUser("Gun", level, {{"Weapons/Bullet", 3}});
    User* hidden = AddUser("Turret", level, {{"Weapons/Bullet", 5}});
    hidden->GetSceneObject()->SetActive(false);
    AddUser("Sparks", follower,
            PoolUserUtility::CombineParallel({{"Spark", 3}, {"Weapons/Bullet", 1}, {"Spark", 5}}, 0));
    pool->RequireAllPoolUsers({level, follower});

    std::vector<ReservedObjectPtr> bullets, sparks;
    EXPECT_EQ(Drain("Weapons/Bullet", bullets), 5) << "largest single declaration, the inactive user counted";
    EXPECT_EQ(Drain("Spark", sparks), 8) << "parallel parts of one user add up";
    EXPECT_TRUE(world->HasLog("There were 6 objects requested but only 5 created"));
    EXPECT_TRUE(world->HasLog("There were 9 objects requested but only 8 created"));
    // One error for each drain; collecting the users and loading the templates added none.
    EXPECT_EQ(world->Errors().size(), 2u);

    // The second argument is added once per template, not once per part: A becomes 1 + 4 + 2 = 7,
    // where adding it to each part would give 9, and B becomes 2 + 2 = 4. Templates keep the order
    // of their first appearance.
    auto combined = PoolUserUtility::CombineParallel({{"A", 1}, {"B", 2}, {"A", 4}}, 2);
    ASSERT_EQ(combined.size(), 2u);
    EXPECT_EQ(combined[0].TemplateName(), "A");
    EXPECT_EQ(combined[0].Count(), 7);
    EXPECT_EQ(combined[1].TemplateName(), "B");
    EXPECT_EQ(combined[1].Count(), 4);
}

TEST_F(PoolTest, BadDeclarationsAreReportedAndSkipped) {
    Platform::Transform* level = SceneObject::Create("Level")->GetTransform();
    Platform::Debug::ClearCaptured();
    // Building the infos already reports the empty name and both bad counts. The list is copied
    // into a vector on the way, so the exact count of 2 below also shows that a copy does not
    // report again.
    AddUser("Gun", level, {{"", 2}, {"Spark", 0}, {"Spark", -1}, {"Missing", 3}});
    EXPECT_TRUE(world->HasLog("Template name was null"));
    EXPECT_EQ(world->CountLogs("Count <=0"), 2);
    // Separates the messages of building the declarations from those of collecting them.
    Platform::Debug::ClearCaptured();

    pool->RequireAllPoolUsers({level});
    EXPECT_TRUE(world->HasLog("Pool user Level.Gun requested empty template"));
    EXPECT_TRUE(world->HasLog("Level.Gun - Request instance with empty name"));
    // The declared count of -1 shows up as 0 here, so both bad infos give the same text.
    EXPECT_EQ(world->CountLogs("Info of Spark with a instance count of 0 will be ignored"), 2);
    EXPECT_FALSE(pool->Has("Spark"));
    // A template the loader cannot supply: one message, and a pool that counts what exists.
    EXPECT_EQ(world->CountLogs("Resources and content bundle don't contain Missing Pool User: Level.Gun"), 1);
    ASSERT_TRUE(pool->Has("Missing"));
    EXPECT_FALSE(pool->HasFree("Missing"));
    // IsEmpty means that nothing is reserved, not that nothing is left to hand out; here both
    // hold, as no instance exists.
    EXPECT_TRUE(pool->IsEmpty("Missing"));
    // A known name without a free instance gives null and a log entry, whereas an unknown name
    // raises.
    EXPECT_EQ(pool->Get("Missing"), nullptr);
    EXPECT_TRUE(world->HasLog("There were 1 objects requested but only 0 created"));
}

TEST_F(PoolTest, InstancesAreNamedPerLoadAndParkedInactiveUnderTheContainer) {
    // Require raises the size to the requested number and does not add to it. The first call loads
    // 5 instances, the second the 3 missing ones, and the third finds 8 present and loads nothing.
    // Numbering restarts with each load, so Spark0 to Spark2 occur twice and a name does not
    // identify an instance.
    pool->Require("Spark", 5, "user");
    pool->Require("Spark", 8, "user");
    pool->Require("Spark", 3, "user");
    EXPECT_EQ(ContainerNames("Pool_Spark"),
              (std::vector<std::string>{"Spark0", "Spark1", "Spark2", "Spark3", "Spark4", "Spark0", "Spark1", "Spark2"}));
    Platform::Transform* container = pool->GetTransform()->Find("Pool_Spark");
    // Checks each instance's own flag, so being hidden by an inactive container would not be
    // enough.
    for (int i = 0; i < container->ChildCount(); ++i)
        EXPECT_FALSE(container->GetChild(i)->GetSceneObject()->ActiveSelf());

    ReservedObjectPtr h = pool->Get("Spark");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Key(), "Spark");
    EXPECT_TRUE(h->Instance()->ActiveInHierarchy());
    EXPECT_EQ(h->Instance()->GetTransform()->Parent(), container) << "stays in the container until moved";
    // The last instance loaded is taken first: the eighth child, which is Spark2 of the second
    // load.
    EXPECT_EQ(h->PooledObject().ID, "Spark2");
    EXPECT_EQ(h->PooledObject().FullName, "Pool.Pool_Spark.Spark2");
}

TEST_F(PoolTest, ExhaustedPoolReportsEveryRequest) {
    pool->Require("Spark", 2, "user");
    std::vector<ReservedObjectPtr> held;
    ASSERT_EQ(Drain("Spark", held), 2);
    EXPECT_TRUE(world->HasLog("There were 3 objects requested but only 2 created"));
    EXPECT_EQ(pool->Get("Spark"), nullptr);
    // The number is what is reserved plus the requests that failed so far: 2 + 2 = 4, even though
    // this request too asked for a single instance.
    EXPECT_TRUE(world->HasLog("There were 4 objects requested but only 2 created"));
    EXPECT_FALSE(pool->HasFree("Spark"));
    pool->Release(held[0]);
    EXPECT_TRUE(pool->HasFree("Spark"));
    EXPECT_NE(pool->Get("Spark"), nullptr);
    // Both errors come from the failed requests; the release and the successful Get after it add
    // none.
    EXPECT_EQ(world->Errors().size(), 2u);
}

TEST_F(PoolTest, ReleasedInstancesComeBackLastInFirstOut) {
    pool->Require("Spark", 3, "user");
    // All three instances are taken and c stays out, so the pool can later serve just the two that
    // a and b give back.
    ReservedObjectPtr a = pool->Get("Spark"), b = pool->Get("Spark"), c = pool->Get("Spark");
    // Instances and slots are noted before the release, because a released handle raises on
    // Instance() and answers -1 for its slot.
    SceneObject* ia = a->Instance();
    SceneObject* ib = b->Instance();
    const int slotA = a->Index(), slotB = b->Index();
    EXPECT_NE(slotA, slotB);
    SceneObject* holder = SceneObject::Create("Holder");
    // Moved out of the container, so that finding it there later proves that Release put it back.
    ia->GetTransform()->SetParent(holder->GetTransform());

    pool->Release(a);
    pool->Release(b);
    EXPECT_TRUE(a->IsReleased());
    EXPECT_EQ(a->Index(), -1);
    EXPECT_FALSE(ia->ActiveSelf());
    EXPECT_EQ(ia->GetTransform()->Parent(), pool->GetTransform()->Find("Pool_Spark")) << "parked again";

    // Since b was released after a, its instance comes back first, in the same slot.
    ReservedObjectPtr first = pool->Get("Spark");
    ReservedObjectPtr second = pool->Get("Spark");
    EXPECT_EQ(first->Instance(), ib);
    EXPECT_EQ(first->Index(), slotB) << "the slot freed last is taken first";
    EXPECT_EQ(second->Instance(), ia);
    EXPECT_EQ(second->Index(), slotA);
    // Instance and slot are reused but the handle is new. The old handle b stays released, so its
    // holder cannot act on the new reservation.
    EXPECT_NE(first, b) << "a handle still held is never handed out again";
    EXPECT_TRUE(b->IsReleased());
}

TEST_F(PoolTest, ReleaseResetsOnlyTheActiveParts) {
    // The arrange functions capture nothing, which lets them be stored as plain function pointers.
    struct Case {
        const char* label;
        void (*arrange)(SceneObject* instance);
    };
    const Case cases[] = {
        {"as handed out", [](SceneObject*) {}},
        {"instance deactivated by its holder", [](SceneObject* i) { i->SetActive(false); }},
        {"instance under an inactive object", [](SceneObject* i) {
             SceneObject* off = SceneObject::Create("Off");
             off->SetActive(false);
             i->GetTransform()->SetParent(off->GetTransform());
         }},
    };
    // With a single instance, each case gets back the one the previous case released, so a wrong
    // state left behind would show in the next case.
    pool->Require("Weapons/Bullet", 1, "user");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ReservedObjectPtr h = pool->Get("Weapons/Bullet");
        ASSERT_TRUE(h);
        SceneObject* instance = h->Instance();
        c.arrange(instance);
        // Cleared after arrange, so the list holds just what Release itself causes.
        Part::s_resets.clear();
        pool->Release(h);
        // Which parts count as active is judged inside the instance, starting from its root.
        // Shield is switched off and Core lies below it, so both are left out, while the root and
        // Trail are reset even if the root or something above it is inactive.
        EXPECT_EQ(Part::s_resets, (std::vector<std::string>{"Weapons/Bullet0", "Trail"}));
        EXPECT_FALSE(instance->ActiveSelf());
        EXPECT_EQ(instance->GetTransform()->Parent()->GetSceneObject()->Name(), "Pool_Weapons/Bullet");
    }
}

TEST_F(PoolTest, HandlesReleaseOnceAndReleaseAllReachesEveryPool) {
    pool->Require("Spark", 2, "user");
    pool->Require("Weapons/Bullet", 2, "user");
    ReservedObjectPtr spark = pool->Get("Spark");
    ReservedObjectPtr bullet = pool->Get("Weapons/Bullet");
    ReservedObjectPtr other = pool->Get("Weapons/Bullet");
    pool->Release(other);

    // A second release is a caller's error and raises, in contrast to an exhausted pool or a
    // destroyed instance, which are logged.
    EXPECT_EQ(ArgumentError([&] { pool->Release(other); }), "Object with Weapons/Bullet was already released from pool");
    EXPECT_EQ(ArgumentError([&] { other->Instance(); }), "Reserved object with name Weapons/Bullet was already released");
    EXPECT_EQ(ArgumentError([&] { other->PooledObject(); }), "Reserved object with name Weapons/Bullet was already released");
    // One of the two sparks is still free, yet the pool is not empty, because the other is
    // reserved.
    EXPECT_FALSE(pool->IsEmpty("Spark"));

    // Drops the entries from releasing other above, leaving the list to ReleaseAll.
    Part::s_resets.clear();
    pool->ReleaseAll();
    EXPECT_TRUE(spark->IsReleased());
    EXPECT_TRUE(bullet->IsReleased());
    // The pool hands out Bullet1 before Bullet0, so bullet holds Bullet1, while Bullet0 went back
    // with other and must not be reset twice.
    EXPECT_EQ(Part::s_resets, (std::vector<std::string>{"Weapons/Bullet1", "Trail"})) << "only what was reserved";
    EXPECT_TRUE(pool->IsEmpty("Spark"));
    EXPECT_TRUE(pool->IsEmpty("Weapons/Bullet"));
    EXPECT_EQ(ArgumentError([&] { pool->Release(bullet); }), "Object with Weapons/Bullet was already released from pool");

    // The level's reset reaches the pool too, which then releases what is reserved.
    ReservedObjectPtr again = pool->Get("Spark");
    // The pool is itself found as a resettable behaviour on its scene object, so no direct call to
    // ReleaseAll is needed.
    ResetSystem::ResetController().Reset(pool->GetSceneObject());
    EXPECT_TRUE(again->IsReleased());
    std::vector<ReservedObjectPtr> all;
    EXPECT_EQ(Drain("Spark", all), 2) << "free + reserved is still the pool size";
}

TEST_F(PoolTest, UnknownNamesAndForeignHandlesAreRefused) {
    pool->Require("Spark", 1, "user");
    // A second pool with the same template name, so a handle has to be told apart by its pool and
    // not by its key.
    auto* otherPool = SceneObject::Create("Other")->AddComponent<ObjectPool>();
    otherPool->Require("Spark", 2, "user");
    ReservedObjectPtr foreign = otherPool->Get("Spark");
    ReservedObjectPtr foreign2 = otherPool->Get("Spark");

    EXPECT_FALSE(pool->Has("Rocket"));
    EXPECT_EQ(ArgumentError([&] { pool->Get("Rocket"); }), "Object with name: Rocket was not found in pool");
    EXPECT_EQ(ArgumentError([&] { pool->HasFree("Rocket"); }), "Object with name: Rocket was not found in pool");
    EXPECT_EQ(ArgumentError([&] { pool->IsEmpty("Rocket"); }), "template not in pool");
    // The text is that of an unknown name, although this pool does know "Spark"; what it does not
    // know is this handle. The refusal leaves the handle reserved, so its own pool can still take
    // it back below.
    EXPECT_EQ(ArgumentError([&] { pool->Release(foreign2); }), "Object with name: Spark was not found in pool");
    EXPECT_FALSE(foreign2->IsReleased());
    EXPECT_TRUE(pool->IsEmpty("Spark"));
    otherPool->Release(foreign);
    otherPool->Release(foreign2);
}

TEST_F(PoolTest, DestroyedInstancesStayReservedAndAreReportedOnEveryRelease) {
    pool->Require("Spark", 2, "user");
    ReservedObjectPtr lost = pool->Get("Spark");
    ReservedObjectPtr kept = pool->Get("Spark");
    Platform::DestroyImmediate(lost->Instance());
    // The handle is not released, so it answers, with null, instead of raising.
    EXPECT_EQ(lost->Instance(), nullptr);
    // The path still names Spark1 and its container although the object no longer exists when the
    // report is written.
    const std::string report =
        "Could not release reserved object: Spark (Released: False) as it was destroyed (FullName: Pool.Pool_Spark.Spark1)";

    pool->Release(lost);
    EXPECT_FALSE(lost->IsReleased());
    // The lost handle is reported a second time and does not stop kept from being released.
    pool->ReleaseAll();
    EXPECT_TRUE(kept->IsReleased());
    EXPECT_FALSE(lost->IsReleased());
    EXPECT_EQ(world->CountLogs(report), 2);
    EXPECT_FALSE(pool->IsEmpty("Spark"));
    std::vector<ReservedObjectPtr> held;
    // Of 2 instances created, the destroyed one keeps its place as reserved, which leaves 1 to
    // hand out.
    EXPECT_EQ(Drain("Spark", held), 1);
    EXPECT_TRUE(world->HasLogContaining("only 2 created"));

    ResetSystem::ResetController reset;
    reset.Reset(nullptr);
    EXPECT_TRUE(world->HasLog("Could not reset scene object as it was already destroyed"));
}

TEST_F(PoolTest, AnInstanceDestroyedByItsOwnResetIsNeverHandedOutAgain) {
    pool->Require("Spark", 2, "user");
    ReservedObjectPtr doomed = pool->Get("Spark");
    doomed->Instance()->AddComponent<PoolTests::Wrecker>();
    // The instance is alive when Release starts and gone after its reset, so a check made just at
    // the start would miss it.
    pool->Release(doomed);
    EXPECT_FALSE(doomed->IsReleased());
    EXPECT_TRUE(world->HasLog(
        "Could not release reserved object: Spark (Released: False) as it was destroyed (FullName: Pool.Pool_Spark.Spark1)"));

    // Had the slot been freed, this Get would return the destroyed instance, because the slot
    // freed last is taken first.
    ReservedObjectPtr next = pool->Get("Spark");
    ASSERT_TRUE(next);
    EXPECT_NE(next->Instance(), nullptr);
    EXPECT_EQ(pool->Get("Spark"), nullptr) << "the destroyed one still counts as reserved";
}

}  // namespace
