/*
 * Turns polylines and motion trails into camera-facing triangles. Both renderers describe
 * themselves as world-space RibbonPoints carrying width, colour and u; BuildRibbon() widens such
 * points toward an eye, and GetBounds() measures them. A line's points are set by its callers,
 * while a trail's are gathered by AdvanceAll() from the list that trails join on construction and
 * leave on destruction. Deserialised fields bypass the setters, so OnAfterDeserialize() repairs
 * the styles and cuts an overlong line.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Platform::LineRenderer);
VELKORIA_COMPONENT(Platform::TrailRenderer);

namespace Platform {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool UsableWidth(float width, const char* what) {
    // Written as a test for good values so that NaN, which fails both comparisons, is refused
    // along with infinity.
    if (width >= 0.0f && width <= LineRenderer::MaxWidth) return true;
    Debug::LogError(std::string(what) + ": " + FormatFloat(width) + " is no usable width");
    return false;
}

// Content may hold any numbers: unusable widths fall back to 1.
void SanitiseStyle(RibbonStyle& s, const char* type) {
    if (!UsableWidth(s.startWidth, type)) s.startWidth = 1.0f;
    if (!UsableWidth(s.endWidth, type)) s.endWidth = 1.0f;
}

void StyleFields(FieldVisitor& v, RibbonStyle& s) {
    v("startWidth", s.startWidth);
    v("endWidth", s.endWidth);
    v("startColor", s.startColor);
    v("endColor", s.endColor);
}

// Treats each point as a cube as wide as the ribbon there, because the ribbon may turn any way to
// face the eye: a point at x = 2 with width 1 covers 1.5 to 2.5. Without a finite point, the
// default box stays centred on the fallback.
Bounds BoundsOf(const std::vector<RibbonPoint>& points, const Vector3& fallback) {
    Bounds b;
    b.center = fallback;
    bool any = false;
    Vector3 lo(0.0f), hi(0.0f);
    for (const RibbonPoint& p : points) {
        if (!Finite(p.position)) continue;
        Vector3 half(p.width * 0.5f);
        // The first usable point seeds both corners; growing from zero would stretch the box to
        // the world origin.
        if (!any) {
            lo = p.position - half;
            hi = p.position + half;
            any = true;
        } else {
            lo = glm::min(lo, p.position - half);
            hi = glm::max(hi, p.position + half);
        }
    }
    if (any) b.SetMinMax(lo, hi);
    return b;
}
}  // namespace

// Each kept point becomes a pair of edge vertices, a and b. From the second one on, the pair is
// joined to the previous pair, so neighbouring segments share an edge and leave no gap. Four kept
// points give three segments, or 18 vertices.
void BuildRibbon(const std::vector<RibbonPoint>& points, const Vector3& eye, std::vector<RibbonVertex>& out) {
    out.clear();
    const size_t n = points.size();
    // SIZE_MAX means no point has been kept yet, so there is no previous pair to join to.
    size_t prevKept = SIZE_MAX;
    Vector3 prevA(0.0f), prevB(0.0f);
    Vector2 prevUvA(0.0f), prevUvB(0.0f);
    Color prevColor;
    for (size_t i = 0; i < n; ++i) {
        const RibbonPoint& p = points[i];
        if (!Finite(p.position) || !std::isfinite(p.width)) continue;
        // Compares with the last kept point, not the one at i - 1, so a repeat behind a skipped
        // point is caught too. Normalising a zero difference below would give NaN.
        if (prevKept != SIZE_MAX && p.position == points[prevKept].position) continue;
        // Along the line: toward the next usable point, or from the last one.
        size_t next = i + 1;
        while (next < n && (!Finite(points[next].position) || points[next].position == p.position)) ++next;
        // Adds the unit directions into and out of the point, which bisects the corner whatever
        // the segment lengths: (1,0,0) then (0,1,0) gives (1,1,0). An end point has just one of
        // the two.
        Vector3 along(0.0f);
        if (prevKept != SIZE_MAX) along += glm::normalize(p.position - points[prevKept].position);
        if (next < n) along += glm::normalize(points[next].position - p.position);
        // The two directions cancel where the line doubles straight back, as (1,0,0) and (-1,0,0)
        // do; the outgoing segment alone then decides.
        if (Dot(along, along) < 1e-12f) {
            if (prevKept == SIZE_MAX && next >= n) return;  // a single point draws nothing
            along = next < n ? points[next].position - p.position : p.position - points[prevKept].position;
        }
        // The cross product is perpendicular to both the line and the view direction, which turns
        // the flat of the ribbon to the eye.
        Vector3 side = glm::cross(along, eye - p.position);
        float len = Magnitude(side);
        // Looking straight along the line leaves no sideways direction, so the up axis stands in
        // for the view, and the x axis after it for a vertical line. The negated test also catches
        // a NaN length.
        if (!(len > 1e-12f)) side = glm::cross(along, Vector3(0, 1, 0)), len = Magnitude(side);
        if (!(len > 1e-12f)) side = glm::cross(along, Vector3(1, 0, 0)), len = Magnitude(side);
        // Half the width goes to each side: width 2 and length 4 give a factor of 0.25 and a side
        // of length 1.
        side *= 0.5f * p.width / len;
        Vector3 a = p.position - side, b = p.position + side;
        Vector2 uvA(p.u, 0.0f), uvB(p.u, 1.0f);
        if (prevKept != SIZE_MAX) {
            // Splits the quad along the diagonal from prevA to b, with both triangles wound the
            // same way.
            out.push_back({prevA, prevUvA, prevColor});
            out.push_back({prevB, prevUvB, prevColor});
            out.push_back({b, uvB, p.color});
            out.push_back({prevA, prevUvA, prevColor});
            out.push_back({b, uvB, p.color});
            out.push_back({a, uvA, p.color});
        }
        prevKept = i;
        prevA = a;
        prevB = b;
        prevUvA = uvA;
        prevUvB = uvB;
        prevColor = p.color;
    }
}

// ---- line renderer

void LineRenderer::SetPositionCount(int count) {
    if (count < 0 || count > MaxPositions) {
        Debug::LogError("LineRenderer.positionCount: " + std::to_string(count) + " is out of range");
        return;
    }
    // Shrinking drops positions from the end, and the remaining ones keep their values.
    _positions.resize(static_cast<size_t>(count), Vector3(0.0f));
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        Debug::LogError("LineRenderer.GetPosition: index " + std::to_string(index) + " is out of range");
        return Vector3(0.0f);
    }
    return _positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) {
        Debug::LogError("LineRenderer.SetPosition: index " + std::to_string(index) + " is out of range");
        return;
    }
    if (!Finite(position)) {
        Debug::LogError("LineRenderer.SetPosition: the position is not a number");
        return;
    }
    _positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
    if (positions.size() > static_cast<size_t>(MaxPositions)) {
        Debug::LogError("LineRenderer.SetPositions: " + std::to_string(positions.size()) + " positions is too many");
        return;
    }
    // The whole list is checked before the assignment, so a refused list leaves the old positions
    // untouched.
    for (const Vector3& p : positions)
        if (!Finite(p)) {
            Debug::LogError("LineRenderer.SetPositions: a position is not a number");
            return;
        }
    _positions = positions;
}

void LineRenderer::SetStartWidth(float width) {
    if (UsableWidth(width, "LineRenderer.startWidth")) _style.startWidth = width;
}
void LineRenderer::SetEndWidth(float width) {
    if (UsableWidth(width, "LineRenderer.endWidth")) _style.endWidth = width;
}

void LineRenderer::RibbonPoints(std::vector<RibbonPoint>& out) const {
    out.clear();
    const size_t n = _positions.size();
    if (n == 0) return;
    Matrix4x4 toWorld = useWorldSpace || !GetTransform() ? Matrix4x4(1.0f) : GetTransform()->LocalToWorldMatrix();
    float total = 0.0f;
    // The total is needed before any fraction can be formed, hence two passes. Points at x = 0, 1
    // and 4 get t = 0, 0.25 and 1. Lengths are taken in stored coordinates, before the transform.
    for (size_t i = 1; i < n; ++i) total += Distance(_positions[i], _positions[i - 1]);
    float walked = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) walked += Distance(_positions[i], _positions[i - 1]);
        // When all points coincide there is no length to divide by, so t follows the index
        // instead; a lone point gets 0.
        float t = total > 0.0f ? walked / total : (n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f);
        out.push_back({MultiplyPoint3x4(toWorld, _positions[i]), _style.WidthAt(t), _style.ColorAt(t), t});
    }
}

Bounds LineRenderer::GetBounds() const {
    // Kept between calls to reuse its memory, one per thread; RibbonPoints() clears it first.
    static thread_local std::vector<RibbonPoint> points;
    RibbonPoints(points);
    return BoundsOf(points, GetTransform() ? GetTransform()->Position() : Vector3(0.0f));
}

void LineRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("positions", _positions);
    v("useWorldSpace", useWorldSpace);
    v("textureScale", textureScale);
    StyleFields(v, _style);
}

void LineRenderer::OnAfterDeserialize() {
    SanitiseStyle(_style, "LineRenderer");
    if (_positions.size() > static_cast<size_t>(MaxPositions)) _positions.resize(static_cast<size_t>(MaxPositions));
}

// ---- trail renderer

namespace {
std::vector<TrailRenderer*>& Trails() {
    static std::vector<TrailRenderer*> all;
    return all;
}
}  // namespace

TrailRenderer::TrailRenderer() { Trails().push_back(this); }
TrailRenderer::~TrailRenderer() {
    auto& all = Trails();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vector3(0.0f);
    return _points[static_cast<size_t>(index)].position;
}

void TrailRenderer::Advance(float now) {
    // A negative or non-finite time counts as zero life, so points expire as soon as the clock
    // moves on.
    const float life = std::isfinite(time) ? std::max(time, 0.0f) : 0.0f;
    // Points are stored oldest first, so the expired ones form a prefix and the scan stops at the
    // first live one. With time 5 at now = 12, a point born at 6 goes and one born at 7 stays.
    size_t expired = 0;
    while (expired < _points.size() && now - _points[expired].born > life) ++expired;
    _points.erase(_points.begin(), _points.begin() + static_cast<long>(expired));
    // Comes after the expiry step so that a hidden or paused trail still fades away.
    if (!emitting || !IsShown()) return;
    Vector3 here = GetTransform()->Position();
    if (!Finite(here)) return;
    const float step = std::isfinite(minVertexDistance) ? std::max(minVertexDistance, 0.0f) : 0.0f;
    // The small floor keeps a resting object from adding a point every frame when
    // minVertexDistance is 0.
    if (!_points.empty() && Distance(_points.back().position, here) < std::max(step, 1e-6f)) return;
    // At the limit the oldest point makes room, so the trail shortens at its tail.
    if (_points.size() >= static_cast<size_t>(MaxPoints)) _points.erase(_points.begin());
    _points.push_back({here, now});
}

void TrailRenderer::AdvanceAll() {
    const float now = Time::TimeSinceStart();
    for (TrailRenderer* t : Trails())
        if (t->IsAlive()) t->Advance(now);
}

void TrailRenderer::RibbonPoints(std::vector<RibbonPoint>& out, float now) const {
    out.clear();
    // The life divides the age below, so it must stay above zero.
    const float life = time > 0.0f && std::isfinite(time) ? time : 1e-6f;
    // Newest first: the start of the ribbon is at the object, whose current place leads it.
    auto add = [&](const Vector3& p, float age) {
        // Position along the trail is by age, not by length as for a line: with time 5, a point 2
        // seconds old gets t = 0.4. The clamp covers points past their life that Advance() has yet
        // to drop.
        float t = std::clamp(age / life, 0.0f, 1.0f);
        out.push_back({p, style.WidthAt(t), style.ColorAt(t), t});
    };
    // Bridges the gap between the last recorded point and an object that has not yet moved far
    // enough to record another. A trail that stops emitting no longer follows its object.
    if (emitting && GetTransform() && (!_points.empty())) add(GetTransform()->Position(), 0.0f);
    // Testing before decrementing lets the unsigned index reach 0 without wrapping, and an empty
    // trail adds nothing.
    for (size_t i = _points.size(); i-- > 0;) add(_points[i].position, now - _points[i].born);
}

Bounds TrailRenderer::GetBounds() const {
    static thread_local std::vector<RibbonPoint> points;
    RibbonPoints(points, Time::TimeSinceStart());
    return BoundsOf(points, GetTransform() ? GetTransform()->Position() : Vector3(0.0f));
}

void TrailRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("time", time);
    v("minVertexDistance", minVertexDistance);
    v("emitting", emitting);
    StyleFields(v, style);
}

// Only the widths need repair here; Advance() and RibbonPoints() guard against unusable times
// themselves.
void TrailRenderer::OnAfterDeserialize() { SanitiseStyle(style, "TrailRenderer"); }

}  // namespace Platform
