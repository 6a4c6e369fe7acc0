#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "progression/neighbours/MenuServices.h"

namespace Platform {
class AudioSource;
}

namespace Zephon::MenuLogic {

class MenuStoryHandler;

// Plays the click sound for every button and every toggle that is no tab below an object.
class UIAudioBehaviour : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void Awake() override;
    void RegisterFor(Platform::SceneObject* sceneObject);
    void PlayClick();

private:
    Platform::Ref<Platform::AudioSource> _buttonClickSound;
};

// The only script of the start-up scene: loads the menu beside it, then lets it go.
class MenuLoader : public Platform::Behaviour {
public:
    void Awake() override;

private:
    static Platform::Routine LoadMenu();
};

// The root of the menu scene: clears what a level left, then shows the screen the last writer
// of TargetScene asked for, and switches between the screens below it.
class MenuBehaviour : public Platform::Behaviour, public Neighbours::IMenuRoot {
public:
    // The process-wide target the level sets before it loads the menu scene.
    static MenuLogic::TargetScene TargetScene() { return Neighbours::MenuServices::TargetScene(); }
    static void SetTargetScene(MenuLogic::TargetScene target) { Neighbours::MenuServices::SetTargetScene(target); }
    static void ResetTargetScene() { Neighbours::MenuServices::ResetTargetScene(); }

    void Awake() override;
    void Update() override;

    void ShowMainMenu() override;
    void ShowSaveSlotSelection();
    void ShowGalaxyMap(bool animateMenu);
    void ShowGalaxyMapZoom(float transitionTime, std::function<void()> action);
    void ShowLevelSelectWithGalaxyMap(const std::string& worldKey);
    void ShowLevelSelect(const std::string& worldKey);
    void StartLevelDirectly(const std::string& levelKey, bool ultraHardMode, bool galaxyZoom);
    bool ShowAndLoad(const std::string& sceneName, bool ultraHard);
    void ShowStore(std::function<void()> onPurchase);
    void ShowOptions();
    void ShowCredits(MenuLogic::TargetScene targetScene) override;
    void ShowThanksScreen();
    // Developer mode only; the screen's library registers how to open it.
    void ShowCheatMenu();
    static void SetCheatMenuOpener(std::function<void(MenuBehaviour& root)> opener);

    // Hides every active screen below the root, in hierarchy order.
    void HideAll();
    // The first screen of the type below the root (inactive ones too), else a new one from
    // "Menus/<resourceName>"; nothing when the template is missing. Not activated.
    template <class TMenu> TMenu* Load(const std::string& resourceName);

    // The menu root above a screen, or nullptr.
    static MenuBehaviour* Above(const Platform::Component& screen);
    // A screen's own story handler, else the one the menu scene keeps beside the root (a screen
    // made from a template cannot name objects of the scene), or nullptr.
    static MenuStoryHandler* StoryHandlerOf(MenuStoryHandler* own);

private:
    Platform::Ref<UIAudioBehaviour> _uiAudioBehaviour;
};

template <class TMenu> TMenu* MenuBehaviour::Load(const std::string& resourceName) {
    if (auto* existing = GetSceneObject()->GetComponentInChildren<TMenu>(true)) return existing;
    auto menuTemplate = Platform::Resources::Load<Platform::Template>("Menus/" + resourceName);
    if (!menuTemplate) {
        Platform::Debug::LogError("The menu screen 'Menus/" + resourceName + "' could not be loaded");
        return nullptr;
    }
    Platform::SceneObject* copy = Platform::Instantiate(menuTemplate);
    if (!copy) return nullptr;
    copy->SetName(resourceName);
    copy->GetTransform()->SetParent(GetTransform(), true);
    if (auto* audio = _uiAudioBehaviour.Get()) audio->RegisterFor(copy);
    return copy->GetComponent<TMenu>();
}

}  // namespace Zephon::MenuLogic
