// Game hooks that change the very hierarchy, scene list or hook list the engine is walking.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Content.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace CoreTests {

// Shared by probes and routines alike, as one line of "label.hook" entries or plain words in the
// order they ran. Tests check presence, exact counts or the whole sequence, so a new entry in a
// shared helper can break the sequence checks.
std::vector<std::string> g_log;

bool Logged(const std::string& entry) { return std::find(g_log.begin(), g_log.end(), entry) != g_log.end(); }

// Records its hooks and runs whatever the test hands it in them.
class Probe : public Behaviour {
public:
    using Hook = std::function<void(Probe&)>;
    // Read anew at each hook, so whatever runs before AddProbe has set it is logged under "p".
    std::string label = "p";
    Hook onAwake, onEnable, onDisable, onDestroy, onUpdate;

    void Awake() override { Run("Awake", onAwake); }
    void OnEnable() override { Run("OnEnable", onEnable); }
    void Start() override { Run("Start", nullptr); }
    void Update() override { Run("Update", onUpdate); }
    void OnDisable() override { Run("OnDisable", onDisable); }
    void OnDestroy() override { Run("OnDestroy", onDestroy); }

private:
    // The entry is written before the callback, so it stands even when the callback destroys this
    // very probe. No member is read after the callback returns; keep it that way, since many
    // callbacks here end the probe's life.
    void Run(const char* hook, const Hook& fn) {
        g_log.push_back(label + "." + hook);
        if (fn) fn(*this);
    }
};

// Label and callbacks are set only after AddComponent has returned. A test that needs the Awake
// entry under its own label, or an onAwake callback to run, must therefore add the probe to an
// inactive object.
Probe* AddProbe(SceneObject* o, const std::string& label) {
    auto* p = o->AddComponent<Probe>();
    p->label = label;
    return p;
}

// A root object whose probe has its Awake hook in place before it wakes.
Probe* WakingProbe(const std::string& name, Probe::Hook onAwake) {
    SceneObject* o = SceneObject::Create(name);
    o->SetActive(false);
    Probe* p = AddProbe(o, name);
    p->onAwake = std::move(onAwake);
    // Waking happens inside this call, so the callback has already run, scene requests included,
    // when the pointer is returned.
    o->SetActive(true);
    return p;
}

// Keeps another root object across scene loads as soon as it wakes up.
class Keeper : public Behaviour {
public:
    Ref<SceneObject> _other;
    // The string is the key under which the content's "fields" block names the other object, so
    // the two must be changed together.
    void Fields(FieldVisitor& v) override { v("_other", _other); }
    void Awake() override { KeepAcrossSceneLoads(_other.Get()); }
};

}  // namespace CoreTests

// Content refers to this type as "CoreTests.Keeper", with a dot where C++ has the double colon.
VELKORIA_COMPONENT(CoreTests::Keeper);

using namespace CoreTests;

class ReentrancyTest : public ::testing::Test {
protected:
    // Entries left by an earlier test would satisfy a Logged check or spoil a count, hence the
    // empty start.
    void SetUp() override { g_log.clear(); }
};

// Each removal hits an entry the walk has already passed. With a, b, c at 0, 1, 2, b removes a
// while the walk stands at 1, and c slides to 1; a plain index loop would go on to 2 and miss c.
// K0, K1 and K2 repeat the same trap one level down, among the children.
TEST_F(ReentrancyTest, ActivationReachesEveryBehaviourWhenHooksRemoveEarlierOnes) {
    World w;
    SceneObject* root = SceneObject::Create("Root");
    root->SetActive(false);
    Probe* a = AddProbe(root, "a");
    // Setting onAwake this late works only because the root was made inactive first; on an active
    // object the probe would have woken before the assignment.
    AddProbe(root, "b")->onAwake = [a](Probe&) { DestroyImmediate(a); };
    AddProbe(root, "c");
    SceneObject* k0 = SceneObject::Create("K0", root->GetTransform());
    AddProbe(k0, "k0");
    AddProbe(SceneObject::Create("K1", root->GetTransform()), "k1")->onAwake = [k0](Probe&) { DestroyImmediate(k0); };
    AddProbe(SceneObject::Create("K2", root->GetTransform()), "k2");

    root->SetActive(true);
    for (const char* e : {"c.Awake", "c.OnEnable", "k2.Awake", "k2.OnEnable"}) EXPECT_TRUE(Logged(e)) << e;
    w.Step();
    EXPECT_TRUE(Logged("c.Update"));
    EXPECT_TRUE(Logged("k2.Update"));
    // Only Update is ruled out. The probe may well have woken before its neighbour removed it, but
    // it must not live to its first frame.
    EXPECT_FALSE(Logged("a.Update"));
}

TEST_F(ReentrancyTest, DestroyHooksReachEveryPartOfTheSubtree) {
    World w;
    SceneObject* root = SceneObject::Create("Root");
    Probe* a = AddProbe(root, "a");
    // By the time b is destroyed the outer destruction may have dealt with a already, so this asks
    // for the same probe twice. The count further down demands a single OnDestroy all the same.
    AddProbe(root, "b")->onDestroy = [a](Probe&) { DestroyImmediate(a); };
    AddProbe(root, "c");
    // Destroying or re-enabling itself on the way out.
    AddProbe(root, "self")->onDisable = [](Probe& self) {
        // Tries to come back to life and then to die a second time from within its own OnDisable;
        // neither may lead to another round of hooks.
        self.SetEnabled(true);
        DestroyImmediate(&self);
    };
    SceneObject* k0 = SceneObject::Create("K0", root->GetTransform());
    AddProbe(k0, "k0");
    // Destroying what has already been through its hooks, from inside.
    AddProbe(SceneObject::Create("K1", root->GetTransform()), "k1")->onDestroy = [k0](Probe&) { DestroyImmediate(k0); };
    AddProbe(SceneObject::Create("K2", root->GetTransform()), "k2");
    // A child made by a hook of the dying object goes with it.
    AddProbe(SceneObject::Create("K3", root->GetTransform()), "k3")->onDisable = [](Probe& self) {
        // The parent of K3 is the dying root, so the new object joins the list of children while
        // that list is being taken down.
        SceneObject* late = SceneObject::Create("Late", self.GetTransform()->Parent());
        AddProbe(late, "late");
    };
    // A raw pointer could not tell whether the object is gone; the reference turns false once it
    // is.
    Ref<SceneObject> ref(root);

    DestroyImmediate(root);
    EXPECT_FALSE(ref);
    for (const char* e : {"c.OnDisable", "c.OnDestroy", "k2.OnDestroy", "late.OnDestroy"}) EXPECT_TRUE(Logged(e)) << e;
    // Presence alone would not do here. Several of these are destroyed both by a hook and by the
    // fall of the root, and a second OnDestroy would show as a count of 2.
    for (const char* who : {"a", "b", "c", "self", "k0", "k1", "k2", "k3", "late"})
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), std::string(who) + ".OnDestroy"), 1) << who;
    // An OnEnable run inside AddProbe would carry the label "p", so an entry with this name could
    // only come from the SetEnabled call in the OnDisable callback.
    EXPECT_FALSE(Logged("self.OnEnable"));  // not re-enabled on its way out
    // Two more frames must leave the log at this length; any growth means an Update or a late hook
    // on something destroyed.
    size_t seen = g_log.size();
    w.Step(2);
    EXPECT_EQ(g_log.size(), seen) << "a destroyed behaviour ran " << g_log.back();
}

TEST_F(ReentrancyTest, PhaseHooksAddedOrRemovedDuringTheirPass) {
    World w;
    Engine& engine = w.GetEngine();
    std::vector<std::string> ran;
    // The id exists only once AddPhaseHook has returned, so the hook captures this variable by
    // reference and reads it when it runs. The variable has to outlive the steps.
    Engine::HookId self = 0;
    // The pass holds on to the running hook while it adds more (the list grows under it)...
    engine.AddPhaseHook(EnginePhase::Media, [&ran, &engine] {
        for (int i = 0; i < 16; ++i) engine.AddPhaseHook(EnginePhase::EndOfFrame, [] {});
        for (int i = 0; i < 16; ++i) engine.AddPhaseHook(EnginePhase::Media, [] {});
        // Uses a capture after 32 hooks were added, which shows that the running function was not
        // moved or freed by the growth.
        ran.push_back("grower");
    });
    // ... and a hook that removes itself does not make the pass skip the one after it.
    self = engine.AddPhaseHook(EnginePhase::Media, [&ran, &engine, &self] {
        // The next line still reads a capture, so the function has to stay alive until it returns
        // even though it is no longer registered.
        engine.RemovePhaseHook(self);
        ran.push_back("once");
    });
    engine.AddPhaseHook(EnginePhase::Media, [&ran] { ran.push_back("after"); });
    w.Step(2);
    // The first step gives grower, once, after. In the second, "once" is gone and the others run
    // again; the empty hooks added meanwhile record nothing.
    EXPECT_EQ(ran, (std::vector<std::string>{"grower", "once", "after", "grower", "after"}));
}

TEST_F(ReentrancyTest, SceneLoadsAskedForInsideALoadWaitTheirTurn) {
    World w;
    int loadedThree = 0;
    SceneManager::RegisterSceneBuilder("one", [](Scene&) {
        // The request is made from a destruction hook, so it arrives in the middle of the load
        // that is taking "one" down.
        AddProbe(SceneObject::Create("One"), "one")->onDestroy = [](Probe&) { SceneManager::LoadSceneNow("three"); };
    });
    SceneManager::RegisterSceneBuilder("two", [](Scene&) { SceneObject::Create("Two"); });
    SceneManager::RegisterSceneBuilder("three", [](Scene&) { SceneObject::Create("Three"); });
    // The handler captures locals of this test while the event belongs to SceneManager, so it has
    // to be removed before the test ends.
    auto sub = SceneManager::SceneLoaded.Add([&](Scene* s, LoadSceneMode) {
        if (s->Name() == "three") ++loadedThree;
    });
    w.LoadScene("one");
    Scene* two = w.LoadScene("two");  // unloading "one" asks for "three" on the way
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Name(), "two");
    // Had the inner request run on the spot, "three" would have replaced or mixed with the scene
    // still being loaded. It is held back instead, and the next step carries it out.
    EXPECT_EQ(SceneManager::GetActiveScene(), two);
    w.Step();
    EXPECT_EQ(loadedThree, 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "three");
    // The delayed load replaces "two" like any other, so the two scenes do not end up side by
    // side.
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    SceneManager::SceneLoaded.Remove(sub);
}

// The explosion is born in the scene that is going away, after the unloading has begun. It must be
// swept up by the same unloading, with its OnDestroy run, and not turn up in the menu.
TEST_F(ReentrancyTest, ObjectsSpawnedWhileASceneUnloadsGoThroughTheirHooks) {
    World w;
    SceneManager::RegisterSceneBuilder("level", [](Scene&) {
        AddProbe(SceneObject::Create("Enemy"), "enemy")->onDestroy = [](Probe&) {
            AddProbe(SceneObject::Create("Explosion"), "explosion");
        };
    });
    SceneManager::RegisterSceneBuilder("menu", [](Scene&) {});
    w.LoadScene("level");
    w.LoadScene("menu");
    EXPECT_TRUE(Logged("explosion.OnDestroy"));
    EXPECT_EQ(SceneObject::Find("Explosion"), nullptr);
    // Nothing is asserted after this frame; it only lets the engine run over what the unloading
    // left behind.
    w.Step();
}

// The roots of an unloading scene see one another go: the ones gone are gone to every search,
// and a hook may still destroy a later root or save it into the kept scene.
TEST_F(ReentrancyTest, RootsOfAnUnloadingSceneSeeEachOtherGo) {
    World w;
    std::vector<size_t> alive;
    SceneManager::RegisterSceneBuilder("level", [&alive](Scene&) {
        for (int i = 0; i < 6; ++i) AddProbe(SceneObject::Create("R" + std::to_string(i)), "r" + std::to_string(i));
        // Counts the probes that a search finds at the moment the hook runs, which is how the test
        // sees the scene shrink root by root.
        auto count = [&alive](Probe&) { alive.push_back(FindAllOfType<Probe>(true).size()); };
        SceneObject::Find("R0")->GetComponent<Probe>()->onDestroy = count;
        SceneObject::Find("R1")->GetComponent<Probe>()->onDestroy = [](Probe&) {
            // Both calls take out roots that the unloading has not reached yet: R4 dies early, and
            // R5 moves to another scene and must then be left alone.
            DestroyImmediate(SceneObject::Find("R4"));
            KeepAcrossSceneLoads(SceneObject::Find("R5"));
        };
        SceneObject::Find("R2")->GetComponent<Probe>()->onDestroy = count;
    });
    SceneManager::RegisterSceneBuilder("menu", [](Scene&) {});
    w.LoadScene("level");
    Ref<SceneObject> first(SceneObject::Find("R0"));
    w.LoadScene("menu");
    EXPECT_FALSE(first);
    // r4 is the telling one, since it was destroyed from the hook of R1 and the unloading must not
    // run its hooks again.
    for (const char* who : {"r0", "r1", "r2", "r3", "r4"})
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), std::string(who) + ".OnDestroy"), 1) << who;
    EXPECT_FALSE(Logged("r5.OnDestroy"));
    // R0, in its own hook, sees all six; R2 sees itself, R3 and the kept R5.
    EXPECT_EQ(alive, (std::vector<size_t>{6, 3}));
    ASSERT_NE(SceneObject::Find("R5"), nullptr);
    EXPECT_EQ(SceneObject::Find("R5")->GetScene(), SceneManager::KeptAcrossSceneLoadsScene());
    // The menu builder creates nothing, so any root found here would be a leftover of "level".
    EXPECT_EQ(SceneManager::GetActiveScene()->RootCount(), 0);
    w.Step();
}

// Each load wakes an object that asks for the next one, so a frame that worked off requests until
// none were left would never end.
TEST_F(ReentrancyTest, ScenesThatLoadEachOtherOnWakeDoNotHangTheFrame) {
    World w;
    int loads = 0;
    auto sub = SceneManager::SceneLoaded.Add([&](Scene*, LoadSceneMode) { ++loads; });
    SceneManager::RegisterSceneBuilder("ping", [](Scene&) {
        WakingProbe("Ping", [](Probe&) { SceneManager::LoadScene("pong"); });
    });
    SceneManager::RegisterSceneBuilder("pong", [](Scene&) {
        WakingProbe("Pong", [](Probe&) { SceneManager::LoadScene("ping"); });
    });
    SceneManager::LoadScene("ping");
    w.Step(3);
    EXPECT_GE(loads, 3);  // the loads go on, frame after frame
    // Allows up to 16 loads in each of the three steps, 48 in all. What matters is that some bound
    // holds, while the check before it makes sure the chain is not cut off either.
    EXPECT_LE(loads, 3 * 16);
    SceneManager::SceneLoaded.Remove(sub);
}

TEST_F(ReentrancyTest, KeptObjectsBelongToTheKeptScene) {
    World w;
    // A component keeps its own object; an object woken first keeps another root of the file.
    SceneManager::RegisterSceneBuilder("level", [](Scene& scene) {
        // A is listed first and its field names B, which comes later. The reference must therefore
        // be resolved before A wakes, and waking A takes B out of the roots of the scene that is
        // still being built.
        Content::BuildInto(Json::parse(R"([
            {"name": "A", "components": [{"type": "CoreTests.Keeper", "fields": {"_other": "B"}}]},
            {"name": "B"}])"),
                           "level", scene);
        WakingProbe("Service", [](Probe& self) { KeepAcrossSceneLoads(&self); });
    });
    SceneManager::RegisterSceneBuilder("menu", [](Scene&) { SceneObject::Create("Menu"); });
    w.LoadScene("level");
    // Taken before the second load, so that they would turn false if that load destroyed either
    // object.
    Ref<SceneObject> b(SceneObject::Find("B")), service(SceneObject::Find("Service"));
    ASSERT_TRUE(b);
    w.LoadScene("menu");
    w.Step();
    ASSERT_TRUE(b);
    ASSERT_TRUE(service);
    EXPECT_EQ(b->GetScene(), SceneManager::KeptAcrossSceneLoadsScene());
    EXPECT_EQ(service->GetScene(), SceneManager::KeptAcrossSceneLoadsScene());
    // Keeper saves only the object in its field, not its own, so A goes down with "level".
    EXPECT_EQ(SceneObject::Find("A"), nullptr);
}

TEST_F(ReentrancyTest, NothingIsPlacedUnderADestroyedObject) {
    World w;
    SceneObject* gone = SceneObject::Create("Gone");
    SceneObject* o = SceneObject::Create("O");
    AddProbe(o, "o");
    Ref<SceneObject> kept(o);
    Transform* goneTransform = gone->GetTransform();  // valid to the end of the frame
    DestroyImmediate(gone);
    // The pointer can still be used but the object behind it is destroyed, so the request must
    // leave o a root, still active, instead of tying it to something about to vanish.
    o->GetTransform()->SetParent(goneTransform);
    EXPECT_EQ(o->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(o->ActiveInHierarchy());
    Ref<SceneObject> created(SceneObject::Create("Under", goneTransform));
    // Two frames take the test past the end of the frame in which Gone was destroyed, when
    // anything still attached to it would be lost as well.
    w.Step(2);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(created);
    EXPECT_FALSE(Logged("o.OnDisable"));
}

TEST_F(ReentrancyTest, FixedStepsDoNotPileUpAfterATimeScaleSpike) {
    World w;
    // Scaled time now runs a hundredfold, so every frame owes many more fixed steps than it is
    // allowed to carry out.
    Time::SetTimeScale(100.0f);
    w.Step(10);  // far more fixed steps than one frame may run
    Time::SetTimeScale(1.0f);
    int before = w.GetEngine().FixedStepCount();
    w.Step();
    // At normal speed a frame owes one fixed step at most. A backlog carried over from the ten
    // fast frames would show here as a burst.
    EXPECT_LE(w.GetEngine().FixedStepCount() - before, 1);
}

// ---------------------------------------------------------------- routines

namespace CoreTests {
class Runner : public Behaviour {
public:
    // A reference to the shared log, which lets the tests compare routine entries without asking
    // the component for them.
    std::vector<std::string>& log = g_log;
    // Waits a frame before throwing, so the exception arises while the engine resumes the routine
    // and not inside the StartRoutine call.
    Routine Failing() {
        log.push_back("before");
        co_await Wait::NextFrame();
        throw InvalidOperationException("routine failed");
    }
    Routine Outer() {
        co_await Failing();
        log.push_back("outer goes on");  // never: the nested failure ends the caller too
    }
    // The entry after DestroyImmediate is written through this component, so the step relies on
    // its memory lasting at least until the next wait.
    Routine DestroysItsObject() {
        co_await Wait::NextFrame();
        DestroyImmediate(GetSceneObject());
        log.push_back("after destroy");  // the rest of this step still runs
        co_await Wait::NextFrame();
        log.push_back("never");
    }
    // Stopping takes effect at the next wait: the statements up to the co_await still run, and
    // those after it do not.
    Routine StopsItself() {
        StopAllRoutines();
        log.push_back("after stop");
        co_await Wait::EndOfFrame();
        log.push_back("never");
    }
    Routine Child() {
        co_await Wait::Seconds(10.0f);
        log.push_back("never");
    }
    Routine Parent() {
        co_await Child();
        log.push_back("never");
    }
    // The condition is called by the engine while it polls, outside the body of the routine, so
    // its exception takes another way than the one thrown in Failing.
    Routine BadCondition() {
        co_await Wait::Until([]() -> bool { throw InvalidOperationException("condition failed"); });
        log.push_back("never");
    }
};
}  // namespace CoreTests

TEST_F(ReentrancyTest, RoutinesThatFailStopOrDestroyTheirHost) {
    World w;
    auto host = [](const char* name) { return SceneObject::Create(name)->AddComponent<Runner>(); };
    Runner* failing = host("Failing");
    failing->StartRoutine(failing->Outer());
    Runner* stopping = host("Stopping");
    // The handle is finished as soon as StartRoutine returns, which shows that a routine runs up
    // to its first wait inside that call.
    EXPECT_FALSE(stopping->StartRoutine(stopping->StopsItself()).IsRunning());
    Runner* waiting = host("Waiting");
    auto parent = waiting->StartRoutine(waiting->Parent());
    auto bad = failing->StartRoutine(failing->BadCondition());
    w.Step(3);
    // One entry for the whole chain: the failure passes from the nested routine to Outer without
    // being reported a second time.
    EXPECT_EQ(w.CountLogs("InvalidOperationException: routine failed"), 1);
    EXPECT_EQ(w.CountLogs("InvalidOperationException: condition failed"), 1);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(parent.IsRunning());
    // Three frames are far short of the ten seconds Child waits for. Stopping the parent has to
    // end the child too, or the running count below would not drop to zero.
    waiting->StopRoutine(parent);  // stopped while its nested routine waits
    EXPECT_FALSE(parent.IsRunning());
    EXPECT_EQ(w.GetEngine().RunningRoutineCount(), 0u);
    EXPECT_EQ(g_log, (std::vector<std::string>{"before", "after stop"}));

    g_log.clear();
    Runner* doomed = host("Doomed");
    doomed->StartRoutine(doomed->DestroysItsObject());
    w.Step(3);
    // The entry after the second wait is missing, since the routine ended together with its
    // object.
    EXPECT_EQ(g_log, (std::vector<std::string>{"after destroy"}));
    EXPECT_EQ(w.GetEngine().RunningRoutineCount(), 0u);
}
