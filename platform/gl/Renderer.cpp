#include "platform/gl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Screen.h"
#include "platform/render/Shader.h"
#include "platform/scene/Texture.h"
#include "platform/gl/CanvasRenderer.h"
#include "platform/gl/Context.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Internal.h"
#include "platform/render/QualitySettings.h"

namespace Platform::Gl {

namespace {

constexpr int c_maxLights = 4;

// Names whose assets are gone, deleted the next time the context is current: an asset may
// die while none is (or after the process began to end), so destructors never call OpenGL.
// Leaked on purpose so that it outlives every asset freed at exit.
struct Garbage {
    std::vector<GLuint> buffers, vertexArrays, textures, framebuffers;
};
Garbage& Trash() {
    static Garbage* g = new Garbage;
    return *g;
}

void EmptyTrash() {
    Garbage& g = Trash();
    if (!g.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(g.buffers.size()), g.buffers.data());
    if (!g.vertexArrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(g.vertexArrays.size()), g.vertexArrays.data());
    if (!g.textures.empty()) glDeleteTextures(static_cast<GLsizei>(g.textures.size()), g.textures.data());
    if (!g.framebuffers.empty()) glDeleteFramebuffers(static_cast<GLsizei>(g.framebuffers.size()), g.framebuffers.data());
    g.buffers.clear();
    g.vertexArrays.clear();
    g.textures.clear();
    g.framebuffers.clear();
}

struct GpuMesh : GpuResource {
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t revision = 0;
    bool hasNormals = false;
    struct Part {
        GLsizei count;
        size_t offset;  // in bytes
    };
    std::vector<Part> parts;  // one per sub-mesh
    ~GpuMesh() override {
        Trash().buffers.insert(Trash().buffers.end(), {vbo, ebo});
        Trash().vertexArrays.push_back(vao);
    }
};

struct GpuTexture : GpuResource {
    GLuint texture = 0;
    uint64_t revision = 0;
    int baseLevel = -1;
    AnisotropicFiltering anisotropic = AnisotropicFiltering::Disable;
    ~GpuTexture() override { Trash().textures.push_back(texture); }
};

void ReadBound(int width, int height, std::vector<Color32>& out) {
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

void ReadBoundDepth(int width, int height, std::vector<float>& out) {
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, out.data());
}

// A render texture's framebuffer object: a colour texture and, with depth bits, a depth one.
struct GpuTarget : GpuRenderTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool complete = true;
    ~GpuTarget() override {
        Trash().framebuffers.push_back(framebuffer);
        Trash().textures.insert(Trash().textures.end(), {color, depth});
    }
    void ReadColor(std::vector<Color32>& out) override {
        if (!EnsureContext()) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        ReadBound(width, height, out);
    }
    void ReadDepth(std::vector<float>& out) override {
        if (!EnsureContext() || !depth) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        ReadBoundDepth(width, height, out);
    }
};

GLuint ScreenFramebuffer(int width, int height);

// The screen buffer of a host: the window's framebuffer, or the internal one when the game set
// a resolution other than the window's.
struct ScreenTarget : GpuRenderTarget {
    int width = 0, height = 0;
    void ReadColor(std::vector<Color32>& out) override {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ScreenFramebuffer(width, height));
        ReadBound(width, height, out);
    }
    void ReadDepth(std::vector<float>& out) override {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ScreenFramebuffer(width, height));
        ReadBoundDepth(width, height, out);
    }
};

const char* const c_meshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uScaleOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vWorld = (uModel * vec4(aPosition, 1.0)).xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uScaleOffset.xy + uScaleOffset.zw;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

const char* const c_meshFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform int uLit;
uniform int uHasNormals;
uniform int uTextured;
uniform sampler2D uMainTex;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
// point and spot lights: position and range, colour, spot direction and cosines (outer, inner; -2 for a point)
uniform int uLocalCount;
uniform vec4 uLocalPosition[4];
uniform vec3 uLocalColor[4];
uniform vec4 uLocalSpot[4];
out vec4 fragColor;
void main() {
    vec4 albedo = uColor;
    if (uTextured != 0) albedo *= texture(uMainTex, vUv);
    if (uLit == 0) {
        fragColor = vec4(Fog(albedo.rgb, vWorld), albedo.a);
        return;
    }
    vec3 n;
    if (uHasNormals != 0 && dot(vNormal, vNormal) > 0.0) {
        n = normalize(vNormal);
    } else {
        // No normals: the face's own, turned toward the eye.
        n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
    }
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
    for (int i = 0; i < uLocalCount; ++i) {
        vec3 toLight = uLocalPosition[i].xyz - vWorld;
        float d = length(toLight);
        float r = d / max(uLocalPosition[i].w, 1e-4);
        float fade = clamp(1.0 - r * r, 0.0, 1.0);
        vec3 l = d > 0.0 ? toLight / d : vec3(0.0);
        if (uLocalSpot[i].w > -1.5) fade *= smoothstep(uLocalSpot[i].w, uLocalSpot[i].w + (1.0 - uLocalSpot[i].w) * 0.2, dot(-l, uLocalSpot[i].xyz));
        light += uLocalColor[i] * fade * fade * max(dot(n, l), 0.0);
    }
    fragColor = vec4(Fog(albedo.rgb * light + uEmission.rgb, vWorld), albedo.a);
}
)";

const char* const c_lineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const c_lineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Debug::LogError(std::string("Renderer: a shader did not compile: ") + log);
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment) {
    GLuint program = glCreateProgram();
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        Debug::LogError(std::string("Renderer: a shader program did not link: ") + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Programs, their uniform locations and the scratch of every draw, made once per process.
struct Pipeline {
    bool ready = false;
    GLuint mesh = 0, line = 0;
    GLint mvp, model, normalMatrix, scaleOffset, color, emission, lit, hasNormals, textured, mainTex, cameraPosition,
        ambient, lightCount, lightDirection, lightColor, localCount, localPosition, localColor, localSpot, fogMode,
        fogParams, fogColor;
    GLint lineViewProjection;
    GLuint lineVao = 0, lineVbo = 0;
    std::vector<float> lineScratch;
    std::vector<float> vertexScratch;
    std::vector<GLuint> indexScratch;

    bool Prepare() {
        if (ready) return mesh != 0 && line != 0;
        ready = true;
        mesh = Link(c_meshVertex, Detail::WithFog(c_meshFragment).c_str());
        line = Link(c_lineVertex, c_lineFragment);
        if (!mesh || !line) return false;
        mvp = glGetUniformLocation(mesh, "uMvp");
        model = glGetUniformLocation(mesh, "uModel");
        normalMatrix = glGetUniformLocation(mesh, "uNormalMatrix");
        scaleOffset = glGetUniformLocation(mesh, "uScaleOffset");
        color = glGetUniformLocation(mesh, "uColor");
        emission = glGetUniformLocation(mesh, "uEmission");
        lit = glGetUniformLocation(mesh, "uLit");
        hasNormals = glGetUniformLocation(mesh, "uHasNormals");
        textured = glGetUniformLocation(mesh, "uTextured");
        mainTex = glGetUniformLocation(mesh, "uMainTex");
        cameraPosition = glGetUniformLocation(mesh, "uCameraPosition");
        ambient = glGetUniformLocation(mesh, "uAmbient");
        lightCount = glGetUniformLocation(mesh, "uLightCount");
        lightDirection = glGetUniformLocation(mesh, "uLightDirection");
        lightColor = glGetUniformLocation(mesh, "uLightColor");
        localCount = glGetUniformLocation(mesh, "uLocalCount");
        localPosition = glGetUniformLocation(mesh, "uLocalPosition");
        localColor = glGetUniformLocation(mesh, "uLocalColor");
        localSpot = glGetUniformLocation(mesh, "uLocalSpot");
        fogMode = glGetUniformLocation(mesh, "uFogMode");
        fogParams = glGetUniformLocation(mesh, "uFogParams");
        fogColor = glGetUniformLocation(mesh, "uFogColor");
        lineViewProjection = glGetUniformLocation(line, "uViewProjection");
        glGenVertexArrays(1, &lineVao);
        glGenBuffers(1, &lineVbo);
        glBindVertexArray(lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        glBindVertexArray(0);
        return true;
    }
};
Pipeline& P() {
    static Pipeline* p = new Pipeline;  // its names live as long as the context: the whole process
    return *p;
}

struct ScreenState {
    bool attached = false;
    int width = 0, height = 0;  // the window's
    GLuint window = 0;          // its framebuffer
    // The internal screen at the game's resolution, and whether a camera drew into it since
    // the last clear.
    GLuint framebuffer = 0, color = 0, depth = 0;
    int internalWidth = 0, internalHeight = 0;
    int failedWidth = 0, failedHeight = 0;  // a size whose framebuffer could not be made
    bool drawn = false;
};
ScreenState& TheScreen() {
    static ScreenState s;
    return s;
}

void DropInternalScreen(ScreenState& s) {
    if (s.framebuffer) {
        glDeleteFramebuffers(1, &s.framebuffer);
        glDeleteRenderbuffers(1, &s.color);
        glDeleteRenderbuffers(1, &s.depth);
    }
    s.framebuffer = s.color = s.depth = 0;
    s.internalWidth = s.internalHeight = 0;
    s.drawn = false;
}

// Where a screen of this size is drawn: the window itself at its own size, else the internal
// framebuffer (colour and depth), made or remade at that size.
GLuint ScreenFramebuffer(int width, int height) {
    ScreenState& s = TheScreen();
    if (width == s.width && height == s.height) {
        if (s.framebuffer) DropInternalScreen(s);
        return s.window;
    }
    if (s.framebuffer && s.internalWidth == width && s.internalHeight == height) return s.framebuffer;
    if (s.failedWidth == width && s.failedHeight == height) return s.window;
    DropInternalScreen(s);
    s.internalWidth = width;
    s.internalHeight = height;
    glGenFramebuffers(1, &s.framebuffer);
    glGenRenderbuffers(1, &s.color);
    glGenRenderbuffers(1, &s.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Told once per size; the cameras then draw into the window, cut to its size.
        Debug::LogError("Renderer: the screen's framebuffer at " + std::to_string(width) + " x " +
                        std::to_string(height) + " is incomplete; drawing into the window");
        DropInternalScreen(s);
        s.failedWidth = width;
        s.failedHeight = height;
        return s.window;
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return s.framebuffer;
}

Renderer::Stats& MutableStats() { return Detail::MutableStats(); }

// Uploads the mesh when it changed since the last upload. Index lists are checked again: the
// vertices may have shrunk after the indices were set, and such triangles are left out.
const GpuMesh& Upload(const Mesh& mesh) {
    auto* gpu = static_cast<GpuMesh*>(mesh.Gpu().Get());
    if (gpu && gpu->revision == mesh.Revision()) return *gpu;
    if (!gpu) {
        auto made = std::make_unique<GpuMesh>();
        gpu = made.get();
        glGenVertexArrays(1, &gpu->vao);
        glGenBuffers(1, &gpu->vbo);
        glGenBuffers(1, &gpu->ebo);
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ebo);
        constexpr GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        mesh.Gpu().Set(std::move(made));
    }
    gpu->revision = mesh.Revision();
    const auto& positions = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.Uv();
    const size_t n = positions.size();
    gpu->hasNormals = normals.size() == n;
    const bool hasUvs = uvs.size() == n;
    auto& vertices = P().vertexScratch;
    vertices.resize(n * 8);
    for (size_t i = 0; i < n; ++i) {
        float* v = &vertices[i * 8];
        v[0] = positions[i].x;
        v[1] = positions[i].y;
        v[2] = positions[i].z;
        Vector3 normal = gpu->hasNormals ? normals[i] : Vector3(0.0f);
        v[3] = normal.x;
        v[4] = normal.y;
        v[5] = normal.z;
        Vector2 uv = hasUvs ? uvs[i] : Vector2(0.0f);
        v[6] = uv.x;
        v[7] = uv.y;
    }
    auto& indices = P().indexScratch;
    indices.clear();
    gpu->parts.clear();
    const int count = mesh.VertexCount();
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
        size_t first = indices.size();
        const auto& list = mesh.GetTriangles(sub);
        for (size_t t = 0; t + 2 < list.size(); t += 3) {
            int a = list[t], b = list[t + 1], c = list[t + 2];
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            indices.insert(indices.end(), {static_cast<GLuint>(a), static_cast<GLuint>(b), static_cast<GLuint>(c)});
        }
        gpu->parts.push_back({static_cast<GLsizei>(indices.size() - first), first * sizeof(GLuint)});
    }
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    return *gpu;
}

float MaxAnisotropy() {
    static float max = [] {
        GLint n = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &n);
        for (GLint i = 0; i < n; ++i) {
            std::string name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (name == "GL_ARB_texture_filter_anisotropic" || name == "GL_EXT_texture_filter_anisotropic") {
                float m = 1.0f;
                glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &m);
                return m;
            }
        }
        return 1.0f;
    }();
    return max;
}

// The quality's texture limit and anisotropic filtering, set again when they changed.
void ApplyQuality(const Texture& texture, GpuTexture& gpu) {
    const int mips = texture.MipmapCount();
    const int base = mips > 1 ? std::min(QualitySettings::MasterTextureLimit(), mips - 1) : 0;
    const AnisotropicFiltering aniso = QualitySettings::GetAnisotropicFiltering();
    if (gpu.baseLevel == base && gpu.anisotropic == aniso) return;
    gpu.baseLevel = base;
    gpu.anisotropic = aniso;
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, base);
    // Textures carry no anisotropy level of their own (1), which Enable keeps; ForceEnable
    // raises every mipmapped texture to 16.
    if (mips > 1 && MaxAnisotropy() > 1.0f) {
        float level = aniso == AnisotropicFiltering::ForceEnable ? 16.0f : 1.0f;
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, std::min(level, MaxAnisotropy()));
    }
}

// The mip chain made here by a box filter, level by level: the driver's own generation runs a
// blit through freshly compiled shaders, which costs more than these small loops and, under the
// leak checker, trips it at exit.
void UploadMipChain(int width, int height, const Color32* pixels) {
    std::vector<Color32> level(pixels, pixels + static_cast<size_t>(width) * height), next;
    for (int mip = 1; width > 1 || height > 1; ++mip) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        next.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
                const Color32 a = level[static_cast<size_t>(y0) * width + x0], b = level[static_cast<size_t>(y0) * width + x1];
                const Color32 c = level[static_cast<size_t>(y1) * width + x0], d = level[static_cast<size_t>(y1) * width + x1];
                auto avg = [](int p, int q, int r, int t) { return static_cast<uint8_t>((p + q + r + t + 2) / 4); };
                next[static_cast<size_t>(y) * w + x] =
                    Color32{avg(a.r, b.r, c.r, d.r), avg(a.g, b.g, c.g, d.g), avg(a.b, b.b, c.b, d.b), avg(a.a, b.a, c.a, d.a)};
            }
        glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        level.swap(next);
        width = w;
        height = h;
    }
}

GLuint Upload(const Texture& texture) {
    auto* gpu = static_cast<GpuTexture*>(texture.Gpu().Get());
    if (gpu && gpu->revision == texture.Revision()) {
        ApplyQuality(texture, *gpu);
        return gpu->texture;
    }
    if (!gpu) {
        auto made = std::make_unique<GpuTexture>();
        gpu = made.get();
        glGenTextures(1, &gpu->texture);
        texture.Gpu().Set(std::move(made));
    }
    gpu->revision = texture.Revision();
    glBindTexture(GL_TEXTURE_2D, gpu->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool mips = texture.MipmapCount() > 1;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.GetPixels32().data());
    if (mips) UploadMipChain(texture.Width(), texture.Height(), texture.GetPixels32().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gpu->baseLevel = -1;
    ApplyQuality(texture, *gpu);
    glBindTexture(GL_TEXTURE_2D, gpu->texture);
    return gpu->texture;
}

struct Viewport {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool Covers(int width, int height) const { return x0 == 0 && y0 == 0 && x1 == width && y1 == height; }
};

// Whole pixels of the rect's edges within 0..1; NaN counts as 0, so a broken rect draws nothing.
Viewport PixelViewport(const Camera& camera, int width, int height) {
    auto edge = [](float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; };
    float fx0 = edge(camera.rect.x), fy0 = edge(camera.rect.y);
    float fx1 = edge(camera.rect.x + camera.rect.width), fy1 = edge(camera.rect.y + camera.rect.height);
    return Viewport{static_cast<int>(std::lround(fx0 * width)), static_cast<int>(std::lround(fy0 * height)),
                    static_cast<int>(std::lround(fx1 * width)), static_cast<int>(std::lround(fy1 * height))};
}

bool ClearsColor(CameraClearFlags f) { return f == CameraClearFlags::Skybox || f == CameraClearFlags::SolidColor; }
bool ClearsDepth(CameraClearFlags f) { return ClearsColor(f) || f == CameraClearFlags::Depth; }

// Without a context: the viewport as the clear flags leave it.
void ClearInMemory(const Camera& camera, RenderTarget& target, const Viewport& v) {
    const bool color = ClearsColor(camera.clearFlags), depth = ClearsDepth(camera.clearFlags) && target.HasDepthBuffer();
    if (!color && !depth) return;
    const Color32 c = ToColor32(camera.backgroundColor);
    auto& colors = target.ColorBuffer();
    auto& depths = target.DepthBuffer();
    for (int y = v.y0; y < v.y1; ++y) {
        size_t row = static_cast<size_t>(y) * static_cast<size_t>(target.Width());
        if (color) std::fill(colors.begin() + static_cast<long>(row + v.x0), colors.begin() + static_cast<long>(row + v.x1), c);
        if (depth) std::fill(depths.begin() + static_cast<long>(row + v.x0), depths.begin() + static_cast<long>(row + v.x1), 1.0f);
    }
}

// Binds the target's framebuffer, made or resized as needed, with what was written into its
// buffers since the last draw. False when the framebuffer cannot be used.
bool BindTarget(RenderTarget& target, bool overwritesAll) {
    const int w = target.Width(), h = target.Height();
    const ScreenState& screen = TheScreen();
    if (target.IsScreen() && screen.attached) {
        auto* gpu = dynamic_cast<ScreenTarget*>(target.Gpu().Get());
        if (!gpu) {
            auto made = std::make_unique<ScreenTarget>();
            gpu = made.get();
            target.Gpu().Set(std::move(made));
        }
        gpu->width = w;
        gpu->height = h;
        const GLuint framebuffer = ScreenFramebuffer(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (framebuffer != screen.window) TheScreen().drawn = true;
        target.MarkUploaded();  // a window's pixels come from its cameras only
        return true;
    }
    auto* gpu = dynamic_cast<GpuTarget*>(target.Gpu().Get());
    if (!gpu) {
        auto made = std::make_unique<GpuTarget>();
        gpu = made.get();
        gpu->width = w;
        gpu->height = h;
        glGenFramebuffers(1, &gpu->framebuffer);
        glGenTextures(1, &gpu->color);
        glBindTexture(GL_TEXTURE_2D, gpu->color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, gpu->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu->color, 0);
        if (target.HasDepthBuffer()) {
            glGenTextures(1, &gpu->depth);
            glBindTexture(GL_TEXTURE_2D, gpu->depth);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gpu->depth, 0);
        }
        target.Gpu().Set(std::move(made));
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            gpu->complete = false;  // told once per texture
            Debug::LogError("Renderer: the render texture's framebuffer is incomplete");
        }
    }
    if (!gpu->complete) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, gpu->framebuffer);
    if (target.ChangedHere()) {
        if (!overwritesAll) {
            const RenderTarget& t = target;
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glBindTexture(GL_TEXTURE_2D, gpu->color);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, t.ColorBuffer().data());
            if (gpu->depth) {
                glBindTexture(GL_TEXTURE_2D, gpu->depth);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, t.DepthBuffer().data());
            }
        }
        target.MarkUploaded();
    }
    return true;
}

void SetLights(const Pipeline& p) {
    float directions[c_maxLights * 3], colors[c_maxLights * 3];
    int count = 0;
    for (Light* light : Light::AllLights()) {
        if (count == c_maxLights) break;
        if (light->type != LightType::Directional || !light->IsActiveAndEnabled()) continue;
        Vector3 forward = light->GetTransform()->Forward();
        Color c = light->color * light->intensity;
        directions[count * 3] = forward.x;
        directions[count * 3 + 1] = forward.y;
        directions[count * 3 + 2] = forward.z;
        colors[count * 3] = c.r;
        colors[count * 3 + 1] = c.g;
        colors[count * 3 + 2] = c.b;
        ++count;
    }
    glUniform1i(p.lightCount, count);
    if (count > 0) {
        glUniform3fv(p.lightDirection, count, directions);
        glUniform3fv(p.lightColor, count, colors);
    }
    Color ambient = RenderSettings::AmbientLight();
    glUniform3f(p.ambient, ambient.r, ambient.g, ambient.b);
    Detail::FogState fog = Detail::CurrentFog();
    glUniform1i(p.fogMode, fog.mode);
    glUniform4f(p.fogParams, fog.density, fog.start, fog.end, 0.0f);
    glUniform3f(p.fogColor, fog.color.r, fog.color.g, fog.color.b);
}

// The point and spot lights that reach the box, nearest first, as many as the quality allows.
void SetLocalLights(const Pipeline& p, const Bounds& bounds) {
    Detail::LocalLights lights;
    Detail::PickLocalLights(bounds, lights);
    glUniform1i(p.localCount, lights.count);
    if (lights.count == 0) return;
    glUniform4fv(p.localPosition, lights.count, lights.position);
    glUniform3fv(p.localColor, lights.count, lights.color);
    glUniform4fv(p.localSpot, lights.count, lights.spot);
}

bool IsBlended(const Material::DrawState& m) { return m.shader && m.shader->Blend() != ShaderBlend::Opaque; }

// Whether a renderer has anything to draw in the opaque or the blended pass, before its culling
// and lights are worked out.
template <class Materials> bool HasMaterialOfPass(const Materials& materials, bool blended) {
    for (const auto& material : materials)
        if (material && IsBlended(material->ForDrawing()) == blended) return true;
    return false;
}

// The opaque meshes first, then those of blended shaders over them: blended, without writing
// depth, so that the opaque scene shows through them.
void DrawMeshes(const Camera& camera, const Matrix4x4& viewProjection, Pipeline& p, bool blended) {
    Renderer::Stats& stats = MutableStats();
    if (blended) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    }
    glUseProgram(p.mesh);
    glUniform1i(p.mainTex, 0);
    Vector3 eye = camera.GetTransform()->Position();
    glUniform3f(p.cameraPosition, eye.x, eye.y, eye.z);
    SetLights(p);
    glActiveTexture(GL_TEXTURE0);
    for (const Platform::Renderer* r : Platform::Renderer::All()) {
        if (!r->IsShown()) continue;
        int layer = r->GetSceneObject()->Layer();
        if (!camera.cullingMask.Contains(layer)) continue;
        const Mesh* mesh = r->DrawnMesh();
        if (!mesh || mesh->VertexCount() == 0) continue;
        if (!HasMaterialOfPass(r->SharedMaterials(), blended)) continue;
        Bounds bounds = r->GetBounds();
        if (!camera.CanSee(bounds, layer, viewProjection)) continue;
        SetLocalLights(p, bounds);
        const auto& materials = r->SharedMaterials();
        const GpuMesh& gpu = Upload(*mesh);
        const Matrix4x4 model = r->GetTransform()->LocalToWorldMatrix();
        const Matrix4x4 mvp = viewProjection * model;
        glm::mat3 linear(model);
        float det = glm::determinant(linear);
        glm::mat3 normalMatrix = std::isfinite(det) && std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
        glUniformMatrix4fv(p.mvp, 1, GL_FALSE, &mvp[0][0]);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, &model[0][0]);
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
        glUniform1i(p.hasNormals, gpu.hasNormals ? 1 : 0);
        glBindVertexArray(gpu.vao);
        for (size_t sub = 0; sub < gpu.parts.size(); ++sub) {
            // Sub-meshes without a material are not drawn.
            if (sub >= materials.size() || !materials[sub] || gpu.parts[sub].count == 0) continue;
            const Material::DrawState& m = materials[sub]->ForDrawing();
            if (IsBlended(m) != blended) continue;
            const ShaderBlend blend = m.shader ? m.shader->Blend() : ShaderBlend::Opaque;
            if (blend == ShaderBlend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else if (blend == ShaderBlend::AlphaBlend)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            const bool lit = !m.shader || m.shader->IsLit();
            glUniform1i(p.lit, lit ? 1 : 0);
            glUniform4f(p.color, m.meshColor.r, m.meshColor.g, m.meshColor.b, m.meshColor.a);
            glUniform4f(p.emission, m.emission.r, m.emission.g, m.emission.b, m.emission.a);
            glUniform4f(p.scaleOffset, m.mainScaleOffset.x, m.mainScaleOffset.y, m.mainScaleOffset.z, m.mainScaleOffset.w);
            const bool textured = m.mainTexture && m.mainTexture->Width() > 0 && m.mainTexture->Height() > 0;
            glUniform1i(p.textured, textured ? 1 : 0);
            if (textured) glBindTexture(GL_TEXTURE_2D, Upload(*m.mainTexture));
            glDrawElements(GL_TRIANGLES, gpu.parts[sub].count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(gpu.parts[sub].offset));
            ++stats.drawCalls;
            stats.triangles += gpu.parts[sub].count / 3;
        }
    }
    glBindVertexArray(0);
    if (blended) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

void DrawDebugLines(const Camera& camera, const Matrix4x4& viewProjection, Pipeline& p, bool hasDepth) {
    const auto& lines = DebugLines::Current();
    if (lines.empty() || !camera.cullingMask.Contains(0)) return;
    glUseProgram(p.line);
    glUniformMatrix4fv(p.lineViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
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

}  // namespace

namespace Renderer {

bool DrawCamera(const Camera& camera, RenderTarget& target) {
    const int width = target.Width(), height = target.Height();
    const Viewport v = PixelViewport(camera, width, height);
    if (v.Empty()) return true;
    if (!EnsureContext() || !P().Prepare()) {
        ClearInMemory(camera, target, v);
        return false;
    }
    EmptyTrash();
    const bool overwritesAll = ClearsColor(camera.clearFlags) && v.Covers(width, height);
    if (!BindTarget(target, overwritesAll)) {
        ClearInMemory(camera, target, v);
        return false;
    }
    const bool hasDepth = target.HasDepthBuffer();

    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glViewport(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0);
    glScissor(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0);
    glEnable(GL_SCISSOR_TEST);
    GLbitfield clear = 0;
    if (ClearsColor(camera.clearFlags)) {
        const Color& c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (ClearsDepth(camera.clearFlags) && hasDepth) {
        glClearDepth(1.0);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    if (camera.clearFlags == CameraClearFlags::Skybox) Detail::DrawSky(camera);
    if (hasDepth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);

    const Matrix4x4 viewProjection = Matrix4x4(glm::dmat4(camera.ProjectionMatrix()) * glm::dmat4(camera.WorldToCameraMatrix()));
    Pipeline& p = P();
    DrawMeshes(camera, viewProjection, p, false);
    DrawMeshes(camera, viewProjection, p, true);
    Detail::DrawWorldEffects(camera, viewProjection, hasDepth);
    DrawDebugLines(camera, viewProjection, p, hasDepth);
    Detail::DrawImageEffects(camera);
    CanvasRenderer::Draw(camera, &viewProjection[0][0], target);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
    target.MarkDrawnOnGpu();
    return true;
}

void AttachScreen(int width, int height, unsigned framebuffer) {
    ScreenState& s = TheScreen();
    s.attached = true;
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.window = framebuffer;
    UseHostContext(true);
    Screen::FollowWindow(s.width, s.height);
}

void DetachScreen() {
    ScreenState& s = TheScreen();
    // The host's context goes with its window: names made in it are no longer ours to delete.
    s = ScreenState{};
    Trash() = Garbage{};
}

bool HasScreen() { return TheScreen().attached; }

unsigned WindowFramebuffer() { return TheScreen().window; }

Rect ShownScreenArea() {
    const ScreenState& s = TheScreen();
    if (!s.attached) return Rect();
    return Screen::FitInto(Screen::Width(), Screen::Height(), s.width, s.height);
}

void PresentScreen() {
    ScreenState& s = TheScreen();
    if (!s.attached || !s.framebuffer || !s.drawn) return;
    const Rect to = Screen::FitInto(s.internalWidth, s.internalHeight, s.width, s.height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.window);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, s.width, s.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);  // the bars
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
    const auto x = static_cast<GLint>(to.x), y = static_cast<GLint>(to.y);
    glBlitFramebuffer(0, 0, s.internalWidth, s.internalHeight, x, y, x + static_cast<GLint>(to.width),
                      y + static_cast<GLint>(to.height), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, s.window);
}

void ClearScreen() {
    ScreenState& s = TheScreen();
    if (!s.attached) return;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    if (s.framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        s.drawn = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.window);
    glViewport(0, 0, s.width, s.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

const Stats& FrameStats() { return MutableStats(); }
void ResetStats() { MutableStats() = Stats{}; }

}  // namespace Renderer

namespace Detail {
GLuint Link(const char* vertex, const char* fragment) { return Gl::Link(vertex, fragment); }
std::string WithFog(const char* body) {
    return std::string(R"(#version 330 core
uniform vec3 uCameraPosition;
uniform int uFogMode;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec4 uFogParams;  // density, start, end
uniform vec3 uFogColor;
vec3 Fog(vec3 c, vec3 world) {
    if (uFogMode == 0) return c;
    float d = length(world - uCameraPosition), keep;
    if (uFogMode == 1) keep = uFogParams.z > uFogParams.y ? (uFogParams.z - d) / (uFogParams.z - uFogParams.y) : (d < uFogParams.z ? 1.0 : 0.0);
    else if (uFogMode == 2) keep = exp(-uFogParams.x * d);
    else keep = exp(-(uFogParams.x * d) * (uFogParams.x * d));
    return mix(uFogColor, c, clamp(keep, 0.0, 1.0));
}
)") + body;
}
GLuint UploadTexture(const Texture& texture) { return Upload(texture); }
Renderer::Stats& MutableStats() {
    static Renderer::Stats s;
    return s;
}
}  // namespace Detail

}  // namespace Platform::Gl
