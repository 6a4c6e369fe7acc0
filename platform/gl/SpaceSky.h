#pragma once
// The deep-space sky of a "Skybox/Space" material: a cube map of its gradient, nebula clouds of
// layered noise, the glow, a distant body, its stars and the fog's haze at the horizon, painted
// once per look. Drawing it is a single texture read a pixel: on a software rasterizer, stars
// worked out per pixel cost as much as the rest of the sky.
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
    float starDensity = 0;  // the share of the star grid's cells holding a star
    // A distant planet: a lit disc with banded clouds and a thin haze at its rim, hiding the
    // stars and clouds behind it. No body when its size is 0.
    Color body, body2;
    float bodySize = 0, bodyYaw = 0, bodyPitch = 0;
    // The scene's fog hazing the horizon, its alpha how much the horizon takes of it; set by
    // the camera drawing the sky, not by the material.
    Color fog = Color(0, 0, 0, 0);
    bool operator==(const SpaceLook&) const = default;
};
SpaceLook SpaceLookOf(const Material& m);
// A colour of the sky's gradient: the material's, else the fallback.
Color SkyGradientColor(const Material& m, const char* name, const Color& fallback);

// The direction of the point (a, b) of a cube map's face (0 to 5: +x, -x, +y, -y, +z, -z), each
// from -1 to 1 along the face's s and t: the inverse of OpenGL's face selection.
Vector3 SpaceFaceDirection(int face, float a, float b);
// How much of the fog the sky takes in that direction: all at the horizon, none from a third up.
float HorizonHaze(const Vector3& direction, float fogStrength);

// One face of a cube of the look: size by size texels in the order OpenGL takes a cube map's,
// within a border of one texel that continues the sky past the face's edges, so that a face
// drawn on its own filters seamlessly into its neighbours (size + 2 texels a side). Alpha is how
// much of the stars shows through the body and the haze.
void PaintSpaceFace(const SpaceLook& look, int face, int size, std::vector<Color32>& out);

// The same face as drawn: the painting of PaintSpaceFace at cloudSize texels a side, filtered up
// to size, with the stars added where the body and the haze leave them (size + 2 texels a side,
// with the same border, alpha 1). Row by row into out, rows stride texels apart.
void PaintSpaceSkyFace(const SpaceLook& look, int face, int cloudSize, int size, Color32* out, size_t stride);

}  // namespace Platform::Gl::Detail
