/*
 * Builds a galaxy as bodies on tilted ellipses and moves them by advancing one angle per body.
 * Reset stores the parameters, clears the clock and the radius histogram, and has InitStars draw
 * new stars, dust and H2 pairs with their ellipses, start angles and angular speeds.
 * SingleTimeStep then advances the angles and derives the positions, so after a Reset the bodies
 * sit at the origin until the first step.
 */
#include "presentation/galaxy/Galaxy.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/math/Random.h"
#include "presentation/galaxy/Constant.h"
#include "presentation/galaxy/CumulativeDistributionFunction.h"

namespace Spirane::Scripts::Galaxy::DenseWave {

namespace VelocityCurve {

constexpr float c_pi = 3.14159265f;

float MS(float r) { return r * r * std::exp(-r / 2000.0f) * c_pi * 2000.0f; }

float MH(float r) {
    const float q = r / 2500.0f;
    return 0.15f / (1.0f + q * q) * (4.0f * c_pi * r * r * r / 3.0f);
}

// Divides by r, so r must be above 0; GetOrbitalVelocity checks that before calling.
float v(float r) { return 20000.0f * std::sqrt(6.672e-11f * (MH(r) + MS(r) + 100.0f) / r); }

float vd(float r) { return 20000.0f * std::sqrt(6.672e-11f * (MS(r) + 100.0f) / r); }

}  // namespace VelocityCurve

Galaxy::Galaxy(float rad, float radCore, float deltaAng, float ex1, float ex2, float velInner, float velOuter,
               int numStars)
    : _fastMath(std::make_unique<FastMath>()),
      _elEx1(ex1),
      _elEx2(ex2),
      _velInner(velInner),
      _velOuter(velOuter),
      _angleOffset(deltaAng),
      _radCore(radCore),
      _radGalaxy(rad),
      _radFarField(2.0f * rad),
      _sigma(0.45f),
      _numStars(numStars),
      _numDust(numStars / 2),
      _numH2(300) {}

void Galaxy::Reset(float rad, float radCore, float deltaAng, float ex1, float ex2, float sigma, float velInner,
                   float velOuter, int numStars) {
    _elEx1 = ex1;
    _elEx2 = ex2;
    _velInner = velInner;
    _velOuter = velOuter;
    _angleOffset = deltaAng;
    _radCore = radCore;
    _radGalaxy = rad;
    _radFarField = 2.0f * rad;
    _sigma = sigma;
    // A negative count would turn into a huge size in the assign calls of InitStars.
    _numStars = std::max(0, numStars);
    _numDust = _numStars / 2;
    _time = 0;
    // CountInBucket only increments, so the counts must be cleared before the bodies are drawn
    // again.
    _numberByRad.fill(0);
    InitStars(_sigma);
}

void Galaxy::Reset() {
    Reset(_radGalaxy, _radCore, _angleOffset, _elEx1, _elEx2, _sigma, _velInner, _velOuter, _numStars);
}

// Like the setters below, this redraws every body at random and sets the time back to 0, so it is
// no cheap adjustment of a running galaxy.
void Galaxy::SetSigma(float sigma) {
    _sigma = sigma;
    Reset();
}
void Galaxy::SetAngularOffset(float offset) {
    _angleOffset = offset;
    Reset();
}
void Galaxy::SetCoreRad(float rad) {
    _radCore = rad;
    Reset();
}
void Galaxy::SetRad(float rad) {
    _radGalaxy = rad;
    Reset();
}
void Galaxy::SetExInner(float ex) {
    _elEx1 = ex;
    Reset();
}
void Galaxy::SetExOuter(float ex) {
    _elEx2 = ex;
    Reset();
}

// Interpolates linearly within each band. With a core of 4000, a galaxy of 13000 and
// eccentricities 1.3 and 0.95, r = 2000 gives 1.15, r = 8500 gives 1.125 and r = 19500 gives
// 0.975. From the far field outwards the ellipses are circles.
float Galaxy::GetExcentricity(float r) const {
    if (r < _radCore) return 1.0f + (r / _radCore) * (_elEx1 - 1.0f);
    if (r > _radCore && r <= _radGalaxy)
        return _elEx1 + (r - _radCore) / (_radGalaxy - _radCore) * (_elEx2 - _elEx1);
    if (r > _radGalaxy && r < _radFarField)
        return _elEx2 + (r - _radGalaxy) / (_radFarField - _radGalaxy) * (1.0f - _elEx2);
    return 1.0f;
}

float Galaxy::GetOrbitalVelocity(float rad) const {
    // Written as a negation so that a value that is not a number is turned away along with zero,
    // where the curve would divide by zero.
    if (!(rad > 0.0f)) return 0.0f;
    const float velKms = VelocityCurve::v(rad);
    const float u = rad * 2.0f * 3.14159265f;                            // circumference, parsec
    const float secondsPerTurn = u * Constant::PC_TO_KM / velKms;
    return 360.0f / (secondsPerTurn / Constant::SEC_PER_YEAR);
}

void Galaxy::CountInBucket(const Star& s) {
    // Scales the mean semi-axis to the far field: a mean of 13130 in a far field of 26000 gives
    // 50.5, hence bucket 50. The cap comes before the conversion to int, so larger radii collect
    // in the last bucket.
    const float at = std::min(99.0f, 100.0f / _radFarField * (s._a + s._b) / 2.0f);
    ++_numberByRad[size_t(std::clamp(int(at), 0, NumberOfBuckets - 1))];
}

void Galaxy::PlaceOnEllipse(Star& s, float r) const {
    s._a = r;
    s._b = r * GetExcentricity(r);
    s._angle = GetAngularOffset(r);
}

void Galaxy::InitStars(float /*sigma*/) {
    // Each body keeps this raw pointer. The table belongs to the galaxy and a Reset does not
    // replace it, so it outlives the bodies.
    const FastMath* fm = _fastMath.get();
    _pDust.assign(size_t(_numDust), Star(fm));
    _pStars.assign(size_t(_numStars), Star(fm));
    _pH2.assign(size_t(2 * _numH2), Star(fm));
    auto random = [] { return Platform::Random::Value(); };

    // Three invisible reference stars: the centre, the core's edge and the galaxy's edge.
    const float referenceRadii[3] = {0.0f, _radCore, _radGalaxy};
    for (int i = 0; i < 3 && i < _numStars; ++i) {
        Star& s = _pStars[size_t(i)];
        s._theta = 0;
        s._temp = 6000;
        s._mag = 0;
        // The centre star keeps its zero axes and zero speed, so it stays put. None of the three
        // is counted in the histogram.
        if (i > 0) {
            const float r = referenceRadii[i];
            PlaceOnEllipse(s, r);
            s._velTheta = GetOrbitalVelocity((s._a + s._b) / 2.0f);
        }
    }

    CumulativeDistributionFunction cdf;
    cdf.SetupRealistic(1.0f, 0.02f, _radGalaxy / 3.0f, _radCore, 0.0f, _radFarField, 1000);

    for (int i = 3; i < _numStars; ++i) {
        Star& s = _pStars[size_t(i)];
        const float r = cdf.ValFromProb(random());
        PlaceOnEllipse(s, r);
        s._theta = 360.0f * random();
        s._velTheta = GetOrbitalVelocity(r);
        s._temp = 4000.0f + 4000.0f * random();
        s._mag = 0.1f + 0.2f * random();
        CountInBucket(s);
    }

    // A point of the square around the galaxy, as a radius.
    auto radiusInSquare = [&] {
        const float x = 2.0f * _radGalaxy * random() - _radGalaxy;
        const float y = 2.0f * _radGalaxy * random() - _radGalaxy;
        return std::sqrt(x * x + y * y);
    };

    for (int d = 0; d < _numDust; ++d) {
        Star& s = _pDust[size_t(d)];
        // Every fourth grain follows the brightness; the others spread evenly over the square,
        // whose corners reach about 18385 for a radius of 13000, still inside the far field.
        const float r = d % 4 == 0 ? cdf.ValFromProb(random()) : radiusInSquare();
        PlaceOnEllipse(s, r);
        s._theta = 360.0f * random();
        s._velTheta = GetOrbitalVelocity((s._a + s._b) / 2.0f);
        s._temp = 5000.0f + r / 4.5f;
        s._mag = 0.015f + 0.01f * random();
        CountInBucket(s);
    }

    for (int i = 0; i < _numH2; ++i) {
        Star& first = _pH2[size_t(2 * i)];
        Star& second = _pH2[size_t(2 * i + 1)];
        const float r = radiusInSquare();
        PlaceOnEllipse(first, r);
        first._theta = 360.0f * random();
        first._velTheta = GetOrbitalVelocity((first._a + first._b) / 2.0f);
        first._temp = 3000.0f + 6000.0f * random();
        first._mag = 0.1f + 0.05f * random();
        CountInBucket(first);
        second = first;
        // Only this axis differs, so the two bodies share tilt, angle and speed, and their gap is
        // about 1000 times |cos theta|: widest at 0 degrees, closed at 90. ParticleGalaxy derives
        // the glow size from that gap.
        second._a = r + 1000.0f;
        CountInBucket(second);
    }
}

void Galaxy::SingleTimeStep(float time) {
    _timeStep = time;
    _time += time;
    for (Star& s : _pStars) {
        // Must be read before CalcXy overwrites it; _vel is the displacement over this step, not
        // divided by the time.
        const Platform::Vector2 before = s._pos;
        s._theta += s._velTheta * time;
        s.CalcXy();
        s._vel = s._pos - before;
    }
    for (Star& s : _pDust) {
        s._theta += s._velTheta * time;
        s.CalcXy();
    }
    for (Star& s : _pH2) {
        s._theta += s._velTheta * time;
        s.CalcXy();
    }
}

Platform::Vector2 Galaxy::GetStarPos(int idx) const {
    // A negative index is as much out of range as one past the end.
    if (idx < 0 || idx >= _numStars) throw Platform::ArgumentOutOfRangeException("idx");
    return _pStars[size_t(idx)]._pos;
}

}  // namespace Spirane::Scripts::Galaxy::DenseWave
