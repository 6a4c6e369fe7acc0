/*
 * Pins the rules that move a level forward and place things in it: how fast the rail clock and the
 * global time scale run, which difficulty applies, how the six grid cells relate, and in what
 * order scripts are loaded. Each test creates its World before the objects under test, and the
 * clock and difficulty tables use a new one per case. Ramps run over frames, so their tests step
 * the world and then read the scale, with wide bounds midway and tight ones at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/stagecore/persistence/Persistence.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ScriptUtility.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/TransitionController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/grid/GridCalculator.h"
#include "level/rail/DisengageableTimeController.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/script/StageLayer.h"
#include "progression/options/OptionsPersistence.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"

using namespace Zephon::Logic::Controllers;
using namespace Zephon::Logic::Grid;
using Platform::SceneObject;
using Platform::Testing::World;
using Platform::Vector2;

namespace {

// A timeline with an end, the rail clock beside it, and the controllers it reads.
struct RailClockRig {
    // Declared first because members are initialised in declaration order, and the timeline and
    // the clock are both added to this object.
    SceneObject* object = SceneObject::Create("Timeline");
    Thornquill::CurveRuntime::FollowerController* timeline =
        object->AddComponent<Thornquill::CurveRuntime::FollowerController>();
    Zephon::Logic::Behaviours::DisengageableTimeController* clock =
        object->AddComponent<Zephon::Logic::Behaviours::DisengageableTimeController>();
    std::shared_ptr<RailController> rail = std::make_shared<RailController>();
    std::shared_ptr<TransitionController> transition = std::make_shared<TransitionController>();
    // Kept as a member because the clock is handed only a raw pointer to it; a local would be gone
    // once the constructor returns.
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> container;

    explicit RailClockRig(float speedFactor) {
        auto difficulty = std::make_shared<DifficultyController>(speedFactor, 1.0f, 1.0f, true, true, false);
        // The arguments are positional: only the transition, rail, timeline and difficulty slots
        // are filled. A clock that starts to read another controller needs that slot supplied here
        // too.
        container = std::make_shared<Zephon::Data::ZephonScriptContainer>(
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, transition, nullptr, rail, timeline, nullptr, nullptr,
            difficulty, nullptr);
        clock->Load(container.get());
    }
};

}  // namespace

namespace {
World::Options WithCamera() {
    World::Options o;
    o.mainCamera = true;
    return o;
}
}  // namespace

TEST(RailClockTest, AdvancesByFrameTimeRailScaleAndSpeedFactorNeverBelowZero) {
    struct Case {
        float railScale, speedFactor, start, dt, expected;
    };
    // Expected is start + dt * railScale * speedFactor, held at 0 from below. A factor of 0.75
    // gives 2 + 0.075 = 2.075, and a rail scale of -1 from 0.05 would give -0.05, so it ends at 0.
    const Case cases[] = {{1, 1, 2, 0.1f, 2.1f}, {0.5f, 1, 2, 0.1f, 2.05f}, {1, 0.75f, 2, 0.1f, 2.075f},
                          {0, 1, 2, 0.1f, 2},    {-1, 1, 0.05f, 0.1f, 0}, {1, 1.25f, 2, 0, 2}};
    for (const auto& c : cases) {
        World w;
        RailClockRig rig(c.speedFactor);
        // The timeline takes its global end from this follower, so the end time is set before
        // Load. At 20 it lies far beyond the cases, which keeps them clear of the end-of-rail
        // handling.
        auto* item = SceneObject::Create("Item", rig.object->GetTransform())->AddComponent<Thornquill::CurveRuntime::CustomFollower>();
        item->SetEndTime(20.0f);
        rig.timeline->Load({rig.object});
        ASSERT_NEAR(rig.timeline->GlobalEndTime(), 20.0f, 1e-4f);
        rig.rail->SetRailTimeScale(c.railScale);
        rig.timeline->SetGlobalTime(c.start);
        rig.clock->Advance(c.dt);
        EXPECT_NEAR(rig.timeline->GlobalTime(), c.expected, 1e-5f);
    }
}

TEST(RailClockTest, TheEndFrameSetsTheEndLogsOnceAndDisablesTheClock) {
    World w;
    RailClockRig rig(1.0f);
    auto* item = SceneObject::Create("Item", rig.object->GetTransform())->AddComponent<Thornquill::CurveRuntime::CustomFollower>();
    item->SetEndTime(20.0f);
    rig.timeline->Load({rig.object});
    rig.timeline->SetGlobalTime(19.95f);
    // 19.95 + 0.1 would pass the end at 20, so the time is set to exactly 20. The log line still
    // shows the 19.95 from before the step.
    rig.clock->Advance(0.1f);
    EXPECT_EQ(rig.timeline->GlobalTime(), 20.0f);
    EXPECT_FALSE(rig.clock->Enabled());
    EXPECT_EQ(w.CountLogs("Transition to next level"), 1);
    EXPECT_TRUE(w.HasLog("End rail: 19.95 / 20"));
}

TEST(RailControllerTest, RampsTakeTheirScaledDurationAndStopsClearThem) {
    World w(WithCamera());
    auto rail = std::make_shared<RailController>();
    rail->SetRailTimeScale(0.0f);
    rail->Accelerate(0.5f);
    w.Step();  // the ramp's task starts at the end of this frame
    EXPECT_EQ(rail->RailTimeScale(), 0.0f);
    w.StepSeconds(0.25f);
    EXPECT_GT(rail->RailTimeScale(), 0.3f);
    EXPECT_LT(rail->RailTimeScale(), 0.7f);
    // 0.6 s have now been stepped for a 0.5 s ramp. The spare time covers the late start, and the
    // ramp must land on exactly 1.
    w.StepSeconds(0.35f);
    EXPECT_EQ(rail->RailTimeScale(), 1.0f);

    rail->Deccelerate(1.0f);
    w.Step(3);
    rail->Accelerate(0.0f);  // at once, but the running ramp keeps pulling
    EXPECT_EQ(rail->RailTimeScale(), 1.0f);
    w.Step();
    EXPECT_LT(rail->RailTimeScale(), 1.0f);
    // Unlike Accelerate(0), this also drops the running ramp, so the five steps below cannot pull
    // the scale away from 0.
    rail->StopImmediatly();
    EXPECT_EQ(rail->RailTimeScale(), 0.0f);
    EXPECT_FALSE(rail->RampTask());
    w.Step(5);
    EXPECT_EQ(rail->RailTimeScale(), 0.0f);
    rail->StartImmediatly();
    EXPECT_EQ(rail->RailTimeScale(), 1.0f);

    // At a global time scale of 0 a ramp stalls.
    rail->Deccelerate(0.5f);
    Platform::Time::SetTimeScale(0.0f);
    // This is twice the ramp's 0.5 s, so a ramp that ignored the global scale would have reached
    // its end by now.
    w.StepSeconds(1.0f);
    EXPECT_EQ(rail->RailTimeScale(), 1.0f);
}

TEST(TimeControllerTest, PauseRemembersTheScaleSlowMotionRampsAndNothingWritesWhilePaused) {
    World w(WithCamera());
    TimeController time;
    time.SetTimeScale(0.4f);
    time.Pause();
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
    time.SetTimeScale(0.8f);  // ignored while paused
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
    // Gives back the 0.4 from before the pause; the 0.8 set in between must not replace the
    // remembered value.
    time.Resume();
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 0.4f);

    // The slow motion starts from 1, not from the current 0.4. The checks fall 0.25, 0.6 and 1.1 s
    // after the call: on the 0.5 s way down, while 0.2 is held, and after the whole 0.9 s.
    time.SlowMotion(0.2f, 0.5f, 0.2f, 0.2f);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    w.StepSeconds(0.25f);
    EXPECT_GT(Platform::Time::TimeScale(), 0.2f);
    EXPECT_LT(Platform::Time::TimeScale(), 1.0f);
    w.StepSeconds(0.35f);
    EXPECT_NEAR(Platform::Time::TimeScale(), 0.2f, 1e-4f);
    w.StepSeconds(0.5f);
    EXPECT_NEAR(Platform::Time::TimeScale(), 1.0f, 1e-4f);

    time.SlowMotion(0.2f, 0.5f, 0.2f, 0.2f);
    time.Pause();
    // Longer than the 0.9 s the slow motion would take, so each of its phases gets the chance to
    // write over the pause's 0.
    w.StepSeconds(1.0f);
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
}

TEST(DifficultyTest, TheFinalWorldBeatsUltraHardWhichBeatsBeginner) {
    struct Case {
        const char* bundle;
        bool ultraHard, beginner;
        float speed;
        bool tutorial, story, isUltraHard;
    };
    // The first row reaches 1.25 through its bundle name alone and keeps the story, while the
    // stored ultra hard switch in the second row turns the story off as well. Another bundle name,
    // as in the last row, changes nothing.
    const Case cases[] = {{"FarOuterSpace", false, true, 1.25f, false, true, true},
                          {"", true, true, 1.25f, false, false, true},
                          {"", false, true, 0.75f, true, true, false},
                          {"", false, false, 1.0f, true, true, false},
                          {"GalaxyCenter", false, false, 1.0f, true, true, false}};
    for (const auto& c : cases) {
        World w;
        // ChooseDifficulty is passed only the bundle name, so both switches have to be stored
        // before it is called.
        Thornquill::StageCore::SaveSystem::Persistence::Load<bool>("Zephon.UltraHardMode", false)->SetValue(c.ultraHard);
        Zephon::MenuLogic::Options::OptionsPersistence::Options().SetIsBeginner(c.beginner);
        auto d = ZephonLevel::ChooseDifficulty(c.bundle);
        EXPECT_FLOAT_EQ(d->SpeedFactor(), c.speed) << c.bundle << c.ultraHard << c.beginner;
        EXPECT_EQ(d->EnableTutorial(), c.tutorial);
        EXPECT_EQ(d->EnableStory(), c.story);
        EXPECT_EQ(d->IsUltraHard(), c.isUltraHard);
    }
}

TEST(GridCalculatorTest, CellsOffsetsAndDirections) {
    World w;
    GridCalculator grid;
    for (int i = 0; i < GridCalculator::GridCells; ++i) EXPECT_EQ(grid.GetGridIndex(grid.GetRailOffsetByIndex(i)), i);
    EXPECT_NEAR(grid.GetRailOffsetByIndex(3).x, -4.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(grid.GetRailOffsetByIndex(4).y, -0.65f, 1e-5f);
    EXPECT_EQ(grid.GetGridIndex(Vector2(0.05f, -0.65f)), 4);
    // A point too far from a cell's centre belongs to no cell and gives -1 instead of snapping to
    // a neighbour.
    EXPECT_EQ(grid.GetGridIndex(Vector2(0.7f, -0.65f)), -1);
    struct Dir {
        int start, end;
        bool indirect;
        GridDirection expected;
    };
    // Cells count three to a row, 0 to 2 above 3 to 5, so 4 to 1 is one step up and 3 to 5 crosses
    // two columns. The diagonal 3 to 1 has no single direction: it gives Stay, or its sideways
    // part when indirect moves are allowed.
    const Dir dirs[] = {{4, 3, false, GridDirection::Left},  {3, 5, false, GridDirection::DualRight},
                        {4, 1, false, GridDirection::Up},    {3, 1, false, GridDirection::Stay},
                        {3, 1, true, GridDirection::Right},  {2, 2, true, GridDirection::Stay},
                        {1, 4, false, GridDirection::Down},  {5, 3, false, GridDirection::DualLeft}};
    for (const auto& d : dirs) EXPECT_EQ(grid.GetGridDirection(d.start, d.end, d.indirect), d.expected) << d.start << d.end;
    // Free cells are tried in ascending order: cell 1 above comes before cell 3 beside.
    EXPECT_EQ(grid.GetGridDirectionToFreeCell({4}, 4), GridDirection::Up);
    // Cells 0 and 2 are free but diagonal to 4, and 1 is taken, so the search goes on to 3.
    EXPECT_EQ(grid.GetGridDirectionToFreeCell({1, 4}, 4), GridDirection::Left);
    EXPECT_EQ(grid.GetGridDirectionToFreeCell({0, 1, 2, 3, 5}, 4), GridDirection::Stay);
    // Free cells remain, but 0 and 2 are both diagonal, so the result is the same as on a full
    // grid.
    EXPECT_EQ(grid.GetGridDirectionToFreeCell({1, 3, 4, 5}, 4), GridDirection::Stay);
    EXPECT_EQ(GridCalculator::ClampToGrid(Vector2(3, -1)), Vector2(2, 0));
    // An index outside the grid gives a zero offset and a log entry, not a failure.
    EXPECT_EQ(grid.GetRailOffsetByIndex(7), Vector2(0.0f));
    EXPECT_TRUE(w.HasLog("Requested the offset of cell @7 but the grid has only 6 cells"));
}

TEST(ScriptUtilityTest, LoadsEveryImplementerInRootOrderInactiveOnesAndTwiceUnderTwoRoots) {
    struct Probe : Platform::Behaviour, IZephonBehavior {
        std::vector<std::string>* order = nullptr;
        void Load(const Zephon::Data::ZephonScriptContainer*) override { order->push_back(GetSceneObject()->Name()); }
    };
    World w;
    std::vector<std::string> order;
    SceneObject* a = SceneObject::Create("A");
    SceneObject* child = SceneObject::Create("A1", a->GetTransform());
    SceneObject* b = SceneObject::Create("B");
    // Load writes through this pointer without a check, so it has to be set before the scripts are
    // initialised.
    for (auto* o : {a, child, b}) o->AddComponent<Probe>()->order = &order;
    child->SetActive(false);
    // A1 is reached below A and again as a root of its own, and nothing removes the duplicate.
    // Load therefore has to stand being called twice on one script.
    ScriptUtility().InitializeAllScripts(nullptr, {b, a, child});
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "A1", "A1"}));
    // The child is still inactive here, so this also shows that switching scripts on and off
    // reaches inactive objects.
    ScriptUtility().EnableAllScripts(a, false);
    EXPECT_FALSE(child->GetComponent<Probe>()->Enabled());
    ScriptUtility().EnableAllScripts(a, true);
    EXPECT_TRUE(child->GetComponent<Probe>()->Enabled());
    EXPECT_EQ(Zephon::Data::LayerMapping::GetLayerIndexByName(Zephon::Data::StageLayer::FarObjects), 12);
}
