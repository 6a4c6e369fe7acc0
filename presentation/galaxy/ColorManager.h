/*
 * Holds a table of colours that the constructor fills, so that a lookup only has to work out an
 * index.
 */
#pragma once
#include <array>

#include "platform/math/Math.h"

namespace Spirane::Scripts::Galaxy::DenseWave {

// Black-body colours from 1000 to 10000 K, computed once.
class ColorManager {
public:
    static constexpr int NumberOfColors = 200;

    ColorManager();

    const Platform::Color& ColorFromTemperature(float temp) const;
    const std::array<Platform::Color, NumberOfColors>& Colors() const { return _possibleColors; }

private:
    // ColorFromTemperature has this range written out as numbers, so both must change together.
    float _t0 = 1000, _t1 = 10000;
    std::array<Platform::Color, NumberOfColors> _possibleColors;
};

}  // namespace Spirane::Scripts::Galaxy::DenseWave
