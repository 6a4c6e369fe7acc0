#pragma once
#include <array>

namespace Spirane::Scripts::Galaxy::DenseWave {

// Table sine and cosine for the per-frame orbit positions, plus the small helpers of the model.
class FastMath {
public:
    static constexpr int Iterations = 10000;

    FastMath();

    float Sin(float v) const;
    float Cos(float v) const;

    static float Sqr(float v) { return v * v; }
    // m + s x (sum of 12 uniform draws - 6): an approximately normal value.
    static float Nvzz(float m, float s);
    static float IntensityDisk(float r, float i0, float a);
    static float IntensityBulge(float r, float i0, float k);
    static float Intensity(float r, float r_bulge, float b, float a, float k);

private:
    // Index into the tables, signed like v; |index| < Iterations.
    int Index(float v) const;

    std::array<float, Iterations> _sin;
    std::array<float, Iterations> _cos;
    float _da = 0.0006283185f;
};

}  // namespace Spirane::Scripts::Galaxy::DenseWave
