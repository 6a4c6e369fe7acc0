// The menu screens as drawn: each screen captured from the screen the game shows, and the
// level select's page showing the level's captured picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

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
#include "tests/e2e/menus/MenusFixture.h"

using namespace MenusTest;
using Zephon::MenuLogic::MenuBehaviour;
using Zephon::MenuLogic::TargetScene;

namespace {

// The screen as the player sees it after the last frame; written to
// $VELKORIA_MENU_CAPTURE/<name>.png when that folder is given. Overlays are drawn on the
// screen only, so for the capture every overlay canvas is drawn through the main camera.
std::unique_ptr<Platform::Texture> ReadScreen(const std::string& name) {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return nullptr;
    std::vector<Platform::UI::Canvas*> overlays;
    for (auto* canvas : Platform::UI::Canvas::RootCanvasesInOrder())
        if (canvas->renderMode == Platform::UI::RenderMode::ScreenSpaceOverlay) overlays.push_back(canvas);
    for (auto* canvas : overlays) {
        canvas->renderMode = Platform::UI::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = Platform::Ref<Platform::Camera>(camera);
    }
    const int width = Platform::Screen::Width(), height = Platform::Screen::Height();
    auto capture = std::make_shared<Platform::RenderTarget>(width, height, 24);
    camera->targetTexture = capture;
    camera->Render();
    camera->targetTexture = nullptr;
    for (auto* canvas : overlays) {
        canvas->renderMode = Platform::UI::RenderMode::ScreenSpaceOverlay;
        canvas->worldCamera = nullptr;
    }
    auto active = Platform::RenderTarget::Active();
    Platform::RenderTarget::SetActive(capture);
    auto image = std::make_unique<Platform::Texture>(width, height, Platform::TextureFormat::RGB24, false);
    image->ReadPixels(Platform::Rect(0.0f, 0.0f, float(width), float(height)), 0, 0, false);
    Platform::RenderTarget::SetActive(active);
    if (const char* dir = std::getenv("VELKORIA_MENU_CAPTURE")) {
        const auto png = image->EncodeToPNG();
        std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), long(png.size()));
    }
    return image;
}

}  // namespace

// Every level of the table with a scene has its captured picture, and its page shows it.
TEST(MenuScreensTest, TheLevelSelectShowsTheLevelsCapturedPicture) {
    World w;
    StartGame(w);
    ASSERT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot1/SelectButton"));
    for (const auto& level : WorldLevelManager::GetAllLevelInfos()) {
        if (Platform::SceneManager::SceneExists(level->LevelName())) {
            EXPECT_NE(Platform::Resources::Load<Platform::Texture>("LevelScreenshots/" + level->WorldName() + "/" +
                                                                     level->LevelName()),
                      nullptr)
                << level->LevelName() << ": run tools/capture-levels";
        }
    }
    Platform::FindFirstOfType<MenuBehaviour>()->ShowLevelSelect("FrozenZone");
    const std::string pages = "MenuRoot/LevelSelect/Pagination/";
    auto* picture = Find(pages + "Content/Page/Screenshot")->GetComponent<Platform::UI::Image>();
    ASSERT_NE(picture->sprite, nullptr);
    EXPECT_EQ(picture->sprite->GetTexture(),
              Platform::Resources::Load<Platform::Texture>("LevelScreenshots/FrozenZone/TestLevel"));
    auto pageSprite = [&](int page) {
        SceneObject* o = Find(pages + "Content")->GetTransform()->GetChild(page)->GetSceneObject();
        return o->GetTransform()->Find("Screenshot")->GetSceneObject()->GetComponent<Platform::UI::Image>()->sprite;
    };
    ASSERT_NE(pageSprite(1), nullptr);
    EXPECT_EQ(pageSprite(1)->GetTexture(),
              Platform::Resources::Load<Platform::Texture>("LevelScreenshots/FrozenZone/frozenzone_level1"));
    ASSERT_NE(pageSprite(2), nullptr);
    EXPECT_EQ(pageSprite(2)->GetTexture(),
              Platform::Resources::Load<Platform::Texture>("LevelScreenshots/FrozenZone/frozenzone_level2"));

    // The tabs sit side by side, one slot each.
    std::vector<float> x;
    for (int i = 0; i < 6; ++i)
        x.push_back(Find(pages + "Header/Tab" + std::to_string(i))
                        ->GetComponent<Platform::UI::RectTransform>()
                        ->anchoredPosition.x);
    EXPECT_EQ(x, (std::vector<float>{33, 99, 165, 231, 297, 363}));
}

// Each screen as the player meets it, for looking at: set VELKORIA_MENU_CAPTURE to a folder.
TEST(MenuScreensTest, CaptureEveryScreen) {
    if (!std::getenv("VELKORIA_MENU_CAPTURE")) GTEST_SKIP() << "VELKORIA_MENU_CAPTURE not set";
    if (!Platform::Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    {
        World w;
        StartGame(w);
        w.Step(2);
        ReadScreen("saveslots");
        ASSERT_TRUE(w.Press("MenuRoot/SaveSlotSelection/Slot1/SelectButton"));
        w.Step(2);
        ReadScreen("mainmenu_new");
    }
    World w;
    UnlockEverything(1);
    auto slot = SaveManager::GetSlotAt(1);
    for (const char* level : {"outerspace_level1", "outerspace_boss", "galaxycenter_level1"})
        slot->GetLevelSaveFor(WorldLevelManager::GetLevelInfo(level)->WorldName(), level)->SetCompletionPercentage(-1);
    SaveManager::SaveNow();
    Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
    StartGame(w);
    w.Step(2);
    ReadScreen("mainmenu");
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/GalaxyMapButton"));
    w.StepSeconds(0.8f);
    ReadScreen("galaxymap_fading");
    w.StepSeconds(3.5f);
    ReadScreen("galaxymap");
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/Worlds/FrozenZone/Button"));
    w.Step(2);
    ReadScreen("levelselect");
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/NextButton"));
    w.Step(2);
    ReadScreen("levelselect_page2");
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/PreviousButton"));
    ASSERT_TRUE(w.Press("MenuRoot/LevelSelect/StartButton"));
    w.StepSeconds(1.0f);
    ReadScreen("galaxyzoom");
    w.StepSeconds(1.1f);
    ReadScreen("loading");
    // The level takes its loading screen down once loaded; here the credits come next.
    if (auto* loading = Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu::CurrentLoadingScreen()) loading->Hide();
    for (const auto& [target, suffix] : {std::pair{TargetScene::CreditsForSuccess, ""}, std::pair{TargetScene::CreditsForFail, "_fail"},
                                         std::pair{TargetScene::CreditsForUltraHard, "_ultrahard"}}) {
        MenuBehaviour::SetTargetScene(target);
        w.LoadScene("mainmenu");
        w.StepSeconds(3.0f);
        ReadScreen(std::string("credits_story") + suffix);
        ToldParts(w);
        w.StepSeconds(4.0f);
        ReadScreen(std::string("credits") + suffix);
        ASSERT_TRUE(w.Press("MenuRoot/CreditsScreen/SkipButton"));
        w.Step(2);
        ReadScreen(std::string("thanks") + suffix);
    }
}
