#pragma once
#include "platform/math/Math.h"

namespace Spirane::Scripts::Galaxy::DenseWave {

class FastMath;

// One simulated body on its tilted ellipse around the centre.
struct Star {
    const FastMath* _fastMath = nullptr;
    float _theta = 0;     // position on the ellipse, degrees
    float _velTheta = 0;  // degrees per year
    float _angle = 0;     // tilt of the ellipse, radians
    float _a = 0, _b = 0; // semi-axes, parsec
    float _temp = 0;      // kelvin
    float _mag = 0;       // brightness 0..1
    Platform::Vector2 _center{0.0f};
    Platform::Vector2 _vel{0.0f};
    Platform::Vector2 _pos{0.0f};

    explicit Star(const FastMath* fastMath = nullptr) : _fastMath(fastMath) {}

    // Places the body at its current theta.
    void CalcXy();
};

}  // namespace Spirane::Scripts::Galaxy::DenseWave
