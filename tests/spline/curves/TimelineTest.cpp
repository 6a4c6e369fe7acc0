/*
 * Checks the timing shared by followers and the controller that drives them. A probe derived from
 * the follower base records the local times it is given, so the tests can count updates as well as
 * check values. Time flows from the controller's global time through a tick to each follower's
 * local time, and an update follows only where that local time changed or was forced. End times
 * flow the other way, from the followers to the controller, and back to followers in Max mode. The
 * remaining tests cover the looping clock and the event of the main container.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/runtime/Application.h"
#include "platform/testing/World.h"
#include "spline/curves/BasicFollower.h"
#include "spline/curves/DefaultTimeController.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"

using namespace Thornquill::CurveRuntime;
using Platform::SceneObject;
using Platform::Testing::World;

namespace {

// Records what the timeline asks of it.
class Probe : public BasicFollower {
public:
    std::vector<float> updates;
    int inits = 0;
    void UpdateFollower(float time) override { updates.push_back(time); }
    float CycleDuration() const override { return 0.0f; }
    void OnInit() override { ++inits; }
    // Stores the end without the setter's checks, as a scene file does.
    void StoreTiming(float start, float end, Thornquill::CurveRuntime::CycleMode mode) {
        // The start goes first because its setter raises an end that lies before it. For the span
        // 5 to 0, writing the end first would turn it into 5.
        SetStartTime(start);
        SetEndTimeField(end);
        SetCycleMode(mode);
    }
};

Probe* AddProbe(const char* name, float start, float end, CycleMode mode = CycleMode::Custom,
                Platform::Transform* parent = nullptr) {
    auto* probe = SceneObject::Create(name, parent)->AddComponent<Probe>();
    probe->StoreTiming(start, end, mode);
    return probe;
}

TEST(FollowerLocalTimeTest, LocalTimeOverTheSpan) {
    World w;
    struct Case {
        float start, end, global, local;
    };
    const Case cases[] = {
        {10, 20, 5, 0},         {10, 20, 10, 0},         {10, 20, 15, 0.5f},      {10, 20, 20, 1},
        {10, 20, 25, 1},        {10, 10.0005f, 10.0002f, 0}, {10, 10.0005f, 10.0005f, 1},
        {10, 10.0005f, 12, 1},  {0, 0, 0, 0},            {0, 0, 0.1f, 1},
    };
    for (const auto& c : cases) {
        Probe* p = AddProbe("P", c.start, c.end);
        EXPECT_FLOAT_EQ(p->CalculateLocalTime(c.global), c.local) << c.start << ".." << c.end << " at " << c.global;
    }
}

TEST(FollowerLocalTimeTest, TimingSettersKeepTheSpanConsistent) {
    World w;
    Probe* p = AddProbe("P", 10, 20);
    p->SetStartTime(-3);
    EXPECT_EQ(p->StartTime(), 0.0f);
    EXPECT_EQ(p->EndTime(), 20.0f);
    // A start beyond the end pushes the end along, whereas an end before the start, as for Q
    // below, is raised to the start.
    p->SetStartTime(30);
    EXPECT_EQ(p->EndTime(), 30.0f);

    p = AddProbe("Q", 8, 9);
    p->SetEndTime(5);
    EXPECT_EQ(p->EndTime(), 8.0f);
    EXPECT_EQ(p->Duration(), 0.0f);

    // Without a controller nothing is placed; a Max follower ends at 0.
    p = AddProbe("R", 4, 9);
    p->SetCycleMode(CycleMode::Max);
    EXPECT_EQ(p->EndTime(), 0.0f);
    EXPECT_EQ(p->Duration(), -4.0f);
    EXPECT_TRUE(p->updates.empty());
}

TEST(FollowerLocalTimeTest, EditsWithinTheToleranceAreIgnoredOthersReplaceTheFollower) {
    World w;
    auto* root = SceneObject::Create("Root");
    Probe* p = AddProbe("P", 10, 20, CycleMode::Custom, root->GetTransform());
    auto* controller = root->AddComponent<FollowerController>();
    controller->Load({root});
    controller->SetGlobalTime(15);

    // Each edit differs from the current value by less than 0.001 or not at all. The start stays
    // exactly 10, so small edits cannot add up unnoticed.
    p->SetStartTime(10.0008f);
    p->SetEndTime(20.0005f);
    p->SetStartOffset(0.0009f);
    p->SetCycleMode(CycleMode::Custom);
    EXPECT_TRUE(p->updates.empty());
    EXPECT_EQ(p->StartTime(), 10.0f);

    p->SetStartTime(10.002f);
    ASSERT_EQ(p->updates.size(), 1u);
    // The edit places the follower at once, without a step: 4.998 / 9.998, just under one half.
    EXPECT_NEAR(p->updates[0], (15 - 10.002f) / (20 - 10.002f), 1e-6f);
    p->SetEndTime(30);
    EXPECT_EQ(controller->GlobalEndTime(), 30.0f);
    EXPECT_EQ(p->updates.size(), 2u);
    // The offset re-places the follower but leaves the timeline alone.
    p->SetStartOffset(0.5f);
    // The local time has not changed here, so this update has to be forced.
    EXPECT_EQ(p->updates.size(), 3u);
}

TEST(FollowerLocalTimeTest, RecalculateUpdatesOnlyOnChangeUnlessForced) {
    World w;
    Probe* p = AddProbe("P", 0, 10);
    p->Recalculate(5, false);
    p->Recalculate(5, false);
    // The second call yields the same 0.5 and is dropped; forcing sends it again.
    EXPECT_EQ(p->updates, std::vector<float>{0.5f});
    p->Recalculate(5, true);
    EXPECT_EQ(p->updates.size(), 2u);
    EXPECT_EQ(p->LocalTime(), 0.5f);
}

TEST(FollowerControllerTest, CollectsInHierarchyOrderSkippingInactiveObjects) {
    World w;
    auto* level = SceneObject::Create("Level");
    Probe* a = AddProbe("A", 0, 12, CycleMode::Custom, level->GetTransform());
    Probe* b = AddProbe("B", 0, 40, CycleMode::Custom, a->GetTransform());
    Probe* hidden = AddProbe("Hidden", 0, 99, CycleMode::Custom, level->GetTransform());
    AddProbe("BelowHidden", 0, 99, CycleMode::Custom, hidden->GetTransform());
    // BelowHidden is active itself but lies under an inactive object, so it is skipped as well.
    // Had either been collected, the end would be 99 instead of 40.
    hidden->GetSceneObject()->SetActive(false);
    Probe* c = AddProbe("C", 0, 25, CycleMode::Custom, level->GetTransform());
    // A second root that is itself inactive is still searched.
    auto* follower = SceneObject::Create("MainFollower");
    Probe* own = follower->AddComponent<Probe>();
    own->StoreTiming(5, 0, CycleMode::Max);
    follower->SetActive(false);

    auto* controller = level->AddComponent<FollowerController>();
    EXPECT_TRUE(controller->Followers().empty());
    controller->Load({level, follower});
    std::vector<BasicFollower*> order;
    for (auto& f : controller->Followers()) order.push_back(f.Get());
    // A parent comes before its children and these before the next sibling; the second root
    // follows after the first is done.
    EXPECT_EQ(order, (std::vector<BasicFollower*>{a, b, c, own}));
    for (Probe* p : {a, b, c, own}) {
        EXPECT_EQ(p->inits, 1);
        EXPECT_EQ(p->FollowerController(), controller);
    }
    EXPECT_EQ(hidden->inits, 0);
    EXPECT_EQ(controller->GlobalEndTime(), 40.0f);
    // The stored end of 0 is replaced by the timeline's end, the latest among 12, 40 and 25.
    EXPECT_EQ(own->EndTime(), 40.0f);
    EXPECT_EQ(own->Duration(), 35.0f);
    // Its span runs to the timeline's end.
    EXPECT_FLOAT_EQ(own->CalculateLocalTime(22.5f), 0.5f);
    EXPECT_EQ(own->CalculateLocalTime(40.0f), 1.0f);

    // The Max follower holds the end: shortening the others does not lower it.
    b->SetEndTime(10);
    EXPECT_EQ(controller->GlobalEndTime(), 40.0f);

    // Load replaces the earlier roots instead of adding to them, so no end time remains.
    controller->Load({SceneObject::Create("Empty")});
    EXPECT_TRUE(controller->Followers().empty());
    EXPECT_EQ(controller->GlobalEndTime(), 0.0f);
}

TEST(FollowerControllerTest, FrameTicksUpdateOnlyChangedLiveFollowers) {
    World w;
    auto* level = SceneObject::Create("Level");
    Probe* early = AddProbe("Early", 0, 10, CycleMode::Custom, level->GetTransform());
    Probe* late = AddProbe("Late", 20, 30, CycleMode::Custom, level->GetTransform());
    Probe* doomed = AddProbe("Doomed", 0, 10, CycleMode::Custom, level->GetTransform());
    auto* controller = level->AddComponent<FollowerController>();
    controller->Load({level});

    controller->SetGlobalTime(5);
    w.Step();
    EXPECT_EQ(early->updates, std::vector<float>{0.5f});
    EXPECT_TRUE(late->updates.empty());  // still at 0, as before
    // Setting the same time again and stepping three frames changes no local time, so no update
    // follows.
    controller->SetGlobalTime(5);
    w.Step(3);
    EXPECT_EQ(early->updates.size(), 1u);

    // A destroyed follower is gone from memory; the tick must pass over it.
    Platform::Destroy(doomed->GetSceneObject());
    w.Step();
    controller->SetGlobalTime(8);
    w.Step();
    // The slot of the destroyed follower stays in the list and tests false, so a loop over the
    // followers has to check each entry.
    EXPECT_FALSE(controller->Followers()[2]);
    EXPECT_EQ(early->updates.size(), 2u);

    controller->Clear();
    controller->SetGlobalTime(25);
    // At 25 Late would be halfway through its span; it receives nothing because Clear emptied the
    // list.
    w.Step();
    EXPECT_EQ(early->updates.size(), 2u);
    EXPECT_TRUE(late->updates.empty());
    EXPECT_EQ(controller->GlobalEndTime(), 30.0f);  // kept until the end is recomputed

    // The reset collects the kept root again at time 0; only local times that moved are applied.
    controller->OnReset();
    EXPECT_EQ(controller->GlobalTime(), 0.0f);
    EXPECT_EQ(early->inits, 2);
    EXPECT_EQ(early->updates.back(), 0.0f);
    // Early goes from 0.8 back to 0 and is updated, while Late was at 0 all along. The destroyed
    // follower is not collected again, which leaves two.
    EXPECT_EQ(early->updates.size(), 3u);
    EXPECT_TRUE(late->updates.empty());
    EXPECT_EQ(controller->Followers().size(), 2u);
    EXPECT_EQ(controller->GlobalEndTime(), 30.0f);
}

TEST(FollowerControllerTest, DefaultClockLoopsAtTheEnd) {
    World::Options o;
    o.dt = 0.02f;
    World w(o);
    auto* level = SceneObject::Create("Timeline");
    Probe* p = AddProbe("P", 0, 10, CycleMode::Custom, level->GetTransform());
    auto* clock = level->AddComponent<DefaultTimeController>();
    // No controller was added here: the clock component brings its own.
    auto* controller = level->GetComponent<FollowerController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(clock, nullptr);
    controller->Load({level});
    controller->SetGlobalTime(4);
    w.Step();  // the first tick starts the game's clock at 0
    // The 4 set by hand is discarded: the clock begins at 0 and adds one frame of 0.02.
    EXPECT_NEAR(controller->GlobalTime(), 0.02f, 1e-6f);
    controller->SetGlobalTime(9.99f);
    w.Step();
    // 9.99 + 0.02 passes the end at 10. The clock restarts at exactly 0 and does not carry over
    // the remaining 0.01.
    EXPECT_EQ(controller->GlobalTime(), 0.0f);
    EXPECT_FALSE(p->updates.empty());

    // An empty timeline stays at 0.
    auto* empty = SceneObject::Create("Empty");
    empty->AddComponent<DefaultTimeController>();
    w.Step(3);
    EXPECT_EQ(empty->GetComponent<FollowerController>()->GlobalTime(), 0.0f);
}

TEST(MainContainerTest, CompiledIsRaisedWhenMarkedCompiled) {
    World w;
    auto* c = SceneObject::Create("MainContainer")->AddComponent<MainContainer>();
    int raised = 0;
    c->SetIsCompiled(true);  // nobody listening yet
    c->Compiled.Add([&] { ++raised; });
    c->SetIsCompiled(false);
    EXPECT_EQ(raised, 0);
    c->SetIsCompiled(true);
    c->OnCompiled();
    // One call comes from marking it compiled and one from OnCompiled itself; clearing the flag
    // raised nothing.
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(c->IsCompiled());
}

}  // namespace
