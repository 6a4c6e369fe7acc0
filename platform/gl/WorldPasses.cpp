// The renderer's passes beside the opaque meshes: the sky before them; sprites, lines, trails,
// particles, light beams, world texts and lens flares after them; image effects last.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Effects.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Texture.h"
#include "platform/gl/Internal.h"
#include "platform/gl/WorldText.h"
#include "platform/runtime/Time.h"

namespace Platform::Gl::Detail {

namespace {

const char* const c_effectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uScaleOffset;
out vec3 vWorld;
out vec2 vUv;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vCorner = aUv;
    vUv = aUv * uScaleOffset.xy + uScaleOffset.zw;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// uShape: 0 plain, 1 a round glow over the quad (flares), 2 the texture's alpha as coverage
// (the text engine's glyph atlases).
const char* const c_effectFragment = R"(in vec3 vWorld;
in vec2 vUv;
in vec2 vCorner;
in vec4 vColor;
uniform vec4 uTint;
uniform int uTextured;
uniform int uShape;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor * uTint;
    if (uShape == 2) c.a *= texture(uMainTex, vUv).a;
    else if (uTextured != 0) c *= texture(uMainTex, vUv);
    if (uShape == 1) {
        float r = length(vCorner * 2.0 - 1.0);
        float glow = clamp(1.0 - r, 0.0, 1.0);
        c.a *= glow * glow;
    }
    fragColor = vec4(Fog(c.rgb, vWorld), c.a);
}
)";

const char* const c_particleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uScaleOffset;
out vec3 vWorld;
out vec2 vUv;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = aCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCenterSize.w;
    vWorld = p;
    vCorner = aCorner + 0.5;
    vUv = vCorner * uScaleOffset.xy + uScaleOffset.zw;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const char* const c_skyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vDirection = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const c_skyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec4 uTint;
uniform int uTextured;
uniform sampler2D uMainTex;
uniform vec4 uFog;  // colour, and how much the horizon takes of it
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDirection);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uSky, pow(d.y, 0.6)) : mix(uHorizon, uGround, pow(-d.y, 0.6));
    if (uTextured != 0) {
        vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
        c *= texture(uMainTex, uv).rgb;
    }
    c *= uTint.rgb;
    c = mix(c, uFog.rgb, uFog.a * (1.0 - clamp(abs(d.y) * 3.0, 0.0, 1.0)));
    fragColor = vec4(c, 1.0);
}
)";

struct EffectProgram {
    GLuint program = 0;
    GLint viewProjection, scaleOffset, tint, textured, shape, mainTex, cameraPosition, fogMode, fogParams, fogColor;
    void Locate(bool withShape) {
        viewProjection = glGetUniformLocation(program, "uViewProjection");
        scaleOffset = glGetUniformLocation(program, "uScaleOffset");
        tint = glGetUniformLocation(program, "uTint");
        textured = glGetUniformLocation(program, "uTextured");
        shape = withShape ? glGetUniformLocation(program, "uShape") : -1;
        mainTex = glGetUniformLocation(program, "uMainTex");
        cameraPosition = glGetUniformLocation(program, "uCameraPosition");
        fogMode = glGetUniformLocation(program, "uFogMode");
        fogParams = glGetUniformLocation(program, "uFogParams");
        fogColor = glGetUniformLocation(program, "uFogColor");
    }
};

struct Passes {
    bool tried = false, ok = false;
    EffectProgram effect, particles;
    GLint particleRight = -1, particleUp = -1;
    GLuint sky = 0;
    GLint skyInverse, skySky, skyHorizon, skyGround, skyTint, skyTextured, skyMainTex, skyFog;
    GLuint effectVao = 0, effectVbo = 0;
    GLuint particleVao = 0, cornerVbo = 0, instanceVbo = 0;
    GLuint emptyVao = 0;
    // Scratch kept between frames: once warm, drawing allocates nothing.
    std::vector<float> vertices;
    std::vector<float> instances;
    std::vector<RibbonPoint> ribbon;
    std::vector<RibbonVertex> ribbonVertices;
    struct Item {
        float distance;
        const Platform::Renderer* renderer;
    };
    std::vector<Item> items;

    bool Prepare() {
        if (tried) return ok;
        tried = true;
        const std::string fragment = WithFog(c_effectFragment);
        effect.program = Link(c_effectVertex, fragment.c_str());
        particles.program = Link(c_particleVertex, fragment.c_str());
        sky = Link(c_skyVertex, c_skyFragment);
        if (!effect.program || !particles.program || !sky) return false;
        effect.Locate(true);
        particles.Locate(true);
        particleRight = glGetUniformLocation(particles.program, "uRight");
        particleUp = glGetUniformLocation(particles.program, "uUp");
        skyInverse = glGetUniformLocation(sky, "uInverseViewProjection");
        skySky = glGetUniformLocation(sky, "uSky");
        skyHorizon = glGetUniformLocation(sky, "uHorizon");
        skyGround = glGetUniformLocation(sky, "uGround");
        skyTint = glGetUniformLocation(sky, "uTint");
        skyTextured = glGetUniformLocation(sky, "uTextured");
        skyMainTex = glGetUniformLocation(sky, "uMainTex");
        skyFog = glGetUniformLocation(sky, "uFog");

        glGenVertexArrays(1, &effectVao);
        glGenBuffers(1, &effectVbo);
        glBindVertexArray(effectVao);
        glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
        constexpr GLsizei stride = 9 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));

        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &cornerVbo);
        glGenBuffers(1, &instanceVbo);
        glBindVertexArray(particleVao);
        const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
        glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
        glVertexAttribDivisor(2, 1);
        glGenVertexArrays(1, &emptyVao);
        glBindVertexArray(0);
        ok = true;
        return true;
    }
};
Passes& X() {
    static Passes* p = new Passes;  // lives with the context: the whole process
    return *p;
}

void Blend(ShaderBlend blend) {
    if (blend == ShaderBlend::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (blend == ShaderBlend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

ShaderBlend BlendOf(const Material* m, ShaderBlend fallback) {
    if (!m || !m->GetShader()) return fallback;
    ShaderBlend b = m->GetShader()->Blend();
    return b == ShaderBlend::Opaque ? fallback : b;
}

// Uniforms shared by every effect draw: the camera, and fog (toward black for additive draws,
// which would otherwise brighten into the fog).
void BeginEffect(const EffectProgram& e, const Matrix4x4& viewProjection, const Vector3& eye, bool fogged) {
    glUseProgram(e.program);
    glUniformMatrix4fv(e.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3f(e.cameraPosition, eye.x, eye.y, eye.z);
    glUniform1i(e.mainTex, 0);
    FogState fog = fogged ? CurrentFog() : FogState{};
    glUniform1i(e.fogMode, fog.mode);
    glUniform4f(e.fogParams, fog.density, fog.start, fog.end, 0.0f);
}

// The material's colour, tint and texture; the given colour multiplies in.
void SetSurface(const EffectProgram& e, const Material* m, const Color& extra, ShaderBlend blend, int shape) {
    Color tint = extra;
    Vector4 scaleOffset(1, 1, 0, 0);
    const Texture* texture = nullptr;
    if (m) {
        const Material::DrawState& d = m->ForDrawing();
        tint = tint * d.color * d.tint;
        scaleOffset = d.mainScaleOffset;
        texture = d.mainTexture;
    }
    glUniform4f(e.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform4f(e.scaleOffset, scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w);
    const bool textured = texture && texture->Width() > 0 && texture->Height() > 0;
    glUniform1i(e.textured, textured ? 1 : 0);
    if (e.shape >= 0) glUniform1i(e.shape, shape);
    if (textured) glBindTexture(GL_TEXTURE_2D, UploadTexture(*texture));
    Color fogColor = blend == ShaderBlend::Additive ? Color::Black() : CurrentFog().color;
    glUniform3f(e.fogColor, fogColor.r, fogColor.g, fogColor.b);
    Blend(blend);
}

void Push(std::vector<float>& v, const Vector3& p, float u, float w, const Color& c) {
    v.insert(v.end(), {p.x, p.y, p.z, u, w, c.r, c.g, c.b, c.a});
}

void FlushTriangles(std::vector<float>& v) {
    if (v.empty()) return;
    Passes& x = X();
    glBindVertexArray(x.effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, x.effectVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    Renderer::Stats& stats = MutableStats();
    ++stats.drawCalls;
    stats.triangles += static_cast<int64_t>(v.size() / 27);
}

void Quad(std::vector<float>& v, const Vector3 c[4], const Vector2 uv[4], const Color& color) {
    for (int i : {0, 1, 2, 0, 2, 3}) Push(v, c[i], uv[i].x, uv[i].y, color);
}

void DrawSprite(const SpriteRenderer& r, Passes& x) {
    const Sprite* sprite = r.GetSprite().get();
    if (!sprite || !sprite->GetTexture()) return;
    const Bounds local = sprite->GetBounds();
    const Rect uvRect = sprite->UvRect();
    const Matrix4x4 model = r.GetTransform()->LocalToWorldMatrix();
    const float fx = r.flipX ? -1.0f : 1.0f, fy = r.flipY ? -1.0f : 1.0f;
    const Vector3 lo = local.Min(), hi = local.Max();
    Vector3 corners[4] = {{lo.x * fx, lo.y * fy, 0}, {lo.x * fx, hi.y * fy, 0}, {hi.x * fx, hi.y * fy, 0}, {hi.x * fx, lo.y * fy, 0}};
    for (Vector3& c : corners) c = MultiplyPoint3x4(model, c);
    const Vector2 uv[4] = {{uvRect.x, uvRect.y},
                           {uvRect.x, uvRect.y + uvRect.height},
                           {uvRect.x + uvRect.width, uvRect.y + uvRect.height},
                           {uvRect.x + uvRect.width, uvRect.y}};
    const Material* m = r.SharedMaterial().get();
    // The sprite's texture stands in for the material's main one.
    Color tint = r.color;
    if (m) {
        const Material::DrawState& d = m->ForDrawing();
        tint = tint * d.color * d.tint;
    }
    glUniform4f(x.effect.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform4f(x.effect.scaleOffset, 1, 1, 0, 0);
    glUniform1i(x.effect.textured, 1);
    glUniform1i(x.effect.shape, 0);
    glBindTexture(GL_TEXTURE_2D, UploadTexture(*sprite->GetTexture()));
    Color fogColor = CurrentFog().color;
    glUniform3f(x.effect.fogColor, fogColor.r, fogColor.g, fogColor.b);
    Blend(BlendOf(m, ShaderBlend::AlphaBlend));
    x.vertices.clear();
    Quad(x.vertices, corners, uv, Color::White());
    FlushTriangles(x.vertices);
}

void DrawRibbon(const Platform::Renderer& r, const Vector2& textureScale, const Vector3& eye, Passes& x) {
    BuildRibbon(x.ribbon, eye, x.ribbonVertices);
    if (x.ribbonVertices.empty()) return;
    const Material* m = r.SharedMaterial().get();
    ShaderBlend blend = BlendOf(m, ShaderBlend::AlphaBlend);
    SetSurface(x.effect, m, Color::White(), blend, 0);
    x.vertices.clear();
    for (const RibbonVertex& v : x.ribbonVertices)
        Push(x.vertices, v.position, v.uv.x * textureScale.x, v.uv.y * textureScale.y, v.color);
    FlushTriangles(x.vertices);
}

void DrawParticles(const ParticleSystemRenderer& r, const Camera& camera, const Matrix4x4& viewProjection,
                   const Vector3& eye, Passes& x) {
    const ParticleSystem* system = r.GetComponent<ParticleSystem>();
    if (!system || system->ParticleCount() == 0) return;
    const Material* m = r.SharedMaterial().get();
    ShaderBlend blend = BlendOf(m, ShaderBlend::AlphaBlend);
    const bool local = system->Main().simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4x4 toWorld = local ? system->GetTransform()->LocalToWorldMatrix() : Matrix4x4(1.0f);
    auto& in = x.instances;
    in.clear();
    for (const Particle& p : system->Particles()) {
        Vector3 w = local ? MultiplyPoint3x4(toWorld, p.position) : p.position;
        if (!std::isfinite(w.x + w.y + w.z + p.startSize)) continue;
        in.insert(in.end(), {w.x, w.y, w.z, p.startSize, p.startColor.r, p.startColor.g, p.startColor.b, p.startColor.a});
    }
    if (in.empty()) return;
    BeginEffect(x.particles, viewProjection, eye, true);
    Vector3 right = camera.GetTransform()->Right(), up = camera.GetTransform()->Up();
    glUniform3f(x.particleRight, right.x, right.y, right.z);
    glUniform3f(x.particleUp, up.x, up.y, up.z);
    // Without a texture a particle is a soft round dot.
    const bool textured = m && m->ForDrawing().mainTexture;
    SetSurface(x.particles, m, Color::White(), blend, textured ? 0 : 1);
    glBindVertexArray(x.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, x.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(in.size() * sizeof(float)), in.data(), GL_STREAM_DRAW);
    const GLsizei count = static_cast<GLsizei>(in.size() / 8);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    Renderer::Stats& stats = MutableStats();
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<int64_t>(count);
    BeginEffect(x.effect, viewProjection, eye, true);
}

// A cone from the object along its forward axis, bright at the tip and gone at its end.
void DrawBeam(const VolumetricLightBeam& beam, Passes& x) {
    const float length = beam.DrawnLength(), angle = beam.DrawnSpotAngle();
    if (!(length > 0.0f) || !std::isfinite(length) || !(angle > 0.0f) || !(angle < 180.0f)) return;
    const Transform* t = beam.GetTransform();
    const Vector3 tip = t->Position(), forward = t->Forward(), right = t->Right(), up = t->Up();
    const float radius = length * std::tan(angle * 0.5f * Math::Deg2Rad);
    Color c = beam.DrawnColor();
    Color near(c.r, c.g, c.b, c.a * 0.6f), far(c.r, c.g, c.b, 0.0f);
    constexpr int sides = 24;
    x.vertices.clear();
    for (int i = 0; i < sides; ++i) {
        float a0 = 6.2831853f * static_cast<float>(i) / sides, a1 = 6.2831853f * static_cast<float>(i + 1) / sides;
        Vector3 e0 = tip + forward * length + (right * std::cos(a0) + up * std::sin(a0)) * radius;
        Vector3 e1 = tip + forward * length + (right * std::cos(a1) + up * std::sin(a1)) * radius;
        Push(x.vertices, tip, 0, 0, near);
        Push(x.vertices, e0, 0, 1, far);
        Push(x.vertices, e1, 1, 1, far);
    }
    SetSurface(x.effect, nullptr, Color::White(), ShaderBlend::Additive, 0);
    FlushTriangles(x.vertices);
}

void DrawFlares(const Camera& camera, Passes& x) {
    const auto& flares = LensFlare::Enabled();
    if (flares.empty()) return;
    x.vertices.clear();
    const float aspect = camera.Aspect();
    for (const LensFlare* f : flares) {
        if (!f->IsActiveAndEnabled() || !camera.cullingMask.Contains(f->GetSceneObject()->Layer())) continue;
        Vector3 v = camera.WorldToViewportPoint(f->GetTransform()->Position());
        if (!(v.z > camera.nearClipPlane) || v.z > camera.farClipPlane || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) continue;
        const float size = 0.25f * std::clamp(f->brightness, 0.0f, 10.0f);
        if (!(size > 0.0f)) continue;
        const float cx = v.x * 2 - 1, cy = v.y * 2 - 1, hx = size / aspect, hy = size;
        const Vector3 corners[4] = {{cx - hx, cy - hy, 0}, {cx - hx, cy + hy, 0}, {cx + hx, cy + hy, 0}, {cx + hx, cy - hy, 0}};
        const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        Color c = f->color;
        c.a = std::min(1.0f, c.a * std::clamp(f->brightness, 0.0f, 1.0f) + 0.0f);
        Quad(x.vertices, corners, uv, c);
    }
    if (x.vertices.empty()) return;
    const Matrix4x4 identity(1.0f);
    BeginEffect(x.effect, identity, Vector3(0.0f), false);
    glDisable(GL_DEPTH_TEST);
    SetSurface(x.effect, nullptr, Color::White(), ShaderBlend::Additive, 1);
    FlushTriangles(x.vertices);
}

}  // namespace

void DrawGlyphTriangles(std::vector<float>& vertices, const Material* material, const Texture& atlas) {
    if (vertices.empty()) return;
    Passes& x = X();
    SetSurface(x.effect, material, Color::White(), BlendOf(material, ShaderBlend::AlphaBlend), 2);
    glBindTexture(GL_TEXTURE_2D, UploadTexture(atlas));
    FlushTriangles(vertices);
}

FogState CurrentFog() {
    FogState f;
    if (!RenderSettings::Fog()) return f;
    f.mode = static_cast<int>(RenderSettings::GetFogMode());
    f.density = RenderSettings::FogDensity();
    f.start = RenderSettings::FogStartDistance();
    f.end = RenderSettings::FogEndDistance();
    f.color = RenderSettings::FogColor();
    return f;
}

void PickLocalLights(const Bounds& bounds, LocalLights& out) {
    out.count = 0;
    const int limit = std::min(QualitySettings::PixelLightCount(), LocalLights::Max);
    if (limit <= 0) return;
    float distances[LocalLights::Max];
    for (const Light* light : Light::AllLights()) {
        if (light->type == LightType::Directional || !light->IsActiveAndEnabled()) continue;
        const float range = light->range;
        if (!(range > 0.0f) || !std::isfinite(range) || !std::isfinite(light->intensity)) continue;
        const Vector3 at = light->GetTransform()->Position();
        const float d = bounds.SqrDistance(at);
        if (!(d < range * range)) continue;
        // Insert by distance, keeping the nearest `limit`.
        int slot = out.count;
        while (slot > 0 && distances[slot - 1] > d) --slot;
        if (slot >= limit) continue;
        const int last = std::min(out.count, limit - 1);
        for (int i = last; i > slot; --i) {
            distances[i] = distances[i - 1];
            std::copy_n(out.position + (i - 1) * 4, 4, out.position + i * 4);
            std::copy_n(out.color + (i - 1) * 3, 3, out.color + i * 3);
            std::copy_n(out.spot + (i - 1) * 4, 4, out.spot + i * 4);
        }
        out.count = std::min(out.count + 1, limit);
        distances[slot] = d;
        Color c = light->color * light->intensity;
        Vector3 forward = light->GetTransform()->Forward();
        float cosine = light->type == LightType::Spot
                           ? std::cos(std::clamp(light->spotAngle, 0.0f, 179.0f) * 0.5f * Math::Deg2Rad)
                           : -2.0f;
        const float position[4] = {at.x, at.y, at.z, range};
        const float color[3] = {c.r, c.g, c.b};
        const float spot[4] = {forward.x, forward.y, forward.z, cosine};
        std::copy_n(position, 4, out.position + slot * 4);
        std::copy_n(color, 3, out.color + slot * 3);
        std::copy_n(spot, 4, out.spot + slot * 4);
    }
}

void DrawSky(const Camera& camera) {
    const MaterialPtr& skybox = RenderSettings::Skybox();
    if (!skybox) return;
    Passes& x = X();
    if (!x.Prepare()) return;
    // Rotation only: the sky is infinitely far.
    Matrix4x4 view = camera.WorldToCameraMatrix();
    view[3] = Vector4(0, 0, 0, 1);
    const glm::dmat4 inverse = glm::inverse(glm::dmat4(camera.ProjectionMatrix()) * glm::dmat4(view));
    const Matrix4x4 inv(inverse);
    glUseProgram(x.sky);
    glUniformMatrix4fv(x.skyInverse, 1, GL_FALSE, &inv[0][0]);
    const Material& m = *skybox;
    auto color = [&m](const char* name, const Color& fallback) { return m.HasProperty(name) ? m.GetColor(name) : fallback; };
    const Color sky = color("_SkyColor", Color(0.25f, 0.45f, 0.85f, 1.0f));
    const Color horizon = color("_HorizonColor", sky), ground = color("_GroundColor", horizon);
    const Color tint = m.GetColor();
    glUniform3f(x.skySky, sky.r, sky.g, sky.b);
    glUniform3f(x.skyHorizon, horizon.r, horizon.g, horizon.b);
    glUniform3f(x.skyGround, ground.r, ground.g, ground.b);
    glUniform4f(x.skyTint, tint.r, tint.g, tint.b, tint.a);
    const Texture* texture = m.ForDrawing().mainTexture;
    const bool textured = texture && texture->Width() > 0 && texture->Height() > 0;
    glUniform1i(x.skyTextured, textured ? 1 : 0);
    glUniform1i(x.skyMainTex, 0);
    glActiveTexture(GL_TEXTURE0);
    if (textured) glBindTexture(GL_TEXTURE_2D, UploadTexture(*texture));
    // The global fog effect hazes the horizon with the scene's fog.
    FogState fog = GlobalFog::On(camera) ? CurrentFog() : FogState{};
    glUniform4f(x.skyFog, fog.color.r, fog.color.g, fog.color.b, fog.mode ? 1.0f : 0.0f);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(x.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++MutableStats().drawCalls;
}

void DrawWorldEffects(const Camera& camera, const Matrix4x4& viewProjection, bool hasDepth) {
    Passes& x = X();
    if (!x.Prepare()) return;
    const Vector3 eye = camera.GetTransform()->Position();
    const Vector3 forward = camera.GetTransform()->Forward();
    // Blended renderers, farthest first, tested against the scene's depth without writing it.
    x.items.clear();
    for (const Platform::Renderer* r : Platform::Renderer::All()) {
        if (r->DrawnMesh() || !r->IsShown()) continue;
        const bool kind = dynamic_cast<const SpriteRenderer*>(r) || dynamic_cast<const LineRenderer*>(r) ||
                          dynamic_cast<const TrailRenderer*>(r) || dynamic_cast<const ParticleSystemRenderer*>(r);
        if (!kind) continue;
        Bounds b = r->GetBounds();
        if (!camera.CanSee(b, r->GetSceneObject()->Layer(), viewProjection)) continue;
        x.items.push_back({Dot(b.center - eye, forward), r});
    }
    std::stable_sort(x.items.begin(), x.items.end(), [](const Passes::Item& a, const Passes::Item& b) {
        return a.distance > b.distance;
    });
    if (hasDepth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    BeginEffect(x.effect, viewProjection, eye, true);
    for (const Passes::Item& item : x.items) {
        const Platform::Renderer* r = item.renderer;
        if (auto* sprite = dynamic_cast<const SpriteRenderer*>(r)) {
            DrawSprite(*sprite, x);
        } else if (auto* line = dynamic_cast<const LineRenderer*>(r)) {
            line->RibbonPoints(x.ribbon);
            DrawRibbon(*line, line->textureScale, eye, x);
        } else if (auto* trail = dynamic_cast<const TrailRenderer*>(r)) {
            trail->RibbonPoints(x.ribbon, Time::TimeSinceStart());
            DrawRibbon(*trail, Vector2(1.0f), eye, x);
        } else if (auto* particles = dynamic_cast<const ParticleSystemRenderer*>(r)) {
            DrawParticles(*particles, camera, viewProjection, eye, x);
        }
    }
    for (const VolumetricLightBeam* beam : VolumetricLightBeam::Enabled()) {
        if (!beam->IsActiveAndEnabled() || !camera.cullingMask.Contains(beam->GetSceneObject()->Layer())) continue;
        DrawBeam(*beam, x);
    }
    DrawWorldTexts(camera, viewProjection, eye);
    DrawFlares(camera, x);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void DrawImageEffects(const Camera& camera) {
    const ScreenOverlay* overlay = ScreenOverlay::On(camera);
    if (!overlay || !std::isfinite(overlay->intensity) || overlay->intensity <= 0.0f) return;
    Passes& x = X();
    if (!x.Prepare()) return;
    const float k = std::min(overlay->intensity, 10.0f);
    Color c = overlay->color;
    switch (overlay->blendMode) {
        case OverlayBlendMode::Additive:
            c = Color(c.r * k, c.g * k, c.b * k, c.a);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case OverlayBlendMode::AlphaBlend:
            c.a = std::min(1.0f, c.a * k);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
        case OverlayBlendMode::Multiply:
            c = Color::Lerp(Color::White(), c, std::min(k, 1.0f));
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
            break;
    }
    x.vertices.clear();
    const Vector3 corners[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Quad(x.vertices, corners, uv, Color::White());
    const Matrix4x4 identity(1.0f);
    BeginEffect(x.effect, identity, Vector3(0.0f), false);
    glUniform4f(x.effect.tint, c.r, c.g, c.b, c.a);
    glUniform4f(x.effect.scaleOffset, 1, 1, 0, 0);
    glUniform1i(x.effect.shape, 0);
    const bool textured = overlay->texture && overlay->texture->Width() > 0 && overlay->texture->Height() > 0;
    glUniform1i(x.effect.textured, textured ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    if (textured) glBindTexture(GL_TEXTURE_2D, UploadTexture(*overlay->texture));
    glDisable(GL_DEPTH_TEST);
    FlushTriangles(x.vertices);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace Platform::Gl::Detail
