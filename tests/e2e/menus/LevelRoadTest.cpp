// The road between the menus and a level where the next scene is missing from the content:
// the player always gets a working screen back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/TransitionController.h"
#include "level/controllers/WarpBehaviours.h"
#include "level/controllers/ZephonLevel.h"
#include "level/screens/LevelCompletionMenu.h"
#include "menus/screens/LoadingScreenMenu.h"
#include "menus/screens/MenuBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/runtime/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "platform/ui/Graphic.h"
#include "presentation/hud/LevelHUD.h"
#include "tests/e2e/menus/MenusFixture.h"
#include "tests/support/ContentWithout.h"
#include "tests/support/StoryTelling.h"
#include "tests/support/Tapping.h"
#include "tests/support/TestLevelContent.h"

using namespace MenusTest;
using Zephon::Logic::Controllers::ZephonLevel;
using Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu;
using Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu;

namespace {

// Walks from the menus into levels and back, with chosen scenes left out of the content, and
// checks which screen the player gets and that camera, fog and time scale are back to normal.
// ContentWithout supplies the content path for a World, and TestLevelContent lets TestLevel's
// content stand in under a table level's name; both are set up before the game is started. The
// tests then press buttons by their paths and step frames until the scene or screen has changed.
// Waits go through Tapping, which also taps targets that come up on the way.
bool StepUntil(World& w, const std::function<bool()>& condition, float seconds) {
    return Tapping::StepUntil(w, condition, seconds);
}

// A new game from slot 1 as the player starts it: the main menu's New game opens the intro,
// whose skip control loads the table's first level, here on TestLevel's content.
void StartTheFirstLevelFromANewSlot(World& w) {
    // Taken from the table, so the test follows whichever level comes first there. The content has
    // to be registered under that name before the intro's skip asks for the scene.
    const std::string first = WorldLevelManager::GetFirstLevel()->LevelName();
    TestLevelContent::RegisterAs(first);
    StartGame(w);
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller wraps
    // the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot1/SelectButton"));
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/ContinueButton"));
    w.Step();
    ASSERT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "intro_cinematic");
    ASSERT_TRUE(w.Press("Intro/Skip/SkipButton"));
    w.Step(2);
    ASSERT_EQ(Platform::SceneManager::GetActiveScene()->Name(), first);
}

// Gives -1 when the object or its image is missing, a value outside the 0 to 1 of a real alpha.
float AlphaAt(const std::string& path) {
    SceneObject* o = Find(path);
    auto* image = o ? o->GetComponent<Platform::UI::Image>() : nullptr;
    return image ? image->color.a : -1.0f;
}

}  // namespace

TEST(LevelRoadTest, ContinuingToALevelWithoutASceneLeadsToTheGalaxyMapInsteadOfTheDarkEndOfTheRail) {
    // A level whose successor in the table has no scene, reached by Continue from the main menu.
    TestLevelContent::RegisterAs("mysterygoo_level1");
    // Declared before the World and so destroyed after it: the pack lives as long as the World
    // that reads from its path.
    const TestSupport::ContentWithout pack({"mysterygoo_level2"});
    World::Options options;
    options.contentPath = pack.Path();
    World w(options);
    {
        auto slot = SaveManager::GetSlotAt(1);
        // Completes the levels in table order up to and including mysterygoo_level1. The break
        // comes after the save is filled in, so this loop leaves mysterygoo_level2 untouched.
        for (const auto& level : WorldLevelManager::GetAllLevelInfos()) {
            auto save = slot->GetLevelSaveFor(level->WorldName(), level->LevelName());
            save->SetIsUnlocked(true);
            save->SetCompletionPercentage(100);
            if (level->LevelName() == "mysterygoo_level1") break;
        }
        // The progress and the selected slot are stored before the game starts, so the main menu
        // comes up with slot 1 and its Continue button.
        SaveManager::SaveNow();
        Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
    }
    StartGame(w);
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/ContinueButton"));
    w.Step(2);
    ASSERT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mysterygoo_level1");
    StoryTelling::PlayIntro(w);
    // Out of the block's way to the end of the rail.
    Platform::FindFirstOfType<ZephonLevel>()->OnAsyncShape({Thornquill::StageCore::Input::Shapes::ShapeKind::LineUp}, {});
    ASSERT_TRUE(StepUntil(w, [&] { return w.HasLog("Transition to next level"); }, 40.0f));
    // Looked up only after the transition has begun, because the level's exit builds the
    // completion screen.
    auto* menu = Completion();
    ASSERT_NE(menu, nullptr);
    // The exit story comes before the completion screen, so it has to be tapped through before the
    // menu can be awaited.
    ASSERT_TRUE(StoryTelling::WaitForStory(w, 3.0f)) << "the exit story";
    ASSERT_GT(StoryTelling::TapThroughStory(w), 0);
    ASSERT_TRUE(StepUntil(w, [&] { return menu->IsShown(); }, 6.0f));
    // The win itself has unlocked the next level, so only its missing scene can stop the Continue
    // below.
    ASSERT_TRUE(SaveManager::CurrentSaveSlot()->GetLevelSaveFor("MysteryGoo", "mysterygoo_level2")->IsUnlocked());

    // The content has no scene for the next level.
    ASSERT_TRUE(w.Press(PathOf(menu->GetSceneObject()) + "/Panel/ContinueButton"));
    EXPECT_TRUE(w.HasLog("The scene of mysterygoo_level2 is missing and cannot be loaded"));
    // Asked before any further frame: the refused load must not leave a loading screen behind.
    EXPECT_EQ(LoadingScreenMenu::CurrentLoadingScreen(), nullptr);
    w.Step(3);
    ASSERT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mainmenu");
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"GalaxyMap"});
    // A time scale left over from the level would carry on into the menus.
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
}

TEST(LevelRoadTest, ARefusedStartAfterTheZoomPutsTheCameraAndTheMapBackAsTheyWere) {
    const TestSupport::ContentWithout pack({"meltingpoint_level1"});
    World::Options options;
    options.contentPath = pack.Path();
    World w(options);
    ASSERT_NO_FATAL_FAILURE(OpenTheWholeGalaxy(w));
    // Taken before the zoom, as the values the map must return to.
    const float backAlpha = AlphaAt("MenuRoot/GalaxyMap/BackButton");
    const float backgroundAlpha = AlphaAt("MenuRoot/GalaxyMap/Background");
    // With a button that was already faded, the comparison at the end would prove nothing.
    ASSERT_GT(backAlpha, 0.5f);
    ASSERT_NE(Platform::Camera::Main(), nullptr);
    const Platform::Vector3 cameraAt = Platform::Camera::Main()->GetTransform()->Position();

    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/Worlds/MeltingPoint/Button"));
    // The page offers no start for a level without its scene; a start asked for otherwise is refused.
    ASSERT_FALSE(Shown("MenuRoot/LevelSelect/StartButton"));
    // Goes past the missing start button and asks the menu directly, so the refusal comes after
    // the zoom.
    Platform::FindFirstOfType<Zephon::MenuLogic::MenuBehaviour>()->StartLevelDirectly("meltingpoint_level1", false, true);
    w.StepSeconds(1.0f);
    EXPECT_NE(Platform::Camera::Main()->GetTransform()->Position(), cameraAt) << "the zoom flies in";
    // 2.1 s after the request the zoom is over and the start has been refused.
    w.StepSeconds(1.1f);
    EXPECT_TRUE(w.HasLog("The scene of meltingpoint_level1 is missing and cannot be loaded")) << ::testing::PrintToString(w.Errors());
    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"LevelSelect"});
    // Compared exactly: the camera must be back at its old position, not merely close to it.
    EXPECT_EQ(Platform::Camera::Main()->GetTransform()->Position(), cameraAt);

    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/BackButton"));
    ASSERT_EQ(ShownScreens(), std::vector<std::string>{"GalaxyMap"});
    EXPECT_EQ(AlphaAt("MenuRoot/GalaxyMap/BackButton"), backAlpha) << "the way back stays visible";
    EXPECT_EQ(AlphaAt("MenuRoot/GalaxyMap/Background"), backgroundAlpha) << "the galaxy is not covered";
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/BackButton"));
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
}

TEST(LevelRoadTest, TheCompletionBarTakesTheUltraHardColourOnlyInAnUltraHardRun) {
    // Each pass gets a World of its own, so the second run starts from a fresh one.
    for (const bool ultraHard : {false, true}) {
        World w;
        auto* menu = LoadTestLevel(w, ultraHard);
        ASSERT_NE(menu, nullptr);
        auto pickers = menu->GetSceneObject()
                           ->GetComponentsInChildren<Zephon::Graphics::Behaviours::LevelCompleteProgressBarColorPicker>(true);
        ASSERT_EQ(pickers.size(), 1u);
        auto* fill = pickers[0]->GetComponent<Platform::UI::Image>();
        ASSERT_NE(fill, nullptr);
        // One comparison serves both runs: the colours must match in ultra hard and must differ
        // otherwise.
        EXPECT_EQ(fill->color == pickers[0]->UltraHardColor, ultraHard) << "ultra hard: " << ultraHard;
    }
}

TEST(LevelRoadTest, TheMenuAfterALevelLeftThroughThePauseMenuHasNoneOfItsFog) {
    World w;
    ASSERT_NO_FATAL_FAILURE(StartTheFirstLevelFromANewSlot(w));
    StoryTelling::PlayIntro(w);
    w.StepSeconds(1.0f);
    // The fog must be on first, or its absence in the menu would show nothing.
    ASSERT_TRUE(Platform::RenderSettings::Fog()) << "the level's haze";
    ASSERT_TRUE(w.Press("GraphicsMapping/PauseMenu/PauseButton"));
    ASSERT_TRUE(w.Press("GraphicsMapping/PauseMenu/Window/Panel/MenuButton"));
    w.Step(3);
    ASSERT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mainmenu");
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"MainMenu"});
    // Fog is read from static render settings, not from an object that goes away with the level's
    // scene.
    EXPECT_FALSE(Platform::RenderSettings::Fog());
}
