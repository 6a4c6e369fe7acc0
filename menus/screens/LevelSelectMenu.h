/*
 * Declares the level selection screen for one world and the page that presents a single level in
 * it. The menu root either opens the screen through ShowFor with a world key, or goes straight to
 * StartLevelDirectly with a level key, with no ShowFor before it. The screen is both a menu the
 * root can hide and a receiver of touch gestures.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/stagecore/input/IAsyncInputReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "progression/neighbours/MenuServices.h"

namespace Platform::UI {
class Button;
class Image;
class Text;
}
namespace Zephon::Logic::SaveSystem {
class LevelSave;
}
namespace Zephon::MenuLogic::Controls::Pagination {
class PaginationComponent;
}

namespace Zephon::MenuLogic::LevelSelect {

// One level's page: screenshot, title, lock and what was collected.
class LevelSelectPage : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    // The page has no field for the keys or the save, so progress made later shows only after
    // another Render.
    void Render(const std::string& worldKey, const std::string& levelKey, Logic::SaveSystem::LevelSave& levelSave);

private:
    Platform::Ref<Platform::UI::Text> _title;
    Platform::Ref<Platform::UI::Text> _levelProgress;
    Platform::Ref<Platform::UI::Text> _levelProgressUltraHard;
    Platform::Ref<Platform::UI::Text> _shardletProgress;
    Platform::Ref<Platform::UI::Text> _shardletProgressUltraHard;
    Platform::Ref<Platform::UI::Image> _lockIcon;
    Platform::Ref<Platform::UI::Image> _levelImage;
};

// The levels of one world as pages; also every level start of the menus.
class LevelSelectMenu : public Platform::Behaviour,
                        public IMenu,
                        public Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    void Fields(Platform::FieldVisitor& v) override;
    void OnDestroy() override;

    void ShowFor(const std::string& worldKey);
    // The main menu also passes the intro scene's name as the key, and sets both flags to false
    // for the intro and for ordinary levels.
    void StartLevelDirectly(const std::string& levelKey, bool ultraHardMode, bool galaxyZoom);
    void PreviousTab();
    void NextTab();
    void StartLevel();
    void StartLevelUltraHard();
    void BackToGalaxy();
    void Hide() override;

    // Single touches have no effect on this screen; only recognised shapes are handled.
    void OnAsyncTouch(Platform::Vector2) override {}
    void OnAsyncShape(const std::vector<Thornquill::StageCore::Input::Shapes::ShapeKind>& possibleShapes,
                      const std::vector<Platform::Vector2>& touchSamples) override;

private:
    void UpdateNavigation();
    std::string SelectedLevel() const;

    Platform::Ref<Controls::Pagination::PaginationComponent> _paginationComponent;
    Platform::Ref<Platform::UI::Button> _nextTab;
    Platform::Ref<Platform::UI::Button> _previousTab;
    Platform::Ref<Platform::UI::Button> _startLevelButton;
    Platform::Ref<Platform::UI::Button> _startLevelUltraHardButton;
    Platform::Ref<Platform::UI::Text> _worldText;
    std::string _currentWorldKey;
};

}  // namespace Zephon::MenuLogic::LevelSelect
