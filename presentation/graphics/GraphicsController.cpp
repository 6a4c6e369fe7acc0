#include "presentation/graphics/GraphicsController.h"

#include <algorithm>
#include <cmath>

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
#include "presentation/script/MainFollowerRig.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/saves/LevelSave.h"
#include "progression/saves/SaveManager.h"
#include "spline/curves/FollowerController.h"

namespace Zephon::Graphics {

VELKORIA_COMPONENT(Zephon::Graphics::GraphicsController);

using Platform::Debug;
using ::Thornquill::StageCore::TransformExtensions;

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
        Debug::LogError(std::string("Template ") + path + " could not be loaded");
        return nullptr;
    }
    return Platform::Instantiate(t);
}

// A collection that exists but is empty still yields one text to pick.
std::vector<std::string> Collection(const char* key) {
    auto texts = ::Zephon::Localization::LocalizationManager::GetCollectionTexts(key);
    if (!texts || texts->empty()) return {key};
    return *texts;
}
}  // namespace

void GraphicsController::Load(ObjectPool* objectPool, ::Thornquill::CurveRuntime::FollowerController* followerController,
                              ::Zephon::Audio::AudioController*,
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
        if (auto* crosshair = mapping->GetTransform()->Find("Crosshair")) {
            _onScreenCrosshair = crosshair->GetSceneObject();
            crosshair->GetSceneObject()->SetActive(false);
        }
    }
    if (auto* reloadManager = InstantiateTemplate("General/ReloadManager")) {
        reloadManager->GetTransform()->SetParent(nullptr, true);
        _reloadManager = reloadManager;
    }
    if (auto* loading = InstantiateTemplate("General/MenuLoadingScreen")) {
        loading->GetTransform()->SetParent(nullptr, true);
        loading->SetActive(false);
        _menuLoadingScreen = loading;
    }
    if (objectPool)
        for (const auto& pool : PoolDeclarations()) objectPool->Require(pool.templateName, pool.count, "GraphicsController");
    _levelSave = ::Zephon::Logic::SaveSystem::SaveManager::CurrentSaveSlot()->GetCurrentLevelSave();
    _lastPercent = -1;
    _retryTexts = Collection("retry_text");
    _shootSuccessTexts = Collection("shoot_success");
}

void GraphicsController::Update() {
    if (!_followerController) return;
    float end = _followerController->GlobalEndTime();
    // A timeline without an end has no progress.
    float progress = std::fabs(end) < 0.001f ? 0.0f : std::clamp(_followerController->GlobalTime() / end, 0.0f, 1.0f);
    int percent = static_cast<int>(progress * 100.0f);
    if (percent == _lastPercent) return;
    _lastPercent = percent;
    if (!_levelSave) return;
    if (_levelSave->CompletionPercentage() < percent) _levelSave->SetCompletionPercentage(percent);
    if (_difficultyController && _difficultyController->IsUltraHard() &&
        _levelSave->CompletionPercentageUltraHard() < percent)
        _levelSave->SetCompletionPercentageUltraHard(percent);
}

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
    Platform::Vector3 viewport(crossHairOffset.x - 0.5f, crossHairOffset.y - 0.5f, 0.0f);
    crosshair->GetTransform()->SetLocalPosition(camera->ViewportToScreenPoint(viewport));
}

void GraphicsController::PlayerPositionHasChanged(int targetGridIndex) {
    if (auto* rig = IMainFollowerRig::Instance())
        if (auto* particles = rig->GetBorderParticles()) particles->PlayerPostionHasChanged(targetGridIndex);
}

IPauseMenu* GraphicsController::FindPauseMenu() const {
    return _mapping ? _mapping->GetComponentInChildren<IPauseMenu>(true) : nullptr;
}

void GraphicsController::ShowPauseMenu() {
    if (auto* pauseMenu = FindPauseMenu(); pauseMenu && !pauseMenu->IsShown()) pauseMenu->Show();
}

void GraphicsController::ShowPauseButton(bool show) {
    if (auto* pauseMenu = FindPauseMenu()) pauseMenu->ShowPauseButton(show);
}

void GraphicsController::ShowReloadScreen(bool, int, std::function<void(bool)> onFinishCallback) {
    // Until the reload screen exists the decision comes at once: no revival.
    if (onFinishCallback) onFinishCallback(false);
}

void GraphicsController::ShowMenuLoadingScreen() {
    if (_menuLoadingScreen) _menuLoadingScreen->SetActive(true);
}

void GraphicsController::HandleDestruction(Platform::SceneObject* destroyableSceneObject) const {
    _destructionHandler.HandleDestruction(destroyableSceneObject);
}

void DestructionHandler::HandleDestruction(Platform::SceneObject* destroyable) const {
    if (!destroyable || !destroyable->IsAlive()) {
        Debug::LogWarning("scene object in destruction was null");
        return;
    }
    for (auto* renderer : destroyable->GetComponents<AbstractDestructionRenderer>()) renderer->Render();
}

void GraphicsController::SpawnCollectibles(Platform::Vector3 target, int count, float radius,
                                           std::function<void(ReservedObjectPtr)> spawnedCollectibleCallback) {
    Platform::Ref<ObjectPool> pool = _objectPool;
    for (int i = 0; i < count; ++i) {
        ::Thornquill::StageCore::Timers::Scheduler::Instance().StartAfter(
            static_cast<float>(i) * c_timeBetweenCollectibleSpawn,
            [pool, target, radius, spawnedCollectibleCallback] {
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

void GraphicsController::DrawOverdrawEffect(Platform::Vector2 direction, int targetGridIndex) {
    ScreenEdge edge = ScreenEdge::None;
    if (direction.x < 0.0f && (targetGridIndex == 0 || targetGridIndex == 3)) edge = ScreenEdge::Left;
    else if (direction.x > 0.0f && (targetGridIndex == 2 || targetGridIndex == 5)) edge = ScreenEdge::Right;
    else if (direction.y < 0.0f) edge = ScreenEdge::Bottom;
    else if (direction.y > 0.0f) edge = ScreenEdge::Top;
    // The edge flash itself belongs to the on-screen renderer; until it exists the edge is kept.
    if (edge != ScreenEdge::None) _lastOverdrawEdge = edge;
}

void GraphicsController::Clear() { _lastOverdrawEdge = ScreenEdge::None; }

// Until the on-screen renderer draws them, the drawing operations hand out live handles of
// items that show nothing, so callers keep their ownership rules.
GraphicsController::GraphicsObjectPtr GraphicsController::DrawDot(Platform::Vector3, float, float, bool) {
    return std::make_shared<GraphicsObject>();
}
GraphicsController::GraphicsObjectPtr GraphicsController::DrawDangerDot(Platform::Vector3, float) {
    return std::make_shared<GraphicsObject>();
}
GraphicsController::GraphicsObjectPtr GraphicsController::DrawDotTutorial(Platform::Vector3, float) {
    return std::make_shared<GraphicsObject>();
}
GraphicsController::GraphicsObjectPtr GraphicsController::DrawDynamicDot(Platform::Vector3) {
    return std::make_shared<GraphicsObject>();
}
GraphicsController::GraphicsObjectPtr GraphicsController::DrawDynamicDotTutorial(Platform::Vector3) {
    return std::make_shared<GraphicsObject>();
}
GraphicsController::GraphicsObjectPtr GraphicsController::DrawSwipeTutorial(Platform::Vector3, int) {
    return std::make_shared<GraphicsObject>();
}
GraphicsController::GraphicsObjectPtr GraphicsController::DrawTriangleDownSwipeTutorial(Platform::Vector3) {
    return std::make_shared<GraphicsObject>();
}
GraphicsController::GraphicsObjectPtr GraphicsController::DrawPlayerShape(ShapeKind) {
    return std::make_shared<GraphicsObject>();
}
std::vector<GraphicsController::GraphicsObjectPtr> GraphicsController::DrawShapes(Platform::Vector3,
                                                                                  const std::vector<ShapeKind>& shapes,
                                                                                  float, float, float, bool) {
    std::vector<GraphicsObjectPtr> out;
    for (size_t i = 0; i <= shapes.size(); ++i) out.push_back(std::make_shared<GraphicsObject>());
    return out;
}
std::shared_ptr<LineGraphicsObject> GraphicsController::DrawLine(float, Platform::Color, std::vector<Platform::Vector2>) {
    return std::make_shared<LineGraphicsObject>();
}
void GraphicsController::DrawShootSuccessText(Platform::Transform*, float) {}
void GraphicsController::DrawTargetSuccessAnimation(Platform::Vector3, float) {}
void GraphicsController::DrawTargetFailedAnimation(Platform::Vector3, float) {}

}  // namespace Zephon::Graphics
