/*
 * Tabulates the running integral of a brightness profile and its inverse, so that a position can
 * be looked up from a probability and the other way round. SetupRealistic stores the parameters
 * and builds both tables, and has to run before either lookup. Each table keeps its points with
 * the slope to the next one, and a lookup finds the interval and interpolates linearly.
 */
#include "presentation/galaxy/CumulativeDistributionFunction.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "presentation/galaxy/FastMath.h"

namespace Spirane::Scripts::Galaxy::DenseWave {

void CumulativeDistributionFunction::SetupRealistic(float I0, float k, float a, float RBulge, float min, float max,
                                                    int nSteps) {
    _fMin = min;
    _fMax = max;
    _nSteps = nSteps;
    _I0 = I0;
    _k = k;
    _a = a;
    _rBulge = RBulge;
    // Reads the parameters through this, so they have to be stored before BuildCDF evaluates the
    // function.
    _pDistFun = [this](float x) { return Intensity(x); };
    BuildCDF(_nSteps);
}

void CumulativeDistributionFunction::BuildCDF(int nSteps) {
    if (nSteps < 2) throw Platform::ArgumentOutOfRangeException("nSteps");
    const float h = (_fMax - _fMin) / float(nSteps);
    _vM1.clear();
    _vY1.clear();
    _vX1.clear();
    _vM2.clear();
    _vY2.clear();
    _vX2.clear();

    // Forward table by Simpson's rule over pairs of steps.
    _vX1.push_back(0);
    _vY1.push_back(0);
    float sum = 0;
    for (int i = 0; i < nSteps; i += 2) {
        const float x = _fMin + float(i) * h;
        sum += h / 3.0f * (_pDistFun(x) + 4.0f * _pDistFun(x + h) + _pDistFun(x + 2.0f * h));
        // The last entry of _vY1 is still the previous sum here, so this is the average slope over
        // the pair.
        _vM1.push_back((sum - _vY1.back()) / (2.0f * h));
        _vX1.push_back(_fMin + float(i + 2) * h);
        _vY1.push_back(sum);
    }
    // The last point has no next one; a slope of 0 keeps the arrays equally long.
    _vM1.push_back(0);
    const float total = _vY1.back();
    // Dividing by the total makes the last entry 1. The profile must have a positive integral over
    // the range.
    for (float& y : _vY1) y /= total;
    for (float& m : _vM1) m /= total;
    if (_vM1.size() != _vY1.size() || _vY1.size() != _vX1.size())
        throw Platform::ArgumentException("CumulativeDistributionFunction::BuildCDF: array size mismatch (1)!");

    // Inverse table at the probabilities j / nSteps.
    _vX2.push_back(0);
    _vY2.push_back(0);
    const float dp = 1.0f / float(nSteps);
    size_t idx = 0;
    for (int j = 1; j < nSteps; ++j) {
        // As p only rises, idx never has to go back. It stops where the next entry exceeds p, so
        // the slope divided by below is not 0.
        const float p = float(j) * dp;
        while (idx + 1 < _vY1.size() && _vY1[idx + 1] <= p) ++idx;
        const float value = _vX1[idx] + (p - _vY1[idx]) / _vM1[idx];
        _vM2.push_back((value - _vY2.back()) / dp);
        _vX2.push_back(p);
        _vY2.push_back(value);
    }
    _vM2.push_back(0);
    if (_vM2.size() != _vY2.size() || _vY2.size() != _vX2.size())
        throw Platform::ArgumentException("CumulativeDistributionFunction::BuildCDF: array size mismatch (1)!");
}

float CumulativeDistributionFunction::ValFromProb(float fVal) const {
    // The negated test also rejects a value that is not a number.
    if (!(fVal >= 0.0f && fVal <= 1.0f)) throw Platform::ArgumentOutOfRangeException("fVal");
    const int count = int(_vY2.size());
    const float h = 1.0f / float(count);
    // A probability of 1 would index one past the end. With 4 entries, 0.3 falls in interval 1,
    // 0.05 beyond its start.
    const int i = std::min(int(fVal / h), count - 1);
    return _vY2[size_t(i)] + (fVal - float(i) * h) * _vM2[size_t(i)];
}

float CumulativeDistributionFunction::ProbFromVal(float fVal) const {
    if (!(fVal >= _fMin && fVal <= _fMax)) throw Platform::ArgumentOutOfRangeException("fVal");
    // A forward interval spans two integration steps, hence the factor of 2.
    const float h = 2.0f * (_fMax - _fMin) / float(_nSteps);
    const int i = std::min(int((fVal - _fMin) / h), int(_vY1.size()) - 1);
    return _vY1[size_t(i)] + (fVal - _fMin - h * float(i)) * _vM1[size_t(i)];
}

float CumulativeDistributionFunction::Intensity(float x) const {
    // The order differs from SetupRealistic's, and as all are floats a mix-up would still compile.
    return FastMath::Intensity(x, _rBulge, _I0, _a, _k);
}

float CumulativeDistributionFunction::IntensityBulge(float R, float I0, float k) {
    return FastMath::IntensityBulge(R, I0, k);
}

float CumulativeDistributionFunction::IntensityDisc(float R, float I0, float a) {
    return FastMath::IntensityDisk(R, I0, a);
}

}  // namespace Spirane::Scripts::Galaxy::DenseWave
