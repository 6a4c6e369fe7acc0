/*
 * Runs the home screen of the current save slot and turns its buttons into requests to the
 * MenuBehaviour above it. Show opens the first level if needed, sets up the buttons from the save
 * and takes over gesture input, which Hide and OnDestroy give back. The ways to another screen
 * look up the root, hide this menu and then ask the root for the next screen. Strokes feed a
 * developer text line and, on a new slot in developer mode, the progress through the cheat
 * sequence.
 */
#include "menus/screens/MainMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "foundation/stagecore/input/AsyncInput.h"
#include "menus/screens/LevelAvailability.h"
#include "menus/screens/MenuBehaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Application.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"
#include "progression/services/AchievementManager.h"

namespace Zephon::MenuLogic {

using Localization::LocalizationManager;
using Localization::StaticResources;
using Logic::SaveSystem::SaveManager;
using Logic::SaveSystem::WorldLevelManager;
using Thornquill::StageCore::Input::AsyncInput;

namespace {

bool IsUnlocked(const Logic::SaveSystem::LevelInfo& level) {
    return SaveManager::CurrentSaveSlot()->GetLevelSaveFor(level.WorldName(), level.LevelName())->IsUnlocked();
}

// Continue opens the galaxy map for these three worlds instead of starting their level directly.
bool IsGalaxyMapWorld(const std::string& world) {
    return world == WorldLevelManager::GetFinalLevelWorld() || world == WorldLevelManager::GetGalaxyCenterWorld() ||
           world == WorldLevelManager::GetFarOuterSpaceWorld();
}

}  // namespace

void MainMenu::Fields(Platform::FieldVisitor& v) {
    v("_inputPluginText", _inputPluginText);
    v("_galaxyMapButton", _galaxyMapButton);
    v("_storeScreenButton", _storeScreenButton);
    v("_continueButtonText", _continueButtonText);
}

void MainMenu::Show() {
    GetSceneObject()->SetActive(true);
    auto slot = SaveManager::CurrentSaveSlot();
    const auto& worlds = WorldLevelManager::GetWorldNames();
    const auto* levels = worlds.empty() ? nullptr : WorldLevelManager::GetLevelInfos(worlds.front());
    bool secondUnlocked = false;
    // A slot with nothing unlocked would leave Continue without a level, so the very first level
    // is opened here and saved at once. With no worlds or no levels this is skipped and the second
    // level counts as locked.
    if (levels && !levels->empty()) {
        auto first = slot->GetLevelSaveFor(worlds.front(), levels->front()->LevelName());
        if (!first->IsUnlocked()) {
            first->SetIsUnlocked(true);
            SaveManager::SaveNow();
        }
        if (levels->size() > 1) secondUnlocked = slot->GetLevelSaveFor(worlds.front(), (*levels)[1]->LevelName())->IsUnlocked();
    }
    // Both buttons wait for the second level of the first world; if that world has only one level,
    // they stay hidden. GoToGalaxyMap later reads the state set here.
    if (auto* b = _galaxyMapButton.Get()) b->SetActive(secondUnlocked);
    if (auto* b = _storeScreenButton.Get()) b->SetActive(secondUnlocked);
    if (auto* text = _continueButtonText.Get())
        text->SetText(LocalizationManager::GetStaticText(slot->IsNew() ? StaticResources::new_game
                                                                       : StaticResources::continue_game));
    // Clearing first removes receivers left by other screens and keeps this menu from being
    // registered twice when Show runs again.
    AsyncInput::ClearGestureReceivers();
    AsyncInput::RegisterGestureReceiver(this);
    // Hiding the line also turns off the stroke report in OnAsyncShape, which tests this same
    // flag.
    if (auto* line = _inputPluginText.Get()) line->GetSceneObject()->SetActive(false);
}

void MainMenu::Hide() {
    GetSceneObject()->SetActive(false);
    AsyncInput::UnregisterGestureReceiver(this);
}

// Covers a menu destroyed without Hide, so the input system is not left holding a pointer to it.
// After a Hide the receiver is simply unregistered a second time.
void MainMenu::OnDestroy() { AsyncInput::UnregisterGestureReceiver(this); }

// Walks the levels in order and stops at the first locked one, even if later ones are open. With A
// and B unlocked, C locked and D unlocked, B is chosen, or A if B has no scene.
void MainMenu::Continue() {
    const auto& all = WorldLevelManager::GetAllLevelInfos();
    std::shared_ptr<const Logic::SaveSystem::LevelInfo> toContinue;
    // The last level of the unlocked run that can be played: a row without its scene is skipped.
    for (const auto& level : all) {
        if (!IsUnlocked(*level)) break;
        if (HasScene(level->LevelName())) toContinue = level;
    }
    if (!toContinue) {
        Platform::Debug::LogError("Could not continue game, as no level was available");
        return;
    }
    auto* root = MenuBehaviour::Above(*this);
    const bool isNew = SaveManager::CurrentSaveSlot()->IsNew();
    Hide();
    if (!root) return;
    // A new slot takes precedence over the world of the level found: it starts with the intro,
    // whatever toContinue holds.
    if (isNew) StartNewGame(*root);
    else if (IsGalaxyMapWorld(toContinue->WorldName())) root->ShowGalaxyMap(true);
    else root->StartLevelDirectly(toContinue->LevelName(), false, false);
}

// Runs after Continue has hidden the menu, so each way out has to put something on the screen. The
// scene is tested here because the loading screen would merely refuse a missing intro.
void MainMenu::StartNewGame(MenuBehaviour& root) {
    if (Platform::SceneManager::SceneExists(c_introScene)) {
        root.StartLevelDirectly(c_introScene, false, false);
        return;
    }
    // Without the intro the game begins where the intro would have led: the first level.
    auto first = WorldLevelManager::GetFirstLevel();
    if (!first) {
        Platform::Debug::LogError("Could not continue game, as no level was available");
        // The menu is already hidden at this point; without showing it again the player would face
        // no screen at all.
        root.ShowMainMenu();
        return;
    }
    Platform::Debug::Log("The intro scene is missing; the new game starts at the first level");
    root.StartLevelDirectly(first->LevelName(), false, false);
}

void MainMenu::GoToGalaxyMap() {
    auto* button = _galaxyMapButton.Get();
    // The button's own active flag doubles as the permission, so a call that does not come from a
    // press cannot open the map before the second level is unlocked.
    if (!button || !button->ActiveSelf()) return;
    auto* root = MenuBehaviour::Above(*this);
    Hide();
    if (root) root->ShowGalaxyMap(true);
}

void MainMenu::GoToStore() {
    auto* root = MenuBehaviour::Above(*this);
    Hide();
    // The callback is empty because this menu has nothing to do after a purchase.
    if (root) root->ShowStore([] {});
}

void MainMenu::GoToSaveSlotSelection() {
    auto* root = MenuBehaviour::Above(*this);
    Hide();
    if (root) root->ShowSaveSlotSelection();
}

void MainMenu::GoToOptions() {
    auto* root = MenuBehaviour::Above(*this);
    Hide();
    if (root) root->ShowOptions();
}

// Unlike the other destinations this does not hide the menu, which stays open and keeps receiving
// gestures.
void MainMenu::GoToAchievements() { Achievements::AchievementManager::ShowAchievementsUI(); }

// A touch at (12.34, 5) reads "Touch point: (12.3, 5.0)". It is logged even while the text line is
// hidden.
void MainMenu::OnAsyncTouch(Platform::Vector2 touchPoint) {
    ShowDeveloperText(fmt::format("Touch point: ({:.1f}, {:.1f})", touchPoint.x, touchPoint.y));
}

void MainMenu::OnAsyncShape(const std::vector<Thornquill::StageCore::Input::Shapes::ShapeKind>& possibleShapes,
                            const std::vector<Platform::Vector2>& touchSamples) {
    auto* line = _inputPluginText.Get();
    if (line && line->GetSceneObject()->ActiveSelf()) {
        std::string message = "Shapes: ";
        for (size_t i = 0; i < possibleShapes.size(); ++i) {
            if (i) message += ",";
            message += Thornquill::StageCore::Input::Shapes::ToString(possibleShapes[i]);
        }
        // Samples (1, 2) and (3.5, 4) end the message as "--([1.00;2.00],[3.50;4.00])".
        message += "--(";
        for (size_t i = 0; i < touchSamples.size(); ++i)
            message += fmt::format("{}[{:.2f};{:.2f}]", i ? "," : "", touchSamples[i].x, touchSamples[i].y);
        message += ")";
        ShowDeveloperText(message);
    }
    // The sequence opens a screen that rewrites progress: not in a player's game.
    if (Platform::Application::DeveloperMode() && SaveManager::CurrentSaveSlot()->IsNew()) CheckCheatSequence(possibleShapes);
}

// A stroke can have several possible shapes and counts if the expected one is among them. A miss
// sets the index back to 0 and is not tried again as a first stroke: after LineUp, LineUp,
// LineDown the index is 3, and a LineUp then gives 0, not 1.
void MainMenu::CheckCheatSequence(const std::vector<ShapeKind>& possibleShapes) {
    const ShapeKind expected = c_cheatSequence[_codeIndex];
    const bool matched = std::find(possibleShapes.begin(), possibleShapes.end(), expected) != possibleShapes.end();
    _codeIndex = matched ? _codeIndex + 1 : 0;
    if (_codeIndex < static_cast<int>(std::size(c_cheatSequence))) return;
    // Between calls the index stays within 0 to 9; left at 10, the next stroke would read past the
    // end of the sequence.
    _codeIndex = 0;
    auto* root = MenuBehaviour::Above(*this);
    Hide();
    if (root) root->ShowCheatMenu();
}

// The log gets the text even when the line is missing, and the prefix tells plugin input from the
// other kind.
void MainMenu::ShowDeveloperText(const std::string& message) {
    const std::string text = AsyncInput::UsesPluginInput() ? "Plugin:" + message : message;
    if (auto* line = _inputPluginText.Get()) {
        line->SetText(text);
        line->ForceMeshUpdate();
    }
    Platform::Debug::Log(text);
}

VELKORIA_COMPONENT(Zephon::MenuLogic::MainMenu);
VELKORIA_METHOD(Zephon::MenuLogic::MainMenu, Continue);
VELKORIA_METHOD(Zephon::MenuLogic::MainMenu, GoToGalaxyMap);
VELKORIA_METHOD(Zephon::MenuLogic::MainMenu, GoToStore);
VELKORIA_METHOD(Zephon::MenuLogic::MainMenu, GoToSaveSlotSelection);
VELKORIA_METHOD(Zephon::MenuLogic::MainMenu, GoToOptions);
VELKORIA_METHOD(Zephon::MenuLogic::MainMenu, GoToAchievements);

}  // namespace Zephon::MenuLogic
