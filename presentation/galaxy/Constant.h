#pragma once

namespace Spirane::Scripts::Galaxy::DenseWave {

// Units of the model: distances in parsec, times in years.
struct Constant {
    static constexpr float PC_TO_KM = 3.0856775e13f;
    static constexpr float SEC_PER_YEAR = 3.15576e7f;
};

}  // namespace Spirane::Scripts::Galaxy::DenseWave
