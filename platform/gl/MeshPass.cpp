// The mesh pass: opaque meshes nearest first, then meshes of blended shaders over them, each
// sub-mesh drawn with the program variant its material needs; then the debug lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Internal.h"
#include "platform/gl/Program.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/Texture.h"

namespace Platform::Gl::Detail {

namespace {

constexpr int c_maxLights = 4;

enum MeshUniform {
    uMvp, uModel, uNormalMatrix, uScaleOffset, uColor, uEmission, uCameraPosition, uAmbient, uLightDirection,
    uLightColor, uLocalPosition, uLocalColor, uLocalSpot, uFogParams, uFogColor, uSurface, uDetailTex,
    uDetailStrength, uDetailScaleOffset,
};
constexpr const char* c_meshUniforms[] = {
    "uMvp", "uModel", "uNormalMatrix", "uScaleOffset", "uColor", "uEmission", "uCameraPosition", "uAmbient",
    "uLightDirection", "uLightColor", "uLocalPosition", "uLocalColor", "uLocalSpot", "uFogParams", "uFogColor",
    "uSurface", "uDetailTex", "uDetailStrength", "uDetailScaleOffset",
};
constexpr const char* c_lineUniforms[] = {"uViewProjection"};

// What a draw needs of its program; unlit variants ignore normals and lights. Lighting per
// vertex shades a fragment at a fraction of the cost, and looks the same where the light
// changes little across a triangle: directional light on a mesh with a normal at every vertex
// (exact on flat faces, within rounding on round ones). Point and spot lights change too fast
// across large faces, so they are lit per pixel.
struct VariantKey {
    bool lit = false, textured = false, vertexNormals = false, vertexLighting = false, specular = false, detail = false;
    int fogMode = 0, lights = 0, localLights = 0;
    int Index() const {
        return (lit ? 1 : 0) | (textured ? 2 : 0) | (vertexNormals ? 4 : 0) | (fogMode << 3) | (lights << 5) |
               (localLights << 8) | (vertexLighting ? 1 << 11 : 0) | (specular ? 1 << 12 : 0) | (detail ? 1 << 13 : 0);
    }
    std::string Defines() const {
        return "#define LIT " + std::to_string(lit ? 1 : 0) + "\n#define TEXTURED " + std::to_string(textured ? 1 : 0) +
               "\n#define VERTEX_NORMALS " + std::to_string(vertexNormals ? 1 : 0) + "\n#define VERTEX_LIGHTING " +
               std::to_string(vertexLighting ? 1 : 0) + "\n#define FOG_MODE " + std::to_string(fogMode) +
               "\n#define LIGHTS " + std::to_string(lights) + "\n#define LOCAL_LIGHTS " + std::to_string(localLights) +
               "\n#define SPECULAR " + std::to_string(specular ? 1 : 0) + "\n#define DETAIL " + std::to_string(detail ? 1 : 0);
    }
};
constexpr int c_variantSlots = 1 << 14;

struct Variant {
    bool tried = false;
    Program program;
    uint64_t camera = 0;  // the camera pass whose shared uniforms it holds
};

// The scene's lights and fog for one camera pass.
struct SceneLighting {
    int lights = 0;
    float directions[c_maxLights * 3], colors[c_maxLights * 3];
    Color ambient;
    FogState fog;
    Vector3 eye;
};

struct MeshPass {
    bool tried = false, ok = false;
    Program line;
    std::array<Variant, c_variantSlots> variants;
    uint64_t cameraPass = 0;
    SceneLighting lighting;
    bool depthClean = true;  // nothing in the camera's depth buffer yet
    bool vertexLighting = true;
    // The camera's view of the near plane, whether its view and projection keep a face's
    // winding, and which winding faces the eye (0: none culled).
    Vector3 forward{0, 0, 1};
    float nearPlane = 0;
    bool viewKeepsWinding = true;
    // Pixels a unit spans at unit depth (perspective) or at any depth (orthographic).
    float pixelsPerUnit = 0;
    bool orthographic = false;
    GLenum culledFront = 0;
    GLuint lineVao = 0, lineVbo = 0;
    std::vector<float> lineScratch;
    struct Item {
        float distance;
        const Platform::Renderer* renderer;
    };
    std::vector<Item> items;  // kept between frames: no allocation once warm

    bool Prepare() {
        if (tried) return ok;
        tried = true;
        // The plainest variant stands for them all: when it cannot be built, no mesh can be.
        if (!line.Build("line.vert", "colour.frag", c_lineUniforms) || !Get(VariantKey{})) return false;
        glGenVertexArrays(1, &lineVao);
        glGenBuffers(1, &lineVbo);
        glBindVertexArray(lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        ok = true;
        return true;
    }

    // The variant's program, built on first use; null when it does not build.
    Variant* Get(const VariantKey& key) {
        Variant& v = variants[static_cast<size_t>(key.Index())];
        if (!v.tried) {
            v.tried = true;
            v.program.Build("mesh.vert", "mesh.frag", c_meshUniforms, key.Defines());
        }
        return v.program.Ready() ? &v : nullptr;
    }
};
MeshPass& M() {
    static MeshPass* p = new MeshPass;  // its names live as long as the context: the whole process
    return *p;
}

void GatherLighting(const Camera& camera, SceneLighting& out) {
    out.lights = 0;
    for (Light* light : Light::AllLights()) {
        if (out.lights == c_maxLights) break;
        if (light->type != LightType::Directional || !light->IsActiveAndEnabled()) continue;
        const Vector3 forward = light->GetTransform()->Forward();
        const Color c = light->color * light->intensity;
        float* d = out.directions + out.lights * 3;
        float* k = out.colors + out.lights * 3;
        d[0] = forward.x, d[1] = forward.y, d[2] = forward.z;
        k[0] = c.r, k[1] = c.g, k[2] = c.b;
        ++out.lights;
    }
    out.ambient = RenderSettings::AmbientLight();
    out.fog = CurrentFog();
    out.eye = camera.GetTransform()->Position();
}

// Binds the variant; the first time in a camera pass it takes the pass's lights and fog.
const Program& UseVariant(MeshPass& pass, Variant& v) {
    const Program& p = v.program;
    p.Use();
    if (v.camera == pass.cameraPass) return p;
    v.camera = pass.cameraPass;
    const SceneLighting& s = pass.lighting;
    glUniform3f(p[uCameraPosition], s.eye.x, s.eye.y, s.eye.z);
    glUniform3f(p[uAmbient], s.ambient.r, s.ambient.g, s.ambient.b);
    if (s.lights > 0) {
        glUniform3fv(p[uLightDirection], s.lights, s.directions);
        glUniform3fv(p[uLightColor], s.lights, s.colors);
    }
    glUniform4f(p[uFogParams], s.fog.density, s.fog.start, s.fog.end, 0.0f);
    glUniform3f(p[uFogColor], s.fog.color.r, s.fog.color.g, s.fog.color.b);
    return p;
}

// The normal detail on the second texture unit; the main texture's unit stays the active one.
void BindDetail(const Program& p, const Material::DrawState& m) {
    glUniform1i(p[uDetailTex], 1);
    glUniform1f(p[uDetailStrength], m.detailStrength);
    const Vector4& so = m.detailScaleOffset;
    glUniform4f(p[uDetailScaleOffset], so.x, so.y, so.z, so.w);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, UploadTexture(*m.detailNormals));
    glActiveTexture(GL_TEXTURE0);
}

bool IsBlended(const Material::DrawState& m) { return m.shader && m.shader->Blend() != ShaderBlend::Opaque; }

// The faces of a closed opaque mesh that turn away from the eye lie behind the ones that turn
// toward it, so skipping them changes no pixel and spares their setup and depth tests. Not
// where the near plane may cut the mesh open (the eye within it, or its box reaching in front of
// the plane), nor when a part is blended or undrawn: the inside would show there.
template <class Materials>
bool HidesItsBackFaces(const MeshPass& pass, const GpuMesh& gpu, const Materials& materials, const Bounds& bounds) {
    if (gpu.closedWinding == 0) return false;
    const Vector3 f = pass.forward;
    const float nearest = Dot(bounds.center - pass.lighting.eye, f) - Dot(bounds.extents, glm::abs(f));
    if (!(nearest > pass.nearPlane * 1.01f + 1e-4f)) return false;
    for (size_t sub = 0; sub < gpu.parts.size(); ++sub) {
        if (gpu.parts[sub].count == 0) continue;
        if (sub >= materials.size() || !materials[sub] || IsBlended(materials[sub]->ForDrawing())) return false;
    }
    return true;
}

// front: the window winding of faces toward the eye, or 0 to draw both sides.
void CullBackFaces(MeshPass& pass, GLenum front) {
    if (front == pass.culledFront) return;
    if (front == 0) glDisable(GL_CULL_FACE);
    else {
        if (pass.culledFront == 0) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
        glFrontFace(front);
    }
    pass.culledFront = front;
}

// Whether a renderer has anything to draw in the opaque or the blended pass, before its culling
// and lights are worked out.
template <class Materials> bool HasMaterialOfPass(const Materials& materials, bool blended) {
    for (const auto& material : materials)
        if (material && IsBlended(material->ForDrawing()) == blended) return true;
    return false;
}

// The built-in sphere with as many faces as its size on screen can show: a small one's many
// tiny faces cost the rasterizer far more than their pixels do.
const Mesh& MeshOfDetail(const MeshPass& pass, const Mesh& mesh, const Bounds& bounds) {
    static const Mesh* const sphere = Primitives::Get(PrimitiveType::Sphere).get();
    if (&mesh != sphere) return mesh;
    const float radius = std::max({bounds.extents.x, bounds.extents.y, bounds.extents.z});
    float pixels = radius * pass.pixelsPerUnit;
    if (!pass.orthographic) {
        const float depth = Dot(bounds.center - pass.lighting.eye, pass.forward);
        if (!(depth > radius)) return mesh;
        pixels /= depth;
    }
    const int level = Primitives::SphereDetailFor(pixels);
    return level == 0 ? mesh : *Primitives::SphereOfDetail(level);
}

void DrawRenderer(MeshPass& pass, const Platform::Renderer& r, const Matrix4x4& viewProjection, bool blended) {
    Renderer::Stats& stats = MutableStats();
    const Bounds bounds = r.GetBounds();
    const Mesh& drawn = *r.DrawnMesh();
    const Mesh& mesh = MeshOfDetail(pass, drawn, bounds);
    LocalLights local;
    bool localPicked = false;
    const auto& materials = r.SharedMaterials();
    const GpuMesh& gpu = UploadMesh(mesh);
    const Matrix4x4 model = r.GetTransform()->LocalToWorldMatrix();
    const Matrix4x4 mvp = viewProjection * model;
    glm::mat3 linear(model);
    const float det = glm::determinant(linear);
    const glm::mat3 normalMatrix = std::isfinite(det) && std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
    glBindVertexArray(gpu.vao);
    GLenum front = 0;
    if (!blended && HidesItsBackFaces(pass, gpu, materials, bounds)) {
        // An outward (b - a) x (c - a) points toward the eye, which in the window (depth growing
        // away from it) runs clockwise; a mirroring transform turns it over.
        const bool kept = (det > 0) == pass.viewKeepsWinding;
        front = kept == (gpu.closedWinding > 0) ? GL_CW : GL_CCW;
    }
    CullBackFaces(pass, front);
    const Program* bound = nullptr;
    for (size_t sub = 0; sub < gpu.parts.size(); ++sub) {
        // Sub-meshes without a material are not drawn.
        if (sub >= materials.size() || !materials[sub] || gpu.parts[sub].count == 0) continue;
        const Material::DrawState& m = materials[sub]->ForDrawing();
        if (IsBlended(m) != blended) continue;
        const ShaderBlend blend = m.shader ? m.shader->Blend() : ShaderBlend::Opaque;
        if (blend == ShaderBlend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else if (blend == ShaderBlend::AlphaBlend)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        VariantKey key;
        key.lit = !m.shader || m.shader->IsLit();
        key.textured = m.mainTexture && m.mainTexture->Width() > 0 && m.mainTexture->Height() > 0;
        key.fogMode = std::clamp(pass.lighting.fog.mode, 0, 3);
        if (key.lit) {
            if (!localPicked) {
                PickLocalLights(bounds, local);
                localPicked = true;
            }
            key.vertexNormals = gpu.hasNormals;
            key.lights = pass.lighting.lights;
            key.localLights = local.count;
            key.specular = m.specular > 0 && key.lights + key.localLights > 0;
            key.detail = m.detailNormals && m.detailNormals->Width() > 0 && m.detailNormals->Height() > 0;
            // Highlights and relief change within a triangle: those surfaces are lit per pixel.
            // A sphere drawn coarser keeps its light per pixel: across its larger faces, light
            // worked out per vertex would show them.
            key.vertexLighting = pass.vertexLighting && gpu.normalsEverywhere && local.count == 0 && !key.specular &&
                                 !key.detail && &mesh == &drawn;
        }
        Variant* variant = pass.Get(key);
        if (!variant) continue;
        const Program& p = UseVariant(pass, *variant);
        if (bound != &p) {
            bound = &p;
            glUniformMatrix4fv(p[uMvp], 1, GL_FALSE, &mvp[0][0]);
            glUniformMatrix4fv(p[uModel], 1, GL_FALSE, &model[0][0]);
            glUniformMatrix3fv(p[uNormalMatrix], 1, GL_FALSE, &normalMatrix[0][0]);
            if (key.localLights > 0) {
                glUniform4fv(p[uLocalPosition], local.count, local.position);
                glUniform3fv(p[uLocalColor], local.count, local.color);
                glUniform4fv(p[uLocalSpot], local.count, local.spot);
            }
        }
        glUniform4f(p[uColor], m.meshColor.r, m.meshColor.g, m.meshColor.b, m.meshColor.a);
        glUniform4f(p[uEmission], m.emission.r, m.emission.g, m.emission.b, m.emission.a);
        glUniform4f(p[uScaleOffset], m.mainScaleOffset.x, m.mainScaleOffset.y, m.mainScaleOffset.z, m.mainScaleOffset.w);
        if (key.textured) glBindTexture(GL_TEXTURE_2D, UploadTexture(*m.mainTexture));
        if (key.specular) glUniform3f(p[uSurface], m.specular, m.glossiness, m.metallic);
        if (key.detail) BindDetail(p, m);
        glDrawElements(GL_TRIANGLES, gpu.parts[sub].count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(gpu.parts[sub].offset));
        ++stats.drawCalls;
        stats.triangles += gpu.parts[sub].count / 3;
    }
}

}  // namespace

bool PrepareMeshPass() { return M().Prepare(); }

bool SceneDepthWritten() { return !M().depthClean; }

void LightPerVertexWherePossible(bool on) { M().vertexLighting = on; }

void DrawMeshes(const Camera& camera, const Matrix4x4& viewProjection, bool blended, bool hasDepth) {
    MeshPass& pass = M();
    if (!blended) {
        ++pass.cameraPass;
        GatherLighting(camera, pass.lighting);
        // What every draw of this camera needs of its view, for both passes.
        const Matrix4x4 projection = camera.ProjectionMatrix();
        pass.forward = camera.GetTransform()->Forward();
        pass.nearPlane = camera.nearClipPlane;
        pass.viewKeepsWinding = glm::determinant(glm::dmat4(viewProjection)) > 0;
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        pass.pixelsPerUnit = std::abs(projection[1][1]) * 0.5f * static_cast<float>(viewport[3]);
        pass.orthographic = !IsPerspective(projection);
    }
    const Vector3 eye = pass.lighting.eye, forward = pass.forward;
    pass.items.clear();
    for (const Platform::Renderer* r : Platform::Renderer::All()) {
        if (!r->IsShown()) continue;
        const int layer = r->GetSceneObject()->Layer();
        if (!camera.cullingMask.Contains(layer)) continue;
        const Mesh* mesh = r->DrawnMesh();
        if (!mesh || mesh->VertexCount() == 0) continue;
        if (!HasMaterialOfPass(r->SharedMaterials(), blended)) continue;
        const Bounds bounds = r->GetBounds();
        if (!camera.CanSee(bounds, layer, viewProjection)) continue;
        pass.items.push_back({Dot(bounds.center - eye, forward), r});
    }
    // Opaque meshes nearest first, so that the depth test spares the shading of what they hide.
    // Blended ones, and any without a depth buffer (where the later covers the earlier), keep
    // their order.
    if (!blended) {
        if (hasDepth)
            std::stable_sort(pass.items.begin(), pass.items.end(),
                             [](const MeshPass::Item& a, const MeshPass::Item& b) { return a.distance < b.distance; });
        const CameraClearFlags f = camera.clearFlags;
        pass.depthClean = pass.items.empty() && (f == CameraClearFlags::Skybox || f == CameraClearFlags::SolidColor ||
                                                 f == CameraClearFlags::Depth);
    }
    if (blended) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    }
    glActiveTexture(GL_TEXTURE0);
    for (const MeshPass::Item& item : pass.items) DrawRenderer(pass, *item.renderer, viewProjection, blended);
    CullBackFaces(pass, 0);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    if (blended) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

void DrawDebugLines(const Camera& camera, const Matrix4x4& viewProjection, bool hasDepth) {
    const auto& lines = DebugLines::Current();
    if (lines.empty() || !camera.cullingMask.Contains(0)) return;
    MeshPass& p = M();
    p.line.Use();
    glUniformMatrix4fv(p.line[0], 1, GL_FALSE, &viewProjection[0][0]);
    glBindVertexArray(p.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, p.lineVbo);
    // Lines tested against the scene's depth first, then those drawn over everything.
    for (bool depthTested : {true, false}) {
        auto& v = p.lineScratch;
        v.clear();
        for (const auto& l : lines) {
            if (l.depthTest != depthTested) continue;
            for (const Vector3& point : {l.start, l.end})
                v.insert(v.end(), {point.x, point.y, point.z, l.color.r, l.color.g, l.color.b, l.color.a});
        }
        if (v.empty()) continue;
        if (depthTested && hasDepth) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 7));
        ++MutableStats().drawCalls;
    }
    glBindVertexArray(0);
}

}  // namespace Platform::Gl::Detail
