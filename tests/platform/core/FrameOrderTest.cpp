// One frame, with something waiting at every point of it, runs them in the fixed order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/services/ServiceClock.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace FrameTests {

// Hooks, handlers, routines and ticks all append here, so one list shows their order across the
// engine. It outlives the World, which is why the test clears it before the frame it measures.
std::vector<std::string> g_order;

class Ticker : public Behaviour {
public:
    void Start() override { g_order.push_back("Start"); }
    void FixedUpdate() override { g_order.push_back("FixedUpdate"); }
    void Update() override { g_order.push_back("Update"); }
    void LateUpdate() override { g_order.push_back("LateUpdate"); }
    void OnDestroy() override { g_order.push_back("destroy"); }
    // The name is taken by value because the routine goes on after the call has returned; a
    // reference to the caller's temporary string would dangle by then. It is recorded after the
    // wait, so the entry marks the moment the routine resumes.
    Routine Waits(WaitKind kind, std::string name) {
        if (kind == WaitKind::FixedUpdate) co_await Wait::FixedUpdate();
        else if (kind == WaitKind::EndOfFrame) co_await Wait::EndOfFrame();
        else co_await Wait::NextFrame();
        g_order.push_back(name);
    }
};

}  // namespace FrameTests

using namespace FrameTests;

TEST(FrameOrderTest, EveryPhaseRunsInItsPlace) {
    World::Options options;
    options.dt = 0.02f;  // one fixed step a frame
    World w(options);
    Engine& e = w.GetEngine();
    for (auto [phase, name] : {std::pair{EnginePhase::Input, "input"}, {EnginePhase::Physics, "physics"},
                               {EnginePhase::Media, "media"}, {EnginePhase::Render, "render"},
                               {EnginePhase::Gui, "gui"}})
        e.AddPhaseHook(phase, [name = std::string(name)] { g_order.push_back(name); });
    SceneManager::RegisterSceneBuilder("next", [](Scene&) {});
    // The subscription is kept so that the last line can remove it. SceneLoaded is not tied to
    // this World object, and a handler left on it would go on writing to the list.
    auto sub = SceneManager::SceneLoaded.Add([](Scene*, LoadSceneMode) { g_order.push_back("scene"); });

    auto* t = SceneObject::Create("T")->AddComponent<Ticker>();
    w.Step();  // Start, and the first frame of everything else
    // This one gets a step of its own so that its Start is over before the measured frame.
    auto* doomed = SceneObject::Create("Doomed")->AddComponent<Ticker>();
    w.Step();
    // Everything is queued in an order unlike the expected one: the end of frame routine is
    // started first yet resumes last of the three. The result therefore shows the phases and not
    // the order of queuing.
    t->StartRoutine(t->Waits(WaitKind::EndOfFrame, "endOfFrame"));
    t->StartRoutine(t->Waits(WaitKind::NextFrame, "nextFrame"));
    t->StartRoutine(t->Waits(WaitKind::FixedUpdate, "fixedRoutine"));
    e.Post([] { g_order.push_back("posted"); });
    // A delay of 0 still waits for the next step; it does not run at once.
    Services::ServiceClock::Later(0.0f, [] { g_order.push_back("service"); });
    // Destruction is put off to the end of the frame, so "destroy" follows "endOfFrame". The scene
    // asked for on the next line comes after even that.
    Destroy(doomed->GetSceneObject());
    SceneManager::LoadScene("next", LoadSceneMode::Additive);
    g_order.clear();
    w.Step();
    // The doomed ticker is still alive through the frame, so each tick shows up twice.
    const std::vector<std::string> expected = {"input",      "posted",       "service",    "FixedUpdate", "FixedUpdate",
                                               "physics",    "fixedRoutine", "Update",     "Update",      "nextFrame",
                                               "media",      "LateUpdate",   "LateUpdate", "render",      "gui",
                                               "endOfFrame", "destroy",      "scene"};
    EXPECT_EQ(g_order, expected);
    SceneManager::SceneLoaded.Remove(sub);
}
