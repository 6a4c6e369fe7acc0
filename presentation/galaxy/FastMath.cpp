/*
 * Precomputes the sines and cosines of 10000 angles, spaced _da apart and together spanning one
 * full turn, and works out random and brightness values for the galaxy model.
 */
#include "presentation/galaxy/FastMath.h"

#include <cmath>

#include "platform/math/Random.h"

namespace Spirane::Scripts::Galaxy::DenseWave {

FastMath::FastMath() {
    for (int i = 0; i < Iterations; ++i) {
        _sin[size_t(i)] = std::sin(float(i) * _da);
        _cos[size_t(i)] = std::cos(float(i) * _da);
    }
}

int FastMath::IndexBeyondIntegers(float q) {
    if (!std::isfinite(q)) return 0;
    // fmod keeps the sign of q and a size below Iterations, so the callers' negative-index
    // handling still applies.
    return int(std::fmod(std::trunc(double(q)), double(Iterations)));
}

float FastMath::Nvzz(float m, float s) {
    float sum = 0;
    for (int i = 0; i < 12; ++i) sum += Platform::Random::Value();
    return m + s * (sum - 6.0f);
}

float FastMath::IntensityBulge(float r, float i0, float k) { return i0 * std::exp(-k * std::pow(r, 0.25f)); }

float FastMath::IntensityDisk(float r, float i0, float a) { return i0 * std::exp(-r / a); }

float FastMath::Intensity(float r, float r_bulge, float b, float a, float k) {
    if (r < r_bulge) return IntensityBulge(r, b, k);
    // The disc starts from the bulge's value at r_bulge, so the two pieces meet without a jump.
    return IntensityDisk(r - r_bulge, IntensityBulge(r_bulge, b, k), a);
}

}  // namespace Spirane::Scripts::Galaxy::DenseWave
