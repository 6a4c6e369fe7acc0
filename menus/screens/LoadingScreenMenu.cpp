/*
 * Takes the player from the menu into a level scene and keeps a loading canvas up meanwhile.
 * ShowAndLoad runs its checks first, then stores the difficulty, claims the static current-screen
 * reference, detaches the canvas and starts the load. That reference blocks a second load and is
 * also what the provider registered at the end hands out, so the loaded scene can find the screen
 * and call Hide. Hide frees the reference and destroys the canvas.
 */
#include "menus/screens/LoadingScreenMenu.h"

#include "foundation/stagecore/persistence/Persistence.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/math/ProcessState.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

namespace Zephon::MenuLogic::LoadingScreen {

using Logic::SaveSystem::SaveManager;
using Logic::SaveSystem::WorldLevelManager;
using Thornquill::StageCore::SaveSystem::PreferenceExtensions;

Platform::Ref<LoadingScreenMenu> LoadingScreenMenu::s_currentLoadingScreen;

void LoadingScreenMenu::SetUltraHardModeGlobally(bool isUltraHardMode) {
    PreferenceExtensions::SetBool(c_ultraHardModeKey, isUltraHardMode);
}

void LoadingScreenMenu::Reset() { s_currentLoadingScreen = nullptr; }

// Picks the nearest canvas at or above this object, so the whole canvas survives the scene change;
// without one, this object alone is kept.
Platform::SceneObject* LoadingScreenMenu::FindRootSceneObject() const {
    auto* canvas = GetComponentInParent<Platform::UI::Canvas>();
    return canvas ? canvas->GetSceneObject() : GetSceneObject();
}

bool LoadingScreenMenu::ShowAndLoad(const std::string& sceneName, bool ultraHardMode) {
    if (s_currentLoadingScreen) {
        Platform::Debug::LogError("Tried to show 2 loading screens at the same time.");
        return false;
    }
    bool mode = false;
    // The intro has no level entry or save to check, so it skips the unlock test and runs with the
    // mode left at false.
    if (sceneName != "intro_cinematic") {
        auto info = WorldLevelManager::GetLevelInfo(sceneName);
        if (!info) return false;
        auto save = SaveManager::CurrentSaveSlot()->GetLevelSaveFor(info->WorldName(), info->LevelName());
        if (!save->IsUnlocked()) {
            Platform::Debug::LogError("Level " + sceneName + " is not unlocked but tried to load!");
            return false;
        }
        mode = ultraHardMode;
        // Ultra hard needs a finished normal run: at 99 percent the request falls back to normal
        // mode and still loads, at 100 it stands.
        if (ultraHardMode && save->CompletionPercentage() < 100) {
            Platform::Debug::Log("Tried to load level " + sceneName +
                                 " in ultra hard mode but was not completed in normal mode - loading normal mode!");
            mode = false;
        }
    }
    // A scene the content pack lacks would leave the player on this screen for good, over a
    // menu that is already hidden.
    if (!Platform::SceneManager::SceneExists(sceneName)) {
        Platform::Debug::LogError("The scene of " + sceneName + " is missing and cannot be loaded");
        return false;
    }
    // Written for normal mode too, or the value of an earlier ultra hard run would carry over.
    // From here on the load is no longer refused.
    SetUltraHardModeGlobally(mode);
    s_currentLoadingScreen = this;
    Platform::SceneObject* root = FindRootSceneObject();
    _rootSceneObject = root;
    // Detached from its parent first, since the old scene's objects go away with the single-mode
    // load below.
    root->GetTransform()->SetParent(nullptr, true);
    // The kept canvas would otherwise bring a second active event system into the loaded scene.
    if (auto* events = root->GetComponentInChildren<Platform::UI::EventSystem>(true)) events->SetEnabled(false);
    Platform::KeepAcrossSceneLoads(root);
    GetSceneObject()->SetActive(true);
    Platform::Debug::Log("Loading scene: " + sceneName);
    // The scheduler is shared by all scenes, so tasks of the scene being left are dropped before
    // the next one loads.
    Thornquill::StageCore::Timers::Scheduler::Instance().Clear();
    Platform::SceneManager::LoadScene(sceneName, Platform::LoadSceneMode::Single);
    return true;
}

void LoadingScreenMenu::Hide() {
    Platform::Debug::Log("Hide loading screen");
    s_currentLoadingScreen = nullptr;
    // This component sits on or below that root and dies with it, so no member may be used after
    // this line. If no load was ever accepted, the reference is empty and nothing is destroyed.
    if (auto* root = _rootSceneObject.Get()) Platform::DestroyImmediate(root);
}

void LoadingCircle::Awake() { _transform = GetComponent<Platform::UI::RectTransform>(); }

void LoadingCircle::Update() {
    // A frame of 0.02 seconds turns the circle by -300 * 0.02 = -6 degrees.
    if (auto* rect = _transform.Get()) rect->rotation += c_rotateSpeed * Platform::Time::UnscaledDeltaTime();
}

VELKORIA_COMPONENT(Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu);
VELKORIA_COMPONENT(Zephon::MenuLogic::LoadingScreen::LoadingCircle);
VELKORIA_PROCESS_STATE("Zephon.MenuLogic.LoadingScreen.LoadingScreenMenu", &LoadingScreenMenu::Reset);

}  // namespace Zephon::MenuLogic::LoadingScreen

namespace {
// The constant exists only so that its initialiser registers the provider at program start. The
// provider reads the static reference on each call and gives nullptr while no loading screen is
// up.
const bool s_loadingScreenProvider = [] {
    Zephon::Neighbours::MenuServices::SetLoadingScreenProvider(
        []() -> Zephon::Neighbours::ILoadingScreen* { return Zephon::MenuLogic::LoadingScreen::LoadingScreenMenu::CurrentLoadingScreen(); });
    return true;
}();
}  // namespace
