// The level's frame rate: the options' frame counter on the HUD, and the profiler's offers to
// lower and to raise the graphics fidelity on a platform that adjusts it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/stagecore/persistence/Persistence.h"
#include "level/behaviours/SmallBehaviours.h"
#include "level/controllers/LevelPerformanceProfiler.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/ZephonLevel.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Application.h"
#include "platform/services/Popups.h"
#include "platform/testing/World.h"
#include "platform/ui/Graphic.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/options/OptionsPersistence.h"
#include "tests/support/StoryTelling.h"

using Platform::Testing::World;
using Zephon::Logic::Controllers::LevelPerformanceProfiler;
using Zephon::MenuLogic::Options::OptionsPersistence;

namespace {

// Gives null when the loaded scene has no ZephonLevel, so callers assert on the result before they
// use it.
std::shared_ptr<Zephon::Data::ZephonScriptContainer> LoadTestLevel(World& w) {
    w.LoadScene("TestLevel");
    auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
    return level ? level->ScriptContainer() : nullptr;
}

class FrameCounterTest : public ::testing::TestWithParam<bool> {};

TEST_P(FrameCounterTest, TheHudCountsFramesOfRealTimeOnlyWithTheOptionOn) {
    const bool shown = GetParam();
    World::Options options;
    // A step of 0.02 s, unlike the 60 frames a second of the profiler tests below, so the expected
    // reading is tied to this step and not to the usual one.
    options.dt = 1.0f / 50.0f;
    World w(options);
    // The option is set before the level loads, so the HUD comes up with the choice already made.
    OptionsPersistence::Options().SetShowFps(shown);
    ASSERT_TRUE(LoadTestLevel(w));
    StoryTelling::PlayIntro(w);
    // With the option off the label is inactive, yet the counter must still be found, hence the
    // search with true.
    auto* counter = Platform::FindFirstOfType<Zephon::Logic::Behaviours::FpsDisplay>(true);
    ASSERT_NE(counter, nullptr) << "the level HUD carries the counter";
    auto* label = counter->GetComponent<Platform::UI::Text>();
    EXPECT_EQ(label->GetSceneObject()->ActiveInHierarchy(), shown);
    // 1.5 s are 75 steps, enough for a reading to be written. Both 50 and 51 pass, since a
    // measuring window can take in one frame more at its edge.
    w.StepSeconds(1.5f);
    if (shown)
        EXPECT_THAT(label->GetText(), ::testing::AnyOf("50 FPS", "51 FPS"));
    else
        EXPECT_EQ(label->GetText(), "") << "a hidden counter is never updated";
}

INSTANTIATE_TEST_SUITE_P(ShowFps, FrameCounterTest, ::testing::Bool());

// On a platform that adjusts its fidelity (a phone: 0.5 to begin with).
class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the level loads, so that what the level sets up already meets the mobile
        // platform.
        Platform::Application::SetPlatform(Platform::RuntimePlatform::Mobile);
        c = LoadTestLevel(w);
        ASSERT_TRUE(c);
        // Through the level's load, which hands the profiler its level and time controller.
        w.Step(5);
        profiler = c->LevelPerformanceProfiler();
        ASSERT_NE(profiler, nullptr);
        // A fixed starting value, since the expected results below are worked out from 0.5.
        OptionsPersistence::Options().SetGraphicsFidelity(0.5f);
    }
    // The platform is set through a static call and outlives the fixture, so it is put back for
    // the tests that follow. GoogleTest runs this even when an assertion in SetUp fails.
    void TearDown() override { Platform::Application::SetPlatform(Platform::RuntimePlatform::Desktop); }

    // Hands finished measuring windows straight to the profiler without stepping the world, so the
    // figures checked afterwards follow from these numbers alone.
    void Windows(int count, int fps) {
        for (int i = 0; i < count; ++i) profiler->EvaluateWindow(fps);
    }
    // Null means either that no popup is open or that the open one has another title. Titles are
    // compared as localized text.
    static std::shared_ptr<Platform::Services::MessagePopup> Offer(Zephon::Localization::StaticResources title) {
        auto popup = Platform::Services::PopupHost::OpenMessage();
        if (!popup || popup->Title() != Zephon::Localization::LocalizationManager::GetStaticText(title)) return nullptr;
        return popup;
    }
    // The fallback is what comes back for a key never stored. Callers pass the opposite of what
    // they expect, so a flag that was not written fails the test.
    static bool Flag(const char* key, bool fallback) {
        return Thornquill::StageCore::SaveSystem::Persistence::Load<bool>(key, fallback)->Value();
    }

    // The world is declared first and so destroyed last, after the container is released. The
    // profiler is a borrowed pointer.
    World w;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> c;
    LevelPerformanceProfiler* profiler = nullptr;
};

TEST_F(ProfilerTest, TheEleventhSlowWindowInARowOffersLowerQualityAndAcceptingLowersIt) {
    using Zephon::Localization::StaticResources;
    Windows(10, 20);
    Windows(1, 30);
    EXPECT_EQ(profiler->LowFpsMeasures(), 0) << "one fast window starts the count again";
    Windows(10, 20);
    EXPECT_EQ(Offer(StaticResources::low_fps_warning_title), nullptr);
    Windows(3, 4);
    EXPECT_EQ(Offer(StaticResources::low_fps_warning_title), nullptr) << "windows below 5 frames are discarded";
    // The discarded windows neither add to the run nor break it: ten slow ones before them and
    // this one make eleven.
    Windows(1, 20);
    auto offer = Offer(StaticResources::low_fps_warning_title);
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(c->TimeController()->IsPaused());
    EXPECT_EQ(profiler->MinFps, 20);
    EXPECT_EQ(profiler->MaxFps, 30);
    // 10 x 20 + 30 + 10 x 20 + 20 = 450 over 22 windows. The three windows of 4 frames count
    // neither here nor in the minimum.
    EXPECT_FLOAT_EQ(profiler->AvgFps, 450.0f / 22.0f);

    ASSERT_TRUE(offer->Press(Zephon::Localization::LocalizationManager::GetStaticText(StaticResources::yes_button)));
    // The step down is 5 divided by the average: 5 / 20.45 is about 0.244, which leaves about
    // 0.256.
    EXPECT_NEAR(OptionsPersistence::Options().GraphicsFidelity(), 0.5f - 5.0f / (450.0f / 22.0f), 1e-5f);
    EXPECT_FALSE(c->TimeController()->IsPaused());
    EXPECT_EQ(profiler->LowFpsMeasures(), 0);
    EXPECT_TRUE(Flag(LevelPerformanceProfiler::c_qualityWasReducedKey, false));

    // Once reduced, a level that ran well offers nothing.
    Windows(30, 60);
    profiler->ShowHighFpsInfoWhenNecessary();
    EXPECT_EQ(Offer(StaticResources::high_fps_info_title), nullptr);
}

TEST_F(ProfilerTest, AnAverageOfTwentyAtHalfFidelityLowersItToAQuarter) {
    Windows(11, 20);
    auto offer = Offer(Zephon::Localization::StaticResources::low_fps_warning_title);
    ASSERT_NE(offer, nullptr);
    // Pressed by index instead of by text; the lowered fidelity shows that index 0 accepts.
    ASSERT_TRUE(offer->Press(0));
    // The average is exactly 20, so 5 / 20 = 0.25 is taken from 0.5.
    EXPECT_FLOAT_EQ(OptionsPersistence::Options().GraphicsFidelity(), 0.25f);
}

TEST_F(ProfilerTest, DecliningAnOfferStopsEveryLaterOne) {
    using Zephon::Localization::StaticResources;
    Windows(11, 10);
    auto offer = Offer(StaticResources::low_fps_warning_title);
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->Press(Zephon::Localization::LocalizationManager::GetStaticText(StaticResources::no_button)));
    EXPECT_FALSE(Flag(LevelPerformanceProfiler::c_autoAdjustKey, true));
    EXPECT_EQ(OptionsPersistence::Options().GraphicsFidelity(), 0.5f);
    EXPECT_FALSE(c->TimeController()->IsPaused());
    // Well past the eleven slow windows that brought the first offer. The checks after it accept
    // no popup of any title, which is stricter than Offer.
    Windows(20, 10);
    EXPECT_EQ(Platform::Services::PopupHost::OpenMessage(), nullptr);
    profiler->ShowHighFpsInfoWhenNecessary();
    EXPECT_EQ(Platform::Services::PopupHost::OpenMessage(), nullptr);
}

TEST_F(ProfilerTest, ALevelThatRanWellAtReducedFidelityOffersFullFidelityBack) {
    using Zephon::Localization::StaticResources;
    // The measured windows of the intro, at the fixed step of 60 frames a second.
    StoryTelling::PlayIntro(w);
    EXPECT_THAT(profiler->MinFps, ::testing::AllOf(::testing::Ge(59), ::testing::Le(61)));
    profiler->ShowHighFpsInfoWhenNecessary();
    auto offer = Offer(StaticResources::high_fps_info_title);
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->Press(Zephon::Localization::LocalizationManager::GetStaticText(StaticResources::yes_button)));
    EXPECT_EQ(OptionsPersistence::Options().GraphicsFidelity(), 1.0f);
}

}  // namespace
