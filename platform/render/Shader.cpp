#include "platform/render/Shader.h"

#include <vector>

namespace Platform {

const Shader* Shader::Find(std::string_view name) {
    static const std::vector<Shader> shaders = {
        Shader("Standard", true, {{"_Color", Color::White()}, {"_EmissionColor", Color::Black()}},
               {{"_Glossiness", 0.5f}, {"_Metallic", 0.0f}}),
        Shader("Unlit/Color", false, {{"_Color", Color::White()}}, {}),
        Shader("Unlit/Texture", false, {{"_Color", Color::White()}}, {}),
        Shader("Unlit/Transparent", false, {{"_Color", Color::White()}}, {}, ShaderBlend::AlphaBlend),
        Shader("Sprites/Default", false, {{"_Color", Color::White()}}, {}, ShaderBlend::AlphaBlend),
        Shader("Particles/Additive", false, {{"_TintColor", Color::White()}}, {}, ShaderBlend::Additive),
        Shader("Particles/Alpha Blended", false, {{"_TintColor", Color::White()}}, {}, ShaderBlend::AlphaBlend),
        // Sky: a gradient from the ground through the horizon to the zenith, times the main
        // texture (an equirectangular panorama) when set.
        Shader("Skybox/Gradient", false,
               {{"_SkyColor", Color(0.25f, 0.45f, 0.85f, 1.0f)},
                {"_HorizonColor", Color(0.8f, 0.85f, 0.9f, 1.0f)},
                {"_GroundColor", Color(0.3f, 0.3f, 0.32f, 1.0f)}},
               {}),
        // Deep space: the gradient under clouds of layered noise, a distant glow and a planet
        // (none unless _BodySize is set), with stars.
        Shader("Skybox/Space", false,
               {{"_SkyColor", Color(0.01f, 0.01f, 0.03f, 1.0f)},
                {"_HorizonColor", Color(0.03f, 0.02f, 0.06f, 1.0f)},
                {"_GroundColor", Color(0.01f, 0.01f, 0.02f, 1.0f)},
                {"_NebulaColor", Color(0.35f, 0.12f, 0.45f, 1.0f)},
                {"_NebulaColor2", Color(0.08f, 0.25f, 0.5f, 1.0f)},
                {"_GlowColor", Color(1.0f, 0.6f, 0.3f, 0.6f)},
                {"_BodyColor", Color(0.3f, 0.4f, 0.6f, 1.0f)},
                {"_BodyColor2", Color(0.6f, 0.7f, 0.9f, 1.0f)}},
               {{"_StarDensity", 0.06f}, {"_NebulaStrength", 0.6f}, {"_GlowSize", 25.0f}, {"_GlowYaw", 30.0f},
                {"_GlowPitch", 12.0f}, {"_Seed", 1.0f}, {"_BodySize", 0.0f}, {"_BodyYaw", 0.0f},
                {"_BodyPitch", 10.0f}}),
    };
    for (const Shader& s : shaders)
        if (s.Name() == name) return &s;
    return nullptr;
}

}  // namespace Platform
