// Uploads of meshes and textures, and the names of GPU objects whose assets are gone.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl/Gl.h"
#include "platform/gl/Internal.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/Texture.h"

namespace Platform::Gl::Detail {

// Names whose assets are gone, deleted the next time the context is current: an asset may
// die while none is (or after the process began to end), so destructors never call OpenGL.
// Leaked on purpose so that it outlives every asset freed at exit.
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

namespace {

struct GpuTexture : GpuResource {
    GLuint texture = 0;
    uint64_t revision = 0;
    int baseLevel = -1;
    AnisotropicFiltering anisotropic = AnisotropicFiltering::Disable;
    ~GpuTexture() override { Trash().textures.push_back(texture); }
};

}  // namespace

// Uploads the mesh when it changed since the last upload. Index lists are checked again: the
// vertices may have shrunk after the indices were set, and such triangles are left out.
const GpuMesh& UploadMesh(const Mesh& mesh) {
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
    gpu->normalsEverywhere = gpu->hasNormals;
    const bool hasUvs = uvs.size() == n;
    static auto& vertices = *new std::vector<float>;  // kept: no allocation once warm
    vertices.resize(n * 8);
    for (size_t i = 0; i < n; ++i) {
        float* v = &vertices[i * 8];
        v[0] = positions[i].x;
        v[1] = positions[i].y;
        v[2] = positions[i].z;
        Vector3 normal = gpu->hasNormals ? normals[i] : Vector3(0.0f);
        const float length2 = Dot(normal, normal);
        if (!(length2 > 0.0f) || !std::isfinite(length2)) gpu->normalsEverywhere = false;
        v[3] = normal.x;
        v[4] = normal.y;
        v[5] = normal.z;
        Vector2 uv = hasUvs ? uvs[i] : Vector2(0.0f);
        v[6] = uv.x;
        v[7] = uv.y;
    }
    static auto& indices = *new std::vector<GLuint>;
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
    gpu->closedWinding = ClosedWinding(positions, indices);
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    return *gpu;
}

int ClosedWinding(const std::vector<Vector3>& positions, const std::vector<GLuint>& indices) {
    const size_t n = positions.size();
    if (indices.size() < 12 || n < 4 || n >= (size_t{1} << 31)) return 0;
    Vector3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const Vector3& p : positions) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return 0;
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const Vector3 size = high - low;
    const float extent = std::max({size.x, size.y, size.z});
    if (!(extent > 0.0f)) return 0;
    // Seams and poles repeat a spot with other normals or uvs: such vertices share one id.
    const float cell = extent * 1e-5f;
    static auto& order = *new std::vector<std::pair<std::array<int32_t, 3>, uint32_t>>;  // kept warm
    static auto& id = *new std::vector<uint32_t>;
    order.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3 q = (positions[i] - low) / cell;
        order[i] = {{static_cast<int32_t>(std::lround(q.x)), static_cast<int32_t>(std::lround(q.y)),
                     static_cast<int32_t>(std::lround(q.z))},
                    static_cast<uint32_t>(i)};
    }
    std::sort(order.begin(), order.end());
    id.resize(n);
    uint32_t next = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && order[i].first != order[i - 1].first) ++next;
        id[order[i].second] = next;
    }
    // Each edge must run once each way: once in a face and back in its neighbour.
    static auto& edges = *new std::vector<uint64_t>;
    static auto& parent = *new std::vector<uint32_t>;
    edges.clear();
    parent.resize(next + 1);
    for (uint32_t i = 0; i <= next; ++i) parent[i] = i;
    auto root = [&](uint32_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = id[indices[t]], b = id[indices[t + 1]], c = id[indices[t + 2]];
        if (a == b || b == c || c == a) continue;  // a face of no area hides nothing
        for (auto [from, to] : {std::pair{a, b}, {b, c}, {c, a}}) edges.push_back(uint64_t{from} << 32 | to);
        parent[root(b)] = root(a);
        parent[root(c)] = root(a);
    }
    if (edges.size() < 12) return 0;
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i > 0 && edges[i] == edges[i - 1]) return 0;
        const uint64_t back = (edges[i] & 0xffffffffu) << 32 | edges[i] >> 32;
        if (!std::binary_search(edges.begin(), edges.end(), back)) return 0;
    }
    // Six times each closed piece's volume: its sign tells which way the piece's faces turn, and
    // every piece must turn the same way (a batch of meshes, some of them mirrored, may not).
    static auto& pieces = *new std::vector<std::pair<double, double>>;  // volume, largest |coordinate|
    pieces.assign(next + 1, {0.0, 0.0});
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = id[indices[t]], b = id[indices[t + 1]], c = id[indices[t + 2]];
        if (a == b || b == c || c == a) continue;
        const glm::dvec3 pa(positions[indices[t]] - low), pb(positions[indices[t + 1]] - low),
            pc(positions[indices[t + 2]] - low);
        auto& piece = pieces[root(a)];
        piece.first += glm::dot(pa, glm::cross(pb, pc));
        for (const glm::dvec3& p : {pa, pb, pc}) piece.second = std::max({piece.second, p.x, p.y, p.z});
    }
    int winding = 0;
    for (uint32_t i = 0; i <= next; ++i) {
        if (parent[i] != i || pieces[i].second == 0.0) continue;
        // The volume of a box around the origin reaching out to the piece, for a scale of "flat".
        const double cube = pieces[i].second * pieces[i].second * pieces[i].second;
        if (std::abs(pieces[i].first) < 1e-9 * cube) return 0;
        const int w = pieces[i].first > 0 ? 1 : -1;
        if (winding != 0 && w != winding) return 0;
        winding = w;
    }
    return winding;
}

namespace {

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

}  // namespace

GLuint UploadTexture(const Texture& texture) {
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

}  // namespace Platform::Gl::Detail
