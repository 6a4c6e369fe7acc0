/*
 * Draws one camera's view into a target: it works out the pixel rectangle, clears what the flags
 * ask for, then runs the mesh, sky, effect, line, glow and canvas passes in a fixed order. When no
 * context, mesh pass or bound target can be had, it clears the target's memory buffers instead and
 * reports false. The rest keeps the shared draw statistics and a pool of GL queries, one of which
 * brackets each camera's draw while fragment counting is on.
 */
#include "platform/gl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/gl/CanvasRenderer.h"
#include "platform/gl/Context.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Internal.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/RenderTarget.h"

namespace Platform::Gl {

namespace {

// Half-open pixel rectangle: x1 and y1 lie just outside it, so x1 - x0 is the width.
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
    // Edges are rounded rather than sizes, so neighbouring rects meet without a gap or overlap. At
    // width 101, halves split at 0.5 share the edge 50.5, rounded to 51, and cover 0..51 and
    // 51..101.
    return Viewport{static_cast<int>(std::lround(fx0 * width)), static_cast<int>(std::lround(fy0 * height)),
                    static_cast<int>(std::lround(fx1 * width)), static_cast<int>(std::lround(fy1 * height))};
}

// Skybox counts as a colour clear too, because the background colour stands in wherever no sky
// gets drawn.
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
        // Index of the row's first pixel. With width 4, y 2 and columns 1 to 3 the row starts at
        // 8, and the fill covers entries 9 and 10.
        size_t row = static_cast<size_t>(y) * static_cast<size_t>(target.Width());
        if (color) std::fill(colors.begin() + static_cast<long>(row + v.x0), colors.begin() + static_cast<long>(row + v.x1), c);
        if (depth) std::fill(depths.begin() + static_cast<long>(row + v.x0), depths.begin() + static_cast<long>(row + v.x1), 1.0f);
    }
}

}  // namespace

namespace Renderer {

bool DrawCamera(const Camera& camera, RenderTarget& target) {
    const int width = target.Width(), height = target.Height();
    const Viewport v = PixelViewport(camera, width, height);
    // An empty viewport counts as success, and neither the context nor the target is touched.
    if (v.Empty()) return true;
    if (!EnsureContext() || !Detail::PrepareMeshPass()) {
        ClearInMemory(camera, target, v);
        return false;
    }
    Detail::EmptyTrash();
    // True only when every pixel gets a new colour, from the clear or the sky, so nothing of the
    // old picture shows through. A depth-only camera or one with a partial rect gives false.
    const bool overwritesAll = ClearsColor(camera.clearFlags) && v.Covers(width, height);
    if (!Detail::BindTarget(target, overwritesAll)) {
        ClearInMemory(camera, target, v);
        return false;
    }
    const bool hasDepth = target.HasDepthBuffer();
    Detail::BeginFragmentCount();

    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // glClear obeys the colour and depth masks, so both must be open before the clear below; a
    // depth mask left shut would keep the old depths.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glViewport(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0);
    glScissor(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0);
    // glClear ignores the viewport but respects the scissor. Without it, a camera with a partial
    // rect would wipe the rest of the target.
    glEnable(GL_SCISSOR_TEST);
    // A skybox covers the whole viewport, so its colour clear would be overdrawn at once.
    const bool sky = camera.clearFlags == CameraClearFlags::Skybox && Detail::PrepareSky();
    GLbitfield clear = 0;
    // If the sky could not be prepared, `sky` is false and a skybox camera gets its background
    // colour here.
    if (ClearsColor(camera.clearFlags) && !sky) {
        const Color& c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (ClearsDepth(camera.clearFlags) && hasDepth) {
        glClearDepth(1.0);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    // With depth the sky goes after the opaque meshes, shading only the pixels they left bare.
    if (sky && !hasDepth) Detail::DrawSky(camera, false);
    if (hasDepth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);

    // Multiplied in double and narrowed once at the end, so the product does not pick up float
    // rounding at each step. The passes below share this one matrix.
    const Matrix4x4 viewProjection = Matrix4x4(glm::dmat4(camera.ProjectionMatrix()) * glm::dmat4(camera.WorldToCameraMatrix()));
    Detail::DrawMeshes(camera, viewProjection, false, hasDepth);
    if (sky && hasDepth) Detail::DrawSky(camera, true);
    // The second mesh pass follows the sky in both cases, so what it draws lands on a finished
    // background.
    Detail::DrawMeshes(camera, viewProjection, true, hasDepth);
    Detail::DrawWorldEffects(camera, viewProjection, hasDepth);
    Detail::DrawDebugLines(camera, viewProjection, hasDepth);
    Detail::DrawImageEffects(camera);
    // Only the camera that paints the picture's ground glows: cameras drawn over it would
    // bloom its bright parts a second time.
    if (target.IsScreen() && ClearsColor(camera.clearFlags)) Detail::DrawGlow(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0, hasDepth);
    // Canvases come after the image effects and the glow, so neither alters them.
    CanvasRenderer::Draw(camera, &viewProjection[0][0], target);
    // Left on, the scissor would clip later clears and draws to this camera's rectangle.
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
    Detail::EndFragmentCount();
    // Reached only on the GPU path; the fallbacks above wrote the memory buffers themselves.
    target.MarkDrawnOnGpu();
    return true;
}

// A live reference, not a snapshot: later draws and ResetStats change what the holder sees.
const Stats& FrameStats() { return Detail::MutableStats(); }
void ResetStats() { Detail::MutableStats() = Stats{}; }

}  // namespace Renderer

namespace {

// Queries begun and ended, whose results have not been read yet.
struct FragmentCounting {
    // A query name moves from `spare` to `running` to `pending` and back to `spare`, and sits in
    // one of them at a time. `running` is 0 when no query is open.
    bool on = false, supported = false, checked = false;
    GLuint running = 0;
    std::vector<GLuint> pending, spare;
    int64_t counted = 0;
};
FragmentCounting& Counting() {
    static FragmentCounting* c = new FragmentCounting;  // its names live as long as the context
    return *c;
}

// Adds up finished results and compacts the rest in place; `kept` never passes the entry being
// read. If only 6 is ready in {5, 6, 7}, pending becomes {5, 7} and 6 goes to spare.
void Collect(FragmentCounting& c, bool finish) {
    size_t kept = 0;
    for (GLuint q : c.pending) {
        // With `finish` the availability test is skipped, and reading the result below blocks
        // until the GPU has it.
        GLuint available = GL_TRUE;
        if (!finish) glGetQueryObjectuiv(q, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            c.pending[kept++] = q;
            continue;
        }
        GLuint64 n = 0;
        glGetQueryObjectui64v(q, GL_QUERY_RESULT, &n);
        c.counted += static_cast<int64_t>(n);
        c.spare.push_back(q);
    }
    c.pending.resize(kept);
}

}  // namespace

namespace Renderer {

bool CountFragments(bool on) {
    FragmentCounting& c = Counting();
    // The driver is asked once, and only when there is a context. Until then the answer is false,
    // and a later call tries again.
    if (!c.checked && EnsureContext()) {
        c.checked = true;
        GLint n = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &n);
        for (GLint i = 0; i < n && !c.supported; ++i) {
            const std::string_view name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            c.supported = name == "GL_ARB_pipeline_statistics_query";
        }
    }
    // Switching off keeps the total and the pending queries, which CountedFragments can still
    // collect.
    c.on = on && c.supported;
    return c.supported;
}

// A running total that is not reset here, so the cost of a stretch of frames is the difference
// between two calls.
int64_t CountedFragments(bool finish) {
    FragmentCounting& c = Counting();
    if (!c.pending.empty() && EnsureContext()) Collect(c, finish);
    return c.counted;
}

}  // namespace Renderer

namespace Detail {

void BeginFragmentCount() {
    FragmentCounting& c = Counting();
    // GL allows one active query per target, so a second begin before the end is ignored.
    if (!c.on || c.running) return;
    // Reclaims finished queries without waiting, so a new name is generated only when no earlier
    // one is free.
    Collect(c, false);
    if (c.spare.empty()) {
        c.spare.push_back(0);
        glGenQueries(1, &c.spare.back());
    }
    c.running = c.spare.back();
    c.spare.pop_back();
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, c.running);
}

void EndFragmentCount() {
    FragmentCounting& c = Counting();
    // Tests `running` rather than `on`, so a query opened before counting was switched off is
    // still closed.
    if (!c.running) return;
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    c.pending.push_back(c.running);
    c.running = 0;
}

// The one instance that the drawing code adds to and FrameStats exposes read-only.
Renderer::Stats& MutableStats() {
    static Renderer::Stats s;
    return s;
}
}  // namespace Detail

}  // namespace Platform::Gl
