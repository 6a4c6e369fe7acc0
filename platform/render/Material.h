#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace Platform {

// A shader by name and its properties by name. Content files: <path>.material.json holding
// {"shader": "...", "color": [r, g, b, a], "colors": {"_Name": [...]}, "floats": {"_Name": 1}}.
class Material : public Object {
public:
    static constexpr const char* MainColorProperty = "_Color";

    Material();
    explicit Material(std::string shaderName);
    Material(const Material& other);  // name, shader and every property

    const std::string& ShaderName() const { return _shaderName; }
    void SetShaderName(std::string name) { _shaderName = std::move(name); }

    // The main colour; white unless set.
    Platform::Color GetColor() const { return GetColor(MainColorProperty); }
    void SetColor(const Platform::Color& color) { SetColor(MainColorProperty, color); }
    // A colour property; one never set reads as transparent black.
    Platform::Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Platform::Color& color);
    float GetFloat(std::string_view name) const;  // 0 when never set
    void SetFloat(std::string_view name, float value);
    bool HasProperty(std::string_view name) const;

    const std::map<std::string, Platform::Color, std::less<>>& ColorProperties() const { return _colors; }
    const std::map<std::string, float, std::less<>>& FloatProperties() const { return _floats; }

private:
    std::string _shaderName;
    std::map<std::string, Platform::Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace Platform
