/*
 * Declares the targets a pattern puts on its enemies and the result they report. A caller creates
 * a target under a shared_ptr, calls Show, then feeds it updates, taps and shapes and polls
 * GetStatusAndReset, which answers with a TargetCheckResult or nothing. The public methods of the
 * base class check visibility and shield, then call the protected Internal hooks that the dot and
 * shape classes fill in. Graphics handles and hint tasks are held by the derived classes and
 * released in Clear.
 */
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "encounters/zones/offensive/ShootingTargetStatus.h"
#include "foundation/stagecore/gestures/ShapeKind.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "level/controllers/ControllerDeclarations.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "presentation/destruction/DisplacedTransform.h"
#include "presentation/graphics/GraphicsObject.h"

namespace Platform {
class SceneObject;
class Transform;
}  // namespace Platform
namespace Zephon::Logic::ActionZones::Enemies {
class IShieldedEnemy;
}

namespace Zephon::Logic::Utils {

class TransformExtensions {
public:
    TransformExtensions() = delete;
    // The aiming point of an enemy: the child its ShootingTargetPositionDisplacement names, else
    // the enemy itself.
    static Platform::Transform* GetDisplacedTransform(Platform::Transform* target);
};

}  // namespace Zephon::Logic::Utils

namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns {

using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;
using GraphicsObjectPtr = std::shared_ptr<::Zephon::Graphics::GraphicsObject>;
using TaskPtr = std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>;

class ShootingTargetBase;

// One reported event and the target it came from. Holding the target by shared_ptr keeps it alive
// while the result is handled, even if its owner has dropped it. HitShape is filled only by shape
// targets and is empty for dot taps and shield results.
class TargetCheckResult {
public:
    TargetCheckResult(ShootingTargetStatus result, std::shared_ptr<ShootingTargetBase> target,
                      std::optional<ShapeKind> hitShape)
        : _result(result), _target(std::move(target)), _hitShape(hitShape) {}
    ShootingTargetStatus Result() const { return _result; }
    const std::shared_ptr<ShootingTargetBase>& Target() const { return _target; }
    std::optional<ShapeKind> HitShape() const { return _hitShape; }

private:
    ShootingTargetStatus _result;
    std::shared_ptr<ShootingTargetBase> _target;
    std::optional<ShapeKind> _hitShape;
};

// Names the child of an enemy at which markers are drawn and weapons aim.
class ShootingTargetPositionDisplacement : public Platform::Behaviour, public ::Zephon::Graphics::IPositionDisplacement {
public:
    Platform::SceneObject* TargetTransform() const { return _targetTransform.Get(); }
    Platform::Transform* DisplacedTarget() const override;
    void SetTargetTransform(Platform::SceneObject* target) { _targetTransform = target; }
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Ref<Platform::SceneObject> _targetTransform;
};

// Stands for one enemy during one pattern: draws its marker, counts its time down, takes taps
// and shapes, handles the enemy's shield first and reports each event once.
class ShootingTargetBase : public std::enable_shared_from_this<ShootingTargetBase> {
public:
    // The base uses timeScale only for the shield; the derived classes apply the same factor to
    // their own times.
    ShootingTargetBase(Platform::SceneObject* enemy, bool enableTutorial, float timeScale);
    virtual ~ShootingTargetBase();

    Platform::SceneObject* Enemy() const { return _enemy.Get(); }
    bool IsDangerous() const { return _isDangerous; }
    bool IsShown() const { return _isShown; }
    bool IsShielded() const;
    // The point taps are matched against; empty while the target cannot be tapped.
    const std::optional<Platform::Vector3>& Position() const { return _position; }

    // Has to come first: updates, taps and shapes are ignored until then.
    void Show();
    void OnUpdate();
    void OnTap();
    std::optional<ShapeKind> GetMatchingShape(const std::vector<ShapeKind>& possibleShapes);
    void OnShape(ShapeKind shapeKind);
    // Overrides must call this, as the flag is what stops updates, taps and shapes.
    virtual void Clear() { _isShown = false; }
    // A returned status is used up by the call. Overrides ask the base first, so a shield's result
    // goes ahead of their own.
    virtual std::optional<TargetCheckResult> GetStatusAndReset();

    static constexpr float c_shieldTapGuard = 0.3f;

protected:
    // Runs from Show, or from OnTap once the shield is broken, so it must reset what an earlier
    // showing left behind.
    virtual void ShowInternal() = 0;
    virtual void OnUpdateInternal() = 0;
    virtual void OnTapInternal() = 0;
    virtual std::optional<ShapeKind> GetMatchingShapeInternal(const std::vector<ShapeKind>& possibleShapes) = 0;
    virtual void OnShapeInternal(ShapeKind shapeKind) = 0;

    // The aiming point of the enemy, where markers go.
    std::optional<Platform::Vector3> AimPoint() const;
    ::Zephon::Logic::ActionZones::Enemies::IShieldedEnemy* Shield() const;
    TargetCheckResult Result(ShootingTargetStatus status, std::optional<ShapeKind> shape);

    // Holds the shield's point while shielded; ShowInternal then replaces or empties it.
    std::optional<Platform::Vector3> _position;
    bool _enableTutorial;
    float _timeScale;

private:
    Platform::Ref<Platform::SceneObject> _enemy;
    bool _isDangerous = false;
    bool _isShown = false;
    // Set by Show and emptied when a tap breaks the shield; IsShielded and the choice of who gets
    // updates depend on it.
    Platform::Ref<Platform::Component> _shieldedEnemy;
    std::optional<float> _shieldTapTime;
};

// Settled by a single tap: Succeeded on an ordinary enemy, FailedDangerous on a dangerous one.
// Shapes never match it.
class DotShootingTarget : public ShootingTargetBase {
public:
    // Added to the dot's own time, so a tap during the outro still counts.
    static constexpr float c_outroDuration = 1.5f;
    static constexpr float c_tutorialDelay = 2.0f;

    DotShootingTarget(::Zephon::Graphics::GraphicsController* graphicsController,
                      ::Zephon::Audio::AudioController* audioController, Platform::SceneObject* enemy,
                      bool enableTutorial, float timeFactor);
    void Clear() override;
    std::optional<TargetCheckResult> GetStatusAndReset() override;
    // Seconds after showing at which the target fails.
    float TimeBudget() const { return _timeForDot + c_outroDuration; }

protected:
    void ShowInternal() override;
    void OnUpdateInternal() override;
    void OnTapInternal() override;
    std::optional<ShapeKind> GetMatchingShapeInternal(const std::vector<ShapeKind>&) override { return std::nullopt; }
    void OnShapeInternal(ShapeKind) override {}

private:
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
    float _timeForDot;
    GraphicsObjectPtr _dotGraphics;
    GraphicsObjectPtr _dotTutorialGraphics;
    TaskPtr _startTutorialTask;
    float _onElapsedSinceLastShape = 0.0f;
    std::optional<ShootingTargetStatus> _status;
};

// Asks for its shapes in list order, each with its own time limit. Taps matter only for breaking a
// shield; after that OnTapInternal does nothing with them.
class ShapeShootingTarget : public ShootingTargetBase {
public:
    // Shared out among the shapes: four shapes at a factor of 1 get 2 s each.
    static constexpr float c_overallTime = 8.0f;
    static constexpr float c_outroDuration = 1.0f;
    // Extra time for each shape after the first, given by starting its clock below zero.
    static constexpr float c_overlapDuration = 0.25f;
    static constexpr float c_tutorialDelay = 2.0f;

    struct ShapeGraphicsInfo {
        ShapeKind Shape;
        GraphicsObjectPtr ShapeGraphics;
    };
    struct NextShapeInfo {
        ShapeGraphicsInfo Info;
        // Places in the full list, not among the shapes still left; a single shape has both flags
        // set.
        bool IsFirstShape;
        bool IsLastShape;
        static NextShapeInfo Shape(bool isFirstShape, bool isLastShape, ShapeGraphicsInfo info) {
            return {std::move(info), isFirstShape, isLastShape};
        }
    };

    ShapeShootingTarget(::Zephon::Graphics::GraphicsController* graphicsController, Platform::SceneObject* enemy,
                        std::vector<ShapeKind> shapes, bool enableTutorial, float timeFactor);
    void Clear() override;
    std::optional<TargetCheckResult> GetStatusAndReset() override;
    float TimePerShape() const { return _timePerShape; }
    const std::vector<ShapeKind>& Shapes() const { return _shapes; }

protected:
    void ShowInternal() override;
    void OnUpdateInternal() override;
    void OnTapInternal() override {}
    std::optional<ShapeKind> GetMatchingShapeInternal(const std::vector<ShapeKind>& possibleShapes) override;
    void OnShapeInternal(ShapeKind drawn) override;

private:
    std::optional<NextShapeInfo> NextShape() const;
    void RemoveHint();
    void ScheduleHint(ShapeKind shape);

    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    std::vector<ShapeKind> _shapes;
    // Zero for an empty list, which avoids dividing by its size.
    float _timePerShape;
    // Runs parallel to _shapes; a destroyed handle marks its shape as done.
    std::vector<GraphicsObjectPtr> _shapeGraphics;
    GraphicsObjectPtr _shapeTutorialGraphics;
    TaskPtr _startTutorialTask;
    float _onElapsedSinceLastShape = 0.0f;
    // Gives the opening shape its longer limit; cleared once that shape is drawn and others
    // follow.
    bool _isFirstShape = true;
    std::optional<ShootingTargetStatus> _status;
    std::optional<ShapeKind> _shape;
};

}  // namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns
