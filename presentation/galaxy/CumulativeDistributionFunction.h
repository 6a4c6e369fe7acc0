#pragma once
#include <functional>
#include <vector>

namespace Spirane::Scripts::Galaxy::DenseWave {

// The radial brightness of the galaxy (a bulge and a disc) as a cumulative distribution, with
// its inverse, so that uniform draws give radii distributed like the light.
class CumulativeDistributionFunction {
public:
    void SetupRealistic(float I0, float k, float a, float RBulge, float min, float max, int nSteps);

    // Radius for a probability in [0, 1].
    float ValFromProb(float fVal) const;
    // Probability for a radius in [min, max].
    float ProbFromVal(float fVal) const;

    float Intensity(float x) const;
    static float IntensityBulge(float R, float I0, float k);
    static float IntensityDisc(float R, float I0, float a);

    // The tables, for inspection.
    const std::vector<float>& ForwardValues() const { return _vX1; }
    const std::vector<float>& ForwardProbabilities() const { return _vY1; }
    const std::vector<float>& InverseValues() const { return _vY2; }
    const std::vector<float>& InverseProbabilities() const { return _vX2; }

private:
    void BuildCDF(int nSteps);

    std::function<float(float)> _pDistFun;
    float _fMin = 0, _fMax = 0, _fWidth = 0;
    int _nSteps = 0;
    float _I0 = 0, _k = 0, _a = 0, _rBulge = 0;
    std::vector<float> _vM1, _vY1, _vX1;  // forward: slopes, cumulative values, abscissae
    std::vector<float> _vM2, _vY2, _vX2;  // inverse: slopes, values, probabilities
};

}  // namespace Spirane::Scripts::Galaxy::DenseWave
