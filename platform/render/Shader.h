#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/math/Math.h"

namespace Platform {

// How a shader's colour meets what is already drawn.
enum class ShaderBlend { Opaque, AlphaBlend, Additive };

// The built-in shaders by name, with the properties a new material of each starts with.
// Shaders live for the whole process, so materials keep plain pointers to them.
class Shader {
public:
    // None for a name no shader has.
    static const Shader* Find(std::string_view name);

    const std::string& Name() const { return _name; }
    // Lit shaders take the directional lights and the ambient colour; unlit ones show their
    // colour (and texture) as it is.
    bool IsLit() const { return _lit; }
    ShaderBlend Blend() const { return _blend; }
    const std::map<std::string, Color, std::less<>>& DefaultColors() const { return _colors; }
    const std::map<std::string, float, std::less<>>& DefaultFloats() const { return _floats; }

    Shader(std::string name, bool lit, std::map<std::string, Color, std::less<>> colors,
           std::map<std::string, float, std::less<>> floats, ShaderBlend blend = ShaderBlend::Opaque)
        : _name(std::move(name)), _lit(lit), _blend(blend), _colors(std::move(colors)), _floats(std::move(floats)) {}

private:
    std::string _name;
    bool _lit;
    ShaderBlend _blend;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
};

}  // namespace Platform
