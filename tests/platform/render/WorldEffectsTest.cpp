// Sprites, ribbons, particles, lights, fog, sky and image effects, read back through captures;
// the visibility test and the quality switches the renderer honours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/media/AnimationClip.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "platform/runtime/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Texture.h"
#include "platform/gl/Renderer.h"
#include "platform/scene/text/Font.h"
#include "tests/platform/render/SceneBuilders.h"

using namespace Platform;
using RenderTestScenes::Capture;
using RenderTestScenes::c_black;
using RenderTestScenes::Near;

namespace {

constexpr float c_nan = std::numeric_limits<float>::quiet_NaN();

std::shared_ptr<Texture> Stripes(std::vector<Color32> pixels, int width, int height) {
    auto t = std::make_shared<Texture>(width, height, TextureFormat::RGBA32, false);
    t->SetPixels32(pixels);
    t->Apply();
    return t;
}

// An orthographic capture: 10 pixels a unit, the origin at pixel (50, 50).
struct Flat : Capture {
    Flat() {
        camera->orthographic = true;
        camera->orthographicSize = 5;
    }
};

SceneObject* LitQuad(const Vector3& position, float half) {
    SceneObject* o = SceneObject::Create("Lit");
    o->GetTransform()->SetPosition(position);
    o->AddComponent<MeshSource>()->SetSharedMesh(RenderTestScenes::QuadMesh(half, half));
    auto m = std::make_shared<Material>("Standard");
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    return o;
}

Light* AddLight(LightType type, const Vector3& position, const Color& color, float range) {
    SceneObject* o = SceneObject::Create("Light");
    o->GetTransform()->SetPosition(position);
    Light* l = o->AddComponent<Light>();
    l->type = type;
    l->color = color;
    l->range = range;
    return l;
}

TEST(WorldEffectsTest, ASpriteShowsItsRectTintedAndFlippedAboutItsPivot) {
    // red | blue, 2 x 1 pixels; one pixel a unit, so the sprite is 2 by 1 units
    auto texture = Stripes({{255, 0, 0, 255}, {0, 0, 255, 255}}, 2, 1);
    struct Case {
        const char* label;
        Rect rect;
        bool flipX;
        Color tint;
        Color32 left, right;  // at x = 45 and x = 55
    };
    const Case cases[] = {
        {"whole", {0, 0, 2, 1}, false, Color::White(), {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"flipped", {0, 0, 2, 1}, true, Color::White(), {0, 0, 255, 255}, {255, 0, 0, 255}},
        {"tinted half", {0, 0, 2, 1}, false, Color(1, 1, 1, 0.5f), {128, 0, 0, 255}, {0, 0, 128, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Flat s;
        SceneObject* o = SceneObject::Create("Sprite");
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(Sprite::Create(texture, c.rect, Vector2(0.5f), 1.0f));
        r->flipX = c.flipX;
        r->color = c.tint;
        s.camera->Render();
        EXPECT_TRUE(Near(s.At(45, 50), c.left, 16));
        EXPECT_TRUE(Near(s.At(55, 50), c.right, 16));
        EXPECT_EQ(s.At(50, 58), c_black);  // half a unit tall
        EXPECT_EQ(s.At(62, 50), c_black);
    }
    // A pivot at the bottom left puts the picture up and to the right of the object.
    Flat s;
    auto* r = SceneObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Create(texture, Rect(1, 0, 1, 1), Vector2(0, 0), 0.5f));  // the blue pixel, 2 by 2 units
    s.camera->Render();
    EXPECT_TRUE(Near(s.At(60, 60), Color32{0, 0, 255, 255}, 12));
    EXPECT_EQ(s.At(40, 40), c_black);
    EXPECT_NEAR(r->GetBounds().center.x, 1.0f, 1e-5f);
}

TEST(WorldEffectsTest, MalformedSpritesAreRefusedWithAnError) {
    Platform::Testing::World world;
    auto texture = Stripes({{255, 0, 0, 255}, {0, 0, 255, 255}}, 2, 1);
    struct Case {
        const char* label;
        std::shared_ptr<Texture> texture;
        Rect rect;
        Vector2 pivot;
        float pixelsPerUnit;
    };
    const Case cases[] = {
        {"no texture", nullptr, {0, 0, 1, 1}, {0.5f, 0.5f}, 100},
        {"outside the texture", texture, {1, 0, 2, 1}, {0.5f, 0.5f}, 100},
        {"below the texture", texture, {0, -1, 1, 1}, {0.5f, 0.5f}, 100},
        {"empty", texture, {0, 0, 0, 1}, {0.5f, 0.5f}, 100},
        {"NaN rect", texture, {c_nan, 0, 1, 1}, {0.5f, 0.5f}, 100},
        {"NaN pivot", texture, {0, 0, 1, 1}, {c_nan, 0.5f}, 100},
        {"no pixels per unit", texture, {0, 0, 1, 1}, {0.5f, 0.5f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Debug::ClearCaptured();
        EXPECT_EQ(Sprite::Create(c.texture, c.rect, c.pivot, c.pixelsPerUnit), nullptr);
        EXPECT_TRUE(world.HasLogContaining("Sprite.Create: "));
    }
    // A renderer without a sprite draws nothing and has a box at its place.
    SceneObject* o = SceneObject::Create("Empty");
    o->GetTransform()->SetPosition({1, 2, 3});
    EXPECT_EQ(o->AddComponent<SpriteRenderer>()->GetBounds().center, Vector3(1, 2, 3));
}

TEST(WorldEffectsTest, ALineIsARibbonOfItsWidthsAndColours) {
    Flat s;
    auto* line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-4, 0, 0}, {4, 0, 0}});
    line->SetWidth(2, 2);
    line->SetColors(Color(0, 1, 0, 1), Color(0, 1, 0, 1));
    s.camera->Render();
    EXPECT_TRUE(Near(s.At(50, 58), Color32{0, 255, 0, 255}, 8));  // one unit up from the middle
    EXPECT_EQ(s.At(50, 62), c_black);
    EXPECT_EQ(s.At(50, 38), c_black);
    EXPECT_EQ(s.At(95, 50), c_black);  // past its end

    // Tapering from 2 to 0.4, red to blue: tall and red at the start, thin and blue at the end.
    line->SetWidth(2, 0.4f);
    line->SetColors(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    s.camera->Render();
    EXPECT_GT(s.At(12, 58).r, 150);
    EXPECT_EQ(s.At(88, 58), c_black);
    EXPECT_GT(s.At(88, 50).b, 150);
    EXPECT_LT(s.At(88, 50).r, 60);

    // Local space follows the object.
    line->useWorldSpace = false;
    line->GetTransform()->SetPosition({0, 3, 0});
    s.camera->Render();
    EXPECT_EQ(s.At(30, 50), c_black);
    EXPECT_GT(s.At(30, 80).r + s.At(30, 80).b, 150);
}

TEST(WorldEffectsTest, AbsurdWidthsAndPositionsAreRefusedAndTheLineStillDraws) {
    Flat s;
    auto* line = SceneObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-4, 0, 0}, {4, 0, 0}});
    line->SetWidth(1, 1);
    for (float w : {c_nan, -1.0f, 1e9f, std::numeric_limits<float>::infinity()}) {
        Debug::ClearCaptured();
        line->SetStartWidth(w);
        line->SetEndWidth(w);
        EXPECT_TRUE(s.world.HasLogContaining("is no usable width")) << w;
    }
    EXPECT_EQ(line->StartWidth(), 1.0f);
    line->SetPosition(1, Vector3(c_nan, 0, 0));
    EXPECT_TRUE(s.world.HasLog("LineRenderer.SetPosition: the position is not a number"));
    line->SetPositions({{0, 0, 0}, {c_nan, 1, 1}});
    EXPECT_TRUE(s.world.HasLog("LineRenderer.SetPositions: a position is not a number"));
    line->SetPositionCount(-5);
    EXPECT_EQ(line->PositionCount(), 2);
    s.camera->Render();
    EXPECT_GT(s.At(50, 50).r, 200);  // white: the line as it was

    // Points that are not finite are left out of a ribbon; the rest still draw.
    std::vector<RibbonPoint> points = {{{-4, 0, 0}, 1, Color::White(), 0},
                                       {{c_nan, 0, 0}, 1, Color::White(), 0.5f},
                                       {{4, 0, 0}, 1, Color::White(), 1}};
    std::vector<RibbonVertex> out;
    BuildRibbon(points, Vector3(0, 0, -10), out);
    EXPECT_EQ(out.size(), 6u);
    for (const RibbonVertex& v : out) EXPECT_TRUE(std::isfinite(v.position.x));
}

TEST(WorldEffectsTest, ATrailFadesBehindItsObjectAndClears) {
    Flat s;
    SceneObject* o = SceneObject::Create("Comet");
    o->GetTransform()->SetPosition({-4, 0, 0});
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 1.0f;
    trail->style.startWidth = trail->style.endWidth = 1.0f;
    trail->style.startColor = Color::White();
    trail->style.endColor = Color(1, 1, 1, 0);
    // 8 units in 0.5 s, a frame at a time
    for (int i = 0; i <= 30; ++i) {
        o->GetTransform()->SetPosition({-4.0f + 8.0f * static_cast<float>(i) / 30.0f, 0, 0});
        s.world.Step();
    }
    s.camera->Render();
    const int head = s.At(85, 50).r, middle = s.At(50, 50).r, tail = s.At(15, 50).r;
    EXPECT_GT(head, 200);
    EXPECT_GT(head, middle);
    EXPECT_GT(middle, tail);
    EXPECT_GT(middle, 60);
    // After its time with the object at rest, only the points from the last second remain.
    s.world.StepSeconds(1.1f);
    EXPECT_LE(trail->PositionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
    s.camera->Render();
    EXPECT_EQ(s.At(50, 50), c_black);
}

TEST(WorldEffectsTest, PointAndSpotLightsReachOnlyWhatIsNear) {
    Capture s;
    RenderSettings::SetAmbientLight(Color::Black());
    LitQuad({-3, 0, 0}, 1.5f);
    LitQuad({3, 0, 0}, 1.5f);
    Light* point = AddLight(LightType::Point, {-3, 0, -1}, Color(1, 0.5f, 0, 1), 3);
    point->intensity = 1.0f;
    s.camera->Render();
    const Color32 near = s.At(24, 50), far = s.At(76, 50);
    EXPECT_GT(near.r, 120);
    EXPECT_GT(near.r, near.g);
    EXPECT_EQ(far, c_black);

    // A spot light only lights within its cone.
    point->SetEnabled(false);
    Light* spot = AddLight(LightType::Spot, {3, 0, -2}, Color::White(), 10);
    spot->spotAngle = 20;
    spot->GetTransform()->SetRotation(Quaternion(1, 0, 0, 0));  // along +z
    s.camera->Render();
    EXPECT_GT(s.At(76, 50).r, 100);
    EXPECT_EQ(s.At(24, 50), c_black);
    EXPECT_EQ(s.At(68, 58), c_black);  // outside the cone on the same quad
    // Facing away, nothing.
    spot->GetTransform()->SetRotation(Euler(0, 180, 0));
    s.camera->Render();
    EXPECT_EQ(s.At(76, 50), c_black);
}

TEST(WorldEffectsTest, ThePixelLightCountCapsTheLightsOfAnObjectNearestFirst) {
    Capture s;
    RenderSettings::SetAmbientLight(Color::Black());
    LitQuad({0, 0, 0}, 3);
    AddLight(LightType::Point, {0, 0, -1}, Color(1, 0, 0, 1), 6);
    AddLight(LightType::Point, {0, 0, -2}, Color(0, 1, 0, 1), 6);
    AddLight(LightType::Point, {0, 0, -3}, Color(0, 0, 1, 1), 6);
    struct Case {
        int count;
        bool red, green, blue;
    };
    for (const Case& c : {Case{0, false, false, false}, Case{1, true, false, false}, Case{2, true, true, false},
                          Case{4, true, true, true}}) {
        SCOPED_TRACE(c.count);
        QualitySettings::SetPixelLightCount(c.count);
        Color32 p = s.Render(50, 50);
        EXPECT_EQ(p.r > 20, c.red);
        EXPECT_EQ(p.g > 20, c.green);
        EXPECT_EQ(p.b > 20, c.blue);
    }
    QualitySettings::SetPixelLightCount(-1);
    EXPECT_TRUE(s.world.HasLog("QualitySettings.pixelLightCount: -1 is out of range"));
    EXPECT_EQ(QualitySettings::PixelLightCount(), 4);
    QualitySettings::Reset();
}

TEST(WorldEffectsTest, FogTakesFarObjectsTowardItsColour) {
    Capture s;
    RenderTestScenes::AddQuad("Near", {-3, 0, 0}, 1, 1, Color::White());
    RenderTestScenes::AddQuad("Far", {15, 0, 40}, 4, 4, Color::White());
    EXPECT_TRUE(Near(s.Render(24, 50), Color32{255, 255, 255, 255}));
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color(1, 0, 0, 1));
    struct Case {
        FogMode mode;
        float density, start, end;
    };
    for (const Case& c : {Case{FogMode::Linear, 0, 0, 60}, Case{FogMode::Exponential, 0.03f, 0, 0},
                          Case{FogMode::ExponentialSquared, 0.03f, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RenderSettings::SetFogMode(c.mode);
        RenderSettings::SetFogDensity(c.density);
        RenderSettings::SetFogStartDistance(c.start);
        RenderSettings::SetFogEndDistance(c.end);
        s.camera->Render();
        const Color32 near = s.At(24, 50), far = s.At(76, 50);
        // The fog's share, from the green channel, against the shader's own formula.
        const float nearShare = 1.0f - near.g / 255.0f, farShare = 1.0f - far.g / 255.0f;
        EXPECT_NEAR(nearShare, FogFactor(c.mode, Distance(Vector3(-3, 0, 0), Vector3(0, 0, -10)), c.density, c.start, c.end), 0.05f);
        EXPECT_NEAR(farShare, FogFactor(c.mode, Distance(Vector3(15, 0, 40), Vector3(0, 0, -10)), c.density, c.start, c.end), 0.08f);
        EXPECT_GT(farShare, nearShare + 0.3f);
        EXPECT_EQ(far.r, 255);
    }
    RenderSettings::SetFogDensity(c_nan);
    EXPECT_TRUE(s.world.HasLogContaining("RenderSettings.fogDensity: "));
}

TEST(WorldEffectsTest, TheSkyboxIsDrawnBehindEverythingWhenTheCameraClearsToIt) {
    Capture s;
    s.camera->clearFlags = CameraClearFlags::Skybox;
    s.camera->backgroundColor = Color(0, 0, 0, 1);
    EXPECT_EQ(s.Render(50, 95), c_black);  // no skybox: the background colour
    auto sky = std::make_shared<Material>("Skybox/Gradient");
    sky->SetColor("_SkyColor", Color(0, 0, 1, 1));
    sky->SetColor("_HorizonColor", Color(1, 1, 1, 1));
    sky->SetColor("_GroundColor", Color(0, 1, 0, 1));
    RenderSettings::SetSkybox(sky);
    RenderTestScenes::AddQuad("Prop", {0, 0, 0}, 1, 1, Color(1, 0, 0, 1));
    s.camera->Render();
    const Color32 up = s.At(50, 98), horizon = s.At(20, 50), down = s.At(50, 2);
    EXPECT_GT(up.b, up.r + 40);
    EXPECT_GT(down.g, down.r + 40);
    EXPECT_GT(horizon.r, 200);
    EXPECT_GT(horizon.g, 200);
    EXPECT_TRUE(Near(s.At(50, 50), Color32{255, 0, 0, 255}));  // the prop in front of it
    // Solid colour cameras ignore it.
    s.camera->clearFlags = CameraClearFlags::SolidColor;
    EXPECT_EQ(s.Render(50, 98), c_black);
}

TEST(WorldEffectsTest, ASpaceSkyShowsItsStarsCloudsAndGlowOverItsGradient) {
    Capture s;
    s.camera->clearFlags = CameraClearFlags::Skybox;
    s.target = std::make_shared<RenderTarget>(200, 200, 24);
    s.camera->targetTexture = s.target;
    auto sky = std::make_shared<Material>("Skybox/Space");
    const Color base(0.02f, 0.02f, 0.05f, 1);
    for (const char* name : {"_SkyColor", "_HorizonColor", "_GroundColor"}) sky->SetColor(name, base);
    sky->SetFloat("_StarDensity", 0);
    sky->SetFloat("_NebulaStrength", 0);
    sky->SetFloat("_GlowSize", 0);
    RenderSettings::SetSkybox(sky);
    auto count = [&](auto&& test) {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) n += test(s.At(x, y)) ? 1 : 0;
        return n;
    };
    s.camera->Render();
    const Color32 plain = ToColor32(base);
    EXPECT_EQ(count([&](Color32 c) { return !Near(c, plain, 1); }), 0);  // nothing asked for: the gradient alone

    // Stars: sparse sharp points well above the sky.
    sky->SetFloat("_StarDensity", 0.3f);
    s.camera->Render();
    const int stars = count([&](Color32 c) { return c.r > plain.r + 40 || c.b > plain.b + 40; });
    EXPECT_GT(stars, 20);
    EXPECT_LT(stars, 4000);

    // A warm glow straight ahead (+z), fading away from it.
    sky->SetFloat("_StarDensity", 0);
    sky->SetColor("_GlowColor", Color(1, 0.5f, 0.2f, 1));
    sky->SetFloat("_GlowSize", 20);
    sky->SetFloat("_GlowYaw", 0);
    sky->SetFloat("_GlowPitch", 0);
    s.camera->Render();
    const Color32 centre = s.At(100, 100), edge = s.At(2, 100);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.r, centre.b + 100);
    EXPECT_LT(edge.r, centre.r - 60);

    // Clouds: the view ahead, glow gone, varies between thin and thick patches of their colours.
    sky->SetFloat("_GlowSize", 0);
    sky->SetColor("_NebulaColor", Color(0.6f, 0.1f, 0.6f, 1));
    sky->SetColor("_NebulaColor2", Color(0.6f, 0.1f, 0.6f, 1));
    sky->SetFloat("_NebulaStrength", 1);
    s.camera->Render();
    const int thick = count([&](Color32 c) { return c.r > 60 && c.g < c.r / 2; });
    const int thin = count([&](Color32 c) { return c.r < 30; });
    EXPECT_GT(thick, 2000);
    EXPECT_GT(thin, 2000);
    EXPECT_TRUE(s.world.Errors().empty());
}

// A dark space sky of stars alone, seen by a 200 x 200 camera at the origin.
struct StarrySky {
    Capture s;
    std::shared_ptr<Material> sky = std::make_shared<Material>("Skybox/Space");
    StarrySky() {
        s.camera->clearFlags = CameraClearFlags::Skybox;
        s.camera->GetTransform()->SetPosition({0, 0, 0});
        s.target = std::make_shared<RenderTarget>(200, 200, 24);
        s.camera->targetTexture = s.target;
        for (const char* name : {"_SkyColor", "_HorizonColor", "_GroundColor"}) sky->SetColor(name, Color(0.02f, 0.02f, 0.05f, 1));
        sky->SetFloat("_StarDensity", 0.3f);
        sky->SetFloat("_NebulaStrength", 0);
        sky->SetFloat("_GlowSize", 0);
        RenderSettings::SetSkybox(sky);
    }
    // Pixels brighter in red than the given level (the sky's own is 5).
    int Stars(int y0 = 0, int y1 = 200, int above = 60) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 200; ++x) n += s.At(x, y).r > above ? 1 : 0;
        return n;
    }
};

TEST(WorldEffectsTest, ASpaceSkyHasItsStarsWhereverTheCameraLooks) {
    StarrySky k;
    // Along the cube's axes, across its edges and corners, and rolled.
    const Vector3 views[] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, 270, 0}, {-89, 0, 0}, {89, 0, 0},
                             {0, 45, 0}, {-35, 45, 0}, {30, 225, 0}, {10, 130, 70}};
    for (const Vector3& e : views) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        k.s.camera->GetTransform()->SetEulerAngles(e);
        k.s.camera->Render();
        // Pixels of a few hundred stars well above the sky, most of them too faint to count. At
        // this size a pixel spans about three of the sky's texels: few land on a star's brightest.
        EXPECT_GT(k.Stars(0, 200, 30), 40);
        EXPECT_LT(k.Stars(0, 200, 30), 4000);
        // None of the view's quarters goes without: a face of the sky's cube left undrawn would.
        for (int q = 0; q < 4; ++q) {
            int n = 0;
            for (int y = (q / 2) * 100; y < (q / 2) * 100 + 100; ++y)
                for (int x = (q % 2) * 100; x < (q % 2) * 100 + 100; ++x) n += k.s.At(x, y).r > 30 ? 1 : 0;
            EXPECT_GT(n, 4) << "quarter " << q;
        }
    }
    // An orthographic camera sees no painted sky; it still draws without an error.
    k.s.camera->orthographic = true;
    k.s.camera->Render();
    EXPECT_TRUE(k.s.world.Errors().empty());
}

TEST(WorldEffectsTest, TheFogHazesASpaceSkysHorizonAndTheStarsThere) {
    StarrySky k;
    k.s.camera->GetTransform()->SetEulerAngles({0, 30, 0});  // the horizon across the middle
    k.s.camera->Render();
    const int clear = k.Stars(80, 120);
    const Color32 horizonClear = k.s.At(3, 100);
    EXPECT_GT(clear, 4);

    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    RenderSettings::SetFogColor(Color(0.2f, 0.6f, 0.4f, 1));
    k.s.camera->Render();
    EXPECT_EQ(k.s.At(3, 100), horizonClear);  // the scene's fog alone leaves the sky be

    k.s.camera->GetSceneObject()->AddComponent<GlobalFog>();
    k.s.camera->Render();
    EXPECT_TRUE(Near(k.s.At(3, 100), ToColor32(Color(0.2f, 0.6f, 0.4f, 1)), 6));
    EXPECT_EQ(k.Stars(94, 106), 0);  // hidden in the haze
    EXPECT_LT(k.Stars(80, 120), clear / 2);
    // High up the sky is clear of it: its stars are all there.
    k.s.camera->GetTransform()->SetEulerAngles({-70, 30, 0});
    k.s.camera->Render();
    const Color32 high = k.s.At(100, 100);
    EXPECT_LT(high.g, 30);
    EXPECT_GT(k.Stars(), 40);
}

TEST(WorldEffectsTest, ASpaceSkysPlanetShadesSmoothlyIntoItsHazeAtTheRim) {
    StarrySky k;
    k.sky->SetFloat("_StarDensity", 0);
    k.sky->SetColor("_GlowColor", Color(1, 1, 1, 0.3f));
    k.sky->SetFloat("_GlowSize", 5);
    k.sky->SetFloat("_GlowYaw", 0);
    k.sky->SetFloat("_GlowPitch", 60);
    k.sky->SetColor("_BodyColor", Color(0.7f, 0.6f, 0.4f, 1));
    k.sky->SetColor("_BodyColor2", Color(0.7f, 0.6f, 0.4f, 1));
    k.sky->SetFloat("_BodySize", 11);
    k.sky->SetFloat("_BodyPitch", 0);
    k.s.camera->Render();
    // Outward from the middle of the disc (about 34 pixels across its radius), in four directions:
    // once the brightness falls at the rim it keeps falling into the haze, without a dark ring
    // (stepped by the sky's texels) inside the brighter haze just outside.
    const std::pair<int, int> ways[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto [dx, dy] : ways) {
        SCOPED_TRACE(testing::Message() << dx << " " << dy);
        std::vector<int> line;
        for (int r = 0; r < 60; ++r) {
            const Color32 c = k.s.At(100 + dx * r, 100 + dy * r);
            line.push_back(c.r + c.g + c.b);
        }
        const int brightest = *std::max_element(line.begin(), line.end());
        auto i = std::find_if(line.begin(), line.end(), [&](int v) { return v < brightest / 2; });
        ASSERT_NE(i, line.end());
        for (; i + 1 != line.end(); ++i) EXPECT_LE(*(i + 1), *i + 4) << testing::PrintToString(line);
    }
}

TEST(WorldEffectsTest, ParticlesAreDrawnAsCameraFacingBillboardsWithTheirMaterial) {
    Flat s;
    SceneObject* o = SceneObject::Create("Sparks");
    auto* system = o->AddComponent<ParticleSystem>();
    auto* renderer = o->AddComponent<ParticleSystemRenderer>();
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    auto tinted = std::make_shared<Material>("Particles/Additive");
    tinted->SetColor("_TintColor", Color(1, 1, 0, 1));  // keeps red and green
    renderer->SetSharedMaterial(tinted);
    std::vector<Particle> particles(2);
    particles[0].position = {-2, 0, 0};
    particles[0].startSize = 2;
    particles[0].startColor = Color(1, 1, 1, 1);
    particles[1].position = {2, 0, 0};
    particles[1].startSize = 1;
    particles[1].startColor = Color(1, 0, 1, 1);
    system->SetParticles(particles);
    s.camera->Render();
    // Soft dots, near full at their centres.
    EXPECT_GT(s.At(30, 50).r, 200);
    EXPECT_GT(s.At(30, 50).g, 200);
    EXPECT_EQ(s.At(30, 50).b, 0);
    EXPECT_GT(s.At(70, 50).r, 180);
    EXPECT_EQ(s.At(70, 50).g, 0);
    EXPECT_LT(s.At(37, 50).r, s.At(32, 50).r);
    EXPECT_EQ(s.At(30, 62), c_black);  // past its size
    EXPECT_EQ(s.At(50, 50), c_black);
    EXPECT_GE(Gl::Renderer::FrameStats().drawCalls, 1);
    // Local simulation space moves with the system.
    o->GetTransform()->SetPosition({0, 3, 0});
    s.camera->Render();
    EXPECT_EQ(s.At(30, 50), c_black);
    EXPECT_GT(s.At(30, 80).r, 200);
}

TEST(WorldEffectsTest, AHugeAdditiveCloudOverAnEmptySceneIsShadedAtHalfResolutionAlike) {
    // Soft dots covering the view many times over, as the menus' galaxy does.
    Flat s;
    const bool counting = Gl::Renderer::CountFragments(true);
    SceneObject* o = SceneObject::Create("Cloud");
    auto* system = o->AddComponent<ParticleSystem>();
    o->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(std::make_shared<Material>("Particles/Additive"));
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    std::vector<Particle> particles(40);
    for (size_t i = 0; i < particles.size(); ++i) {
        particles[i].position = {-3.0f + 0.15f * static_cast<float>(i), 1.5f * std::sin(static_cast<float>(i)), 0};
        particles[i].startSize = 5;
        particles[i].startColor = Color(0.2f, 0.1f + 0.01f * static_cast<float>(i), 0.3f, 0.5f);
    }
    system->SetParticles(particles);
    auto draw = [&](std::vector<Color32>& out) {
        const int64_t before = Gl::Renderer::CountedFragments(true);
        s.camera->Render();
        out.clear();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) out.push_back(s.At(x, y));
        return Gl::Renderer::CountedFragments(true) - before;
    };
    std::vector<Color32> half, full;
    const int64_t halfFragments = draw(half);
    // An opaque square in a corner fills the depth buffer: the cloud is then drawn at full size,
    // tested against it.
    RenderTestScenes::AddQuad("Corner", {4.6f, -4.6f, 5}, 0.4f, 0.4f, Color(0, 1, 0, 1));
    const int64_t fullFragments = draw(full);
    double total = 0;
    int worst = 0, lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 90; ++x) {
            const Color32 a = half[static_cast<size_t>(y) * 100 + x], b = full[static_cast<size_t>(y) * 100 + x];
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            total += d;
            worst = std::max(worst, d);
            if (b.r > 40) ++lit;
        }
    EXPECT_GT(lit, 2000);  // the cloud fills much of the view
    EXPECT_LT(total / 9000.0, 2.0);
    EXPECT_LE(worst, 24);
    if (counting) {
        EXPECT_LT(halfFragments * 2, fullFragments);
    }
}

TEST(WorldEffectsTest, VisibilityIsTheFrustumOfEveryEnabledCameraAgainstTheWorldBox) {
    Capture s;  // at z = -10 looking along +z, 60 degrees, clip 0.3..1000
    s.camera->farClipPlane = 100;
    s.camera->layerCullDistances[9] = 20;
    s.camera->cullingMask = LayerMask::Everything();
    s.camera->cullingMask.value &= ~(1 << 8);
    struct Case {
        const char* label;
        Vector3 position;
        int layer;
        bool visible;
    };
    const Case cases[] = {
        {"in front", {0, 0, 0}, 0, true},
        {"behind", {0, 0, -20}, 0, false},
        {"far to the side", {100, 0, 0}, 0, false},
        {"half out at the edge", {6, 0, 0}, 0, true},
        {"beyond the far plane", {0, 0, 150}, 0, false},
        {"a layer the camera leaves out", {0, 0, 0}, 8, false},
        {"within the layer's cull distance", {0, 0, 5}, 9, true},
        {"beyond the layer's cull distance", {0, 0, 30}, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneObject* o = SceneObject::Create("Box");
        o->SetLayer(c.layer);
        o->GetTransform()->SetPosition(c.position);
        o->AddComponent<MeshSource>()->SetSharedMesh(Primitives::Get(PrimitiveType::Cube));
        auto* r = o->AddComponent<MeshRenderer>();
        EXPECT_EQ(r->IsVisible(), c.visible);
        EXPECT_EQ(r->IsVisibleFrom(*s.camera), c.visible);
        r->SetEnabled(false);
        EXPECT_FALSE(r->IsVisible());
        Platform::DestroyImmediate(o);
    }
    // A second camera sees what the first does not; a disabled one sees nothing.
    SceneObject* o = SceneObject::Create("Box");
    o->GetTransform()->SetPosition({0, 0, -20});
    o->AddComponent<MeshSource>()->SetSharedMesh(Primitives::Get(PrimitiveType::Cube));
    auto* r = o->AddComponent<MeshRenderer>();
    auto* back = SceneObject::Create("Back")->AddComponent<Camera>();
    back->GetTransform()->SetPosition({0, 0, -30});
    EXPECT_TRUE(r->IsVisible());
    back->SetEnabled(false);
    EXPECT_FALSE(r->IsVisible());
    EXPECT_TRUE(r->IsVisibleFrom(*back));
    // A NaN box shows nowhere.
    o->GetTransform()->SetPosition({c_nan, 0, 0});
    EXPECT_FALSE(r->IsVisibleFrom(*s.camera));
}

TEST(WorldEffectsTest, FlaresBeamsAndOverlaysAddLightOverTheScene) {
    Flat s;
    SceneObject* lamp = SceneObject::Create("Lamp");
    auto* flare = lamp->AddComponent<LensFlare>();
    flare->color = Color(1, 0, 0, 1);
    s.camera->Render();
    EXPECT_GT(s.At(50, 50).r, 200);
    EXPECT_LT(s.At(50, 50).g, 30);
    EXPECT_EQ(s.At(5, 5), c_black);
    lamp->GetTransform()->SetPosition({0, 0, -20});  // behind the camera
    s.camera->Render();
    EXPECT_EQ(s.At(50, 50), c_black);
    flare->SetEnabled(false);

    // A beam along +x taking its light's colour, and its own colour once told so.
    SceneObject* beamObject = SceneObject::Create("Beam");
    beamObject->GetTransform()->SetRotation(Euler(0, 90, 0));
    Light* light = beamObject->AddComponent<Light>();
    light->type = LightType::Spot;
    light->color = Color(0, 1, 0, 1);
    light->range = 4;
    light->spotAngle = 60;
    auto* beam = beamObject->AddComponent<VolumetricLightBeam>();
    beam->color = Color(0, 0, 1, 1);
    s.camera->Render();
    EXPECT_GT(s.At(60, 50).g, 40);
    EXPECT_EQ(s.At(40, 50), c_black);
    EXPECT_EQ(s.At(95, 50), c_black);  // past the light's range
    beam->colorFromLight = false;
    EXPECT_EQ(beam->DrawnColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(beam->DrawnLength(), 3.0f);
    s.camera->Render();
    EXPECT_GT(s.At(60, 50).b, 40);
    EXPECT_EQ(s.At(60, 50).g, 0);
    beam->SetEnabled(false);

    // The overlay adds its colour times its intensity to the whole view.
    auto* overlay = s.camera->GetSceneObject()->AddComponent<ScreenOverlay>();
    overlay->intensity = 0.5f;
    EXPECT_TRUE(Near(s.Render(10, 10), Color32{128, 128, 128, 255}, 3));
    overlay->intensity = 0;
    EXPECT_EQ(s.Render(10, 10), c_black);
    auto* fog = s.camera->GetSceneObject()->AddComponent<GlobalFog>();
    EXPECT_TRUE(fog->IsSupported());
    EXPECT_EQ(GlobalFog::On(*s.camera), fog);
}

TEST(WorldEffectsTest, AnimationCurvesDriveLightsFlaresAndOverlays) {
    Platform::Testing::World world;
    SceneObject* o = SceneObject::Create("Lamp");
    Light* light = o->AddComponent<Light>();
    auto* flare = o->AddComponent<LensFlare>();
    Component* target = nullptr;
    AnimationBindings::Setter set;
    ASSERT_TRUE(AnimationBindings::Resolve(*o, "Light", "intensity", target, set));
    set(*target, 2.5f);
    EXPECT_EQ(light->intensity, 2.5f);
    ASSERT_TRUE(AnimationBindings::Resolve(*o, "Light", "color.g", target, set));
    set(*target, 0.25f);
    EXPECT_EQ(light->color.g, 0.25f);
    ASSERT_TRUE(AnimationBindings::Resolve(*o, "LensFlare", "brightness", target, set));
    set(*target, 0.7f);
    EXPECT_EQ(flare->brightness, 0.7f);
    EXPECT_FALSE(AnimationBindings::Resolve(*o, "Light", "colour.g", target, set));
}

TEST(WorldEffectsTest, ScreenResolutionAndQualityAreRecorded) {
    Platform::Testing::World world;
    Screen::SetResolution(1280, 720, false);
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    EXPECT_FALSE(Screen::FullScreen());
    Screen::SetResolution(0, 720, true);
    EXPECT_TRUE(world.HasLog("Screen.SetResolution: 0 x 720 is no usable size"));
    EXPECT_EQ(Screen::Width(), 1280);
    Screen::SetSleepTimeout(-1);
    EXPECT_EQ(Screen::SleepTimeout(), -1);
    QualitySettings::SetMasterTextureLimit(2);
    QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering::ForceEnable);
    QualitySettings::SetVSyncCount(0);
    QualitySettings::SetMasterTextureLimit(7);
    EXPECT_EQ(QualitySettings::MasterTextureLimit(), 2);
    EXPECT_EQ(QualitySettings::VSyncCount(), 0);
    EXPECT_EQ(QualitySettings::GetAnisotropicFiltering(), AnisotropicFiltering::ForceEnable);
    Screen::Reset();
    QualitySettings::Reset();
}

TEST(WorldEffectsTest, TheMasterTextureLimitDrawsASmallerMipLevel) {
    Flat s;
    // 4 x 4 checker of black and white pixels: its 1 x 1 level is grey
    std::vector<Color32> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels.push_back((x + y) % 2 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
    auto t = std::make_shared<Texture>(4, 4, TextureFormat::RGBA32, true);
    t->SetPixels32(pixels);
    t->Apply();
    auto m = std::make_shared<Material>("Unlit/Texture");
    m->SetMainTexture(t);
    SceneObject* o = SceneObject::Create("Checker");
    o->AddComponent<MeshSource>()->SetSharedMesh(RenderTestScenes::QuadMesh(4, 4));
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    const Color32 full = s.Render(20, 20);
    EXPECT_TRUE(full.r < 30 || full.r > 225);
    QualitySettings::SetMasterTextureLimit(2);
    const Color32 reduced = s.Render(20, 20);
    EXPECT_NEAR(reduced.r, 128, 30);
    QualitySettings::Reset();
}

}  // namespace

namespace {

TEST(WorldEffectsTest, WorldTextIsLaidOutAlignedColouredByTagsAndDrawn) {
    Flat s;
    SceneObject* o = SceneObject::Create("Readout");
    auto* text = o->AddComponent<TextMesh>();
    text->SetFontSize(40);  // 4 units a line
    text->SetText("12m");
    const Vector2 size = text->Size();
    EXPECT_NEAR(size.y, 4.0f, 1e-4f);
    EXPECT_GT(size.x, 4.0f);
    EXPECT_LT(size.x, 9.0f);
    ASSERT_EQ(text->Glyphs().size(), 3u);
    EXPECT_GE(text->Glyphs()[0].min.x, 0.0f);  // left aligned: starts at the object
    text->SetAlignment(TextAlignment::Center);
    EXPECT_NEAR(text->Glyphs().front().min.x + text->Glyphs().back().max.x, 0.0f, 0.6f);
    text->SetAlignment(TextAlignment::Right);
    EXPECT_LE(text->Glyphs().back().max.x, 0.01f);

    // Tags recolour; unknown and unclosed tags show as written.
    text->SetText("a<#ff0000>b</color><color=blue>c</color><b>d</b>");
    ASSERT_EQ(text->Glyphs().size(), 4u);
    EXPECT_EQ(text->Glyphs()[0].color, Color::White());
    EXPECT_EQ(text->Glyphs()[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(text->Glyphs()[2].color, Color(0, 0, 1, 1));
    EXPECT_TRUE(text->Glyphs()[3].bold);
    text->SetText("<wobble>x<#zz0000>");
    EXPECT_EQ(text->Glyphs().size(), 18u);
    EXPECT_TRUE(s.world.HasLog("TextMesh: malformed rich-text tag <#zz0000>"));
    text->SetRichText(false);
    text->SetText("<b>x</b>");
    EXPECT_EQ(text->Glyphs().size(), 8u);

    // Drawn in its colour over the scene, facing the camera.
    text->SetRichText(true);
    text->SetAlignment(TextAlignment::Center);
    text->SetText("\xC3\x9C\xC3\x9C");  // ÜÜ: wide, filled letters
    text->color = Color(0, 1, 0, 1);
    o->GetTransform()->SetPosition({0, 2, 0});
    s.camera->Render();
    int green = 0, other = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            Color32 p = s.At(x, y);
            if (p.g > 128 && p.r < 40) ++green;
            else if (p.r > 40 || p.b > 40) ++other;
        }
    EXPECT_GT(green, 150);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(text->IsVisible());
}

TEST(WorldEffectsTest, HugeTextsAndDeepTagsDoNotHangTheFrame) {
    Platform::Testing::World world;
    auto* text = SceneObject::Create("Text")->AddComponent<TextMesh>();
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "<#00ff00>";
    deep += "x";
    text->SetText(deep);
    // Past the depth limit the tags are plain text; the last glyph is the x.
    EXPECT_GT(text->Glyphs().size(), 900u);
    EXPECT_LE(text->Glyphs().size(), TextMesh::MaxCharacters);
    text->SetText(std::string(1 << 20, 'w'));
    EXPECT_EQ(text->Glyphs().size(), TextMesh::MaxCharacters);
    text->SetText(std::string(1 << 20, '<'));  // a tag opened on every byte, never closed
    EXPECT_EQ(text->Glyphs().size(), TextMesh::MaxCharacters);
    text->SetText(std::string("\xFF\xFE ok", 5));  // malformed UTF-8 shows as '?'
    EXPECT_EQ(text->Glyphs().size(), 4u);
    text->SetFontSize(0);
    EXPECT_TRUE(world.HasLog("TextMesh.fontSize: 0 is out of range"));
}

// World texts take any code point of the faces, from the atlases the canvas sets its text with.
TEST(WorldEffectsTest, WorldTextDrawsAnyCodePointFromTheSharedAtlases) {
    using namespace TextEngine;
    Flat s;
    SceneObject* o = SceneObject::Create("Sign");
    auto* text = o->AddComponent<TextMesh>();
    text->SetFontSize(30);
    text->SetAlignment(TextAlignment::Center);
    text->SetText("\u03A9\u20AC<b>\u0416</b>");  // Ω€Ж: none of them in Latin-1
    const auto glyphs = text->Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    const char32_t codes[] = {U'\u03A9', U'\u20AC', U'\u0416'};
    const FontStyle styles[] = {FontStyle::Normal, FontStyle::Normal, FontStyle::Bold};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(glyphs[i].style, styles[i]);
        const int glyph = Metrics(styles[i], GlyphAtlas::RasterSize).Glyph(codes[i]);
        EXPECT_NE(glyph, 0) << i;  // a real glyph, not the missing-glyph box
        const AtlasGlyph& a = GlyphAtlas::For(styles[i]).Get(glyph);
        EXPECT_EQ(glyphs[i].uvMin, Vector2(a.uv.x, a.uv.y)) << i;
        EXPECT_EQ(glyphs[i].uvMax, Vector2(a.uv.xMax(), a.uv.yMax())) << i;
    }
    EXPECT_TRUE(glyphs[2].bold);

    // Other texts growing the atlas move its glyphs; the world text follows them.
    GlyphAtlas& atlas = GlyphAtlas::For(FontStyle::Normal);
    const uint64_t packing = GlyphAtlas::Generation();
    const Metrics m(FontStyle::Normal, GlyphAtlas::RasterSize);
    for (char32_t cp = 0x100; cp < 0x800 && GlyphAtlas::Generation() == packing; ++cp) atlas.Get(m.Glyph(cp));
    ASSERT_NE(GlyphAtlas::Generation(), packing);
    EXPECT_EQ(text->Glyphs()[0].uvMin, Vector2(atlas.Get(m.Glyph(U'\u03A9')).uv.x, atlas.Get(m.Glyph(U'\u03A9')).uv.y));

    text->color = Color(0, 1, 0, 1);
    s.camera->Render();
    int green = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) green += s.At(x, y).g > 128;
    EXPECT_GT(green, 100);
    EXPECT_TRUE(s.world.Errors().empty());
}

}  // namespace

namespace {

// The rail scene's sample effects: sparks, a lamp and fog, seen from beside the rail.
TEST(WorldEffectsTest, TheRailSceneShowsItsSampleEffects) {
    Platform::Testing::World world;
    world.LoadScene("rail_test");
    SceneObject* effects = SceneObject::Find("SampleEffects");
    ASSERT_NE(effects, nullptr);
    SceneObject* sparks = SceneObject::Find("SampleEffects/Sparks");
    ASSERT_NE(sparks, nullptr);
    auto* system = sparks->GetComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(RenderSettings::Fog());
    EXPECT_EQ(RenderSettings::GetFogMode(), FogMode::Linear);
    world.StepSeconds(1.0f);
    EXPECT_GT(system->ParticleCount(), 10);

    SceneObject* eye = SceneObject::Create("Eye");
    eye->GetTransform()->SetPosition(effects->GetTransform()->Position() + Vector3(0, 2, -8));
    eye->GetTransform()->SetRotation(Euler(10, 0, 0));
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.05f, 0.05f, 0.1f, 1);
    camera->targetTexture = std::make_shared<RenderTarget>(320, 180, 24);
    camera->Render();
    int orange = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            Color32 p = camera->targetTexture->GetPixel(x, y);
            if (p.r > 150 && p.r > p.b + 60) ++orange;
        }
    EXPECT_GT(orange, 50);
    RenderTestScenes::SaveCapture(camera->targetTexture, "sample_effects");
}

}  // namespace
