/*
 * Checks the number rules that turn graphics fidelity into far clip distance, screen size and
 * quality settings, along with the swing of a wobble value. Pure rules are tested from tables of
 * cases, while the others run in a world and read the camera or screen after the call. The
 * fidelity is stored in shared options, so a change to it takes effect only when the culling or
 * the performance mode is applied again.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Application.h"
#include "platform/testing/World.h"
#include "presentation/effects/WobbleValue.h"
#include "presentation/performance/CameraLayerCulling.h"
#include "presentation/performance/PerformanceManager.h"
#include "presentation/script/StageLayer.h"
#include "progression/options/OptionsPersistence.h"

using Platform::Testing::World;
using Zephon::Graphics::Behaviours::CameraLayerCulling;
using Zephon::Graphics::Performance::PerformanceManager;

TEST(CameraLayerCullingTest, FarClipByFidelityOverrideAndFarLayer) {
    struct Case {
        float far, fidelity, expected;
    };
    // The distance is multiplied by twice the fidelity and then kept between 50 and the original
    // distance. So 200 at 0.3 gives 120, 200 at 0.1 gives 40 and is raised to 50, and 350 at 0.8
    // gives 560 and is cut to 350.
    const Case cases[] = {{200, 0.3f, 120}, {200, 0.1f, 50}, {1000, 0.2f, 400},
                          {350, 0.8f, 350}, {350, 0.05f, 50}, {200, 1.0f, 200}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CameraLayerCulling::AdjustFarClipPlaneForQualitySettings(c.far, c.fidelity), c.expected)
            << c.far << " at " << c.fidelity;
}

TEST(CameraLayerCullingTest, LayerDistancesAndLoadFollowTheLevel) {
    World w;
    auto* camera = w.CreateMainCamera();
    // Adding the component already sets the layer distances and the far plane, so the checks that
    // follow need no Load.
    auto* culling = camera->GetSceneObject()->AddComponent<CameraLayerCulling>();
    using Zephon::Data::LayerMapping;
    using Zephon::Data::StageLayer;
    EXPECT_EQ(camera->layerCullDistances[LayerMapping::GetLayerIndexByName(StageLayer::FarObjects)], 0.0f);
    EXPECT_EQ(camera->layerCullDistances[LayerMapping::GetLayerIndexByName(StageLayer::NearObjects)], 100.0f);
    EXPECT_EQ(camera->layerCullDistances[LayerMapping::GetLayerIndexByName(StageLayer::ShootableNearObjects)], 50.0f);
    EXPECT_EQ(camera->layerCullDistances[LayerMapping::GetLayerIndexByName(StageLayer::ShootableFarObjects)], 80.0f);
    EXPECT_EQ(camera->layerCullDistances[0], 200.0f);
    EXPECT_EQ(camera->farClipPlane, 200.0f);  // desktop: fidelity 1
    // A distance of 0 means that the level sets none, and the far plane becomes 1000. The 350 in
    // the next call replaces that value.
    culling->Load(true, 0.0f);
    EXPECT_EQ(camera->farClipPlane, 1000.0f);
    culling->Load(true, 350.0f);
    EXPECT_EQ(camera->farClipPlane, 350.0f);
    Zephon::MenuLogic::Options::OptionsPersistence::Options().SetGraphicsFidelity(0.05f);
    // The reset computes the far plane again from the level's 350 and the new fidelity: 350 * 0.1
    // = 35, which is raised to 50.
    culling->OnReset();
    EXPECT_EQ(camera->farClipPlane, 50.0f);
}

TEST(PerformanceManagerTest, ResolutionAndQualityFollowTheFidelity) {
    World w;
    EXPECT_TRUE(PerformanceManager::IsDesktopPlatform());
    EXPECT_EQ(PerformanceManager::GetApproximateGraphicsFidelity(), 1.0f);
    auto& options = Zephon::MenuLogic::Options::OptionsPersistence::Options();
    struct Case {
        float fidelity;
        int width, anisotropic, lights, textureLimit;
    };
    // At 0.75 the width is 0.75 * 1920 = 1440. Lower fidelities do not shrink it in proportion:
    // 0.5 gives 1024 instead of 960, and 0.3 gives 800 instead of 576.
    const Case cases[] = {{1.01f, 1920, 2, 1, 0}, {1.0f, 1920, 2, 1, 0}, {0.75f, 1440, 1, 1, 0},
                          {0.5f, 1024, 1, 1, 1},  {0.3f, 800, 1, 1, 2},  {0.05f, 800, 0, 0, 3}};
    for (const auto& c : cases) {
        options.SetGraphicsFidelity(c.fidelity);
        PerformanceManager::SetLevelMode();
        EXPECT_EQ(Platform::Screen::Width(), c.width) << c.fidelity;
        // The multiplication has to come first, because 1080 / 1920 is 0 in whole numbers. A width
        // of 1024 gives a height of 576.
        EXPECT_EQ(Platform::Screen::Height(), c.width * 1080 / 1920) << c.fidelity;
        EXPECT_EQ(PerformanceManager::Quality().anisotropicFiltering, c.anisotropic) << c.fidelity;
        EXPECT_EQ(PerformanceManager::Quality().pixelLightCount, c.lights) << c.fidelity;
        EXPECT_EQ(PerformanceManager::Quality().masterTextureLimit, c.textureLimit) << c.fidelity;
    }
    PerformanceManager::SetMenuMode();  // the maxima never shrink: the menus run at full size
    // The last case left the screen at 800, so this shows that the full size is kept apart from
    // the current one.
    EXPECT_EQ(Platform::Screen::Width(), 1920);
    options.SetBatterySaver(true);
    PerformanceManager::SetLevelMode();
    EXPECT_EQ(Platform::Application::TargetFrameRate(), 30);
}

TEST(WobbleValueTest, SwingsUpThenDownThenUpOneSecondEach) {
    World w;
    Zephon::Graphics::Behaviours::WobbleValue wobble(1.0f, 1.0f, false, true);
    // Ten steps of 0.1 seconds make one swing. The second loop covers the way from 1 to -1 in the
    // same time, twice the distance of the first.
    for (int i = 0; i < 10; ++i) wobble.WobbleBy(1.0f, 1.0f, 0.1f);
    EXPECT_NEAR(wobble.Value(), 1.0f, 1e-5f);
    for (int i = 0; i < 10; ++i) wobble.WobbleBy(1.0f, 1.0f, 0.1f);
    EXPECT_NEAR(wobble.Value(), -1.0f, 1e-5f);
    wobble.WobbleBy(0.5f, 1.0f, 0.1f);  // below the halved amplitude already: turns at once
    EXPECT_GT(wobble.Value(), -1.0f);
}
