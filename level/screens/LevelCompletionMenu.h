#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "progression/neighbours/MenuServices.h"
#include "progression/progress/UnlockedLevel.h"

namespace Platform {
class SceneObject;
}
namespace Zephon::Logic::SaveSystem {
class LevelSave;
}
namespace Platform::UI {
class SteppedProgressBar;
class Text;
}  // namespace Platform::UI

namespace Zephon::MenuLogic::LevelCompletion {

// The result screen at the end of a level: records the result in the current save slot, unlocks
// what comes next and lets the player continue, retry or return to the menus.
class LevelCompletionMenu : public Platform::Behaviour, public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    using LevelUnlockType = ::Zephon::Logic::SaveSystem::LevelUnlockType;
    static constexpr const char* c_noCollectiblesText = "<#FFFFFFFF>-</color>";
    static constexpr const char* c_loadingScreenTemplate = "Menus/LoadingScreen";

    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;

    void Show(std::function<void()> reloadAction);
    bool IsShown() const { return _isShown; }

    void Continue();
    void RestartLevel();
    void ExitToMenu();
    void Share();

    // The result of one end of the rail in the level's save: completed, unlocked, and the most
    // collectibles of any run up to the table's count.
    static void RecordResult(::Zephon::Logic::SaveSystem::LevelSave& save, int count, int score, bool ultraHard,
                             bool galaxyCenter);
    // The rating sentence's static text key for the share of collectibles found.
    static const char* GetCompletionTextKey(float ratio, bool isGalaxyCenter);
    const std::optional<::Zephon::Logic::SaveSystem::UnlockedLevel>& GetUnlockedLevel() const { return _unlockedLevel; }
    bool ContinueInUltraHard() const { return _continueInUltraHard; }

private:
    bool IsFinished() const;
    ::Zephon::Neighbours::ILoadingScreen* FindLoadingScreen();
    bool IsUltraHard() const;
    bool IsGalaxyCenter() const;

    Platform::Ref<::Zephon::Neighbours::ILoadingScreen> _loadingScreenMenu;
    Platform::Ref<Platform::UI::Text> _shardletProgress;
    Platform::Ref<Platform::UI::SteppedProgressBar> _shardletProgressBar;
    Platform::Ref<Platform::UI::Text> _completionText;
    Platform::Ref<Platform::UI::Text> _titleText;
    Platform::Ref<Platform::SceneObject> _shardletNormal, _shardletGalaxyCenter, _backgroundShim;
    Platform::Ref<Platform::SceneObject> _goToMenuButton, _retryButton, _continueButtonNormal, _contiueButtonUltraHard;

    bool _isShown = false;
    std::function<void()> _reloadAction;
    std::optional<::Zephon::Logic::SaveSystem::UnlockedLevel> _unlockedLevel;
    bool _continueInUltraHard = false;
    std::shared_ptr<::Zephon::Logic::Controllers::ReloadController> _reloadController;
    Platform::Ref<::Zephon::Logic::Controllers::CollectibleController> _collectibleController;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
    Platform::Ref<::Zephon::Logic::Controllers::LevelPerformanceProfiler> _levelPerformanceProfiler;
};

}  // namespace Zephon::MenuLogic::LevelCompletion
