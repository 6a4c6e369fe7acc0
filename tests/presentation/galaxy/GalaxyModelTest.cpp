// The density-wave model: table trigonometry, the radial distribution, the orbits and the
// black-body colours.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/math/Random.h"
#include "presentation/galaxy/ColorManager.h"
#include "presentation/galaxy/CumulativeDistributionFunction.h"
#include "presentation/galaxy/FastMath.h"
#include "presentation/galaxy/Galaxy.h"
#include "presentation/galaxy/BlackBodyColours.h"

using namespace Spirane::Scripts::Galaxy::DenseWave;

namespace {

// The map's galaxy, as the component builds it.
Galaxy MapGalaxy(int numStars) {
    // The expected numbers below rest on Reset's values: a radius of 13000, a core of 4000, a tilt
    // of 0.0005 per unit of radius and excentricities of 1.3 and 0.95. Changing one means working
    // out those cases again.
    Galaxy g(15000, 6000, 0.019f, 0.8f, 1, 200, 300, 20000);
    g.Reset(13000, 4000, 0.0005f, 1.3f, 0.95f, 0.5f, 340, 345, numStars);
    return g;
}

TEST(FastMathTest, TablesFollowTheLibraryFunctionsAndAreOddAndEven) {
    FastMath fm;
    // Sine and cosine have a slope of at most 1, so an angle off by one step moves the result by
    // no more than that step. 7 and 100 lie beyond a full turn and test the wrapping.
    for (float v : {0.0f, 0.5f, 1.0f, 2.5f, 6.0f, 7.0f, 100.0f, -0.5f, -3.0f, -100.0f}) {
        // Truncation to the table step costs at most one step of angle.
        EXPECT_NEAR(fm.Sin(v), std::sin(v), 7e-4f) << v;
        EXPECT_NEAR(fm.Cos(v), std::cos(v), 7e-4f) << v;
    }
    // Exact equality holds only if the magnitude is truncated to the table and the sign applied
    // afterwards; rounding a signed angle downwards would pick different entries for -0.5 and 0.5.
    EXPECT_EQ(fm.Sin(-0.5f), -fm.Sin(0.5f));
    EXPECT_EQ(fm.Cos(-0.5f), fm.Cos(0.5f));
    // Angles far beyond the integer range and values that are not numbers stay on the table.
    EXPECT_LE(std::abs(fm.Sin(1e12f)), 1.0f);
    EXPECT_EQ(fm.Sin(std::nanf("")), 0.0f);
    EXPECT_EQ(FastMath::Sqr(-3.0f), 9.0f);
}

TEST(CumulativeDistributionFunctionTest, TablesRunFromZeroToOneAndInvertEachOther) {
    CumulativeDistributionFunction cdf;
    cdf.SetupRealistic(1, 0.02f, 13000.0f / 3, 4000, 0, 26000, 1000);
    const auto& x = cdf.ForwardValues();
    const auto& y = cdf.ForwardProbabilities();
    // 1000 steps give 1000 / 2 + 1 = 501 forward entries, one for each pair of steps and one for
    // the start. The inverse table has one entry per step.
    ASSERT_EQ(x.size(), 501u);
    ASSERT_EQ(y.size(), 501u);
    EXPECT_EQ(y.front(), 0.0f);
    EXPECT_FLOAT_EQ(y.back(), 1.0f);
    EXPECT_FLOAT_EQ(x.back(), 26000.0f);
    for (size_t i = 1; i < y.size(); ++i) EXPECT_GE(y[i], y[i - 1]) << i;
    // Neighbours in the forward table may be equal, but the inverse has to rise strictly, so that
    // a larger probability never gives the same radius.
    ASSERT_EQ(cdf.InverseValues().size(), 1000u);
    EXPECT_EQ(cdf.InverseValues().front(), 0.0f);
    for (size_t i = 1; i < cdf.InverseValues().size(); ++i)
        EXPECT_GT(cdf.InverseValues()[i], cdf.InverseValues()[i - 1]) << i;

    EXPECT_EQ(cdf.ValFromProb(1), cdf.InverseValues().back());
    EXPECT_EQ(cdf.ValFromProb(0), 0.0f);
    // The way there and back goes through two tables, so it returns the probability only to within
    // 2e-3.
    for (float p : {0.05f, 0.25f, 0.5f, 0.75f, 0.95f}) EXPECT_NEAR(cdf.ProbFromVal(cdf.ValFromProb(p)), p, 2e-3f) << p;
    EXPECT_EQ(cdf.ProbFromVal(26000), 1.0f);
    // The light is concentrated: half of it lies well inside the galaxy's radius.
    EXPECT_LT(cdf.ValFromProb(0.5f), 8000.0f);
    EXPECT_GT(cdf.ValFromProb(0.5f), 1000.0f);

    // Both ends of the range are valid and anything just outside throws. NaN fails every
    // comparison, so the check has to ask whether the value is inside; asking whether it is below
    // 0 or above 1 would let NaN through.
    for (float p : {1.0001f, -0.0001f, std::nanf("")}) EXPECT_THROW(cdf.ValFromProb(p), Platform::ArgumentOutOfRangeException);
    for (float v : {-1.0f, 26001.0f}) EXPECT_THROW(cdf.ProbFromVal(v), Platform::ArgumentOutOfRangeException);
    try {
        cdf.ValFromProb(2);
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        EXPECT_STREQ(e.what(), "fVal");
    }
}

TEST(CumulativeDistributionFunctionTest, ARangeNotStartingAtZeroIsTabulatedFromItsStart) {
    CumulativeDistributionFunction cdf;
    // The range runs from 1000 to 3000 and starts beyond the bulge at 500, so only the exponential
    // disc counts. Its middle, 2000, should hold 0.632 / 0.865, about 0.731 of the light.
    cdf.SetupRealistic(1, 0.02f, 1000, 500, 1000, 3000, 100);
    EXPECT_FLOAT_EQ(cdf.ForwardValues().back(), 3000.0f);
    EXPECT_EQ(cdf.ProbFromVal(1000), 0.0f);
    EXPECT_FLOAT_EQ(cdf.ProbFromVal(3000), 1.0f);
    // Past the bulge the disc falls off by e every 1000: the first half of the range holds
    // (1 - 1/e) / (1 - 1/e^2) of the light.
    EXPECT_NEAR(cdf.ProbFromVal(2000), (1 - std::exp(-1.0f)) / (1 - std::exp(-2.0f)), 1e-3f);
    EXPECT_NEAR(cdf.ValFromProb(cdf.ProbFromVal(2000)), 2000.0f, 5.0f);
}

TEST(GalaxyTest, ExcentricityFollowsThePiecewiseRule) {
    Galaxy g = MapGalaxy(100);  // core 4000, galaxy 13000, far field 26000, ex 1.3 and 0.95
    struct Case {
        float r, excentricity;
    } cases[] = {{0, 1},      {2000, 1.15f}, {4000, 1},      {8500, 1.125f},
                 {13000, 0.95f}, {19500, 0.975f}, {26000, 1}, {40000, 1}};
    // Between the fixed radii the value runs linearly: 2000 is halfway from 1 to 1.3, giving 1.15;
    // 8500 is halfway from 1.3 to 0.95, giving 1.125; 19500 is halfway from 0.95 back to 1, giving
    // 0.975. Exactly 4000 belongs to neither neighbouring piece and gives 1, not 1.3.
    for (const Case& c : cases) EXPECT_NEAR(g.GetExcentricity(c.r), c.excentricity, 1e-5f) << c.r;
    EXPECT_FLOAT_EQ(g.GetAngularOffset(2000), 1.0f);
    // The far field ends at twice the galaxy's radius.
    EXPECT_EQ(g.GetFarFieldRad(), 26000.0f);
}

TEST(GalaxyTest, OrbitalVelocityFollowsTheRotationCurve) {
    Galaxy g = MapGalaxy(100);
    // The formula divides by the radius, so the centre needs an answer of its own.
    EXPECT_EQ(g.GetOrbitalVelocity(0), 0.0f);
    for (double r : {500.0, 4000.0, 13000.0}) {
        const double pi = 3.14159265358979;
        const double ms = r * r * std::exp(-r / 2000) * pi * 2000;
        const double mh = 0.15 / (1 + (r / 2500) * (r / 2500)) * (4 * pi * r * r * r / 3);
        const double v = 20000 * std::sqrt(6.672e-11 * (mh + ms + 100) / r);
        // The circumference over the distance covered in a year is the number of years per turn;
        // 360 divided by that gives degrees per year, the unit in which the bodies' angles
        // advance.
        const double degPerYear = 360 / (r * 2 * pi * 3.0856775e13 / (v * 3.15576e7));
        EXPECT_NEAR(g.GetOrbitalVelocity(float(r)), degPerYear, degPerYear * 1e-4) << r;
    }
    // A flat rotation curve: inner orbits turn faster.
    EXPECT_GT(g.GetOrbitalVelocity(2000), g.GetOrbitalVelocity(12000));
}

TEST(GalaxyTest, BodiesAreBuiltAsTheMapNeedsThem) {
    // The bodies are drawn from the shared random generator while the galaxy is built, so the seed
    // has to be set first.
    Platform::Random::InitState(11);
    Galaxy g = MapGalaxy(800);
    ASSERT_EQ(g.GetStars().size(), 800u);
    ASSERT_EQ(g.GetDust().size(), 400u);
    ASSERT_EQ(g.GetH2().size(), 600u);
    EXPECT_EQ(g.GetNumDust(), 400);
    // This counts pairs, while the list holds both bodies of each: 300 pairs make 600 entries.
    // Dust is half the number of stars, 800 / 2 = 400.
    EXPECT_EQ(g.GetNumH2(), 300);
    EXPECT_EQ(g.GetSigma(), 0.5f);
    // The reference stars.
    const auto& s = g.GetStars();
    // The first three stars mark the centre, the core's edge and the galaxy's edge. Their
    // magnitude of 0 multiplies their colour away, so they never show.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s[i]._mag, 0.0f);
        EXPECT_EQ(s[i]._temp, 6000.0f);
    }
    EXPECT_EQ(s[0]._a, 0.0f);
    EXPECT_EQ(s[1]._a, 4000.0f);
    EXPECT_EQ(s[1]._b, 4000.0f);  // the excentricity at exactly the core's radius is 1
    EXPECT_EQ(s[2]._a, 13000.0f);
    EXPECT_FLOAT_EQ(s[2]._b, 13000.0f * 0.95f);
    EXPECT_FLOAT_EQ(s[2]._angle, 13000.0f * 0.0005f);
    for (size_t i = 3; i < s.size(); ++i) {
        EXPECT_GE(s[i]._temp, 4000.0f);
        EXPECT_LE(s[i]._temp, 8000.0f);
        EXPECT_GE(s[i]._mag, 0.1f);
        EXPECT_LE(s[i]._mag, 0.3f);
        // The minor axis follows from the major one, so a change to one calls for the other to be
        // worked out again.
        EXPECT_FLOAT_EQ(s[i]._b, s[i]._a * g.GetExcentricity(s[i]._a));
    }
    for (const Star& d : g.GetDust()) {
        // Dust gets warmer outwards: at a radius of 9000 it has 5000 + 2000 = 7000.
        EXPECT_FLOAT_EQ(d._temp, 5000.0f + d._a / 4.5f);
        EXPECT_GE(d._mag, 0.015f);
        EXPECT_LE(d._mag, 0.025f);
    }
    const auto& h2 = g.GetH2();
    // Bodies come in neighbouring pairs that share the minor axis and the starting angle. The
    // second has a major axis 1000 longer, so the gap between the two changes as they travel.
    for (size_t i = 0; i < h2.size(); i += 2) {
        EXPECT_EQ(h2[i + 1]._a, h2[i]._a + 1000.0f);
        EXPECT_EQ(h2[i + 1]._b, h2[i]._b);
        EXPECT_EQ(h2[i + 1]._theta, h2[i]._theta);
        // The bound is the diagonal of a square with sides of 13000, about 18385, plus 1 for
        // rounding.
        EXPECT_LE(h2[i]._a, 13000.0f * std::sqrt(2.0f) + 1);
    }
    // Every body but the three reference stars is counted by radius.
    int counted = 0;
    for (int n : g.GetNumberByRad()) counted += n;
    EXPECT_EQ(counted, 797 + 400 + 600);
    EXPECT_THROW(g.GetStarPos(800), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(g.GetStarPos(-1), Platform::ArgumentOutOfRangeException);
}

TEST(GalaxyTest, BodiesAdvanceAlongTheirTiltedEllipses) {
    Platform::Random::InitState(3);
    Galaxy g = MapGalaxy(200);
    // Copied before stepping, because each step changes the star in place.
    const float theta = g.GetStars()[10]._theta, velocity = g.GetStars()[10]._velTheta;
    g.SingleTimeStep(500000);
    Platform::Vector2 first = g.GetStarPos(10);
    g.SingleTimeStep(500000);
    EXPECT_EQ(g.GetTime(), 1000000.0f);
    EXPECT_EQ(g.GetTimeStep(), 500000.0f);
    EXPECT_FLOAT_EQ(g.GetStars()[10]._theta, theta + 2 * 500000 * velocity);
    // The stored velocity is the displacement over the last step, not a rate per year, so it
    // depends on the step length.
    EXPECT_EQ(g.GetStars()[10]._vel, g.GetStarPos(10) - first);
    EXPECT_EQ(g.GetStarPos(0), Platform::Vector2(0.0f));
    for (const auto* list : {&g.GetStars(), &g.GetDust(), &g.GetH2()})
        for (const Star& s : *list) {
            // The centre star has no ellipse, and its zero axes would be divided by below.
            if (s._a == 0) continue;
            // Turned back by the tilt, the body lies on its ellipse.
            const float c = std::cos(s._angle), sn = std::sin(s._angle);
            const float u = s._pos.x * c - s._pos.y * sn, v = s._pos.x * sn + s._pos.y * c;
            EXPECT_NEAR(u * u / (s._a * s._a) + v * v / (s._b * s._b), 1.0f, 4e-3f);
        }

    // One body by hand: a quarter turn on an untilted ellipse reaches the end of the minor axis.
    FastMath fm;
    Star star(&fm);
    star._a = 100;
    star._b = 50;
    // The angle is in degrees.
    star._theta = 90;
    star.CalcXy();
    // Cosine is steep at 90 degrees, so a table step of up to 7e-4 can cost 100 * 7e-4 = 0.07 in
    // x. Sine is flat there, which is why y can be held to 0.01.
    EXPECT_NEAR(star._pos.x, 0.0f, 0.1f);
    EXPECT_NEAR(star._pos.y, 50.0f, 0.01f);
}

TEST(GalaxyTest, TheSameSeedBuildsTheSameGalaxy) {
    auto build = [](uint32_t seed) {
        // Seeding inside the lambda starts every build from the same random sequence, whatever was
        // drawn before.
        Platform::Random::InitState(seed);
        Galaxy g = MapGalaxy(300);
        g.SingleTimeStep(1e6f);
        std::vector<float> out;
        for (const auto* list : {&g.GetStars(), &g.GetDust(), &g.GetH2()})
            for (const Star& s : *list) out.insert(out.end(), {s._pos.x, s._pos.y, s._temp, s._mag});
        return out;
    };
    EXPECT_EQ(build(5), build(5));
    EXPECT_NE(build(5), build(6));
}

TEST(ColorManagerTest, TemperaturesMapOntoTheTable) {
    ColorManager colors;
    const auto& table = colors.Colors();
    struct Case {
        float temp;
        // The table starts at 1000 and rises by 45 an entry: 1045 is entry 1 and 5500 is 4500 / 45
        // = 100. Anything outside is clamped to the nearest end, and NaN takes entry 0.
        int index;
    } cases[] = {{1000, 0}, {9999, 199}, {20000, 199}, {500, 0}, {1045, 1}, {5500, 100}, {std::nanf(""), 0}};
    // Comparing addresses proves which entry was chosen, even if two entries held equal colours.
    for (const Case& c : cases) EXPECT_EQ(&colors.ColorFromTemperature(c.temp), &table[size_t(c.index)]) << c.temp;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& c = table[i];
        EXPECT_FLOAT_EQ(std::max({c.r, c.g, c.b}), 1.0f) << i;
        EXPECT_EQ(c.a, 1.0f);
        if (i > 10) {
            EXPECT_GT(c.b / c.r, table[i - 1].b / table[i - 1].r) << i;  // bluer as it heats
        }
    }
    EXPECT_EQ(table[0].r, 1.0f);  // 1000 K: red
    EXPECT_LT(table[0].g, 0.5f);
    EXPECT_EQ(table[199].b, 1.0f);  // 9955 K: blue-white
    // Near 6500 K a black body is about the SMPTE white (D65 lies a little off the locus).
    const auto& white = colors.ColorFromTemperature(6500);
    EXPECT_NEAR(white.r, 1.0f, 0.1f);
    EXPECT_NEAR(white.g, 1.0f, 0.1f);
    EXPECT_NEAR(white.b, 1.0f, 0.1f);
    // No gamut clipping: the reddest colours leave the display's gamut on the blue side.
    EXPECT_LT(table[0].b, 0.0f);
}

TEST(SpecRendererTest, BlackBodiesLandOnThePlanckianLocus) {
    // Published chromaticities of the Planckian locus (CIE 1931 2-degree observer).
    struct Case {
        float temp;
        double x, y;
    } cases[] = {{1000, 0.6528, 0.3444}, {2000, 0.5267, 0.4133}, {3000, 0.4369, 0.4041}, {6500, 0.3135, 0.3237},
                 {10000, 0.2807, 0.2884}};
    for (const Case& c : cases) {
        const Platform::Vector3 xyz =
            SpecRenderer::spectrum_to_xyz([&](float nm) { return SpecRenderer::bb_spectrum(nm, c.temp); });
        EXPECT_NEAR(xyz.x, c.x, 5e-4) << c.temp;
        EXPECT_NEAR(xyz.y, c.y, 5e-4) << c.temp;
        // The result is scaled to a sum of 1, so its x and y are chromaticities and can be
        // compared directly.
        EXPECT_NEAR(xyz.x + xyz.y + xyz.z, 1.0, 1e-5);
    }
    // D65 in u'v'.
    double x = 0, y = 0;
    // With a denominator of 6 * 0.1978 - 16 * 0.4683 + 12 = 5.694, x is 9 * 0.1978 / 5.694 and y
    // is 4 * 0.4683 / 5.694.
    SpecRenderer::upvp_to_xy(0.1978, 0.4683, x, y);
    EXPECT_NEAR(x, 0.3127, 2e-4);
    EXPECT_NEAR(y, 0.3290, 2e-4);
}

TEST(SpecRendererTest, EverySystemTurnsItsWhitePointIntoEqualRgb) {
    for (const colourSystem* cs : {&SpecRenderer::NTSCsystem, &SpecRenderer::EBUsystem, &SpecRenderer::SMPTEsystem,
                                   &SpecRenderer::HDTVsystem, &SpecRenderer::CIEsystem, &SpecRenderer::Rec709system}) {
        const Platform::Vector3 white(float(cs->xWhite), float(cs->yWhite), float(1 - cs->xWhite - cs->yWhite));
        const Platform::Vector3 rgb = SpecRenderer::xyz_to_rgb(*cs, white);
        // The result is not normalised, so only the equality of the channels is checked, not their
        // height.
        EXPECT_NEAR(rgb.x, rgb.y, 1e-5f) << cs->name;
        EXPECT_NEAR(rgb.x, rgb.z, 1e-5f) << cs->name;
        // Each primary gives its own channel alone.
        const Platform::Vector3 red(float(cs->xRed), float(cs->yRed), float(1 - cs->xRed - cs->yRed));
        const Platform::Vector3 r = SpecRenderer::xyz_to_rgb(*cs, red);
        EXPECT_GT(r.x, 0.0f) << cs->name;
        EXPECT_NEAR(r.y, 0.0f, 1e-5f) << cs->name;
        EXPECT_NEAR(r.z, 0.0f, 1e-5f) << cs->name;
    }
    // The largest channel, 0.5, divides all three, and negative channels are kept: -0.1 becomes
    // -0.2.
    EXPECT_EQ(SpecRenderer::norm_rgb({0.5f, 0.25f, -0.1f}), Platform::Vector3(1.0f, 0.5f, -0.2f));
    // Here the largest channel is 0, so there is nothing to scale by and the colour comes back
    // unchanged.
    EXPECT_EQ(SpecRenderer::norm_rgb({-1.0f, -2.0f, 0.0f}), Platform::Vector3(-1.0f, -2.0f, 0.0f));
}

}  // namespace
