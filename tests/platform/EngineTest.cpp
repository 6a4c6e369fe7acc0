/*
 * Drives the engine frame by frame through a test World and checks life cycle order, searches,
 * transforms, routines, time, cameras and content read from JSON. Small behaviours record what the
 * engine does to them, in the shared g_events list, in a log the test hands over or in plain
 * counters, and the tests compare the record after each step. EngineTest empties g_events before
 * every test. ContentTest adds a temporary content folder, whose files a test writes before it
 * creates the World that reads them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Instantiate.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace EngineTests {

// A global, since scene files and clones create recorders without the test being able to hand them
// a list. Tests also clear it midway to look at one phase alone.
std::vector<std::string> g_events;

// Writes "label.Event" for each callback. The label is read when the callback runs, so a label set
// in code after AddComponent shows from the next event on, while one from a scene file is already
// there in Awake.
class Recorder : public Behaviour {
public:
    std::string label = "r";
    void Fields(FieldVisitor& v) override { v("label", label); }
    void Awake() override { g_events.push_back(label + ".Awake"); }
    void OnEnable() override { g_events.push_back(label + ".OnEnable"); }
    void Start() override { g_events.push_back(label + ".Start"); }
    void Update() override { g_events.push_back(label + ".Update"); }
    void OnDisable() override { g_events.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(label + ".OnDestroy"); }
};

// Has references to an object, a component and a transform, a list of references and plain values,
// so one component covers what loading and cloning must fill in. The names given in Fields are the
// keys used in the JSON. The defaults 0 and 1.5 differ from the values the files set, which shows
// whether a field was really read.
class Linker : public Behaviour {
public:
    Ref<SceneObject> target;
    Ref<Recorder> recorder;
    Ref<Transform> child;
    std::vector<Ref<Recorder>> many;
    int count = 0;
    float speed = 1.5f;
    Vector3 offset{0.0f};
    void Fields(FieldVisitor& v) override {
        v("target", target);
        v("recorder", recorder);
        v("child", child);
        v("many", many);
        v("count", count);
        v("speed", speed);
        v("offset", offset);
    }
};

// Holds an asset by shared pointer, not by Ref: a clone is expected to point to the same asset
// rather than to a copy.
class AssetHolder : public Behaviour {
public:
    std::shared_ptr<TextAsset> text;
    void Fields(FieldVisitor& v) override { v("text", text); }
};

// Counts before it throws, so the counter tells how often Update was entered although it never
// returns normally.
class Thrower : public Behaviour {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw InvalidOperationException("boom");
    }
};

}  // namespace EngineTests

// Registration lets scene files create these types by name, with a dot in place of the colons:
// "EngineTests.Recorder". Thrower and Runner are added from code alone and do without it.
VELKORIA_COMPONENT(EngineTests::Recorder);
VELKORIA_COMPONENT(EngineTests::Linker);
VELKORIA_COMPONENT(EngineTests::AssetHolder);

using namespace EngineTests;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
};

TEST_F(EngineTest, LifecycleOrderAcrossFrames) {
    World w;
    SceneObject* o = SceneObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    r->label = "a";  // set after Awake; later events use it
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_events.clear();
    w.Step();
    // Start waits for the first frame and comes right before the first Update, not inside
    // AddComponent.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "a.Update"}));
    g_events.clear();
    r->SetEnabled(false);
    // The frame spent disabled leaves no Update in the list, and enabling again does not repeat
    // Awake or Start.
    w.Step();
    r->SetEnabled(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
    g_events.clear();

    // deferred destroy: alive until the end of the frame
    Ref<Recorder> ref(r);
    // Destroy just marks the object. The coming frame still updates it, and OnDisable and
    // OnDestroy follow after that Update.
    Destroy(o);
    EXPECT_TRUE(ref);
    w.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(EngineTest, InactiveObjectsWakeWhenActivatedAndDestroyImmediate) {
    World w;
    SceneObject* parent = SceneObject::Create("P");
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("C", parent->GetTransform());
    auto* r = child->AddComponent<Recorder>();
    r->SetEnabled(false);
    EXPECT_TRUE(g_events.empty());  // not active in the hierarchy: no Awake yet
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake"}));  // disabled: Awake only
    Ref<SceneObject> cref(child);
    // Destroying the parent takes the child along at once, so the reference is empty before any
    // frame is stepped.
    DestroyImmediate(parent);
    EXPECT_FALSE(cref);
    EXPECT_EQ(g_events.back(), "r.OnDestroy");
    w.Step();  // nothing dangles
}

TEST_F(EngineTest, AComponentsNameIsItsObjectsNameBothWays) {
    World w;
    SceneObject* o = SceneObject::Create("Ship");
    auto* r = o->AddComponent<Recorder>();
    // A component keeps no name of its own: the call renames the object, and the transform reads
    // the same name.
    r->SetName("Hull");
    EXPECT_EQ(r->Name(), "Hull");
    EXPECT_EQ(o->Name(), "Hull");
    EXPECT_EQ(o->GetTransform()->Name(), "Hull");
    o->SetName("Wreck");
    EXPECT_EQ(r->Name(), "Wreck");
}

TEST_F(EngineTest, ExceptionInUpdateIsLoggedAndFrameGoesOn) {
    World w;
    auto* t = SceneObject::Create("T")->AddComponent<Thrower>();
    auto* r = SceneObject::Create("R")->AddComponent<Recorder>();
    (void)r;
    // Both frames reach both behaviours. An exception ends that one Update call; it neither
    // disables the thrower nor keeps later objects from updating.
    w.Step(2);
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.Update"), 2);
    EXPECT_TRUE(w.HasLogContaining("InvalidOperationException: boom"));
}

TEST_F(EngineTest, ActiveOnlySearchSkipsInactiveDescendantsButSearchesStart) {
    World w;
    SceneObject* root = SceneObject::Create("Root");
    root->AddComponent<Recorder>();
    SceneObject* a = SceneObject::Create("A", root->GetTransform());
    a->AddComponent<Recorder>();
    SceneObject* off = SceneObject::Create("Off", root->GetTransform());
    off->AddComponent<Recorder>();
    SceneObject::Create("Below", off->GetTransform())->AddComponent<Recorder>();
    off->SetActive(false);
    root->SetActive(false);
    // Below the start object each child's own active flag decides. A counts although its inactive
    // parent keeps it from being active in the hierarchy; Off is switched off itself, so it is
    // left out together with Below.
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);  // root itself and A
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 4u);
    EXPECT_EQ(off->GetComponentsInChildren<Recorder>().size(), 2u);  // start object always searched
    // The global search goes by activity in the hierarchy instead, and with Root off none of the
    // four passes.
    EXPECT_EQ(FindAllOfType<Recorder>().size(), 0u);
    EXPECT_EQ(FindAllOfType<Recorder>(true).size(), 4u);
}

TEST_F(EngineTest, TransformHierarchyKeepsWorldPlacement) {
    World w;
    SceneObject* p = SceneObject::Create("P");
    p->GetTransform()->SetPosition({10, 0, 0});
    p->GetTransform()->SetRotation(Euler(0, 90, 0));
    p->GetTransform()->SetLocalScale({2, 2, 2});
    SceneObject* c = SceneObject::Create("C");
    c->GetTransform()->SetPosition({10, 0, 4});
    // SetParent keeps the world position by default, so the local one is recomputed. The parent's
    // turn maps local x to world -z, and its scale halves distances: 4 along world z becomes -2
    // along local x.
    c->GetTransform()->SetParent(p->GetTransform());
    Vector3 pos = c->GetTransform()->Position();
    EXPECT_NEAR(pos.z, 4, 1e-4);
    EXPECT_NEAR(c->GetTransform()->LocalPosition().x, -2, 1e-4);  // (0,0,4) world is 2 units along -x locally
    SceneObject* d = SceneObject::Create("D");
    // With false the local values are kept and the world position follows from them: local (0,0,1)
    // doubles to 2, turns to world +x and is added to the parent's 10, giving 12.
    d->GetTransform()->SetParent(p->GetTransform(), false);
    d->GetTransform()->SetLocalPosition({0, 0, 1});
    EXPECT_NEAR(d->GetTransform()->Position().x, 12, 1e-4);
    EXPECT_EQ(p->GetTransform()->Find("D"), d->GetTransform());
    EXPECT_EQ(d->GetTransform()->GetSiblingIndex(), 1);
    // The same path backwards: 12 - 10 = 2, halved by the scale, is 1 along local z.
    Vector3 local = p->GetTransform()->InverseTransformPoint(Vector3(12, 0, 0));
    EXPECT_NEAR(local.z, 1, 1e-4);
    // LookAt aims in world space, so the parent's quarter turn does not show in Forward.
    d->GetTransform()->LookAt(Vector3(12, 0, 10));
    EXPECT_NEAR(d->GetTransform()->Forward().z, 1, 1e-4);
}

// ---------------------------------------------------------------- routines

namespace EngineTests {
// Routines that write their progress to the test's list. The log pointer must be set before Child,
// Main or EndOfFrame is started, because they write through it unchecked.
class Runner : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    Routine Child(std::string name) {
        log->push_back(name + ".begin");
        co_await Wait::NextFrame();
        log->push_back(name + ".end");
    }
    Routine Main() {
        log->push_back("main.begin");
        // Awaiting another routine runs it to its end before Main goes on. No frame is lost on
        // either side: the child begins at once, and Main resumes in the same frame in which the
        // child ends.
        co_await Child("child");
        log->push_back("main.afterChild");
        co_await Wait::Seconds(1.0f);
        log->push_back("main.afterSecond");
    }
    Routine EndOfFrame(std::string name) {
        co_await Wait::EndOfFrame();
        log->push_back(name);
    }
    // Counts before it waits, so starting it adds one at once and each later frame adds another.
    // It never ends by itself and has to be stopped from outside.
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await Wait::NextFrame();
        }
    }
};
}  // namespace EngineTests

TEST_F(EngineTest, RoutinesNestAndWaitInOrder) {
    World w;
    std::vector<std::string> log;
    auto* r = SceneObject::Create("R")->AddComponent<Runner>();
    r->log = &log;
    auto h = r->StartRoutine(r->Main());
    EXPECT_EQ(log, (std::vector<std::string>{"main.begin", "child.begin"}));  // synchronous to first wait
    w.Step();
    EXPECT_EQ(log.back(), "main.afterChild");
    // The second is counted from the frame in which Main passed the child: after 0.9 s it still
    // waits, after 1.1 s it has gone on and ended.
    w.StepSeconds(0.9f);
    EXPECT_EQ(log.back(), "main.afterChild");
    w.StepSeconds(0.2f);
    EXPECT_EQ(log.back(), "main.afterSecond");
    EXPECT_FALSE(h.IsRunning());

    log.clear();
    // Both wait for the end of the same frame and are resumed in the order they were started.
    r->StartRoutine(r->EndOfFrame("first"));
    r->StartRoutine(r->EndOfFrame("second"));
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

namespace EngineTests {
// Takes the kind of wait as a function pointer, so one table can cover game time and real time.
// The counter rises only once the wait is over.
Routine WaitThen(Wait::Awaiter (*wait)(float), float seconds, int* resumed) {
    co_await wait(seconds);
    ++*resumed;
}
}  // namespace EngineTests

TEST_F(EngineTest, WaitsThatCouldNeverEndResumeAtTheNextFrame) {
    struct Case {
        Wait::Awaiter (*wait)(float);
        float seconds;
        const char* error;
    };
    const Case cases[] = {
        {Wait::Seconds, NAN, "Wait time must be a finite number of seconds, got nan"},
        {Wait::Seconds, INFINITY, "Wait time must be a finite number of seconds, got inf"},
        {Wait::RealSeconds, INFINITY, "Wait time must be a finite number of seconds, got inf"},
        {Wait::RealSeconds, NAN, "Wait time must be a finite number of seconds, got nan"},
    };
    // No clock ever reaches infinity, and every comparison with NaN is false, so such a wait taken
    // as given would hang its routine. Each case has a fresh World, which keeps the log count to
    // that case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        World w;
        auto* r = SceneObject::Create("R")->AddComponent<Runner>();
        int resumed = 0;
        r->StartRoutine(EngineTests::WaitThen(c.wait, c.seconds, &resumed));
        // The error is logged as the routine enters the wait, before a frame has run; the routine
        // itself goes on one frame later.
        EXPECT_EQ(w.CountLogs(c.error), 1);
        EXPECT_EQ(resumed, 0);
        w.Step();
        EXPECT_EQ(resumed, 1);
    }
}

TEST_F(EngineTest, RoutinesStopWithTheirObjectNotWithADisabledBehaviour) {
    World w;
    int counter = 0;
    auto* r = SceneObject::Create("R")->AddComponent<Runner>();
    r->StartRoutine(r->Forever(&counter));
    w.Step(2);
    // One count at the start and one for each of the two frames.
    EXPECT_EQ(counter, 3);
    r->SetEnabled(false);
    w.Step(2);
    EXPECT_EQ(counter, 5);  // disabling the behaviour does not stop it
    r->GetSceneObject()->SetActive(false);
    w.Step(2);
    EXPECT_EQ(counter, 5);
    // Activating the object again does not revive the routine that stopped with it; the counts
    // from here on come from new ones.
    r->GetSceneObject()->SetActive(true);
    r->SetEnabled(true);
    auto h = r->StartRoutine(r->Forever(&counter));
    r->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    r->StartRoutine(r->Forever(&counter));
    Destroy(r->GetSceneObject());
    w.Step(3);
    // From 5, the start that is stopped at once adds one, the second start another, and the frame
    // that ends in the destroy a third: 5 + 1 + 1 + 1 = 8.
    EXPECT_EQ(counter, 8);  // one more step in the frame before the deferred destroy
    EXPECT_EQ(w.GetEngine().RunningRoutineCount(), 0u);
}

TEST_F(EngineTest, TimeScaleAndFixedSteps) {
    World w;
    Time::SetTimeScale(0.5f);
    int before = w.GetEngine().FixedStepCount();
    w.StepSeconds(1.0f);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5f, 1e-3);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0f, 1e-3);
    // One second at half speed is 0.5 s of game time, and 25 fixed steps in it are 0.02 s each.
    // Fixed steps thus follow the scaled clock; the tolerance allows for a step on the border.
    EXPECT_NEAR(w.GetEngine().FixedStepCount() - before, 25, 1);
    Time::SetTimeScale(-1.0f);
    // A negative scale is refused and the former value stays.
    EXPECT_EQ(Time::TimeScale(), 0.5f);
}

// ---------------------------------------------------------------- content

class ContentTest : public EngineTest {
protected:
    // Hides the base SetUp, so it has to call it to clear the events. The process id keeps test
    // programs running side by side apart. The folders are made here because Write opens files but
    // creates no directories.
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("velkoria-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "Resources" / "General");
        Write("project.json", "{}");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the file is complete when a
    // World reads it next.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    World::Options Opts() {
        World::Options o;
        o.contentPath = dir.string();
        return o;
    }
    std::filesystem::path dir;
};

TEST_F(ContentTest, SceneReferencesResolveAndInstancesRemapThem) {
    // References are written as paths from the scene's root. A plain path is enough where the
    // field's type tells which component is meant, as "recorder" shows; the longer form names the
    // component. Some point to objects further down, so they can be resolved only once the tree
    // exists.
    Write("scenes/level.json", R"({"objects": [
      {"name": "Root", "components": [{"type": "EngineTests.Recorder", "fields": {"label": "root"}}],
       "children": [
        {"name": "Holder", "components": [{"type": "EngineTests.Linker", "fields": {
            "target": "Root/Holder/Inner", "recorder": "Root", "child": "Root/Holder/Inner",
            "many": ["Root", {"path": "Root/Holder/Inner", "component": "EngineTests.Recorder"}],
            "count": 3, "offset": [1, 2, 3]}}],
         "children": [{"name": "Inner", "position": [0, 0, 5],
            "components": [{"type": "EngineTests.Recorder", "fields": {"label": "inner"}}]}]}
       ]}
    ]})");
    World w(Opts());
    ASSERT_NE(w.LoadScene("level"), nullptr);
    EXPECT_TRUE(w.Errors().empty());
    SceneObject* holder = SceneObject::Find("Root/Holder");
    ASSERT_NE(holder, nullptr);
    auto* l = holder->GetComponent<Linker>();
    ASSERT_TRUE(l->target);
    EXPECT_EQ(l->target->Name(), "Inner");
    EXPECT_EQ(l->recorder->label, "root");
    EXPECT_EQ(l->many.size(), 2u);
    EXPECT_EQ(l->many[1]->label, "inner");
    EXPECT_EQ(l->count, 3);
    EXPECT_EQ(l->offset, Vector3(1, 2, 3));
    // Awake ran after every reference was set
    EXPECT_EQ(g_events[0], "root.Awake");

    // cloning the Holder twice: references inside follow the clone, the one outside is kept
    for (int i = 0; i < 2; ++i) {
        // The second round clones the same source again, which works only if remapping the first
        // clone left the source's own references alone.
        SceneObject* copy = Instantiate(holder);
        auto* cl = copy->GetComponent<Linker>();
        EXPECT_EQ(copy->Name(), "Holder(Clone)");
        EXPECT_EQ(cl->target.Get(), copy->GetTransform()->Find("Inner")->GetSceneObject());
        EXPECT_EQ(cl->child.Get(), copy->GetTransform()->Find("Inner"));
        EXPECT_EQ(cl->recorder.Get(), l->recorder.Get());
        EXPECT_EQ(cl->many[1].Get(), copy->GetTransform()->Find("Inner")->GetSceneObject()->GetComponent<Recorder>());
        EXPECT_EQ(cl->count, 3);
    }
}

TEST_F(EngineTest, ClonesShareAssetsMadeInCode) {
    World w;
    auto* h = SceneObject::Create("H")->AddComponent<AssetHolder>();
    h->text = std::make_shared<TextAsset>("made", "in code");
    SceneObject* copy = Instantiate(h->GetSceneObject());
    // Equal shared pointers mean the very same asset. It has no file behind it, and cloning must
    // not report that as an error.
    EXPECT_EQ(copy->GetComponent<AssetHolder>()->text, h->text);
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(ContentTest, TemplatesInstantiateWithOverrides) {
    // Paths inside a template start at its own root, "Enemy/Eye", and still resolve in the scene
    // where the instance is called "Enemy 1".
    Write("Resources/General/Enemy.json", R"({"name": "Enemy", "components": [
        {"type": "EngineTests.Linker", "fields": {"target": "Enemy/Eye", "speed": 2}}],
        "children": [{"name": "Eye"}]})");
    Write("scenes/level.json", R"({"objects": [
        {"template": "General/Enemy", "name": "Enemy 1", "position": [0, 0, 40],
         "fields": {"EngineTests.Linker": {"count": 7}}}]})");
    World w(Opts());
    w.LoadScene("level");
    // The message after the macro is evaluated on failure only, so an empty error list is never
    // indexed.
    EXPECT_TRUE(w.Errors().empty()) << w.Errors()[0];
    SceneObject* e = SceneObject::Find("Enemy 1");
    ASSERT_NE(e, nullptr);
    auto* l = e->GetComponent<Linker>();
    // Values come in layers: count 7 from the scene's override, speed 2 from the template, which
    // replaces the default 1.5 of the class.
    EXPECT_EQ(l->count, 7);
    EXPECT_EQ(l->speed, 2.0f);
    EXPECT_EQ(l->target->Name(), "Eye");
    EXPECT_EQ(e->GetTransform()->Position().z, 40.0f);

    auto tpl = Resources::Load<Template>("General/Enemy");
    ASSERT_TRUE(tpl);
    SceneObject* a = Instantiate(tpl);
    SceneObject* b = Instantiate(tpl);
    // Each instance refers to its own Eye, not to one shared through the template.
    EXPECT_NE(a->GetComponent<Linker>()->target.Get(), b->GetComponent<Linker>()->target.Get());
    // A path that climbs out of the resource folder gives null and a log entry.
    EXPECT_EQ(Resources::Load<Template>("../secret"), nullptr);
    EXPECT_TRUE(w.HasLogContaining("refused the path"));
}

TEST_F(ContentTest, BadContentIsLoggedNotFatal) {
    Write("scenes/broken.json", R"({"objects": [ {"name": "A", )");
    Write("scenes/odd.json", R"({"objects": [
        {"name": "A", "layer": "NoSuchLayer", "components": [
            {"type": "No.Such.Type"},
            {"type": "EngineTests.Linker", "fields": {"count": "three", "bogus": 1, "target": "A/Missing"}}]},
        {"template": "General/Missing"}]})");
    World w(Opts());
    // A file that cannot be parsed still gives a scene, whereas a missing file gives null, as the
    // check near the end shows.
    EXPECT_NE(w.LoadScene("broken"), nullptr);
    EXPECT_TRUE(w.HasLogContaining("malformed JSON"));
    // One load reports all six mistakes, so each is logged and passed over without giving up the
    // rest. A and its Linker are still built, and count keeps its default 0.
    w.LoadScene("odd");
    EXPECT_TRUE(w.HasLogContaining("unknown layer 'NoSuchLayer'"));
    EXPECT_TRUE(w.HasLogContaining("unknown component type 'No.Such.Type'"));
    EXPECT_TRUE(w.HasLogContaining("field 'count' has the wrong kind"));
    EXPECT_TRUE(w.HasLogContaining("unknown field 'bogus'"));
    EXPECT_TRUE(w.HasLogContaining("dangling reference 'A/Missing'"));
    EXPECT_TRUE(w.HasLogContaining("missing template 'General/Missing'"));
    auto* l = SceneObject::Find("A")->GetComponent<Linker>();
    EXPECT_EQ(l->count, 0);
    EXPECT_EQ(w.LoadScene("nothing-here"), nullptr);
    w.Step(2);
}

TEST_F(ContentTest, SingleLoadsReplaceScenesAndKeepPersistentObjects) {
    Write("scenes/one.json", R"({"objects": [{"name": "One"}]})");
    Write("scenes/two.json", R"({"objects": [{"name": "Two"}]})");
    World w(Opts());
    w.LoadScene("one");
    SceneObject* keeper = SceneObject::Create("Keeper");
    KeepAcrossSceneLoads(keeper);
    Ref<SceneObject> one(SceneObject::Find("One"));
    int loaded = 0;
    // Adds one just for the scene named "two", so loads of other scenes do not disturb the count.
    SceneManager::SceneLoaded.Add([&](Scene* s, LoadSceneMode) { loaded += s->Name() == "two"; });
    SceneManager::LoadScene("two");
    EXPECT_TRUE(one);  // applied at the end of the frame
    w.Step();
    EXPECT_FALSE(one);
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(SceneObject::Find("Keeper"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "two");
    // An additive load leaves "two" in place. The operation is done after the next frame, not at
    // the call.
    auto op = SceneManager::LoadSceneAsync("one", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->IsDone());
    w.Step();
    EXPECT_TRUE(op->IsDone());
    // The two are "two" and "one"; the place where Keeper lives on is not counted as a scene.
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    SceneManager::UnloadSceneAsync("two");
    w.Step();
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    // "two" was the active scene, so unloading it hands that role to the one that is left.
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "one");
}

TEST_F(EngineTest, CameraConversionsAndMain) {
    World w;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* cam = w.CreateMainCamera();
    EXPECT_EQ(Camera::Main(), cam);
    cam->GetTransform()->SetPosition({0, 0, -10});
    Vector3 v = cam->WorldToViewportPoint({0, 0, 0});
    // The camera stands 10 units behind the origin and looks along +z: the point falls in the
    // middle of the view, and z is its distance from the camera.
    EXPECT_NEAR(v.x, 0.5f, 1e-5);
    EXPECT_NEAR(v.y, 0.5f, 1e-5);
    EXPECT_NEAR(v.z, 10.0f, 1e-4);
    // Any point in view must survive the way to world space and back; this one lies off centre, so
    // swapped or mirrored axes would show.
    Vector3 world = cam->ViewportToWorldPoint({0.8f, 0.3f, 25.0f});
    Vector3 back = cam->WorldToViewportPoint(world);
    EXPECT_NEAR(back.x, 0.8f, 1e-4);
    EXPECT_NEAR(back.y, 0.3f, 1e-4);
    Vector3 screen = cam->WorldToScreenPoint({0, 0, 0});
    // Half of a screen 1920 pixels wide.
    EXPECT_NEAR(screen.x, 960.0f, 1e-2);
    // right of centre is +x
    EXPECT_GT(cam->WorldToViewportPoint({1, 0, 0}).x, 0.5f);
    cam->SetEnabled(false);
    // A disabled camera no longer counts as the main one, even though its object lives on.
    EXPECT_EQ(Camera::Main(), nullptr);
}
