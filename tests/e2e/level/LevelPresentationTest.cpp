#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "level/controllers/CheckpointController.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/testing/World.h"
#include "platform/ui/Widgets.h"
#include "presentation/effects/Shaker.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/hud/LevelHUD.h"
#include "spline/curves/FollowerController.h"
#include "tests/support/StoryTelling.h"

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

// The 3D texts drawn now with the given text.
std::vector<Platform::TextMesh*> ShownTexts(const std::string& text) {
    std::vector<Platform::TextMesh*> shown;
    for (auto* mesh : Platform::FindAllOfType<Platform::TextMesh>(false))
        if (mesh->Text() == text) shown.push_back(mesh);
    return shown;
}

// The container of the level the scene holds, once its intro is over.
std::shared_ptr<Zephon::Data::ZephonScriptContainer> PlayLevel(World& w, std::string_view scene) {
    w.LoadScene(scene);
    auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
    if (!level) return nullptr;
    StoryTelling::PlayIntro(w);
    return level->ScriptContainer();
}

// Through a failure's reload, declining the revival offer.
bool FinishReload(World& w, Zephon::Logic::Controllers::ReloadController& reload) {
    for (int i = 0; i < 600 && reload.IsReloading(); ++i) {
        auto* revival = Platform::SceneObject::Find("ReloadManager(Clone)/RevivalScreen");
        if (revival && revival->ActiveInHierarchy()) w.Press("ReloadManager(Clone)/RevivalScreen/SkipButton");
        else w.Step();
    }
    return !reload.IsReloading();
}
}  // namespace

TEST(LevelHudTest, TheProgressBarFollowsTheRailOfTestLevel) {
    World w;
    w.LoadScene("TestLevel");
    auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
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

    StoryTelling::PlayIntro(w);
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
    auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
    ASSERT_NE(level, nullptr);
    auto* timeline = level->ScriptContainer()->FollowerController();
    auto* camera = Zephon::RailRuntime::MainFollower::Instance()->MainCamera();
    ASSERT_NE(camera, nullptr);
    auto* shaker = camera->GetComponent<Zephon::Graphics::Shaker>();
    ASSERT_NE(shaker, nullptr);
    auto* probe = camera->GetSceneObject()->AddComponent<CameraProbe>();

    StoryTelling::PlayIntro(w);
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

TEST(LevelHudTest, APassedCheckpointShowsItsFadingTextAheadOfTheRailOnce) {
    using Zephon::Logic::Controllers::CheckpointController;
    World w;
    auto c = PlayLevel(w, "TestLevel");
    ASSERT_NE(c, nullptr);
    StepUntil(w, [&] { return w.HasLog("Passed checkpoint @8"); });
    auto* rail = Zephon::RailRuntime::MainFollower::Instance()->FollowerTransform();
    const Vector3 ahead = rail->Position() + rail->Forward() * 20.0f;
    auto texts = ShownTexts("Checkpoint");
    ASSERT_EQ(texts.size(), 1u);
    Platform::TextMesh* text = texts[0];
    // Drawn where the rail stood a frame ago at most (a quarter of a unit at 15 units a second).
    EXPECT_LT(Platform::Magnitude(text->GetTransform()->Position() - ahead), 0.3f);
    const Platform::Color color = CheckpointController::c_checkpointColor;
    EXPECT_NEAR(text->color.r, color.r, 1e-4f);
    EXPECT_NEAR(text->color.g, color.g, 1e-4f);
    EXPECT_NEAR(text->color.b, color.b, 1e-4f);
    EXPECT_GT(text->color.a, 0.95f);
    EXPECT_NEAR(text->GetTransform()->LocalScale().x, 1.0f, 1e-5f);
    // Fading out over two seconds.
    w.StepSeconds(1.0f);
    EXPECT_NEAR(text->color.a, 0.5f, 0.05f);
    w.StepSeconds(1.05f);
    EXPECT_TRUE(ShownTexts("Checkpoint").empty());

    // Reloaded there after a failure, the rail passes the rebuilt checkpoint without a text.
    c->LogicController()->GameOver();
    ASSERT_TRUE(FinishReload(w, *c->ReloadController()));
    w.StepSeconds(0.5f);
    EXPECT_EQ(w.CountLogs("Passed checkpoint @8"), 1);
    EXPECT_TRUE(ShownTexts("Checkpoint").empty());
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// The sample level of shards: a placed one at 20 beside the ship's cell, a block at 60.
TEST(LevelHudTest, TheShardCounterShowsTheScoreAsShardsAreCollectedAndGoesBackWithAReload) {
    World w;
    auto c = PlayLevel(w, "sample_pickups");
    ASSERT_NE(c, nullptr);
    auto* counter = c->GraphicsController()->Mapping()->GetTransform()->Find("LevelHUD/ShardletCount");
    ASSERT_NE(counter, nullptr);
    auto* label = counter->GetSceneObject()->GetComponent<Platform::UI::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "");
    EXPECT_EQ(label->color, Zephon::Graphics::GraphicsController::GetShardletColor(false, false));

    auto& collectibles = *c->CollectibleController();
    StepUntil(w, [&] { return collectibles.CurrentScore() == 1; });
    EXPECT_EQ(label->GetText(), "1 Shards");

    // The block ends the attempt; the reload takes the score back to the start's.
    StepUntil(w, [&] { return c->ReloadController()->IsReloading(); });
    ASSERT_TRUE(FinishReload(w, *c->ReloadController()));
    EXPECT_EQ(collectibles.CurrentScore(), 0);
    EXPECT_EQ(label->GetText(), "");
    StepUntil(w, [&] { return collectibles.CurrentScore() == 1; });
    EXPECT_EQ(label->GetText(), "1 Shards");
}
