// TestLevel teaches the swipe before its block: the rail slows in proportion to the gap and
// comes to rest 3 units before it, a hint points to a free cell, and a swipe gives the rail back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "foundation/stagecore/persistence/Persistence.h"
#include "level/collision/CollisionDetectorComponent.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/rail/MainFollower.h"
#include "level/ship/MovementTutorialComponent.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "presentation/controllers/RailController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "spline/curves/FollowerController.h"
#include "tests/support/StoryTelling.h"

using Platform::Testing::World;
using Zephon::Logic::Behaviours::ShipComponents::MovementTutorialComponent;
using Zephon::Logic::Grid::GridDirection;

namespace {

// Flies TestLevel up to its block and checks the rail's speed, the hint and the swipe that ends
// the lesson, then the same approach cut by a reload and with ultra hard on. Each test builds a
// World and hands it to this fixture, which loads the scene, looks up the script container and the
// ship's component, and plays the intro. Either lookup can end in null, so the tests assert both
// before they use the helpers. A setting the level must start with has to be saved before the
// fixture is built.
struct Tutorial {
    World& w;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> c;
    Zephon::Logic::Behaviours::PlayerBehaviour* ship = nullptr;
    MovementTutorialComponent* tutorial = nullptr;

    explicit Tutorial(World& world) : w(world) {
        w.LoadScene("TestLevel");
        auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        c = level ? level->ScriptContainer() : nullptr;
        ship = Zephon::RailRuntime::MainFollower::Instance()->Player();
        tutorial = ship ? ship->GetSceneObject()->GetComponent<MovementTutorialComponent>() : nullptr;
        StoryTelling::PlayIntro(w);
    }
    // 1 is full speed and 0 a standing rail.
    float Scale() const { return c->RailController()->RailTimeScale(); }
    float Gap() const {
        return ship->GetSceneObject()
            ->GetComponent<Zephon::Logic::Behaviours::ShipComponents::Collision::CollisionDetectorComponent>()
            ->GetCellOccupationInfoForPlayer()
            .DistanceToObstacle;
    }
    // Counts sixty frames to the second plus one, so a limit of 1 s allows 61 steps. The condition
    // is asked before each step, so one that already holds costs no frame, and once more after the
    // last step.
    bool StepUntil(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i) {
            if (condition()) return true;
            w.Step();
        }
        return condition();
    }
    // Hands the shape straight to the level, with no touch points to be recognised first.
    void Swipe(Thornquill::StageCore::Input::Shapes::ShapeKind line) {
        Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>()->OnAsyncShape({line}, {});
    }
};

TEST(MovementTutorialTest, TheRailSlowsWithTheGapToTheBlockAndTheHintPointsLeft) {
    World w;
    Tutorial t(w);
    ASSERT_TRUE(t.c && t.tutorial) << ::testing::PrintToString(w.Errors());
    EXPECT_TRUE(t.tutorial->IsTutorialEnabled());
    ASSERT_TRUE(t.StepUntil([&] { return t.tutorial->IsSlowingDown(); }, 20.0f));

    // Gap and rail scale, frame by frame, as the ship closes in and comes to rest.
    std::vector<std::pair<float, float>> seen;
    // Gap and scale are read before the step, so both belong to the same frame.
    for (int i = 0; i < 8 * 60; ++i) {
        seen.emplace_back(t.Gap(), t.Scale());
        w.Step();
    }
    for (float gap : {8.0f, 5.0f, 3.0f}) {
        auto nearest = seen.front();
        for (const auto& s : seen)
            if (std::abs(s.first - gap) < std::abs(nearest.first - gap)) nearest = s;
        // Guards the next check: the closest sample must really lie near the gap asked for. An
        // error of 0.15 in the gap shifts the scale by 0.15 * 0.125 = 0.019, just inside the
        // tolerance of 0.02.
        EXPECT_NEAR(nearest.first, gap, 0.15f);
        // Expected scales are 0.625 at a gap of 8, 0.25 at 5 and 0 at 3.
        EXPECT_NEAR(nearest.second, (gap - 3.0f) * 0.125f, 0.02f) << "at a gap of " << gap;
    }
    EXPECT_NEAR(t.Gap(), 3.0f, 0.05f) << "the ship rests before the block";
    EXPECT_FALSE(w.HasLog("Kill player"));

    // The block fills the middle cell only: up, left and right are free, and the hint says left.
    ASSERT_TRUE(t.tutorial->IsHintShown());
    EXPECT_EQ(t.tutorial->ShownDirection(), GridDirection::Left);

    t.Swipe(Thornquill::StageCore::Input::Shapes::ShapeKind::LineLeft);
    ASSERT_TRUE(t.StepUntil([&] { return !t.tutorial->IsSlowingDown(); }, 1.0f));
    EXPECT_EQ(t.Scale(), 1.0f);
    EXPECT_FALSE(t.tutorial->IsHintShown());
    // The rail must really run on after the swipe, and the log is read again only after that
    // stretch.
    ASSERT_TRUE(t.StepUntil([&] { return t.c->FollowerController()->GlobalTime() > 13.0f; }, 5.0f));
    EXPECT_FALSE(w.HasLog("Kill player"));
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(MovementTutorialTest, AReloadDuringTheSlowDownLeavesTheRailAtFullSpeedWithoutAHint) {
    World w;
    Tutorial t(w);
    ASSERT_TRUE(t.c && t.tutorial);
    // By the slope of the first test, a scale under 0.3 means a gap under 5.4, so the reload
    // strikes while the rail is clearly slowed.
    ASSERT_TRUE(t.StepUntil([&] { return t.tutorial->IsSlowingDown() && t.Scale() < 0.3f; }, 22.0f));
    ASSERT_TRUE(t.tutorial->IsHintShown());
    t.c->ReloadController()->ReloadLevel(false, false, nullptr, nullptr);
    ASSERT_TRUE(t.StepUntil([&] { return !t.c->ReloadController()->IsReloading(); }, 5.0f));
    EXPECT_EQ(t.Scale(), 1.0f);
    EXPECT_FALSE(t.tutorial->IsSlowingDown());
    EXPECT_FALSE(t.tutorial->IsHintShown());
    // The lesson comes again at the block.
    EXPECT_TRUE(t.StepUntil([&] { return t.tutorial->IsSlowingDown(); }, 20.0f));
}

TEST(MovementTutorialTest, WithoutTutorialsTheRailNeverSlowsAndTheBlockKills) {
    World w;
    // Saved before the fixture loads the scene, so the level starts with it.
    Thornquill::StageCore::SaveSystem::Persistence::Load<bool>("Zephon.UltraHardMode", false)->SetValue(true);
    Tutorial t(w);
    ASSERT_TRUE(t.c && t.tutorial);
    EXPECT_FALSE(t.tutorial->IsTutorialEnabled());
    bool slowed = false;
    // The condition also notes a slow-down on each frame it is asked, so one that began and ended
    // before the kill would still be caught.
    ASSERT_TRUE(t.StepUntil([&] {
        slowed = slowed || t.tutorial->IsSlowingDown();
        return w.HasLog("Kill player");
    }, 14.0f));
    EXPECT_FALSE(slowed);
    EXPECT_FALSE(t.tutorial->IsHintShown());
}

}  // namespace
