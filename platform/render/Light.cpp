/*
 * Keeps the list of enabled lights and one process-wide block of fog, ambient and sky settings,
 * and turns fog settings into a blend factor. Lights join and leave the list through their enable
 * and disable callbacks. A SceneRenderSettings component pushes its fields through the
 * RenderSettings setters when it wakes, so scene content meets the same checks as calls from code.
 * Animation reaches light fields by property name, through setters registered during static
 * initialisation.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Debug.h"
#include "platform/core/EnumNames.h"
#include "platform/scene/AnimationBindings.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_ENUM_NAMES(Platform::LightType, {Platform::LightType::Spot, "Spot"},
                    {Platform::LightType::Directional, "Directional"}, {Platform::LightType::Point, "Point"});
VELKORIA_ENUM_NAMES(Platform::FogMode, {Platform::FogMode::Linear, "Linear"},
                    {Platform::FogMode::Exponential, "Exponential"},
                    {Platform::FogMode::ExponentialSquared, "ExponentialSquared"});
VELKORIA_COMPONENT(Platform::Light);
VELKORIA_COMPONENT(Platform::SceneRenderSettings);

namespace Platform {

namespace {
// Built on first call, so it is ready whichever static initialiser asks first. The pointers are
// not owned: a light stays listed until its OnDisable() takes it out.
std::vector<Light*>& EnabledLights() {
    static std::vector<Light*> lights;
    return lights;
}

struct Settings {
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    MaterialPtr skybox;
};
Settings& CurrentSettings() {
    static Settings s;
    return s;
}
// Assigning a fresh Settings restores every default and empties the skybox in one step, so a field
// added to the struct is reset without a change here.
VELKORIA_PROCESS_STATE("Platform.RenderSettings", [] { CurrentSettings() = Settings{}; });

// A false result has already been logged; the setters then return early and the previous value
// stays.
bool Finite(float v, const char* what) {
    if (std::isfinite(v)) return true;
    Debug::LogError(std::string("RenderSettings.") + what + ": " + FormatFloat(v) + " is no usable value");
    return false;
}

// A colour channel addressed as "color.r" and the like.
int ChannelOf(std::string_view property, std::string_view prefix) {
    // The length test comes first, so the index of the dot is known to exist. "color.g" is two
    // characters longer than "color" and gives channel 1; "color" and "color.rg" give -1.
    if (property.size() != prefix.size() + 2 || property.substr(0, prefix.size()) != prefix ||
        property[prefix.size()] != '.')
        return -1;
    switch (property.back()) {
        case 'r': return 0;
        case 'g': return 1;
        case 'b': return 2;
        case 'a': return 3;
        default: return -1;
    }
}

const bool s_lightBindings = [] {
    // The name is resolved once into a setter that can then be called for each value. The setters
    // cast without a check, so they rely on the predicate having accepted the component. An empty
    // setter means the name is not one of these properties.
    AnimationBindings::Register(
        "Light", [](const Component& c) { return dynamic_cast<const Light*>(&c) != nullptr; },
        [](std::string_view p) -> AnimationBindings::Setter {
            if (p == "intensity") return [](Component& c, float v) { static_cast<Light&>(c).intensity = v; };
            if (p == "range") return [](Component& c, float v) { static_cast<Light&>(c).range = v; };
            if (p == "spotAngle") return [](Component& c, float v) { static_cast<Light&>(c).spotAngle = v; };
            int channel = ChannelOf(p, "color");
            if (channel < 0) return {};
            // Steps from r to the wanted channel, so Color must keep r, g, b and a as adjacent
            // floats in that order.
            return [channel](Component& c, float v) { (&static_cast<Light&>(c).color.r)[channel] = v; };
        });
    return true;
}();
}  // namespace

void Light::Fields(FieldVisitor& v) {
    v("type", type);
    v("color", color);
    v("intensity", intensity);
    v("range", range);
    v("spotAngle", spotAngle);
}

void Light::OnEnable() {
    auto& all = EnabledLights();
    // Enabling twice must not list a light twice, since one OnDisable() is meant to end its
    // membership.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Light::OnDisable() {
    auto& all = EnabledLights();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Light*>& Light::AllLights() { return EnabledLights(); }

Color RenderSettings::AmbientLight() { return CurrentSettings().ambient; }
void RenderSettings::SetAmbientLight(const Color& color) { CurrentSettings().ambient = color; }
bool RenderSettings::Fog() { return CurrentSettings().fog; }
void RenderSettings::SetFog(bool on) { CurrentSettings().fog = on; }
FogMode RenderSettings::GetFogMode() { return CurrentSettings().fogMode; }
void RenderSettings::SetFogMode(FogMode mode) {
    // An enum can carry any integer cast into it, so the value is compared with the known modes;
    // an unknown one leaves the current mode.
    if (mode == FogMode::Linear || mode == FogMode::Exponential || mode == FogMode::ExponentialSquared)
        CurrentSettings().fogMode = mode;
    else Debug::LogError("RenderSettings.fogMode: " + std::to_string(static_cast<int>(mode)) + " is no fog mode");
}
Color RenderSettings::FogColor() { return CurrentSettings().fogColor; }
void RenderSettings::SetFogColor(const Color& color) { CurrentSettings().fogColor = color; }
float RenderSettings::FogDensity() { return CurrentSettings().fogDensity; }
void RenderSettings::SetFogDensity(float density) {
    // Must come before the sign test: NaN < 0 is false, so that test alone would let NaN through.
    if (!Finite(density, "fogDensity")) return;
    if (density < 0) {
        Debug::LogError("RenderSettings.fogDensity: " + FormatFloat(density) + " is no usable value");
        return;
    }
    CurrentSettings().fogDensity = density;
}
float RenderSettings::FogStartDistance() { return CurrentSettings().fogStart; }
void RenderSettings::SetFogStartDistance(float d) {
    // Start and end are not compared with each other, so they can be set in either order;
    // FogFactor() handles an end at or before the start.
    if (Finite(d, "fogStartDistance")) CurrentSettings().fogStart = d;
}
float RenderSettings::FogEndDistance() { return CurrentSettings().fogEnd; }
void RenderSettings::SetFogEndDistance(float d) {
    if (Finite(d, "fogEndDistance")) CurrentSettings().fogEnd = d;
}
MaterialPtr RenderSettings::Skybox() { return CurrentSettings().skybox; }
void RenderSettings::SetSkybox(MaterialPtr material) { CurrentSettings().skybox = std::move(material); }

// Works out the share of the surface that stays visible and returns the rest. Linear from 0 to 300
// at distance 75 keeps 225/300 = 0.75, giving 0.25 fog. With density 0.01 at distance 50,
// Exponential gives about 0.39 and ExponentialSquared about 0.22.
float FogFactor(FogMode mode, float distance, float density, float start, float end) {
    float keep = 1.0f;  // how much of the surface stays
    switch (mode) {
        // With no span between start and end the division is skipped, and fog becomes a hard step
        // at the end distance.
        case FogMode::Linear: keep = end > start ? (end - distance) / (end - start) : (distance < end ? 1.0f : 0.0f); break;
        case FogMode::Exponential: keep = std::exp(-density * distance); break;
        case FogMode::ExponentialSquared: keep = std::exp(-(density * distance) * (density * distance)); break;
    }
    // Linear runs above 1 before the start and below 0 past the end, hence the clamp.
    return 1.0f - std::clamp(keep, 0.0f, 1.0f);
}

void SceneRenderSettings::Fields(FieldVisitor& v) {
    v("fog", fog);
    v("fogMode", fogMode);
    v("fogColor", fogColor);
    v("fogDensity", fogDensity);
    v("fogStartDistance", fogStartDistance);
    v("fogEndDistance", fogEndDistance);
    v("ambientLight", ambientLight);
    v("skybox", skybox);
}

// A value that a setter refuses leaves whatever setting was in force, not the default.
void SceneRenderSettings::Awake() {
    RenderSettings::SetFog(fog);
    RenderSettings::SetFogMode(fogMode);
    RenderSettings::SetFogColor(fogColor);
    RenderSettings::SetFogDensity(fogDensity);
    RenderSettings::SetFogStartDistance(fogStartDistance);
    RenderSettings::SetFogEndDistance(fogEndDistance);
    RenderSettings::SetAmbientLight(ambientLight);
    // A scene without a skybox keeps the one already set, while the other fields are applied
    // unconditionally.
    if (skybox) RenderSettings::SetSkybox(skybox);
}

}  // namespace Platform
