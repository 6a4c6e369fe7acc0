#pragma once
#include <vector>

#include "platform/render/Renderer.h"

namespace Platform {

// One point of a camera-facing ribbon: where, how wide, what colour, and u along the ribbon.
struct RibbonPoint {
    Vector3 position{0.0f};
    float width = 1.0f;
    Color color = Color::White();
    float u = 0.0f;
};
struct RibbonVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};
// Two triangles per segment, each point widened across the line toward the eye. Points that are
// not finite, or that repeat the point before, are left out.
void BuildRibbon(const std::vector<RibbonPoint>& points, const Vector3& eye, std::vector<RibbonVertex>& out);

// The widths and colours both ribbons take along their length (start at 0, end at 1).
struct RibbonStyle {
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    float WidthAt(float t) const { return startWidth + (endWidth - startWidth) * t; }
    Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }
};

// A polyline drawn as a camera-facing ribbon with its material: positions in world space or in
// the object's own space, widths and colours from start to end, the main texture stretched once
// along it (times textureScale and the material's main-texture scale).
class LineRenderer : public Renderer {
public:
    static constexpr float MaxWidth = 10000.0f;
    static constexpr int MaxPositions = 100000;

    bool useWorldSpace = true;
    Vector2 textureScale{1.0f, 1.0f};

    int PositionCount() const { return static_cast<int>(_positions.size()); }
    // Refused with an error outside 0..MaxPositions; new positions are at the origin.
    void SetPositionCount(int count);
    Vector3 GetPosition(int index) const;
    // Positions that are not finite, and indices outside the list, are refused with an error.
    void SetPosition(int index, const Vector3& position);
    void SetPositions(const std::vector<Vector3>& positions);
    const std::vector<Vector3>& Positions() const { return _positions; }

    // Widths that are negative, not a number or above MaxWidth are refused with an error.
    float StartWidth() const { return _style.startWidth; }
    float EndWidth() const { return _style.endWidth; }
    void SetStartWidth(float width);
    void SetEndWidth(float width);
    void SetWidth(float start, float end) {
        SetStartWidth(start);
        SetEndWidth(end);
    }
    Color StartColor() const { return _style.startColor; }
    Color EndColor() const { return _style.endColor; }
    void SetStartColor(const Color& c) { _style.startColor = c; }
    void SetEndColor(const Color& c) { _style.endColor = c; }
    void SetColors(const Color& start, const Color& end) {
        _style.startColor = start;
        _style.endColor = end;
    }

    // The ribbon's points in world space, u running 0..1 by length.
    void RibbonPoints(std::vector<RibbonPoint>& out) const;
    Bounds GetBounds() const override;
    void Fields(FieldVisitor& v) override;
    void OnAfterDeserialize() override;

private:
    std::vector<Vector3> _positions;
    RibbonStyle _style;
};

// A ribbon left behind by a moving object: a point wherever it went at least minVertexDistance
// since the last one, each living `time` seconds of game time; width and colour run from the
// start (the object) to the end (the oldest point).
class TrailRenderer : public Renderer {
public:
    static constexpr int MaxPoints = 10000;

    float time = 5.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    RibbonStyle style;

    // Forgets every point.
    void Clear() { _points.clear(); }
    int PositionCount() const { return static_cast<int>(_points.size()); }
    Vector3 GetPosition(int index) const;

    // Records the object's position (when emitting) and drops expired points.
    void Advance(float now);
    // Every shown trail, once per frame before the cameras draw.
    static void AdvanceAll();

    void RibbonPoints(std::vector<RibbonPoint>& out, float now) const;
    Bounds GetBounds() const override;
    void Fields(FieldVisitor& v) override;
    void OnAfterDeserialize() override;

    TrailRenderer();
    ~TrailRenderer() override;

private:
    struct Point {
        Vector3 position;
        float born;
    };
    std::vector<Point> _points;  // oldest first
};

}  // namespace Platform
