/*
 * Runs the credits: sets the text, plays the ending's story where there is one, scrolls the text
 * and hands over to the thanks screen or the main menu. Show waits briefly before Begin, Begin
 * plays the stories for the target scene, and StartCredits raises _shouldScroll, the flag that
 * lets Update move the text. When the text has passed, HideAndShowThanksScreen uses the choice
 * kept by StartCredits to pick what follows. ThanksScreen only shows and hides itself and leads
 * back to the main menu.
 */
#include "menus/screens/CreditsScreen.h"

#include "foundation/stagecore/timers/Scheduler.h"
#include "level/story/StorySegment.h"
#include "menus/screens/MenuBehaviour.h"
#include "menus/story/MenuStoryHandler.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"

using Thornquill::StageCore::Timers::Scheduler;
using Zephon::MenuLogic::MenuBehaviour;
using Zephon::MenuLogic::MenuStoryHandler;
using Zephon::Story::StorySegment;
using Zephon::MenuLogic::TargetScene;

void CreditsScreen::Fields(Platform::FieldVisitor& v) {
    v("_canvas", _canvas);
    v("_skipButton", _skipButton);
    v("_textToScroll", _textToScroll);
    v("_creditsText", _creditsText);
    v("_translatedCreditsTexts", _translatedCreditsTexts);
    v("_targetSpeed", _targetSpeed);
    v("_storyHandler", _storyHandler);
    v("_gameFinishedStory", _gameFinishedStory);
    v("_gameFailedStory", _gameFailedStory);
    v("_gameSuccessStory", _gameSuccessStory);
    v("_gameUltraHardSuccessStory", _gameUltraHardSuccessStory);
}

std::string CreditsScreen::CreditsText() const {
    const std::string locale = Zephon::Localization::LocalizationManager::GetCurrentLocale();
    // The first entry with this locale and a text wins; otherwise the default text is used, or an
    // empty string without one.
    for (const auto& translated : _translatedCreditsTexts)
        if (translated._locale == locale && translated._text) return translated._text->Text();
    return _creditsText ? _creditsText->Text() : std::string();
}

void CreditsScreen::Show(TargetScene targetScene) {
    if (auto* text = _textToScroll.Get()) {
        text->SetText(CreditsText());
        text->ForceMeshUpdate();
    }
    if (auto* handler = MenuBehaviour::StoryHandlerOf(_storyHandler.Get())) handler->Load();
    GetSceneObject()->SetActive(true);
    // Keeps Update idle until Begin has placed the text and StartCredits runs.
    _shouldScroll = false;
    // Looked up again when the task fires, so a screen that is gone by then is passed over.
    Platform::Ref<CreditsScreen> self(this);
    Scheduler::Instance().StartAfter(
        0.1f,
        [self, targetScene] {
            if (auto* screen = self.Get()) screen->Begin(targetScene);
        },
        true);
}

void CreditsScreen::Begin(TargetScene targetScene) {
    float canvasHeight = 0.0f;
    if (auto* canvas = _canvas.Get())
        if (auto* rect = canvas->GetComponent<Platform::UI::RectTransform>()) canvasHeight = rect->GetRect().height;
    // The text starts one canvas height down: at a height of 1080 its y is -1080.
    if (auto* text = _textToScroll.Get())
        if (auto* rect = text->GetRectTransform()) rect->anchoredPosition = Platform::Vector2(0.0f, -canvasHeight);
    _shouldScroll = false;
    _showThanksMessage = false;
    if (auto* skip = _skipButton.Get()) skip->SetActive(false);
    std::vector<StorySegment*> ending;
    switch (targetScene) {
        case TargetScene::CreditsForUltraHard:
            ending = {_gameFinishedStory.Get(), _gameSuccessStory.Get(), _gameUltraHardSuccessStory.Get()};
            break;
        case TargetScene::CreditsForSuccess: ending = {_gameFinishedStory.Get(), _gameSuccessStory.Get()}; break;
        case TargetScene::CreditsForFail: ending = {_gameFinishedStory.Get(), _gameFailedStory.Get()}; break;
        // For other targets no story is told, and the credits lead to the main menu instead of the
        // thanks.
        default: StartCredits(false); return;
    }
    MenuStoryHandler* handler = MenuBehaviour::StoryHandlerOf(_storyHandler.Get());
    if (!handler) {
        // The ending still counts without a handler, so the thanks screen follows as usual.
        StartCredits(true);
        return;
    }
    Platform::Ref<CreditsScreen> self(this);
    handler->PlayStory(std::move(ending), [self] {
        if (auto* screen = self.Get()) screen->StartCredits(true);
    });
}

void CreditsScreen::StartCredits(bool showThanksMessage) {
    _shouldScroll = true;
    if (auto* skip = _skipButton.Get()) skip->SetActive(true);
    _showThanksMessage = showThanksMessage;
}

void CreditsScreen::Update() {
    if (!_shouldScroll) return;
    auto* text = _textToScroll.Get();
    auto* rect = text ? text->GetRectTransform() : nullptr;
    if (!rect) return;
    const float height = text->RenderedHeight();
    // The end is measured against the rendered height, so nothing moves until there is one.
    if (height <= 0.0f) return;
    // With a canvas height of 1080 and a text height of 3000 the text travels 4080 units, which
    // takes 68 seconds at a speed of 60.
    if (rect->anchoredPosition.y > height) {
        HideAndShowThanksScreen();
        return;
    }
    rect->anchoredPosition.y += _targetSpeed * Platform::Time::DeltaTime();
}

void CreditsScreen::HideAndShowThanksScreen() {
    // Cleared so that Update cannot come here a second time.
    _shouldScroll = false;
    GetSceneObject()->SetActive(false);
    auto* root = MenuBehaviour::Above(*this);
    if (!root) return;
    if (_showThanksMessage) root->ShowThanksScreen();
    else root->ShowMainMenu();
}

// Opens no other screen, unlike HideAndShowThanksScreen; that is left to the caller.
void CreditsScreen::Hide() {
    _shouldScroll = false;
    // Hidden during the ending's story (the options, say): the story must not end on credits
    // that are gone.
    if (auto* handler = MenuBehaviour::StoryHandlerOf(_storyHandler.Get()); handler && handler->IsPlaying())
        handler->Load();
    GetSceneObject()->SetActive(false);
}

namespace Zephon::MenuLogic::Credits {

void ThanksScreen::Show() { GetSceneObject()->SetActive(true); }

void ThanksScreen::Hide() { GetSceneObject()->SetActive(false); }

void ThanksScreen::HideAndShowMainMenu() {
    Hide();
    // Without a menu above it, the thanks screen is hidden and nothing replaces it.
    if (auto* root = MenuBehaviour::Above(*this)) root->ShowMainMenu();
}

}  // namespace Zephon::MenuLogic::Credits

VELKORIA_COMPONENT(CreditsScreen);
VELKORIA_COMPONENT(Zephon::MenuLogic::Credits::ThanksScreen);
VELKORIA_METHOD(CreditsScreen, HideAndShowThanksScreen);
VELKORIA_METHOD(Zephon::MenuLogic::Credits::ThanksScreen, HideAndShowMainMenu);
