/*
 * Generates the game's surface textures and meshes from formulas with fixed seeds, and checks
 * stored copies against them. A surface is a function from a point of the unit square to colour
 * and height; AddSurface samples it into a colour image and a normal image. A mesh is built up in
 * a Model, mostly through Loft and Plate, which hand polygons to Face or SmoothTriangle; Finish
 * must follow the last smooth triangle, and MeshFile then writes the result as JSON text. MakeAll
 * gathers everything in memory without touching the disk, and Drift makes the same set again and
 * compares it, within small tolerances, with the files in a folder.
 */
#include "tools/make-art/Art.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

// The noise functions themselves are built into the platform library, which every tool links.
#include <stb/stb_perlin.h>

#include "platform/math/Math.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Texture.h"

namespace Art {

namespace {

namespace fs = std::filesystem;
using glm::vec2;
using glm::vec3;
using Json = nlohmann::json;

constexpr float c_pi = 3.14159265f;

// The edges must differ, as their difference is the divisor. With edges 0 and 0.035, an x of
// 0.0175 gives t = 0.5 and a result of 0.5; outside the edges the result stays at 0 or 1.
float Smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Unsigned arithmetic wraps by definition, so the same cell and seed give the same value on every
// platform. Changing a constant here moves the points and tones of every surface that uses it.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}
// Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at least 0 and
// never rounds up to 1. For example, 0x80000000 gives 0.5.
float Unit(uint32_t h) { return static_cast<float>(h >> 8) / static_cast<float>(1u << 24); }

// ---------------------------------------------------------------------------------------------
// Surfaces: tileable fields over the unit square, so that a texture repeats without seams.

constexpr int c_textureSize = 256;

// Fractal noise, about -1..1; each octave wraps at its own whole frequency.
float Fbm(float u, float v, int frequency, int octaves, float layer, float gain = 0.5f) {
    float sum = 0, amplitude = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // The frequency doubles with each octave: 16 with three octaves gives 16, 32 and 64. The
        // noise function wraps properly only at powers of two up to 256, hence the cap and the
        // need to start from a power of two.
        const int f = std::min(frequency << o, 256);
        sum += amplitude * stb_perlin_noise3(u * static_cast<float>(f), v * static_cast<float>(f),
                                             layer + static_cast<float>(o) * 3.7f, f, f, 0);
        norm += amplitude;
        amplitude *= gain;
    }
    // Dividing by the summed weights keeps the range the same for any octave count. Three octaves
    // at gain 0.5 weigh 1 + 0.5 + 0.25 = 1.75.
    return sum / norm;
}

// Cells around scattered points on an n by n wrapping grid: the distances to the nearest and the
// second nearest point (in cells), and which point is nearest.
struct Cells {
    // Works as infinity: no point in the searched 3 by 3 block can be more than about 2.6 cells
    // away. The difference f2 - f1 falls to 0 on the border between two cells, which is how the
    // surfaces find their cracks.
    float f1 = 9, f2 = 9;
    uint32_t id = 0;
};
Cells Worley(float u, float v, int n, uint32_t seed) {
    const float x = u * static_cast<float>(n), y = v * static_cast<float>(n);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    Cells c;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            // The hash takes the wrapped cell but the position below keeps the unwrapped one, so a
            // neighbour across the border is the same point seen one tile over. With n = 4, gx =
            // -1 wraps to 3. The second modulo is needed because % keeps the sign in C++.
            const auto wx = static_cast<uint32_t>((gx % n + n) % n), wy = static_cast<uint32_t>((gy % n + n) % n);
            const uint32_t h = Hash(wx, wy, seed);
            // Points stay between 0.15 and 0.85 of their cell, so two of them never touch across a
            // border. The y offset hashes the first hash again, so that it does not follow x.
            const float px = static_cast<float>(gx) + 0.15f + 0.7f * Unit(h);
            const float py = static_cast<float>(gy) + 0.15f + 0.7f * Unit(Hash(h, wy, seed + 1));
            const float d = std::hypot(px - x, py - y);
            if (d < c.f1) {
                // The old nearest point moves down to second place before it is replaced; without
                // this f2 would miss it.
                c.f2 = c.f1;
                c.f1 = d;
                c.id = h;
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    return c;
}

struct Sample {
    Platform::Color albedo;
    // Only differences between neighbouring pixels are used, so the height may leave 0..1 and its
    // zero level does not matter.
    float height = 0;
};
using Surface = std::function<Sample(float u, float v)>;

// Base noise gives the broad shape, and cracks and pits both darken the colour and lower the
// height, so shading and relief agree. With the noises at 0, a full crack takes grey from 0.8 to
// 0.8 * 0.65 = 0.52. A positive tone warms the colour by raising red and lowering blue.
Sample Rock(float u, float v) {
    const float base = Fbm(u, v, 4, 6, 1.3f);
    const float detail = Fbm(u, v, 16, 3, 9.1f);
    // Thin, broken cracks: cell edges warped by noise and only where another noise lets them.
    const float wu = u + 0.06f * Fbm(u, v, 4, 4, 7.0f), wv = v + 0.06f * Fbm(u, v, 4, 4, 8.0f);
    const Cells cells = Worley(wu, wv, 4, 11);
    const float broken = Smoothstep(-0.1f, 0.2f, Fbm(u, v, 8, 3, 21.0f));
    // A crack is full where the two nearest points are equally far and gone once they differ by
    // 0.035 cells; the broken factor then erases stretches of it.
    const float crack = (1.0f - Smoothstep(0.0f, 0.035f, cells.f2 - cells.f1)) * broken;
    const float pits = Smoothstep(0.25f, 0.55f, Fbm(u, v, 16, 2, 14.0f));
    const float tone = Fbm(u, v, 2, 2, 5.0f);
    const float grey = (0.8f + 0.4f * base + 0.08f * detail) * (1.0f - 0.35f * crack) * (1.0f - 0.15f * pits);
    Sample s;
    s.albedo = Platform::Color(grey * (1.0f + 0.06f * tone), grey, grey * (1.0f - 0.06f * tone), 1);
    s.height = 0.5f + 0.8f * base + 0.25f * detail - 0.35f * crack - 0.15f * pits;
    return s;
}

Sample Ice(float u, float v) {
    const Cells cells = Worley(u + 0.02f * Fbm(u, v, 8, 2, 2.0f), v, 4, 23);
    const float crack = 1.0f - Smoothstep(0.0f, 0.035f, cells.f2 - cells.f1);
    const float streak = Fbm(u, v * 0.25f + u * 0.1f, 8, 4, 2.2f);  // frost drawn out along u
    // One value for the whole cell, from -0.5 to 0.5, so each plate differs slightly from its
    // neighbours: up to 3% in brightness and 0.05 in height.
    const float plate = Unit(cells.id) - 0.5f;
    const float frost = 0.5f + 0.5f * streak;
    Platform::Color c = Platform::Color::Lerp(Platform::Color(0.97f, 0.99f, 1.0f, 1), Platform::Color(0.72f, 0.84f, 0.96f, 1), frost);
    c = Platform::Color::Lerp(c, Platform::Color(0.62f, 0.78f, 0.94f, 1), crack * 0.45f) * (1.0f + 0.06f * plate);
    Sample s;
    s.albedo = Platform::Color(c.r, c.g, c.b, 1);
    s.height = 0.5f + 0.1f * plate + 0.2f * streak - 0.3f * crack;
    return s;
}

Sample Panels(float u, float v) {
    constexpr int c_grid = 4;
    const float x = u * c_grid, y = v * c_grid;
    // The modulo brings u or v of exactly 1 back to the first panel. One hash for each panel
    // decides its split and its height, so both stay constant across it.
    const auto px = static_cast<uint32_t>(std::floor(x)) % c_grid, py = static_cast<uint32_t>(std::floor(y)) % c_grid;
    const uint32_t h = Hash(px, py, 31);
    float lx = x - std::floor(x), ly = y - std::floor(y);
    // Some panels are split in two along one side.
    if (Unit(h) < 0.35f) lx = std::fmod(lx * 2.0f, 1.0f);
    else if (Unit(h) < 0.6f) ly = std::fmod(ly * 2.0f, 1.0f);
    // The distance to the nearest border, in panel units. A split runs its coordinate through 0..1
    // twice (0.6 becomes 1.2, then 0.2), so each half gets its own seam and its own rivets from
    // the same lines.
    const float edge = std::min(std::min(lx, 1.0f - lx), std::min(ly, 1.0f - ly));
    const float seam = 1.0f - Smoothstep(0.012f, 0.03f, edge);
    // Folding both coordinates about the middle lays the four corners over each other, so one
    // distance test draws four rivets, each 0.07 in from both borders.
    const float rx = std::min(lx, 1.0f - lx) - 0.07f, ry = std::min(ly, 1.0f - ly) - 0.07f;
    const float rivet = 1.0f - Smoothstep(0.012f, 0.022f, std::hypot(rx, ry));
    const float grime = Fbm(u, v, 8, 4, 4.4f);
    const float brushed = Fbm(u * 0.1f, v, 64, 1, 6.6f);
    // The tone comes from a second hash, so a panel's brightness is not tied to whether it is
    // split.
    const float grey = (0.82f + 0.12f * (Unit(Hash(h, 1, 2)) - 0.5f) + 0.08f * grime + 0.03f * brushed) *
                           (1.0f - 0.55f * seam) +
                       0.12f * rivet;
    Sample s;
    s.albedo = Platform::Color(grey, grey, grey * 1.02f, 1);
    s.height = 0.55f + 0.05f * Unit(h) - 0.5f * seam + 0.3f * rivet + 0.02f * brushed;
    return s;
}

Sample Goo(float u, float v) {
    const Cells cells = Worley(u + 0.05f * Fbm(u, v, 4, 3, 3.0f), v + 0.05f * Fbm(u, v, 4, 3, 3.5f), 6, 41);
    // The clamp ends each blob 0.62 cells from its point and keeps the square root below from
    // going negative. The profile is a half circle: r = 0.6 gives a blob height of 0.8.
    const float r = std::clamp(cells.f1 / 0.62f, 0.0f, 1.0f);
    const float blob = std::sqrt(1.0f - r * r);
    const float slime = Fbm(u, v, 4, 4, 12.0f);
    const float grey = 0.62f + 0.3f * blob + 0.08f * slime;
    Sample s;
    s.albedo = Platform::Color(grey * 0.98f, grey, grey * 0.96f, 1);
    s.height = 0.3f + 0.6f * blob + 0.1f * slime;
    return s;
}

Sample Lava(float u, float v) {
    const float wu = u + 0.04f * Fbm(u, v, 4, 3, 17.0f), wv = v + 0.04f * Fbm(u, v, 4, 3, 18.0f);
    const Cells cells = Worley(wu, wv, 5, 53);
    const float crack = 1.0f - Smoothstep(0.0f, 0.12f, cells.f2 - cells.f1);
    const float crust = Fbm(u, v, 8, 5, 19.0f);
    const float grey = 0.2f + 0.12f * crust;
    // Squaring keeps the yellow to the middle of a crack. At crack = 0.5 the hot colour is only a
    // quarter of the way from orange to yellow, while the line that mixes it with the crust is
    // already half way.
    const Platform::Color hot = Platform::Color::Lerp(Platform::Color(0.95f, 0.3f, 0.04f, 1), Platform::Color(1.0f, 0.85f, 0.35f, 1), crack * crack);
    Sample s;
    s.albedo = Platform::Color::Lerp(Platform::Color(grey, grey * 0.9f, grey * 0.85f, 1), hot, crack);
    s.albedo.a = 1;
    s.height = 0.6f + 0.25f * crust - 0.6f * crack;
    return s;
}

// Expects exactly c_textureSize squared pixels, in rows, and returns the encoded file as raw bytes
// in a string.
std::string Png(const std::vector<Platform::Color32>& pixels) {
    Platform::Texture t(c_textureSize, c_textureSize, Platform::TextureFormat::RGB24, false);
    t.SetPixels32(pixels);
    const std::vector<uint8_t> bytes = t.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// The colour texture and its normal detail (x right along u, y up along v, z out; 0.5 is flat).
void AddSurface(std::vector<File>& out, const std::string& name, const Surface& surface, float bumpiness) {
    const int n = c_textureSize;
    std::vector<Platform::Color32> albedo(static_cast<size_t>(n) * n);
    std::vector<float> height(albedo.size());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples are taken at pixel centres, from 0.5 / 256 to 255.5 / 256, so the last
            // column does not repeat the first when the texture is tiled.
            const Sample s = surface((static_cast<float>(x) + 0.5f) / n, (static_cast<float>(y) + 0.5f) / n);
            const size_t i = static_cast<size_t>(y) * n + x;
            albedo[i] = Platform::ToColor32(Platform::Color(std::clamp(s.albedo.r, 0.0f, 1.0f), std::clamp(s.albedo.g, 0.0f, 1.0f),
                                                            std::clamp(s.albedo.b, 0.0f, 1.0f), 1.0f));
            height[i] = s.height;
        }
    // A second pass, because a normal needs the heights on both sides of its pixel, and all of
    // them must exist first.
    std::vector<Platform::Color32> normals(albedo.size());
    // Neighbours wrap around the border, as the texture does: column -1 reads column 255. Adding n
    // once is enough for steps of one pixel.
    auto at = [&](int x, int y) { return height[static_cast<size_t>((y + n) % n) * n + static_cast<size_t>((x + n) % n)]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Where the height rises to the right the normal leans left, hence the minus signs
            // below. A difference of 0.1 with a bumpiness of 10 gives dx = 1 and a normal of about
            // (-0.71, 0, 0.71), stored as (0.15, 0.5, 0.85).
            const float dx = (at(x + 1, y) - at(x - 1, y)) * bumpiness, dy = (at(x, y + 1) - at(x, y - 1)) * bumpiness;
            const vec3 normal = glm::normalize(vec3(-dx, -dy, 1.0f)) * 0.5f + 0.5f;
            normals[static_cast<size_t>(y) * n + x] = Platform::ToColor32(Platform::Color(normal.x, normal.y, normal.z, 1.0f));
        }
    out.push_back({"Surfaces/" + name + ".png", Png(albedo)});
    out.push_back({"Surfaces/" + name + "Normal.png", Png(normals)});
}

// ---------------------------------------------------------------------------------------------
// Meshes, wound as the engine's are: clockwise seen from the side the normals point to.

struct Model {
    // Positions, normals, uvs and smooth flags run in parallel and must grow together, which Add
    // sees to. Each part is one submesh: a list of indices into them, three for a triangle.
    std::vector<vec3> positions, normals;
    std::vector<vec2> uvs;
    std::vector<bool> smooth;  // normals summed from the faces around, made unit at the end
    std::vector<std::vector<int>> parts;

    explicit Model(int partCount) : parts(static_cast<size_t>(partCount)) {}

    // Returns the new vertex's index. Smooth vertices should be given a zero normal, as the faces
    // around them are added onto it.
    int Add(const vec3& p, const vec3& n, const vec2& uv, bool smoothVertex) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        smooth.push_back(smoothVertex);
        return static_cast<int>(positions.size()) - 1;
    }
    // A triangle of shared, smooth vertices; "outward" is any direction off the surface's outside.
    void SmoothTriangle(int part, int a, int b, int c, const vec3& outward) {
        // The length of the cross product is twice the triangle's area, which gives the weighting
        // below. Swapping two corners reverses the product, so the face vector is negated with
        // them to keep normal and winding in step.
        vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(face, outward) < 0) {
            std::swap(b, c);
            face = -face;
        }
        for (int i : {a, b, c}) normals[i] += face;  // weighted by area
        parts[part].insert(parts[part].end(), {a, b, c});
    }
    // A flat convex polygon facing away from the point "inside", mapped by its own plane.
    void Face(int part, const std::vector<vec3>& corners, const vec3& inside, float uvScale = 1.0f) {
        vec3 centre(0.0f);
        for (const vec3& p : corners) centre += p / static_cast<float>(corners.size());
        vec3 n(0.0f);
        // The normal sums the whole fan of triangles, so two coinciding corners do not spoil it
        // and a slightly bent quad gets an average.
        for (size_t i = 1; i + 1 < corners.size(); ++i) n += glm::cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
        // Polygons without area are dropped silently, so callers may pass a ring that has shrunk
        // to a point.
        if (glm::length(n) < 1e-9f) return;
        n = glm::normalize(n);
        // The facing depends wholly on "inside", which must therefore not lie in the polygon's own
        // plane. The order of the corners does not matter for it, so mirrored shapes come out
        // right too.
        if (glm::dot(n, centre - inside) < 0) n = -n;
        // Planar mapping along the two axes the face is least turned from.
        const vec3 a = glm::abs(n);
        // Leaves out the axis the normal points along most. For a normal of (0.1, 0.9, 0.2) that
        // is y, so x becomes u and z becomes v and the texture is hardly stretched. The
        // coordinates are in model units times uvScale.
        const int skip = a.x > a.y && a.x > a.z ? 0 : (a.y > a.z ? 1 : 2);
        const int ui = skip == 0 ? 2 : 0, vi = skip == 1 ? 2 : 1;
        const int first = static_cast<int>(positions.size());
        // Each face adds its own copies of the corners; sharing them with a neighbour would force
        // one normal on both and lose the hard edge.
        for (const vec3& p : corners) Add(p, n, vec2(p[ui], p[vi]) * uvScale, false);
        for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i) {
            int b = first + i, c = first + i + 1;
            if (glm::dot(glm::cross(positions[b] - positions[first], positions[c] - positions[first]), n) < 0) std::swap(b, c);
            parts[part].insert(parts[part].end(), {first, b, c});
        }
    }
    void Finish() {
        // A smooth vertex whose faces add up to nothing gets an upward normal, since normalizing a
        // zero vector would give NaN. Flat vertices already have unit normals and are left alone.
        for (size_t i = 0; i < normals.size(); ++i)
            if (smooth[i]) normals[i] = glm::length(normals[i]) > 0 ? glm::normalize(normals[i]) : vec3(0, 1, 0);
    }
};

vec3 Centre(const std::vector<vec3>& ring) {
    vec3 c(0.0f);
    for (const vec3& p : ring) c += p / static_cast<float>(ring.size());
    return c;
}

// Rings of equal point counts joined in order, flat faced or smooth; the open ends can be capped.
void Loft(Model& m, int part, const std::vector<std::vector<vec3>>& rings, bool smooth, bool capFirst, bool capLast,
          int capPart = -1) {
    // Needs at least two rings, all with as many points as the first: the caps look at the
    // neighbouring ring's centre, and the smooth mapping divides by the ring count less one.
    const size_t count = rings.front().size();
    if (capPart < 0) capPart = part;
    std::vector<vec3> centres;
    for (const auto& ring : rings) centres.push_back(Centre(ring));
    if (smooth) {
        // Each ring stores one vertex more than it has points. The extra one repeats the first
        // position with u = 1, so the last strip of texture does not run backwards to u = 0. A
        // ring of 12 points gives 13 vertices.
        std::vector<int> index;
        for (size_t r = 0; r < rings.size(); ++r)
            for (size_t i = 0; i <= count; ++i)
                index.push_back(m.Add(rings[r][i % count], vec3(0.0f),
                                      vec2(static_cast<float>(i) / count, static_cast<float>(r) / (rings.size() - 1)), true));
        for (size_t r = 0; r + 1 < rings.size(); ++r)
            for (size_t i = 0; i < count; ++i) {
                const int a = index[r * (count + 1) + i], b = index[r * (count + 1) + i + 1];
                const int c = index[(r + 1) * (count + 1) + i + 1], d = index[(r + 1) * (count + 1) + i];
                const vec3 mid = (m.positions[a] + m.positions[c]) * 0.5f;
                // Outward is measured from the axis between the two ring centres, so the rings may
                // run in either direction along the shape.
                const vec3 outward = mid - (centres[r] + centres[r + 1]) * 0.5f;
                // Where a ring has shrunk to a point, one of the quad's two triangles has no area;
                // it is left out and the other closes the tip.
                if (glm::distance(m.positions[a], m.positions[b]) > 1e-6f) m.SmoothTriangle(part, a, b, c, outward);
                if (glm::distance(m.positions[c], m.positions[d]) > 1e-6f) m.SmoothTriangle(part, a, c, d, outward);
            }
    } else {
        for (size_t r = 0; r + 1 < rings.size(); ++r)
            for (size_t i = 0; i < count; ++i) {
                const size_t j = (i + 1) % count;
                const vec3 inside = (centres[r] + centres[r + 1]) * 0.5f;
                const vec3 a = rings[r][i], b = rings[r][j], c = rings[r + 1][j], d = rings[r + 1][i];
                // A quad with a collapsed edge is passed on as a triangle, so that no corner is
                // doubled.
                if (glm::distance(c, d) < 1e-6f) m.Face(part, {a, b, c}, inside);
                else if (glm::distance(a, b) < 1e-6f) m.Face(part, {a, c, d}, inside);
                else m.Face(part, {a, b, c, d}, inside);
            }
    }
    // The centre of the next ring inward serves as the inside point, which turns each cap away
    // from the body.
    if (capFirst) m.Face(capPart, rings.front(), centres[1]);
    if (capLast) m.Face(capPart, rings.back(), centres[centres.size() - 2]);
}

// A ring across the hull at depth z: a rounded box of half width w and half height h around
// height y, with eight corners.
std::vector<vec3> HullRing(float z, float w, float h, float y = 0.0f, float squareness = 0.55f) {
    std::vector<vec3> ring;
    for (int i = 0; i < 8; ++i) {
        // The half step puts the corners at 22.5, 67.5 degrees and so on, which gives the ring a
        // level top and bottom and upright sides.
        const float angle = 2.0f * c_pi * (static_cast<float>(i) + 0.5f) / 8.0f;
        const float c = std::cos(angle), s = std::sin(angle);
        // An exponent below 1 pushes the points out toward the corners of the box; 1 would give an
        // ellipse. At 22.5 degrees the sine of 0.38 becomes 0.59 with 0.55 and 0.71 with 0.35. The
        // power is taken of the absolute value, as a negative base would give NaN, and copysign
        // puts the sign back.
        ring.emplace_back(w * std::copysign(std::pow(std::abs(c), squareness), c), y + h * std::copysign(std::pow(std::abs(s), squareness), s), z);
    }
    return ring;
}

// The axis, 0 to 2, is the one the circle stands square to: 2 gives a circle in x and y. A radius
// of 0 puts all the points in one place, which Loft treats as a tip.
std::vector<vec3> Circle(const vec3& centre, float radius, int segments, int axis) {
    std::vector<vec3> ring;
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * c_pi * static_cast<float>(i) / static_cast<float>(segments);
        vec3 p = centre;
        p[(axis + 1) % 3] += radius * std::cos(angle);
        p[(axis + 2) % 3] += radius * std::sin(angle);
        ring.push_back(p);
    }
    return ring;
}

// A flat plate with bevelled edges: the outline (convex, in the xz plane) at mid-thickness, the
// top and bottom faces inset by the bevel; then placed by the transform.
void Plate(Model& m, int part, const std::vector<vec2>& outline, float thickness, float bevel, const glm::mat4& place) {
    vec2 centre(0.0f);
    for (const vec2& p : outline) centre += p / static_cast<float>(outline.size());
    auto put = [&](const vec2& p, float y) { return vec3(place * glm::vec4(p.x, y, p.y, 1.0f)); };
    std::vector<vec3> top, bottom, rim;
    for (const vec2& p : outline) {
        // Moves the corner toward the centre by the bevel, which has to be smaller than the
        // distance between them or the inset outline turns inside out.
        const vec2 in = p + glm::normalize(centre - p) * bevel;
        top.push_back(put(in, thickness * 0.5f));
        bottom.push_back(put(in, -thickness * 0.5f));
        rim.push_back(put(p, 0.0f));
    }
    // The centre goes through the same transform as the corners, so it stays inside the plate
    // however that is turned or mirrored. The rim lies at mid-thickness, so every side is two
    // slopes meeting in an edge.
    const vec3 inside = put(centre, 0.0f);
    m.Face(part, top, inside);
    m.Face(part, bottom, inside);
    for (size_t i = 0; i < outline.size(); ++i) {
        const size_t j = (i + 1) % outline.size();
        m.Face(part, {top[i], top[j], rim[j], rim[i]}, inside);
        m.Face(part, {bottom[i], bottom[j], rim[j], rim[i]}, inside);
    }
}

// A point is mirrored first, then rolled about z, turned about y and moved last. A mirror of -1
// flips x, so one outline drawn toward +x serves both sides.
glm::mat4 Placed(const vec3& at, float rollDegrees = 0.0f, float yawDegrees = 0.0f, float mirror = 1.0f) {
    glm::mat4 t = glm::translate(glm::mat4(1.0f), at);
    t = glm::rotate(t, glm::radians(yawDegrees), vec3(0, 1, 0));
    t = glm::rotate(t, glm::radians(rollDegrees), vec3(0, 0, 1));
    return glm::scale(t, vec3(mirror, 1, 1));
}

// Half an ellipsoid above y, smooth: a canopy or a dome.
void Dome(Model& m, int part, const vec3& base, const vec3& radii, int segments, int rings) {
    std::vector<std::vector<vec3>> loft;
    for (int r = 0; r <= rings; ++r) {
        // Runs from the equator at r = 0 to the pole at r = rings. The cosine there is not exactly
        // 0 in floats, but the points lie closer together than Loft's threshold of 1e-6, so the
        // top still counts as a tip.
        const float lat = 0.5f * c_pi * static_cast<float>(r) / static_cast<float>(rings);
        std::vector<vec3> ring;
        for (int i = 0; i < segments; ++i) {
            const float lon = 2.0f * c_pi * static_cast<float>(i) / static_cast<float>(segments);
            ring.push_back(base + vec3(radii.x * std::cos(lat) * std::cos(lon), radii.y * std::sin(lat), radii.z * std::cos(lat) * std::sin(lon)));
        }
        loft.push_back(ring);
    }
    // The top ring is a point; the loft's outward test needs centres below it.
    Loft(m, part, loft, true, false, false);
}

// The player's ship, nose toward +z: a faceted hull over a low keel, a canopy, bevelled swept
// wings with a slight dihedral, a tail fin, two engine pods and their glowing nozzles.
// Parts: 0 hull, 1 canopy, 2 engine glow.
Model Ship() {
    Model m(3);
    Loft(m, 0,
         {HullRing(-0.62f, 0.15f, 0.08f, 0.0f), HullRing(-0.45f, 0.19f, 0.1f), HullRing(-0.1f, 0.18f, 0.1f),
          HullRing(0.25f, 0.13f, 0.08f, -0.01f), HullRing(0.5f, 0.06f, 0.045f, -0.02f), HullRing(0.66f, 0.0f, 0.0f, -0.025f)},
         false, true, false);
    Dome(m, 1, {0, 0.07f, 0.12f}, {0.1f, 0.09f, 0.24f}, 10, 4);
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<vec2> wing = {{0.0f, -0.42f}, {0.0f, 0.12f}, {0.5f, -0.28f}, {0.6f, -0.42f}};
        // Mirroring x reverses the way the outline runs, so the left wing lists its corners
        // backwards. The roll changes sign with the side as well, which lifts both tips: 0.6 * sin
        // 7° is about 0.07.
        Plate(m, 0, side > 0 ? wing : std::vector<vec2>{wing[3], wing[2], wing[1], wing[0]}, 0.05f, 0.018f,
              Placed({side * 0.14f, -0.03f, 0.0f}, side * 7.0f, 0.0f, side));
        // The engine pods: short cylinders along z, open at the back where the glow is.
        const vec3 pod(side * 0.2f, 0.0f, -0.55f);
        Loft(m, 0, {Circle(pod + vec3(0, 0, -0.12f), 0.065f, 8, 2), Circle(pod + vec3(0, 0, 0.12f), 0.06f, 8, 2),
                    Circle(pod + vec3(0, 0, 0.2f), 0.0f, 8, 2)},
             false, false, false);
        // The disc lies 0.001 behind the pod's last ring, and with the pod's centre as its inside
        // point it faces backwards.
        m.Face(2, Circle(pod + vec3(0, 0, -0.121f), 0.05f, 8, 2), pod);
    }
    // The 90 degree roll turns the outline's x into height, so the fin rises 0.18 from its base at
    // y = 0.07 and its thickness runs across the ship.
    Plate(m, 0, {{0.0f, -0.6f}, {0.0f, -0.3f}, {0.17f, -0.52f}, {0.18f, -0.62f}}, 0.035f, 0.012f,
          Placed({0.0f, 0.07f, 0.0f}, 90.0f));
    m.Finish();
    return m;
}

// An enemy fighter, facing -z: a smooth pod of a body, forward-swept bevelled wings with their
// tips turned down, the glowing eye in front and an engine glow behind. Parts: 0 hull, 1 glow.
Model Fighter() {
    Model m(2);
    std::vector<std::vector<vec3>> body;
    // Each station is a depth z, a half width and a half height. The first has no size and closes
    // the nose by itself, so only the tail end is capped.
    const float stations[][3] = {{-0.8f, 0.0f, 0.0f}, {-0.7f, 0.3f, 0.16f}, {-0.4f, 0.55f, 0.27f}, {0.0f, 0.6f, 0.3f},
                                 {0.4f, 0.5f, 0.25f}, {0.7f, 0.3f, 0.15f}, {0.8f, 0.2f, 0.1f}};
    for (const auto& s : stations) {
        std::vector<vec3> ring;
        for (int i = 0; i < 12; ++i) {
            const float a = 2.0f * c_pi * static_cast<float>(i) / 12.0f;
            ring.emplace_back(s[1] * std::cos(a), s[2] * std::sin(a), s[0]);
        }
        body.push_back(ring);
    }
    Loft(m, 0, body, true, false, true);
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<vec2> wing = {{0.0f, -0.2f}, {0.0f, 0.45f}, {1.0f, 0.1f}, {1.05f, -0.35f}};
        Plate(m, 0, side > 0 ? wing : std::vector<vec2>{wing[3], wing[2], wing[1], wing[0]}, 0.12f, 0.04f,
              Placed({side * 0.45f, 0.0f, 0.0f}, side * -10.0f, 0.0f, side));
    }
    // The eye sits in the nose; the glow closes the tail.
    std::vector<std::vector<vec3>> eye;
    for (int r = 0; r <= 3; ++r) {
        const float lat = 0.5f * c_pi * static_cast<float>(r) / 3.0f;
        eye.push_back(Circle({0.0f, 0.05f, -0.62f - 0.16f * std::sin(lat)}, 0.2f * std::cos(lat), 10, 2));
    }
    Loft(m, 1, eye, true, false, false);
    // Set 0.001 behind the body's cap at z = 0.8, since two faces in the same plane would flicker
    // against each other.
    m.Face(1, Circle({0.0f, 0.0f, 0.801f}, 0.16f, 10, 2), {0, 0, 0});
    m.Finish();
    return m;
}

// A gunship, facing -z: a broad faceted hull with an armoured brow, side pods carrying stubby
// bevelled wings, and engine glow at the back. Parts: 0 hull, 1 glow.
Model Gunship() {
    // The hull rings here use a squareness of 0.35 in place of the default 0.55, which gives
    // boxier sections.
    Model m(2);
    Loft(m, 0,
         {HullRing(-0.6f, 0.45f, 0.12f, -0.05f, 0.35f), HullRing(-0.45f, 0.75f, 0.25f, 0.0f, 0.35f),
          HullRing(0.3f, 0.8f, 0.27f, 0.02f, 0.35f), HullRing(0.6f, 0.6f, 0.2f, 0.0f, 0.35f)},
         false, true, true);
    for (float side : {-1.0f, 1.0f}) {
        const vec3 pod(side * 0.95f, 0.0f, 0.0f);
        Loft(m, 0,
             {Circle(pod + vec3(0, 0, -0.55f), 0.08f, 6, 2), Circle(pod + vec3(0, 0, -0.3f), 0.2f, 6, 2),
              Circle(pod + vec3(0, 0, 0.45f), 0.2f, 6, 2), Circle(pod + vec3(0, 0, 0.6f), 0.15f, 6, 2)},
             false, true, false);
        m.Face(1, Circle(pod + vec3(0, 0, 0.601f), 0.12f, 6, 2), pod);
        const std::vector<vec2> wing = {{0.0f, -0.3f}, {0.0f, 0.4f}, {0.8f, 0.3f}, {0.8f, -0.05f}};
        Plate(m, 0, side > 0 ? wing : std::vector<vec2>{wing[3], wing[2], wing[1], wing[0]}, 0.14f, 0.05f,
              Placed({side * 1.1f, 0.0f, 0.0f}, side * 5.0f, 0.0f, side));
    }
    m.Face(1, HullRing(0.601f, 0.4f, 0.12f, 0.0f, 0.35f), {0, 0, 0});
    m.Finish();
    return m;
}

// A boss gunship of the battles, nose toward +z and about 5 wide: a long faceted hull with an
// armoured brow, swept bevelled wings with their tips turned down and engine pods at their roots,
// the glowing eye in the nose and engine glow at the back. Parts: 0 hull, 1 eye, 2 engine glow.
Model Boss() {
    Model m(3);
    Loft(m, 0,
         {HullRing(-0.9f, 0.75f, 0.22f, 0.0f, 0.4f), HullRing(-0.65f, 1.1f, 0.36f, 0.02f, 0.4f),
          HullRing(0.25f, 1.2f, 0.38f, 0.03f, 0.4f), HullRing(0.7f, 0.85f, 0.3f, 0.0f, 0.4f),
          HullRing(0.95f, 0.45f, 0.16f, -0.02f, 0.4f)},
         false, true, true);
    // The brow: a bevelled plate over the front half of the hull.
    Plate(m, 0, {{-0.55f, -0.2f}, {-0.4f, 0.75f}, {0.4f, 0.75f}, {0.55f, -0.2f}}, 0.12f, 0.04f, Placed({0, 0.4f, 0}));
    for (float side : {-1.0f, 1.0f}) {
        const std::vector<vec2> wing = {{0.0f, -0.55f}, {0.0f, 0.55f}, {1.5f, -0.05f}, {1.6f, -0.5f}};
        Plate(m, 0, side > 0 ? wing : std::vector<vec2>{wing[3], wing[2], wing[1], wing[0]}, 0.2f, 0.06f,
              Placed({side * 1.05f, -0.05f, 0.1f}, side * -8.0f, 0.0f, side));
        const vec3 pod(side * 1.25f, -0.02f, -0.2f);
        Loft(m, 0,
             {Circle(pod + vec3(0, 0, -0.75f), 0.2f, 8, 2), Circle(pod + vec3(0, 0, -0.5f), 0.26f, 8, 2),
              Circle(pod + vec3(0, 0, 0.5f), 0.26f, 8, 2), Circle(pod + vec3(0, 0, 0.8f), 0.0f, 8, 2)},
             false, false, false);
        m.Face(2, Circle(pod + vec3(0, 0, -0.751f), 0.16f, 8, 2), pod);
    }
    // The eye bulges from the nose.
    std::vector<std::vector<vec3>> eye;
    // The rings start at z = 0.85, behind the hull's front end at 0.95, and shrink to a tip at
    // 1.05, so the open rim of the eye starts behind the nose.
    for (int r = 0; r <= 3; ++r) {
        const float lat = 0.5f * c_pi * static_cast<float>(r) / 3.0f;
        eye.push_back(Circle({0.0f, 0.0f, 0.85f + 0.2f * std::sin(lat)}, 0.3f * std::cos(lat), 10, 2));
    }
    Loft(m, 1, eye, true, false, false);
    m.Face(2, HullRing(-0.901f, 0.55f, 0.15f, 0.0f, 0.4f), {0, 0, 0});
    m.Finish();
    return m;
}

// A shard: a six-sided crystal, faceted, about 0.32 across and 0.62 tall, standing along y.
Model Shard() {
    Model m(1);
    const vec3 top(0.0f, 0.34f, 0.0f), bottom(0.0f, -0.28f, 0.0f);
    // The rings of radius 0 at both ends close the crystal, so it needs no caps.
    Loft(m, 0, {Circle(top, 0.0f, 6, 1), Circle({0.0f, 0.2f, 0.0f}, 0.11f, 6, 1), Circle({0.0f, 0.04f, 0.0f}, 0.16f, 6, 1),
                Circle(bottom, 0.0f, 6, 1)},
         false, false, false);
    m.Finish();
    return m;
}

// A mine of diameter about 1: a faceted armoured ball with six spikes along the axes, each
// tipped with a warning light. Parts: 0 shell, 1 lights.
Model Mine() {
    Model m(2);
    std::vector<std::vector<vec3>> ball;
    for (int r = 0; r <= 6; ++r) {
        const float lat = c_pi * (static_cast<float>(r) / 6.0f - 0.5f);
        ball.push_back(Circle({0.0f, 0.45f * std::sin(lat), 0.0f}, 0.45f * std::cos(lat), 10, 1));
    }
    Loft(m, 0, ball, false, false, false);
    const vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int k = 0; k < 6; ++k) {
        const vec3& a = axes[k];
        // Picks the component that is not 0, so the spike's circles stand square to its direction.
        const int axis = a.x != 0 ? 0 : (a.y != 0 ? 1 : 2);
        // The spike starts at 0.38, below the ball's surface at 0.45, which hides its open base.
        // Its light starts from the same ring at 0.68, so the two meet without a gap.
        Loft(m, 0, {Circle(a * 0.38f, 0.09f, 6, axis), Circle(a * 0.68f, 0.035f, 6, axis)}, false, false, false);
        Loft(m, 1, {Circle(a * 0.68f, 0.035f, 6, axis), Circle(a * 0.76f, 0.0f, 6, axis)}, false, false, false);
    }
    m.Finish();
    return m;
}

// A rock of diameter about 1: a twice-split icosahedron pushed in and out by noise, smooth.
Model Asteroid(float seed) {
    Model m(1);
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<glm::ivec3> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                     {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                                     {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (vec3& p : points) p = glm::normalize(p);
    for (int split = 0; split < 2; ++split) {
        // Neighbouring faces share an edge, and the sorted pair of its ends finds the middle point
        // already made for it. Without this each face would get its own copy and the smooth
        // normals would break along the edges.
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            auto it = middles.find(key);
            if (it != middles.end()) return it->second;
            points.push_back(glm::normalize(points[a] + points[b]));
            return middles[key] = static_cast<int>(points.size()) - 1;
        };
        std::vector<glm::ivec3> next;
        for (const glm::ivec3& f : faces) {
            const int ab = middle(f.x, f.y), bc = middle(f.y, f.z), ca = middle(f.z, f.x);
            // Every face becomes three corner triangles and one in the middle: 20 faces grow to 80
            // and then 320, and 12 points to 42 and then 162.
            next.insert(next.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(next);
    }
    for (const vec3& d : points) {
        // The seed shifts where the noise is read, so another seed gives another rock. With both
        // noises at 0.5 the radius is 0.5 * (1 + 0.15 - 0.04) = 0.555.
        const float big = stb_perlin_fbm_noise3(d.x * 1.1f + seed, d.y * 1.1f, d.z * 1.1f - seed, 2.0f, 0.5f, 3);
        const float small = stb_perlin_ridge_noise3(d.x * 3.0f - seed, d.y * 3.0f + seed, d.z * 3.0f, 2.0f, 0.5f, 1.0f, 2);
        const float radius = 0.5f * (1.0f + 0.3f * big - 0.08f * small);
        const vec3 squash(1.0f, 0.82f, 0.95f);
        // Longitude and latitude mapped to 0..1. The clamp guards asin against a y that rounding
        // has taken past 1. Below, u is doubled because the way around is twice the way from pole
        // to pole.
        const vec2 uv(std::atan2(d.x, d.z) / (2.0f * c_pi) + 0.5f, std::asin(std::clamp(d.y, -1.0f, 1.0f)) / c_pi + 0.5f);
        m.Add(d * radius * squash, vec3(0.0f), uv * vec2(2.0f, 1.0f), true);
    }
    // Vertices were added in the order of the points, so the face indices fit the model as they
    // are. The sum of the corners points away from the origin, which lies inside the rock.
    for (const glm::ivec3& f : faces) m.SmoothTriangle(0, f.x, f.y, f.z, (m.positions[f.x] + m.positions[f.y] + m.positions[f.z]));
    m.Finish();
    return m;
}

std::string Number(float v) {
    // Catches values that would round to zero, so that a tiny negative one is not written as -0.
    // Otherwise 0.25 goes through 0.2500 to 0.25, and 10 through 10.0000 to 10; the stripping
    // stops at the point, so whole digits are kept.
    if (std::abs(v) < 5e-5f) return "0";
    std::string s = fmt::format("{:.4f}", v);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Writes the vectors as one flat list, x, y and z (or u and v) in turn, with a comma before every
// number but the first.
template <class V> std::string Numbers(const std::vector<V>& values) {
    std::string s = "[";
    for (size_t i = 0; i < values.size(); ++i)
        for (int c = 0; c < V::length(); ++c) {
            if (i || c) s += ',';
            s += Number(values[i][c]);
        }
    return s + "]";
}

// The comment goes into the JSON as it is, so it must not hold quotes, backslashes or line breaks.
std::string MeshFile(const Model& m, const std::string& comment) {
    std::string s = "{\n  \"comment\": \"" + comment + " Made by make-art.\",\n";
    s += "  \"vertices\": " + Numbers(m.positions) + ",\n";
    s += "  \"normals\": " + Numbers(m.normals) + ",\n";
    s += "  \"uv\": " + Numbers(m.uvs) + ",\n  \"submeshes\": [";
    for (size_t p = 0; p < m.parts.size(); ++p) {
        s += p ? ",\n    [" : "\n    [";
        for (size_t i = 0; i < m.parts[p].size(); ++i) {
            if (i) s += ',';
            s += std::to_string(m.parts[p][i]);
        }
        s += "]";
    }
    return s + "\n  ]\n}\n";
}

// Compares decoded pixels, so files that are compressed differently can still match. Red, green
// and blue may each be off by 2 levels; an image that does not decode, or has another size, does
// not match.
bool ImagesMatch(const std::string& a, const std::string& b) {
    Platform::Texture x(0, 0), y(0, 0);
    if (!x.LoadImage({a.begin(), a.end()}) || !y.LoadImage({b.begin(), b.end()})) return false;
    if (x.Width() != y.Width() || x.Height() != y.Height()) return false;
    const auto &p = x.GetPixels32(), &q = y.GetPixels32();
    for (size_t i = 0; i < p.size(); ++i)
        if (std::abs(p[i].r - q[i].r) > 2 || std::abs(p[i].g - q[i].g) > 2 || std::abs(p[i].b - q[i].b) > 2) return false;
    return true;
}

bool MeshesMatch(const std::string& a, const std::string& b) {
    // With exceptions turned off, text that is not JSON comes back as a discarded value and counts
    // as a mismatch.
    const Json x = Json::parse(a, nullptr, false), y = Json::parse(b, nullptr, false);
    if (x.is_discarded() || y.is_discarded()) return false;
    std::function<bool(const Json&, const Json&)> same = [&](const Json& p, const Json& q) {
        // Numbers are compared before types, because a value written as 0 parses as an integer and
        // 0.0001 as a float. The tolerance is two steps of the fourth decimal, the last that
        // Number writes; indices differ by at least 1 and so must be equal.
        if (p.is_number() && q.is_number()) return std::abs(p.get<double>() - q.get<double>()) <= 2e-4;
        if (p.type() != q.type() || p.size() != q.size()) return false;
        if (p.is_array()) {
            for (size_t i = 0; i < p.size(); ++i)
                if (!same(p[i], q[i])) return false;
            return true;
        }
        if (p.is_object()) {
            // The sizes are already known to be equal, so finding each key of p in q is enough to
            // show that q has no others.
            for (auto it = p.begin(); it != p.end(); ++it)
                if (!q.contains(it.key()) || !same(it.value(), q[it.key()])) return false;
            return true;
        }
        return p == q;
    };
    return same(x, y);
}

}  // namespace

// The last argument of AddSurface is the bumpiness, which scales only the normal image. Changing
// it, a seed or a shape makes Drift report the stored file until the art is made again.
std::vector<File> MakeAll() {
    std::vector<File> out;
    AddSurface(out, "Rock", Rock, 6.0f);
    AddSurface(out, "Ice", Ice, 5.0f);
    AddSurface(out, "Panels", Panels, 10.0f);
    AddSurface(out, "Goo", Goo, 4.0f);
    AddSurface(out, "Lava", Lava, 6.0f);
    out.push_back({"Models/Asteroid.mesh.json", MeshFile(Asteroid(3.0f), "A rock of diameter about 1.")});
    out.push_back({"Models/Ship.mesh.json", MeshFile(Ship(), "The player's ship, nose to +z; hull, canopy, engine glow.")});
    out.push_back({"Models/Fighter.mesh.json", MeshFile(Fighter(), "An enemy fighter facing -z; hull, glow.")});
    out.push_back({"Models/Gunship.mesh.json", MeshFile(Gunship(), "A gunship facing -z; hull, glow.")});
    out.push_back({"Models/Shard.mesh.json", MeshFile(Shard(), "A shard's crystal, standing along y.")});
    out.push_back({"Models/Mine.mesh.json", MeshFile(Mine(), "A spiked mine of diameter about 1; shell, lights.")});
    out.push_back({"Models/Boss.mesh.json", MeshFile(Boss(), "A boss gunship, nose to +z; hull, eye, engine glow.")});
    return out;
}

std::vector<std::string> Drift(const fs::path& resources) {
    std::vector<std::string> faults;
    for (const File& f : MakeAll()) {
        std::string stored;
        const fs::path file = resources / f.path;
        if (!Platform::ReadFile(file.string(), stored)) {
            faults.push_back(file.string() + ": missing; run make-art");
            continue;
        }
        // The extension picks the comparison: anything that is not a .png is read as JSON, so a
        // new kind of file needs a branch of its own. Equal bytes skip the decoding altogether.
        const bool image = file.extension() == ".png";
        if (stored != f.bytes && !(image ? ImagesMatch(stored, f.bytes) : MeshesMatch(stored, f.bytes)))
            faults.push_back(file.string() + ": differs from what make-art makes; run make-art");
    }
    return faults;
}

}  // namespace Art
