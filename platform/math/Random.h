/*
 * Declares static random helpers that share a single engine, so seeding it determines what all of
 * them return afterwards, given the same order of calls.
 */
#pragma once
#include <cstdint>
#include <random>

#include "platform/math/Math.h"

namespace Platform {

// The one seedable generator of the game.
class Random {
public:
    // Restarts the sequence: the same seed followed by the same calls gives the same results.
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);       // max <= min gives min
    static float Range(float minInclusive, float maxInclusive);
    static float Value();                                        // 0..1, both included
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
    static Quaternion RotationUniform();
    static Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0,
                          float saturationMax = 1, float valueMin = 0, float valueMax = 1,
                          float alphaMin = 1, float alphaMax = 1);
    // A reference to the shared engine itself: drawing from it directly moves the sequence on for
    // the other methods too.
    static std::mt19937& Engine();
};

}  // namespace Platform
