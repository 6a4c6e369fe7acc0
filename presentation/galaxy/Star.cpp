/*
 * Finds a body's point on its ellipse from theta, converted to radians, then rotates it by minus
 * the tilt and adds the centre.
 */
#include "presentation/galaxy/Star.h"

#include "presentation/galaxy/FastMath.h"

namespace Spirane::Scripts::Galaxy::DenseWave {

void Star::CalcXy() {
    const float t = _theta * 0.017453292f;
    const float cosT = _fastMath->Cos(t), sinT = _fastMath->Sin(t);
    const float cosA = _fastMath->Cos(-_angle), sinA = _fastMath->Sin(-_angle);
    _pos.x = _center.x + _a * cosT * cosA - _b * sinT * sinA;
    _pos.y = _center.y + _b * sinT * cosA + _a * cosT * sinA;
}

}  // namespace Spirane::Scripts::Galaxy::DenseWave
