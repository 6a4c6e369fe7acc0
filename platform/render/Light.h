#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace Platform {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

// A light. Directional lights shine along the transform's forward axis over the whole scene;
// point lights shine from the position out to their range, spot lights within a cone of
// spotAngle (full angle, degrees) around the forward axis. Lit shaders take the enabled lights.
class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Enabled lights in the order they were enabled.
    static const std::vector<Light*>& AllLights();
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Scene-wide lighting, fog and sky. It belongs to the running engine: a new engine starts from
// the defaults (no fog, no skybox, ambient 0.2 grey).
class RenderSettings {
public:
    static Color AmbientLight();
    static void SetAmbientLight(const Color& color);
    // The same colour, under the name of the flat ambient mode.
    static Color AmbientSkyColor() { return AmbientLight(); }
    static void SetAmbientSkyColor(const Color& color) { SetAmbientLight(color); }

    static bool Fog();
    static void SetFog(bool on);
    static FogMode GetFogMode();
    static void SetFogMode(FogMode mode);
    static Color FogColor();
    static void SetFogColor(const Color& color);
    static float FogDensity();
    static void SetFogDensity(float density);  // negative or non-finite values are refused
    static float FogStartDistance();
    static void SetFogStartDistance(float distance);
    static float FogEndDistance();
    static void SetFogEndDistance(float distance);

    // Drawn behind everything by cameras that clear to the skybox; none clears to the colour.
    static MaterialPtr Skybox();
    static void SetSkybox(MaterialPtr material);
};

// Scene content for the settings above: applies its fields when it wakes.
class SceneRenderSettings : public Behaviour {
public:
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    MaterialPtr skybox;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
};

// How much of a fog colour a point at this distance from the eye takes (0 none, 1 all).
float FogFactor(FogMode mode, float distance, float density, float start, float end);

}  // namespace Platform
