/*
 * Checks how a custom follower passes timeline time on to scripts on the same object: a one-time
 * event in cycle mode Once, a stream of local times in the other modes. The probes record what
 * they receive, and Timeline supplies the world, the controller and a way to step to a global
 * time. Scripts are attached before Load, which initialises them, and a reset initialises them
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

using namespace Thornquill::CurveRuntime;
using Platform::SceneObject;
using Platform::Testing::World;

namespace {

class EventProbe : public Platform::Behaviour, public ICustomFollowerEvent {
public:
    int inits = 0;
    std::vector<float> firedAt;
    void OnInit() override { ++inits; }
    // Records the global time of the tick that fired the event, so a case can tell which of its
    // steps it was.
    void OnEvent() override { firedAt.push_back(GetComponent<CustomFollower>()->FollowerController()->GlobalTime()); }
};

class UpdateProbe : public Platform::Behaviour, public ICustomFollowerUpdate {
public:
    int inits = 0;
    std::vector<float> updates;
    void OnInit() override { ++inits; }
    void OnUpdate(float t) override { updates.push_back(t); }
};

struct Timeline {
    World w;
    SceneObject* level = SceneObject::Create("Level");
    FollowerController* controller = level->AddComponent<FollowerController>();

    CustomFollower* Add(const char* name, float start, float end, CycleMode mode) {
        auto* f = SceneObject::Create(name, level->GetTransform())->AddComponent<CustomFollower>();
        f->SetCycleMode(mode);
        f->SetStartTime(start);
        f->SetEndTime(end);
        return f;
    }
    void At(float global) {
        // The controller only takes note of the time here; scripts are called during the step.
        controller->SetGlobalTime(global);
        w.Step();
    }
};

// Marks a reload within a list of times. It is negative, so it cannot be mistaken for one of the
// global times in the cases.
constexpr float c_reload = -1.0f;

TEST(CustomFollowerTest, TheOneTimeEventFiresOncePerLoadAtTheMiddleOfTheSpan) {
    struct Case {
        float start, end;
        std::vector<float> timeline;  // c_reload: the level reloads (reset at time 0)
        std::vector<float> firedAt;
    };
    const Case cases[] = {
        {20, 30, {10, 20, 24, 25, 25.5f, 26, 30, 40}, {25.5f}},
        {20, 30, {26, 10, 26}, {26}},
        {20, 30, {26, c_reload, 26}, {26, 26}},
        // A zero span is at 1 as soon as the timeline passes it.
        {20, 20, {19, 20, 20.2f, 20.4f}, {20.2f}},
        {20, 20, {19, 21}, {}},
        // A resume more than half a second past the end leaves the event behind.
        {20, 30, {c_reload, 31}, {}},
        {20, 30, {c_reload, 30.4f}, {30.4f}},
    };
    for (const auto& c : cases) {
        Timeline t;
        CustomFollower* f = t.Add("Checkpoint", c.start, c.end, CycleMode::Once);
        auto* probe = f->GetSceneObject()->AddComponent<EventProbe>();
        t.controller->Load({t.level});
        int loads = 1;
        for (float global : c.timeline) {
            if (global == c_reload) {
                // Clear drops the followers but keeps the roots, so OnReset can collect them again
                // from time 0 and initialise the scripts once more.
                t.controller->Clear();
                t.controller->OnReset();
                ++loads;
            } else {
                t.At(global);
            }
        }
        EXPECT_EQ(probe->firedAt, c.firedAt) << c.start << ".." << c.end << ", case with " << c.timeline.size() << " steps";
        EXPECT_EQ(probe->inits, loads);
    }
}

TEST(CustomFollowerTest, UpdateScriptsReceiveEveryChangeOfTheLocalTime) {
    Timeline t;
    CustomFollower* f = t.Add("Fade", 0, 10, CycleMode::Custom);
    auto* first = f->GetSceneObject()->AddComponent<UpdateProbe>();
    auto* second = f->GetSceneObject()->AddComponent<UpdateProbe>();
    t.controller->Load({t.level});
    for (float global : {5.0f, 10.0f, 12.0f, 15.0f, 2.0f}) t.At(global);
    // The local time stays at 1 for 10, 12 and 15, so only the first of them is reported. Jumping
    // back to 2 is a change again.
    EXPECT_EQ(first->updates, (std::vector<float>{0.5f, 1.0f, 0.2f}));
    EXPECT_EQ(second->updates, first->updates);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(f->CycleDuration(), 0.0f);
    EXPECT_TRUE(t.w.Errors().empty());
}

TEST(CustomFollowerTest, ScriptsOfTheWrongKindAreLoggedAndIgnored) {
    Timeline t;
    CustomFollower* once = t.Add("Event", 0, 10, CycleMode::Once);
    auto* misplacedUpdate = once->GetSceneObject()->AddComponent<UpdateProbe>();
    CustomFollower* twice = t.Add("Process", 0, 10, CycleMode::Twice);
    auto* misplacedEvent = twice->GetSceneObject()->AddComponent<EventProbe>();
    t.controller->Load({t.level});
    EXPECT_TRUE(t.w.HasLog("A ICustomFollowerUpdate can only be registered with cylce mode != once, but was registered on Level.Event"));
    EXPECT_TRUE(t.w.HasLog(
        "A ICustomFollowerEvent can only be registered with cylce mode once, but was registered on Level.Process with cycle mode Twice"));
    // At 8 of 10 seconds a registered event would have fired and a registered update would have
    // received 0.8, so silence shows that neither script was taken on.
    t.At(8);
    EXPECT_EQ(misplacedUpdate->inits, 0);
    EXPECT_TRUE(misplacedUpdate->updates.empty());
    EXPECT_EQ(misplacedEvent->inits, 0);
    EXPECT_TRUE(misplacedEvent->firedAt.empty());
    // One line per initialisation.
    t.controller->OnReset();
    EXPECT_EQ(t.w.CountLogs(
                  "A ICustomFollowerEvent can only be registered with cylce mode once, but was registered on Level.Process with cycle mode Twice"),
              2);
}

}  // namespace
