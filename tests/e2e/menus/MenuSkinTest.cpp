// The skin as a player sees it: rounded buttons whose states differ, the store's cards with the
// gems of each pack, and the icons on the completion screen. Sampled from captures of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "level/screens/PauseMenu.h"
#include "platform/gl/Context.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Widgets.h"
#include "progression/store/PurchaseManager.h"
#include "progression/store/RevivalScreen.h"
#include "progression/store/StoreSlotButton.h"
#include "tests/e2e/menus/MenusFixture.h"

using namespace MenusTest;
using Platform::Color32;
using Zephon::MenuLogic::Store::PurchaseManager;

namespace {

// The plain sum of the channels, from 0 for black to 765 for white. The thresholds in the tests
// below are on this scale, so 24 means about 8 per channel.
int Brightness(Color32 c) { return c.r + c.g + c.b; }
// The distance between the strongest and the weakest channel: 0 for any grey, 255 for a pure blue.
// It tells a greyed button from a merely darker one.
int Saturation(Color32 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// The pixel of the captured screen at a point of an element, given in 0..1 of its rect.
Color32 PixelOf(const Platform::Texture& screen, const SceneObject& element, Platform::Vector2 at) {
    // The element needs a RectTransform, as the pointer is used without a test.
    auto* rt = element.GetComponent<Platform::UI::RectTransform>();
    const auto corners = rt->GetWorldCorners();  // screen pixels for an overlay
    // Runs linearly between two opposite corners, with y growing upwards. For corners at 100 and
    // 300, 0.5 gives 200 and -0.03 gives 94, so values outside 0..1 reach the surroundings of the
    // element.
    const float x = corners[0].x + (corners[2].x - corners[0].x) * at.x;
    const float y = corners[0].y + (corners[2].y - corners[0].y) * at.y;
    // Points beside the screen are moved to its nearest edge pixel, which keeps the index below
    // inside the pixel array.
    const int px = std::clamp(int(x), 0, screen.Width() - 1), py = std::clamp(int(y), 0, screen.Height() - 1);
    // Pixels are stored row by row: on a screen 800 wide, column 10 of row 2 is index 2 * 800 + 10
    // = 1610.
    return screen.GetPixels32()[size_t(py * screen.Width() + px)];
}
Color32 PixelOf(const Platform::Texture& screen, const std::string& path, Platform::Vector2 at) {
    // The found object is dereferenced at once, so the path has to name an existing element.
    return PixelOf(screen, *Find(path), at);
}

void OpenMainMenuOfAPlayedSlot(World& w) {
    // Progress and the selected slot are in place before the start, so the game opens on the main
    // menu and not on the slot selection.
    UnlockEverything(1);
    Platform::Preferences::SetInt("SaveManager.SelectedSlot", 1);
    StartGame(w);
    w.Step(2);
}

}  // namespace

// Takes one button through normal, highlighted, pressed and disabled, and samples the same point
// each time, so that only the state can change the colour.
TEST(MenuSkinTest, AButtonHasRoundedCornersAndItsStatesDifferAsDesigned) {
    if (!Platform::Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    World w;
    OpenMainMenuOfAPlayedSlot(w);
    const std::string button = "MenuRoot/MainMenu/GalaxyMapButton";
    auto shot = CaptureScreen("skin_normal");
    ASSERT_NE(shot, nullptr);
    // The very corner shows what lies behind the button, as just outside it does.
    const Color32 corner = PixelOf(*shot, button, {0.003f, 0.01f}), outside = PixelOf(*shot, button, {-0.03f, 0.01f});
    // A square button would fill this point with its own colour. A rounded one lets the background
    // through, so it must nearly match the point just left of the button.
    EXPECT_LE(std::abs(Brightness(corner) - Brightness(outside)), 24);
    const Color32 normal = PixelOf(*shot, button, {0.5f, 0.15f});
    EXPECT_GT(normal.b, normal.r + 60) << "the ordinary buttons are blue";
    // Guards the corner check from the other side: if the button were not drawn at all, corner and
    // outside would match too, but the face would not be brighter than they are.
    EXPECT_GT(Brightness(normal), Brightness(corner) + 120);

    auto* selectable = Find(button)->GetComponent<Platform::UI::Button>();
    const auto centre = *Platform::UI::EventSystem::ScreenCenterOf(*Find(button));
    w.Input().MouseMove(centre);
    // The moved pointer takes effect in the step. The state is asserted before the capture, so a
    // failed hover is not mistaken for a wrong colour.
    w.Step();
    ASSERT_EQ(selectable->CurrentSelectionState(), Platform::UI::SelectionState::Highlighted);
    const Color32 hover = PixelOf(*CaptureScreen("skin_hover"), button, {0.5f, 0.15f});
    // The pointer still rests on the button, so pressing the mouse is enough to reach the pressed
    // state.
    w.Input().MouseDown();
    w.Step();
    ASSERT_EQ(selectable->CurrentSelectionState(), Platform::UI::SelectionState::Pressed);
    const Color32 pressed = PixelOf(*CaptureScreen("skin_pressed"), button, {0.5f, 0.15f});
    // The mouse is still held down over the button here, so the disabled look has to win over both
    // hover and press.
    selectable->SetInteractable(false);
    w.Step();
    const Color32 disabled = PixelOf(*CaptureScreen("skin_disabled"), button, {0.5f, 0.15f});

    EXPECT_GT(Brightness(hover), Brightness(normal) + 30) << "a hovered button lights up";
    EXPECT_LT(Brightness(pressed), Brightness(normal) - 30) << "a pressed button sinks";
    // Compares colourfulness instead of brightness, because a disabled button may be light or
    // dark. With a normal saturation of 160 it must stay below 80.
    EXPECT_LT(Saturation(disabled), Saturation(normal) / 2) << "a disabled button is grey";
}

TEST(MenuSkinTest, TheStoreCardsShowTheGemsOfEachPackBesideTheirPictures) {
    if (!Platform::Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    World w;
    OpenMainMenuOfAPlayedSlot(w);
    ASSERT_TRUE(w.Press("MenuRoot/MainMenu/StoreButton"));
    w.Step(2);
    // A single capture serves all three cards, as nothing on the screen changes during the loop.
    auto shot = CaptureScreen("skin_store");
    ASSERT_NE(shot, nullptr);
    struct Pack {
        std::string card;
        int gems;
    };
    for (const Pack& p : {Pack{"SmallGemsPack", PurchaseManager::c_smallGemPackGems},
                          Pack{"MediumGemsPack", PurchaseManager::c_mediumGemPackGems},
                          Pack{"LargeGemsPack", PurchaseManager::c_largeGemPackGems}}) {
        SCOPED_TRACE(p.card);
        const std::string card = "MenuRoot/StoreScreen/" + p.card;
        auto* slot = Find(card)->GetComponent<Zephon::MenuLogic::Store::StoreSlotButton>();
        ASSERT_NE(slot->GemCountText(), nullptr);
        // The label is compared with the constant of the purchase code, so a card cannot promise a
        // different number of gems from the one defined there.
        EXPECT_EQ(TextAt(card + "/GemCount"), std::to_string(p.gems));
        // The gem of the count's icon and the lowest gem of the pack's picture are green.
        for (const auto& [icon, at] : {std::pair{card + "/GemCountIcon", Platform::Vector2(0.5f, 0.45f)},
                                       std::pair{card + "/Gem", Platform::Vector2(0.5f, p.gems > 10 ? 0.3f : 0.4f)}}) {
            // The picture of a pack with more than ten gems is sampled at 0.3 of its height
            // instead of 0.4, because its lowest gem sits further down.
            const Color32 c = PixelOf(*shot, icon, at);
            EXPECT_GT(c.g, 140) << icon;
            // A strong green value alone would also be found in white, which has all channels at
            // 255. The lead over red rules that out.
            EXPECT_GT(c.g, c.r + 80) << icon;
        }
    }
    EXPECT_EQ(TextAt("MenuRoot/StoreScreen/Balance/Amount"), std::to_string(PurchaseManager::GetAvailableGems()));
}

TEST(MenuSkinTest, TheCompletionScreenShowsTheCollectibleInTheColourOfTheRun) {
    if (!Platform::Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    for (const bool ultraHard : {false, true}) {
        SCOPED_TRACE(ultraHard ? "ultra hard" : "normal");
        World w;
        // The mode is handed over when the level is loaded, so each colour needs its own world and
        // its own run.
        auto* menu = LoadTestLevel(w, ultraHard);
        ASSERT_NE(menu, nullptr);
        ShowCompletion(*menu);
        w.Step(2);
        auto shot = CaptureScreen(ultraHard ? "skin_completion_ultrahard" : "skin_completion");
        ASSERT_NE(shot, nullptr);
        auto* emblem = menu->GetTransform()->Find("Panel/ShardletNormal");
        ASSERT_NE(emblem, nullptr);
        const Color32 shard = PixelOf(*shot, *emblem->GetSceneObject(), {0.42f, 0.5f});
        // Both colours are strong in blue, so the runs are told apart by the other two channels:
        // red leads green in ultra hard, green leads red in normal mode. The blue itself is
        // checked for both below.
        if (ultraHard) {
            EXPECT_GT(shard.r, shard.g + 80) << "a nova's purple";
        } else {
            EXPECT_GT(shard.g, shard.r + 80) << "a shard's blue";
        }
        EXPECT_GT(shard.b, 150);
    }
}

// The completion screen's bar: a rounded track, and a fill lit along its top and shaded below.
TEST(MenuSkinTest, TheProgressBarsFillIsALitTubeInARoundedTrack) {
    if (!Platform::Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    World w;
    auto* menu = LoadTestLevel(w, false);
    ASSERT_NE(menu, nullptr);
    ShowCompletion(*menu);
    w.Step(2);
    auto shot = CaptureScreen("skin_progressbar");
    ASSERT_NE(shot, nullptr);
    auto* bar = menu->GetTransform()->Find("Panel/ProgressBar");
    ASSERT_NE(bar, nullptr);
    auto* fill = bar->Find("Fill")->GetSceneObject();
    // The samples below are taken at 0.1 of the width. A bar filled beyond 0.2 is certain to cover
    // them, while an emptier one could show the track instead.
    ASSERT_GT(fill->GetComponent<Platform::UI::Image>()->fillAmount, 0.2f);
    // Both points share the same column and differ only in height, so the difference in brightness
    // comes from the shading alone.
    const Color32 top = PixelOf(*shot, *fill, {0.1f, 0.7f}), bottom = PixelOf(*shot, *fill, {0.1f, 0.15f});
    EXPECT_GT(top.b, 200) << "the fill keeps the bar's colour";
    EXPECT_GT(Brightness(top), Brightness(bottom) + 60) << "lit along its top";
    // The track: rounded off at its corner, as just outside it, and a light rim along its edge.
    const SceneObject& track = *bar->GetSceneObject();
    // Taken below the bar, at a fifth of its height under the lower edge, as the reference for
    // what lies behind it.
    const Color32 outside = PixelOf(*shot, track, {0.5f, -0.2f});
    EXPECT_LE(std::abs(Brightness(PixelOf(*shot, track, {0.0f, 0.0f})) - Brightness(outside)), 24);
    int rim = 0;
    // The rim is thin, and where it falls depends on the size of the capture. The loop therefore
    // scans from just below the edge to 0.15 inside it in steps of 0.005 and keeps the brightest
    // pixel.
    for (float y = -0.05f; y < 0.15f; y += 0.005f) rim = std::max(rim, Brightness(PixelOf(*shot, track, {0.5f, y})));
    EXPECT_GT(rim, Brightness(outside) + 60);
}

// During the intro the story's band lies across the lower screen; the pause window's and the
// completion screen's buttons stand above it, as they look with no story told.
TEST(MenuSkinTest, TheStoryBandNeverCoversTheButtonsOfThePauseWindowOrTheCompletionScreen) {
    // Captures the same screen with and without the band and compares the buttons' pixels. Any
    // part of the band lying over a sampled point would change it between the two shots.
    if (!Platform::Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    World w;
    auto* menu = LoadTestLevel(w, false);
    ASSERT_NE(menu, nullptr);
    auto* story = Platform::FindFirstOfType<Zephon::Story::StoryCanvas>();
    ASSERT_NE(story, nullptr);
    SceneObject* band = story->GetSceneObject();
    // Were the band inactive from the start, both captures would be alike and the test would pass
    // without having shown anything.
    ASSERT_TRUE(band->ActiveInHierarchy());
    auto* pause = Platform::FindFirstOfType<Zephon::MenuLogic::Pause::PauseMenu>();
    ASSERT_NE(pause, nullptr);
    const std::string pauseButtons = pause->GetSceneObject()->Name() + "/Window/Panel/";
    // Looks the buttons up at the time of the call, after the window in question has been opened.
    // Each may be null, which the loop asserts before using it.
    auto buttons = [&](bool paused) {
        std::vector<SceneObject*> list;
        if (paused)
            for (const char* b : {"ShareButton", "QuitButton"}) list.push_back(Find(pauseButtons + b));
        else
            for (const char* b : {"Panel/MenuButton", "Panel/RetryButton", "Panel/ContinueButton"})
                list.push_back(menu->GetTransform()->Find(b)->GetSceneObject());
        return list;
    };
    // The pause window comes first, because the second pass begins by hiding it before it shows
    // the completion screen.
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "pause window" : "completion screen");
        if (paused) {
            pause->Show();
            w.StepSeconds(0.5f);
        } else {
            pause->Hide();
            ShowCompletion(*menu);
            w.Step(2);
        }
        auto told = CaptureScreen(paused ? "story_over_pause" : "story_over_completion");
        ASSERT_NE(told, nullptr);
        // No step is taken between the two captures, so the band is the only difference. It is
        // switched on again at once, since the second pass needs it too.
        band->SetActive(false);
        auto untold = CaptureScreen("no_story");
        band->SetActive(true);
        for (SceneObject* button : buttons(paused)) {
            ASSERT_NE(button, nullptr);
            SCOPED_TRACE(button->Name());
            // Two points per button, one low in the middle and one towards the left, so that a
            // band covering only the lower part is noticed as well. The allowance of 12 is about 4
            // per channel.
            for (const Platform::Vector2 at : {Platform::Vector2(0.5f, 0.2f), Platform::Vector2(0.2f, 0.5f)})
                EXPECT_LE(std::abs(Brightness(PixelOf(*told, *button, at)) - Brightness(PixelOf(*untold, *button, at))), 12);
        }
    }
}

// The revival offer wears the skin too: rounded buttons in the menus' colours, the balance on a
// panel beside the gem's icon.
TEST(MenuSkinTest, TheRevivalOfferHasRoundedButtonsAndTheGemsIcon) {
    if (!Platform::Gl::EnsureContext()) GTEST_SKIP() << "no OpenGL context";
    World w;
    ASSERT_NE(LoadTestLevel(w, false), nullptr);
    auto* revival = Platform::FindFirstOfType<Zephon::MenuLogic::Store::RevivalScreen>(true);
    ASSERT_NE(revival, nullptr);
    // The offer has to be shown before it can be sampled. Its callback stays empty because the
    // test presses neither button.
    revival->Show("Shields down", 2, [](bool) {});
    w.Step(2);
    auto shot = CaptureScreen("skin_revival");
    ASSERT_NE(shot, nullptr);
    // The path is built from the name of the parent object, so the test does not depend on what
    // the canvas around the offer is called.
    const std::string root = revival->GetSceneObject()->GetTransform()->Parent()->GetSceneObject()->Name() + "/RevivalScreen/";
    for (const char* name : {"ReviveButton", "SkipButton"}) {
        SCOPED_TRACE(name);
        const std::string path = root + name;
        ASSERT_NE(Find(path), nullptr);
        // The same pair of points as for the main menu's button: the corner must look like the
        // background just beside it.
        const Color32 corner = PixelOf(*shot, path, {0.003f, 0.01f}), outside = PixelOf(*shot, path, {-0.03f, 0.01f});
        EXPECT_LE(std::abs(Brightness(corner) - Brightness(outside)), 24);
        // Shows that there is a button at all; without it the corner check would hold for an empty
        // place.
        EXPECT_GT(Brightness(PixelOf(*shot, path, {0.5f, 0.15f})), Brightness(outside) + 60);
    }
    // Red well above blue separates this button from the blue of the ordinary ones.
    const Color32 orange = PixelOf(*shot, root + "ReviveButton", {0.5f, 0.15f});
    EXPECT_GT(orange.r, orange.b + 80) << "the offer is the screen's orange call";
    const Color32 gem = PixelOf(*shot, root + "Balance/Gem", {0.5f, 0.45f});
    EXPECT_GT(gem.g, gem.r + 80) << "the gem's green";
}
