/*
 * Holds the state of visual effects and answers which of them apply; nothing here draws. Flares
 * and light beams enter a shared list per type while enabled, whereas fog and overlays are looked
 * up on the camera they sit on. A beam can take its colour, length and angle from a light on its
 * own object. Some flare and overlay fields are also registered as animation targets.
 */
#include "platform/render/Effects.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/EnumNames.h"
#include "platform/scene/AnimationBindings.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Texture.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_ENUM_NAMES(Platform::OverlayBlendMode, {Platform::OverlayBlendMode::Additive, "Additive"},
                    {Platform::OverlayBlendMode::AlphaBlend, "AlphaBlend"},
                    {Platform::OverlayBlendMode::Multiply, "Multiply"});
VELKORIA_COMPONENT(Platform::LensFlare);
VELKORIA_COMPONENT(Platform::VolumetricLightBeam);
VELKORIA_COMPONENT(Platform::BeamEffect);
VELKORIA_COMPONENT(Platform::GlobalFog);
VELKORIA_COMPONENT(Platform::ScreenOverlay);

namespace Platform {

namespace {
// Each effect type gets its own list, as the static is separate for each T. The pointers do not
// own their components, so OnDisable has to take them out.
template <class T> std::vector<T*>& EnabledOf() {
    static std::vector<T*> all;
    return all;
}
template <class T> void Add(T* t) {
    auto& all = EnabledOf<T>();
    if (std::find(all.begin(), all.end(), t) == all.end()) all.push_back(t);
}
template <class T> void Remove(T* t) {
    auto& all = EnabledOf<T>();
    all.erase(std::remove(all.begin(), all.end(), t), all.end());
}
template <class T> const T* OnCamera(const Camera& camera) {
    // Only the component that GetComponent returns counts: if it is disabled, no second one is
    // tried.
    const T* effect = camera.GetComponent<T>();
    return effect && effect->IsActiveAndEnabled() ? effect : nullptr;
}

// The value itself is of no interest; initialising it runs the registrations during static
// initialisation.
const bool s_flareBindings = [] {
    AnimationBindings::Register(
        "LensFlare", [](const Component& c) { return dynamic_cast<const LensFlare*>(&c) != nullptr; },
        [](std::string_view p) -> AnimationBindings::Setter {
            if (p == "brightness") return [](Component& c, float v) { static_cast<LensFlare&>(c).brightness = v; };
            static constexpr std::string_view channels[] = {"color.r", "color.g", "color.b", "color.a"};
            // The index doubles as an offset from color.r, so "color.b" writes the third float.
            // The names must keep the order of Color's members.
            for (int i = 0; i < 4; ++i)
                if (p == channels[i]) return [i](Component& c, float v) { (&static_cast<LensFlare&>(c).color.r)[i] = v; };
            // An empty setter tells the caller that the property cannot be animated.
            return {};
        });
    AnimationBindings::Register(
        "ScreenOverlay", [](const Component& c) { return dynamic_cast<const ScreenOverlay*>(&c) != nullptr; },
        [](std::string_view p) -> AnimationBindings::Setter {
            if (p == "intensity") return [](Component& c, float v) { static_cast<ScreenOverlay&>(c).intensity = v; };
            return {};
        });
    return true;
}();
}  // namespace

void LensFlare::Fields(FieldVisitor& v) {
    v("color", color);
    v("brightness", brightness);
}
void LensFlare::OnEnable() { Add(this); }
void LensFlare::OnDisable() { Remove(this); }
const std::vector<LensFlare*>& LensFlare::Enabled() { return EnabledOf<LensFlare>(); }

Light* VolumetricLightBeam::FromLight() const {
    if (!colorFromLight) return nullptr;
    Light* light = GetComponent<Light>();
    // A missing or disabled light gives null, and the Drawn methods then use the beam's own
    // fields.
    return light && light->IsActiveAndEnabled() ? light : nullptr;
}
Color VolumetricLightBeam::DrawnColor() const {
    Light* l = FromLight();
    return l ? l->color : color;
}
float VolumetricLightBeam::DrawnLength() const {
    Light* l = FromLight();
    // A directional light leaves the beam its own length. With length 3 and a light range of 10, a
    // point light draws 10 and a directional one 3.
    return l && l->type != LightType::Directional ? l->range : length;
}
float VolumetricLightBeam::DrawnSpotAngle() const {
    Light* l = FromLight();
    // Only spot lights supply an angle; for other types the beam's own applies, even while colour
    // comes from the light.
    return l && l->type == LightType::Spot ? l->spotAngle : spotAngle;
}
void VolumetricLightBeam::Fields(FieldVisitor& v) {
    v("color", color);
    v("colorFromLight", colorFromLight);
    v("length", length);
    v("spotAngle", spotAngle);
}
void VolumetricLightBeam::OnEnable() { Add(this); }
void VolumetricLightBeam::OnDisable() { Remove(this); }
const std::vector<VolumetricLightBeam*>& VolumetricLightBeam::Enabled() { return EnabledOf<VolumetricLightBeam>(); }

void BeamEffect::Fields(FieldVisitor& v) {
    v("line", line);
    v("muzzle", muzzle);
    v("impact", impact);
}

const GlobalFog* GlobalFog::On(const Camera& camera) { return OnCamera<GlobalFog>(camera); }

void ScreenOverlay::Fields(FieldVisitor& v) {
    v("intensity", intensity);
    v("color", color);
    v("blendMode", blendMode);
    v("texture", texture);
}
const ScreenOverlay* ScreenOverlay::On(const Camera& camera) { return OnCamera<ScreenOverlay>(camera); }

}  // namespace Platform
