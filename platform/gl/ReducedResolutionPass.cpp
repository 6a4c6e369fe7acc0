// Large additive billboard draws shaded at a fraction of the viewport's resolution: which of
// their billboards add anything, which parts of the viewport they touch, and adding only those
// parts back onto the camera's target.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gl/Internal.h"
#include "platform/gl/Program.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"

namespace Platform::Gl::Detail {

namespace {

// Viewport pixels a side of a tile that is added back. Small enough that the sparse stars at a
// galaxy's rim leave most tiles out, large enough to keep the add-back's triangles few.
constexpr int c_tilePixels = 16;
// A billboard is taken this many viewport pixels larger on each side: the reduced target's
// texels reach that far once filtered up (four pixels a texel at a quarter of the resolution).
constexpr float c_filterMargin = 4.0f;

constexpr const char* c_tileVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
out vec2 vUv;
void main() {
    vUv = aPosition * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// The last reduced draw, which later ones of the same renderer and view may stand in for.
struct Kept {
    const Platform::Renderer* renderer = nullptr;
    const Camera* camera = nullptr;
    Matrix4x4 viewProjection{0.0f};
    GLint viewport[4] = {}, framebuffer = -1;
    int frame = 0;  // when it was drawn
};

struct AddBack {
    bool tried = false, reduce = true;
    Kept kept;
    Program program;
    GLuint vao = 0, vbo = 0;
    std::vector<float> vertices;  // kept between frames: warm, nothing is allocated
};
AddBack& A() {
    static AddBack* a = new AddBack;  // lives with the context: the whole process
    return *a;
}

bool Prepare(AddBack& a) {
    if (a.tried) return a.program.Ready();
    a.tried = true;
    if (!a.program.BuildFromText(c_tileVertex, ShaderSource("copy.frag"), {})) return false;
    glGenVertexArrays(1, &a.vao);
    glGenBuffers(1, &a.vbo);
    glBindVertexArray(a.vao);
    glBindBuffer(GL_ARRAY_BUFFER, a.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

}  // namespace

void ReduceLargeEffects(bool on) { A().reduce = on; }
bool LargeEffectsReduced() { return A().reduce; }

void KeepReducedDraw(const Platform::Renderer* renderer, const Camera* camera, const Matrix4x4& viewProjection) {
    Kept& k = A().kept;
    k.renderer = renderer;
    k.camera = camera;
    k.viewProjection = viewProjection;
    glGetIntegerv(GL_VIEWPORT, k.viewport);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &k.framebuffer);
    k.frame = Time::FrameCount();
}

bool ReuseReducedDraw(const Platform::Renderer& renderer, int interval, const Camera& camera,
                      const Matrix4x4& viewProjection) {
    Kept& k = A().kept;
    if (!A().reduce || k.renderer != &renderer || k.camera != &camera || Time::FrameCount() - k.frame >= interval ||
        k.viewProjection != viewProjection)
        return false;
    GLint viewport[4] = {}, framebuffer = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    if (!std::equal(viewport, viewport + 4, k.viewport) || framebuffer != k.framebuffer) return false;
    return true;
}

bool AddsNothing(const Color& color, const Color& tint, float size) {
    if (size == 0.0f) return true;  // no area
    // Shaders write colour and alpha clamped to 0..1 and additive blending adds their product;
    // the shapes, textures and fog only lessen it.
    const float brightest = std::max({color.r * tint.r, color.g * tint.g, color.b * tint.b});
    const float added = std::clamp(brightest, 0.0f, 1.0f) * std::clamp(color.a * tint.a, 0.0f, 1.0f);
    return added < 0.5f / 255.0f;  // rounds away in an 8-bit target
}

double CoverBillboards(const std::vector<float>& instances, const Camera& camera, const Matrix4x4& viewProjection,
                       int width, int height, BillboardCover& out) {
    out.columns = std::max(1, (width + c_tilePixels - 1) / c_tilePixels);
    out.rows = std::max(1, (height + c_tilePixels - 1) / c_tilePixels);
    out.width = width;
    out.height = height;
    out.tiles.assign(static_cast<size_t>(out.columns) * static_cast<size_t>(out.rows), 0);
    const Matrix4x4 projection = camera.ProjectionMatrix();
    const float perUnitX = std::abs(projection[0][0]) * 0.5f * static_cast<float>(width);
    const float perUnitY = std::abs(projection[1][1]) * 0.5f * static_cast<float>(height);
    const auto row = [&](int r) {
        return Vector4(viewProjection[0][r], viewProjection[1][r], viewProjection[2][r], viewProjection[3][r]);
    };
    const Vector4 rx = row(0), ry = row(1), rw = row(3);
    double total = 0;
    for (size_t i = 0; i + 8 <= instances.size(); i += 8) {
        const Vector4 p(instances[i], instances[i + 1], instances[i + 2], 1.0f);
        // A billboard faces along the camera's axis: its corners share its centre's depth.
        const float w = glm::dot(rw, p);
        if (!(w > 1e-3f)) continue;
        const float size = std::abs(instances[i + 3]);
        const float side = size * perUnitY / w;
        total += static_cast<double>(side) * static_cast<double>(side);
        const float cx = (glm::dot(rx, p) / w * 0.5f + 0.5f) * static_cast<float>(width);
        const float cy = (glm::dot(ry, p) / w * 0.5f + 0.5f) * static_cast<float>(height);
        const float hx = 0.5f * size * perUnitX / w + c_filterMargin, hy = 0.5f * side + c_filterMargin;
        const float t = static_cast<float>(c_tilePixels);
        const float x0 = std::floor((cx - hx) / t), x1 = std::floor((cx + hx) / t);
        const float y0 = std::floor((cy - hy) / t), y1 = std::floor((cy + hy) / t);
        if (!(x1 >= 0.0f && y1 >= 0.0f && x0 < static_cast<float>(out.columns) && y0 < static_cast<float>(out.rows)))
            continue;  // off the viewport, or not a number
        const int c0 = static_cast<int>(std::max(x0, 0.0f)), r0 = static_cast<int>(std::max(y0, 0.0f));
        const int c1 = static_cast<int>(std::min(x1, static_cast<float>(out.columns - 1)));
        const int r1 = static_cast<int>(std::min(y1, static_cast<float>(out.rows - 1)));
        for (int r = r0; r <= r1; ++r)
            std::fill_n(out.tiles.begin() + static_cast<ptrdiff_t>(r) * out.columns + c0, c1 - c0 + 1, uint8_t{1});
    }
    return total;
}

bool AddBackCoveredTiles(const BillboardCover& cover) {
    AddBack& a = A();
    if (!Prepare(a) || cover.width <= 0 || cover.height <= 0) return false;
    auto& v = a.vertices;
    v.clear();
    const float sx = 2.0f / static_cast<float>(cover.width), sy = 2.0f / static_cast<float>(cover.height);
    for (int r = 0; r < cover.rows; ++r) {
        const uint8_t* tiles = cover.tiles.data() + static_cast<size_t>(r) * static_cast<size_t>(cover.columns);
        // One quad for each run of covered tiles along the row.
        for (int c = 0; c < cover.columns;) {
            if (!tiles[c]) {
                ++c;
                continue;
            }
            const int from = c;
            while (c < cover.columns && tiles[c]) ++c;
            const float x0 = static_cast<float>(from * c_tilePixels) * sx - 1.0f;
            const float x1 = static_cast<float>(std::min(c * c_tilePixels, cover.width)) * sx - 1.0f;
            const float y0 = static_cast<float>(r * c_tilePixels) * sy - 1.0f;
            const float y1 = static_cast<float>(std::min((r + 1) * c_tilePixels, cover.height)) * sy - 1.0f;
            v.insert(v.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
        }
    }
    if (v.empty()) return true;
    a.program.Use();
    glBindVertexArray(a.vao);
    glBindBuffer(GL_ARRAY_BUFFER, a.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 2));
    ++MutableStats().drawCalls;
    return true;
}

}  // namespace Platform::Gl::Detail
