// TestLevel teaches the taps its intro asks for ("Tap the targets"): after the swipe lesson its
// zone is a lesson too, so the rail stops and waits for the player, a hint points at each marker,
// and taps give the rail back. Without tutorials (ultra hard) the same zone is an ordinary one
// that punishes waiting.
#include <gtest/gtest.h>

#include <string>

#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "foundation/stagecore/gestures/ShapeKind.h"
#include "foundation/stagecore/persistence/Persistence.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/World.h"
#include "presentation/controllers/RailController.h"
#include "spline/curves/FollowerController.h"
#include "tests/support/StoryTelling.h"
#include "tests/support/Tapping.h"

using Platform::Testing::World;
using Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone;

namespace {

struct Lesson {
    World& w;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> c;
    OffensiveActionZone* zone = nullptr;

    explicit Lesson(World& world) : w(world) {
        w.LoadScene("TestLevel");
        auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        c = level ? level->ScriptContainer() : nullptr;
        zone = Platform::FindFirstOfType<OffensiveActionZone>();
        StoryTelling::PlayIntro(w);
        // Out of the block's way, past the swipe lesson to the tap lesson.
        if (level) level->OnAsyncShape({Thornquill::StageCore::Input::Shapes::ShapeKind::LineUp}, {});
    }
    float RailTime() const { return c->FollowerController()->GlobalTime(); }
    float Scale() const { return c->RailController()->RailTimeScale(); }
    // Steps without a tap until the zone shows a marker to tap.
    bool WaitForMarker(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (zone->IsStarted() && Tapping::MarkerToTap()) return true;
            w.Step();
        }
        return false;
    }
    // A hint taken from its pool and shown; the pool's container and its resting copies aside.
    static bool HintShown() {
        for (auto* t : Platform::FindAllOfType<Platform::Transform>(false)) {
            const std::string& name = t->GetSceneObject()->Name();
            if (name.rfind("Pool_", 0) != 0 && name.find("TapGestureTutorial") != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace

TEST(TapLessonTest, TheZoneHoldsTheRailUntilItsTargetsAreTappedWithAHintOnEachMarker) {
    World w;
    Lesson l(w);
    ASSERT_TRUE(l.c && l.zone) << ::testing::PrintToString(w.Errors());
    ASSERT_TRUE(l.WaitForMarker(30.0f));
    EXPECT_NEAR(l.RailTime(), 16.5f, 0.3f);

    // Left alone, the target never times out: the rail stands, the hint comes after 2 s.
    w.StepSeconds(0.5f);
    const float held = l.RailTime();
    EXPECT_EQ(l.Scale(), 0.0f);
    EXPECT_FALSE(Lesson::HintShown());
    w.StepSeconds(2.0f);
    EXPECT_TRUE(Lesson::HintShown());
    w.StepSeconds(6.0f);
    EXPECT_EQ(l.RailTime(), held);
    EXPECT_TRUE(Tapping::MarkerToTap().has_value());
    EXPECT_FALSE(w.HasLog("Kill player"));

    // One tap for the first fighter, one for each of the pair; then the rail is given back.
    ASSERT_TRUE(Tapping::StepUntil(w, [&] { return !l.zone->IsStarted() && l.Scale() == 1.0f; }, 15.0f));
    int fighters = 0;
    for (const auto& pattern : l.zone->Patterns())
        for (const auto& enemy : pattern->GetRealEnemies()) {
            ++fighters;
            auto* fighter = enemy.Enemy.Get();
            EXPECT_TRUE(!fighter || !fighter->ActiveInHierarchy()) << "every fighter is shot";
        }
    EXPECT_EQ(fighters, 3);
    EXPECT_FALSE(Lesson::HintShown());
    w.StepSeconds(1.0f);
    EXPECT_GT(l.RailTime(), held + 0.5f);
    EXPECT_FALSE(w.HasLog("Kill player"));
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(TapLessonTest, WithoutTutorialsTheRailOnlySlowsAndAnUntappedTargetCostsTheShip) {
    World w;
    Thornquill::StageCore::SaveSystem::Persistence::Load<bool>("Zephon.UltraHardMode", false)->SetValue(true);
    Lesson l(w);
    ASSERT_TRUE(l.c && l.zone);
    ASSERT_TRUE(l.WaitForMarker(30.0f));
    w.StepSeconds(0.5f);
    EXPECT_NEAR(l.Scale(), 0.05f, 1e-4f);
    for (int i = 0; i < 10 * 60 && !w.HasLog("Kill player"); ++i) w.Step();
    EXPECT_TRUE(w.HasLog("Kill player"));
    EXPECT_FALSE(Lesson::HintShown());
}
