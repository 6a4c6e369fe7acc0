#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace Platform {

class Shader;
class Texture;

// A shader by name and its properties by name; a material of a known shader starts with the
// shader's defaults. Content files: <path>.material.json holding {"shader": "...",
// "color": [r, g, b, a], "colors": {"_Name": [...]}, "floats": {"_Name": 1}, "textures": {"_Name":
// "path" or {"path": "...", "scale": [x, y], "offset": [x, y]}}}.
class Material : public Object {
public:
    static constexpr const char* MainColorProperty = "_Color";
    static constexpr const char* EmissionColorProperty = "_EmissionColor";
    static constexpr const char* MainTextureProperty = "_MainTex";
    // A float that, when not 0, draws the material over the scene: no depth test, after the
    // rest of its pass (in-level markers and their labels, which no rock may hide).
    static constexpr const char* DrawOverSceneProperty = "_DrawOverScene";
    // A tangent-space normal texture that adds fine relief to lit surfaces.
    static constexpr const char* DetailNormalsProperty = "_DetailNormalMap";

    Material();
    explicit Material(std::string shaderName);
    Material(const Material& other);  // name, shader and every property

    const std::string& ShaderName() const { return _shaderName; }
    // Properties the new shader has and the material lacks take the shader's defaults.
    void SetShaderName(std::string name);
    const Shader* GetShader() const { return _shader; }  // none for an unknown name

    // The main colour; white unless set.
    Platform::Color GetColor() const { return GetColor(MainColorProperty); }
    void SetColor(const Platform::Color& color) { SetColor(MainColorProperty, color); }
    // A colour property; one never set reads as transparent black.
    Platform::Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Platform::Color& color);
    float GetFloat(std::string_view name) const;  // 0 when never set
    void SetFloat(std::string_view name, float value);
    bool HasProperty(std::string_view name) const;

    // Textures by name with their scale and offset (1, 1 and 0, 0 unless set).
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vector2& scale);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& offset);
    std::shared_ptr<Texture> MainTexture() const { return GetTexture(MainTextureProperty); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(MainTextureProperty, std::move(texture)); }
    Vector2 MainTextureScale() const { return GetTextureScale(MainTextureProperty); }
    void SetMainTextureScale(const Vector2& scale) { SetTextureScale(MainTextureProperty, scale); }
    Vector2 MainTextureOffset() const { return GetTextureOffset(MainTextureProperty); }
    void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset(MainTextureProperty, offset); }

    const std::map<std::string, Platform::Color, std::less<>>& ColorProperties() const { return _colors; }
    const std::map<std::string, float, std::less<>>& FloatProperties() const { return _floats; }

    // What a draw reads, gathered again only after a change, so drawing looks up no names.
    struct DrawState {
        const Shader* shader = nullptr;
        Platform::Color color, emission;
        Platform::Color tint = Platform::Color::White();  // "_TintColor" of the effect shaders
        // What a mesh shows: the tint for the effect shaders, which have no main colour.
        Platform::Color meshColor;
        const Texture* mainTexture = nullptr;
        Vector4 mainScaleOffset{1, 1, 0, 0};
        bool overScene = false;
        const Texture* detailNormals = nullptr;
        Vector4 detailScaleOffset{1, 1, 0, 0};
        float detailStrength = 1;
        // A highlight only where "_Specular" asks for one, shaped by glossiness and metallic.
        float specular = 0, glossiness = 0, metallic = 0;
    };
    const DrawState& ForDrawing() const;

private:
    void Changed() { _drawStateValid = false; }

    std::string _shaderName;
    const Shader* _shader = nullptr;
    std::map<std::string, Platform::Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _textures;
    std::map<std::string, Vector4, std::less<>> _scaleOffsets;  // scale in xy, offset in zw
    mutable DrawState _drawState;
    mutable bool _drawStateValid = false;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace Platform
