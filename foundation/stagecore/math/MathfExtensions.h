#pragma once
// Scalar helpers shared across the game: the one float tolerance, clamping, snapping, wrapping,
// easing curves, powers of two and the bent flight path of collectibles and projectiles.
#include <typeindex>

#include "platform/math/Math.h"

namespace Thornquill::StageCore {

class MathfExtensions {
public:
    MathfExtensions() = delete;

    static constexpr float EPSILON = 0.001f;

    static bool IsZero(float value);
    static bool IsEqual(float valueA, float valueB);
    static bool IsEqual(const Platform::Vector3& vectorA, const Platform::Vector3& vectorB);

    static float Percentage01(float value, float start, float end);
    static float MapUp(float value, float newStart);

    // A step of 0 leaves the value as it is instead of producing NaN.
    static float Snap(float value, float snapStep);
    static float SnapFloor(float value, float snapStep);
    static float SnapCeil(float value, float snapStep);

    static float Wrap01(float value);
    static int WrapRange(int value, int min, int max);
    static float WrapAngle(float value);
    static float PingPongRange(float currentValue, float range, float speed, bool& isPingingUp);

    // amount > 0 and != 1.
    static float Exponentialify(float value, float amount);
    static float Logarithmify(float value, float amount);
    static float ExpoLogarithmify(float value, float amount);

    // 0 for values <= 0; values above 2^30 have no int answer and raise ArgumentOutOfRangeException.
    static int GetNextPowerOf2(int value);
    static int GetNextPowerOf2Sqrt(int value);

    static Platform::Bounds GetFaceBounds(const Platform::Bounds& bounds, const Platform::Ray& ray);
};

class FloatExtensions {
public:
    FloatExtensions() = delete;

    static bool IsEqual(float value, float otherValue);
    static bool IsZero(float value);
    static bool IsSmallerOrEqual(float value, float otherValue);
    static bool IsGreaterOrEqual(float value, float otherValue);
    // When min > max the result is max.
    static float Clamp(float value, float min, float max);
    static float Cut(float value, float threshold);
    static float Distance(float value, float otherValue);
    static float MakePositive(float value);
    // A fraction of the screen width, in centimetres.
    static float ToCentimeters(float value);
};

class IntExtensions {
public:
    IntExtensions() = delete;

    static int Clamp(int value, int min, int max);
};

class ColorExtensions {
public:
    ColorExtensions() = delete;

    static Platform::Color FromRGB(int r, int g, int b);
};

class RandomExtensions {
public:
    RandomExtensions() = delete;

    // Channels are whole numbers 0..254 over 255 (the upper bound is exclusive), alpha 1.
    static Platform::Color NextColor();
};

class TimeExtensions {
public:
    TimeExtensions() = delete;

    static constexpr float EditorUpdateRate = 0.01f;

    // The scaled frame delta; a fixed rate while the authoring environment is not playing.
    static float DeltaTime();
};

struct PseudoCurve {
    Platform::Vector3 CurrentPosition{0.0f};
    Platform::Vector3 CurrentVector{0.0f};

    PseudoCurve() = default;
    PseudoCurve(const Platform::Vector3& currentPosition, const Platform::Vector3& currentVector)
        : CurrentPosition(currentPosition), CurrentVector(currentVector) {}

    // Blends the straight path start->target with a path of the same length that runs along the
    // start's forward direction into the target; tBend (clamped to 0..1) picks the blend.
    static PseudoCurve CreateFromTo(const Platform::Vector3& startPosition,
                                    const Platform::Vector3& targetPosition,
                                    const Platform::Quaternion& startRotation, float t, float tBend);
};

// Editor display marker: the field it marks shows the values of propType as a bit mask. It has
// no effect at run time.
struct BitMaskAttribute {
    std::type_index propType;
    explicit BitMaskAttribute(std::type_index aType) : propType(aType) {}
};

}  // namespace Thornquill::StageCore

// Its twin in the global namespace.
struct BitMaskAttribute {
    std::type_index propType;
    explicit BitMaskAttribute(std::type_index aType) : propType(aType) {}
};
