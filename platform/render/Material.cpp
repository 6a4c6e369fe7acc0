#include "platform/render/Material.h"

#include "platform/core/Debug.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Resources.h"

namespace Platform {

Material::Material() : Material(std::string()) {}

Material::Material(std::string shaderName) : _shaderName(std::move(shaderName)) {
    _colors[MainColorProperty] = Platform::Color::White();
}

Material::Material(const Material& o)
    : Object(o.Name()), _shaderName(o._shaderName), _colors(o._colors), _floats(o._floats) {}

Platform::Color Material::GetColor(std::string_view name) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? Platform::Color::Clear() : it->second;
}

void Material::SetColor(std::string_view name, const Platform::Color& color) {
    auto it = _colors.find(name);
    if (it == _colors.end()) _colors.emplace(std::string(name), color);
    else it->second = color;
}

float Material::GetFloat(std::string_view name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    auto it = _floats.find(name);
    if (it == _floats.end()) _floats.emplace(std::string(name), value);
    else it->second = value;
}

bool Material::HasProperty(std::string_view name) const {
    return _colors.find(name) != _colors.end() || _floats.find(name) != _floats.end();
}

namespace {

std::shared_ptr<Object> LoadMaterial(const std::string& resourcePath, const std::string& file) {
    std::string text;
    if (!ReadFile(file, text)) return nullptr;
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) {
        Debug::LogError(file + ": a material file must hold one JSON object");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    auto slash = resourcePath.rfind('/');
    m->SetName(slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        Platform::Color c;
        if (key == "shader" && v.is_string()) {
            m->SetShaderName(v.get<std::string>());
        } else if (key == "color" && ReadColor(v, c)) {
            m->SetColor(c);
        } else if (key == "colors" && v.is_object()) {
            for (auto p = v.begin(); p != v.end(); ++p) {
                if (ReadColor(p.value(), c)) m->SetColor(p.key(), c);
                else Debug::LogError(file + ": colour '" + p.key() + "' is not a colour");
            }
        } else if (key == "floats" && v.is_object()) {
            for (auto p = v.begin(); p != v.end(); ++p) {
                if (p.value().is_number()) m->SetFloat(p.key(), p.value().get<float>());
                else Debug::LogError(file + ": float '" + p.key() + "' is not a number");
            }
        } else if (key != "comment") {
            Debug::LogError(file + ": unknown or malformed key '" + key + "'");
        }
    }
    return m;
}

const bool s_materialLoader = [] {
    Resources::RegisterLoader(typeid(Material), {".material.json"}, LoadMaterial);
    return true;
}();

}  // namespace

}  // namespace Platform
