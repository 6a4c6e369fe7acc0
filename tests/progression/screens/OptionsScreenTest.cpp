// The options screen and the first-start beginner question, used as a player would.
#include <cmath>
#include <string>

#include "platform/media/AudioMixer.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/GamesService.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/options/OptionsMenu.h"
#include "progression/options/OptionsPersistence.h"
#include "progression/options/OptionsQuestionManager.h"
#include "progression/options/ValueSlider.h"
#include "tests/progression/screens/ScreensFixture.h"

using Platform::Preferences;
using Platform::SceneObject;
using Zephon::Localization::LocalizationManager;
using Zephon::MenuLogic::TargetScene;
using Zephon::MenuLogic::Options::OptionsMenu;
using Zephon::MenuLogic::Options::OptionsPersistence;
using Zephon::MenuLogic::Options::OptionsQuestionManager;
using Zephon::MenuLogic::Options::ValueSlider;

namespace ScreensTest {
namespace {

// Ends in a slash, so the name of an option row can be appended directly.
const std::string c_panel = "Menu/OptionsMenu/Panel/";

// Reads the options menu from three sides: the widgets, the stored options and the mixer.
// Comparing them tells a preview from a saved change.
class OptionsScreenTest : public ScreensTest {
protected:
    // Places the menu on the first call and later just shows it again, so a second Open finds the
    // same widgets as before Back.
    OptionsMenu* Open() {
        if (!menu) menu = Place("OptionsMenu", "Menu", &root)->GetComponent<OptionsMenu>();
        menu->Show();
        world.Step();
        return menu;
    }
    static float Decibels(const char* parameter) {
        // Starts above 0 dB. The tests expect 0 dB or less, so a failed read cannot match.
        float db = 1.0f;
        auto mixer = Platform::Resources::Load<Platform::AudioMixer>("Audio/MainMixer");
        EXPECT_TRUE(mixer && mixer->GetFloat(parameter, db)) << parameter;
        return db;
    }
    // Read on the hidden screen too.
    float SliderValue(const std::string& row) const {
        return menu->GetTransform()->Find("Panel/" + row + "/Slider")->GetComponent<ValueSlider>()->Value();
    }
    static auto& Options() { return OptionsPersistence::Options(); }

    MenuRoot* root = nullptr;
    OptionsMenu* menu = nullptr;
};

// Moving a slider is a preview: the mixer follows at once while the stored option stays at 1.0.
// Back has to undo it in the widget and the mixer and leave the preference keys unwritten.
TEST_F(OptionsScreenTest, BackPutsTheWidgetsAndTheMixerBackWithoutStoringAnything) {
    Open();
    EXPECT_TRUE(IsActive("Menu/OptionsMenu"));
    EXPECT_EQ(TextAt(c_panel + "Music/Value"), "100%");
    EXPECT_EQ(TextAt(c_panel + "Music/Label"), "Music");
    EXPECT_EQ(TextAt("Menu/OptionsMenu/LanguageButton/Locale"), "English");
    EXPECT_EQ(TextAt("Menu/OptionsMenu/SignInButton/Caption"), "Sign in");

    DragTo(c_panel + "Music/Slider", 0.2f);
    EXPECT_NEAR(SliderValue("Music"), 0.2f, 0.01f);
    EXPECT_EQ(TextAt(c_panel + "Music/Value"), std::to_string(static_cast<int>(std::nearbyint(SliderValue("Music") * 100))) + "%");
    // 0.2 * 40 - 40 = -32 dB. The 0.01 allowed for the drag amounts to 0.4 dB, within the
    // tolerance of 0.5.
    EXPECT_NEAR(Decibels("MusicVolume"), -32.0f, 0.5f);  // heard at once
    EXPECT_TRUE(world.Press(c_panel + "Beginner/Toggle"));
    EXPECT_FLOAT_EQ(Options().MusicVolume(), 1.0f);
    EXPECT_TRUE(Options().IsBeginner());

    EXPECT_TRUE(world.Press("Menu/OptionsMenu/BackButton"));
    EXPECT_FALSE(IsActive("Menu/OptionsMenu"));
    EXPECT_EQ(root->mainMenuShown, 1);
    EXPECT_FLOAT_EQ(SliderValue("Music"), 1.0f);
    EXPECT_FLOAT_EQ(Decibels("MusicVolume"), 0.0f);
    // Looks for the key itself, because writing back an unchanged 1.0 would count as storing too.
    EXPECT_FALSE(Preferences::HasKey("Zephon.Options.MusicVolume"));
    EXPECT_FALSE(Preferences::HasKey("Zephon.Options.IsBeginner"));
    Open();
    EXPECT_EQ(TextAt(c_panel + "Music/Value"), "100%");
    EXPECT_TRUE(world.Errors().empty()) << world.Errors().front();
}

TEST_F(OptionsScreenTest, SaveStoresEveryWidgetFlushesAndAppliesTheMixer) {
    Open();
    DragTo(c_panel + "Effects/Slider", 0.5f);
    DragTo(c_panel + "Graphics/Slider", 0.25f);
    // Read back before saving, because a drag lands near its target and the comparison after the
    // restart needs the actual values.
    const float effects = SliderValue("Effects"), graphics = SliderValue("Graphics");
    for (const char* toggle : {"BatterySaver", "Beginner", "ShowFps"}) ASSERT_TRUE(world.Press(c_panel + toggle + "/Toggle")) << toggle;
    ASSERT_TRUE(world.Press("Menu/OptionsMenu/SaveButton"));
    EXPECT_FALSE(IsActive("Menu/OptionsMenu"));
    EXPECT_EQ(root->mainMenuShown, 1);
    // The scale runs linearly from -40 dB at 0 to 0 dB at 1, so an effects value of 0.5 gives -20
    // dB.
    EXPECT_FLOAT_EQ(Decibels("EffectsVolume"), effects * 40 - 40);

    Restart();  // what reached storage
    EXPECT_FLOAT_EQ(Options().EffectsVolume(), effects);
    EXPECT_FLOAT_EQ(Options().GraphicsFidelity(), graphics);
    EXPECT_FLOAT_EQ(Options().MusicVolume(), 1.0f);
    EXPECT_TRUE(Options().BatterySaver());
    EXPECT_FALSE(Options().IsBeginner());
    EXPECT_TRUE(Options().ShowFps());
}

// The three options start away from their defaults, so a changed widget is the work of the button,
// and an unchanged stored value shows that nothing was saved.
TEST_F(OptionsScreenTest, DefaultsSetOnlyTheWidgetsAndLeaveTheBeginnerSwitch) {
    Options().SetIsBeginner(false);
    Options().SetShowFps(true);
    Options().SetGraphicsFidelity(0.3f);
    Open();
    DragTo(c_panel + "Voice/Slider", 0.1f);
    ASSERT_TRUE(world.Press("Menu/OptionsMenu/DefaultsButton"));
    EXPECT_FLOAT_EQ(SliderValue("Voice"), 1.0f);
    // The graphics default is asked from PresentationServices and is not a fixed number like the
    // 1.0 for the voice volume.
    EXPECT_FLOAT_EQ(SliderValue("Graphics"), Zephon::Neighbours::PresentationServices::GetApproximateGraphicsFidelity());
    auto toggle = [](const char* row) {
        return SceneObject::Find(c_panel + row + "/Toggle")->GetComponent<Platform::UI::Toggle>()->IsOn();
    };
    EXPECT_FALSE(toggle("ShowFps"));
    EXPECT_FALSE(toggle("Beginner"));
    EXPECT_TRUE(Options().ShowFps());
    EXPECT_FLOAT_EQ(Options().GraphicsFidelity(), 0.3f);
}

// A press switches the language at once. Back returns to the locale from before the screen was
// opened, while Save keeps the new one across a restart.
TEST_F(OptionsScreenTest, TheLanguageCyclesAndStaysOnlyWhenSaved) {
    Open();
    ASSERT_TRUE(world.Press("Menu/OptionsMenu/LanguageButton"));
    EXPECT_EQ(LocalizationManager::GetCurrentLocale(), "de");
    EXPECT_EQ(TextAt("Menu/OptionsMenu/LanguageButton/Locale"), "Deutsch");
    EXPECT_EQ(TextAt("Menu/OptionsMenu/Title"), "Optionen");
    EXPECT_EQ(TextAt("Menu/OptionsMenu/SignInButton/Caption"), "Anmelden");
    ASSERT_TRUE(world.Press("Menu/OptionsMenu/LanguageButton"));
    EXPECT_EQ(LocalizationManager::GetCurrentLocale(), "en");  // two locales: back to the first

    ASSERT_TRUE(world.Press("Menu/OptionsMenu/LanguageButton"));
    ASSERT_TRUE(world.Press("Menu/OptionsMenu/BackButton"));
    EXPECT_EQ(LocalizationManager::GetCurrentLocale(), "en");
    EXPECT_EQ(TextAt("Title", menu), "Options");  // the hidden screen's texts follow too

    Open();
    ASSERT_TRUE(world.Press("Menu/OptionsMenu/LanguageButton"));
    ASSERT_TRUE(world.Press("Menu/OptionsMenu/SaveButton"));
    EXPECT_EQ(LocalizationManager::GetCurrentLocale(), "de");
    Restart();
    EXPECT_EQ(LocalizationManager::GetCurrentLocale(), "de");
}

// Leaving the screen undoes an unsaved language change, but a menu never shown has no earlier
// language to go back to. If Hide did not tell the two apart, the stored "de" could be replaced.
TEST_F(OptionsScreenTest, HidingAScreenNeverShownKeepsTheStoredLanguage) {
    LocalizationManager::SwitchLocale("de");
    Platform::Preferences::Save();
    auto* never = Place("OptionsMenu", "Menu", &root)->GetComponent<OptionsMenu>();
    never->Hide();  // the menu root hides every active screen, this one included
    EXPECT_EQ(LocalizationManager::GetCurrentLocale(), "de");
    EXPECT_EQ(Preferences::GetString(LocalizationManager::c_localeKey), "de");
}

// Signing in is finished after one step and the shim is gone by then. Signing out keeps it up
// until the notice is confirmed, and presses on the menu fail in the meantime.
TEST_F(OptionsScreenTest, SignInAndOutHoldTheShimUntilTheGamesServiceAnswers) {
    Platform::Services::GamesService::SetSignInSucceeds(true);
    Open();
    ASSERT_TRUE(world.Press("Menu/OptionsMenu/SignInButton"));
    world.Step();
    EXPECT_FALSE(IsActive("Menu/OptionsMenu/BackgroundShim"));
    EXPECT_EQ(TextAt("Menu/OptionsMenu/SignInButton/Caption"), "Sign out");

    ASSERT_TRUE(world.Press("Menu/OptionsMenu/SignInButton"));
    EXPECT_TRUE(IsActive("Menu/OptionsMenu/BackgroundShim"));
    EXPECT_FALSE(world.Press("Menu/OptionsMenu/BackButton"));  // the shim takes the taps
    auto popup = Popup();
    ASSERT_TRUE(popup);
    popup->Press(0);  // the signed-out notice confirmed
    EXPECT_FALSE(IsActive("Menu/OptionsMenu/BackgroundShim"));
    EXPECT_EQ(TextAt("Menu/OptionsMenu/SignInButton/Caption"), "Sign in");

    ASSERT_TRUE(world.Press("Menu/OptionsMenu/CreditsButton"));
    EXPECT_FALSE(IsActive("Menu/OptionsMenu"));
    EXPECT_EQ(root->credits, std::vector<TargetScene>{TargetScene::Credits});
}

// 0.125 is exactly 12.5 percent and goes down to the even 12, while 0.135 goes up to 14. Values
// outside 0 to 1 end at the limits: -0.5 shows 0% and 3.0 shows 100%.
TEST(ValueSliderText, ShowsTheNearestWholePercentageWithHalvesToEven) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {{0.125f, "12%"}, {0.135f, "14%"}, {1.0f, "100%"}, {0.0f, "0%"}, {-0.5f, "0%"}, {3.0f, "100%"}, {0.994f, "99%"}};
    for (const auto& c : cases) EXPECT_EQ(ValueSlider::PercentageText(c.value), c.shown) << c.value;
}

class BeginnerQuestionTest : public ScreensTest {
protected:
    // Creates a new object on each call, so two calls in one run give two managers but must open
    // one popup.
    void Start() { SceneObject::Create("Question")->AddComponent<OptionsQuestionManager>(); }
};

// The answer is stored inverted: Yes clears the beginner option and No sets it. The asked flag is
// flushed along with it, so the start after the restart opens no popup.
TEST_F(BeginnerQuestionTest, YesMeansNoBeginnerAndTheQuestionIsNotAskedAgain) {
    Start();
    Start();  // a second one in the same run asks nothing
    auto popup = Popup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(Platform::Services::PopupHost::OpenMessages().size(), 1u);
    EXPECT_EQ(popup->Title(), LocalizationManager::GetStaticText("beginnerdialog_title"));
    EXPECT_EQ(popup->Captions(), (std::vector<std::string>{"Yes", "No"}));
    ASSERT_TRUE(popup->Press("Yes"));
    EXPECT_FALSE(OptionsPersistence::Options().IsBeginner());

    Restart();  // flushed with the answer
    EXPECT_FALSE(OptionsPersistence::Options().IsBeginner());
    EXPECT_TRUE(Preferences::GetInt(OptionsQuestionManager::c_hasBeenAskedKey) == 1);
    Start();
    EXPECT_FALSE(Popup());
}

TEST_F(BeginnerQuestionTest, NoKeepsBeginnerAndAnUnansweredQuestionComesBackNextStart) {
    Start();
    ASSERT_TRUE(Popup());
    // Restarts with the popup still open: the question counts as asked once it is answered, not
    // once it is shown.
    Restart();
    Start();
    auto popup = Popup();
    ASSERT_TRUE(popup);
    // Beginner is on by default, so it is cleared first; otherwise No would pass without writing
    // anything.
    OptionsPersistence::Options().SetIsBeginner(false);
    ASSERT_TRUE(popup->Press("No"));
    EXPECT_TRUE(OptionsPersistence::Options().IsBeginner());
    Restart();
    EXPECT_TRUE(OptionsPersistence::Options().IsBeginner());
}

}  // namespace
}  // namespace ScreensTest
