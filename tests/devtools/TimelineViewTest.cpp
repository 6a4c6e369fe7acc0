/*
 * Checks the timeline overlay from its marker arithmetic up to a drawn and dragged slider, and the
 * creators that build its containers. Followers placed under a container are loaded into the
 * controller, whose length sets the scale of the markers. Moving the slider writes the time to the
 * controller and to persistence. GUI results are read from the records of what was drawn, so the
 * world must be stepped after a change before they show it.
 */
#include <gtest/gtest.h>

#include "devtools/timeline/ContainerCreators.h"
#include "devtools/timeline/TimeLineSceneView.h"
#include "encounters/zones/battle/BattleZone.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "foundation/stagecore/persistence/Persistence.h"
#include "level/controllers/Checkpoint.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Screen.h"
#include "platform/testing/World.h"
#include "platform/ui/imgui/GuiSystem.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"
#include "spline/model/OrvaneSettings.h"

using namespace Thornquill::CurveRuntime;
using namespace Thornquill::CurveRuntime::CurveEditor;
using Platform::GuiDrawKind;
using Platform::GuiSystem;
using Platform::SceneObject;

namespace {

// Equal start and end times make a one-shot event, which gets a marker; different times make a
// span, which does not.
CustomFollower* AddFollower(SceneObject* parent, const char* name, float start, float end) {
    SceneObject* o = SceneObject::Create(name, parent->GetTransform());
    auto* follower = o->AddComponent<CustomFollower>();
    follower->SetStartTime(start);
    follower->SetEndTime(end);
    return follower;
}

// Returns copies, so a result stays valid when a later step draws again.
std::vector<Platform::GuiDrawRecord> Drawn(GuiDrawKind kind) {
    std::vector<Platform::GuiDrawRecord> out;
    for (const auto& r : GuiSystem::Draws())
        if (r.kind == kind) out.push_back(r);
    return out;
}

}  // namespace

TEST(TimelineViewTest, MarkersSitAlongTheSliderAndNoneWithoutATimelineLength) {
    // The slider starts at 100 pixels: 100 + 30/120 x 800 = 300. Time 0 therefore gives 100, not
    // 0.
    EXPECT_FLOAT_EQ(*TimeLineSceneView::MarkerX(30.0f, 120.0f, 800.0f), 300.0f);
    EXPECT_FLOAT_EQ(*TimeLineSceneView::MarkerX(0.0f, 120.0f, 800.0f), 100.0f);
    // A length of zero gives no position at all, which avoids a division by zero.
    EXPECT_FALSE(TimeLineSceneView::MarkerX(30.0f, 0.0f, 800.0f));
    // Times are rounded to at most two decimals and trailing zeros are dropped, so 3.999 becomes 4
    // and 0.254 becomes 0.25.
    for (auto [seconds, text] : {std::pair{12.5f, "12.5"}, {120.0f, "120"}, {0.254f, "0.25"}, {3.999f, "4"}, {0.0f, "0"}})
        EXPECT_EQ(TimeLineSceneView::FormatTime(seconds), text) << seconds;
}

TEST(TimelineViewTest, ColourAndLabelFollowTheFirstKnownComponent) {
    Platform::Testing::World w;
    SceneObject* battle = SceneObject::Create("B");
    // The checkpoint is added first on purpose: the battle zone still wins, so the order of the
    // table decides and not the order of the components.
    battle->AddComponent<Zephon::Logic::Behaviours::Checkpoints::Checkpoint>();
    battle->AddComponent<Zephon::Logic::Behaviours::Followers::BattleZone>();  // earlier in the table than a checkpoint
    SceneObject* offensive = SceneObject::Create("O");
    offensive->AddComponent<Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZoneTrigger>();
    SceneObject* plain = SceneObject::Create("Plain");
    const auto b = TimeLineSceneView::Describe(*battle), o = TimeLineSceneView::Describe(*offensive),
               p = TimeLineSceneView::Describe(*plain);
    EXPECT_EQ(b.Tooltip, "Battle (B)");
    EXPECT_EQ(b.Color, Platform::Color(1.0f, 0.0f, 0.16f, 1.0f));
    EXPECT_EQ(o.Tooltip, "Offensive (O)");
    EXPECT_EQ(o.Color, Platform::Color(1.0f, 0.27f, 0.33f, 1.0f));
    // An object with no known component keeps its bare name, without a category or brackets, and
    // is drawn in white.
    EXPECT_EQ(p.Tooltip, "Plain");
    EXPECT_EQ(p.Color, Platform::Color::White());
}

TEST(TimelineViewTest, TheOverlayMarksOneShotEventsAndItsSliderMovesThePersistedTimeline) {
    Platform::Testing::World w;
    Platform::Screen::SetResolution(980, 600);  // a slider of 800 pixels
    Platform::Application::SetDeveloperMode(true);
    SceneObject* container = FollowerContainerCreator::GetOrCreateFollowerContainer(nullptr);
    auto* timeline = container->GetComponent<FollowerController>();
    auto* view = container->GetComponent<TimeLineSceneView>();
    ASSERT_TRUE(timeline && view);
    w.Step(2);
    // Before any follower the timeline has no length: nothing is placed.
    EXPECT_TRUE(Drawn(GuiDrawKind::Texture).empty());
    // The slider itself is drawn even while the timeline has no length.
    ASSERT_EQ(Drawn(GuiDrawKind::HorizontalSlider).size(), 1u);

    AddFollower(container, "Event", 30.0f, 30.0f);
    AddFollower(container, "Span", 10.0f, 12.0f);
    AddFollower(container, "End", 120.0f, 120.0f);
    // Loading after all followers exist gives a length of 120 from the last one. The event at 30
    // then sits at 300 and the one at 120 at the slider's far end, 100 + 800 = 900.
    timeline->Load({container});
    w.Step(1);
    const auto markers = Drawn(GuiDrawKind::Texture);
    ASSERT_EQ(markers.size(), 2u);  // the span gets none
    EXPECT_FLOAT_EQ(markers[0].rect.x, 300.0f);
    EXPECT_FLOAT_EQ(markers[0].rect.y, 600.0f - 40.0f);
    EXPECT_FLOAT_EQ(markers[1].rect.x, 900.0f);
    // The marker's hover area is a button without text, so it is found by its empty label and
    // identified by its tooltip.
    const auto* tooltip = GuiSystem::Find(GuiDrawKind::Button, "");
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(tooltip->tooltip, "Event");
    EXPECT_TRUE(GuiSystem::HasLabel("120s"));

    // The drag only takes effect when the overlay is drawn again in the next step.
    ASSERT_TRUE(GuiSystem::DragSlider(0, 60.0f));
    w.Step(1);
    EXPECT_NEAR(timeline->GlobalTime(), 60.0f, 0.01f);
    // The fallback of 0 differs from the expected 60, so a value that was never saved cannot pass.
    EXPECT_NEAR(Thornquill::StageCore::SaveSystem::Persistence::Load<float>(TimeLineSceneView::c_globalTimeKey, 0.0f)->Value(),
                60.0f, 0.01f);
    Platform::Application::SetDeveloperMode(false);
    w.Step(1);
    EXPECT_TRUE(Drawn(GuiDrawKind::HorizontalSlider).empty());
}

TEST(TimelineViewTest, CreatorsFindTheirContainerAgainAndNestItUnderTheLevelContainer) {
    Platform::Testing::World w;
    SceneObject* level = SceneObject::Create("Level");
    SceneObject* curves = CurveContainerCreator::GetOrCreateContainer(level->GetTransform());
    // A second call must return the existing container. Creating another would split the curves
    // between two parents.
    EXPECT_EQ(CurveContainerCreator::GetOrCreateContainer(level->GetTransform()), curves);
    EXPECT_EQ(curves->GetComponents<Orvane::Core::Settings::OrvaneSettingsBehaviour>().size(), 1u);
    const auto& settings = curves->GetComponent<Orvane::Core::Settings::OrvaneSettingsBehaviour>()->Settings();
    EXPECT_EQ(settings.NumberOfControlPointsForNewSplines(), 2);
    EXPECT_EQ(settings.DistanceBetweenControlPoints(), 100.0f);
    // The settings point back to the container they sit on, so new splines are parented there.
    EXPECT_EQ(settings.SplineContainerTransform(), curves->GetTransform());
    SceneObject* main = curves->GetTransform()->Parent()->GetSceneObject();
    EXPECT_EQ(main->Name(), "MainContainer");
    EXPECT_TRUE(main->GetComponent<MainContainer>());
    // The creator inserts the main container itself, giving level, then main container, then
    // curves.
    EXPECT_EQ(main->GetTransform()->Parent(), level->GetTransform());

    SceneObject* followers = FollowerContainerCreator::GetOrCreateFollowerContainer(level->GetTransform());
    // The follower creator reuses the main container made for the curves, so both end up as
    // siblings under it.
    EXPECT_EQ(followers->GetTransform()->Parent(), main->GetTransform());
    EXPECT_EQ(FollowerContainerCreator::GetOrCreateFollowerContainer(level->GetTransform()), followers);
    // The repeated call above has not attached a second view, which would draw the overlay twice.
    EXPECT_EQ(followers->GetComponents<TimeLineSceneView>().size(), 1u);
    EXPECT_TRUE(MainContainerCreator::DoesContainerExist());
}
