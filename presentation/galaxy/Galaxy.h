#pragma once
#include <array>
#include <memory>
#include <vector>

#include "presentation/galaxy/FastMath.h"
#include "presentation/galaxy/Star.h"

namespace Spirane::Scripts::Galaxy::DenseWave {

// The rotation curve, velocities in km/s, r in parsec.
namespace VelocityCurve {
float MS(float r);
float MH(float r);
float v(float r);
float vd(float r);
}  // namespace VelocityCurve

// A density-wave galaxy: bodies on ellipses whose size follows the radial brightness and whose
// tilt grows with the radius, advanced by the rotation curve.
class Galaxy {
public:
    static constexpr int NumberOfBuckets = 100;

    Galaxy(float rad, float radCore, float deltaAng, float ex1, float ex2, float velInner, float velOuter,
           int numStars);

    void Reset(float rad, float radCore, float deltaAng, float ex1, float ex2, float sigma, float velInner,
               float velOuter, int numStars);
    void Reset();

    void SetSigma(float sigma);
    void SetAngularOffset(float offset);
    void SetCoreRad(float rad);
    void SetRad(float rad);
    void SetExInner(float ex);
    void SetExOuter(float ex);

    // Advances by time years.
    void SingleTimeStep(float time);

    float GetExcentricity(float r) const;
    // Degrees per year.
    float GetOrbitalVelocity(float rad) const;
    float GetAngularOffset(float rad) const { return _angleOffset * rad; }

    const std::vector<Star>& GetStars() const { return _pStars; }
    const std::vector<Star>& GetDust() const { return _pDust; }
    const std::vector<Star>& GetH2() const { return _pH2; }
    const std::array<int, NumberOfBuckets>& GetNumberByRad() const { return _numberByRad; }
    float GetRad() const { return _radGalaxy; }
    float GetCoreRad() const { return _radCore; }
    float GetFarFieldRad() const { return _radFarField; }
    float GetSigma() const { return _sigma; }
    float GetAngularOffset() const { return _angleOffset; }
    float GetExInner() const { return _elEx1; }
    float GetExOuter() const { return _elEx2; }
    float GetTimeStep() const { return _timeStep; }
    float GetTime() const { return _time; }
    int GetNumStars() const { return _numStars; }
    int GetNumDust() const { return _numDust; }
    int GetNumH2() const { return _numH2; }
    Platform::Vector2 GetStarPos(int idx) const;

private:
    void InitStars(float sigma);
    void CountInBucket(const Star& s);
    // Semi-axes and tilt of the ellipse of radius r.
    void PlaceOnEllipse(Star& s, float r) const;

    std::unique_ptr<FastMath> _fastMath;
    float _elEx1, _elEx2;
    float _velInner, _velOuter;
    float _angleOffset;
    float _radCore, _radGalaxy, _radFarField;
    float _sigma;
    int _numStars, _numDust, _numH2;
    float _time = 0, _timeStep = 0;
    std::vector<Star> _pStars, _pDust, _pH2;
    std::array<int, NumberOfBuckets> _numberByRad{};
};

}  // namespace Spirane::Scripts::Galaxy::DenseWave
