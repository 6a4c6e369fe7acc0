#include "platform/gl/SpaceSky.h"

#include <algorithm>
#include <cmath>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

#include "platform/render/Material.h"

namespace Platform::Gl::Detail {

namespace {

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Vector3 Direction(float yawDegrees, float pitchDegrees) {
    const float yaw = glm::radians(yawDegrees), pitch = glm::radians(pitchDegrees);
    return Vector3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
}

// The planet seen as a sphere: a point of the disc maps to a point of its surface, whose
// clouds run in bands around the body's own axis and whose light falls off past the terminator.
struct Body {
    const SpaceLook& look;
    Vector3 at, right, up, sun;
    float tanRadius = 0;
    Body(const SpaceLook& l, const Vector3& sunward) : look(l), at(Direction(l.bodyYaw, l.bodyPitch)) {
        tanRadius = l.bodySize > 0 ? std::tan(glm::radians(l.bodySize)) : 0.0f;
        right = glm::normalize(glm::cross(std::abs(at.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0), at));
        up = glm::cross(at, right);
        // Lit from the glow's side but from over the viewer's shoulder, so that a player sees the
        // body mostly lit, its shadow away from the glow, wherever the two sit in the sky.
        sun = glm::normalize(sunward - at * 1.6f);
    }
    // Where the view crosses the disc, in units of its radius; false when it faces away.
    bool OnDisc(const Vector3& d, float& x, float& y) const {
        const float facing = glm::dot(d, at);
        if (tanRadius <= 0 || facing <= 0) return false;
        x = glm::dot(d, right) / (facing * tanRadius);
        y = glm::dot(d, up) / (facing * tanRadius);
        return true;
    }
    // A soft edge a few texels wide, so that the cube map's texels don't show as steps.
    float Edge(float r) const { return Smooth(1.0f, 1.0f - std::min(0.12f, 0.02f / tanRadius), r); }
    // How much of what lies behind the body shows through it in that direction.
    float Through(const Vector3& d) const {
        float x = 0, y = 0;
        if (!OnDisc(d, x, y)) return 1.0f;
        const float r2 = x * x + y * y;
        return r2 >= 1.0f ? 1.0f : 1.0f - Edge(std::sqrt(r2));
    }
    // Adds the body over c.
    void Paint(const Vector3& d, Color& c) const {
        float x = 0, y = 0;
        if (!OnDisc(d, x, y)) return;
        const float r2 = x * x + y * y, r = std::sqrt(r2);
        const float haze = std::exp(-std::max(r - 1.0f, 0.0f) * 10.0f);
        const Vector3 outward = r > 1e-6f ? (right * x + up * y) / r : Vector3(0.0f);
        const float lightAtRim = std::max(glm::dot(outward, sun), 0.0f);
        const Color atmosphere = look.body2 * (0.5f * haze * (0.25f + 0.75f * lightAtRim));
        if (r2 >= 1.0f) {
            c = c + atmosphere;
            return;
        }
        const float z = std::sqrt(1.0f - r2);
        const Vector3 surface = right * x + up * y - at * z;  // the normal of the near side, toward the eye
        const float lit = std::max(glm::dot(surface, sun), 0.0f);
        const Vector3 p = Vector3(x, y, z) * 2.5f + Vector3(look.seed * 3.1f);
        const float bands = stb_perlin_fbm_noise3(p.x * 0.3f, p.y * 3.0f + 0.6f * stb_perlin_noise3(p.x, p.y, p.z, 0, 0, 0),
                                                  p.z * 0.3f, 2.0f, 0.5f, 4) * 0.5f + 0.5f;
        const Color ground = Color::Lerp(look.body, look.body2, std::clamp(bands, 0.0f, 1.0f));
        // The haze over the whole edge band, as just outside it: a haze fading with the disc's
        // edge would leave a dark ring at the rim, stepped by the texels.
        const float edge = Edge(r);
        c = c * (1.0f - edge) + ground * ((0.08f + 0.92f * lit) * (0.7f + 0.3f * z) * edge) + atmosphere;
    }
};

// Star cells across the sky's radius: about a cell per two pixels of a 60 degree view at 720.
constexpr float c_starCells = 260.0f;

float Fract(float x) { return x - std::floor(x); }


float StarHash(const Vector3& cell) {
    const Vector3 p = Vector3(Fract(cell.x * 0.3183099f + 0.71f), Fract(cell.y * 0.3183099f + 0.113f),
                              Fract(cell.z * 0.3183099f + 0.419f)) * 17.0f;
    return Fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

// Where a direction meets a face of the cube, in the face's own (a, b); false when it points
// away from the face. The inverse of SpaceFaceDirection.
bool OnFace(int face, const Vector3& d, float& a, float& b) {
    const float along[6] = {d.x, -d.x, d.y, -d.y, d.z, -d.z};
    const float t = along[face];
    if (t <= 1e-6f) return false;
    switch (face) {
        case 0: a = -d.z, b = -d.y; break;
        case 1: a = d.z, b = -d.y; break;
        case 2: a = d.x, b = d.z; break;
        case 3: a = d.x, b = -d.z; break;
        case 4: a = d.x, b = -d.y; break;
        default: a = -d.x, b = -d.y; break;
    }
    a /= t;
    b /= t;
    return true;
}

// Adds the stars to a face painted size + 2 texels a side. Each star is worked out only at the
// texels around it, as the mean of four spots a texel: a star's core is about a texel wide, and
// a single spot would miss some stars and show others at full strength. The spots' mean is
// doubled, so that a star spread over its texels reads as bright as a star drawn per pixel.
template <typename Filtered>
void AddStars(const SpaceLook& look, int face, int size, const Filtered& filtered, Color32* out, size_t stride) {
    const int side = size + 2;
    const float margin = 12.0f / static_cast<float>(size);  // the border and a star's reach past it
    const auto texelOf = [size](float a) { return (a + 1.0f) * 0.5f * static_cast<float>(size) + 0.5f; };
    const auto spotOf = [size](float texel) { return (texel - 0.5f) / static_cast<float>(size) * 2.0f - 1.0f; };
    constexpr float c_spots[2] = {-0.25f, 0.25f};
    constexpr float c_core = 1.0f / 3.0f;  // a star's radius, in cells
    // The cells of the grid that the sky's sphere passes through on this face's side: columns
    // across the face, each walked outward along the face's axis.
    const int axis = face / 2, across = (axis + 1) % 3, up = (axis + 2) % 3;
    const bool positive = face % 2 == 0;
    const int radius = static_cast<int>(c_starCells);
    const float r2 = c_starCells * c_starCells;
    const auto nearest = [](int i) { return i <= 0 && i + 1 >= 0 ? 0.0f : static_cast<float>(std::min(i * i, (i + 1) * (i + 1))); };
    const auto farthest = [](int i) { return static_cast<float>(std::max(i * i, (i + 1) * (i + 1))); };
    for (int i = -radius - 1; i <= radius; ++i)
        for (int j = -radius - 1; j <= radius; ++j) {
            const float nearIJ = nearest(i) + nearest(j), farIJ = farthest(i) + farthest(j);
            if (nearIJ > r2) continue;
            const float lo = std::sqrt(std::max(0.0f, r2 - farIJ)), hi = std::sqrt(r2 - nearIJ);
            // Within the face, a cell lies no farther across than out along the axis.
            const float wide = static_cast<float>(std::max(std::abs(i), std::abs(j))) - 2.0f;
            if ((hi + 2.0f) * (1.0f + margin) < wide) continue;
            for (int k = std::max(0, static_cast<int>(lo) - 1); k <= static_cast<int>(hi) + 1; ++k) {
                if (static_cast<float>(k + 1) * (1.0f + margin) < wide) continue;
                const int w = positive ? k : -k - 1;
                if (nearIJ + nearest(w) > r2 || farIJ + farthest(w) < r2) continue;
                Vector3 cell;
                cell[axis] = static_cast<float>(w);
                cell[across] = static_cast<float>(i);
                cell[up] = static_cast<float>(j);
                const float hash = StarHash(cell);
                if (hash >= look.starDensity) continue;
                const float light = hash / look.starDensity;
                const Vector3 spot = cell + 0.5f + (Vector3(Fract(light * 113.17f), Fract(light * 271.31f), Fract(light * 197.93f)) - 0.5f) * 0.5f;
                // A spot off the sphere by its radius or more shows nowhere.
                if (std::abs(glm::length(spot) - c_starCells) >= c_core) continue;
                float a = 0, b = 0;
                if (!OnFace(face, spot, a, b) || std::abs(a) > 1.0f + margin || std::abs(b) > 1.0f + margin) continue;
                const Color tone = Color::Lerp(Color(0.65f, 0.75f, 1.0f, 0), Color(1.0f, 0.85f, 0.7f, 0), Fract(light * 331.71f)) *
                                   (0.25f + 1.2f * light * light * light);
                // The core's radius in texels there: texels shrink toward the face's corners.
                const float reachTexels = c_core / c_starCells * static_cast<float>(size) * 0.5f * (1.0f + a * a + b * b);
                const int reach = static_cast<int>(reachTexels + 1.5f);
                const float ca = texelOf(a), cb = texelOf(b);
                const int c0 = std::max(0, static_cast<int>(ca) - reach), c1 = std::min(side - 1, static_cast<int>(ca) + reach);
                const int r0 = std::max(0, static_cast<int>(cb) - reach), r1 = std::min(side - 1, static_cast<int>(cb) + reach);
                for (int row = r0; row <= r1; ++row)
                    for (int column = c0; column <= c1; ++column) {
                        // A texel's spots lie within a fifth of a cell of its centre.
                        const Vector3 centre = glm::normalize(SpaceFaceDirection(face, spotOf(static_cast<float>(column)),
                                                                                 spotOf(static_cast<float>(row)))) *
                                               c_starCells;
                        if (glm::length(centre - spot) >= c_core + 0.2f) continue;
                        float strength = 0;
                        for (float sy : c_spots)
                            for (float sx : c_spots) {
                                const Vector3 q = glm::normalize(SpaceFaceDirection(face, spotOf(static_cast<float>(column) + sx),
                                                                                    spotOf(static_cast<float>(row) + sy))) *
                                                  c_starCells;
                                if (glm::floor(q) != cell) continue;  // another cell's: its own star, if any
                                const float core = std::clamp(1.0f - glm::length(q - spot) / c_core, 0.0f, 1.0f);
                                strength += core * core;
                            }
                        if (strength <= 0) continue;
                        float c[4];
                        filtered(row, column, c);
                        Color32& texel = out[static_cast<size_t>(row) * stride + static_cast<size_t>(column)];
                        const Color added = ToColor(texel) + tone * (0.5f * strength * c[3]);
                        texel = ToColor32(Color(added.r, added.g, added.b, 1.0f));
                    }
            }
        }
}

}  // namespace

Color SkyGradientColor(const Material& m, const char* name, const Color& fallback) {
    return m.HasProperty(name) ? m.GetColor(name) : fallback;
}

SpaceLook SpaceLookOf(const Material& m) {
    SpaceLook look;
    auto color = [&m](const char* name) { return m.HasProperty(name) ? m.GetColor(name) : Color::Black(); };
    look.sky = SkyGradientColor(m, "_SkyColor", Color(0.25f, 0.45f, 0.85f, 1.0f));
    look.horizon = SkyGradientColor(m, "_HorizonColor", look.sky);
    look.ground = SkyGradientColor(m, "_GroundColor", look.horizon);
    look.tint = m.GetColor();
    look.nebula = color("_NebulaColor");
    look.nebula2 = m.HasProperty("_NebulaColor2") ? m.GetColor("_NebulaColor2") : look.nebula;
    look.glow = color("_GlowColor");
    look.nebulaStrength = std::clamp(m.GetFloat("_NebulaStrength"), 0.0f, 4.0f);
    look.glowSize = std::clamp(m.GetFloat("_GlowSize"), 0.0f, 90.0f);
    look.glowYaw = m.GetFloat("_GlowYaw");
    look.glowPitch = std::clamp(m.GetFloat("_GlowPitch"), -90.0f, 90.0f);
    look.seed = m.GetFloat("_Seed");
    look.starDensity = std::clamp(m.GetFloat("_StarDensity"), 0.0f, 1.0f);
    look.body = color("_BodyColor");
    look.body2 = m.HasProperty("_BodyColor2") ? m.GetColor("_BodyColor2") : look.body;
    look.bodySize = std::clamp(m.GetFloat("_BodySize"), 0.0f, 60.0f);
    look.bodyYaw = m.GetFloat("_BodyYaw");
    look.bodyPitch = std::clamp(m.GetFloat("_BodyPitch"), -90.0f, 90.0f);
    return look;
}

Vector3 SpaceFaceDirection(int face, float a, float b) {
    switch (face) {
        case 0: return Vector3(1, -b, -a);
        case 1: return Vector3(-1, -b, a);
        case 2: return Vector3(a, 1, b);
        case 3: return Vector3(a, -1, -b);
        case 4: return Vector3(a, -b, 1);
        default: return Vector3(-a, -b, -1);
    }
}

float HorizonHaze(const Vector3& d, float fogStrength) {
    return fogStrength * (1.0f - std::clamp(std::abs(d.y) * 3.0f, 0.0f, 1.0f));
}

void PaintSpaceFace(const SpaceLook& look, int face, int size, std::vector<Color32>& out) {
    const int side = size + 2;
    out.assign(static_cast<size_t>(side) * static_cast<size_t>(side), Color32{0, 0, 0, 255});
    const float pi = 3.14159265f;
    const Vector3 glowAt = Direction(look.glowYaw, look.glowPitch);
    // The glow's size is the angle at which it has faded to a tenth.
    const float spread = look.glowSize > 0 ? std::log(10.0f) / (1.0f - std::cos(look.glowSize * pi / 180.0f)) : 0.0f;
    // The clouds gather along a band across the sky, tilted by the seed.
    const float tilt = 0.35f + 0.1f * std::sin(look.seed);
    const Vector3 bandNormal = glm::normalize(Vector3(std::sin(tilt), std::cos(tilt), 0.3f * std::cos(look.seed)));
    const float s = look.seed * 17.31f;
    const Body body(look, spread > 0 ? glowAt : Vector3(0, 1, 0));
    const auto quantized = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    for (int row = 0; row < side; ++row) {
        const float b = (static_cast<float>(row) - 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
        for (int column = 0; column < side; ++column) {
            const float a = (static_cast<float>(column) - 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const Vector3 d = glm::normalize(SpaceFaceDirection(face, a, b));
            // The gradient as the sky's shader draws it for the other skies.
            const float up = std::pow(std::abs(d.y), 0.6f);
            const Color gradient = Color::Lerp(look.horizon, d.y >= 0 ? look.sky : look.ground, up);
            Color c(gradient.r * look.tint.r, gradient.g * look.tint.g, gradient.b * look.tint.b, 1.0f);
            if (look.nebulaStrength > 0) {
                const float clouds = stb_perlin_fbm_noise3(d.x * 1.7f + s, d.y * 1.7f, d.z * 1.7f - s, 2.0f, 0.5f, 5);
                const float veins = stb_perlin_ridge_noise3(d.x * 3.3f - s, d.y * 3.3f + s, d.z * 3.3f, 2.0f, 0.55f, 1.0f, 4);
                const float mixer = stb_perlin_noise3(d.x * 2.1f + 5.0f, d.y * 2.1f - s, d.z * 2.1f, 0, 0, 0) * 0.5f + 0.5f;
                const float across = glm::dot(d, bandNormal);
                const float band = std::exp(-4.0f * across * across);
                const float density = Smooth(-0.15f, 0.55f, clouds) * (0.35f + 0.65f * band) * (0.55f + 0.45f * veins);
                const Color tone = Color::Lerp(look.nebula, look.nebula2, std::clamp(mixer, 0.0f, 1.0f));
                c = c + tone * (density * look.nebulaStrength);
            }
            if (spread > 0) c = c + look.glow * (std::exp(-spread * (1.0f - glm::dot(d, glowAt))) * look.glow.a);
            body.Paint(d, c);
            // The sky's colour is clamped before the haze, as when the haze was mixed per pixel.
            const float haze = HorizonHaze(d, look.fog.a);
            c = Color::Lerp(Color(quantized(c.r), quantized(c.g), quantized(c.b), 1.0f), look.fog, haze);
            // The alpha is what the body and the haze leave of the stars drawn over the painting.
            const float stars = body.Through(d) * (1.0f - haze);
            out[static_cast<size_t>(row) * static_cast<size_t>(side) + static_cast<size_t>(column)] =
                ToColor32(Color(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                                std::clamp(stars, 0.0f, 1.0f)));
        }
    }
}

void PaintSpaceSkyFace(const SpaceLook& look, int face, int cloudSize, int size, Color32* out, size_t stride) {
    std::vector<Color32> clouds;
    PaintSpaceFace(look, face, cloudSize, clouds);
    const int cloudSide = cloudSize + 2, side = size + 2;
    // Where each texel's centre falls among the clouds' texels, as the clouds' own texture was
    // filtered when drawn: the two share their faces' edges.
    struct Tap {
        int at;
        float t;
    };
    std::vector<Tap> taps(static_cast<size_t>(side));
    const float scale = static_cast<float>(cloudSize) / static_cast<float>(size);
    for (int i = 0; i < side; ++i) {
        const float x = std::clamp((static_cast<float>(i) - 0.5f) * scale + 0.5f, 0.0f, static_cast<float>(cloudSide - 1));
        const int x0 = std::min(static_cast<int>(x), cloudSide - 2);
        taps[static_cast<size_t>(i)] = {x0, x - static_cast<float>(x0)};
    }
    // The clouds' colour and alpha (how much of the stars shows) at a texel.
    const auto filtered = [&](int row, int column, float (&c)[4]) {
        const Tap ty = taps[static_cast<size_t>(row)], tx = taps[static_cast<size_t>(column)];
        const Color32* p = clouds.data() + static_cast<size_t>(ty.at) * static_cast<size_t>(cloudSide) + static_cast<size_t>(tx.at);
        const Color32 &p00 = p[0], &p01 = p[1], &p10 = p[cloudSide], &p11 = p[cloudSide + 1];
        constexpr unsigned char Color32::*c_channels[4] = {&Color32::r, &Color32::g, &Color32::b, &Color32::a};
        for (int k = 0; k < 4; ++k) {
            const auto m = c_channels[k];
            const float top = static_cast<float>(p00.*m) + (static_cast<float>(p01.*m) - static_cast<float>(p00.*m)) * tx.t;
            const float bottom = static_cast<float>(p10.*m) + (static_cast<float>(p11.*m) - static_cast<float>(p10.*m)) * tx.t;
            c[k] = (top + (bottom - top) * ty.t) / 255.0f;
        }
    };
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            float c[4];
            filtered(row, column, c);
            out[static_cast<size_t>(row) * stride + static_cast<size_t>(column)] = ToColor32(Color(c[0], c[1], c[2], 1.0f));
        }
    if (look.starDensity > 0) AddStars(look, face, size, filtered, out, stride);
}

}  // namespace Platform::Gl::Detail
