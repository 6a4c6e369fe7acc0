#pragma once
#include <string>

#include "platform/core/Component.h"
#include "progression/neighbours/MenuServices.h"

namespace Platform {
class SceneObject;
}
namespace Platform::UI {
class Text;
}

namespace Zephon::MenuLogic::Options {

class ValueSlider;
class ValueToggle;

// The options screen below the menu root: the seven options on four sliders and three toggles,
// the language, the games-service sign-in, the credits. Nothing is stored before the save
// button; leaving otherwise puts the widgets and the language back.
class OptionsMenu : public Platform::Behaviour, public IMenu {
public:
    void Fields(Platform::FieldVisitor& v) override;

    void Show();
    // Back to the language chosen at Show (or last saved); before any Show the language is
    // left as it is.
    void Hide() override;
    void HideAndClose();
    void HideAndSave();
    void ResetToDefaults();
    void ShowCreditsScreen();
    void SignInOut();
    void SwtichLocale();
    void SetSignInText(bool signedIn);
    void UpdateLocale();
    void LoadValues();
    void SaveNewValues();

private:
    // The menu root's object, or the screen's own one inside no menu.
    Platform::SceneObject* LocalizationRoot() const;

    Platform::Ref<ValueSlider> _musicVolumeSlider;
    Platform::Ref<ValueSlider> _effectsVolumeSlider;
    Platform::Ref<ValueSlider> _voiceVolumeSlider;
    Platform::Ref<ValueSlider> _graphicsFidelitySlider;
    Platform::Ref<ValueToggle> _batterySaverToggle;
    Platform::Ref<ValueToggle> _difficultyToggle;
    Platform::Ref<ValueToggle> _fpsToggle;
    Platform::Ref<Platform::UI::Text> _signInOutText;
    Platform::Ref<Platform::SceneObject> _signInOutButton;
    Platform::Ref<Platform::SceneObject> _backgroundShim;
    Platform::Ref<Platform::UI::Text> _localeText;
    std::string _chosenLocale;
};

}  // namespace Zephon::MenuLogic::Options
