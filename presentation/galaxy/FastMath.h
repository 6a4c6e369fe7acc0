#pragma once
#include <array>
#include <cmath>

namespace Spirane::Scripts::Galaxy::DenseWave {

// Table sine and cosine for the per-frame orbit positions, plus the small helpers of the model.
class FastMath {
public:
    static constexpr int Iterations = 10000;

    FastMath();

    float Sin(float v) const {
        const int i = Index(v);
        return i >= 0 ? _sin[size_t(i)] : -_sin[size_t(-i)];
    }
    float Cos(float v) const {
        const int i = Index(v);
        return i >= 0 ? _cos[size_t(i)] : _cos[size_t(-i)];
    }

    static float Sqr(float v) { return v * v; }
    // m + s x (sum of 12 uniform draws - 6): an approximately normal value.
    static float Nvzz(float m, float s);
    static float IntensityDisk(float r, float i0, float a);
    static float IntensityBulge(float r, float i0, float k);
    static float Intensity(float r, float r_bulge, float b, float a, float k);

private:
    // Index into the tables: truncation toward zero, then the remainder with the sign of v.
    // The orbit angles only grow, so a value beyond the integer range takes the slow road
    // rather than an undefined conversion; a value that is not a number reads the first entry.
    int Index(float v) const {
        const float q = v / _da;
        return std::abs(q) < 2.0e9f ? int(q) % Iterations : IndexBeyondIntegers(q);
    }
    static int IndexBeyondIntegers(float q);

    std::array<float, Iterations> _sin;
    std::array<float, Iterations> _cos;
    float _da = 0.0006283185f;
};

}  // namespace Spirane::Scripts::Galaxy::DenseWave
