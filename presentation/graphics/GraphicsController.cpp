/*
 * Gives the level one object for its on-screen graphics. Load instantiates the mapping, reload and
 * loading templates, caches the views inside them and declares the pools; later calls go through
 * those references and tolerate missing ones. Update turns the timeline position into progress for
 * the view and the save. Drawing is passed on to the UI renderer in the mapping, and without a
 * renderer the callers get inert handles to hold instead. Collectible spawns and the triangle
 * swipe hint run on the scheduler, so their callbacks check their references again when they fire.
 */
#include "presentation/graphics/GraphicsController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/effects/BorderParticles.h"
#include "presentation/graphics/LevelScreens.h"
#include "presentation/hud/LevelHUD.h"
#include "presentation/onscreen/UIRendererBehaviour.h"
#include "presentation/reload/ReloadManager.h"
#include "presentation/script/MainFollowerRig.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/saves/LevelSave.h"
#include "progression/saves/SaveManager.h"
#include "spline/curves/FollowerController.h"

namespace Zephon::Graphics {

VELKORIA_COMPONENT(Zephon::Graphics::GraphicsController);

using Platform::Debug;
using ::Thornquill::StageCore::TransformExtensions;

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The drawing methods below pass many of these names as literals, so renaming a template
// means changing both places.
const std::vector<GraphicsController::PoolDeclaration>& GraphicsController::PoolDeclarations() {
    static const std::vector<PoolDeclaration> s_pools = {
        {"Collectable", c_maxCollectables},
        {"CollectedEffect", 30},
        {"DotTarget", 20},
        {"DynamicDotTarget", 15},
        {"DangerDotTarget", 20},
        {"Tutorial/TapGestureTutorial", 20},
        {"Tutorial/SwipeGestureTutorial", 20},
        {"TextTemplate", 30},
        {"ParticleTextTemplate", 5},
        {"Lines/DefaultLine", 10},
        {"TargetSuccessTemplate", 15},
        {"TargetFailedTemplate", 15},
        {"Shapes/HorizontalLine", 15},
        {"Shapes/HorizontalLineImpact", 1},
        {"Shapes/VerticalLine", 15},
        {"Shapes/VerticalLineImpact", 1},
        {"Shapes/TriangleUp", 15},
        {"Shapes/TriangleUpImpact", 1},
        {"Shapes/TriangleDown", 15},
        {"Shapes/TriangleDownImpact", 1},
        {"Shapes/Circle", 15},
        {"Shapes/CircleImpact", 1},
        {"Shapes/Flash", 15},
        {"Shapes/FlashImpact", 1},
        {"Shapes/MainBackground", 15},
    };
    return s_pools;
}

namespace {
Platform::SceneObject* InstantiateTemplate(const char* path) {
    auto t = Platform::Resources::Load<Platform::Template>(path);
    if (!t) {
        // A template that fails to load is logged and yields null. Load tests each result, so only
        // the features of that template are lost.
        Debug::LogError(std::string("Template ") + path + " could not be loaded");
        return nullptr;
    }
    return Platform::Instantiate(t);
}

// A collection that exists but is empty still yields one text to pick.
std::vector<std::string> Collection(const char* key) {
    auto texts = ::Zephon::Localization::LocalizationManager::GetCollectionTexts(key);
    // A missing collection is treated like an empty one: the key itself becomes the only text, so
    // after Load neither text list is empty.
    if (!texts || texts->empty()) return {key};
    return *texts;
}
}  // namespace

void GraphicsController::Load(ObjectPool* objectPool, ::Thornquill::CurveRuntime::FollowerController* followerController,
                              ::Zephon::Audio::AudioController* audioController,
                              std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> difficultyController,
                              bool isGalaxyCenter, bool indicateLevelProgress) {
    _objectPool = objectPool;
    _followerController = followerController;
    _difficultyController = std::move(difficultyController);
    _isGalaxyCenter = isGalaxyCenter;
    _indicateLevelProgress = indicateLevelProgress;
    Enable3DText = true;

    if (auto* mapping = InstantiateTemplate("General/GraphicsMapping")) {
        mapping->GetTransform()->SetParent(GetTransform(), false);
        TransformExtensions::Reset(mapping->GetTransform());
        mapping->SetName("GraphicsMapping");
        _mapping = mapping;
        _uiRendererBehaviour = mapping->GetComponentInChildren<UIRendererBehaviour>();
        if (_uiRendererBehaviour) _uiRendererBehaviour->Load(objectPool);
        _levelProgressView = mapping->GetComponentInChildren<Behaviours::LevelProgressView>(false);
        // Kept as a Behaviour and cast back to IShardletDisplay where it is used. A dynamic_cast
        // of null is null, so a mapping without a display needs no branch here.
        _shardletDisplay = dynamic_cast<Platform::Behaviour*>(mapping->GetComponentInChildren<IShardletDisplay>(false));
        if (auto* crosshair = mapping->GetComponentInChildren<Behaviours::HUD::OnScreenCrosshair>(true)) {
            _onScreenCrosshair = crosshair->GetSceneObject();
            crosshair->GetSceneObject()->SetActive(false);
        }
    }
    if (auto* reloadManager = InstantiateTemplate("General/ReloadManager")) {
        // Placed at the scene root, as is the loading screen below, whereas the mapping hangs
        // under this controller.
        reloadManager->GetTransform()->SetParent(nullptr, true);
        _reloadManager = reloadManager;
        if (auto* manager = reloadManager->GetComponent<Behaviours::ReloadManager>()) manager->Load(followerController);
    }
    if (auto* loading = InstantiateTemplate("General/MenuLoadingScreen")) {
        loading->GetTransform()->SetParent(nullptr, true);
        loading->SetActive(false);
        _menuLoadingScreen = loading;
    }
    // Passes the member because the parameter was moved from at the top of Load and is empty by
    // now. The views also have to be found in the mapping before this point.
    if (auto* view = _levelProgressView.Get()) view->Load(this, audioController, objectPool, _difficultyController.get());
    if (auto* display = dynamic_cast<IShardletDisplay*>(_shardletDisplay.Get()))
        display->Load(_difficultyController, isGalaxyCenter);
    if (objectPool)
        for (const auto& pool : PoolDeclarations()) objectPool->Require(pool.templateName, pool.count, "GraphicsController");
    _levelSave = ::Zephon::Logic::SaveSystem::SaveManager::CurrentSaveSlot()->GetCurrentLevelSave();
    // No real percentage is negative, so the first Update gets past the comparison even at 0
    // percent.
    _lastPercent = -1;
    _retryTexts = Collection("retry_text");
    _shootSuccessTexts = Collection("shoot_success");
}

void GraphicsController::Update() {
    if (!_followerController) return;
    float end = _followerController->GlobalEndTime();
    // A timeline without an end has no progress.
    float progress = std::fabs(end) < 0.001f ? 0.0f : std::clamp(_followerController->GlobalTime() / end, 0.0f, 1.0f);
    if (_indicateLevelProgress)
        if (auto* view = _levelProgressView.Get()) view->SetProgress(progress);
    // Truncates, so 0.756 counts as 75 and 100 is reached only at the very end of the timeline.
    int percent = static_cast<int>(progress * 100.0f);
    // The progress view above is fed every frame, but the save is touched only when the whole
    // percentage changes.
    if (percent == _lastPercent) return;
    _lastPercent = percent;
    if (!_levelSave) return;
    // The saved values only rise: after a jump back from 60 to 20 percent the save still says 60.
    // An ultra hard run raises the ordinary percentage as well as its own.
    if (_levelSave->CompletionPercentage() < percent) _levelSave->SetCompletionPercentage(percent);
    if (_difficultyController && _difficultyController->IsUltraHard() &&
        _levelSave->CompletionPercentageUltraHard() < percent)
        _levelSave->SetCompletionPercentageUltraHard(percent);
}

// The galaxy centre takes precedence, so an ultra hard run there still gets white.
Platform::Color GraphicsController::GetShardletColor(bool isGalaxyCenter, bool isUltraHard) {
    if (isGalaxyCenter) return Platform::Color(1.0f, 1.0f, 1.0f, 0.8f);
    if (isUltraHard) return Platform::Color(0.7f, 0.04f, 1.0f, 0.8f);
    return Platform::Color(0.0f, 0.8f, 1.0f, 0.8f);
}

void GraphicsController::SetCrosshairPosition(Platform::Vector2 crossHairOffset) {
    auto* crosshair = _onScreenCrosshair.Get();
    auto* rig = IMainFollowerRig::Instance();
    Platform::Camera* camera = rig ? rig->MainCamera() : nullptr;
    if (!crosshair || !camera) return;
    // Shifting by half makes an offset of (0.5, 0.5) land on viewport (0, 0). The resulting point
    // is used as a position local to the crosshair's parent.
    Platform::Vector3 viewport(crossHairOffset.x - 0.5f, crossHairOffset.y - 0.5f, 0.0f);
    crosshair->GetTransform()->SetLocalPosition(camera->ViewportToScreenPoint(viewport));
}

void GraphicsController::PlayerPositionHasChanged(int targetGridIndex) {
    if (auto* rig = IMainFollowerRig::Instance())
        if (auto* particles = rig->GetBorderParticles()) particles->PlayerPostionHasChanged(targetGridIndex);
}

// Searches the mapping on each call instead of keeping a pointer; with no mapping or no menu the
// two methods below do nothing.
IPauseMenu* GraphicsController::FindPauseMenu() const {
    return _mapping ? _mapping->GetComponentInChildren<IPauseMenu>(true) : nullptr;
}

void GraphicsController::ShowPauseMenu() {
    if (auto* pauseMenu = FindPauseMenu(); pauseMenu && !pauseMenu->IsShown()) pauseMenu->Show();
}

void GraphicsController::ShowPauseButton(bool show) {
    if (auto* pauseMenu = FindPauseMenu()) pauseMenu->ShowPauseButton(show);
}

// Hands the callback over to the reload manager, which gets a random retry text and the retry
// count only when the player failed. A manual reload takes neither.
void GraphicsController::ShowReloadScreen(bool hasPlayerFailed, int retryCount,
                                          std::function<void(bool)> onFinishCallback) {
    auto* manager = _reloadManager ? _reloadManager->GetComponent<Behaviours::ReloadManager>() : nullptr;
    if (!manager) {
        // Without the screen the reload must still go on: no revival.
        if (onFinishCallback) onFinishCallback(false);
        return;
    }
    if (!hasPlayerFailed) {
        manager->ShowForManualReload(std::move(onFinishCallback));
        return;
    }
    // Stays empty if the texts were never loaded, since there would be no element to index. The
    // pick relies on Range never returning its upper bound, which is one past the last index.
    std::string text;
    if (!_retryTexts.empty())
        text = _retryTexts[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(_retryTexts.size())))];
    manager->ShowForFail(text, retryCount, std::move(onFinishCallback));
}

void GraphicsController::HideReloadScreen() {
    if (auto* manager = _reloadManager ? _reloadManager->GetComponent<Behaviours::ReloadManager>() : nullptr) manager->Hide();
}

void GraphicsController::ShowMenuLoadingScreen() {
    if (_menuLoadingScreen) _menuLoadingScreen->SetActive(true);
}

void GraphicsController::HandleDestruction(Platform::SceneObject* destroyableSceneObject) const {
    _destructionHandler.HandleDestruction(destroyableSceneObject);
}

// A null or dead object is only logged, so callers may pass whatever reference they still hold.
void DestructionHandler::HandleDestruction(Platform::SceneObject* destroyable) const {
    if (!destroyable || !destroyable->IsAlive()) {
        Debug::LogWarning("scene object in destruction was null");
        return;
    }
    for (auto* renderer : destroyable->GetComponents<AbstractDestructionRenderer>()) renderer->Render();
}

// Schedules one task per collectible, spaced by c_timeBetweenCollectibleSpawn, the first with no
// delay; a count of 0 or less schedules nothing. The target is copied, so the spawns gather around
// the place given at the call even if the thing there moves on.
void GraphicsController::SpawnCollectibles(Platform::Vector3 target, int count, float radius,
                                           std::function<void(ReservedObjectPtr)> spawnedCollectibleCallback) {
    // The tasks capture this reference and not the controller, so they can still fire after the
    // controller is gone and notice a pool that has vanished.
    Platform::Ref<ObjectPool> pool = _objectPool;
    for (int i = 0; i < count; ++i) {
        ::Thornquill::StageCore::Timers::Scheduler::Instance().StartAfter(
            static_cast<float>(i) * c_timeBetweenCollectibleSpawn,
            [pool, target, radius, spawnedCollectibleCallback] {
                // Checked when each task fires, not at the request, so objects returned to the
                // pool in the meantime count as free. A failed spawn logs and ends only its own
                // task; the later ones still try.
                if (!pool || !pool->Has("Collectable") || !pool->HasFree("Collectable")) {
                    Debug::LogError("You can max request " + std::to_string(c_maxCollectables) +
                                    " collectibles but requested more");
                    return;
                }
                auto reserved = pool->Get("Collectable");
                if (!reserved) return;
                reserved->Instance()->GetTransform()->SetParent(nullptr, true);
                reserved->Instance()->GetTransform()->SetPosition(target + Platform::Random::InsideUnitSphere() * radius);
                if (spawnedCollectibleCallback) spawnedCollectibleCallback(reserved);
            },
            true);
    }
}

void GraphicsController::UpdateShardletCount(int count) {
    if (auto* display = dynamic_cast<IShardletDisplay*>(_shardletDisplay.Get())) display->UpdateShardletCount(count);
}

// The grid has three columns, with 0 and 3 on the left and 2 and 5 on the right. Sideways movement
// counts only from an outer column; otherwise the vertical part decides. Direction (-1, -1) gives
// Left at index 0 but Bottom at index 1, and (-1, 0) at index 1 gives no edge.
void GraphicsController::DrawOverdrawEffect(Platform::Vector2 direction, int targetGridIndex) {
    ScreenEdge edge = ScreenEdge::None;
    if (direction.x < 0.0f && (targetGridIndex == 0 || targetGridIndex == 3)) edge = ScreenEdge::Left;
    else if (direction.x > 0.0f && (targetGridIndex == 2 || targetGridIndex == 5)) edge = ScreenEdge::Right;
    else if (direction.y < 0.0f) edge = ScreenEdge::Bottom;
    else if (direction.y > 0.0f) edge = ScreenEdge::Top;
    // Remembered even when there is no renderer to draw it, and left alone by a move that hits no
    // edge, until Clear resets it.
    if (edge != ScreenEdge::None) _lastOverdrawEdge = edge;
    auto* renderer = GetUIRenderer();
    if (!renderer) return;
    switch (edge) {
        case ScreenEdge::Left: renderer->OverdrawLeftEdge(); break;
        case ScreenEdge::Right: renderer->OverdrawRightEdge(); break;
        case ScreenEdge::Bottom: renderer->OverdrawBottomEdge(); break;
        case ScreenEdge::Top: renderer->OverdrawTopEdge(); break;
        case ScreenEdge::None: break;
    }
}

void GraphicsController::Clear() {
    _lastOverdrawEdge = ScreenEdge::None;
    if (auto* renderer = GetUIRenderer()) renderer->Clear();
}

UIRendererBehaviour* GraphicsController::GetUIRenderer() const { return _uiRendererBehaviour.Get(); }

namespace {
constexpr float c_endless = std::numeric_limits<float>::max();
using GraphicsObjectPtr = GraphicsController::GraphicsObjectPtr;
// Makes a fresh handle with nothing drawn behind it, so callers can store it as they would a real
// one.
GraphicsObjectPtr Inert() { return std::make_shared<GraphicsObject>(); }
}  // namespace

GraphicsObjectPtr GraphicsController::DrawDot(Platform::Vector3 position, float dotDuration, float introTime,
                                              bool disableTimer) {
    auto* r = GetUIRenderer();
    return r ? r->DrawDot(position, dotDuration, introTime, "DotTarget", disableTimer) : Inert();
}

GraphicsObjectPtr GraphicsController::DrawDynamicDot(Platform::Vector3 position) {
    auto* r = GetUIRenderer();
    // The largest float as duration and a disabled timer mean that no end is planned here; ending
    // the dot is up to whoever holds the handle.
    return r ? r->DrawDot(position, c_endless, 0.0f, "DynamicDotTarget", true) : Inert();
}

GraphicsObjectPtr GraphicsController::DrawDangerDot(Platform::Vector3 position, float dotDuration) {
    auto* r = GetUIRenderer();
    return r ? r->DrawDot(position, dotDuration, 0.0f, "DangerDotTarget", true) : Inert();
}

GraphicsObjectPtr GraphicsController::DrawDotTutorial(Platform::Vector3 position, float dotDuration) {
    auto* r = GetUIRenderer();
    return r ? r->DrawDot(position, dotDuration, 0.0f, "Tutorial/TapGestureTutorial", true) : Inert();
}

GraphicsObjectPtr GraphicsController::DrawDynamicDotTutorial(Platform::Vector3 position) {
    auto* r = GetUIRenderer();
    return r ? r->DrawDot(position, c_endless, 0.0f, "Tutorial/TapGestureTutorial", true) : Inert();
}

GraphicsObjectPtr GraphicsController::DrawSwipeTutorial(Platform::Vector3 position, int direction) {
    auto* r = GetUIRenderer();
    if (!r) return Inert();
    // Left and DualLeft turn about y, Up and Down about z; the others keep the hint as it is.
    Platform::Quaternion rotation = Platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    // Half a turn reverses the hint for 0 and 4, while 2 and 3 tip it a quarter turn in opposite
    // senses.
    if (direction == 0 || direction == 4) rotation = Platform::AngleAxis(180.0f, Platform::Vec::Up);
    else if (direction == 2) rotation = Platform::AngleAxis(90.0f, Platform::Vec::Forward);
    else if (direction == 3) rotation = Platform::AngleAxis(-90.0f, Platform::Vec::Forward);
    return r->DrawDot(position, c_endless, 0.0f, "Tutorial/SwipeGestureTutorial", true, rotation);
}

// Plays a two-stroke hint by swapping one swipe graphic for the other every second. The returned
// handle ends the whole sequence, not just the stroke on show.
GraphicsObjectPtr GraphicsController::DrawTriangleDownSwipeTutorial(Platform::Vector3 position) {
    // One hint at a time: a new one ends the running one.
    if (_swipeTask) _swipeTask->Stop();
    // A restarted hint begins with the first stroke again, whichever one the previous hint had
    // reached.
    _isFirstSwipe = true;
    // The task can outlive the controller, so it holds a reference it can test and not a bare
    // this.
    Platform::Ref<GraphicsController> self = this;
    _swipeTask = ::Thornquill::StageCore::Timers::Scheduler::Instance().StartEvery(
        1.0f,
        [self, position] {
            if (!self) return;
            auto* r = self->GetUIRenderer();
            // Clears the previous stroke before drawing the next. On the first tick this may be
            // the last stroke of an earlier hint, whose timer was stopped but whose graphic was
            // left in place.
            if (self->_swipePart) self->_swipePart->Destroy();
            if (!r) return;
            bool first = self->_isFirstSwipe;
            // The first stroke is drawn at the given position, turned by -45 degrees; the second
            // sits 2 right and 2 down, turned by +45, and the two trace the sides of a downward
            // triangle.
            Platform::Vector3 at = first ? position : position + Platform::Vector3(2.0f, -2.0f, 0.0f);
            auto rotation = Platform::AngleAxis(first ? -45.0f : 45.0f, Platform::Vec::Forward);
            self->_swipePart = r->DrawDot(at, c_endless, 0.0f, "Tutorial/SwipeGestureTutorial", true, rotation);
            self->_isFirstSwipe = !first;
        },
        true, true);
    // Held weakly so that the handle does not keep a finished task alive.
    std::weak_ptr<::Thornquill::StageCore::Timers::SchedulerTask> task = _swipeTask;
    return std::make_shared<GraphicsObject>([self, task] {
        // The timer has to stop as well, or its next tick would draw another stroke after the
        // current one was destroyed.
        if (auto t = task.lock()) t->Stop();
        if (self && self->_swipePart && !self->_swipePart->IsDestroyed()) self->_swipePart->Destroy();
    });
}

GraphicsObjectPtr GraphicsController::DrawPlayerShape(ShapeKind shape) {
    auto* r = GetUIRenderer();
    return r ? r->DrawPlayerShape(shape) : Inert();
}

std::vector<GraphicsObjectPtr> GraphicsController::DrawShapes(Platform::Vector3 position,
                                                              const std::vector<ShapeKind>& shapes, float drawShapeFor,
                                                              float introDuration, float overlapDuration,
                                                              bool disableTimer) {
    if (auto* r = GetUIRenderer())
        return r->DrawShapes(position, shapes, drawShapeFor, introDuration, overlapDuration, disableTimer);
    std::vector<GraphicsObjectPtr> inert;
    // Yields one handle more than there are shapes: three shapes give four, and an empty list
    // still gives one.
    for (size_t i = 0; i <= shapes.size(); ++i) inert.push_back(Inert());
    return inert;
}

std::shared_ptr<LineGraphicsObject> GraphicsController::DrawLine(float lineThickness, Platform::Color color,
                                                                 std::vector<Platform::Vector2> points) {
    auto* r = GetUIRenderer();
    // The fallback is an empty line object because the return type promises the line interface,
    // which a plain inert handle lacks.
    return r ? r->DrawLine(std::move(points), lineThickness, color, "Lines/DefaultLine")
             : std::make_shared<LineGraphicsObject>();
}

std::shared_ptr<LineGraphicsObject> GraphicsController::DrawLineAnimated(float animationDuration, float lineThickness,
                                                                         Platform::Color color,
                                                                         std::vector<Platform::Vector2> points) {
    auto* r = GetUIRenderer();
    return r ? r->DrawLineAnimated(animationDuration, lineThickness, color, std::move(points), "Lines/DefaultLine")
             : std::make_shared<LineGraphicsObject>();
}

GraphicsObjectPtr GraphicsController::DrawText(Platform::Vector3 position, const std::string& text,
                                               Platform::Color color, float scale) {
    // With 3D text switched off the result is null, not an inert handle, so callers must check it
    // before use.
    if (!Enable3DText) return nullptr;
    auto* r = GetUIRenderer();
    return r ? r->DrawText("TextTemplate", position, text, color, scale) : Inert();
}

void GraphicsController::DrawFadingText(Platform::Vector3 position, const std::string& text, Platform::Color color,
                                        float fadeDuration, float scale) {
    if (!Enable3DText) return;
    if (auto* r = GetUIRenderer()) r->DrawFadingText("TextTemplate", position, text, color, fadeDuration, scale);
}

bool GraphicsController::IsUltraHard() const { return _difficultyController && _difficultyController->IsUltraHard(); }

void GraphicsController::DrawShootSuccessText(Platform::Transform* targetTransform, float railTimeScale) {
    auto* r = GetUIRenderer();
    if (!Enable3DText || !r || !targetTransform || _shootSuccessTexts.empty()) return;
    // Starts at a random point within 2 units of a centre that lies 2 units in front of the
    // target, so texts shown in quick succession do not all overlap.
    Platform::Vector3 start = targetTransform->Position() +
                              targetTransform->Rotation() * Platform::Random::InsideUnitSphere() * 2.0f +
                              targetTransform->Forward() * 2.0f;
    // The text travels 45 units along the target's forward axis while the rail time scale is
    // positive, and 22.5 when it is zero or negative.
    float k = railTimeScale > 0.0f ? 30.0f : 15.0f;
    Platform::Vector3 end = start + targetTransform->Forward() * k * 1.5f;
    const std::string& text =
        _shootSuccessTexts[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(_shootSuccessTexts.size())))];
    r->DrawMovingText("ParticleTextTemplate", start, end, text, GetShardletColor(_isGalaxyCenter, IsUltraHard()), 1.5f,
                      0.6f);
}

void GraphicsController::CollectedCollectible() {
    // The switch for 3D text silences this counter too, although the pickup itself is unaffected.
    if (!Enable3DText) return;
    if (auto* r = GetUIRenderer())
        r->DrawWobbleAnimatedText("TextTemplate", "1", GetShardletColor(_isGalaxyCenter, IsUltraHard()), 0.4f);
}

// Returns no handle, as does the failure variant below, so the duration given here is the caller's
// only control over how long the sprite shows.
void GraphicsController::DrawTargetSuccessAnimation(Platform::Vector3 position, float duration) {
    if (auto* r = GetUIRenderer()) r->DrawSpriteAt(position, "TargetSuccessTemplate", duration);
}

void GraphicsController::DrawTargetFailedAnimation(Platform::Vector3 position, float duration) {
    if (auto* r = GetUIRenderer()) r->DrawSpriteAt(position, "TargetFailedTemplate", duration);
}

}  // namespace Zephon::Graphics
