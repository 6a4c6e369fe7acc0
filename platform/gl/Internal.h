#pragma once
// What the renderer's passes share between its files. Only the gl folder includes it.
#include <cstdint>
#include <vector>

#include "platform/gl/Gl.h"
#include "platform/gl/Renderer.h"
#include "platform/math/Math.h"
#include "platform/scene/GpuResource.h"

namespace Platform {
class Camera;
class Material;
class Mesh;
class Renderer;
class RenderTarget;
class Texture;
}  // namespace Platform

namespace Platform::Gl::Detail {

// Names whose assets are gone, deleted the next time the context is current (EmptyTrash).
struct Garbage {
    std::vector<GLuint> buffers, vertexArrays, textures, framebuffers;
};
Garbage& Trash();
void EmptyTrash();

// A mesh as uploaded: one vertex buffer (position, normal, uv) and an index range per sub-mesh.
struct GpuMesh : GpuResource {
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t revision = 0;
    bool hasNormals = false;
    // Every vertex has a normal of some length: no face falls back on its derivative normal.
    bool normalsEverywhere = false;
    struct Part {
        GLsizei count;
        size_t offset;  // in bytes
    };
    std::vector<Part> parts;  // one per sub-mesh
    // A closed surface (every edge shared by two faces, wound alike) hides its faces that turn
    // away from the eye, so they can be skipped: +1 when a face's (b - a) x (c - a) points
    // out of it (the engine's own winding), -1 when it points in, 0 when it is open.
    int closedWinding = 0;
    ~GpuMesh() override {
        Trash().buffers.insert(Trash().buffers.end(), {vbo, ebo});
        Trash().vertexArrays.push_back(vao);
    }
};
// Uploads the mesh when it changed since the last upload.
const GpuMesh& UploadMesh(const Mesh& mesh);
// Whether the projection is a perspective one (of either handedness): only such a view shows
// the deep-space sky's cube and its stars, and sizes on screen shrink with depth.
inline bool IsPerspective(const Matrix4x4& projection) { return projection[2][3] != 0.0f && projection[3][3] == 0.0f; }
// closedWinding of a triangle list over these positions; vertices at one spot count as one.
int ClosedWinding(const std::vector<Vector3>& positions, const std::vector<GLuint>& indices);
// The texture's name, uploaded when it changed, filtered as the quality settings say.
GLuint UploadTexture(const Texture& texture);
Renderer::Stats& MutableStats();

// Binds the target's framebuffer, made or resized as needed, with what was written into its
// buffers since the last draw. False when the framebuffer cannot be used. overwritesAll: the
// camera clears all of it, so nothing written in memory needs uploading first.
bool BindTarget(RenderTarget& target, bool overwritesAll);
// A screen buffer cleared after the last swap is cleared now, before it is drawn or read,
// unless the coming draw covers it (its colour, its depth) anyway.
void SettleScreenClear(GLuint framebuffer, bool colorCovered = false, bool depthCovered = false);

// Fragment-shader invocations of a camera's draw, counted when asked and the driver can.
void BeginFragmentCount();
void EndFragmentCount();

// The scene's fog as shaders take it: mode 0 when off.
struct FogState {
    int mode = 0;
    float density = 0, start = 0, end = 0;
    Color color;
};
FogState CurrentFog();

// Point and spot lights for one draw: position and range, colour times intensity, spot
// direction and the cosine of half its angle (-2 for a point light).
struct LocalLights {
    static constexpr int Max = 4;
    int count = 0;
    float position[Max * 4];
    float color[Max * 3];
    float spot[Max * 4];
};
void PickLocalLights(const Bounds& bounds, LocalLights& out);

// The passes of a camera, in drawing order. The Prepare functions say whether the pass's
// programs could be built.
bool PrepareMeshPass();
bool PrepareSky();  // and whether the scene has a skybox to draw
// behindScene: drawn at the far plane where the depth test finds nothing nearer.
void DrawSky(const Camera& camera, bool behindScene);
void DrawMeshes(const Camera& camera, const Matrix4x4& viewProjection, bool blended, bool hasDepth);
// Whether meshes that may be lit per vertex are (on by default); off, every lit mesh is lit per
// pixel, as tests comparing the two ask.
void LightPerVertexWherePossible(bool on);
// Whether the current camera's depth buffer holds anything (its opaque meshes, or what an
// earlier camera left when this one keeps depth).
bool SceneDepthWritten();
void DrawWorldEffects(const Camera& camera, const Matrix4x4& viewProjection, bool hasDepth);
void DrawDebugLines(const Camera& camera, const Matrix4x4& viewProjection, bool hasDepth);
void DrawImageEffects(const Camera& camera);
// The glow over the viewport (x, y, w, h) of the bound screen framebuffer, when shown.
void DrawGlow(int x, int y, int w, int h, bool hasDepth);
// A framebuffer holding the picture of the bound screen framebuffer that blits can read, over
// that viewport at least: itself unless it is multisampled.
GLuint ReadableScreen(GLuint framebuffer, int x, int y, int w, int h);
// Triangles of position, uv and colour (9 floats a vertex) taking coverage from a glyph atlas,
// blended over the scene with the material's tint; within DrawWorldEffects only.
void DrawGlyphTriangles(std::vector<float>& vertices, const Material* material, const Texture& atlas);
// Whether the renderer's material asks to be drawn over the scene (no depth test).
bool DrawnOverScene(const Platform::Renderer& r);

// Large additive particle draws at reduced resolution (on by default); off, every particle is
// drawn at full resolution, as tests comparing the two ask.
void ReduceLargeEffects(bool on);
bool LargeEffectsReduced();
// The reduced draw about to be made, of that renderer (null: one no later draw may reuse) from
// the bound framebuffer and viewport, is kept for reuse.
void KeepReducedDraw(const Platform::Renderer* renderer, const Camera* camera, const Matrix4x4& viewProjection);
// Whether the kept reduced draw may stand for this one: the same renderer, camera, view,
// framebuffer and viewport, drawn fewer than `interval` frames ago.
bool ReuseReducedDraw(const Platform::Renderer& renderer, int interval, const Camera& camera,
                      const Matrix4x4& viewProjection);
// Whether an additive billboard of that colour, material tint and size adds nothing to an 8-bit target.
bool AddsNothing(const Color& color, const Color& tint, float size);
// The viewport tiles that billboards (8 floats each: centre, size, colour) may touch.
struct BillboardCover {
    int width = 0, height = 0, columns = 0, rows = 0;
    std::vector<uint8_t> tiles;  // 1 where touched, by rows from the bottom
};
// The pixels the billboards cover together (overlaps counted each time), their tiles in `out`.
double CoverBillboards(const std::vector<float>& instances, const Camera& camera, const Matrix4x4& viewProjection,
                       int width, int height, BillboardCover& out);
// Adds the bound texture, which holds the whole viewport, onto the covered tiles with the
// current blending; false when that cannot be drawn.
bool AddBackCoveredTiles(const BillboardCover& cover);

}  // namespace Platform::Gl::Detail
