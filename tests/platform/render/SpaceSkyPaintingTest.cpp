// The deep-space sky's painting: its stars are added only around each star, and must come out
// as if every texel had been worked out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gl/SpaceSky.h"

using namespace Platform;
using namespace Platform::Gl::Detail;

namespace {

float Fract(float x) { return x - std::floor(x); }

// A star at a spot of the sky, worked out from its cell alone: at most one star a cell of a grid
// of 260 cells across the sky's radius, placed, sized and coloured by the cell's hash.
Color StarAt(const Vector3& direction, float density) {
    const Vector3 q = glm::normalize(direction) * 260.0f;
    const Vector3 cell = glm::floor(q);
    Vector3 p(Fract(cell.x * 0.3183099f + 0.71f), Fract(cell.y * 0.3183099f + 0.113f), Fract(cell.z * 0.3183099f + 0.419f));
    p *= 17.0f;
    const float h = Fract(p.x * p.y * p.z * (p.x + p.y + p.z));
    if (h >= density) return Color(0, 0, 0, 0);
    const float b = h / density;
    const Vector3 at = cell + 0.5f + (Vector3(Fract(b * 113.17f), Fract(b * 271.31f), Fract(b * 197.93f)) - 0.5f) * 0.5f;
    const float core = std::clamp(1.0f - glm::length(q - at) * 3.0f, 0.0f, 1.0f);
    const Color tone = Color::Lerp(Color(0.65f, 0.75f, 1.0f, 0), Color(1.0f, 0.85f, 0.7f, 0), Fract(b * 331.71f));
    return tone * (core * core * (0.25f + 1.2f * b * b * b));
}

std::vector<Color32> Painted(const SpaceLook& look, int face, int size) {
    const int side = size + 2;
    std::vector<Color32> out(static_cast<size_t>(side) * static_cast<size_t>(side));
    PaintSpaceSkyFace(look, face, 64, size, out.data(), static_cast<size_t>(side));
    return out;
}

TEST(SpaceSkyPaintingTest, StarsAddedAroundEachStarAreTheStarsOfEveryTexel) {
    SpaceLook look;
    look.sky = look.horizon = look.ground = Color(0.02f, 0.02f, 0.05f, 1);
    look.tint = Color::White();
    look.starDensity = 0.3f;
    SpaceLook plain = look;
    plain.starDensity = 0;
    constexpr int size = 1024, side = size + 2;
    // The face's middle, an edge with its border and a corner, where texels are smallest.
    const int windows[][2] = {{440, 440}, {0, 430}, {side - 120, side - 120}};
    for (int face : {0, 3, 5}) {
        SCOPED_TRACE(face);
        const std::vector<Color32> stars = Painted(look, face, size), sky = Painted(plain, face, size);
        int lit = 0, wrong = 0;
        for (const auto& w : windows)
            for (int row = w[0]; row < w[0] + 120; ++row)
                for (int column = w[1]; column < w[1] + 120; ++column) {
                    // Four spots a texel, their mean doubled.
                    Color light(0, 0, 0, 0);
                    for (float sy : {-0.25f, 0.25f})
                        for (float sx : {-0.25f, 0.25f}) {
                            const float a = (static_cast<float>(column) - 0.5f + sx) / size * 2.0f - 1.0f;
                            const float b = (static_cast<float>(row) - 0.5f + sy) / size * 2.0f - 1.0f;
                            light = light + StarAt(SpaceFaceDirection(face, a, b), look.starDensity);
                        }
                    const size_t i = static_cast<size_t>(row) * side + static_cast<size_t>(column);
                    const Color expected = ToColor(sky[i]) + light * 0.5f;
                    const Color32 want = ToColor32(Color(std::min(expected.r, 1.0f), std::min(expected.g, 1.0f),
                                                         std::min(expected.b, 1.0f), 1.0f));
                    const Color32 got = stars[i];
                    lit += got.r > sky[i].r + 20 ? 1 : 0;
                    const bool near = std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1;
                    if (!near && ++wrong <= 5)
                        ADD_FAILURE() << "texel " << column << "," << row << ": " << int(got.r) << " " << int(got.g) << " "
                                      << int(got.b) << " against " << int(want.r) << " " << int(want.g) << " " << int(want.b);
                }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(lit, 100);  // the windows hold stars to compare
    }
}

}  // namespace
