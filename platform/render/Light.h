#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace Platform {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

// A light shining along its transform's forward axis. Lit shaders take the enabled
// directional lights.
class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Enabled lights in the order they were enabled.
    static const std::vector<Light*>& AllLights();
};

// Scene-wide lighting. It belongs to the running engine: a new engine starts from the defaults.
class RenderSettings {
public:
    static Color AmbientLight();
    static void SetAmbientLight(const Color& color);
};

}  // namespace Platform
