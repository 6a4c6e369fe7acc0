/*
 * Draws the world selection of the current save slot and leads from a tapped marker to a level or
 * to the level list. Show reads the save, fills the markers and collects the unlocked worlds; the
 * fade-in, the story check and the taps then work from that state. Alpha decides what is seen:
 * locked worlds are kept at 0, and a marker near 0 ignores taps. Fades and the zoom run on the
 * shared Scheduler, so Hide clears it before putting back what the zoom changed, and a zoom cut
 * short this way loses its callback.
 */
#include "menus/screens/GalaxyMapMenu.h"

#include "foundation/stagecore/timers/Scheduler.h"
#include "level/story/StorySegment.h"
#include "menus/screens/LevelAvailability.h"
#include "menus/screens/MenuBehaviour.h"
#include "menus/story/MenuStoryHandler.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/Graphic.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

namespace Zephon::MenuLogic::GalaxyMap {

using Localization::LocalizationManager;
using Localization::StaticResources;
using Logic::SaveSystem::SaveManager;
using Logic::SaveSystem::WorldLevelManager;
using Logic::SaveSystem::WorldSave;
using Thornquill::StageCore::Timers::Scheduler;

namespace {

void SetActive(const Platform::Ref<Platform::UI::Image>& image, bool active) {
    if (auto* i = image.Get()) i->GetSceneObject()->SetActive(active);
}

void SetText(const Platform::Ref<Platform::UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

void SetAlpha(Platform::Color& color, float alpha) { color.a = alpha; }

std::string TravelCost(int total, const char* unit) {
    return LocalizationManager::GetStaticText(StaticResources::travel_cost) + "\n" + std::to_string(total) + unit;
}

}  // namespace

// ---------------------------------------------------------------- markers

void GalaxyMapWorld::Fields(Platform::FieldVisitor& v) {
    v("_shardletText", _shardletText);
    v("_shardletUltraHardText", _shardletUltraHardText);
    v("_levelCompleteImage", _levelCompleteImage);
    v("_levelCompleteUltraHardImage", _levelCompleteUltraHardImage);
}

// Both counts are measured against the same shardletCount: 12 shards and 3 novas in a world of 30
// read 12/30 and 3/30. The colour tag at the front tints the text after it. The badges need full
// progress, so 99 shows none.
void GalaxyMapWorld::Render(const WorldSave& worldSave, int shardletCount) {
    SetActive(_levelCompleteImage, worldSave.Progress() >= 100);
    SetActive(_levelCompleteUltraHardImage, worldSave.ProgressUltraHard() >= 100);
    SetText(_shardletText, "<#00afff>" + std::to_string(worldSave.ShardsCollected()) + "/" + std::to_string(shardletCount));
    SetText(_shardletUltraHardText,
            "<#b20aff>" + std::to_string(worldSave.NovasCollected()) + "/" + std::to_string(shardletCount));
}

void GalaxyCenterLevel::Fields(Platform::FieldVisitor& v) {
    v("_travelCostText", _travelCostText);
    v("_levelCompleteImage", _levelCompleteImage);
    v("_lockImage", _lockImage);
}

// Full progress alone does not show the badge: it also needs isUnlocked, so badge and lock never
// appear together. The cost text is set in both states.
void GalaxyCenterLevel::Render(const WorldSave& worldSave, bool isUnlocked, int total) {
    SetActive(_levelCompleteImage, worldSave.Progress() >= 100 && isUnlocked);
    SetText(_travelCostText, TravelCost(total, " Shards"));
    SetActive(_lockImage, !isUnlocked);
}

void FarOuterSpaceLevel::Fields(Platform::FieldVisitor& v) {
    v("_travelCostText", _travelCostText);
    v("_levelCompleteUltraHardImage", _levelCompleteUltraHardImage);
    v("_lockImage", _lockImage);
}

void FarOuterSpaceLevel::Render(const WorldSave& worldSave, bool isUnlocked, int total) {
    SetActive(_levelCompleteUltraHardImage, worldSave.ProgressUltraHard() >= 100 && isUnlocked);
    SetText(_travelCostText, TravelCost(total, " Novas"));
    SetActive(_lockImage, !isUnlocked);
}

// ---------------------------------------------------------------- opacity

void GalaxyMapMenu::SetAllRendererOpacities(Platform::SceneObject* root, float opacity) {
    if (!root) return;
    for (auto* image : root->GetComponentsInChildren<Platform::UI::Image>(false)) SetAlpha(image->color, opacity);
    for (auto* text : root->GetComponentsInChildren<Platform::TextMesh>(false)) SetAlpha(text->color, opacity);
    for (auto* text : root->GetComponentsInChildren<Platform::UI::Text>(false)) SetAlpha(text->color, opacity);
    // Both ends of a line get the start colour, so a line with differing ends turns uniform here.
    // Restoring it therefore needs both colours, which RememberBeforeZoom stores separately.
    for (auto* line : root->GetComponentsInChildren<Platform::LineRenderer>(false)) {
        Platform::Color c = line->StartColor();
        c.a = opacity;
        line->SetStartColor(c);
        line->SetEndColor(c);
    }
}

// Reads one text as a sample for the whole marker, which works because SetAllRendererOpacities
// gives all parts the same alpha. A marker without text reports 0 and so cannot be tapped in
// ShowLevelSelect.
float GalaxyMapMenu::GetRendererOpacity(Platform::SceneObject* root) {
    if (!root) return 0.0f;
    if (auto* text = root->GetComponentInChildren<Platform::TextMesh>(false)) return text->color.a;
    if (auto* text = root->GetComponentInChildren<Platform::UI::Text>(false)) return text->color.a;
    return 0.0f;
}

// ---------------------------------------------------------------- the map

void GalaxyMapMenu::Fields(Platform::FieldVisitor& v) {
    v("_galaxyWorlds", _galaxyWorlds);
    v("_galaxyProgress", _galaxyProgress);
    v("_galaxyShardletProgress", _galaxyShardletProgress);
    v("_galaxyShardletProgressUltraHard", _galaxyShardletProgressUltraHard);
    v("_backgroundImage", _backgroundImage);
    v("_storyHandler", _storyHandler);
    v("_finishedPrefinalWorldStory", _finishedPrefinalWorldStory);
    v("_finishedGalaxyCenterWorldStory", _finishedGalaxyCenterWorldStory);
    v("_notCollectedAllShardsStory", _notCollectedAllShardsStory);
    v("_notCollectedAllNovasStory", _notCollectedAllNovasStory);
    v("_notFinishedStory", _notFinishedStory);
}

void GalaxyMapMenu::Awake() { Show(false); }

void GalaxyMapMenu::SetTextOpacities(float opacity) {
    for (auto* ref : {&_galaxyProgress, &_galaxyShardletProgress, &_galaxyShardletProgressUltraHard})
        if (auto* text = ref->Get()) SetAlpha(text->color, opacity);
}

// Works in a fixed order: totals, unlocked worlds, the two unlock flags, the markers, then
// visibility. The markers must be rendered before any alpha is set, because Render switches badges
// and locks on and the alpha pass only reaches active objects; a badge switched on afterwards
// would keep its old alpha.
void GalaxyMapMenu::Show(bool animateMenu) {
    if (auto* handler = MenuBehaviour::StoryHandlerOf(_storyHandler.Get())) handler->Load();
    GetSceneObject()->SetActive(true);
    auto slot = SaveManager::CurrentSaveSlot();
    const auto galaxy = slot->GetGalaxySave();
    const int total = WorldLevelManager::GetGalaxyShardletCount();
    SetText(_galaxyProgress, LocalizationManager::GetStaticText(StaticResources::collectable_progress) +
                                 ": <#961A00>" + std::to_string(galaxy.Progress()) + "%");
    SetText(_galaxyShardletProgress,
            "Shards <#00afff>" + std::to_string(galaxy.ShardsCollected()) + "/" + std::to_string(total));
    SetText(_galaxyShardletProgressUltraHard,
            "Novas <#b20aff>" + std::to_string(galaxy.NovasCollected()) + "/" + std::to_string(total));

    _unlockedGalaxyWorlds.clear();
    for (const auto& world : _galaxyWorlds)
        if (slot->GetWorldSave(world.WorldKey()).IsUnlocked()) _unlockedGalaxyWorlds.push_back(world);
    // Compared with the galaxy-wide total: at 119 of 120 shards the centre stays closed, at 120 it
    // opens. The world's own unlocked state in the save is a separate condition, and
    // ShowLevelSelect checks both.
    _isGalaxyCenterUnlocked = galaxy.ShardsCollected() >= total;
    _isFarOuterSpaceUnlocked = galaxy.NovasCollected() >= total;

    for (const auto& world : _unlockedGalaxyWorlds) {
        Platform::SceneObject* root = world.WorldRoot();
        if (!root) continue;
        const WorldSave save = slot->GetWorldSave(world.WorldKey());
        // The special worlds get the galaxy total as their price, an ordinary world its own
        // shardlet count.
        if (auto* centre = root->GetComponent<GalaxyCenterLevel>()) centre->Render(save, _isGalaxyCenterUnlocked, total);
        else if (auto* far = root->GetComponent<FarOuterSpaceLevel>()) far->Render(save, _isFarOuterSpaceUnlocked, total);
        else if (auto* marker = root->GetComponent<GalaxyMapWorld>())
            marker->Render(save, WorldLevelManager::GetWorldShardletCount(world.WorldKey()));
    }

    if (!animateMenu) {
        ShowImmediate();
        return;
    }
    // Locked worlds are hidden here as well; they get no fade-in task below and so stay at 0.
    for (const auto& world : _galaxyWorlds) SetAllRendererOpacities(world.WorldRoot(), 0.0f);
    SetTextOpacities(0.0f);
    CheckStory();
    auto& scheduler = Scheduler::Instance();
    _animationTasks.clear();
    _hasAnimationTasks = true;
    // Update compares against this frame to tell the opening tap from a later one.
    _animationStartFrame = Platform::Time::FrameCount();
    // A task may still run when the screen is gone, so it holds a Ref and looks the menu up at
    // each step instead of capturing this.
    Platform::Ref<GalaxyMapMenu> self(this);
    _animationTasks.push_back(scheduler.StartContinous(
        1.0f,
        [self](float t) {
            if (auto* menu = self.Get()) menu->SetTextOpacities(t);
        },
        true));
    // Markers appear half a second apart: the first starts at 0.5 s, the fourth at 0.5 + 0.5 * 3 =
    // 2.0 s, and each then fades for one second.
    for (size_t i = 0; i < _unlockedGalaxyWorlds.size(); ++i) {
        Platform::Ref<Platform::SceneObject> root(_unlockedGalaxyWorlds[i].WorldRoot());
        _animationTasks.push_back(scheduler.StartAfter(
            0.5f + 0.5f * static_cast<float>(i),
            [root] {
                Scheduler::Instance().StartContinous(
                    1.0f, [root](float t) { SetAllRendererOpacities(root.Get(), t); }, true);
            },
            true));
    }
}

// All worlds go to 0 first, then the unlocked ones to 1; the reverse order would hide everything.
// The result equals a finished fade-in, so it serves both a plain Show and a skipped animation.
void GalaxyMapMenu::ShowImmediate() {
    for (const auto& world : _galaxyWorlds) SetAllRendererOpacities(world.WorldRoot(), 0.0f);
    for (const auto& world : _unlockedGalaxyWorlds) SetAllRendererOpacities(world.WorldRoot(), 1.0f);
    SetTextOpacities(1.0f);
}

void GalaxyMapMenu::Update() {
    const bool released = (Platform::Input::TouchCount() > 0 &&
                           Platform::Input::GetTouch(0).phase == Platform::TouchPhase::Ended) ||
                          Platform::Input::GetMouseButtonUp(0);
    // The release of the tap that opened the map is no request to skip its fade-in.
    if (!released || !_hasAnimationTasks || Platform::Time::FrameCount() == _animationStartFrame) return;
    // Stopped before ShowImmediate, as a running text fade would otherwise overwrite the full
    // alpha with its next step.
    for (auto& task : _animationTasks)
        if (task) task->Stop();
    _animationTasks.clear();
    _hasAnimationTasks = false;
    ShowImmediate();
}

// At most one story is queued, since the conditions exclude each other: the first needs the centre
// below 100 and the second at 100, the third needs progress in the final world where the first
// needs none, and the second needs the centre unlocked where the third needs it locked. A final
// world at 30 with shards missing picks _notFinishedStory. Show must set _isGalaxyCenterUnlocked
// before calling this.
void GalaxyMapMenu::CheckStory() {
    auto slot = SaveManager::CurrentSaveSlot();
    const WorldSave finalWorld = slot->GetWorldSave(WorldLevelManager::GetFinalLevelWorld());
    const WorldSave centre = slot->GetWorldSave(WorldLevelManager::GetGalaxyCenterWorld());
    std::vector<Story::StorySegment*> segments;
    if (finalWorld.IsUnlocked() && finalWorld.Progress() <= 0 && centre.Progress() < 100)
        segments.push_back(_finishedPrefinalWorldStory.Get());
    if (_isGalaxyCenterUnlocked && centre.Progress() >= 100 && finalWorld.Progress() < 100)
        segments.push_back(_finishedGalaxyCenterWorldStory.Get());
    if (finalWorld.Progress() > 0 && !_isGalaxyCenterUnlocked) segments.push_back(_notFinishedStory.Get());
    if (!segments.empty()) PlayStory(std::move(segments));
}

void GalaxyMapMenu::PlayStory(std::vector<Story::StorySegment*> segments) {
    if (auto* handler = MenuBehaviour::StoryHandlerOf(_storyHandler.Get()))
        handler->PlayStory(std::move(segments), [] {});
}

// The pointer leads into _unlockedGalaxyWorlds and is valid until the next Show rebuilds that
// list.
const GalaxyWorldConfiguration* GalaxyMapMenu::FindUnlocked(const std::string& worldKey) const {
    for (const auto& world : _unlockedGalaxyWorlds)
        if (world.WorldKey() == worldKey) return &world;
    return nullptr;
}

void GalaxyMapMenu::ShowLevelSelect(const std::string& worldKey) {
    const GalaxyWorldConfiguration* world = FindUnlocked(worldKey);
    // A marker that has hardly begun its fade-in ignores the tap, as does a world missing from the
    // unlocked list.
    if (!world || GetRendererOpacity(world->WorldRoot()) < 0.1f) return;
    auto slot = SaveManager::CurrentSaveSlot();
    if (!slot->GetWorldSave(worldKey).IsUnlocked()) return;
    // A special world can be unlocked in the save while shards or novas are still missing; a story
    // plays instead and the map stays open.
    if (worldKey == WorldLevelManager::GetGalaxyCenterWorld() && !_isGalaxyCenterUnlocked) {
        PlayStory({_notCollectedAllShardsStory.Get()});
        return;
    }
    if (worldKey == WorldLevelManager::GetFarOuterSpaceWorld() && !_isFarOuterSpaceUnlocked) {
        PlayStory({_notCollectedAllNovasStory.Get()});
        return;
    }
    auto* root = MenuBehaviour::Above(*this);
    // Hide clears the Scheduler, so it has to come before the root starts a level; a zoom
    // scheduled earlier would be wiped out.
    Hide();
    if (!root) return;
    const auto* levels = WorldLevelManager::GetLevelInfos(worldKey);
    if (!levels || levels->empty()) return;
    // With one unlocked level there is nothing to choose: a world of five levels with just the
    // first open starts it directly, while a second open level leads to the level select.
    int unlocked = 0;
    for (const auto& level : *levels)
        if (slot->GetLevelSaveFor(worldKey, level->LevelName())->IsUnlocked()) ++unlocked;
    // A first level that cannot be played is shown in the level select (locked or not yet
    // available) rather than zoomed into and refused.
    if (unlocked > 1 || !IsPlayable(*levels->front())) root->ShowLevelSelect(worldKey);
    else root->StartLevelDirectly(levels->front()->LevelName(), false, true);
}

void GalaxyMapMenu::RememberBeforeZoom(Platform::Camera* camera) {
    // A zoom not yet undone is undone first. Otherwise a second zoom would record the transparent
    // colours and moved camera of the first as the state to return to.
    UndoZoom();
    Platform::SceneObject* root = GetSceneObject();
    for (auto* image : root->GetComponentsInChildren<Platform::UI::Image>(true))
        _undoZoom.push_back([ref = Platform::Ref<Platform::UI::Image>(image), color = image->color] {
            if (auto* i = ref.Get()) i->color = color;
        });
    for (auto* text : root->GetComponentsInChildren<Platform::TextMesh>(true))
        _undoZoom.push_back([ref = Platform::Ref<Platform::TextMesh>(text), color = text->color] {
            if (auto* t = ref.Get()) t->color = color;
        });
    for (auto* text : root->GetComponentsInChildren<Platform::UI::Text>(true))
        _undoZoom.push_back([ref = Platform::Ref<Platform::UI::Text>(text), color = text->color] {
            if (auto* t = ref.Get()) t->color = color;
        });
    for (auto* line : root->GetComponentsInChildren<Platform::LineRenderer>(true))
        _undoZoom.push_back(
            [ref = Platform::Ref<Platform::LineRenderer>(line), start = line->StartColor(), end = line->EndColor()] {
                if (auto* l = ref.Get()) {
                    l->SetStartColor(start);
                    l->SetEndColor(end);
                }
            });
    if (camera)
        _undoZoom.push_back([ref = Platform::Ref<Platform::Camera>(camera), position = camera->GetTransform()->Position()] {
            if (auto* c = ref.Get()) c->GetTransform()->SetPosition(position);
        });
}

void GalaxyMapMenu::UndoZoom() {
    // The steps are moved out and the member emptied before they run, so each restores once and a
    // second call finds nothing to do.
    auto undo = std::move(_undoZoom);
    _undoZoom.clear();
    for (auto& step : undo) step();
}

void GalaxyMapMenu::ShowZoomAnimation(float transitionTime, std::function<void()> callbackAction) {
    // The object must be active before the alpha pass, which skips inactive children, and the
    // colours must be recorded before that pass sets them to 0.
    GetSceneObject()->SetActive(true);
    RememberBeforeZoom(Platform::Camera::Main());
    SetAllRendererOpacities(GetSceneObject(), 0.0f);
    for (const auto& world : _galaxyWorlds) SetAllRendererOpacities(world.WorldRoot(), 0.0f);
    auto& scheduler = Scheduler::Instance();
    if (Platform::Camera* camera = Platform::Camera::Main()) {
        Platform::Ref<Platform::Camera> cam(camera);
        const Platform::Vector3 from = camera->GetTransform()->Position();
        // The camera travels 50 units along its view direction; at t = 0.5 it has covered 25.
        const Platform::Vector3 to = from + camera->GetTransform()->Forward() * 50.0f;
        Platform::Ref<Platform::UI::Image> background = _backgroundImage;
        if (auto* image = background.Get()) image->color.a = 0.0f;
        // The background stays invisible for the first half, as (t - 0.5) * 2 only rises above 0
        // after t = 0.5; at 0.75 it gives 0.5 and at 1 full opacity.
        scheduler.StartContinous(
            transitionTime,
            [cam, from, to, background](float t) {
                if (auto* c = cam.Get()) c->GetTransform()->SetPosition(from + (to - from) * t);
                if (auto* image = background.Get()) image->color.a = (t - 0.5f) * 2.0f;
            },
            true);
    }
    // Scheduled outside the camera branch, so the callback still comes after transitionTime when
    // there is no main camera to move.
    scheduler.StartAfter(transitionTime, std::move(callbackAction), true);
}

void GalaxyMapMenu::Hide() {
    // Cleared before UndoZoom: a zoom step still running could move the camera again after its
    // place was restored.
    Scheduler::Instance().Clear();
    UndoZoom();
    // The clear ended the fade-in too; a later tap must not bring the markers back over a zoom.
    _animationTasks.clear();
    _hasAnimationTasks = false;
    // The clear took the story's timers; a prompt left on screen would never end.
    if (auto* handler = MenuBehaviour::StoryHandlerOf(_storyHandler.Get()); handler && handler->IsPlaying())
        handler->Load();
    GetSceneObject()->SetActive(false);
}

void GalaxyMapMenu::BackToMainMenu() {
    auto* root = MenuBehaviour::Above(*this);
    Hide();
    if (root) root->ShowMainMenu();
}

VELKORIA_COMPONENT(Zephon::MenuLogic::GalaxyMap::GalaxyMapWorld);
VELKORIA_COMPONENT(Zephon::MenuLogic::GalaxyMap::GalaxyCenterLevel);
VELKORIA_COMPONENT(Zephon::MenuLogic::GalaxyMap::FarOuterSpaceLevel);
VELKORIA_COMPONENT(Zephon::MenuLogic::GalaxyMap::GalaxyMapMenu);
VELKORIA_METHOD(Zephon::MenuLogic::GalaxyMap::GalaxyMapMenu, ShowLevelSelect);
VELKORIA_METHOD(Zephon::MenuLogic::GalaxyMap::GalaxyMapMenu, BackToMainMenu);

}  // namespace Zephon::MenuLogic::GalaxyMap
