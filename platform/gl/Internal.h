#pragma once
// What the renderer's passes share between its files. Only the gl folder includes it.
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Renderer.h"

namespace Platform {
class Camera;
class Material;
class Texture;
}  // namespace Platform

namespace Platform::Gl::Detail {

GLuint Link(const char* vertex, const char* fragment);
// A fragment shader's source with the scene fog put before its body: the uniforms uFogMode,
// uFogParams, uFogColor and uCameraPosition, and vec3 Fog(vec3 colour, vec3 world).
std::string WithFog(const char* body);
// The texture's name, uploaded when it changed, filtered as the quality settings say.
GLuint UploadTexture(const Texture& texture);
Renderer::Stats& MutableStats();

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

// The passes beside the meshes, in drawing order.
void DrawSky(const Camera& camera);
void DrawWorldEffects(const Camera& camera, const Matrix4x4& viewProjection, bool hasDepth);
void DrawImageEffects(const Camera& camera);
// Triangles of position, uv and colour (9 floats a vertex) taking coverage from a glyph atlas,
// blended over the scene with the material's tint; within DrawWorldEffects only.
void DrawGlyphTriangles(std::vector<float>& vertices, const Material* material, const Texture& atlas);

}  // namespace Platform::Gl::Detail
