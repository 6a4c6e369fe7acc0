#include "presentation/galaxy/ColorManager.h"

#include <algorithm>

#include "presentation/galaxy/BlackBodyColours.h"

namespace Spirane::Scripts::Galaxy::DenseWave {

ColorManager::ColorManager() {
    const float dt = (_t1 - _t0) / float(NumberOfColors);
    for (int i = 0; i < NumberOfColors; ++i) {
        const float t = _t0 + float(i) * dt;
        const Platform::Vector3 xyz =
            SpecRenderer::spectrum_to_xyz([t](float wavelength) { return SpecRenderer::bb_spectrum(wavelength, t); });
        const Platform::Vector3 rgb = SpecRenderer::norm_rgb(SpecRenderer::xyz_to_rgb(SpecRenderer::SMPTEsystem, xyz));
        _possibleColors[size_t(i)] = Platform::Color(rgb.x, rgb.y, rgb.z, 1.0f);
    }
}

const Platform::Color& ColorManager::ColorFromTemperature(float temp) const {
    // Clamped before the conversion, so that any temperature (even one that is not a number)
    // lands on the table.
    float at = (temp - 1000.0f) / 9000.0f * float(NumberOfColors);
    at = at >= 0.0f ? std::min(at, float(NumberOfColors - 1)) : 0.0f;
    return _possibleColors[size_t(at)];
}

}  // namespace Spirane::Scripts::Galaxy::DenseWave
