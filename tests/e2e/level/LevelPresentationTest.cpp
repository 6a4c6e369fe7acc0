#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "level/controllers/ZephonLevel.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/testing/World.h"
#include "platform/ui/Widgets.h"
#include "presentation/effects/Shaker.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/hud/LevelHUD.h"
#include "presentation/script/ZephonScriptContainer.h"
#include "spline/curves/FollowerController.h"

using Platform::Vector3;
using Platform::Testing::World;

namespace {

// Notes where the ship's movement placed the camera (its tick runs before this one) and where
// the camera is once the late ticks, the shaker's among them, have run.
class CameraProbe : public Platform::Behaviour {
public:
    Vector3 placed{0.0f}, shown{0.0f};
    void Update() override { placed = GetTransform()->Position(); }
    void LateUpdate() override { shown = GetTransform()->Position(); }
};

// Steps until the condition holds, for at most a minute of frames.
template <class F> void StepUntil(World& w, F done) {
    for (int i = 0; i < 3600 && !done(); ++i) w.Step();
    ASSERT_TRUE(done());
}
}  // namespace

TEST(LevelHudTest, TheProgressBarFollowsTheRailOfTestLevel) {
    World w;
    w.LoadScene("TestLevel");
    auto* level = Platform::FindObjectOfType<Zephon::Logic::Controllers::ZephonLevel>();
    ASSERT_NE(level, nullptr);
    auto container = level->ScriptContainer();
    auto* graphics = container->GraphicsController();
    auto* timeline = container->FollowerController();
    w.Step(2);
    ASSERT_NE(graphics->Mapping(), nullptr);
    auto* view = graphics->Mapping()->GetComponentInChildren<Zephon::Graphics::Behaviours::LevelProgressView>();
    ASSERT_NE(view, nullptr);
    auto* bar = view->GetSceneObject()->GetComponentInChildren<Platform::UI::SteppedProgressBar>();
    auto* percentage = view->GetSceneObject()->GetTransform()->Find("Percentage")->GetSceneObject()
                           ->GetComponent<Platform::UI::Text>();
    // The crosshair is found by its marker and stays hidden; the interface camera carries its marker.
    auto* crosshair = graphics->Mapping()->GetComponentInChildren<Zephon::Graphics::Behaviours::HUD::OnScreenCrosshair>(true);
    ASSERT_NE(crosshair, nullptr);
    EXPECT_FALSE(crosshair->GetSceneObject()->ActiveSelf());
    auto* camera = Zephon::RailRuntime::MainFollower::Instance()->MainCamera();
    EXPECT_NE(camera->GetComponentInChildren<Zephon::Graphics::UICamera>(true), nullptr);

    w.StepSeconds(5.0f);  // the intro
    // Out of the block's way before the rail reaches it.
    level->OnAsyncShape({Thornquill::StageCore::Input::Shapes::ShapeKind::LineUp}, {});
    StepUntil(w, [&] { return timeline->GlobalTime() >= 12.0f; });
    w.Step();
    const float progress = timeline->GlobalTime() / timeline->GlobalEndTime();
    EXPECT_GT(progress, 0.5f);
    EXPECT_NEAR(bar->Shown(), progress, 0.01f);
    const int percent = static_cast<int>(std::nearbyint(bar->FillAmount() * 100.0f));
    EXPECT_EQ(percentage->GetText(), std::to_string(percent) + "%");
    EXPECT_NEAR(percentage->color.a, bar->FillAmount(), 1e-5f);
    EXPECT_EQ(bar->GetSceneObject()->GetComponent<Platform::UI::Image>()->color.a, 1.0f);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(CameraShakeTest, TheRumbleOfTestLevelShakesTheCameraAndLeavesItWhereTheShipPutsIt) {
    World w;
    w.LoadScene("TestLevel");
    auto* level = Platform::FindObjectOfType<Zephon::Logic::Controllers::ZephonLevel>();
    ASSERT_NE(level, nullptr);
    auto* timeline = level->ScriptContainer()->FollowerController();
    auto* camera = Zephon::RailRuntime::MainFollower::Instance()->MainCamera();
    ASSERT_NE(camera, nullptr);
    auto* shaker = camera->GetComponent<Zephon::Graphics::Shaker>();
    ASSERT_NE(shaker, nullptr);
    auto* probe = camera->GetSceneObject()->AddComponent<CameraProbe>();

    w.StepSeconds(5.0f);  // the intro
    // Out of the block's way before the rail reaches it.
    level->OnAsyncShape({Thornquill::StageCore::Input::Shapes::ShapeKind::LineUp}, {});
    StepUntil(w, [&] { return timeline->GlobalTime() >= 13.9f; });
    EXPECT_FALSE(shaker->IsShaking());
    EXPECT_EQ(probe->shown, probe->placed);

    StepUntil(w, [&] { return timeline->GlobalTime() >= 14.1f; });
    EXPECT_TRUE(shaker->IsShaking());
    int displaced = 0;
    float largest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        w.Step();
        const float d = Platform::Magnitude(probe->shown - probe->placed);
        if (d > 1e-4f) ++displaced;
        largest = std::max(largest, d);
    }
    EXPECT_GT(displaced, 25);
    // One step of the walk around the placed pose, never a drift away from it.
    EXPECT_LE(largest, 0.04f + 1e-4f);

    StepUntil(w, [&] { return timeline->GlobalTime() >= 15.5f; });
    w.Step(2);
    EXPECT_FALSE(shaker->IsShaking());
    for (int i = 0; i < 5; ++i) {
        w.Step();
        EXPECT_EQ(probe->shown, probe->placed);  // no jump back to where the shake began
    }
}
