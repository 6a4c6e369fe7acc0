/*
 * Turns a spectrum into a display colour in separate steps. A caller passes bb_spectrum, bound to
 * a temperature, to spectrum_to_xyz, gives the resulting chromaticity to xyz_to_rgb with one of
 * the colour systems, and scales the outcome with norm_rgb. Absolute brightness is lost on the
 * way, since both the chromaticity and the final scaling keep only ratios. The methods hold no
 * state, and the RGB stays linear: no gamma is applied here.
 */
#include "presentation/galaxy/BlackBodyColours.h"

#include <algorithm>
#include <cmath>

namespace Spirane::Scripts::Galaxy::DenseWave {

namespace {

// The CIE 1931 2-degree standard colorimetric observer: colour matching functions x, y, z (bar)
// from 380 to 780 nm in steps of 5 nm, rounded to four decimals. Source: the CIE's published
// tables (CIE 15:2004 "Colorimetry", and ISO/CIE 11664-1 "CIE standard colorimetric observers").
constexpr double c_colourMatch[81][3] = {
    {0.0014, 0.0000, 0.0065},  // 380 nm
    {0.0022, 0.0001, 0.0105},
    {0.0042, 0.0001, 0.0201},
    {0.0076, 0.0002, 0.0362},
    {0.0143, 0.0004, 0.0679},
    {0.0232, 0.0006, 0.1102},
    {0.0435, 0.0012, 0.2074},
    {0.0776, 0.0022, 0.3713},
    {0.1344, 0.0040, 0.6456},
    {0.2148, 0.0073, 1.0391},
    {0.2839, 0.0116, 1.3856},  // 430 nm
    {0.3285, 0.0168, 1.6230},
    {0.3483, 0.0230, 1.7471},
    {0.3481, 0.0298, 1.7826},
    {0.3362, 0.0380, 1.7721},
    {0.3187, 0.0480, 1.7441},
    {0.2908, 0.0600, 1.6692},
    {0.2511, 0.0739, 1.5281},
    {0.1954, 0.0910, 1.2876},
    {0.1421, 0.1126, 1.0419},
    {0.0956, 0.1390, 0.8130},  // 480 nm
    {0.0580, 0.1693, 0.6162},
    {0.0320, 0.2080, 0.4652},
    {0.0147, 0.2586, 0.3533},
    {0.0049, 0.3230, 0.2720},
    {0.0024, 0.4073, 0.2123},
    {0.0093, 0.5030, 0.1582},
    {0.0291, 0.6082, 0.1117},
    {0.0633, 0.7100, 0.0782},
    {0.1096, 0.7932, 0.0573},
    {0.1655, 0.8620, 0.0422},  // 530 nm
    {0.2257, 0.9149, 0.0298},
    {0.2904, 0.9540, 0.0203},
    {0.3597, 0.9803, 0.0134},
    {0.4334, 0.9950, 0.0087},
    {0.5121, 1.0000, 0.0057},
    {0.5945, 0.9950, 0.0039},
    {0.6784, 0.9786, 0.0027},
    {0.7621, 0.9520, 0.0021},
    {0.8425, 0.9154, 0.0018},
    {0.9163, 0.8700, 0.0017},  // 580 nm
    {0.9786, 0.8163, 0.0014},
    {1.0263, 0.7570, 0.0011},
    {1.0567, 0.6949, 0.0010},
    {1.0622, 0.6310, 0.0008},
    {1.0456, 0.5668, 0.0006},
    {1.0026, 0.5030, 0.0003},
    {0.9384, 0.4412, 0.0002},
    {0.8544, 0.3810, 0.0002},
    {0.7514, 0.3210, 0.0001},
    {0.6424, 0.2650, 0.0000},  // 630 nm
    {0.5419, 0.2170, 0.0000},
    {0.4479, 0.1750, 0.0000},
    {0.3608, 0.1382, 0.0000},
    {0.2835, 0.1070, 0.0000},
    {0.2187, 0.0816, 0.0000},
    {0.1649, 0.0610, 0.0000},
    {0.1212, 0.0446, 0.0000},
    {0.0874, 0.0320, 0.0000},
    {0.0636, 0.0232, 0.0000},
    {0.0468, 0.0170, 0.0000},  // 680 nm
    {0.0329, 0.0119, 0.0000},
    {0.0227, 0.0082, 0.0000},
    {0.0158, 0.0057, 0.0000},
    {0.0114, 0.0041, 0.0000},
    {0.0081, 0.0029, 0.0000},
    {0.0058, 0.0021, 0.0000},
    {0.0041, 0.0015, 0.0000},
    {0.0029, 0.0010, 0.0000},
    {0.0020, 0.0007, 0.0000},
    {0.0014, 0.0005, 0.0000},  // 730 nm
    {0.0010, 0.0004, 0.0000},
    {0.0007, 0.0002, 0.0000},
    {0.0005, 0.0002, 0.0000},
    {0.0003, 0.0001, 0.0000},
    {0.0002, 0.0001, 0.0000},
    {0.0002, 0.0001, 0.0000},
    {0.0001, 0.0000, 0.0000},
    {0.0001, 0.0000, 0.0000},
    {0.0001, 0.0000, 0.0000},
    {0.0000, 0.0000, 0.0000},  // 780 nm
};

}  // namespace

// The values are positional: name, then x and y of red, green, blue and the white point, then
// gamma. Swapping two of the numbers still compiles but changes the colours.
const colourSystem SpecRenderer::NTSCsystem{"NTSC", 0.67, 0.33, 0.21, 0.71, 0.14, 0.08,
                                            IlluminantCX, IlluminantCY, GAMMA_REC709};
const colourSystem SpecRenderer::EBUsystem{"EBU (PAL/SECAM)", 0.64, 0.33, 0.29, 0.60, 0.15, 0.06,
                                           IlluminantD65X, IlluminantD65Y, GAMMA_REC709};
const colourSystem SpecRenderer::SMPTEsystem{"SMPTE", 0.63, 0.34, 0.31, 0.595, 0.155, 0.07,
                                             IlluminantD65X, IlluminantD65Y, GAMMA_REC709};
const colourSystem SpecRenderer::HDTVsystem{"HDTV", 0.67, 0.33, 0.21, 0.71, 0.15, 0.06,
                                            IlluminantD65X, IlluminantD65Y, GAMMA_REC709};
const colourSystem SpecRenderer::CIEsystem{"CIE", 0.7355, 0.2645, 0.2658, 0.7243, 0.1669, 0.0085,
                                           IlluminantEX, IlluminantEY, GAMMA_REC709};
const colourSystem SpecRenderer::Rec709system{"CIE REC 709", 0.64, 0.33, 0.30, 0.60, 0.15, 0.06,
                                              IlluminantD65X, IlluminantD65Y, GAMMA_REC709};

// The wavelength is converted to metres because both constants of Planck's law are in SI units. At
// 500 nm and 5000 K the exponent is 0.014388 / 0.0025, about 5.76. Near 0 K the exponential
// overflows to infinity and the result becomes 0.
double SpecRenderer::bb_spectrum(float wavelength, float bbTemp) {
    const double wlm = double(wavelength) * 1e-9;
    return 3.74183e-16 * std::pow(wlm, -5.0) / (std::exp(0.014388 / (wlm * double(bbTemp))) - 1.0);
}

Platform::Vector3 SpecRenderer::spectrum_to_xyz(const std::function<double(float)>& intensity) {
    double X = 0, Y = 0, Z = 0;
    for (int i = 0; i < 81; ++i) {
        // The sample points must match the rows of the table: row 0 is 380 nm and row 80 is 780
        // nm. A change to either needs the other.
        const double me = intensity(380.0f + 5.0f * float(i));
        X += me * c_colourMatch[i][0];
        Y += me * c_colourMatch[i][1];
        Z += me * c_colourMatch[i][2];
    }
    // The step width of 5 nm is not multiplied in, because it would cancel in this division. The
    // three results add up to 1.
    const double sum = X + Y + Z;
    // Written as a negation so that a sum that is not a number is caught as well as a sum of 0; a
    // spectrum without light gives the zero vector.
    if (!(sum > 0)) return Platform::Vector3(0.0f);
    return Platform::Vector3(float(X / sum), float(Y / sum), float(Z / sum));
}

Platform::Vector3 SpecRenderer::xyz_to_rgb(const colourSystem& cs, const Platform::Vector3& xyz) {
    // Chromaticities add up to 1, so z follows from x and y: the SMPTE red has 1 - (0.63 + 0.34) =
    // 0.03.
    const double xr = cs.xRed, yr = cs.yRed, zr = 1 - (xr + yr);
    const double xg = cs.xGreen, yg = cs.yGreen, zg = 1 - (xg + yg);
    const double xb = cs.xBlue, yb = cs.yBlue, zb = 1 - (xb + yb);
    const double xw = cs.xWhite, yw = cs.yWhite, zw = 1 - (xw + yw);
    // The rows of the XYZ-to-RGB matrix, each scaled so that the white point gives equal RGB.
    double rx = yg * zb - yb * zg, ry = xb * zg - xg * zb, rz = xg * yb - xb * yg;
    // Each row is the cross product of the other two primaries and so gives 0 for both of them:
    // the green row responds to neither red nor blue.
    double gx = yb * zr - yr * zb, gy = xr * zb - xb * zr, gz = xb * yr - xr * yb;
    double bx = yr * zg - yg * zr, by = xg * zr - xr * zg, bz = xr * yg - xg * yr;
    // What each row gives for the white point at a luminance of 1, hence the division by yw.
    // Dividing the rows by these turns that white into (1, 1, 1). The white point's y must not be
    // 0, and the primaries must not lie on one line.
    const double rw = (rx * xw + ry * yw + rz * zw) / yw;
    const double gw = (gx * xw + gy * yw + gz * zw) / yw;
    const double bw = (bx * xw + by * yw + bz * zw) / yw;
    rx /= rw, ry /= rw, rz /= rw;
    gx /= gw, gy /= gw, gz /= gw;
    bx /= bw, by /= bw, bz /= bw;
    const double x = xyz.x, y = xyz.y, z = xyz.z;
    // A colour outside the triangle of the primaries comes out with a negative channel, and
    // norm_rgb does not clip it.
    return Platform::Vector3(float(rx * x + ry * y + rz * z), float(gx * x + gy * y + gz * z),
                             float(bx * x + by * y + bz * z));
}

// Scales the largest channel to 1 and keeps the ratios: (0.2, 0.4, 0.1) becomes (0.5, 1, 0.25).
// Without a positive channel the input is returned as it is, which avoids dividing by 0.
Platform::Vector3 SpecRenderer::norm_rgb(const Platform::Vector3& rgb) {
    const float greatest = std::max({rgb.x, rgb.y, rgb.z});
    return greatest > 0 ? rgb / greatest : rgb;
}

// For u' = 0.1978 and v' = 0.4683 the divisor is about 5.694, which gives x = 0.3126 and y =
// 0.3290, close to D65. The caller must keep the divisor away from 0.
void SpecRenderer::upvp_to_xy(double up, double vp, double& xc, double& yc) {
    const double d = 6 * up - 16 * vp + 12;
    xc = 9 * up / d;
    yc = 4 * vp / d;
}

}  // namespace Spirane::Scripts::Galaxy::DenseWave
