/*
 * Runs a whole level in a simulated world and checks its start-up order, its intro, the swipe
 * steering and the run to the rail's end. The first test advances frame by frame, because the
 * deferred start-up steps each finish at a frame's end and leave their own marks: pooled templates
 * and rail length first, then container hand-over and enabled scripts. From there both tests get
 * past the intro, which holds the rail still, before they steer or wait for rail time. The second
 * follows the level's save record up to the exit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ScriptUtility.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/TransitionController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/DisengageableTimeController.h"
#include "level/rail/MainFollower.h"
#include "level/ship/MovementComponent.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "presentation/audio/AudioController.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"
#include "progression/saves/GalaxySaveSlot.h"
#include "progression/saves/LevelSave.h"
#include "progression/saves/SaveManager.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"
#include "tests/support/StoryTelling.h"
#include "tests/support/Tapping.h"
#include "tests/support/TestLevelContent.h"

using namespace Zephon::Logic::Controllers;
using Platform::SceneObject;
using Platform::Testing::World;
using Platform::Vector2;
using Zephon::Logic::Behaviours::PlayerBehaviour;
using Zephon::Logic::Behaviours::ShipComponents::MovementComponent;
using Zephon::RailRuntime::MainFollower;

namespace {

// Counts the container hand-overs of each component below the level's roots.
class LoadProbe : public Platform::Behaviour, public IZephonBehavior {
public:
    int loads = 0;
    // Counts calls instead of setting a flag, so a second hand-over to the same component would
    // show as well.
    void Load(const Zephon::Data::ZephonScriptContainer*) override { ++loads; }
};

// The container is held by shared ownership, while level and root are plain pointers into the
// loaded scene and must not be used once that scene is gone.
struct Level {
    ZephonLevel* level = nullptr;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> container;
    SceneObject* root = nullptr;
};

// Each lookup depends on the one before: without a level, container and root stay null too, so
// callers assert on the result before using it.
Level Find() {
    Level l;
    l.level = Platform::FindFirstOfType<ZephonLevel>();
    l.container = l.level ? l.level->ScriptContainer() : nullptr;
    l.root = l.container ? l.container->MainContainer()->GetSceneObject() : nullptr;
    return l;
}

}  // namespace

TEST(LevelSpineTest, TestLevelLoadsPlaysItsIntroAndSwipesBetweenCells) {
    World w;
    w.LoadScene("TestLevel");
    Level l = Find();
    ASSERT_TRUE(l.level && l.container && l.root) << ::testing::PrintToString(w.Errors());
    auto& c = *l.container;

    // After creation: every reference set, scripts off, the kept copy, the level alone receives.
    EXPECT_TRUE(c.MainContainer() && c.ObjectPool() && c.AudioController() && c.GraphicsController() &&
                c.LogicController() && c.ReloadController() && c.TransitionController() && c.TimeController() &&
                c.RailController() && c.FollowerController() && c.CollectibleController() && c.StoryController() &&
                c.DifficultyController() && c.LevelPerformanceProfiler());
    // Stays forbidden through the whole intro; checked again just before and just after the tunnel
    // ends.
    EXPECT_FALSE(c.ReloadController()->IsReloadingAllowed());
    // The same walk over the behaviours after deferred step 2 expects the opposite, so the two
    // loops together pin down when scripts are switched on.
    for (auto* b : ScriptUtility().GetAllBehaviours(l.root)) EXPECT_FALSE(b->Enabled()) << b->TypeName();
    SceneObject* copy = l.root->GetTransform()->Find("Dynamics - Copy for reloading")->GetSceneObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_EQ(l.level->GetSceneObject()->GetTransform()->Find("Story Controller") != nullptr, true);
    MainFollower* follower = MainFollower::Instance();
    ASSERT_NE(follower, nullptr);
    PlayerBehaviour* ship = follower->Player();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(l.level->InputReceivers().back(), ship);

    // Probes beside the level's components: inactive ones (the kept copy) are loaded too.
    auto* probe = l.root->GetTransform()->Find("Dynamics/Checkpoint@8")->GetSceneObject()->AddComponent<LoadProbe>();
    // Both probes have to be attached before the first step: the hand-over is over by the end of
    // the second, and the counts are read right after it.
    auto* copyProbe = copy->GetTransform()->Find("Checkpoint@8")->GetSceneObject()->AddComponent<LoadProbe>();

    // After this frame the pool holds its templates and the rail knows its length, yet the probes
    // are not read until the next step.
    w.Step();  // deferred step 1 at the end of this frame
    auto* pool = c.ObjectPool();
    for (const auto& decl : Zephon::Graphics::GraphicsController::PoolDeclarations())
        EXPECT_TRUE(pool->Has(decl.templateName)) << decl.templateName;
    EXPECT_TRUE(pool->Has(Zephon::Audio::AudioController::c_swipeSound));
    // 300 units of rail at 15 units a second make 20 seconds.
    EXPECT_NEAR(c.FollowerController()->GlobalEndTime(), 300.0f / 15.0f, 0.05f);

    w.Step();  // deferred step 2
    EXPECT_EQ(probe->loads, 1);
    EXPECT_EQ(copyProbe->loads, 1);
    // Scripts are enabled by now, but the rail's own time scale of 0 and the movement lock keep
    // the ship in place until the intro is over.
    EXPECT_EQ(c.RailController()->RailTimeScale(), 0.0f);
    EXPECT_FALSE(ship->GetPlayerData().IsMovementEnabled);
    // The ship starts in the middle of a three by three grid numbered row by row from the top
    // left: 4 is the centre, 1 the cell above it, 0 and 2 the top corners.
    EXPECT_EQ(ship->GetPlayerData().TargetGridIndex(), 4);
    for (auto* b : ScriptUtility().GetAllBehaviours(l.root)) EXPECT_TRUE(b->Enabled()) << b->TypeName();

    // The intro: its story is told as long as the player lets it (the rail stands), then the
    // 1.4-second tunnel end follows the tap that skips its last part.
    ASSERT_TRUE(StoryTelling::WaitForStory(w));
    // Four seconds outlast the 1.4-second tunnel end, so a story still playing shows that the
    // intro waits for the player's tap and not for a timer.
    w.StepSeconds(4.0f);
    EXPECT_TRUE(StoryTelling::Playing());
    ASSERT_GT(StoryTelling::TapThroughStory(w), 0);
    // 1.3 seconds stop just short of the 1.4-second tunnel end; the further 0.3 below reach 1.6
    // and pass it.
    w.StepSeconds(1.3f);
    EXPECT_EQ(c.FollowerController()->GlobalTime(), 0.0f);
    EXPECT_FALSE(c.ReloadController()->IsReloadingAllowed());
    w.StepSeconds(0.3f);
    EXPECT_TRUE(c.ReloadController()->IsReloadingAllowed());
    EXPECT_EQ(c.RailController()->RailTimeScale(), 1.0f);
    EXPECT_TRUE(ship->GetPlayerData().IsMovementEnabled);
    // Rail time is still 0 until the scale returns to 1, so a few frames are needed before it can
    // be seen to grow.
    w.Step(5);
    EXPECT_GT(c.FollowerController()->GlobalTime(), 0.0f);

    // Swipes: each line stroke moves the target one cell, clamped; the move takes 1/6 s of real time.
    auto* movement = ship->GetSceneObject()->GetComponent<MovementComponent>();
    ASSERT_NE(movement, nullptr);
    // The stroke's y grows from 0.3 to 0.7, which is upwards: one row less, from cell 4 to cell 1.
    // The target changes at once, the ship's position only over the following frames.
    w.Stroke({{0.5f, 0.3f}, {0.5f, 0.4f}, {0.5f, 0.5f}, {0.5f, 0.6f}, {0.5f, 0.7f}});
    EXPECT_EQ(ship->GetPlayerData().TargetGridIndex(), 1);
    // The extra 0.02 seconds, about one frame, keep the check clear of the move's last frame.
    w.StepSeconds(1.0f / 6.0f + 0.02f);
    EXPECT_FALSE(movement->IsMoving());
    // The eased move ends close to the cell's centre, within the grid's tolerance.
    EXPECT_EQ(Zephon::Logic::Grid::GridCalculator().GetGridIndex(movement->CurrentRailPosition), 1);
    w.Stroke({{0.5f, 0.3f}, {0.5f, 0.4f}, {0.5f, 0.5f}, {0.5f, 0.6f}, {0.5f, 0.7f}});
    EXPECT_EQ(ship->GetPlayerData().TargetGridIndex(), 1);  // the top row clamps
    // Leftwards along the top row, from cell 1 to cell 0.
    w.Stroke({{0.7f, 0.5f}, {0.6f, 0.5f}, {0.5f, 0.5f}, {0.4f, 0.5f}, {0.3f, 0.5f}});
    EXPECT_EQ(ship->GetPlayerData().TargetGridIndex(), 0);
    // Three strokes to the right from cell 0: the first two lead to 1 and 2, the third is clamped
    // at the row's end instead of wrapping to cell 3.
    w.Stroke({{0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}});
    w.Stroke({{0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}});
    w.Stroke({{0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}});
    EXPECT_EQ(ship->GetPlayerData().TargetGridIndex(), 2);
    // Leaves time for the moves to finish, so the ship's real position can be compared with the
    // target.
    w.StepSeconds(0.4f);
    EXPECT_EQ(Zephon::Logic::Grid::GridCalculator().GetGridIndex(movement->CurrentRailPosition), 2);
    // A developer scene outside the level table plays without a fault and keeps no record.
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
    EXPECT_EQ(Zephon::Logic::SaveSystem::SaveManager::CurrentSaveSlot()->GetCurrentLevelSave(), nullptr);
}

TEST(LevelSpineTest, TheRailRunsToItsEndStartsTheExitOnceAndRecordsHowFarItCame) {
    // A level of the table on TestLevel's content, so that its record keeps the percentage.
    TestLevelContent::RegisterAs("frozenzone_level2");
    World w;
    w.LoadScene("frozenzone_level2");
    Level l = Find();
    ASSERT_TRUE(l.container);
    StoryTelling::PlayIntro(w);
    // Out of the block's way before the rail reaches it.
    l.level->OnAsyncShape({Thornquill::StageCore::Input::Shapes::ShapeKind::LineUp}, {});
    auto* timeline = l.container->FollowerController();
    // Fetched once and read again as the rail advances, so the percentages below show that this
    // same record is updated during play.
    auto save = Zephon::Logic::SaveSystem::SaveManager::CurrentSaveSlot()->GetCurrentLevelSave();
    ASSERT_NE(save, nullptr);
    // 9 of 20 seconds is 45 percent; the bound of 44 leaves room for rounding.
    ASSERT_TRUE(Tapping::StepUntil(w, [&] { return timeline->GlobalTime() > 9.0f; }, 20.0f));
    EXPECT_GE(save->CompletionPercentage(), 44);
    EXPECT_LT(save->CompletionPercentage(), 100);
    // About 11 seconds of rail remain, well within the 30-second limit; on a timeout the rail time
    // and the logged errors are printed.
    ASSERT_TRUE(Tapping::StepUntil(w, [&] { return w.HasLog("Transition to next level"); }, 30.0f))
        << timeline->GlobalTime() << " " << ::testing::PrintToString(w.Errors());
    // One more second past the end: the rail time must stay at its end value and the exit must not
    // start again.
    w.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(timeline->GlobalTime(), timeline->GlobalEndTime());
    EXPECT_EQ(w.CountLogs("Transition to next level"), 1);
    EXPECT_EQ(save->CompletionPercentage(), 100);
    // Shows that the end was reached without the ship being lost on the way.
    EXPECT_FALSE(w.HasLog("Kill player"));
}
