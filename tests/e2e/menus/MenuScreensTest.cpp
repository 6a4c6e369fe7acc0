// The menu screens as drawn: each screen captured from the screen the game shows, and the
// level select's page showing the level's captured picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "level/screens/PauseMenu.h"
#include "menus/screens/CreditsScreen.h"
#include "menus/screens/LoadingScreenMenu.h"
#include "menus/screens/MenuBehaviour.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/scene/RenderTarget.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/Texture.h"
#include "platform/gl/Context.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "progression/store/RevivalScreen.h"
#include "tests/e2e/menus/MenusFixture.h"
#include "tests/support/ScreenCapture.h"

using namespace MenusTest;
using Zephon::MenuLogic::MenuBehaviour;
using Zephon::MenuLogic::TargetScene;

// Every level of the table with a scene has its captured picture, and its page shows it.
TEST(MenuScreensTest, TheLevelSelectShowsTheLevelsCapturedPicture) {
    // Checks the pictures in two stages: first that they exist for the whole table, then that the
    // first three pages of one world really use them.
    World w;
    StartGame(w);
    ASSERT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot1/SelectButton"));
    for (const auto& level : WorldLevelManager::GetAllLevelInfos()) {
        // Levels of the table that have no scene are passed over, since there is nothing to
        // capture a picture from.
        if (Platform::SceneManager::SceneExists(level->LevelName())) {
            EXPECT_NE(Platform::Resources::Load<Platform::Texture>("LevelScreenshots/" + level->WorldName() + "/" +
                                                                     level->LevelName()),
                      nullptr)
                << level->LevelName() << ": run tools/capture-levels";
        }
    }
    // Opens the page directly rather than through the galaxy map, so the check does not depend on
    // the map's animation.
    Platform::FindFirstOfType<MenuBehaviour>()->ShowLevelSelect("FrozenZone");
    const std::string pages = "MenuRoot/LevelSelect/Pagination/";
    auto* picture = Find(pages + "Content/Page/Screenshot")->GetComponent<Platform::UI::Image>();
    ASSERT_NE(picture->sprite, nullptr);
    // This compares texture objects, not pixels, so it relies on loading the same path again
    // giving the same texture.
    EXPECT_EQ(picture->sprite->GetTexture(),
              Platform::Resources::Load<Platform::Texture>("LevelScreenshots/FrozenZone/frozenzone_level1"));
    // Reaches a page by its position under Content, counted from 0: page 1 holds level 2 and page
    // 2 holds level 3. The sprite is asserted before its texture is read, because a page without a
    // picture would have none.
    auto pageSprite = [&](int page) {
        SceneObject* o = Find(pages + "Content")->GetTransform()->GetChild(page)->GetSceneObject();
        return o->GetTransform()->Find("Screenshot")->GetSceneObject()->GetComponent<Platform::UI::Image>()->sprite;
    };
    ASSERT_NE(pageSprite(1), nullptr);
    EXPECT_EQ(pageSprite(1)->GetTexture(),
              Platform::Resources::Load<Platform::Texture>("LevelScreenshots/FrozenZone/frozenzone_level2"));
    ASSERT_NE(pageSprite(2), nullptr);
    EXPECT_EQ(pageSprite(2)->GetTexture(),
              Platform::Resources::Load<Platform::Texture>("LevelScreenshots/FrozenZone/frozenzone_level3"));

    // The tabs sit side by side, one slot each.
    std::vector<float> x;
    // Collects the horizontal positions in tab order, so a wrong order fails just as a wrong
    // distance does.
    for (int i = 0; i < 5; ++i)
        x.push_back(Find(pages + "Header/Tab" + std::to_string(i))
                        ->GetComponent<Platform::UI::RectTransform>()
                        ->anchoredPosition.x);
    // The first tab sits at 33 and each next one 66 further on, which gives 33 + 4 * 66 = 297 for
    // the fifth. The floats are compared exactly.
    EXPECT_EQ(x, (std::vector<float>{33, 99, 165, 231, 297}));
}

// Each screen as the player meets it, for looking at: set VELKORIA_MENU_CAPTURE to a folder.
TEST(MenuScreensTest, CaptureEveryScreen) {
    // This is a tool for producing pictures more than a check, so an ordinary run skips it, as
    // does a machine that cannot create an OpenGL context.
    if (!std::getenv("VELKORIA_MENU_CAPTURE")) GTEST_SKIP() << "VELKORIA_MENU_CAPTURE not set";
    if (!Platform::Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    {
        // The untouched save gets a world of its own, which ends with this block before the played
        // save is set up below.
        World w;
        StartGame(w);
        w.Step(2);
        CaptureScreen("saveslots");
        ASSERT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot1/SelectButton"));
        w.Step(2);
        CaptureScreen("mainmenu_new");
    }
    World w;
    UnlockEverything(1);
    auto slot = SaveManager::GetSlotAt(1);
    // Comes after UnlockEverything, because it takes the completion of three late levels back to
    // -1 in the same slot while leaving them unlocked.
    for (const char* level : {"outerspace_level1", "outerspace_boss", "galaxycenter_level1"})
        slot->GetLevelSaveFor(WorldLevelManager::GetLevelInfo(level)->WorldName(), level)->SetCompletionPercentage(-1);
    // The save and the chosen slot must be written before the start. With a slot already selected
    // the game opens on the main menu, where the next buttons are pressed.
    SaveManager::SaveNow();
    Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
    StartGame(w);
    w.Step(2);
    CaptureScreen("mainmenu");
    // The screens the main menu opens and their way back to it.
    for (const auto& [button, screen] : {std::pair{"StoreButton", "StoreScreen"}, std::pair{"OptionsButton", "OptionsMenu"}}) {
        ASSERT_TRUE(w.Press(std::string("MenuRoot/MainMenu/") + button));
        w.Step(2);
        CaptureScreen(screen);
        // Every pass has to end on the main menu, since the next one presses a button there.
        ASSERT_TRUE(w.Press(std::string("MenuRoot/") + screen + "/BackButton"));
        w.Step(2);
    }
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/GalaxyMapButton"));
    // The first shot falls 0.8 seconds after the press, while the map is still fading in. The
    // second follows at 4.3 seconds in all.
    w.StepSeconds(0.8f);
    CaptureScreen("galaxymap_fading");
    w.StepSeconds(3.5f);
    CaptureScreen("galaxymap");
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/Worlds/FrozenZone/Button"));
    w.Step(2);
    CaptureScreen("levelselect");
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/NextButton"));
    w.Step(2);
    CaptureScreen("levelselect_page2");
    // Goes back to the first page before starting, so the level that gets loaded is not the one on
    // the second page.
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/PreviousButton"));
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/StartButton"));
    w.StepSeconds(1.0f);
    CaptureScreen("galaxyzoom");
    // The loading screen shows from the end of the zoom until the level is loaded.
    using Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu;
    // Steps only until the loading screen first appears, so the shot catches it before the load is
    // over. The limit of 120 steps keeps a missing screen from hanging the test, and the assertion
    // below then reports it.
    for (int i = 0; i < 120 && !LoadingScreenMenu::CurrentLoadingScreen(); ++i) w.Step();
    ASSERT_NE(LoadingScreenMenu::CurrentLoadingScreen(), nullptr);
    CaptureScreen("loading");
    w.StepSeconds(1.0f);
    // The level takes its loading screen down once loaded; here the credits come next.
    if (auto* loading = Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu::CurrentLoadingScreen()) loading->Hide();
    for (const auto& [target, suffix] : {std::pair{TargetScene::CreditsForSuccess, ""}, std::pair{TargetScene::CreditsForFail, "_fail"},
                                         std::pair{TargetScene::CreditsForUltraHard, "_ultrahard"}}) {
        // The target is read when the menu scene comes up, so it must be set before the load. It
        // is set again for every ending.
        MenuBehaviour::SetTargetScene(target);
        w.LoadScene("mainmenu");
        w.StepSeconds(3.0f);
        CaptureScreen(std::string("credits_story") + suffix);
        // Called for its effect and not for its result: it lets the story run to its end, so that
        // the next shot shows the rolling credits.
        ToldParts(w);
        w.StepSeconds(4.0f);
        CaptureScreen(std::string("credits") + suffix);
        ASSERT_TRUE(w.Press("MenuRoot/CreditsScreen/SkipButton"));
        w.Step(2);
        CaptureScreen(std::string("thanks") + suffix);
    }
    // In a level: the pause window during the intro (restart disabled), and the result.
    auto* completion = LoadTestLevel(w, false);
    ASSERT_NE(completion, nullptr);
    auto* pause = Platform::FindFirstOfType<Zephon::MenuLogic::Pause::PauseMenu>();
    ASSERT_NE(pause, nullptr);
    CaptureScreen("level_pausebutton");
    pause->Show();
    w.StepSeconds(0.5f);
    CaptureScreen("pause");
    pause->Hide();
    auto* revival = Platform::FindFirstOfType<Zephon::MenuLogic::Store::RevivalScreen>(true);
    ASSERT_NE(revival, nullptr);
    // The callback does nothing because no button is pressed here. The offer is only photographed
    // and then hidden again.
    revival->Show("Shields down", 2, [](bool) {});
    w.Step(2);
    CaptureScreen("revival");
    revival->Hide();
    w.Step(2);
    // The revival offer is hidden and a few steps have passed by now, so it does not lie over the
    // completion screen in the last shot.
    ShowCompletion(*completion);
    w.Step(2);
    CaptureScreen("completion");
}
