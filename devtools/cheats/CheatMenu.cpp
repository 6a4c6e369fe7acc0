/*
 * Lets a developer pick a world and a level from two dropdowns and, on closing, marks progress up
 * to that level in the current save slot. Show fills the world list and selects its first entry,
 * which fills the level list and selects its first level in turn. The name and level lists are
 * kept in the same order as the dropdown options, so a dropdown index is also an index into them.
 * Selecting only remembers a level; the save is changed in Close, which then returns to the main
 * menu.
 */
#include "devtools/cheats/CheatMenu.h"

#include "menus/screens/MenuBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Application.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Widgets.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

namespace Zephon::MenuLogic::Cheats {

using Localization::LocalizationManager;
using Logic::SaveSystem::SaveManager;
using Logic::SaveSystem::WorldLevelManager;

void CheatMenu::Fields(Platform::FieldVisitor& v) {
    v("_worldDropdown", _worldDropdown);
    v("_levelDropdown", _levelDropdown);
}

void CheatMenu::Start() {
    // The listeners hold a reference that they test, not a bare this, so an event that arrives
    // after the menu is gone does nothing.
    Platform::Ref<CheatMenu> self = this;
    if (auto* world = _worldDropdown.Get())
        world->onValueChanged.AddListener([self](int index) {
            if (self) self->OnWorldSelected(index);
        });
    if (auto* level = _levelDropdown.Get())
        level->onValueChanged.AddListener([self](int index) {
            if (self) self->OnLevelSelected(index);
        });
    // Show may already have run through the opener below. It clears the options before adding
    // them, so a second run duplicates nothing, but it puts the selection back to the first world.
    Show();
}

void CheatMenu::Show() {
    GetSceneObject()->SetActive(true);
    _worldNames = WorldLevelManager::GetWorldNames();
    if (auto* world = _worldDropdown.Get()) {
        world->ClearOptions();
        std::vector<std::string> options;
        for (const auto& key : _worldNames) options.push_back(LocalizationManager::GetStaticText(key));
        world->AddOptions(options);
        // Set without notifying, so the listener does not run as well as the direct call below.
        // That call also covers a missing dropdown.
        world->SetValueWithoutNotify(0);
    }
    OnWorldSelected(0);
}

void CheatMenu::Hide() { GetSceneObject()->SetActive(false); }

void CheatMenu::Close() {
    // Outside developer mode the call does nothing at all, and the menu stays open.
    if (!Platform::Application::DeveloperMode()) return;
    if (_selectedLevelInfo) UnlockAllIncluding(*_selectedLevelInfo);
    auto* root = MenuBehaviour::Above(*this);
    Hide();
    if (root) root->ShowMainMenu();
}

void CheatMenu::OnWorldSelected(int index) {
    // Also covers an empty world list, for which Show still passes 0.
    if (index < 0 || index >= static_cast<int>(_worldNames.size())) return;
    _levelInfos.clear();
    if (const auto* levels = WorldLevelManager::GetLevelInfos(_worldNames[index]))
        _levelInfos.assign(levels->begin(), levels->end());
    if (auto* level = _levelDropdown.Get()) {
        level->ClearOptions();
        std::vector<std::string> options;
        for (const auto& info : _levelInfos) options.push_back(LocalizationManager::GetStaticText(info->LevelName()));
        level->AddOptions(options);
        level->SetValueWithoutNotify(0);
    }
    OnLevelSelected(0);
}

void CheatMenu::OnLevelSelected(int index) {
    if (index < 0 || index >= static_cast<int>(_levelInfos.size())) return;
    _selectedLevelInfo = _levelInfos[index];
}

// Walks worlds and levels in order, unlocking and completing each level before the target. An
// ordinary target is unlocked and ends the walk: for the third level of the first world, levels
// one and two are completed and the fourth is not touched. A target in one of the three special
// worlds does not stop it, so every other level is completed too.
void CheatMenu::UnlockAllIncluding(const Logic::SaveSystem::LevelInfo& target) {
    const std::string& world = target.WorldName();
    const bool farOuterSpace = world == WorldLevelManager::GetFarOuterSpaceWorld();
    const bool special = farOuterSpace || world == WorldLevelManager::GetFinalLevelWorld() ||
                         world == WorldLevelManager::GetGalaxyCenterWorld();
    auto slot = SaveManager::CurrentSaveSlot();
    slot->EnableCheats();
    for (const auto& worldName : WorldLevelManager::GetWorldNames()) {
        const auto* levels = WorldLevelManager::GetLevelInfos(worldName);
        if (!levels) continue;
        for (const auto& level : *levels) {
            auto save = slot->GetLevelSaveFor(level->WorldName(), level->LevelName());
            save->SetIsUnlocked(true);
            // Compares the level name alone, so it relies on names being unique across worlds.
            if (level->LevelName() == target.LevelName()) {
                if (!special) {
                    // The early return needs its own save, as it bypasses the one at the end.
                    SaveManager::SaveNow();
                    return;
                }
                // A special target is only unlocked; its collected counts and percentages stay as
                // they were.
                continue;
            }
            save->SetShardsCollected(level->ShardletCount());
            // Novas and the ultra-hard percentage are filled only for a far outer space target.
            // With 20 shardlets a level gets 20 novas then, and otherwise 0, replacing any earlier
            // count.
            save->SetNovasCollected(farOuterSpace ? level->ShardletCount() : 0);
            save->SetCompletionPercentage(100);
            save->SetCompletionPercentageUltraHard(farOuterSpace ? 100 : 0);
        }
    }
    SaveManager::SaveNow();
}

VELKORIA_COMPONENT(Zephon::MenuLogic::Cheats::CheatMenu);
VELKORIA_METHOD(Zephon::MenuLogic::Cheats::CheatMenu, Close);

// The menu root opens this screen through its hook: the menus come before the developer tools.
static const bool s_cheatMenuOpener = [] {
    // Runs during static initialization; the constant exists only to have an initializer that
    // registers the hook. If the menu cannot be loaded, nothing is shown.
    MenuBehaviour::SetCheatMenuOpener([](MenuBehaviour& root) {
        if (auto* menu = root.Load<CheatMenu>("CheatMenu")) menu->Show();
    });
    return true;
}();

}  // namespace Zephon::MenuLogic::Cheats
