/*
 * Decides for each shape whether a stroke's segments draw it. All but the circle score the
 * segments with MatchLinesWithDirectionsInOrder against the direction tables below, then compare
 * that score, the share of segments that fit, with a limit. The comparison is by angle, so the
 * lengths of the table vectors play no part. Passing true demands the drawn direction, while
 * std::nullopt also accepts the same path drawn from its other end.
 */
#include "foundation/stagecore/gestures/Matchers.h"

#include "foundation/stagecore/math/MathfExtensions.h"

namespace Thornquill::StageCore::Input::Shapes::Matchers {

using Platform::Vector2;
using Kind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;

namespace {
constexpr Vector2 c_left[] = {{-1.0f, 0.0f}};
constexpr Vector2 c_right[] = {{1.0f, 0.0f}};
constexpr Vector2 c_down[] = {{0.0f, -1.0f}};
constexpr Vector2 c_up[] = {{0.0f, 1.0f}};
// Read backward, the table is reversed and negated to {-0.5, 0.5}, {-0.5, -0.5}. That is still up
// and then down, so one table serves both drawing directions.
constexpr Vector2 c_triangleUp[] = {{0.5f, 0.5f}, {0.5f, -0.5f}};
constexpr Vector2 c_triangleDown[] = {{0.5f, -0.5f}, {0.5f, 0.5f}};
constexpr Vector2 c_flashA[] = {{-0.5f, -0.5f}, {0.75f, -0.5f}, {-0.5f, -0.5f}};
constexpr Vector2 c_flashB[] = {{-0.5f, -0.5f}, {0.75f, 0.5f}, {-0.5f, -0.5f}};
// The comparison is strict: 6 fitting segments of 7 give 0.857 and pass, 5 of 6 give 0.833 and
// fail. A stroke of fewer than 7 segments must therefore fit completely.
constexpr float c_triangleThreshold = 0.85f;
constexpr float c_flashThreshold = 0.8f;

bool IsWholeMatch(float score) { return Thornquill::StageCore::MathfExtensions::IsEqual(score, 1.0f); }
}  // namespace

Kind LineLeftShapeMatcher::ShapeKind() const { return Kind::LineLeft; }
bool LineLeftShapeMatcher::MatchesLines(Lines lines) const {
    return IsWholeMatch(MatchLinesWithDirectionsInOrder(lines, c_left, true));
}

Kind LineRightShapeMatcher::ShapeKind() const { return Kind::LineRight; }
bool LineRightShapeMatcher::MatchesLines(Lines lines) const {
    return IsWholeMatch(MatchLinesWithDirectionsInOrder(lines, c_right, true));
}

Kind LineDownShapeMatcher::ShapeKind() const { return Kind::LineDown; }
bool LineDownShapeMatcher::MatchesLines(Lines lines) const {
    return IsWholeMatch(MatchLinesWithDirectionsInOrder(lines, c_down, true));
}

Kind LineUpShapeMatcher::ShapeKind() const { return Kind::LineUp; }
bool LineUpShapeMatcher::MatchesLines(Lines lines) const {
    return IsWholeMatch(MatchLinesWithDirectionsInOrder(lines, c_up, true));
}

Kind HorizontalLineShapeMatcher::ShapeKind() const { return Kind::HorizontalLine; }
bool HorizontalLineShapeMatcher::MatchesLines(Lines lines) const {
    // The first segment that fits picks right or left and the rest must keep to it, so going right
    // and then back left scores 1/2 and is refused.
    return IsWholeMatch(MatchLinesWithDirectionsInOrder(lines, c_right, std::nullopt));
}

Kind VerticalLineShapeMatcher::ShapeKind() const { return Kind::VerticalLine; }
bool VerticalLineShapeMatcher::MatchesLines(Lines lines) const {
    return IsWholeMatch(MatchLinesWithDirectionsInOrder(lines, c_up, std::nullopt));
}

Kind TriangleUpShapeMatcher::ShapeKind() const { return Kind::TriangleUp; }
bool TriangleUpShapeMatcher::MatchesLines(Lines lines) const {
    return MatchLinesWithDirectionsInOrder(lines, c_triangleUp, std::nullopt) > c_triangleThreshold;
}

Kind TriangleDownShapeMatcher::ShapeKind() const { return Kind::TriangleDown; }
bool TriangleDownShapeMatcher::MatchesLines(Lines lines) const {
    return MatchLinesWithDirectionsInOrder(lines, c_triangleDown, std::nullopt) > c_triangleThreshold;
}

Kind CircleShapeMatcher::ShapeKind() const { return Kind::Circle; }
// More than 3 points: 4 points are the fewest that make 3 segments (one point makes one).
bool CircleShapeMatcher::MatchesLines(Lines lines) const { return lines.size() >= 3; }

Kind FlashShapeMatcher::ShapeKind() const { return Kind::Flash; }

bool FlashShapeMatcher::MatchesLines(Lines lines) const {
    if (MatchLinesWithDirectionsInOrder(lines, c_flashA, std::nullopt) > c_flashThreshold) return true;
    if (MatchLinesWithDirectionsInOrder(lines, c_flashB, std::nullopt) > c_flashThreshold) return true;
    // Three fitting segments and a stray hook score 3/4 = 0.75 and miss the limit. With lengths 9,
    // 9, 9 and 1 the hook is dropped here and the remaining three score 1.
    std::vector<Line> cleaned = GetLines(RemoveOutliers(lines));
    if (MatchLinesWithDirectionsInOrder(cleaned, c_flashA, std::nullopt) > c_flashThreshold) return true;
    return MatchLinesWithDirectionsInOrder(cleaned, c_flashB, std::nullopt) > c_flashThreshold;
}

// A single point comes back as two equal points, since GetLines makes one zero-length segment of
// it.
std::vector<Vector2> FlashShapeMatcher::RemoveOutliers(Points points) { return RemoveOutliers(GetLines(points)); }

std::vector<Vector2> FlashShapeMatcher::RemoveOutliers(Lines lines) {
    std::vector<Vector2> result;
    // No segments: no average length to compare against, and nothing to clean.
    if (lines.empty()) return result;
    float total = 0.0f;
    for (const Line& line : lines) total += line.Length();
    // Lengths 10, 1 and 10 average 7, so the limit is about 2.33 and the middle segment goes. If
    // all lengths are 0 the limit is 0 too, and the strict test below keeps them all.
    float threshold = total / static_cast<float>(lines.size()) / 3.0f;

    result.reserve(lines.size() + 1);
    const Line* lastKept = nullptr;
    for (const Line& line : lines) {
        if (line.Length() < threshold) continue;
        result.push_back(line.Start());
        lastKept = &line;
    }
    if (lastKept) result.push_back(lastKept->End());
    return result;
}

}  // namespace Thornquill::StageCore::Input::Shapes::Matchers
