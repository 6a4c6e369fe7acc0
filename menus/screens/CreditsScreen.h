#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/FieldVisitor.h"
#include "progression/neighbours/MenuServices.h"

namespace Platform {
class SceneObject;
class TextAsset;
}
namespace Platform::UI {
class Canvas;
class Text;
}
namespace Zephon::MenuLogic {
class MenuStoryHandler;
}
namespace Zephon::Story {
class StorySegment;
}

// The credits in another locale than the default one.
struct TranslatedCreditsText {
    std::string _locale;
    std::shared_ptr<Platform::TextAsset> _text;
    void Fields(Platform::FieldVisitor& v) {
        v("_locale", _locale);
        v("_text", _text);
    }
};

// The ending the player reached as a story, then the credits scrolling up; after an ending
// the thanks screen follows, otherwise the main menu.
class CreditsScreen : public Platform::Behaviour, public Zephon::MenuLogic::IMenu {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Update() override;

    void Show(Zephon::MenuLogic::TargetScene targetScene);
    void HideAndShowThanksScreen();
    void Hide() override;

    bool IsScrolling() const { return _shouldScroll; }

private:
    void Begin(Zephon::MenuLogic::TargetScene targetScene);
    // The credits of the current locale, or the default ones when none is given for it.
    std::string CreditsText() const;
    void StartCredits(bool showThanksMessage);

    Platform::Ref<Platform::UI::Canvas> _canvas;
    Platform::Ref<Platform::SceneObject> _skipButton;
    Platform::Ref<Platform::UI::Text> _textToScroll;
    std::shared_ptr<Platform::TextAsset> _creditsText;
    std::vector<TranslatedCreditsText> _translatedCreditsTexts;
    float _targetSpeed = 10.0f;
    Platform::Ref<Zephon::MenuLogic::MenuStoryHandler> _storyHandler;
    Platform::Ref<Zephon::Story::StorySegment> _gameFinishedStory;
    Platform::Ref<Zephon::Story::StorySegment> _gameFailedStory;
    Platform::Ref<Zephon::Story::StorySegment> _gameSuccessStory;
    Platform::Ref<Zephon::Story::StorySegment> _gameUltraHardSuccessStory;
    bool _shouldScroll = false;
    bool _showThanksMessage = false;
};

namespace Zephon::MenuLogic::Credits {

class ThanksScreen : public Platform::Behaviour, public IMenu {
public:
    void Show();
    void Hide() override;
    void HideAndShowMainMenu();
};

}  // namespace Zephon::MenuLogic::Credits
