#pragma once
// The deep-space sky of a "Skybox/Space" material: a cube map of its gradient, nebula clouds of
// layered noise and the glow of a distant body, painted once per look; stars are drawn by the
// sky's shader itself, so they stay sharp at any size.
#include <vector>

#include "platform/math/Math.h"

namespace Platform {
class Material;
}

namespace Platform::Gl::Detail {

struct SpaceLook {
    Color sky, horizon, ground, tint;  // the gradient from the zenith to the nadir, times the tint
    Color nebula, nebula2, glow;
    float nebulaStrength = 0, glowSize = 0, glowYaw = 0, glowPitch = 0, seed = 0;
    // A distant planet: a lit disc with banded clouds and a thin haze at its rim, hiding the
    // stars and clouds behind it. No body when its size is 0.
    Color body, body2;
    float bodySize = 0, bodyYaw = 0, bodyPitch = 0;
    bool operator==(const SpaceLook&) const = default;
};
SpaceLook SpaceLookOf(const Material& m);
// A colour of the sky's gradient: the material's, else the fallback.
Color SkyGradientColor(const Material& m, const char* name, const Color& fallback);

// One face of a cube map of the look (0 to 5: +x, -x, +y, -y, +z, -z), size by size texels
// in the order OpenGL takes them. Alpha is how much of what lies behind shows through: 255
// except on the body.
void PaintSpaceFace(const SpaceLook& look, int face, int size, std::vector<Color32>& out);

}  // namespace Platform::Gl::Detail
