/*
 * Pairs a shootable scene object with a trigger that refers to it through a Ref and can ask it
 * about its visibility or details. The trigger takes part in the level through its base
 * interfaces: frame updates, script loading, resets, pooling and touch input. Its progress is held
 * in flags for the started action, the started tutorial and destruction, which other code can read
 * through getters but cannot set. The tutorial is the one switch open to callers.
 */
#pragma once
#include <memory>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/gestures/ShapeKind.h"
#include "foundation/stagecore/input/IAsyncInputReceiver.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/graphics/GraphicsObject.h"

namespace Platform {
// A forward declaration is enough here because the header only names the type inside a Ref. Code
// that calls into the renderer needs its full definition.
class Renderer;
}
namespace Zephon::Logic::Behaviours::ShipComponents {
class ShootingComponent;
}

namespace Zephon::Logic::ActionZones::DynamicAction {

// An object beside the rail that the player may shoot while flying past.
class DynamicActionTarget : public Platform::Behaviour {
public:
    void Awake() override;
    bool IsVisible() const;
    void ShowDetails(bool show);
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::SceneObject> _detailsSceneObject;
    Platform::Ref<Platform::Renderer> _renderer;
};

// Marks its target with a dot while it is in view and has the ship's continuous weapon shoot it
// on a tap at the dot; a target left alone is passed without cost.
class DynamicActionTargetTrigger : public Platform::Behaviour,
                                   public ::Zephon::Logic::Controllers::IZephonBehavior,
                                   public ::Thornquill::StageCore::IResetableBehaviour,
                                   public ::Thornquill::StageCore::ObjectPooling::IPoolUser,
                                   public ::Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    using Platform::Component::GetComponent;
    using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    using TaskPtr = std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>;

    // These limits are compile-time constants shared by all triggers, so they cannot be tuned for
    // a single object. Values that may differ per trigger, such as _renderOffsetInM, are ordinary
    // members.
    static constexpr float c_tutorialActivationDistance = 15.0f;
    static constexpr float c_maxDistance = 0.15f;
    static constexpr float c_duration = 0.3f;
    static constexpr float c_minDistanceForDot = 10.0f;
    static constexpr float c_tutorialDelay = 2.0f;

    void Awake() override;
    void Update() override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void OnReset() override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;
    void OnAsyncTouch(Platform::Vector2 touchPoint) override;
    // Shape gestures are accepted and ignored. Touch points arrive through OnAsyncTouch instead.
    void OnAsyncShape(const std::vector<ShapeKind>&, const std::vector<Platform::Vector2>&) override {}
    void Fields(Platform::FieldVisitor& v) override;

    // This call can only switch the flag on. It starts false, and calling it twice has the same
    // result as calling it once.
    void EnableTutorial() { _enableTutorial = true; }
    DynamicActionTarget* Target() const { return _target.Get(); }
    bool IsActive() const;
    // A set pointer is not enough: the graphics object can be destroyed while _dotTarget still
    // holds it. In that state this returns false, just as it does when no dot was ever drawn.
    bool HasDot() const { return _dotTarget && !_dotTarget->IsDestroyed(); }
    bool IsDestroyed() const { return _isDestroyed; }
    bool IsActionStarted() const { return _isActionStarted; }
    bool IsTutorialStarted() const { return _isTutorialStarted; }
    float DistanceToRender() const { return _distanceToRender; }

private:
    ::Zephon::Logic::Behaviours::ShipComponents::ShootingComponent* FindShootingComponent();
    float Distance() const;
    void ReadDistanceToRender();
    bool TutorialEnabled() const;
    void DrawDot();
    void RemoveDot();
    void StopStep();
    void CheckTutorial();

    Platform::Ref<DynamicActionTarget> _target;
    float _renderOffsetInM = 30.0f;
    bool _enableTutorial = false;
    // DistanceToRender() returns this as it stands, so callers see 0 until the class has stored a
    // distance.
    float _distanceToRender = 0.0f;
    Platform::Ref<Platform::Transform> _displacedTransform;
    std::shared_ptr<::Zephon::Graphics::GraphicsObject> _dotTarget;
    std::shared_ptr<::Zephon::Graphics::GraphicsObject> _dotTutorialGraphics;
    // Holding on to the task lets the class call Stop() on it while it is still pending.
    TaskPtr _startTutorialTask;
    bool _isActionStarted = false;
    bool _isTutorialStarted = false;
    bool _isDestroyed = false;
    bool _wasRendered = false;
    Platform::Ref<::Zephon::Logic::Behaviours::ShipComponents::ShootingComponent> _shootingComponent;

    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    // The shared_ptr members take part in ownership, so these controllers live at least as long as
    // the trigger holds them.
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
    std::shared_ptr<::Zephon::Logic::Controllers::ReloadController> _reloadController;
};

}  // namespace Zephon::Logic::ActionZones::DynamicAction
