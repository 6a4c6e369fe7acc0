#include "platform/render/Light.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/EnumNames.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_ENUM_NAMES(Platform::LightType, {Platform::LightType::Spot, "Spot"},
                    {Platform::LightType::Directional, "Directional"}, {Platform::LightType::Point, "Point"});
VELKORIA_COMPONENT(Platform::Light);

namespace Platform {

namespace {
std::vector<Light*>& EnabledLights() {
    static std::vector<Light*> lights;
    return lights;
}

struct Settings {
    uint64_t generation;
    Color ambient;
};
Settings& CurrentSettings() {
    static Settings s{UINT64_MAX, {}};
    uint64_t generation = Engine::Current() ? Engine::Current()->Generation() : 0;
    if (s.generation != generation) s = Settings{generation, Color(0.2f, 0.2f, 0.2f, 1.0f)};
    return s;
}
}  // namespace

void Light::Fields(FieldVisitor& v) {
    v("type", type);
    v("color", color);
    v("intensity", intensity);
}

void Light::OnEnable() {
    auto& all = EnabledLights();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Light::OnDisable() {
    auto& all = EnabledLights();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Light*>& Light::AllLights() { return EnabledLights(); }

Color RenderSettings::AmbientLight() { return CurrentSettings().ambient; }
void RenderSettings::SetAmbientLight(const Color& color) { CurrentSettings().ambient = color; }

}  // namespace Platform
