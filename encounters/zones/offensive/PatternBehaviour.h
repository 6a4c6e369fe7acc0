/*
 * Declares the free-hand line and the input handler of a running pattern. The handler owns one
 * FreeHandDrawing, feeds it from OnUpdate and ends it when a touch or shape arrives or on Clear.
 * It shares the targets with its creator through shared pointers but keeps its own lists, so a
 * changed target list has to be passed in with SetTargets.
 */
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "encounters/zones/offensive/ShootingTargets.h"
#include "foundation/stagecore/input/IAsyncInputReceiver.h"
#include "platform/math/Math.h"

namespace Zephon::Logic::ActionZones::OffensiveAction {

// The line that follows the finger while the player draws.
class FreeHandDrawing {
public:
    static constexpr float c_lineThickness = 15.0f;
    static constexpr float c_drawingThreshhold = 0.02f;

    explicit FreeHandDrawing(::Zephon::Graphics::GraphicsController* graphicsController);
    // A viewport position.
    void DrawAt(Platform::Vector2 crosshairPosition);
    void EndDraw();
    bool IsDrawing() const { return _drawingLine != nullptr; }
    const std::shared_ptr<::Zephon::Graphics::LineGraphicsObject>& Line() const { return _drawingLine; }

private:
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    Platform::Color _drawingColor;
    // Null between strokes; IsDrawing() relies on that.
    std::shared_ptr<::Zephon::Graphics::LineGraphicsObject> _drawingLine;
};

}  // namespace Zephon::Logic::ActionZones::OffensiveAction

namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns {

using TargetPtr = std::shared_ptr<ShootingTargetBase>;

// The input side of one running pattern: which target a tap hits, which shape a stroke counts
// as, the free-hand line and the recognised shape card.
class DefaultPatternBehaviour : public ::Thornquill::StageCore::Input::IAsyncInputReceiver {
public:
    // Both tap limits are distances in viewport units, and a target exactly at its limit still
    // counts as hit.
    static constexpr float c_maxDistanceNormal = 0.25f;
    static constexpr float c_maxDistanceDangerous = 0.05f;
    static constexpr float c_playerShapeDuration = 1.0f;
    static const std::vector<ShapeKind>& AllowedShapes();

    DefaultPatternBehaviour(::Zephon::Graphics::GraphicsController* graphicsController,
                            std::vector<TargetPtr> currentTargets);
    ~DefaultPatternBehaviour() override;

    void Show(const std::vector<TargetPtr>& targets);
    void OnUpdate();
    std::vector<std::optional<TargetCheckResult>> GetStatusAndReset();
    // Swaps only the list used for updates and input. It neither shows the new targets nor clears
    // the old ones; that takes Show and Clear.
    void SetTargets(const std::vector<TargetPtr>& targets) { _currentTargets = targets; }
    void OnAsyncTouch(Platform::Vector2 touchPoint) override;
    void OnAsyncShape(const std::vector<ShapeKind>& possibleShapes,
                      const std::vector<Platform::Vector2>& touchSamples) override;
    void Clear();

    const std::vector<TargetPtr>& CurrentTargets() const { return _currentTargets; }
    const FreeHandDrawing& Drawing() const { return _freeHandDrawing; }

private:
    void CheckTap(Platform::Vector2 position);
    void CheckShapes(const std::vector<ShapeKind>& allowedShapes);
    void ShowPlayerShape(ShapeKind shape);
    std::optional<Platform::Vector2> CrosshairPosition() const;

    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    std::vector<TargetPtr> _currentTargets;
    // Kept apart from _currentTargets so that Clear() still reaches a target that SetTargets has
    // since removed.
    std::vector<TargetPtr> _shownTargets;
    FreeHandDrawing _freeHandDrawing;
    GraphicsObjectPtr _playerShapeGraphics;
    // Stopped when a new card replaces the old one, but not by Clear(), so a card stays up for its
    // full duration after the pattern is cleared.
    TaskPtr _playerShapeDestroyTask;
};

}  // namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns
