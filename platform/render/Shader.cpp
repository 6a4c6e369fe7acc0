#include "platform/render/Shader.h"

#include <vector>

namespace Platform {

const Shader* Shader::Find(std::string_view name) {
    static const std::vector<Shader> shaders = {
        Shader("Standard", true, {{"_Color", Color::White()}, {"_EmissionColor", Color::Black()}},
               {{"_Glossiness", 0.5f}, {"_Metallic", 0.0f}}),
        Shader("Unlit/Color", false, {{"_Color", Color::White()}}, {}),
        Shader("Unlit/Texture", false, {{"_Color", Color::White()}}, {}),
    };
    for (const Shader& s : shaders)
        if (s.Name() == name) return &s;
    return nullptr;
}

}  // namespace Platform
