// The renderer's passes beside the opaque meshes: the sky before them; sprites, lines, trails,
// particles, light beams, world texts and lens flares after them; image effects last.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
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
#include "platform/gl/Program.h"
#include "platform/gl/SpaceSky.h"
#include "platform/gl/WorldText.h"
#include "platform/runtime/Time.h"

namespace Platform::Gl::Detail {

namespace {

// The values double as positions in c_effectUniforms, which Program::Build receives and Program's
// [] is indexed by. A new uniform goes at the same place in both, or a value is sent to the wrong
// one.
enum EffectUniform { eViewProjection, eScaleOffset, eTint, eCameraPosition, eFogParams, eFogColor, eRight, eUp };
constexpr const char* c_effectUniforms[] = {"uViewProjection", "uScaleOffset", "uTint", "uCameraPosition",
                                            "uFogParams", "uFogColor", "uRight", "uUp"};
// Paired by position with c_skyUniforms, as above; both sky programs are built from that one list,
// so the indices hold for the textured and the untextured one.
enum SkyUniform { sInverse, sSky, sHorizon, sGround, sTint, sFog };
constexpr const char* c_skyUniforms[] = {"uInverseViewProjection", "uSky", "uHorizon", "uGround", "uTint", "uFog"};
enum SpaceUniform { pViewProjection, pPanorama };
constexpr const char* c_spaceUniforms[] = {"uViewProjection", "uPanorama"};
// Texels along a face of the space sky's cube: about a pixel each in a 60 degree view at 720, so
// that its stars stay points. The clouds and glow are soft: a texel a third of a degree is
// plenty for them, and they are painted at that and filtered up.
constexpr int c_spaceFace = 1024;
constexpr int c_cloudFace = 256;

// How an effect's fragment takes its colour: the vertex colour and tint alone, times the main
// texture, as a round glow over the quad (flares, untextured particles), or with a glyph
// atlas's alpha as coverage.
enum class Shape { Plain, Textured, Glow, Glyph };

// One compiled combination of quad or particle, shape and fog mode. `tried` keeps a failed build
// from being attempted again at the next draw.
struct EffectVariant {
    bool tried = false;
    Program program;
    // Zero matches no pass, as BeginEffect raises the id before its first use; a fresh variant
    // therefore takes the camera and fog the first time it is used.
    uint64_t pass = 0;  // the effect pass whose camera and fog it holds
};

// The camera and fog of the effects being drawn.
struct EffectPass {
    // Raised by BeginEffect and compared with EffectVariant::pass. A new id makes the uniforms
    // held by the variants stale without touching their programs.
    uint64_t id = 0;
    Matrix4x4 viewProjection{1.0f};
    Vector3 eye{0.0f};
    FogState fog;
};

// A texture at a fraction of the viewport's size that large additive particle systems are drawn into.
struct HalfTarget {
    // Both names stay zero until BeginHalf first needs the target; after that they are kept, and a
    // change of size gives the texture new storage under the same name.
    GLuint framebuffer = 0, color = 0;
    // Set once the framebuffer has proved complete, so a first attempt that fails leaves zeros
    // here and the next call tries again.
    int width = 0, height = 0;
    // Where the camera was drawing when the half-size draw began.
    GLuint returnTo = 0;
    GLint viewport[4] = {}, scissor[4] = {};
};

// The OpenGL objects and scratch lists shared by the passes below, reached through X(). Prepare
// makes the common part, PrepareSky the sky programs, and the reduced target, panoramas and space
// box wait until something draws with them.
struct Passes {
    bool tried = false, ok = false;
    // [quads or particles][shape][fog mode], built on first use.
    EffectVariant effects[2][4][4];
    EffectPass pass;
    Program sky[2];  // untextured, textured
    Program space;
    bool skyTried = false;
    Program copy;
    HalfTarget half;
    // Filled by CoverBillboards in DrawParticles and read again by EndHalf, which adds back the
    // covered tiles.
    BillboardCover cover;  // of the particles drawn into it
    GLuint spaceBoxVao = 0, spaceBoxVbo = 0;
    // The deep-space cubes painted for the last two looks asked for (two cameras may see
    // the sky through different fog), the most recent first.
    struct Panorama {
        SpaceLook look;
        // Zero marks a slot that has not been painted, whose look must not be compared.
        GLuint texture = 0;
    };
    Panorama panoramas[2];
    GLuint effectVao = 0, effectVbo = 0;
    GLuint particleVao = 0, cornerVbo = 0, instanceVbo = 0;
    GLuint emptyVao = 0;
    // Scratch kept between frames: once warm, drawing allocates nothing.
    std::vector<float> vertices;
    // Eight floats a particle: world position, size, then the colour's four channels. The
    // attribute layout of particleVao in Prepare has to agree.
    std::vector<float> instances;
    std::vector<RibbonPoint> ribbon;
    std::vector<RibbonVertex> ribbonVertices;
    // What DrawWorldEffects sorts. The pointers are borrowed from the list of live renderers and
    // used within one call, which clears the list before filling it again.
    struct Item {
        float distance;
        const Platform::Renderer* renderer;
    };
    std::vector<Item> items;

    // Runs once and remembers the outcome: `tried` is set before the work, so after a failure
    // later calls return false at once and the passes that ask are skipped instead of compiling
    // again each frame.
    bool Prepare() {
        if (tried) return ok;
        tried = true;
        // The two simplest variants stand as the test that effects can be drawn at all. The others
        // are built on demand, and one that fails loses just the draws that need it.
        if (!Effect(false, Shape::Plain, 0) || !Effect(true, Shape::Plain, 0)) return false;
        // Failure here does not fail Prepare: BeginHalf asks whether this program is ready, and
        // without it particles are drawn at full size.
        copy.Build("screen.vert", "copy.frag", {});

        glGenVertexArrays(1, &effectVao);
        glGenBuffers(1, &effectVbo);
        glBindVertexArray(effectVao);
        glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
        // Position (3), uv (2) and colour (4) make 9 floats, 36 bytes, with the attributes at
        // bytes 0, 12 and 20. Push writes this order and FlushTriangles divides by 9, so the three
        // change together.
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
        // Two triangles forming a square of side 1 about the origin. DrawParticles draws these 6
        // vertices once for each instance.
        const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
        glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex, so
        // the six corners of a quad read the same particle. Without it the corners would run
        // through six different particles.
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
        glVertexAttribDivisor(2, 1);
        // Has no attributes enabled. It serves draws that feed no vertex data, since a core
        // profile context still wants a vertex array bound.
        glGenVertexArrays(1, &emptyVao);
        glBindVertexArray(0);
        ok = true;
        return true;
    }

    // The variant's program, built on first use; null when it does not build.
    Program* Effect(bool particles, Shape shape, int fogMode) {
        // The clamp keeps an unexpected fog mode inside the array. UseEffect repeats it to find
        // the same entry, so both places must change together.
        EffectVariant& v = effects[particles ? 1 : 0][static_cast<int>(shape)][std::clamp(fogMode, 0, 3)];
        if (!v.tried) {
            v.tried = true;
            // The enum's numbers reach the shader: Shape::Glow under fog mode 1 gives "#define
            // SHAPE 2" and "#define FOG_MODE 1". Reordering Shape therefore means changing
            // effect.frag too.
            const std::string defines = "#define SHAPE " + std::to_string(static_cast<int>(shape)) + "\n#define FOG_MODE " +
                                        std::to_string(std::clamp(fogMode, 0, 3));
            v.program.Build(particles ? "particle.vert" : "effect.vert", "effect.frag", c_effectUniforms, defines);
        }
        return v.program.Ready() ? &v.program : nullptr;
    }
};
Passes& X() {
    static Passes* p = new Passes;  // lives with the context: the whole process
    return *p;
}

// Additive adds colour times alpha and leaves the target's alpha as it was. Alpha blending also
// gathers coverage in the target's alpha: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
void Blend(ShaderBlend blend) {
    if (blend == ShaderBlend::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (blend == ShaderBlend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// An opaque shader counts as no choice, so an effect with such a material is still blended. The
// callers here pass AlphaBlend as the fallback.
ShaderBlend BlendOf(const Material* m, ShaderBlend fallback) {
    if (!m || !m->GetShader()) return fallback;
    ShaderBlend b = m->GetShader()->Blend();
    return b == ShaderBlend::Opaque ? fallback : b;
}

// The camera and fog of the effect draws that follow.
void BeginEffect(const Matrix4x4& viewProjection, const Vector3& eye, bool fogged) {
    EffectPass& p = X().pass;
    // Enough to make each variant take the new camera when next used; programs that are not used
    // in this pass cost nothing.
    ++p.id;
    p.viewProjection = viewProjection;
    p.eye = eye;
    // A default FogState selects the variant drawn without fog, which is what draws placed
    // straight in clip space need.
    p.fog = fogged ? CurrentFog() : FogState{};
}

// Binds the effect variant for the shape under the current pass's fog; the first time in a
// pass it takes the pass's camera and fog. Null when the variant cannot be built.
const Program* UseEffect(bool particles, Shape shape) {
    Passes& x = X();
    const EffectPass& pass = x.pass;
    // The fog mode belongs to the pass, so callers choose the shape alone.
    Program* p = x.Effect(particles, shape, pass.fog.mode);
    if (!p) return nullptr;
    p->Use();
    EffectVariant& v = x.effects[particles ? 1 : 0][static_cast<int>(shape)][std::clamp(pass.fog.mode, 0, 3)];
    // Uniforms stay in a program object between draws, so the matrix, eye and fog distances are
    // sent once per variant and pass. The fog colour is left to the callers, because it can differ
    // between two draws of one pass.
    if (v.pass != pass.id) {
        v.pass = pass.id;
        glUniformMatrix4fv((*p)[eViewProjection], 1, GL_FALSE, &pass.viewProjection[0][0]);
        glUniform3f((*p)[eCameraPosition], pass.eye.x, pass.eye.y, pass.eye.z);
        glUniform4f((*p)[eFogParams], pass.fog.density, pass.fog.start, pass.fog.end, 0.0f);
    }
    return p;
}

// Accepts null. A texture of zero width or height counts as none, so such a material is drawn in
// plain colour.
bool HasPixels(const Texture* texture) { return texture && texture->Width() > 0 && texture->Height() > 0; }

// Binds the variant for the material's colour, tint and texture (the given colour multiplies
// in) and sets its blending; fog goes toward black for additive draws, which would otherwise
// brighten into the fog. Null when there is no program to draw with.
const Program* SetSurface(bool particles, const Material* m, const Color& extra, ShaderBlend blend, Shape shape) {
    // Without a material the given colour is the whole tint and the uvs pass unscaled; beams and
    // flares are drawn that way.
    Color tint = extra;
    Vector4 scaleOffset(1, 1, 0, 0);
    const Texture* texture = nullptr;
    if (m) {
        const Material::DrawState& d = m->ForDrawing();
        tint = tint * d.color * d.tint;
        scaleOffset = d.mainScaleOffset;
        texture = d.mainTexture;
    }
    const bool textured = HasPixels(texture);
    // Callers ask for Plain and get Textured when the material has a picture. Glow and Glyph stay
    // as asked.
    if (shape == Shape::Plain && textured) shape = Shape::Textured;
    const Program* p = UseEffect(particles, shape);
    if (!p) return nullptr;
    glUniform4f((*p)[eTint], tint.r, tint.g, tint.b, tint.a);
    glUniform4f((*p)[eScaleOffset], scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w);
    // UploadTexture returns early without binding when nothing changed, so its result is bound
    // here each time. Glyph draws skip this, as DrawGlyphTriangles binds the atlas itself.
    if (textured && shape != Shape::Glyph) glBindTexture(GL_TEXTURE_2D, UploadTexture(*texture));
    const Color fogColor = blend == ShaderBlend::Additive ? Color::Black() : X().pass.fog.color;
    glUniform3f((*p)[eFogColor], fogColor.r, fogColor.g, fogColor.b);
    Blend(blend);
    return p;
}

// `u` and `w` are the texture coordinates. The nine floats must keep the order that effectVao
// describes.
void Push(std::vector<float>& v, const Vector3& p, float u, float w, const Color& c) {
    v.insert(v.end(), {p.x, p.y, p.z, u, w, c.r, c.g, c.b, c.a});
}

// Draws with whatever program, texture and blending are set at the moment, so SetSurface or
// UseEffect comes first. The list is not emptied here; callers clear it before they fill it again.
void FlushTriangles(std::vector<float>& v) {
    if (v.empty()) return;
    Passes& x = X();
    glBindVertexArray(x.effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, x.effectVbo);
    // New storage on each flush, so the driver need not wait for an earlier draw that still reads
    // the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    Renderer::Stats& stats = MutableStats();
    ++stats.drawCalls;
    // 27 floats are one triangle, 3 vertices of 9. A quad pushes 54 floats and counts as 2.
    stats.triangles += static_cast<int64_t>(v.size() / 27);
}

// The corners must go round the edge in order: the two triangles, 0 1 2 and 0 2 3, share the
// diagonal from 0 to 2. Corners given row by row would make a bow tie.
void Quad(std::vector<float>& v, const Vector3 c[4], const Vector2 uv[4], const Color& color) {
    for (int i : {0, 1, 2, 0, 2, 3}) Push(v, c[i], uv[i].x, uv[i].y, color);
}

void DrawSprite(const SpriteRenderer& r, Passes& x) {
    const Sprite* sprite = r.GetSprite().get();
    if (!sprite || !sprite->GetTexture()) return;
    const Bounds local = sprite->GetBounds();
    const Rect uvRect = sprite->UvRect();
    const Matrix4x4 model = r.GetTransform()->LocalToWorldMatrix();
    // Flipping negates the corners and leaves the uvs, so the sprite mirrors about its own origin
    // and not its middle: one reaching from -1 to 3 then reaches from 1 to -3.
    const float fx = r.flipX ? -1.0f : 1.0f, fy = r.flipY ? -1.0f : 1.0f;
    const Vector3 lo = local.Min(), hi = local.Max();
    Vector3 corners[4] = {{lo.x * fx, lo.y * fy, 0}, {lo.x * fx, hi.y * fy, 0}, {hi.x * fx, hi.y * fy, 0}, {hi.x * fx, lo.y * fy, 0}};
    // Corners are moved to world space on the CPU, so the pass's one view-projection serves
    // sprites, ribbons and beams alike, without a matrix for each object.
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
    // SetSurface is passed by because it would bind the material's own texture; the material gives
    // just its colour, tint and blending here.
    const Program* p = UseEffect(false, Shape::Textured);
    if (!p) return;
    glUniform4f((*p)[eTint], tint.r, tint.g, tint.b, tint.a);
    // uvRect has already picked the sprite's part of the texture, so the material's scale and
    // offset are not applied on top.
    glUniform4f((*p)[eScaleOffset], 1, 1, 0, 0);
    glBindTexture(GL_TEXTURE_2D, UploadTexture(*sprite->GetTexture()));
    const Color fogColor = x.pass.fog.color;
    glUniform3f((*p)[eFogColor], fogColor.r, fogColor.g, fogColor.b);
    Blend(BlendOf(m, ShaderBlend::AlphaBlend));
    x.vertices.clear();
    Quad(x.vertices, corners, uv, Color::White());
    FlushTriangles(x.vertices);
}

// The caller fills x.ribbon with the points first. BuildRibbon turns them into triangles for this
// eye position, so a ribbon is rebuilt for each camera that sees it.
void DrawRibbon(const Platform::Renderer& r, const Vector2& textureScale, const Vector3& eye, Passes& x) {
    BuildRibbon(x.ribbon, eye, x.ribbonVertices);
    if (x.ribbonVertices.empty()) return;
    const Material* m = r.SharedMaterial().get();
    ShaderBlend blend = BlendOf(m, ShaderBlend::AlphaBlend);
    if (!SetSurface(false, m, Color::White(), blend, Shape::Plain)) return;
    x.vertices.clear();
    for (const RibbonVertex& v : x.ribbonVertices)
        Push(x.vertices, v.position, v.uv.x * textureScale.x, v.uv.y * textureScale.y, v.color);
    FlushTriangles(x.vertices);
}

// An additive particle system covering the viewport this many times over is drawn at half
// resolution and added back scaled up: its soft dots look the same at a quarter of the
// fragments. Past the second figure its dots are large enough to be drawn at a quarter.
constexpr double c_halfResolutionCover = 2.0, c_quarterResolutionCover = 4.0;

// The reduced target (the viewport's size over `divisor`) bound, cleared, and the viewport set
// to it; false when it cannot be made.
bool BeginHalf(Passes& x, int divisor) {
    // The return value decides where the particles go: on false the camera's framebuffer is bound
    // as before, and DrawParticles carries on at full size.
    if (!x.copy.Ready()) return false;
    GLint v[4] = {}, from = 0;
    glGetIntegerv(GL_VIEWPORT, v);
    // Asked for instead of taken as 0, since the camera may be drawing into a texture's
    // framebuffer.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &from);
    HalfTarget& h = x.half;
    // Rounded up, so that an odd viewport is fully covered: 1281 wide over 2 gives (1281 + 1) / 2
    // = 641. The lower bound of 1 keeps the texture valid for an empty viewport.
    const int w = std::max(1, (v[2] + divisor - 1) / divisor), ht = std::max(1, (v[3] + divisor - 1) / divisor);
    // There is one target for both divisors, so its storage is made anew when a draw at a half
    // follows one at a quarter as well as when the viewport changes.
    if (h.width != w || h.height != ht) {
        if (!h.framebuffer) {
            glGenFramebuffers(1, &h.framebuffer);
            glGenTextures(1, &h.color);
        }
        glBindTexture(GL_TEXTURE_2D, h.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, ht, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has no mip levels, and the default minifying filter would leave it
        // incomplete. Linear filtering also smooths the picture when it is scaled up, and clamping
        // keeps one edge from bleeding into the opposite one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, h.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, h.color, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Put back before the result is looked at, so that a failure leaves the camera's own
        // target bound.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(from));
        if (!complete) return false;
        h.width = w;
        h.height = ht;
    }
    h.returnTo = static_cast<GLuint>(from);
    std::copy_n(v, 4, h.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, h.scissor);
    glBindFramebuffer(GL_FRAMEBUFFER, h.framebuffer);
    glViewport(0, 0, w, ht);
    // The scissor box is in the camera's pixels and would cut into the small target; glClear obeys
    // it too, so it goes off before the clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    // Black, so that places without particles add nothing when the picture is put back.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

// Where the camera draws, to return to after a reduced draw.
void RememberReturn(HalfTarget& h) {
    // BeginHalf saves the same three things. This stands in for it when a kept picture is reused
    // and BeginHalf does not run, since EndHalf restores from them either way.
    GLint from = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &from);
    h.returnTo = static_cast<GLuint>(from);
    glGetIntegerv(GL_VIEWPORT, h.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, h.scissor);
}

// What was drawn at half size added onto the camera's target, and its state restored.
void EndHalf(Passes& x, bool hasDepth) {
    HalfTarget& h = x.half;
    glBindFramebuffer(GL_FRAMEBUFFER, h.returnTo);
    glViewport(h.viewport[0], h.viewport[1], h.viewport[2], h.viewport[3]);
    glScissor(h.scissor[0], h.scissor[1], h.scissor[2], h.scissor[3]);
    // Switched on without having been saved: this code takes it that cameras draw with the scissor
    // test on.
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // The colours were multiplied by alpha on their way into the target, so they are added as they
    // are: 0.8 at alpha 0.5 is stored as 0.4 and adds 0.4. Using alpha again would darken them.
    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, h.color);
    // When the covered tiles cannot be added back by themselves, the whole picture goes back as a
    // single triangle that takes no vertex data.
    if (!AddBackCoveredTiles(x.cover)) {
        x.copy.Use();
        glBindVertexArray(x.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++MutableStats().drawCalls;
    }
    if (hasDepth) glEnable(GL_DEPTH_TEST);
}

void DrawParticles(const ParticleSystemRenderer& r, const Camera& camera, const Matrix4x4& viewProjection,
                   bool hasDepth, Passes& x) {
    const ParticleSystem* system = r.GetComponent<ParticleSystem>();
    if (!system || system->ParticleCount() == 0) return;
    const Material* m = r.SharedMaterial().get();
    ShaderBlend blend = BlendOf(m, ShaderBlend::AlphaBlend);
    const bool local = system->Main().simulationSpace == ParticleSystemSimulationSpace::Local;
    // Particles simulated in world space are already where they belong and must not be moved along
    // with the object.
    const Matrix4x4 toWorld = local ? system->GetTransform()->LocalToWorldMatrix() : Matrix4x4(1.0f);
    // Only additive systems qualify: their sum can be gathered apart and added later, while alpha
    // blending depends on what lies beneath each dot.
    const bool reduce = blend == ShaderBlend::Additive && LargeEffectsReduced();
    // A slow system's kept reduced picture is added back as it is.
    if (reduce && !SceneDepthWritten() && ReuseReducedDraw(r, r.reshadeInterval, camera, viewProjection)) {
        // Nothing is drawn into the target this time, but EndHalf still has to know where the
        // camera was drawing.
        RememberReturn(x.half);
        EndHalf(x, hasDepth);
        return;
    }
    auto& in = x.instances;
    in.clear();
    // Used to judge which particles add nothing; the tint the shader multiplies by is set by
    // SetSurface.
    const Color tint = m ? m->ForDrawing().color * m->ForDrawing().tint : Color::White();
    for (const Particle& p : system->Particles()) {
        Vector3 w = local ? MultiplyPoint3x4(toWorld, p.position) : p.position;
        // One test for four values: a NaN or an infinity in any of them leaves the sum not finite,
        // and even +inf with -inf gives NaN.
        if (!std::isfinite(w.x + w.y + w.z + p.startSize)) continue;
        if (reduce && AddsNothing(p.startColor, tint, p.startSize)) continue;
        in.insert(in.end(), {w.x, w.y, w.z, p.startSize, p.startColor.r, p.startColor.g, p.startColor.b, p.startColor.a});
    }
    if (in.empty()) return;
    // Without a texture a particle is a soft round dot.
    const bool textured = m && m->ForDrawing().mainTexture;
    // Plain becomes Textured inside SetSurface when the texture has pixels.
    const Program* p = SetSurface(true, m, Color::White(), blend, textured ? Shape::Plain : Shape::Glow);
    if (!p) return;
    const Vector3 right = camera.GetTransform()->Right(), up = camera.GetTransform()->Up();
    // The camera's axes, sent for each system because UseEffect's per-pass set does not include
    // them; they let the quads be spread to face the view.
    glUniform3f((*p)[eRight], right.x, right.y, right.z);
    glUniform3f((*p)[eUp], up.x, up.y, up.z);
    glBindVertexArray(x.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, x.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(in.size() * sizeof(float)), in.data(), GL_STREAM_DRAW);
    const GLsizei count = static_cast<GLsizei>(in.size() / 8);
    GLint v[4] = {};
    glGetIntegerv(GL_VIEWPORT, v);
    // Covered pixels over viewport pixels. At 1280 by 720, 921600 pixels, quads covering 2.8
    // million give about 3.0 and a half-size draw; 4 million give about 4.3 and a quarter. Where
    // the scene's depth matters it stays 0, because the reduced target has no depth buffer to hide
    // dots behind objects.
    const double cover = reduce && !SceneDepthWritten()
                             ? CoverBillboards(in, camera, viewProjection, v[2], v[3], x.cover) / (static_cast<double>(v[2]) * v[3])
                             : 0.0;
    bool half = false;
    if (cover > c_halfResolutionCover) {
        // Notes whose picture the target is about to hold, for ReuseReducedDraw to find later. The
        // note is withdrawn below with nulls when the target could not be made, or a later frame
        // could add back a picture that was not drawn.
        KeepReducedDraw(&r, &camera, viewProjection);
        half = BeginHalf(x, cover > c_quarterResolutionCover ? 4 : 2);
        if (!half) KeepReducedDraw(nullptr, nullptr, viewProjection);
    }
    // The same call serves both sizes: BeginHalf has changed the framebuffer and viewport, not the
    // program or the instances.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    if (half) EndHalf(x, hasDepth);
    Renderer::Stats& stats = MutableStats();
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<int64_t>(count);
}

// A cone from the object along its forward axis, bright at the tip and gone at its end.
void DrawBeam(const VolumetricLightBeam& beam, Passes& x) {
    const float length = beam.DrawnLength(), angle = beam.DrawnSpotAngle();
    // Written as negated comparisons so that NaN is turned away as well. An angle of 180 or more
    // is refused because the tangent of its half has no usable value.
    if (!(length > 0.0f) || !std::isfinite(length) || !(angle > 0.0f) || !(angle < 180.0f)) return;
    const Transform* t = beam.GetTransform();
    const Vector3 tip = t->Position(), forward = t->Forward(), right = t->Right(), up = t->Up();
    // The cone's radius at its far end: a length of 10 and an angle of 60 degrees give 10 *
    // tan(30) = 5.77.
    const float radius = length * std::tan(angle * 0.5f * Math::Deg2Rad);
    Color c = beam.DrawnColor();
    // The alpha is interpolated over each triangle, from 0.6 of the beam's own at the tip to
    // nothing at the rim; that makes the fade without a texture.
    Color near(c.r, c.g, c.b, c.a * 0.6f), far(c.r, c.g, c.b, 0.0f);
    constexpr int sides = 24;
    x.vertices.clear();
    for (int i = 0; i < sides; ++i) {
        // The last side ends at i + 1 = 24, a full turn, and so meets the first and closes the
        // cone. The far end has no cap, which at alpha 0 would not show.
        float a0 = 6.2831853f * static_cast<float>(i) / sides, a1 = 6.2831853f * static_cast<float>(i + 1) / sides;
        Vector3 e0 = tip + forward * length + (right * std::cos(a0) + up * std::sin(a0)) * radius;
        Vector3 e1 = tip + forward * length + (right * std::cos(a1) + up * std::sin(a1)) * radius;
        Push(x.vertices, tip, 0, 0, near);
        Push(x.vertices, e0, 0, 1, far);
        Push(x.vertices, e1, 1, 1, far);
    }
    if (SetSurface(false, nullptr, Color::White(), ShaderBlend::Additive, Shape::Plain)) FlushTriangles(x.vertices);
}

void DrawFlares(const Camera& camera, Passes& x) {
    const auto& flares = LensFlare::Enabled();
    if (flares.empty()) return;
    x.vertices.clear();
    const float aspect = camera.Aspect();
    for (const LensFlare* f : flares) {
        if (!f->IsActiveAndEnabled() || !camera.cullingMask.Contains(f->GetSceneObject()->Layer())) continue;
        Vector3 v = camera.WorldToViewportPoint(f->GetTransform()->Position());
        // v.z is compared with the clip planes, so it is a distance from the camera. A flare goes
        // out as soon as its centre leaves the viewport, even if part of its glow would still
        // reach in.
        if (!(v.z > camera.nearClipPlane) || v.z > camera.farClipPlane || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) continue;
        // Half the height in clip units, where the viewport is 2 high: brightness 1 gives 0.25, a
        // glow a quarter of the viewport tall. Brightness counts up to 10.
        const float size = 0.25f * std::clamp(f->brightness, 0.0f, 10.0f);
        if (!(size > 0.0f)) continue;
        // The viewport's 0..1 becomes clip space's -1..1. Dividing the width by the aspect keeps
        // the glow round: at aspect 2 a half height of 0.25 goes with a half width of 0.125.
        const float cx = v.x * 2 - 1, cy = v.y * 2 - 1, hx = size / aspect, hy = size;
        const Vector3 corners[4] = {{cx - hx, cy - hy, 0}, {cx - hx, cy + hy, 0}, {cx + hx, cy + hy, 0}, {cx + hx, cy - hy, 0}};
        const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        Color c = f->color;
        // Brightness below 1 also dims the flare; above 1 it just makes it larger.
        c.a = std::min(1.0f, c.a * std::clamp(f->brightness, 0.0f, 1.0f) + 0.0f);
        Quad(x.vertices, corners, uv, c);
    }
    if (x.vertices.empty()) return;
    const Matrix4x4 identity(1.0f);
    // The corners are in clip space already, hence the identity matrix and no fog. This replaces
    // the world's pass, so effects in world space must be drawn before it or begin a pass again.
    BeginEffect(identity, Vector3(0.0f), false);
    glDisable(GL_DEPTH_TEST);
    if (SetSurface(false, nullptr, Color::White(), ShaderBlend::Additive, Shape::Glow)) FlushTriangles(x.vertices);
}

}  // namespace

bool DrawnOverScene(const Platform::Renderer& r) {
    const Material* m = r.SharedMaterial().get();
    return m && m->ForDrawing().overScene;
}

// Draws under the pass begun last, so BeginEffect has to come first. The vertices are laid out as
// Push writes them and stay in the list afterwards.
void DrawGlyphTriangles(std::vector<float>& vertices, const Material* material, const Texture& atlas) {
    if (vertices.empty()) return;
    if (!SetSurface(false, material, Color::White(), BlendOf(material, ShaderBlend::AlphaBlend), Shape::Glyph)) return;
    // The atlas takes the place of the material's main texture, which SetSurface leaves unbound
    // for this shape.
    glBindTexture(GL_TEXTURE_2D, UploadTexture(atlas));
    FlushTriangles(vertices);
}

// With fog off the result is a default FogState, whose mode DrawSky reads as no fog. The mode's
// number also picks the FOG_MODE variant.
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

// Fills `out` with the lights whose range reaches the bounds, nearest first. The arrays are packed
// for upload, 4, 3 and 4 floats a light, and entries from out.count on are left as they were.
void PickLocalLights(const Bounds& bounds, LocalLights& out) {
    out.count = 0;
    const int limit = std::min(QualitySettings::PixelLightCount(), LocalLights::Max);
    if (limit <= 0) return;
    // Runs beside `out`: entry i is the squared distance of light i, valid below out.count.
    float distances[LocalLights::Max];
    for (const Light* light : Light::AllLights()) {
        if (light->type == LightType::Directional || !light->IsActiveAndEnabled()) continue;
        const float range = light->range;
        if (!(range > 0.0f) || !std::isfinite(range) || !std::isfinite(light->intensity)) continue;
        const Vector3 at = light->GetTransform()->Position();
        const float d = bounds.SqrDistance(at);
        // Both sides are squared, which saves a root: a range of 5 reaches squared distances below
        // 25. A NaN distance fails the test and is skipped.
        if (!(d < range * range)) continue;
        // Insert by distance, keeping the nearest `limit`.
        int slot = out.count;
        while (slot > 0 && distances[slot - 1] > d) --slot;
        // The list is full and this light is farther than those kept. On equal distances the one
        // found earlier stays ahead.
        if (slot >= limit) continue;
        // With a limit of 2 and squared distances 4 and 9 kept, a light at 6 gets slot 1 and
        // overwrites the 9. One at 1 gets slot 0, the 4 moves to slot 1 and the 9 falls out.
        const int last = std::min(out.count, limit - 1);
        // From the back, so that an entry is moved before its place is written over.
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
        // Half the spot angle as a cosine: 60 degrees give cos(30) = 0.87. Other lights get -2,
        // below what a cosine can be, so a comparison with it holds in every direction.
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

namespace {

// The cube of the space sky, its six faces side by side in one texture, painted again only
// when its look changes.
GLuint SpacePanorama(Passes& x, const SpaceLook& look) {
    auto& cache = x.panoramas;
    if (cache[0].texture && cache[0].look == look) return cache[0].texture;
    // The second slot moves to the front whether or not it matches. If it does not, it is the one
    // used longer ago and is painted over: with A and B kept, asking for C gives B, A and then C,
    // A.
    std::swap(cache[0], cache[1]);
    if (cache[0].texture && cache[0].look == look) return cache[0].texture;
    if (!cache[0].texture) glGenTextures(1, &cache[0].texture);
    // Two texels more than the face, a border of one on each side for linear filtering to read.
    // The texture is then 3 * 1026 = 3078 by 2 * 1026 = 2052.
    constexpr int side = c_spaceFace + 2;
    std::vector<Color32> atlas(static_cast<size_t>(3 * side) * static_cast<size_t>(2 * side));
    // A face a thread: each paints its own part of the texture.
    std::vector<std::thread> painters;
    for (int f = 0; f < 6; ++f) {
        // Faces lie three to a row. Face 4 is in row 1, column 1, so its corner is 1026 rows of
        // 3078 texels down and 1026 texels along.
        Color32* corner = atlas.data() + static_cast<size_t>((f / 3) * side) * 3 * side + static_cast<size_t>((f % 3) * side);
        // `f` and `corner` are copied because they change or end with the loop while the thread
        // runs on. `look` may be a reference, since the threads are joined before this function
        // returns.
        const auto paint = [&look, f, corner] { PaintSpaceSkyFace(look, f, c_cloudFace, c_spaceFace, corner, 3 * side); };
        try {
            painters.emplace_back(paint);
        } catch (const std::system_error&) {
            paint();  // no thread to be had: this one paints it
        }
    }
    // The upload reads what the threads write, and a thread still joinable when the vector is
    // destroyed would end the process.
    for (std::thread& t : painters) t.join();
    // Unit 1 belongs to the panorama, so the texture on unit 0 stays bound. Unit 0 is made active
    // again afterwards, because other draws bind there without choosing a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, cache[0].texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 3 * side, 2 * side, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE0);
    cache[0].look = look;
    return cache[0].texture;
}

// The cube's faces as triangles of a direction and a place in the texture of faces.
void MakeSpaceBox(Passes& x) {
    // The box does not depend on the look or the camera, so once made it serves every panorama.
    if (x.spaceBoxVao) return;
    constexpr float side = c_spaceFace + 2, width = 3 * side, height = 2 * side;
    std::vector<float> v;
    for (int f = 0; f < 6; ++f) {
        // The extra 1 steps over the border. Face 4 starts at texel 1027, and a = -1..1 runs from
        // 1027 to 2051 of 3078, leaving the border to filtering.
        const float left = static_cast<float>(f % 3) * side + 1, bottom = static_cast<float>(f / 3) * side + 1;
        auto corner = [&](float a, float b) {
            const Vector3 d = SpaceFaceDirection(f, a, b);
            v.insert(v.end(), {d.x, d.y, d.z, (left + (a + 1) * 0.5f * c_spaceFace) / width,
                               (bottom + (b + 1) * 0.5f * c_spaceFace) / height});
        };
        // Six corners for each of the six faces make the 36 vertices that DrawSky draws.
        for (auto [a, b] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            corner(a, b);
    }
    glGenVertexArrays(1, &x.spaceBoxVao);
    glGenBuffers(1, &x.spaceBoxVbo);
    glBindVertexArray(x.spaceBoxVao);
    glBindBuffer(GL_ARRAY_BUFFER, x.spaceBoxVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

}  // namespace

// False when there is no skybox or a program failed to build. The missing skybox is not
// remembered, so one set later still gets its programs.
bool PrepareSky() {
    if (!RenderSettings::Skybox()) return false;
    Passes& x = X();
    if (!x.Prepare()) return false;
    if (!x.skyTried) {
        x.skyTried = true;
        x.sky[0].Build("sky.vert", "sky.frag", c_skyUniforms, "#define TEXTURED 0");
        x.sky[1].Build("sky.vert", "sky.frag", c_skyUniforms, "#define TEXTURED 1");
        x.space.Build("space.vert", "space.frag", c_spaceUniforms);
    }
    // All three are required together, so DrawSky can pick any of them without asking again.
    return x.sky[0].Ready() && x.sky[1].Ready() && x.space.Ready();
}

void DrawSky(const Camera& camera, bool behindScene) {
    if (!PrepareSky()) return;
    Passes& x = X();
    const Material& m = *RenderSettings::Skybox();
    const Matrix4x4 projection = camera.ProjectionMatrix();
    // An orthographic view looks one way at every pixel: it sees the space sky's gradient.
    const bool space = m.ShaderName() == "Skybox/Space" && IsPerspective(projection);
    // The space shader's main texture is ignored even in an orthographic view, which then falls to
    // the untextured gradient.
    const Texture* texture = m.ShaderName() == "Skybox/Space" ? nullptr : m.ForDrawing().mainTexture;
    const bool textured = HasPixels(texture);
    // Rotation only: the sky is infinitely far.
    Matrix4x4 view = camera.WorldToCameraMatrix();
    // Column 3 of the matrix holds the translation.
    view[3] = Vector4(0, 0, 0, 1);
    // Multiplied and inverted in doubles and rounded to float at the end, since a projection with
    // a distant far plane loses much precision when inverted in floats.
    const glm::dmat4 viewProjection = glm::dmat4(projection) * glm::dmat4(view);
    const Matrix4x4 inv(glm::inverse(viewProjection));
    // The global fog effect hazes the horizon with the scene's fog.
    const FogState fog = GlobalFog::On(camera) ? CurrentFog() : FogState{};
    // A plain 0 or 1, carried in the fourth channel of the fog colour in both branches below.
    const float fogStrength = fog.mode ? 1.0f : 0.0f;
    // Behind the scene, the sky is tested against depth already drawn; otherwise it is laid down
    // first and the test is off. Depth is not written in either case, so the sky cannot hide what
    // follows.
    if (behindScene) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    if (space) {
        SpaceLook look = SpaceLookOf(m);
        // Fog is part of the look and so of the cache key: a change in its colour has the cube
        // painted again.
        look.fog = Color(fog.color.r, fog.color.g, fog.color.b, fogStrength);
        const GLuint panorama = SpacePanorama(x, look);
        MakeSpaceBox(x);
        const Matrix4x4 rotated(viewProjection);
        x.space.Use();
        glUniformMatrix4fv(x.space[pViewProjection], 1, GL_FALSE, &rotated[0][0]);
        glUniform1i(x.space[pPanorama], 1);
        // Bound here as well, because SpacePanorama returns without binding when the look was
        // already painted.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, panorama);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(x.spaceBoxVao);
        glDrawArrays(GL_TRIANGLES, 0, 36);
        ++MutableStats().drawCalls;
        MutableStats().triangles += 12;
    } else {
        const Program& p = x.sky[textured ? 1 : 0];
        p.Use();
        glUniformMatrix4fv(p[sInverse], 1, GL_FALSE, &inv[0][0]);
        const Color sky = SkyGradientColor(m, "_SkyColor", Color(0.25f, 0.45f, 0.85f, 1.0f));
        // Each colour is handed on to the next call, sky to horizon and horizon to ground, so the
        // order of the three matters.
        const Color horizon = SkyGradientColor(m, "_HorizonColor", sky), ground = SkyGradientColor(m, "_GroundColor", horizon);
        const Color tint = m.GetColor();
        glUniform3f(p[sSky], sky.r, sky.g, sky.b);
        glUniform3f(p[sHorizon], horizon.r, horizon.g, horizon.b);
        glUniform3f(p[sGround], ground.r, ground.g, ground.b);
        glUniform4f(p[sTint], tint.r, tint.g, tint.b, tint.a);
        glUniform4f(p[sFog], fog.color.r, fog.color.g, fog.color.b, fogStrength);
        glActiveTexture(GL_TEXTURE0);
        if (textured) glBindTexture(GL_TEXTURE_2D, UploadTexture(*texture));
        glBindVertexArray(x.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++MutableStats().drawCalls;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// The depth test, depth writes and blending are set here for everything that follows. Flares come
// last because they replace the world's camera with a pass of their own.
void DrawWorldEffects(const Camera& camera, const Matrix4x4& viewProjection, bool hasDepth) {
    Passes& x = X();
    if (!x.Prepare()) return;
    const Vector3 eye = camera.GetTransform()->Position();
    const Vector3 forward = camera.GetTransform()->Forward();
    // Blended renderers, farthest first, tested against the scene's depth without writing it.
    x.items.clear();
    for (const Platform::Renderer* r : Platform::Renderer::All()) {
        // Renderers with a mesh are not drawn by this pass.
        if (r->DrawnMesh() || !r->IsShown()) continue;
        const bool kind = dynamic_cast<const SpriteRenderer*>(r) || dynamic_cast<const LineRenderer*>(r) ||
                          dynamic_cast<const TrailRenderer*>(r) || dynamic_cast<const ParticleSystemRenderer*>(r);
        if (!kind) continue;
        Bounds b = r->GetBounds();
        if (!camera.CanSee(b, r->GetSceneObject()->Layer(), viewProjection)) continue;
        // Depth along the view direction, not the straight distance: a centre 3 to the side and 4
        // ahead sorts at 4, not 5.
        x.items.push_back({Dot(b.center - eye, forward), r});
    }
    // Stable, so that renderers at equal depth keep their order instead of swapping between
    // frames, which would flicker where they overlap.
    std::stable_sort(x.items.begin(), x.items.end(), [](const Passes::Item& a, const Passes::Item& b) {
        return a.distance > b.distance;
    });
    // Those drawn over the scene last, still farthest first among themselves.
    const auto overFrom = std::stable_partition(x.items.begin(), x.items.end(),
                                                [](const Passes::Item& i) { return !DrawnOverScene(*i.renderer); });
    if (hasDepth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    // Blended surfaces leave the depth buffer alone, or a nearly clear sprite would hide what is
    // drawn after it.
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    BeginEffect(viewProjection, eye, true);
    for (auto it = x.items.begin(); it != x.items.end(); ++it) {
        if (it == overFrom) glDisable(GL_DEPTH_TEST);
        const Platform::Renderer* r = it->renderer;
        if (auto* sprite = dynamic_cast<const SpriteRenderer*>(r)) {
            DrawSprite(*sprite, x);
        } else if (auto* line = dynamic_cast<const LineRenderer*>(r)) {
            // x.ribbon is scratch shared by lines and trails, so it is filled right before the
            // DrawRibbon that reads it.
            line->RibbonPoints(x.ribbon);
            DrawRibbon(*line, line->textureScale, eye, x);
        } else if (auto* trail = dynamic_cast<const TrailRenderer*>(r)) {
            trail->RibbonPoints(x.ribbon, Time::TimeSinceStart());
            DrawRibbon(*trail, Vector2(1.0f), eye, x);
        } else if (auto* particles = dynamic_cast<const ParticleSystemRenderer*>(r)) {
            DrawParticles(*particles, camera, viewProjection, hasDepth, x);
        }
    }
    // The renderers drawn over the scene turned the test off; beams are hidden by the scene again.
    if (hasDepth) glEnable(GL_DEPTH_TEST);
    for (const VolumetricLightBeam* beam : VolumetricLightBeam::Enabled()) {
        if (!beam->IsActiveAndEnabled() || !camera.cullingMask.Contains(beam->GetSceneObject()->Layer())) continue;
        DrawBeam(*beam, x);
    }
    DrawWorldTexts(camera, viewProjection, hasDepth);
    DrawFlares(camera, x);
    // Depth writes have to come back on, because glClear obeys the mask too and the next depth
    // clear would otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void DrawImageEffects(const Camera& camera) {
    const ScreenOverlay* overlay = ScreenOverlay::On(camera);
    // Leaves before any state is touched when there is no overlay or its intensity is zero,
    // negative or not finite.
    if (!overlay || !std::isfinite(overlay->intensity) || overlay->intensity <= 0.0f) return;
    Passes& x = X();
    if (!x.Prepare()) return;
    const float k = std::min(overlay->intensity, 10.0f);
    Color c = overlay->color;
    switch (overlay->blendMode) {
        case OverlayBlendMode::Additive:
            // Intensity scales the colour and leaves alpha, which the blend multiplies in once:
            // 0.2 at intensity 3 and alpha 0.5 adds 0.3.
            c = Color(c.r * k, c.g * k, c.b * k, c.a);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case OverlayBlendMode::AlphaBlend:
            // Intensity acts on coverage here: alpha 0.5 at intensity 3 stops at 1, a full cover.
            // As in the other two modes, the target's own alpha is kept.
            c.a = std::min(1.0f, c.a * k);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
        case OverlayBlendMode::Multiply:
            // White leaves a multiplied picture as it is, so a weaker effect starts from white:
            // black at intensity 0.5 becomes 0.5 grey and halves the picture. Past 1 there is
            // nothing more to gain.
            c = Color::Lerp(Color::White(), c, std::min(k, 1.0f));
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
            break;
    }
    x.vertices.clear();
    // The whole viewport in clip space, which is why the pass below has an identity matrix.
    const Vector3 corners[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Quad(x.vertices, corners, uv, Color::White());
    const Matrix4x4 identity(1.0f);
    BeginEffect(identity, Vector3(0.0f), false);
    const bool textured = HasPixels(overlay->texture.get());
    const Program* p = UseEffect(false, textured ? Shape::Textured : Shape::Plain);
    if (!p) return;
    // The vertices are white, so the overlay's colour comes in through the tint alone.
    glUniform4f((*p)[eTint], c.r, c.g, c.b, c.a);
    glUniform4f((*p)[eScaleOffset], 1, 1, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    if (textured) glBindTexture(GL_TEXTURE_2D, UploadTexture(*overlay->texture));
    glDisable(GL_DEPTH_TEST);
    FlushTriangles(x.vertices);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace Platform::Gl::Detail
