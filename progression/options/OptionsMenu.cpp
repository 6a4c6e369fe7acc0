/*
 * Runs the options screen as an editor over the stored options. Show fills the widgets from
 * storage and remembers the language; edits then stay in the widgets until HideAndSave writes them
 * back. The language is the exception: it switches at once, and Hide returns to the remembered one
 * unless saving has replaced it. Closing therefore goes through Hide in every case, and saving
 * must come before it. Widgets and the menu root may be missing, and each step then skips them.
 */
#include "progression/options/OptionsMenu.h"

#include <algorithm>

#include "foundation/stagecore/persistence/Persistence.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/neighbours/PresentationServices.h"
#include "progression/options/AudioMixerSettingsManager.h"
#include "progression/options/OptionsPersistence.h"
#include "progression/options/ValueSlider.h"
#include "progression/options/ValueToggle.h"
#include "progression/services/GameServiceManager.h"

namespace Zephon::MenuLogic::Options {

using Achievements::GameServiceManager;
using Neighbours::MenuServices;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;

namespace {
void Set(const Platform::Ref<ValueSlider>& slider, float value) {
    if (auto* s = slider.Get()) s->SetValue(value);
}
void Set(const Platform::Ref<ValueToggle>& toggle, bool value) {
    if (auto* t = toggle.Get()) t->SetValue(value);
}
// The fallback is the value to keep when the widget is missing, so that saving writes back what
// was stored before.
float Get(const Platform::Ref<ValueSlider>& slider, float fallback) {
    auto* s = slider.Get();
    return s ? s->Value() : fallback;
}
bool Get(const Platform::Ref<ValueToggle>& toggle, bool fallback) {
    auto* t = toggle.Get();
    return t ? t->Value() : fallback;
}
void SetActive(const Platform::Ref<Platform::SceneObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
}  // namespace

void OptionsMenu::Fields(Platform::FieldVisitor& v) {
    v("_musicVolumeSlider", _musicVolumeSlider);
    v("_effectsVolumeSlider", _effectsVolumeSlider);
    v("_voiceVolumeSlider", _voiceVolumeSlider);
    v("_graphicsFidelitySlider", _graphicsFidelitySlider);
    v("_batterySaverToggle", _batterySaverToggle);
    v("_difficultyToggle", _difficultyToggle);
    v("_fpsToggle", _fpsToggle);
    v("_signInOutText", _signInOutText);
    v("_signInOutButton", _signInOutButton);
    v("_backgroundShim", _backgroundShim);
    v("_localeText", _localeText);
}

// Texts are refreshed below the whole menu root when there is one, since the other screens must
// change language too. Inside a level only this screen is refreshed.
Platform::SceneObject* OptionsMenu::LocalizationRoot() const {
    auto* root = MenuServices::ObjectOf(MenuServices::FindMenuRoot(*this));
    return root ? root : GetSceneObject();
}

void OptionsMenu::Show() {
    SetActive(_signInOutButton, true);
    SetActive(_backgroundShim, false);
    SetSignInText(GameServiceManager::IsAuthenticated());
    LocalizationManager::Load();
    // Remembered as the language to return to, after loading and before the player can switch.
    _chosenLocale = LocalizationManager::GetCurrentLocale();
    UpdateLocale();
    LoadValues();
    // Shown last, once the values and texts are in place.
    GetSceneObject()->SetActive(true);
}

void OptionsMenu::Hide() {
    // Before the first Show there is no choice to go back to; switching to nothing would store
    // the default language over the player's.
    if (!_chosenLocale.empty() && _chosenLocale != LocalizationManager::GetCurrentLocale())
        LocalizationManager::SwitchLocale(_chosenLocale);
    // Refreshed even when the language did not change back, while this object is still active.
    LocalizationManager::RefreshLocalizationTextsFor(LocalizationRoot());
    GetSceneObject()->SetActive(false);
}

// Putting the stored values back into the widgets drops unsaved edits; after a save, they are the
// values just written.
void OptionsMenu::HideAndClose() {
    Hide();
    LoadValues();
    if (auto* root = MenuServices::FindMenuRoot(*this)) root->ShowMainMenu();
}

void OptionsMenu::HideAndSave() {
    // Must run first. It makes the current language the remembered one, so Hide does not switch
    // back, and it stores the widget values before HideAndClose reloads them.
    SaveNewValues();
    HideAndClose();
}

// Changes only the widgets, so nothing is stored until HideAndSave. Difficulty and language keep
// their current setting.
void OptionsMenu::ResetToDefaults() {
    Set(_musicVolumeSlider, OptionsPersistence::DefaultMusicVolume);
    Set(_effectsVolumeSlider, OptionsPersistence::DefaultEffectsVolume);
    Set(_voiceVolumeSlider, OptionsPersistence::DefaultVoiceVolume);
    Set(_batterySaverToggle, OptionsPersistence::DefaultBatterySaver);
    Set(_graphicsFidelitySlider, Neighbours::PresentationServices::GetApproximateGraphicsFidelity());
    Set(_fpsToggle, OptionsPersistence::DefaultShowFps);
}

void OptionsMenu::ShowCreditsScreen() {
    Hide();
    if (auto* root = MenuServices::FindMenuRoot(*this)) root->ShowCredits(TargetScene::Credits);
}

void OptionsMenu::SignInOut() {
    const bool signedIn = GameServiceManager::IsAuthenticated();
    // Stays up until the service calls back, whether sign-in succeeds or not.
    SetActive(_backgroundShim, true);
    // The callbacks may run after this screen is destroyed; they hold a reference that then yields
    // null, where a plain pointer would dangle.
    Platform::Ref<OptionsMenu> self(this);
    if (signedIn) {
        GameServiceManager::SignOutAndroid([self] {
            if (auto* menu = self.Get()) {
                SetActive(menu->_backgroundShim, false);
                menu->SetSignInText(false);
            }
        });
    } else {
        GameServiceManager::SignIn(false, [self](bool success) {
            if (auto* menu = self.Get()) {
                SetActive(menu->_backgroundShim, false);
                menu->SetSignInText(success);
            }
        });
    }
}

void OptionsMenu::SwtichLocale() {
    const auto& locales = LocalizationManager::GetAllSupportedLocales();
    if (locales.empty()) return;
    const auto found = std::find(locales.begin(), locales.end(), LocalizationManager::GetCurrentLocale());
    // Steps to the next language and wraps round: of three, index 2 leads to 3 and so back to 0. A
    // current language that is not in the list also leads to 0.
    size_t next = found == locales.end() ? 0 : static_cast<size_t>(found - locales.begin()) + 1;
    if (next >= locales.size()) next = 0;
    LocalizationManager::SwitchLocale(locales[next]);
    UpdateLocale();
}

void OptionsMenu::SetSignInText(bool signedIn) {
    if (auto* text = _signInOutText.Get())
        text->SetText(LocalizationManager::GetStaticText(signedIn ? StaticResources::sign_out_button
                                                                  : StaticResources::sign_in_button));
}

void OptionsMenu::UpdateLocale() {
    // The locale's identifier serves as the key of its own label.
    if (auto* text = _localeText.Get()) text->SetText(LocalizationManager::GetGlobalText(LocalizationManager::GetCurrentLocale()));
    LocalizationManager::RefreshLocalizationTextsFor(LocalizationRoot());
    // The label's key depends on the sign-in state, so it is set again here in the new language.
    SetSignInText(GameServiceManager::IsAuthenticated());
}

void OptionsMenu::LoadValues() {
    const auto& options = OptionsPersistence::Options();
    Set(_musicVolumeSlider, options.MusicVolume());
    Set(_effectsVolumeSlider, options.EffectsVolume());
    Set(_voiceVolumeSlider, options.VoiceVolume());
    Set(_batterySaverToggle, options.BatterySaver());
    Set(_difficultyToggle, options.IsBeginner());
    Set(_graphicsFidelitySlider, options.GraphicsFidelity());
    Set(_fpsToggle, options.ShowFps());
}

void OptionsMenu::SaveNewValues() {
    // From here on Hide sees no difference and leaves the chosen language in place.
    _chosenLocale = LocalizationManager::GetCurrentLocale();
    auto& options = OptionsPersistence::Options();
    options.SetMusicVolume(Get(_musicVolumeSlider, options.MusicVolume()));
    options.SetEffectsVolume(Get(_effectsVolumeSlider, options.EffectsVolume()));
    options.SetVoiceVolume(Get(_voiceVolumeSlider, options.VoiceVolume()));
    options.SetBatterySaver(Get(_batterySaverToggle, options.BatterySaver()));
    options.SetIsBeginner(Get(_difficultyToggle, options.IsBeginner()));
    options.SetGraphicsFidelity(Get(_graphicsFidelitySlider, options.GraphicsFidelity()));
    options.SetShowFps(Get(_fpsToggle, options.ShowFps()));
    // One flush after all the setters, so the whole set of changes reaches storage together.
    Thornquill::StageCore::SaveSystem::Persistence::PersistNow();
    // Brings the mixer to the saved volumes; without a manager above this screen, as the lookup
    // allows, the values are stored all the same.
    if (auto* mixer = GetComponentInParent<AudioMixerSettingsManager>()) mixer->SetVolumeBasedOnOptions(options);
}

}  // namespace Zephon::MenuLogic::Options

VELKORIA_COMPONENT(Zephon::MenuLogic::Options::OptionsMenu);
VELKORIA_METHOD(Zephon::MenuLogic::Options::OptionsMenu, HideAndClose);
VELKORIA_METHOD(Zephon::MenuLogic::Options::OptionsMenu, HideAndSave);
VELKORIA_METHOD(Zephon::MenuLogic::Options::OptionsMenu, ResetToDefaults);
VELKORIA_METHOD(Zephon::MenuLogic::Options::OptionsMenu, ShowCreditsScreen);
VELKORIA_METHOD(Zephon::MenuLogic::Options::OptionsMenu, SignInOut);
VELKORIA_METHOD(Zephon::MenuLogic::Options::OptionsMenu, SwtichLocale);
