/*
 * Scores how well a stroke follows a sequence of directions. GetLines cuts the points into
 * segments that carry their own angle, and Walk takes them in stroke order while an index moves
 * along the directions. The score is the share of segments that fit, or 0 if the last direction
 * was never reached. Matches hands the segments to the concrete matcher's MatchesLines, which
 * calls back into this scoring when its shape is defined by directions.
 */
#include "foundation/stagecore/gestures/ShapeMatcher.h"

#include <cmath>

namespace Thornquill::StageCore::Input::Shapes {

using Platform::Vector2;

namespace {
constexpr float c_radToDeg = 57.29578f;

float AngleOf(const Vector2& v) { return std::atan2(v.y, v.x); }

// Both angles are in radians within one turn, the result in degrees. Differences over 180 are
// wrapped: 170 to -170 degrees gives 340, then -20. The sign does not tell which way to turn, as
// the same pair swapped also gives -20.
float DifferenceFromAngles(float currentAngle, float targetAngle) {
    float a = std::fabs((targetAngle - currentAngle) * c_radToDeg);
    return a > 180.0f ? a - 360.0f : a;
}
}  // namespace

const char* ToString(ShapeKind kind) {
    // There is no default case, so a value outside the enum reaches the return after the switch.
    switch (kind) {
        case ShapeKind::HorizontalLine: return "HorizontalLine";
        case ShapeKind::VerticalLine: return "VerticalLine";
        case ShapeKind::TriangleUp: return "TriangleUp";
        case ShapeKind::TriangleDown: return "TriangleDown";
        case ShapeKind::Flash: return "Flash";
        case ShapeKind::Circle: return "Circle";
        case ShapeKind::LineLeft: return "LineLeft";
        case ShapeKind::LineRight: return "LineRight";
        case ShapeKind::LineUp: return "LineUp";
        case ShapeKind::LineDown: return "LineDown";
    }
    return "";
}

ShapeMatcher::Line::Line(const Vector2& start, const Vector2& end)
    : _start(start), _end(end), _length(Platform::Magnitude(end - start)) {
    SetDirection(Platform::Normalized(end - start));
}

// Direction and cached angle must change together, because the comparisons read only the angle.
// Start, end and length stay as they were.
void ShapeMatcher::Line::SetDirection(const Vector2& value) {
    _direction = value;
    _directionAngle = AngleOf(value);
}

bool ShapeMatcher::Line::IsSameDirection(const Vector2& targetDirection) const {
    return IsSameDirectionAngle(AngleOf(targetDirection));
}

// The threshold is in degrees and exclusive. The absolute value is needed because a wrapped
// difference is negative and would otherwise pass however large it was.
bool ShapeMatcher::Line::IsSameDirectionAngle(float targetAngle) const {
    return std::fabs(DifferenceFromAngles(_directionAngle, targetAngle)) < c_lineAngleThreshold;
}

float ShapeMatcher::Line::GetAngleDifference(const Vector2& currentDirection, const Vector2& targetDirection) {
    return DifferenceFromAngles(AngleOf(currentDirection), AngleOf(targetDirection));
}

// Unlike GetAngleDifference this is signed and not wrapped: from 170 to -170 degrees it gives
// -340.
float ShapeMatcher::Line::GetAngle(const Vector2& vector1, const Vector2& vector2) {
    return (AngleOf(vector2) - AngleOf(vector1)) * c_radToDeg;
}

std::vector<ShapeMatcher::Line> ShapeMatcher::GetLines(Points points) {
    std::vector<Line> lines;
    // This return also protects the reserve below, where size() - 1 would wrap around for an empty
    // stroke.
    if (points.empty()) return lines;
    if (points.size() == 1) {
        lines.emplace_back(points[0], points[0]);
        return lines;
    }
    lines.reserve(points.size() - 1);
    for (size_t i = 0; i + 1 < points.size(); ++i) lines.emplace_back(points[i], points[i + 1]);
    return lines;
}

std::optional<Vector2> ShapeMatcher::GetDirection(Directions directions, int directionIndex,
                                                  bool matchDirectionIsForward) {
    int count = static_cast<int>(directions.size());
    // Backward means the last direction comes first and each is negated: {right, up} is read as
    // down, then left.
    int i = matchDirectionIsForward ? directionIndex : count - 1 - directionIndex;
    if (i < 0 || i >= count) return std::nullopt;
    return matchDirectionIsForward ? directions[i] : -directions[i];
}

// The current direction is tried first, so a segment that fits both does not move on. The caller
// advances the index, and past the last direction GetDirection returns nothing, which rules out
// Next.
MatchType ShapeMatcher::Match(Directions directions, int directionIndex, const Line& line,
                              bool matchDirectionIsForward) {
    auto current = GetDirection(directions, directionIndex, matchDirectionIsForward);
    if (current && line.IsSameDirection(*current)) return MatchType::Normal;
    auto next = GetDirection(directions, directionIndex + 1, matchDirectionIsForward);
    if (next && line.IsSameDirection(*next)) return MatchType::Next;
    return MatchType::None;
}

namespace {
// The walk of a stroke's segments over a direction sequence; match(line, index, forward) is
// Match() in one of its two forms.
template <class MatchFn>
float Walk(ShapeMatcher::Lines lines, size_t directionCount, std::optional<bool> forward, MatchFn match) {
    if (lines.empty()) return 0.0f;
    int count = 0;
    int index = 0;
    for (const ShapeMatcher::Line& line : lines) {
        // Until the drawing direction is known, only the first direction of either reading counts,
        // forward before backward. The first fit settles it for the rest of the stroke.
        if (forward) {
            MatchType r = match(line, index, *forward);
            if (r == MatchType::Normal) {
                ++count;
            } else if (r == MatchType::Next) {
                // The index moves by at most one per segment, so no direction can be skipped, and
                // it never goes back. A segment that fits neither direction lowers the score
                // without ending the walk.
                ++count;
                ++index;
            }
        } else if (match(line, index, true) == MatchType::Normal) {
            forward = true;
            ++count;
        } else if (match(line, index, false) == MatchType::Normal) {
            forward = false;
            ++count;
        }
    }
    // For up-right then down-right, a stroke with only up-right segments stops at index 0 and
    // scores 0. With two up-right, one stray and one down-right segment the index reaches 1 and
    // the score is 3/4.
    if (static_cast<size_t>(index + 1) < directionCount) return 0.0f;
    return static_cast<float>(count) / static_cast<float>(lines.size());
}
}  // namespace

float ShapeMatcher::MatchLinesWithDirectionsInOrder(Lines lines, Directions directions,
                                                    std::optional<bool> matchDirectionIsForward) {
    const size_t n = directions.size();
    constexpr size_t c_maxCached = 8;
    // The angle table below has room for 8 directions, so longer sequences must take this path.
    if (n > c_maxCached) {
        return Walk(lines, n, matchDirectionIsForward, [directions](const Line& line, int index, bool forward) {
            return Match(directions, index, line, forward);
        });
    }
    // Each direction's angle is taken once per call rather than once per comparison; the
    // outcome is the same as Match() over GetDirection().
    float angles[2][c_maxCached];  // [0] backward, [1] forward
    for (size_t i = 0; i < n; ++i) {
        angles[1][i] = AngleOf(directions[i]);
        angles[0][i] = AngleOf(-directions[n - 1 - i]);
    }
    // This repeats the order of tests in Match, current before next, so a change to either must be
    // made in both.
    return Walk(lines, n, matchDirectionIsForward, [&angles, n](const Line& line, int index, bool forward) {
        const float* a = angles[forward ? 1 : 0];
        auto i = static_cast<size_t>(index);
        if (i < n && line.IsSameDirectionAngle(a[i])) return MatchType::Normal;
        if (i + 1 < n && line.IsSameDirectionAngle(a[i + 1])) return MatchType::Next;
        return MatchType::None;
    });
}

float ShapeMatcher::MatchPointsWithDirectionsInOrder(Points points, Directions directions,
                                                     std::optional<bool> matchDirectionIsForward) {
    return MatchLinesWithDirectionsInOrder(GetLines(points), directions, matchDirectionIsForward);
}

float ShapeMatcher::MatchPointsWithDirectionsInOrder(Points points, Directions directions) {
    return MatchPointsWithDirectionsInOrder(points, directions, true);
}

// An unset direction lets the first fitting segment choose the reading.
float ShapeMatcher::MatchPointsWithDirectionsInOrderAndReverse(Points points, Directions directions) {
    return MatchPointsWithDirectionsInOrder(points, directions, std::nullopt);
}

// To try several matchers on one stroke, call GetLines once and MatchesLines on each, as
// ShapeDetector does; this splits the points on every call.
bool ShapeMatcher::Matches(Points points) const { return MatchesLines(GetLines(points)); }

}  // namespace Thornquill::StageCore::Input::Shapes
