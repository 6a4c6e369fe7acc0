/*
 * Holds the state through which the ship's components and the level affect each other without
 * direct calls. Most of it is plain flags and offsets that anyone may write. The target cell is
 * private, because its grid position, rail offset and index have to change together through one
 * setter.
 */
#pragma once
#include "level/grid/GridCalculator.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Zephon::Data::InputData {
enum class InputDevice { Mouse = 0, Controller = 1, Touch = 2 };
}

namespace Zephon::Logic::Behaviours {

// The ship's shared state, read and written by its components and by the level.
class PlayerData {
public:
    explicit PlayerData(::Zephon::Logic::Grid::GridCalculator gridCalculator) : _gridCalculator(gridCalculator) {
        // Goes through the setter so that rail offset and index match the start cell from the
        // beginning, replacing the initial -1.
        SetTargetGridPosition(::Zephon::Logic::Grid::GridCalculator::CenterBottom);
    }

    Platform::Vector2 TargetGridPosition() const { return _targetGridPosition; }
    void SetTargetGridPosition(Platform::Vector2 value) {
        _targetGridPosition = value;
        _targetRailPosition = _gridCalculator.GetRailOffset(value);
        // Derived from the rail offset just computed, so the line before has to run first;
        // swapped, the index would belong to the previous target.
        _targetGridIndex = _gridCalculator.GetGridIndex(_targetRailPosition);
    }
    int TargetGridIndex() const { return _targetGridIndex; }
    Platform::Vector2 TargetRailPosition() const { return _targetRailPosition; }

    ::Zephon::Data::InputData::InputDevice InputDevice = ::Zephon::Data::InputData::InputDevice::Mouse;
    bool IsIdle = true;
    Platform::Vector2 CrossHairOffset{0.5f, 0.5f};
    // Kill animates this upwards and WasDestroyed sets it back to zero.
    Platform::Vector3 CameraOffset{0.0f};
    float CameraLookOffset = 1.0f;
    bool IsOffensive = false;
    // Starts off; PlayerBehaviour turns it on in OnReset and off again in Kill.
    bool IsMovementEnabled = false;
    bool IsInDefensiveAction = false;
    bool IsDead = false;
    bool SupressCollision = false;
    Platform::Ref<Platform::Transform> CameraTarget;

private:
    ::Zephon::Logic::Grid::GridCalculator _gridCalculator;
    Platform::Vector2 _targetGridPosition{0.0f};
    Platform::Vector2 _targetRailPosition{0.0f};
    int _targetGridIndex = -1;
};

}  // namespace Zephon::Logic::Behaviours
