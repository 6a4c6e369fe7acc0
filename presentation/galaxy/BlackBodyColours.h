#pragma once
#include <functional>
#include <string>

#include "platform/math/Math.h"

namespace Spirane::Scripts::Galaxy::DenseWave {

// A display's primaries and white point in CIE xy.
struct colourSystem {
    std::string name;
    double xRed, yRed, xGreen, yGreen, xBlue, yBlue, xWhite, yWhite, gamma;
};

// Black-body colours: Planck's law weighed with the CIE 1931 colour matching functions and
// turned into a display's RGB.
class SpecRenderer {
public:
    static constexpr double IlluminantCX = 0.3101, IlluminantCY = 0.3162;
    static constexpr double IlluminantD65X = 0.3127, IlluminantD65Y = 0.3291;
    static constexpr double IlluminantEX = 1.0 / 3.0, IlluminantEY = 1.0 / 3.0;
    static constexpr double GAMMA_REC709 = 0;

    static const colourSystem NTSCsystem, EBUsystem, SMPTEsystem, HDTVsystem, CIEsystem, Rec709system;

    // Spectral radiance of a black body; wavelength in nanometres.
    static double bb_spectrum(float wavelength, float bbTemp);
    // Chromaticity (x, y, z) of a spectrum given as radiance by wavelength in nanometres.
    static Platform::Vector3 spectrum_to_xyz(const std::function<double(float)>& intensity);
    static Platform::Vector3 xyz_to_rgb(const colourSystem& cs, const Platform::Vector3& xyz);
    static Platform::Vector3 norm_rgb(const Platform::Vector3& rgb);
    // CIE 1976 u'v' to xy.
    static void upvp_to_xy(double up, double vp, double& xc, double& yc);
};

}  // namespace Spirane::Scripts::Galaxy::DenseWave
