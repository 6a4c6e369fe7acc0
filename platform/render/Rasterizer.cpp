#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

namespace Platform::Rasterizer {

namespace {

// Screen positions are snapped to 1/256 pixel so that edge tests are exact integers: two
// triangles sharing an edge then cover each pixel on it exactly once.
constexpr int c_subBits = 8;
constexpr int64_t c_sub = 1 << c_subBits;
constexpr int c_maxPolygon = 16;  // a triangle cut by six planes has at most nine corners

struct Surface {
    int width, height;
    Color32* color;
    float* depth;  // null without a depth buffer
    // The viewport: float for mapping, whole pixels [x0, x1) x [y0, y1) for drawing.
    double vx, vy, vw, vh;
    int x0, y0, x1, y1;
};

// Clip space in double precision: cutting a triangle that reaches far outside the view mixes
// coordinates of very different size, and float loses the part that lies inside.
using ClipVertex = glm::dvec4;

struct ScreenVertex {
    int64_t x, y;  // fixed point
    double z;      // depth 0..1
};

// Inside of the six clip planes of homogeneous clip space (z from -w to w).
double PlaneDistance(const ClipVertex& p, int plane) {
    switch (plane) {
        case 0: return p.x + p.w;
        case 1: return p.w - p.x;
        case 2: return p.y + p.w;
        case 3: return p.w - p.y;
        case 4: return p.z + p.w;  // near
        default: return p.w - p.z;  // far
    }
}

int OutCode(const ClipVertex& p) {
    int code = 0;
    for (int i = 0; i < 6; ++i)
        if (PlaneDistance(p, i) < 0.0) code |= 1 << i;
    return code;
}

// Puts a corner made by cutting along a plane exactly onto it, so that rounding can neither
// leave a gap at the border of the view nor push the corner out again.
void OntoPlane(ClipVertex& p, int plane) {
    switch (plane) {
        case 0: p.x = -p.w; break;
        case 1: p.x = p.w; break;
        case 2: p.y = -p.w; break;
        case 3: p.y = p.w; break;
        case 4: p.z = -p.w; break;
        default: p.z = p.w; break;
    }
}

// Sutherland-Hodgman against the planes the corners leave.
int ClipPolygon(ClipVertex* poly, int count, int planes) {
    ClipVertex scratch[c_maxPolygon];
    for (int plane = 0; plane < 6 && count > 0; ++plane) {
        if (!(planes & (1 << plane))) continue;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& a = poly[i];
            const ClipVertex& b = poly[(i + 1) % count];
            double da = PlaneDistance(a, plane), db = PlaneDistance(b, plane);
            if (da >= 0.0) scratch[n++] = a;
            if ((da >= 0.0) != (db >= 0.0)) {
                double t = da / (da - db);
                ClipVertex cut = a + (b - a) * t;
                OntoPlane(cut, plane);
                scratch[n++] = cut;
            }
        }
        count = n;
        std::copy(scratch, scratch + n, poly);
    }
    return count;
}

bool ToScreen(const Surface& s, const ClipVertex& clip, ScreenVertex& out) {
    if (!(clip.w > 1e-300)) return false;
    double inv = 1.0 / clip.w;
    double sx = s.vx + (clip.x * inv + 1.0) * 0.5 * s.vw;
    double sy = s.vy + (clip.y * inv + 1.0) * 0.5 * s.vh;
    if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
    // A clipped corner lies in the viewport; the margin only absorbs rounding, and the bound
    // keeps the fixed-point edge products far from overflowing.
    sx = std::clamp(sx, s.vx - 1.0, s.vx + s.vw + 1.0);
    sy = std::clamp(sy, s.vy - 1.0, s.vy + s.vh + 1.0);
    out.x = static_cast<int64_t>(std::llround(sx * c_sub));
    out.y = static_cast<int64_t>(std::llround(sy * c_sub));
    out.z = std::clamp(clip.z * inv * 0.5 + 0.5, 0.0, 1.0);
    return true;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct Edge {
    int64_t stepX, stepY, value;  // value at the first pixel centre of the row
    int64_t bias;                  // 1 when a centre exactly on the edge belongs to this triangle
};

Edge MakeEdge(const ScreenVertex& a, const ScreenVertex& b, int64_t px, int64_t py) {
    int64_t dx = b.x - a.x, dy = b.y - a.y;
    Edge e;
    e.stepX = -dy * c_sub;
    e.stepY = dx * c_sub;
    e.value = dx * (py - a.y) - dy * (px - a.x);
    e.bias = (dy < 0 || (dy == 0 && dx > 0)) ? 1 : 0;
    return e;
}

void FillTriangle(const Surface& s, ScreenVertex a, ScreenVertex b, ScreenVertex c, const Color32 fill) {
    int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return;
    if (area < 0) {  // both faces are drawn: turn every triangle counter-clockwise
        std::swap(b, c);
        area = -area;
    }
    const int64_t half = c_sub / 2;
    int64_t minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    int64_t minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    // Pixels whose centre lies in the box, kept inside the viewport.
    int64_t px0 = std::max<int64_t>(s.x0, FloorDiv(minX - half + c_sub - 1, c_sub));
    int64_t px1 = std::min<int64_t>(s.x1, FloorDiv(maxX - half, c_sub) + 1);
    int64_t py0 = std::max<int64_t>(s.y0, FloorDiv(minY - half + c_sub - 1, c_sub));
    int64_t py1 = std::min<int64_t>(s.y1, FloorDiv(maxY - half, c_sub) + 1);
    if (px0 >= px1 || py0 >= py1) return;

    int64_t cx = px0 * c_sub + half, cy = py0 * c_sub + half;
    Edge edges[3] = {MakeEdge(b, c, cx, cy), MakeEdge(c, a, cx, cy), MakeEdge(a, b, cx, cy)};  // weights of a, b, c
    // Depth is linear across the screen: step it per pixel and per row from the weights.
    const double invArea = 1.0 / static_cast<double>(area);
    auto depthAt = [&](int64_t wa, int64_t wb, int64_t wc) {
        return (static_cast<double>(wa) * a.z + static_cast<double>(wb) * b.z + static_cast<double>(wc) * c.z) * invArea;
    };
    const double dzdx = depthAt(edges[0].stepX, edges[1].stepX, edges[2].stepX);
    const int64_t width = px1 - px0;
    for (int64_t y = py0; y < py1; ++y) {
        // The run of pixels inside all three edges, solved exactly instead of testing each pixel.
        int64_t first = 0, last = width;  // [first, last)
        for (const Edge& e : edges) {
            int64_t v = e.value + e.bias;  // inside while v + stepX * k > 0
            if (e.stepX == 0) {
                if (v <= 0) last = 0;
            } else if (e.stepX > 0) {
                first = std::max(first, v > 0 ? int64_t(0) : FloorDiv(-v, e.stepX) + 1);
            } else {
                last = std::min(last, v <= 0 ? int64_t(0) : FloorDiv(v - 1, -e.stepX) + 1);
            }
        }
        if (first < last) {
            size_t row = static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(px0);
            Color32* color = s.color + row;
            double z = depthAt(edges[0].value + edges[0].stepX * first, edges[1].value + edges[1].stepX * first,
                               edges[2].value + edges[2].stepX * first);
            if (s.depth) {
                float* depth = s.depth + row;
                for (int64_t k = first; k < last; ++k, z += dzdx) {
                    float d = static_cast<float>(z);
                    if (d <= depth[k]) {
                        depth[k] = d;
                        color[k] = fill;
                    }
                }
            } else {
                std::fill(color + first, color + last, fill);
            }
        }
        for (Edge& e : edges) e.value += e.stepY;
    }
}

void DrawClipTriangle(const Surface& s, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Color32 color) {
    int ca = OutCode(a), cb = OutCode(b), cc = OutCode(c);
    if (ca & cb & cc) return;  // wholly outside one plane
    ClipVertex poly[c_maxPolygon] = {a, b, c};
    int n = 3;
    if (ca | cb | cc) n = ClipPolygon(poly, n, ca | cb | cc);
    if (n < 3) return;
    ScreenVertex sv[c_maxPolygon];
    for (int i = 0; i < n; ++i)
        if (!ToScreen(s, poly[i], sv[i])) return;
    for (int i = 1; i + 1 < n; ++i) FillTriangle(s, sv[0], sv[i], sv[i + 1], color);
}

// A viewport edge within 0..1; NaN counts as 0, so a broken rect draws nothing.
float ViewportEdge(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

bool Culled(const Camera& camera, const Renderer& r, int layer) {
    float distance = camera.layerCullDistances[static_cast<size_t>(layer)];
    if (!(distance > 0.0f)) return false;
    Bounds b = r.GetBounds();
    Transform* t = camera.GetTransform();
    float along = Dot(b.center - t->Position(), t->Forward());
    return along - Magnitude(b.extents) > distance;
}

void Clear(const Camera& camera, const Surface& s) {
    bool colour = camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor;
    bool depth = colour || camera.clearFlags == CameraClearFlags::Depth;
    Color32 c = ToColor32(camera.backgroundColor);
    for (int y = s.y0; y < s.y1; ++y) {
        size_t row = static_cast<size_t>(y) * static_cast<size_t>(s.width);
        if (colour) std::fill(s.color + row + s.x0, s.color + row + s.x1, c);
        if (depth && s.depth) std::fill(s.depth + row + s.x0, s.depth + row + s.x1, 1.0f);
    }
}

}  // namespace

void DrawCamera(const Camera& camera, RenderTexture& target) {
    Surface s;
    s.width = target.Width();
    s.height = target.Height();
    s.color = target.ColorBuffer().data();
    s.depth = target.HasDepthBuffer() ? target.DepthBuffer().data() : nullptr;
    float fx0 = ViewportEdge(camera.rect.x), fy0 = ViewportEdge(camera.rect.y);
    float fx1 = ViewportEdge(camera.rect.x + camera.rect.width);
    float fy1 = ViewportEdge(camera.rect.y + camera.rect.height);
    s.vx = static_cast<double>(fx0) * s.width;
    s.vy = static_cast<double>(fy0) * s.height;
    s.vw = static_cast<double>(fx1 - fx0) * s.width;
    s.vh = static_cast<double>(fy1 - fy0) * s.height;
    s.x0 = static_cast<int>(std::lround(s.vx));
    s.y0 = static_cast<int>(std::lround(s.vy));
    s.x1 = static_cast<int>(std::lround(s.vx + s.vw));
    s.y1 = static_cast<int>(std::lround(s.vy + s.vh));
    if (s.x0 >= s.x1 || s.y0 >= s.y1) return;
    Clear(camera, s);

    const glm::dmat4 viewProjection =
        glm::dmat4(camera.ProjectionMatrix()) * glm::dmat4(camera.WorldToCameraMatrix());
    static std::vector<ClipVertex> clip;  // reused between draws
    const auto& renderers = Renderer::All();
    for (size_t ri = 0; ri < renderers.size(); ++ri) {
        const Renderer& r = *renderers[ri];
        if (!r.IsShown()) continue;
        int layer = r.GetSceneObject()->Layer();
        if (!camera.cullingMask.Contains(layer) || Culled(camera, r, layer)) continue;
        const Mesh* mesh = r.DrawnMesh();
        if (!mesh || mesh->VertexCount() == 0) continue;

        const glm::dmat4 mvp = viewProjection * glm::dmat4(r.GetTransform()->LocalToWorldMatrix());
        const auto& vertices = mesh->Vertices();
        clip.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) clip[i] = mvp * ClipVertex(glm::dvec3(vertices[i]), 1.0);

        const auto& materials = r.SharedMaterials();
        const int vertexCount = mesh->VertexCount();
        for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
            // Sub-meshes without a material are not drawn.
            if (static_cast<size_t>(sub) >= materials.size() || !materials[static_cast<size_t>(sub)]) continue;
            Color32 color = ToColor32(materials[static_cast<size_t>(sub)]->GetColor());
            const auto& indices = mesh->GetTriangles(sub);
            for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                int ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
                if (ia < 0 || ib < 0 || ic < 0 || ia >= vertexCount || ib >= vertexCount || ic >= vertexCount)
                    continue;  // the vertices shrank after the indices were set
                DrawClipTriangle(s, clip[static_cast<size_t>(ia)], clip[static_cast<size_t>(ib)],
                                 clip[static_cast<size_t>(ic)], color);
            }
        }
    }
}

}  // namespace Platform::Rasterizer
