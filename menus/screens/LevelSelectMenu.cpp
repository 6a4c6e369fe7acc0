/*
 * Lets the player page through the levels of one world and start the chosen one. ShowFor takes
 * over gesture input, renders one page per level and shows the screen; paging by button or swipe
 * ends in UpdateNavigation, which derives the buttons from the pagination's selected index and the
 * save. The selected level is not stored: SelectedLevel works it out from that index and
 * _currentWorldKey, so ShowFor has to run first. Starting a level hides the screen, plays the map
 * zoom where asked and then loads; a refused load returns to a menu.
 */
#include "menus/screens/LevelSelectMenu.h"

#include <algorithm>

#include "foundation/stagecore/input/AsyncInput.h"
#include "menus/screens/LevelAvailability.h"
#include "menus/screens/MenuBehaviour.h"
#include "menus/screens/Pagination.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Texture.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

namespace Zephon::MenuLogic::LevelSelect {

using Localization::LocalizationManager;
using Localization::StaticResources;
using Logic::SaveSystem::SaveManager;
using Logic::SaveSystem::WorldLevelManager;
using Thornquill::StageCore::Input::AsyncInput;
using Thornquill::StageCore::Input::Shapes::ShapeKind;

namespace {

// Never played is stored as -1 and shown as 0.
std::string Count(int value) { return std::to_string(std::max(value, 0)); }

void SetText(const Platform::Ref<Platform::UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

void Show(const Platform::Ref<Platform::UI::Button>& button, bool shown) {
    if (auto* b = button.Get()) b->GetSceneObject()->SetActive(shown);
}

bool Contains(const std::vector<ShapeKind>& shapes, ShapeKind kind) {
    return std::find(shapes.begin(), shapes.end(), kind) != shapes.end();
}

}  // namespace

void LevelSelectPage::Fields(Platform::FieldVisitor& v) {
    v("_title", _title);
    v("_levelProgress", _levelProgress);
    v("_levelProgressUltraHard", _levelProgressUltraHard);
    v("_shardletProgress", _shardletProgress);
    v("_shardletProgressUltraHard", _shardletProgressUltraHard);
    v("_lockIcon", _lockIcon);
    v("_levelImage", _levelImage);
}

void LevelSelectPage::Render(const std::string& worldKey, const std::string& levelKey,
                             Logic::SaveSystem::LevelSave& levelSave) {
    if (auto* image = _levelImage.Get()) {
        auto texture = Platform::Resources::Load<Platform::Texture>("LevelScreenshots/" + worldKey + "/" + levelKey);
        image->sprite = texture ? Platform::UI::Sprite::Create(texture,
                                                               Platform::Rect(0.0f, 0.0f, static_cast<float>(texture->Width()),
                                                                              static_cast<float>(texture->Height())),
                                                               Platform::Vector2(0.5f, 0.5f))
                                : nullptr;
        // Without a picture the frame stays a dark panel rather than a blank white one.
        image->color = texture ? Platform::Color(1.0f, 1.0f, 1.0f, 1.0f) : Platform::Color(0.08f, 0.1f, 0.18f, 1.0f);
    }
    SetText(_title, LocalizationManager::GetStaticText(levelKey));
    const bool hasScene = HasScene(levelKey);
    // The lock covers two cases, a locked level and one without a scene. In the second the normal
    // progress line below says that the level is not available instead of giving a percentage.
    if (auto* lock = _lockIcon.Get()) lock->GetSceneObject()->SetActive(!levelSave.IsUnlocked() || !hasScene);
    // A level without info counts 0 shardlets. With 30 shardlets and a stored -1 for a level never
    // played, the text reads 0/30.
    auto info = WorldLevelManager::GetLevelInfo(levelKey);
    const std::string count = std::to_string(info ? info->ShardletCount() : 0);
    const std::string progress = LocalizationManager::GetStaticText(StaticResources::collectable_progress);
    SetText(_shardletProgress, "Shards: <#00afff>" + Count(levelSave.ShardsCollected()) + "/" + count);
    SetText(_shardletProgressUltraHard, "Novas: <#b20aff>" + Count(levelSave.NovasCollected()) + "/" + count);
    SetText(_levelProgress, hasScene ? progress + ": <#961A00>" + Count(levelSave.CompletionPercentage()) + "%"
                                     : LocalizationManager::GetStaticText("levelselect_not_available"));
    SetText(_levelProgressUltraHard, progress + ": <#900aff>" + Count(levelSave.CompletionPercentageUltraHard()) + "%");
}

void LevelSelectMenu::Fields(Platform::FieldVisitor& v) {
    v("_paginationComponent", _paginationComponent);
    v("_nextTab", _nextTab);
    v("_previousTab", _previousTab);
    v("_startLevelButton", _startLevelButton);
    v("_startLevelUltraHardButton", _startLevelUltraHardButton);
    v("_worldText", _worldText);
}

// The receiver list outlives the menu scene; a destroyed screen must not stay in it.
void LevelSelectMenu::OnDestroy() { AsyncInput::UnregisterGestureReceiver(this); }

void LevelSelectMenu::ShowFor(const std::string& worldKey) {
    // Clearing first leaves this screen as the sole receiver, and showing it again does not
    // register it twice.
    AsyncInput::ClearGestureReceivers();
    AsyncInput::RegisterGestureReceiver(this);
    _currentWorldKey = worldKey;
    SetText(_worldText, LocalizationManager::GetStaticText(worldKey));
    const auto* levels = WorldLevelManager::GetLevelInfos(worldKey);
    auto* pagination = _paginationComponent.Get();
    if (levels && !levels->empty() && pagination) {
        auto slot = SaveManager::CurrentSaveSlot();
        // There is one page per level, so data.Index can index the level table directly. A page
        // root without a LevelSelectPage is skipped.
        pagination->Render(static_cast<int>(levels->size()),
                           [&](const Controls::Pagination::PageRenderData& data) {
                               auto* page = data.PageRoot ? data.PageRoot->GetComponent<LevelSelectPage>() : nullptr;
                               if (!page) return;
                               const auto& level = (*levels)[data.Index];
                               page->Render(worldKey, level->LevelName(),
                                            *slot->GetLevelSaveFor(level->WorldName(), level->LevelName()));
                           });
    }
    // Comes after the pages are rendered, because it reads the pagination's tab count and selected
    // index, which have to belong to the new world.
    UpdateNavigation();
    GetSceneObject()->SetActive(true);
}

std::string LevelSelectMenu::SelectedLevel() const {
    const auto* levels = WorldLevelManager::GetLevelInfos(_currentWorldKey);
    auto* pagination = _paginationComponent.Get();
    if (!levels || !pagination) return {};
    const int index = pagination->SelectedIndex();
    // The index is checked against the level table before use. An empty result means no selection,
    // and UpdateNavigation then hides both start buttons.
    return index >= 0 && index < static_cast<int>(levels->size()) ? (*levels)[index]->LevelName() : std::string();
}

void LevelSelectMenu::UpdateNavigation() {
    auto* pagination = _paginationComponent.Get();
    const int index = pagination ? pagination->SelectedIndex() : 0;
    const int count = pagination ? pagination->TabCount() : 0;
    // With five tabs, index 0 hides the previous button and index 4 the next one, as 4 < 4 fails.
    // Without pagination 0 < -1 fails too, so both are hidden.
    Show(_previousTab, index > 0);
    Show(_nextTab, index < count - 1);
    bool unlocked = false, completed = false;
    if (const std::string level = SelectedLevel(); !level.empty()) {
        auto save = SaveManager::CurrentSaveSlot()->GetLevelSaveFor(_currentWorldKey, level);
        // A level without its scene is not yet available: nothing to start.
        unlocked = save->IsUnlocked() && HasScene(level);
        completed = save->CompletionPercentage() >= 100;
    }
    Show(_startLevelButton, unlocked);
    // Ultra hard opens once the same level has reached 100 percent in normal mode. It needs the
    // scene as well, since unlocked already covers that.
    Show(_startLevelUltraHardButton, unlocked && completed);
}

void LevelSelectMenu::PreviousTab() {
    auto* pagination = _paginationComponent.Get();
    // The bound is checked here and not left to the hidden button, because swipes call this method
    // too.
    if (pagination && pagination->SelectedIndex() > 0) pagination->SetSelectedIndex(pagination->SelectedIndex() - 1);
    UpdateNavigation();
}

void LevelSelectMenu::NextTab() {
    auto* pagination = _paginationComponent.Get();
    // Stops at the last page: with five tabs and index 4, 4 < 4 is false and the selection stays.
    if (pagination && pagination->SelectedIndex() < pagination->TabCount() - 1)
        pagination->SetSelectedIndex(pagination->SelectedIndex() + 1);
    UpdateNavigation();
}

void LevelSelectMenu::StartLevel() { StartLevelDirectly(SelectedLevel(), false, true); }

void LevelSelectMenu::StartLevelUltraHard() { StartLevelDirectly(SelectedLevel(), true, true); }

void LevelSelectMenu::BackToGalaxy() {
    Hide();
    if (auto* root = MenuBehaviour::Above(*this)) root->ShowGalaxyMap(false);
}

void LevelSelectMenu::Hide() { GetSceneObject()->SetActive(false); }

void LevelSelectMenu::OnAsyncShape(const std::vector<ShapeKind>& possibleShapes, const std::vector<Platform::Vector2>&) {
    // One gesture may match several shapes. The next-page directions are tested first, so a stroke
    // read as both left and down turns forward.
    if (Contains(possibleShapes, ShapeKind::LineLeft) || Contains(possibleShapes, ShapeKind::LineUp)) NextTab();
    else if (Contains(possibleShapes, ShapeKind::LineRight) || Contains(possibleShapes, ShapeKind::LineDown)) PreviousTab();
}

namespace {

// Takes its arguments by value, as it may run two seconds after the tap. The menu root is looked
// up again because it can be gone by then.
void Load(Platform::Ref<MenuBehaviour> root, std::string levelKey, bool ultraHardMode) {
    auto* menu = root.Get();
    if (!menu) return;
    Platform::Debug::Log("Try load level @ " + levelKey);
    if (menu->ShowAndLoad(levelKey, ultraHardMode)) return;
    // Refused (logged): back to where the level was chosen rather than to an empty menu.
    auto info = WorldLevelManager::GetLevelInfo(levelKey);
    // A world with several levels goes back to its level select, a world with one level to the
    // map, and a level without info leads to the main menu.
    if (info && WorldLevelManager::GetLevelInfos(info->WorldName())->size() > 1) menu->ShowLevelSelect(info->WorldName());
    else if (info) menu->ShowGalaxyMap(false);
    else menu->ShowMainMenu();
}

}  // namespace

// Does not test whether the level can be played: ShowAndLoad decides that, and Load handles a
// refusal.
void LevelSelectMenu::StartLevelDirectly(const std::string& levelKey, bool ultraHardMode, bool galaxyZoom) {
    Hide();
    Platform::Ref<MenuBehaviour> root(MenuBehaviour::Above(*this));
    if (!root) return;
    if (galaxyZoom) {
        // The lambda copies the key, because StartLevel passes a temporary string that is gone
        // before the two-second zoom ends.
        root->ShowGalaxyMapZoom(2.0f, [root, levelKey, ultraHardMode] { Load(root, levelKey, ultraHardMode); });
        return;
    }
    Load(root, levelKey, ultraHardMode);
}

VELKORIA_COMPONENT(Zephon::MenuLogic::LevelSelect::LevelSelectPage);
VELKORIA_COMPONENT(Zephon::MenuLogic::LevelSelect::LevelSelectMenu);
VELKORIA_METHOD(Zephon::MenuLogic::LevelSelect::LevelSelectMenu, PreviousTab);
VELKORIA_METHOD(Zephon::MenuLogic::LevelSelect::LevelSelectMenu, NextTab);
VELKORIA_METHOD(Zephon::MenuLogic::LevelSelect::LevelSelectMenu, StartLevel);
VELKORIA_METHOD(Zephon::MenuLogic::LevelSelect::LevelSelectMenu, StartLevelUltraHard);
VELKORIA_METHOD(Zephon::MenuLogic::LevelSelect::LevelSelectMenu, BackToGalaxy);

}  // namespace Zephon::MenuLogic::LevelSelect
