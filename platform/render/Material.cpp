/*
 * Stores a material's named colours, floats, textures and texture placements, and loads materials
 * from JSON files. The setters write into maps keyed by property name and end with Changed().
 * ForDrawing() flattens what the renderer needs into a cached struct, refilled only while its
 * valid flag is down. The loader goes through the same public setters and is registered with
 * Resources during static initialisation.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/render/Shader.h"
#include "platform/scene/Texture.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/Resources.h"

namespace Platform {

Material::Material() : Material(std::string()) {}

Material::Material(std::string shaderName) {
    // Set before the shader is looked up: SetShaderName() only fills gaps, so this white wins over
    // a shader default of the same name.
    _colors[MainColorProperty] = Platform::Color::White();
    SetShaderName(std::move(shaderName));
}

// The maps are copied, so changing a property on the copy leaves the source alone, but both point
// to the same textures. The cached draw state is left out on purpose of the list; a new property
// member has to be added here or copies will lack it.
Material::Material(const Material& o)
    : Object(o.Name()),
      _shaderName(o._shaderName),
      _shader(o._shader),
      _colors(o._colors),
      _floats(o._floats),
      _textures(o._textures),
      _scaleOffsets(o._scaleOffsets) {}

void Material::SetShaderName(std::string name) {
    _shaderName = std::move(name);
    // The name is kept even when no shader is found, in which case no defaults are added.
    _shader = Shader::Find(_shaderName);
    if (_shader) {
        // try_emplace leaves existing entries alone: a material holding 0.8 keeps it when the new
        // shader's default is 0.5. Defaults taken from an earlier shader stay as well.
        for (const auto& [key, value] : _shader->DefaultColors()) _colors.try_emplace(key, value);
        for (const auto& [key, value] : _shader->DefaultFloats()) _floats.try_emplace(key, value);
    }
    Changed();
}

Platform::Color Material::GetColor(std::string_view name) const {
    auto it = _colors.find(name);
    // A missing colour reads as clear, a missing float as 0 and a missing texture as null;
    // HasProperty() tells an absent entry from one that holds such a value.
    return it == _colors.end() ? Platform::Color::Clear() : it->second;
}

void Material::SetColor(std::string_view name, const Platform::Color& color) {
    auto it = _colors.find(name);
    if (it == _colors.end()) _colors.emplace(std::string(name), color);
    else it->second = color;
    Changed();
}

float Material::GetFloat(std::string_view name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    auto it = _floats.find(name);
    if (it == _floats.end()) _floats.emplace(std::string(name), value);
    else it->second = value;
    Changed();
}

bool Material::HasProperty(std::string_view name) const {
    // Scale and offset entries do not count: placing a texture alone does not make its name a
    // property.
    return _colors.find(name) != _colors.end() || _floats.find(name) != _floats.end() ||
           _textures.find(name) != _textures.end();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    auto it = _textures.find(name);
    // A null texture is stored like any other, so HasProperty() is true for its name afterwards.
    if (it == _textures.end()) _textures.emplace(std::string(name), std::move(texture));
    else it->second = std::move(texture);
    Changed();
}

namespace {
Vector4 ScaleOffset(const std::map<std::string, Vector4, std::less<>>& all, std::string_view name) {
    auto it = all.find(name);
    // Packs scale in x and y and offset in z and w; the default draws the texture once, unshifted.
    return it == all.end() ? Vector4(1, 1, 0, 0) : it->second;
}
}  // namespace

Vector2 Material::GetTextureScale(std::string_view name) const {
    Vector4 v = ScaleOffset(_scaleOffsets, name);
    return Vector2(v.x, v.y);
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    Vector4 v = ScaleOffset(_scaleOffsets, name);
    return Vector2(v.z, v.w);
}

void Material::SetTextureScale(std::string_view name, const Vector2& scale) {
    // Reads the whole entry first so that the offset half survives: offset (0.5, 0) with a new
    // scale (2, 2) is stored as (2, 2, 0.5, 0).
    Vector4 v = ScaleOffset(_scaleOffsets, name);
    _scaleOffsets.insert_or_assign(std::string(name), Vector4(scale.x, scale.y, v.z, v.w));
    Changed();
}

void Material::SetTextureOffset(std::string_view name, const Vector2& offset) {
    Vector4 v = ScaleOffset(_scaleOffsets, name);
    _scaleOffsets.insert_or_assign(std::string(name), Vector4(v.x, v.y, offset.x, offset.y));
    Changed();
}

const Material::DrawState& Material::ForDrawing() const {
    // A direct write to the maps that skips Changed() could leave the old values in use here.
    if (!_drawStateValid) {
        _drawState.shader = _shader;
        _drawState.color = GetColor();
        _drawState.emission = GetColor(EmissionColorProperty);
        // GetColor() would return clear for a missing tint, so white is supplied instead.
        _drawState.tint = HasProperty("_TintColor") ? GetColor("_TintColor") : Platform::Color::White();
        // When the shader has no default "_Color" but the material has a tint, the tint takes the
        // place of the main colour for meshes. With no shader found, the main colour is used.
        const bool tintIsMain = _shader && !_shader->DefaultColors().contains("_Color") && HasProperty("_TintColor");
        _drawState.meshColor = tintIsMain ? _drawState.tint : _drawState.color;
        // A plain pointer that does not keep the texture alive; the entry in the texture map does
        // that.
        _drawState.mainTexture = MainTexture().get();
        _drawState.mainScaleOffset = ScaleOffset(_scaleOffsets, MainTextureProperty);
        _drawState.overScene = GetFloat(DrawOverSceneProperty) != 0.0f;
        _drawState.detailNormals = GetTexture(DetailNormalsProperty).get();
        _drawState.detailScaleOffset = ScaleOffset(_scaleOffsets, DetailNormalsProperty);
        // Missing means full strength here, where GetFloat() alone would give 0.
        _drawState.detailStrength = HasProperty("_DetailNormalMapScale") ? GetFloat("_DetailNormalMapScale") : 1.0f;
        // Specular is bounded only from below, while glossiness and metallic are held to 0..1, so
        // a glossiness of 1.5 is drawn as 1.
        _drawState.specular = std::max(GetFloat("_Specular"), 0.0f);
        _drawState.glossiness = std::clamp(GetFloat("_Glossiness"), 0.0f, 1.0f);
        _drawState.metallic = std::clamp(GetFloat("_Metallic"), 0.0f, 1.0f);
        _drawStateValid = true;
    }
    return _drawState;
}

namespace {

// A texture entry: its resource path, or {"path": ..., "scale": [x, y], "offset": [x, y]}.
void ReadTexture(Material& m, const std::string& file, const std::string& name, const Json& v) {
    const Json* path = v.is_string() ? &v : (v.is_object() && v.contains("path") ? &v["path"] : nullptr);
    float scale[2] = {1, 1}, offset[2] = {0, 0};
    // An absent scale or offset keeps its default, but one that is present and malformed rejects
    // the whole entry.
    const bool placed = !v.is_object() || ((!v.contains("scale") || ReadVector(v["scale"], scale, 2)) &&
                                           (!v.contains("offset") || ReadVector(v["offset"], offset, 2)));
    if (!path || !path->is_string() || !placed) {
        Debug::LogError(file + ": texture '" + name + "' is not a path or a path with its scale and offset");
        return;
    }
    auto texture = Resources::Load<Texture>(path->get<std::string>());
    if (!texture) {
        Debug::LogError(file + ": texture '" + name + "' names no texture: " + path->get<std::string>());
        return;
    }
    // Nothing is written to the material until path, placement and texture have all proved good,
    // so a bad entry leaves no partial state.
    m.SetTexture(name, std::move(texture));
    m.SetTextureScale(name, Vector2(scale[0], scale[1]));
    m.SetTextureOffset(name, Vector2(offset[0], offset[1]));
}

// Returns null only when the file cannot be read or does not hold a JSON object. A bad entry
// inside is logged and skipped, and the rest of the material still loads.
std::shared_ptr<Object> LoadMaterial(const std::string& resourcePath, const std::string& file) {
    std::string text;
    if (!ReadFile(file, text)) return nullptr;
    Json j;
    std::string parseError;
    if (!ParseJsonText(text, j, parseError) || !j.is_object()) {
        Debug::LogError(file + ": a material file must hold one JSON object");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    auto slash = resourcePath.rfind('/');
    // The name is the last part of the path: "props/crate" becomes "crate".
    m->SetName(slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        Platform::Color c;
        if (key == "shader" && v.is_string()) {
            // Colours and floats applied before this key are kept, since the shader's defaults
            // only fill gaps.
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
                float f = 0.0f;
                if (ReadFloat(p.value(), f)) m->SetFloat(p.key(), f);
                else Debug::LogError(file + ": float '" + p.key() + "' is not a number");
            }
        } else if (key == "textures" && v.is_object()) {
            for (auto p = v.begin(); p != v.end(); ++p) ReadTexture(*m, file, p.key(), p.value());
        } else if (key != "comment") {
            // Known keys land here too when their value has the wrong shape, because each branch
            // above tests both; "comment" is passed over silently.
            Debug::LogError(file + ": unknown or malformed key '" + key + "'");
        }
    }
    return m;
}

// The constant exists for the side effect of its initialiser, which ties the file suffix and the
// Material type to LoadMaterial().
const bool s_materialLoader = [] {
    Resources::RegisterLoader(typeid(Material), {".material.json"}, LoadMaterial);
    return true;
}();

}  // namespace

}  // namespace Platform
