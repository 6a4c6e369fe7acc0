/*
 * Starts the menu scene and switches between its screens. MenuLoader brings the scene in beside
 * the start-up scene; MenuBehaviour::Awake then clears what a level left running, restores the
 * last save slot and opens the screen named by the process-wide target. The Show methods hide the
 * active screens, fetch the wanted one with Load, which reuses or creates it, and hand over to it.
 * UIAudioBehaviour adds click sounds to the controls present at its Awake and to each screen Load
 * creates later.
 */
#include "menus/screens/MenuBehaviour.h"

#include "foundation/stagecore/timers/Scheduler.h"
#include "foundation/stagecore/timers/StaticRoutine.h"
#include "level/rail/MainFollower.h"
#include "menus/screens/CreditsScreen.h"
#include "menus/screens/GalaxyMapMenu.h"
#include "menus/screens/LevelSelectMenu.h"
#include "menus/screens/LoadingScreenMenu.h"
#include "menus/screens/MainMenu.h"
#include "menus/screens/SaveSlotMenu.h"
#include "menus/story/MenuStoryHandler.h"
#include "platform/input/Input.h"
#include "platform/media/AudioSource.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"
#include "presentation/performance/PerformanceManager.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/options/OptionsMenu.h"
#include "progression/saves/SaveManager.h"
#include "progression/store/StoreScreen.h"

namespace Zephon::MenuLogic {

using Logic::SaveSystem::SaveManager;
using Thornquill::StageCore::Timers::Scheduler;
using Thornquill::StageCore::Timers::StaticRoutine;


// ---------------------------------------------------------------- UIAudioBehaviour

void UIAudioBehaviour::Fields(Platform::FieldVisitor& v) { v("_buttonClickSound", _buttonClickSound); }

void UIAudioBehaviour::Awake() {
    // Hiding a screen must not cut the click off that hid it.
    if (auto* sound = _buttonClickSound.Get()) sound->GetTransform()->SetParent(nullptr, true);
    RegisterFor(GetSceneObject());
}

// Listeners are added without checking for earlier ones, so passing the same object twice makes
// each press play the click twice. Inactive children are included because screens may still be
// hidden at this time.
void UIAudioBehaviour::RegisterFor(Platform::SceneObject* sceneObject) {
    if (!sceneObject) return;
    // The listeners hold a Ref instead of the bare pointer: a button that outlives this component
    // then does nothing when pressed.
    Platform::Ref<UIAudioBehaviour> self(this);
    for (auto* button : sceneObject->GetComponentsInChildren<Platform::UI::Button>(true))
        button->OnClick().AddListener([self] {
            if (auto* audio = self.Get()) audio->PlayClick();
        });
    for (auto* toggle : sceneObject->GetComponentsInChildren<Platform::UI::Toggle>(true)) {
        if (toggle->GetComponent<Platform::UI::Tab>()) continue;
        // The new value is ignored, so switching on and switching off both click.
        toggle->onValueChanged.AddListener([self](bool) {
            if (auto* audio = self.Get()) audio->PlayClick();
        });
    }
}

void UIAudioBehaviour::PlayClick() {
    if (auto* sound = _buttonClickSound.Get()) sound->Play();
}

// ---------------------------------------------------------------- MenuLoader

void MenuLoader::Awake() { StartRoutine(LoadMenu()); }

// The menu is loaded additively so that the start-up scene, which runs this routine, lives until
// the load is done. Unloading it must stay the last step. If no load can be started, the start-up
// scene remains.
Platform::Routine MenuLoader::LoadMenu() {
    auto load = Platform::SceneManager::LoadSceneAsync("mainmenu", Platform::LoadSceneMode::Additive);
    if (!load) co_return;
    co_await Platform::Wait::For(load);
    Platform::SceneManager::UnloadSceneAsync("startup");
}

// ---------------------------------------------------------------- MenuBehaviour

MenuBehaviour* MenuBehaviour::Above(const Platform::Component& screen) {
    return screen.GetComponentInParent<MenuBehaviour>();
}

MenuStoryHandler* MenuBehaviour::StoryHandlerOf(MenuStoryHandler* own) {
    return own ? own : Platform::FindFirstOfType<MenuStoryHandler>();
}

void MenuBehaviour::Awake() {
    // Loaded beside the start-up scene, the menu would otherwise leave what its screens create
    // "in the active scene" to die with the start-up scene when that is unloaded.
    if (Platform::Scene* own = GetSceneObject()->GetScene(); own && own != Platform::SceneManager::GetActiveScene())
        Platform::SceneManager::SetActiveScene(own);

    // Needed before the first Load: the screens created by the switch below would otherwise get no
    // click sounds.
    _uiAudioBehaviour = GetComponent<UIAudioBehaviour>();
    // At once, with the level's camera: the scheduler ticks on the main camera, and tasks the
    // screens start below would otherwise tick on a camera that is gone by the next frame.
    if (auto* follower = RailRuntime::MainFollower::Instance()) Platform::DestroyImmediate(follower->GetSceneObject());
    // At once: a routine started later in this frame must land on a fresh host, not on one
    // that dies at the end of the frame.
    Platform::DestroyImmediate(StaticRoutine::Instance()->GetSceneObject());
    // Has to come before a screen is shown, or it would also drop the tasks that screen has just
    // scheduled.
    Scheduler::Instance().Clear();
    // The time scale outlasts a scene change, so a level left while paused or slowed would hold up
    // the menu's scaled time.
    Platform::Time::SetTimeScale(1.0f);
    Graphics::Performance::PerformanceManager::SetMenuMode();
    Localization::LocalizationManager::RefreshLocalizationTextsFor(GetSceneObject());
    // Comes before the switch because screens read the current slot as they open, as
    // MainMenu::Show does.
    const bool restored = SaveManager::LoadLastSaveSlot();

    // Only the slot selection target depends on the restored slot: with one the player goes
    // straight to the main menu, without one to the selection. The other targets open their screen
    // either way, and an unlisted target leaves the screens as they are.
    switch (TargetScene()) {
        case TargetScene::SaveSlotSelection:
            if (restored) ShowMainMenu();
            else ShowSaveSlotSelection();
            break;
        case TargetScene::MainMenu: ShowMainMenu(); break;
        case TargetScene::GalaxyMap: ShowGalaxyMap(true); break;
        case TargetScene::Credits:
        case TargetScene::CreditsForFail:
        case TargetScene::CreditsForSuccess:
        // The four credits targets share one screen, which receives the target to tell them apart.
        case TargetScene::CreditsForUltraHard: ShowCredits(TargetScene()); break;
        default: break;
    }
}

void MenuBehaviour::Update() {
    // Escape ends the application from whichever screen is open; it does not go back one screen.
    if (Platform::Input::GetKeyDown(Platform::KeyCode::Escape)) Platform::Application::Quit();
}

void MenuBehaviour::HideAll() {
    // The active screens are gathered before the first Hide, since hiding changes the hierarchy
    // being searched. Each entry was found as an IMenu, so the cast back in the second loop
    // succeeds for an object that still exists.
    std::vector<Platform::Ref<Platform::Component>> screens;
    for (auto* menu : GetSceneObject()->GetComponentsInChildren<IMenu>(false))
        if (auto* c = dynamic_cast<Platform::Component*>(menu)) screens.emplace_back(c);
    // A screen's Hide may hide or destroy others; each is told only while it still exists.
    for (auto& screen : screens)
        if (auto* c = screen.Get()) dynamic_cast<IMenu*>(c)->Hide();
}

// Hiding comes first, so a request for the screen already open closes it properly and shows it
// afresh. If the template is missing, Load logs it and no screen is shown.
void MenuBehaviour::ShowMainMenu() {
    HideAll();
    if (auto* menu = Load<MainMenu>("MainMenu")) menu->Show();
}

void MenuBehaviour::ShowSaveSlotSelection() {
    HideAll();
    if (auto* menu = Load<SaveSlotSelectScreen::SaveSlotMenu>("SaveSlotSelection")) menu->Show();
}

void MenuBehaviour::ShowGalaxyMap(bool animateMenu) {
    HideAll();
    if (auto* menu = Load<GalaxyMap::GalaxyMapMenu>("GalaxyMap")) menu->Show(animateMenu);
}

// The action goes to the map screen; if that screen cannot be loaded, the action is dropped
// without being run.
void MenuBehaviour::ShowGalaxyMapZoom(float transitionTime, std::function<void()> action) {
    HideAll();
    if (auto* menu = Load<GalaxyMap::GalaxyMapMenu>("GalaxyMap")) menu->ShowZoomAnimation(transitionTime, std::move(action));
}

void MenuBehaviour::ShowLevelSelectWithGalaxyMap(const std::string& worldKey) {
    HideAll();
    if (auto* menu = Load<GalaxyMap::GalaxyMapMenu>("GalaxyMap")) {
        menu->Show(false);
        // Goes through the map's own method, because the root's ShowLevelSelect begins with
        // HideAll and would hide the map just shown.
        menu->ShowLevelSelect(worldKey);
    }
}

void MenuBehaviour::ShowLevelSelect(const std::string& worldKey) {
    HideAll();
    if (auto* menu = Load<LevelSelect::LevelSelectMenu>("LevelSelect")) menu->ShowFor(worldKey);
}

// The level selection screen carries out the start without ShowFor being called, so no world is
// chosen first.
void MenuBehaviour::StartLevelDirectly(const std::string& levelKey, bool ultraHardMode, bool galaxyZoom) {
    HideAll();
    if (auto* menu = Load<LevelSelect::LevelSelectMenu>("LevelSelect"))
        menu->StartLevelDirectly(levelKey, ultraHardMode, galaxyZoom);
}

// False means either that the loading screen could not be created or that it refused the scene.
// The other screens are hidden by then, so the caller has to bring one back.
bool MenuBehaviour::ShowAndLoad(const std::string& sceneName, bool ultraHard) {
    HideAll();
    auto* menu = Load<LoadingScreen::LoadingScreenMenu>("LoadingScreen");
    return menu && menu->ShowAndLoad(sceneName, ultraHard);
}

void MenuBehaviour::ShowStore(std::function<void()> onPurchase) {
    HideAll();
    if (auto* menu = Load<Store::StoreScreen>("StoreScreen")) menu->Show(std::move(onPurchase));
}

void MenuBehaviour::ShowOptions() {
    HideAll();
    if (auto* menu = Load<Options::OptionsMenu>("OptionsMenu")) menu->Show();
}

void MenuBehaviour::ShowCredits(MenuLogic::TargetScene targetScene) {
    HideAll();
    if (auto* menu = Load<CreditsScreen>("CreditsScreen")) menu->Show(targetScene);
}

namespace {
// A static inside a function is built on first use, so an opener can be registered during another
// file's static initialisation, whatever the order.
std::function<void(MenuBehaviour&)>& CheatMenuOpener() {
    static std::function<void(MenuBehaviour&)> opener;
    return opener;
}
}  // namespace

// One opener is kept; a later call replaces it, and an empty function turns the cheat menu off.
void MenuBehaviour::SetCheatMenuOpener(std::function<void(MenuBehaviour& root)> opener) { CheatMenuOpener() = std::move(opener); }

void MenuBehaviour::ShowCheatMenu() {
    // Tested before HideAll, so a refused request leaves the present screens alone.
    if (!Platform::Application::DeveloperMode() || !CheatMenuOpener()) return;
    HideAll();
    CheatMenuOpener()(*this);
}

void MenuBehaviour::ShowThanksScreen() {
    HideAll();
    if (auto* menu = Load<Credits::ThanksScreen>("ThanksScreen")) menu->Show();
}

VELKORIA_COMPONENT(Zephon::MenuLogic::UIAudioBehaviour);
VELKORIA_COMPONENT(Zephon::MenuLogic::MenuLoader);
VELKORIA_COMPONENT(Zephon::MenuLogic::MenuBehaviour);

}  // namespace Zephon::MenuLogic
