/*
 * Fills the result screen when a level ends, stores the result in the current save slot, unlocks
 * what follows, saves, and then carries out the player's choice. Load has to run first, since it
 * hands over the controllers that the other methods read. Show works out _unlockedLevel and
 * _continueInUltraHard, and Continue later uses both to choose its destination. A finished unlock
 * type also closes the retry and menu paths, which leaves Continue as the way on. Share reads the
 * score and leaves that state alone.
 */
#include "level/screens/LevelCompletionMenu.h"

#include <algorithm>

#include <fmt/format.h>

#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/LevelPerformanceProfiler.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/screens/ShareShim.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/effects/ColorPickers.h"
#include "presentation/hud/LevelHUD.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/progress/ProgressionCoordinator.h"
#include "progression/saves/GalaxySaveSlot.h"
#include "progression/saves/LevelSave.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"
#include "progression/services/SocialSharingManager.h"

namespace Zephon::MenuLogic::LevelCompletion {

using ::Zephon::Localization::LocalizationManager;
using ::Zephon::Localization::StaticResources;
using ::Zephon::Logic::SaveSystem::SaveManager;
using ::Zephon::Logic::SaveSystem::WorldLevelManager;

namespace {
// An empty reference is skipped, so a screen set up without one of its objects still works.
void SetActive(const Platform::Ref<Platform::SceneObject>& o, bool active) {
    if (auto* so = o.Get()) so->SetActive(active);
}
void SetText(const Platform::Ref<Platform::UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}
// Gives an empty name when no scene is active, so callers need no null check.
std::string ActiveSceneName() {
    auto* scene = Platform::SceneManager::GetActiveScene();
    return scene ? scene->Name() : std::string();
}
}  // namespace

// Lists the references that are set on the component. The controllers are absent because Load
// supplies them, and so is run state such as _isShown and _unlockedLevel, which Show builds anew.
void LevelCompletionMenu::Fields(Platform::FieldVisitor& v) {
    v("_loadingScreenMenu", _loadingScreenMenu);
    v("_shardletProgress", _shardletProgress);
    v("_shardletProgressBar", _shardletProgressBar);
    v("_completionText", _completionText);
    v("_titleText", _titleText);
    v("_shardletNormal", _shardletNormal);
    v("_shardletGalaxyCenter", _shardletGalaxyCenter);
    v("_backgroundShim", _backgroundShim);
    v("_goToMenuButton", _goToMenuButton);
    v("_retryButton", _retryButton);
    v("_continueButtonNormal", _continueButtonNormal);
    v("_contiueButtonUltraHard", _contiueButtonUltraHard);
}

void LevelCompletionMenu::Load(const ::Zephon::Data::ZephonScriptContainer* container) {
    // Without a container the controllers stay empty. The methods below check for that and fall
    // back to normal difficulty, a score of 0 or doing nothing.
    if (!container) return;
    // The controllers must be taken before the checks below, because IsUltraHard and
    // IsGalaxyCenter answer false while theirs is missing.
    container->Take(_reloadController, _collectibleController, _logicController, _difficultyController);
    _levelPerformanceProfiler = container->LevelPerformanceProfiler();
    // The difficulty is read here once for the colours, so a change after Load would not recolour
    // the emblem or the bar.
    if (IsUltraHard())
        if (auto* emblem = _shardletNormal.Get()) {
            namespace Pickers = ::Zephon::Graphics::Behaviours;
            for (auto* core : emblem->GetComponentsInChildren<Pickers::CollectibleCoreColorPicker>(true))
                core->SetUltraHardColor();
            for (auto* symbols : emblem->GetComponentsInChildren<Pickers::CollectibleIndicatorSymbolsColorPicker>(true))
                symbols->SetUltraHardColor();
        }
    if (IsUltraHard())
        if (auto* bar = _shardletProgressBar.Get())
            for (auto* picker : bar->GetComponentsInChildren<::Zephon::Graphics::Behaviours::LevelCompleteProgressBarColorPicker>(true))
                picker->SetUltraHardColor();
    // The galaxy centre swaps the emblem and hides the count and the bar. Show still writes to the
    // hidden widgets, which is why it needs no special case for them.
    if (IsGalaxyCenter()) {
        SetActive(_shardletNormal, false);
        if (auto* t = _shardletProgress.Get()) t->GetSceneObject()->SetActive(false);
        if (auto* bar = _shardletProgressBar.Get()) bar->GetSceneObject()->SetActive(false);
        SetActive(_shardletGalaxyCenter, true);
    }
}

// A missing controller counts as normal difficulty, and below as an ordinary level.
bool LevelCompletionMenu::IsUltraHard() const { return _difficultyController && _difficultyController->IsUltraHard(); }
bool LevelCompletionMenu::IsGalaxyCenter() const { return _logicController && _logicController->IsGalaxyCenter(); }

// Depends on the unlock that Show stored. Before Show, or when no save slot was there to unlock
// from, the answer is false and retrying and leaving stay possible.
bool LevelCompletionMenu::IsFinished() const {
    if (!_unlockedLevel) return false;
    auto type = _unlockedLevel->UnlockType();
    return type == LevelUnlockType::FinishedNormal || type == LevelUnlockType::FinsihedUltraHard;
}

// The bounds are exclusive and tested in ascending order, so a ratio on a bound gets the next
// text: 3 of 10 gives the 050 key and 9 of 10 the 099 key. The 100 key needs a full ratio of 1.
const char* LevelCompletionMenu::GetCompletionTextKey(float ratio, bool isGalaxyCenter) {
    if (isGalaxyCenter) return "completionscreen_text_galaxycenter";
    if (ratio < 0.3f) return "completionscreen_text_030";
    if (ratio < 0.5f) return "completionscreen_text_050";
    if (ratio < 0.8f) return "completionscreen_text_080";
    if (ratio < 0.9f) return "completionscreen_text_090";
    if (ratio < 1.0f) return "completionscreen_text_099";
    return "completionscreen_text_100";
}

void LevelCompletionMenu::RecordResult(::Zephon::Logic::SaveSystem::LevelSave& save, int count, int score, bool ultraHard,
                                       bool galaxyCenter) {
    // The galaxy centre's completion is what grants the superweapon and its badge on the map, so
    // it is recorded too; only its collectibles count for nothing.
    if (ultraHard) {
        // Each difficulty has its own percentage and its own collectible count, so a run in one
        // leaves the other's record untouched.
        save.SetCompletionPercentageUltraHard(100);
        // The maximum keeps the better of this run and the saved best, and the minimum then caps
        // it at the table's count. With a count of 20 and 12 saved, a score of 9 stores 12 and a
        // score of 25 stores 20.
        if (!galaxyCenter) save.SetNovasCollected(std::min(count, std::max(score, save.NovasCollected())));
    } else {
        save.SetCompletionPercentage(100);
        if (!galaxyCenter) save.SetShardsCollected(std::min(count, std::max(score, save.ShardsCollected())));
    }
    save.SetIsUnlocked(true);
}

// The steps depend on their order: the result is recorded first, then the next level is unlocked,
// then the slot is saved, and only after that are the buttons chosen from the unlock.
void LevelCompletionMenu::Show(std::function<void()> reloadAction) {
    _isShown = true;
    // Kept until the player chooses to retry; RestartLevel runs it just before the reset.
    _reloadAction = std::move(reloadAction);
    SetActive(_backgroundShim, false);
    GetSceneObject()->SetActive(true);

    // The scene name serves both as the key into the level table and as the key of the level's
    // translated title.
    const std::string levelName = ActiveSceneName();
    // A developer scene outside the table has no count and keeps no record.
    auto info = WorldLevelManager::FindLevelInfo(levelName);
    SetText(_titleText, LocalizationManager::GetStaticText(levelName) + " " +
                            LocalizationManager::GetStaticText(StaticResources::level_completed));

    auto* collectibles = _collectibleController.Get();
    int score = collectibles ? collectibles->CurrentScore() : 0;
    // The total comes from the level table, while the score comes from the running level.
    int count = info ? info->ShardletCount() : 0;
    // Capped so that the text and the ratio cannot pass the total: a score of 21 with a count of
    // 20 shows 20/20.
    int collected = std::min(count, score);
    auto* bar = _shardletProgressBar.Get();
    // A table without a count for the level has no ratio to rate either.
    if (!collectibles || collectibles->ShardletCount() <= 0 || count <= 0) {
        // With nothing to count, the bar becomes one step with a fill of 1, and the texts below
        // show a dash and no rating.
        if (bar) {
            bar->SetSteps(1);
            bar->SetCurrentStep(0);
            bar->SetFillAmount(1.0f);
        }
        SetText(_shardletProgress, c_noCollectiblesText);
        SetText(_completionText, "");
    } else {
        // In this branch count is above zero, so the division below is well defined. With 15 of 20
        // the ratio is 0.75, which selects the 080 text.
        if (bar) {
            bar->SetSteps(count);
            bar->SetCurrentStep(collected);
            bar->SetFillAmount(0.0f);
        }
        SetText(_shardletProgress, std::to_string(collected) + "/" + std::to_string(count));
        SetText(_completionText, LocalizationManager::GetStaticText(GetCompletionTextKey(
                                     static_cast<float>(collected) / static_cast<float>(count), IsGalaxyCenter())));
    }

    // Without a slot or a save for this level nothing is recorded, yet the screen still appears.
    auto slot = SaveManager::CurrentSaveSlot();
    if (auto save = slot ? slot->GetCurrentLevelSave() : nullptr) RecordResult(*save, count, score, IsUltraHard(), IsGalaxyCenter());

    // The event carries the uncapped score, not the capped figure shown on the screen. A level
    // outside the table reports an empty world name.
    Platform::Services::Analytics::CustomEvent(
        "levelComplete", {{"worldname", info ? info->WorldName() : std::string()},
                          {"levelname", levelName},
                          {"ultrahard", IsUltraHard()},
                          {"collectables", score},
                          {"retries", _reloadController ? _reloadController->RetryCount() : 0}});

    // The profiler is optional; its figures go to analytics and, for reading on the spot, to the
    // log.
    if (auto* profiler = _levelPerformanceProfiler.Get()) {
        Platform::Services::Analytics::CustomEvent(
            "gamePerformance", {{"min.fps", profiler->MinFps}, {"avg.fps", profiler->AvgFps}, {"max.fps", profiler->MaxFps}});
        Platform::Debug::Log("Performance Report");
        Platform::Debug::Log("min.fps: " + std::to_string(profiler->MinFps));
        Platform::Debug::Log("avg.fps: " + fmt::format("{}", profiler->AvgFps));
        Platform::Debug::Log("max.fps: " + std::to_string(profiler->MaxFps));
    }

    // Cleared first so that an unlock from an earlier Show cannot decide the buttons or Continue
    // when there is no slot this time.
    _unlockedLevel.reset();
    if (slot) _unlockedLevel = ::Zephon::Logic::SaveSystem::ProgressionCoordinator::UnlockNextLevel(*slot, IsUltraHard());
    // Saving after the unlock puts the recorded result and the newly unlocked level into the same
    // save.
    SaveManager::SaveNow();

    // After the last level the retry and menu buttons disappear, so the player goes through
    // Continue to the credits.
    bool finished = IsFinished();
    SetActive(_goToMenuButton, !finished);
    SetActive(_retryButton, !finished);
    // The const reference keeps the temporary made by the conditional alive until the end of the
    // method.
    const auto& next = _unlockedLevel ? _unlockedLevel->Save() : nullptr;
    // The next level is played in ultra hard only if it has already been completed on normal. At
    // 100 percent the flag is set; at 0, or with no save for it, the player continues on normal.
    _continueInUltraHard = IsUltraHard() && next && next->CompletionPercentage() >= 100;
    // The two continue buttons exclude each other, so the visible one matches the difficulty that
    // Continue will pass on.
    SetActive(_continueButtonNormal, !_continueInUltraHard);
    SetActive(_contiueButtonUltraHard, _continueInUltraHard);
    if (auto* profiler = _levelPerformanceProfiler.Get()) profiler->ShowHighFpsInfoWhenNecessary();
}

// The one set on the screen, else one in the loaded scenes, else the menus' own template.
::Zephon::Neighbours::ILoadingScreen* LevelCompletionMenu::FindLoadingScreen() {
    if (auto* loading = _loadingScreenMenu.Get()) return loading;
    if (auto* loading = Platform::FindFirstOfType<::Zephon::Neighbours::ILoadingScreen>(true)) return loading;
    // Checked before loading, so a missing template leads to the caller's fallback instead of a
    // load that cannot succeed.
    if (!Platform::Resources::Exists(c_loadingScreenTemplate)) return nullptr;
    auto* screen = Platform::Instantiate(Platform::Resources::Load<Platform::Template>(c_loadingScreenTemplate));
    auto* loading = screen ? screen->GetComponentInChildren<::Zephon::Neighbours::ILoadingScreen>(true) : nullptr;
    // An instance without a loading screen is of no use to the caller and would otherwise stay
    // behind in the scene.
    if (!loading && screen) Platform::Object::Destroy(screen);
    return loading;
}

void LevelCompletionMenu::Continue() {
    _isShown = false;
    GetSceneObject()->SetActive(false);
    // With no unlock stored, NewWorld stands in. It has no case of its own below and so leads to
    // the galaxy map.
    auto type = _unlockedLevel ? _unlockedLevel->UnlockType() : LevelUnlockType::NewWorld;
    auto* logic = _logicController.Get();
    switch (type) {
        case LevelUnlockType::NewLevel:
            if (auto* loading = FindLoadingScreen()) {
                // A true result means the load has started and nothing more is to be done. The
                // difficulty passed is the one Show matched to the visible button.
                if (loading->ShowAndLoad(_unlockedLevel->LevelName(), _continueInUltraHard)) return;
                // Refused (logged) while another load runs: that load goes on.
                if (::Zephon::Neighbours::MenuServices::CurrentLoadingScreen()) return;
                // Refused otherwise (a scene the content lacks): the player must not be left
                // on the dark end of the rail without a button; the next level waits in the map.
            } else {
                // A screen set up without its loading screen still leads somewhere: the map.
                Platform::Debug::LogWarning("The completion screen has no loading screen", GetSceneObject());
            }
            // Both failures above end up here, the refused load and the missing loading screen.
            if (logic) logic->ExitToMainMenu(TargetScene::GalaxyMap);
            return;
        case LevelUnlockType::FinishedNormal:
            if (logic) logic->ExitToMainMenu(TargetScene::CreditsForSuccess);
            return;
        case LevelUnlockType::FinsihedUltraHard:
            if (logic) logic->ExitToMainMenu(TargetScene::CreditsForUltraHard);
            return;
        default:
            if (logic) logic->ExitToMainMenu(TargetScene::GalaxyMap);
    }
}

void LevelCompletionMenu::RestartLevel() {
    // A reload already under way must not be started twice, and a finished game has no retry. The
    // button is hidden then, but the method checks for itself.
    if (!_reloadController || _reloadController->IsReloading() || IsFinished()) return;
    // A refused reload would leave the level running at the end of its rail and finish it again.
    if (!_reloadController->IsReloadingAllowed()) return;
    // The screen closes only after all the refusals above, so a refused retry leaves it open with
    // its buttons.
    _isShown = false;
    GetSceneObject()->SetActive(false);
    // The action may be empty. When set, it runs before the level is sent back to its start.
    if (_reloadAction) _reloadAction();
    if (auto* logic = _logicController.Get()) logic->ResetToStart(true);
}

void LevelCompletionMenu::ExitToMenu() {
    // A finished game leaves through Continue, which picks the right credits.
    if (IsFinished()) return;
    ::Thornquill::StageCore::Timers::Scheduler::Instance().Clear();
    if (auto* logic = _logicController.Get()) logic->ExitToMainMenu(TargetScene::MainMenu);
}

void LevelCompletionMenu::Share() {
    auto* collectibles = _collectibleController.Get();
    const bool ultraHard = IsUltraHard();
    std::string format =
        LocalizationManager::GetStaticText(ultraHard ? StaticResources::sharing_format_ultrahard : StaticResources::sharing_format);
    // Score and total both come from the collectible controller here, so no level table entry is
    // needed. Without a controller the text reads 0/0.
    std::string score = std::to_string(collectibles ? collectibles->CurrentScore() : 0) + "/" +
                        std::to_string(collectibles ? collectibles->ShardletCount() : 0);
    std::string text;
    // The format string comes from the translations, so it can only be checked at run time. A
    // format of "{}: {} {}" with 12 of 20 on normal gives the level title followed by ": 12/20
    // Shards".
    try {
        text = fmt::format(fmt::runtime(format), LocalizationManager::GetStaticText(ActiveSceneName()), score,
                           ultraHard ? "Novas" : "Shards");
    } catch (const fmt::format_error&) {
        // A translation with a broken format still shares its words.
        text = format;
    }
    // No follow-up action is passed, because this screen stays up during the share and needs no
    // restoring.
    Platform::Ref<Platform::SceneObject> shim = _backgroundShim;
    ShareWithShim(text, shim, nullptr);
}

}  // namespace Zephon::MenuLogic::LevelCompletion

// Registers the component and the methods that carry out the player's choices. A renamed method
// has to be renamed here too.
VELKORIA_COMPONENT(Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu);
VELKORIA_METHOD(Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu, Continue);
VELKORIA_METHOD(Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu, RestartLevel);
VELKORIA_METHOD(Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu, ExitToMenu);
VELKORIA_METHOD(Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu, Share);
