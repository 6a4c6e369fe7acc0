/*
 * Declares the single object through which a level draws. Load hands it its collaborators; the
 * Draw methods that return something give back shared handles, through which a caller changes or
 * destroys what was drawn. Scene objects and components sit in Refs, which don't keep them alive,
 * while the difficulty controller, level save and swipe task are shared. OnReset goes straight to
 * Clear, so drawn items don't outlive a reset. LevelProgressView calls back into this class to
 * announce milestones.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/gestures/ShapeKind.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/graphics/GraphicsObject.h"
#include "presentation/script/ControllerDeclarations.h"

namespace Platform {
class SceneObject;
}
namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}
namespace Zephon::Logic::SaveSystem {
class LevelSave;
}

namespace Zephon::Graphics::Behaviours {
class LevelProgressView;
}

namespace Zephon::Graphics {

// Pointers and Refs to these types are enough here, so the header needs no full definitions; code
// that calls the two interfaces must include LevelScreens.h.
class IPauseMenu;
class IShardletDisplay;
class UIRendererBehaviour;

// Which screen edge the last overdraw flash lit.
enum class ScreenEdge { None, Left, Right, Bottom, Top };

// The level's drawing facade: pools of drawn items, the HUD, the pause menu and the completion
// that the rail's progress stores.
class GraphicsController : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    using ObjectPool = ::Thornquill::StageCore::ObjectPooling::ObjectPool;
    using ReservedObjectPtr = ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr;
    // The name is a bare pointer that owns no text, so the string must outlive the entry, as a
    // string literal does.
    struct PoolDeclaration {
        const char* templateName;
        int count;
    };
    // The pools the controller declares, in declaration order.
    static const std::vector<PoolDeclaration>& PoolDeclarations();
    static constexpr int c_maxCollectables = 30;
    static constexpr float c_timeBetweenCollectibleSpawn = 0.1f;

    bool Enable3DText = false;

    // The pool, follower controller and audio controller arrive as raw pointers, without
    // ownership; the difficulty controller is shared, so a kept copy keeps it alive. No field here
    // holds the audio controller, while LevelProgressView::Load takes one.
    void Load(ObjectPool* objectPool, ::Thornquill::CurveRuntime::FollowerController* followerController,
              ::Zephon::Audio::AudioController* audioController,
              std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> difficultyController,
              bool isGalaxyCenter, bool indicateLevelProgress);
    void Update() override;
    // A reset is Clear and nothing more, so state that has to start over on a reset must be put
    // back there.
    void OnReset() override { Clear(); }

    static Platform::Color GetShardletColor(bool isGalaxyCenter, bool isUltraHard);
    void SetCrosshairPosition(Platform::Vector2 crossHairOffset);
    void PlayerPositionHasChanged(int targetGridIndex);
    void ShowPauseMenu();
    void ShowPauseButton(bool show);
    // The callback is taken by value and may be kept after the call returns; whatever a lambda
    // captures by reference must live until it has run.
    void ShowReloadScreen(bool hasPlayerFailed, int retryCount, std::function<void(bool)> onFinishCallback);
    void HideReloadScreen();
    void ShowMenuLoadingScreen();
    void HandleDestruction(Platform::SceneObject* destroyableSceneObject) const;
    void SpawnCollectibles(Platform::Vector3 target, int count, float radius,
                           std::function<void(ReservedObjectPtr)> spawnedCollectibleCallback);
    void DrawOverdrawEffect(Platform::Vector2 direction, int targetGridIndex);
    // The HUD's shard counter shows the score.
    void UpdateShardletCount(int count);
    // Destroys every tracked drawn item.
    void Clear();

    // Drawing. Positions are world positions, durations seconds; the on-screen renderer draws.
    // A drawing whose pool is exhausted yields a handle that draws nothing.
    using GraphicsObjectPtr = std::shared_ptr<GraphicsObject>;
    using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;
    GraphicsObjectPtr DrawDot(Platform::Vector3 position, float dotDuration, float introTime, bool disableTimer);
    GraphicsObjectPtr DrawDynamicDot(Platform::Vector3 position);
    GraphicsObjectPtr DrawDangerDot(Platform::Vector3 position, float dotDuration);
    GraphicsObjectPtr DrawDotTutorial(Platform::Vector3 position, float dotDuration);
    GraphicsObjectPtr DrawDynamicDotTutorial(Platform::Vector3 position);
    // direction: a grid direction's value (Left 0, Right 1, Up 2, Down 3, DualLeft 4, ...).
    GraphicsObjectPtr DrawSwipeTutorial(Platform::Vector3 position, int direction);
    GraphicsObjectPtr DrawTriangleDownSwipeTutorial(Platform::Vector3 position);
    GraphicsObjectPtr DrawPlayerShape(ShapeKind shape);
    // One handle per shape in the given order, then one for the whole stack.
    std::vector<GraphicsObjectPtr> DrawShapes(Platform::Vector3 position, const std::vector<ShapeKind>& shapes,
                                              float drawShapeFor, float introDuration, float overlapDuration,
                                              bool disableTimer);
    // The points are taken by value, so a caller can move its vector in. Later changes go through
    // the handle's UiLine(), which is null once the line is gone and needs a check before each
    // use.
    std::shared_ptr<LineGraphicsObject> DrawLine(float lineThickness, Platform::Color color,
                                                 std::vector<Platform::Vector2> points);
    std::shared_ptr<LineGraphicsObject> DrawLineAnimated(float animationDuration, float lineThickness,
                                                         Platform::Color color, std::vector<Platform::Vector2> points);
    // Nothing while 3D texts are off.
    GraphicsObjectPtr DrawText(Platform::Vector3 position, const std::string& text, Platform::Color color, float scale);
    // Returns no handle, so the caller can't end this text early. LevelProgressView passes a
    // duration and scale of 1 and a position 20 units ahead of the rail's follower.
    void DrawFadingText(Platform::Vector3 position, const std::string& text, Platform::Color color,
                        float fadeDuration, float scale);
    void DrawShootSuccessText(Platform::Transform* targetTransform, float railTimeScale);
    void CollectedCollectible();
    void DrawTargetSuccessAnimation(Platform::Vector3 position, float duration);
    void DrawTargetFailedAnimation(Platform::Vector3 position, float duration);
    UIRendererBehaviour* GetUIRenderer() const;

    ScreenEdge LastOverdrawEdge() const { return _lastOverdrawEdge; }
    // This pointer and MenuLoadingScreen's are borrowed and can be null; fetch them again for each
    // use instead of storing them.
    Platform::SceneObject* Mapping() const { return _mapping.Get(); }
    Platform::SceneObject* MenuLoadingScreen() const { return _menuLoadingScreen.Get(); }
    // Refers to the controller's own list, so copy the texts if they must outlive the controller.
    const std::vector<std::string>& RetryTexts() const { return _retryTexts; }

private:
    // A Ref doesn't own its target, and Get() gives null once that is gone, so the Refs below need
    // a check at each use.
    Platform::Ref<ObjectPool> _objectPool;
    Platform::Ref<Platform::SceneObject> _mapping;
    Platform::Ref<Platform::SceneObject> _onScreenCrosshair;
    Platform::Ref<Behaviours::LevelProgressView> _levelProgressView;
    DestructionHandler _destructionHandler;
    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> _followerController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
    Platform::Ref<Platform::SceneObject> _reloadManager;
    Platform::Ref<Platform::SceneObject> _menuLoadingScreen;
    // No field stores the pause menu; it is looked up, and the pointer is good only while the
    // component that implements it lives.
    IPauseMenu* FindPauseMenu() const;
    // IShardletDisplay doesn't derive from Behaviour, so reaching its methods from here takes a
    // dynamic_cast, which yields null for a component without that interface.
    Platform::Ref<Platform::Behaviour> _shardletDisplay;
    bool IsUltraHard() const;
    std::shared_ptr<::Zephon::Logic::SaveSystem::LevelSave> _levelSave;
    bool _isGalaxyCenter = false;
    bool _indicateLevelProgress = true;
    std::vector<std::string> _retryTexts;
    std::vector<std::string> _shootSuccessTexts;
    ScreenEdge _lastOverdrawEdge = ScreenEdge::None;
    Platform::Ref<UIRendererBehaviour> _uiRendererBehaviour;
    GraphicsObjectPtr _swipePart;
    bool _isFirstSwipe = true;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _swipeTask;
    // -1 lies outside 0 to 100, so the first percentage differs from it even when that is 0.
    int _lastPercent = -1;
};

}  // namespace Zephon::Graphics
