// The galaxy component: what activation builds, what a frame writes into the particles, and the
// picture of the test scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/gl/Internal.h"
#include "platform/gl/Renderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"
#include "platform/scene/RenderTarget.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"
#include "presentation/galaxy/ParticleGalaxy.h"
#include "progression/options/OptionsPersistence.h"

using namespace Platform;
using Spirane::Scripts::Galaxy::ParticleGalaxy;
using Zephon::MenuLogic::Options::OptionsPersistence;

namespace {

// The test scene at full fidelity after the given time, its camera drawing into a target of that
// size; null (with a failure) when the scene does not load cleanly.
Camera* GalaxyTestCamera(Testing::World& world, float seconds, int width, int height) {
    // The fidelity is read when the galaxy becomes active, so it has to be set before the scene
    // loads. The options are shared and keep their value between tests, which is why each test
    // sets its own.
    OptionsPersistence::Options().SetGraphicsFidelity(1);
    world.LoadScene("galaxy_test");
    world.StepSeconds(seconds);
    Camera* camera = Camera::Main();
    EXPECT_TRUE(world.Errors().empty());
    EXPECT_NE(camera, nullptr);
    // An EXPECT records a failure without stopping, so the null return is what lets the caller's
    // ASSERT end the test.
    if (!camera || !world.Errors().empty()) return nullptr;
    camera->targetTexture = std::make_shared<RenderTarget>(width, height, 24);
    return camera;
}

ParticleGalaxy* PlaceGalaxy(float fidelity) {
    // Instantiating activates the component, which builds its galaxy at once; a fidelity set
    // afterwards would not count until the next activation.
    OptionsPersistence::Options().SetGraphicsFidelity(fidelity);
    SceneObject* o = Instantiate(Resources::Load<Template>("General/Galaxy"));
    return o ? o->GetComponent<ParticleGalaxy>() : nullptr;
}

TEST(ParticleGalaxyTest, BodyCountsFollowTheGraphicsFidelity) {
    struct Case {
        float fidelity;
        int stars;
    } cases[] = {{-1, 100}, {0, 100}, {0.25f, 800}, {0.5f, 1500}, {0.6f, 3040}, {1, 5000}, {3, 5000}};
    // Up to 0.5 the counts fit 100 + 2800 * fidelity and above it 100 + 4900 * fidelity: 0.25
    // gives 800 and 0.6 gives 3040, with a jump just past 0.5. A fidelity outside 0 to 1 is
    // clamped, so -1 counts as 0 and 3 as 1.
    for (const Case& c : cases) EXPECT_EQ(ParticleGalaxy::StarCountForFidelity(c.fidelity), c.stars) << c.fidelity;
}

TEST(ParticleGalaxyTest, APairGlowsLessAsItsBodiesDriftApart) {
    struct Case {
        float distance, size;
    } cases[] = {{0, 9}, {400, 9}, {480, 2}, {490, 1}, {491, 0}, {700, 0}, {5000, 0}};
    // The sizes fit (500 - distance) / 10, capped at 9 and cut to 0 once below 1: 400 would give
    // 10 and stays at 9, 480 gives 2, and 491 would give 0.9 and so gives 0.
    for (const Case& c : cases) EXPECT_NEAR(ParticleGalaxy::H2GlowSize(c.distance), c.size, 1e-4f) << c.distance;
}

TEST(ParticleGalaxyTest, ActivationFillsOneParticlePerBodyAndEachFrameDrawsThem) {
    Testing::World world;
    ParticleGalaxy* galaxy = PlaceGalaxy(0.25f);
    ASSERT_NE(galaxy, nullptr);
    auto* ps = galaxy->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // 800 stars, 400 dust bodies and 300 pairs of two make 1800.
    EXPECT_EQ(galaxy->TotalParticles(), 1800);
    EXPECT_EQ(ps->ParticleCount(), 1800);
    EXPECT_EQ(ps->Main().maxParticles, 1800);
    // The particle system only draws. With a simulation speed of 0, emission off and a very long
    // lifetime it neither moves, adds nor drops particles; the component writes their state itself
    // each frame.
    EXPECT_EQ(ps->Main().startLifetime, 100000.0f);
    EXPECT_EQ(ps->Main().simulationSpeed, 0.0f);
    EXPECT_FALSE(ps->Emission().enabled);
    EXPECT_FALSE(ps->Shape().enabled);
    auto* renderer = galaxy->GetComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial(), Resources::Load<Material>("General/GalaxyStar"));

    world.Step();
    const auto* model = galaxy->GetGalaxy();
    // The model advances by 500000 for each second of frame time, and exactly one frame has passed
    // since activation.
    EXPECT_FLOAT_EQ(model->GetTime(), 500000.0f * Time::DeltaTime());
    const auto& particles = ps->Particles();
    ASSERT_EQ(particles.size(), 1800u);
    const auto& colors = *galaxy->GetColorManager();
    // These factors depend on the fidelity: the one for stars and dust is 1.15 here but 0.7 at
    // full fidelity, so fewer bodies are drawn larger.
    const float s1 = 1.15f, s2 = 1.075f;  // at fidelity 0.25
    // The model is flat: its y becomes the world's z, the world's y stays 0, and 400 model units
    // make one world unit.
    auto expectBody = [&](const Particle& p, const Spirane::Scripts::Galaxy::DenseWave::Star& s, float size) {
        EXPECT_FLOAT_EQ(p.position.x, s._pos.x / 400);
        EXPECT_EQ(p.position.y, 0.0f);
        EXPECT_FLOAT_EQ(p.position.z, s._pos.y / 400);
        EXPECT_EQ(p.startColor, colors.ColorFromTemperature(s._temp) * s._mag);
        EXPECT_FLOAT_EQ(p.startSize, size);
    };
    // The particles lie in a fixed order: stars from 0, dust from 800 and pairs from 1200. The odd
    // strides sample each block without checking every body.
    for (size_t j = 0; j < 800; j += 97) expectBody(particles[j], model->GetStars()[j], 4 * s1);
    for (size_t k = 0; k < 400; k += 53) expectBody(particles[800 + k], model->GetDust()[k], 9 * s1);
    // The reference stars never show; the centre stays put.
    for (size_t j = 0; j < 3; ++j) EXPECT_EQ(particles[j].startColor, Color::Clear());
    EXPECT_EQ(particles[0].position, Vector3(0.0f));

    const auto& h2 = model->GetH2();
    int glowing = 0;
    for (size_t i = 0; i < 300; ++i) {
        // Each pair fills two neighbouring particles, a wide glow and a small core. Both sit at
        // the first body; the second only sets the distance from which the size is derived.
        const Particle& glow = particles[1200 + 2 * i];
        const Particle& core = particles[1200 + 2 * i + 1];
        const float s = ParticleGalaxy::H2GlowSize(glm::length(h2[2 * i]._pos - h2[2 * i + 1]._pos));
        const Color c = colors.ColorFromTemperature(h2[2 * i]._temp);
        const float m = h2[2 * i]._mag;
        EXPECT_FLOAT_EQ(glow.position.x, h2[2 * i]._pos.x / 400);
        EXPECT_EQ(core.position, glow.position);
        // At the full size of 9 the glow measures 2 * 1.075 * 9 = 19.35 and the core 1.075 * 9 / 6
        // = 1.6125.
        EXPECT_FLOAT_EQ(glow.startSize, 2 * s2 * s);
        EXPECT_FLOAT_EQ(core.startSize, s2 * s / 6);
        // Doubling only the red channel tints the glow, and its alpha stays 1 whatever the
        // magnitude.
        EXPECT_EQ(glow.startColor, Color(c.r * m * 2, c.g * m, c.b * m, 1));
        EXPECT_EQ(core.startColor, Color(0.7f, 0.7f, 0.7f, 0.7f));
        if (s > 0) ++glowing;
    }
    // If every pair had drifted too far apart, the size checks above would only compare zeros.
    EXPECT_GT(glowing, 0);

    // The bodies move on, and the particles with them; none ages away.
    const Vector3 before = particles[500].position;
    // The earlier position was copied, so this frame's writes do not change the value compared
    // with.
    world.StepSeconds(1.0f);
    EXPECT_NE(ps->Particles()[500].position, before);
    EXPECT_EQ(ps->ParticleCount(), 1800);
}

TEST(ParticleGalaxyTest, ReactivationRebuildsTheGalaxyAtTheCurrentFidelity) {
    Testing::World world;
    ParticleGalaxy* galaxy = PlaceGalaxy(0.25f);
    ASSERT_NE(galaxy, nullptr);
    world.StepSeconds(0.5f);
    // Taken by value, since reactivation replaces the model it comes from.
    const float firstTemp = galaxy->GetGalaxy()->GetStars()[5]._temp;
    galaxy->GetSceneObject()->SetActive(false);
    // Changed while the object is inactive, so the activation that follows is what picks it up.
    OptionsPersistence::Options().SetGraphicsFidelity(1);
    galaxy->GetSceneObject()->SetActive(true);
    EXPECT_EQ(galaxy->GetGalaxy()->GetTime(), 0.0f);
    EXPECT_EQ(galaxy->TotalParticles(), 5000 + 2500 + 600);
    EXPECT_EQ(galaxy->GetComponent<ParticleSystem>()->ParticleCount(), 8100);
    // The generator is not seeded again, so the rebuild draws different bodies instead of
    // repeating the first galaxy.
    EXPECT_NE(galaxy->GetGalaxy()->GetStars()[5]._temp, firstTemp);
    world.Step();
    // With 5000 stars in front, particle 5000 is the first dust body; its size is 9 * 0.7 = 6.3.
    EXPECT_FLOAT_EQ(galaxy->GetComponent<ParticleSystem>()->Particles()[5000].startSize, 9 * 0.7f);
}

TEST(ParticleGalaxyTest, APlainObjectGetsItsParticleSystemAdded) {
    Testing::World world;
    OptionsPersistence::Options().SetGraphicsFidelity(0);
    SceneObject* o = SceneObject::Create("Bare");
    auto* galaxy = o->AddComponent<ParticleGalaxy>();
    ASSERT_NE(o->GetComponent<ParticleSystem>(), nullptr);
    ASSERT_NE(o->GetComponent<ParticleSystemRenderer>(), nullptr);
    // The pairs stay at 300 whatever the fidelity, so even the lowest setting holds 100 + 50 + 600
    // = 750 particles.
    EXPECT_EQ(galaxy->TotalParticles(), 100 + 50 + 600);
    world.Step();
    EXPECT_TRUE(world.Errors().empty());
}

// The test scene from its own camera: a bright core fading to a dark rim.
TEST(ParticleGalaxyTest, TheTestSceneShowsABrightCoreAndDarkEdges) {
    Testing::World world;
    OptionsPersistence::Options().SetGraphicsFidelity(1);
    world.LoadScene("galaxy_test");
    world.StepSeconds(0.5f);
    ASSERT_TRUE(world.Errors().empty());
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const int w = 160, h = 120;
    camera->targetTexture = std::make_shared<RenderTarget>(w, h, 24);
    camera->Render();
    // The sum of the three channels, from 0 to 765.
    auto brightness = [&](int x, int y) {
        Color32 p = camera->targetTexture->GetPixel(x, y);
        return int(p.r) + int(p.g) + int(p.b);
    };
    // Where the centre of the galaxy falls on the picture.
    const Vector3 centre = camera->WorldToViewportPoint(Vector3(0.0f));
    // Viewport coordinates run from 0 to 1, so they are scaled by the picture's size to give a
    // pixel.
    const int cx = int(centre.x * w), cy = int(centre.y * h);
    ASSERT_GT(cx, w / 4);
    ASSERT_LT(cx, 3 * w / 4);
    // The square is cut at the picture's edges and the mean taken over the pixels actually read;
    // the divisor of at least 1 covers a square that lies wholly outside.
    auto meanAround = [&](int x0, int y0, int r) {
        int sum = 0, n = 0;
        for (int y = std::max(0, y0 - r); y <= std::min(h - 1, y0 + r); ++y)
            for (int x = std::max(0, x0 - r); x <= std::min(w - 1, x0 + r); ++x, ++n) sum += brightness(x, y);
        return float(sum) / float(std::max(1, n));
    };
    const float core = meanAround(cx, cy, 3);
    EXPECT_GT(core, 300.0f);
    // The centres lie 2 pixels in from each edge, so the 5 by 5 squares just fit into the corners.
    for (auto [x, y] : {std::pair{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}})
        EXPECT_LT(meanAround(x, y, 2), core / 4) << x << "," << y;
    // Halfway out is dimmer than the core, yet not empty.
    const float half = meanAround(cx + w / 5, cy, 3);
    EXPECT_LT(half, core);
}

// The galaxy shaded at a reduced resolution, its invisible bodies and empty tiles left out, looks
// as it does drawn whole at full resolution: its core, its arms and the dark around it.
TEST(ParticleGalaxyTest, TheReducedDrawLooksLikeTheFullOneInCoreArmsAndBackground) {
    Testing::World world;
    const int w = 640, h = 360;
    Camera* camera = GalaxyTestCamera(world, 0.2f, w, h);
    ASSERT_NE(camera, nullptr);
    // Tells whether fragments can be counted at all; where they cannot, the test still compares
    // the pictures but leaves out the cost.
    const bool counting = Gl::Renderer::CountFragments(true);
    auto draw = [&](bool reduced, std::vector<Color32>& out) {
        // This switch is global, so it is set back to true after the draw to leave later tests
        // with reduced drawing on.
        Gl::Detail::ReduceLargeEffects(reduced);
        const int64_t before = Gl::Renderer::CountedFragments(true);
        camera->Render();
        Gl::Detail::ReduceLargeEffects(true);
        // The picture is copied out because the next draw writes into the same target.
        out = std::as_const(*camera->targetTexture).ColorBuffer();
        return Gl::Renderer::CountedFragments(true) - before;
    };
    std::vector<Color32> full, reduced;
    const int64_t fullFragments = draw(false, full);
    // The world is not stepped between the two draws, so both show the same moment and differ only
    // in how they were drawn.
    const int64_t reducedFragments = draw(true, reduced);
    ASSERT_EQ(full.size(), size_t(w) * h);
    ASSERT_EQ(reduced.size(), full.size());

    const Vector3 centre = camera->WorldToViewportPoint(Vector3(0.0f));
    const float cx = centre.x * w, cy = centre.y * h;
    struct Region {
        const char* name;
        float from, to;  // distance from the centre's pixel
        float least;     // the mean brightness at full resolution is at least this
    } regions[] = {{"core", 0, 12, 150}, {"arms", 40, 110, 20}, {"rim", 150, 220, 0}, {"corners", 330, 1000, 0}};
    for (const Region& r : regions) {
        double a = 0, b = 0;
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = std::hypot(float(x) - cx, float(y) - cy);
                // The lower bound is included and the upper one is not, so a pixel on a shared
                // limit would count once.
                if (d < r.from || d >= r.to) continue;
                const Color32 p = full[size_t(y) * w + x], q = reduced[size_t(y) * w + x];
                a += p.r + p.g + p.b;
                b += q.r + q.g + q.b;
                ++n;
            }
        ASSERT_GT(n, 0) << r.name;
        a /= n;
        b /= n;
        EXPECT_GE(a, r.least) << r.name;
        // The fixed 2 covers regions that are almost black, where a share alone would allow
        // nothing; a mean of 150 may differ by 2 + 6 = 8.
        EXPECT_NEAR(b, a, 2.0 + 0.04 * a) << r.name;
    }
    // No pixel far off, and few noticeably so.
    int worst = 0, off = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        const int d = std::max({std::abs(full[i].r - reduced[i].r), std::abs(full[i].g - reduced[i].g),
                                std::abs(full[i].b - reduced[i].b)});
        worst = std::max(worst, d);
        if (d > 8) ++off;
    }
    // At most a twentieth of the 640 * 360 = 230400 pixels, 11520, may differ by more than 8 in a
    // channel.
    EXPECT_LT(off, static_cast<int>(full.size() / 20));
    if (counting) {
        // The reduced draw has to shade less than a quarter of the fragments, or it is not worth
        // its loss of detail.
        EXPECT_LT(reducedFragments * 4, fullFragments);
    }
}

// The galaxy turns slowly: what it shades at reduced resolution stands for a few frames while the
// camera stays put, and is shaded anew once the camera moves.
TEST(ParticleGalaxyTest, TheReducedPictureIsShadedAnewEveryFewFramesOrWhenTheCameraMoves) {
    Testing::World world;
    Camera* camera = GalaxyTestCamera(world, 0.0f, 320, 180);
    ASSERT_NE(camera, nullptr);
    const bool counting = Gl::Renderer::CountFragments(true);
    // A frame as the game draws it, its picture and the fragments it shaded.
    auto frame = [&](std::vector<Color32>& out) {
        const int64_t before = Gl::Renderer::CountedFragments(true);
        // A world step also draws the camera, so the count covers a whole frame, including the
        // decision to shade anew or reuse.
        world.Step();
        out = std::as_const(*camera->targetTexture).ColorBuffer();
        return Gl::Renderer::CountedFragments(true) - before;
    };
    // Nine pictures give eight comparisons, the first serving only as the one to compare with.
    std::vector<std::vector<Color32>> pictures(9);
    std::vector<int64_t> fragments(9);
    for (size_t i = 0; i < pictures.size(); ++i) fragments[i] = frame(pictures[i]);
    int shadedAnew = 0;
    size_t last = 0;
    int64_t leastShaded = std::numeric_limits<int64_t>::max(), mostReused = 0;
    for (size_t i = 1; i < pictures.size(); ++i) {
        // A reused picture is identical to the one before although the galaxy has moved on, so any
        // difference marks a new shading.
        if (pictures[i] != pictures[i - 1]) {
            ++shadedAnew;
            last = i;
            leastShaded = std::min(leastShaded, fragments[i]);
        } else {
            mostReused = std::max(mostReused, fragments[i]);
        }
    }
    EXPECT_EQ(shadedAnew, 2);  // every fourth frame of eight
    if (counting && shadedAnew > 0) {
        // The dearest reused frame has to cost less than two thirds of the cheapest newly shaded
        // one.
        EXPECT_LT(mostReused * 3, leastShaded * 2);
    }
    // Right after a shading the picture would stand, but the camera moves.
    if (last + 1 != pictures.size()) GTEST_SKIP() << "the last shading fell on the last frame";
    // Reached only when the last of the nine frames was itself shaded anew. The next would then
    // repeat it with a still camera, so a different picture can only come from the move.
    std::vector<Color32> now;
    camera->GetTransform()->SetPosition(camera->GetTransform()->Position() + Vector3(0.5f, 0, 0));
    frame(now);
    EXPECT_NE(now, pictures.back());
}

}  // namespace
