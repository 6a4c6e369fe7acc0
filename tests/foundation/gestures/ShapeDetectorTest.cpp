/*
 * Checks which shapes are recognised in a stroke, given as a list of points, and the scoring
 * underneath. A table of named strokes goes through ShapeDetector and through each matcher alone,
 * and both must give the same kinds in the same order. The later tests call the static helpers
 * directly: the score of segments against a list of directions, the removal of short segments, and
 * the angle arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/stagecore/gestures/Matchers.h"
#include "foundation/stagecore/gestures/ShapeDetector.h"

using namespace Thornquill::StageCore::Input::Shapes;
using Platform::Vector2;
using K = ShapeKind;

namespace {

// One row of the table. The expected kinds stand in matcher order, because the comparison covers
// the order too.
struct StrokeCase {
    const char* name;
    std::vector<Vector2> points;
    std::vector<ShapeKind> expected;
};

// Joins the kinds into one text, "[]" for none, so that a failure shows shape names.
std::string Names(const std::vector<ShapeKind>& kinds) {
    std::string s = "[";
    for (size_t i = 0; i < kinds.size(); ++i) s += (i ? ", " : "") + std::string(ToString(kinds[i]));
    return s + "]";
}

// With the apex at x = 1 and this height, both sides of the Triangle70 strokes rise at 70 degrees.
// That is too steep to count as a horizontal line, unlike the 53 degrees of the 3-4-5 triangle.
const float c_tan70 = std::tan(70.0f * 3.14159265f / 180.0f);

// A bolt down-left, right-down, down-left; hooks are short segments that point elsewhere.
const std::vector<Vector2> c_bolt = {{0, 0}, {-1, -1}, {1, -1.5f}, {0, -2.5f}};
// Works on its own copy, so c_bolt stays unchanged. The stroke must have at least one point, as
// front() is read; the same holds for back() in WithEndHook.
std::vector<Vector2> WithStartHook(std::vector<Vector2> p) {
    p.insert(p.begin(), p.front() + Vector2(-0.2f, 0));
    return p;
}
std::vector<Vector2> WithEndHook(std::vector<Vector2> p) {
    p.push_back(p.back() + Vector2(0.2f, 0));
    return p;
}

// Needs c_bolt and c_tan70 to be defined above it, as constants in one file are initialised in
// order. The slanted cases sit around a limit near 60 degrees: 53 still follows Right, slightly
// over 60 does not. In this table, Circle is expected for each stroke of four or more points, even
// a straight one.
const StrokeCase c_strokes[] = {
    {"SwipeLeft", {{0.8f, 0.5f}, {0.2f, 0.52f}}, {K::LineLeft, K::HorizontalLine}},
    {"SwipeRight", {{0.2f, 0.5f}, {0.25f, 0.5f}}, {K::LineRight, K::HorizontalLine}},
    {"SwipeUp", {{0.5f, 0.1f}, {0.52f, 0.9f}}, {K::LineUp, K::VerticalLine}},
    {"SwipeDown", {{0.5f, 0.9f}, {0.5f, 0.1f}}, {K::LineDown, K::VerticalLine}},
    {"SwipeLeftThreePoints", {{0.8f, 0.5f}, {0.5f, 0.55f}, {0.2f, 0.5f}}, {K::LineLeft, K::HorizontalLine}},
    {"SwipeLeftFivePointsIsAlsoCircle",
     {{0.9f, 0.5f}, {0.7f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.5f}, {0.1f, 0.5f}},
     {K::LineLeft, K::HorizontalLine, K::Circle}},
    {"Diagonal45", {{0, 0}, {1, 1}}, {K::LineRight, K::LineUp, K::HorizontalLine, K::VerticalLine}},
    {"SixtyDegreesDoesNotFollowRight", {{0, 0}, {0.5f, std::sqrt(3.0f) * 0.5f + 0.001f}},
     {K::LineUp, K::VerticalLine}},
    {"RightThenLeft", {{0, 0}, {1, 0}, {0, 0}}, {}},
    {"Triangle53", {{0, 0}, {3, 4}, {6, 0}}, {K::LineRight, K::HorizontalLine, K::TriangleUp}},
    {"Triangle70", {{0, 0}, {1, c_tan70}, {2, 0}}, {K::TriangleUp}},
    {"Triangle53Backward", {{6, 0}, {3, 4}, {0, 0}}, {K::LineLeft, K::HorizontalLine, K::TriangleUp}},
    {"Triangle70Backward", {{2, 0}, {1, c_tan70}, {0, 0}}, {K::TriangleUp}},
    {"V", {{0, 4}, {3, 0}, {6, 4}}, {K::LineRight, K::HorizontalLine, K::TriangleDown}},
    {"HalfTriangle", {{0, 0}, {3, 4}}, {K::LineRight, K::LineUp, K::HorizontalLine, K::VerticalLine}},
    {"Bolt", c_bolt, {K::Flash, K::Circle}},
    {"BoltWithStartHook", WithStartHook(c_bolt), {K::Flash, K::Circle}},
    {"BoltWithEndHook", WithEndHook(c_bolt), {K::Flash, K::Circle}},
    {"BoltWithBothHooks", WithEndHook(WithStartHook(c_bolt)), {K::Flash, K::Circle}},
    {"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {K::Circle}},
    {"ZeroLengthSegmentPointsRight", {{0.5f, 0.5f}, {0.5f, 0.5f}}, {K::LineRight, K::HorizontalLine}},
    {"SinglePointPointsRight", {{0.5f, 0.5f}}, {K::LineRight, K::HorizontalLine}},
    {"Empty", {}, {}},
};

class StrokeTable : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeTable, DetectsExpectedShapesInMatcherOrder) {
    const auto& c = GetParam();
    ShapeDetector detector;
    EXPECT_EQ(Names(detector.DetectShapes(c.points)), Names(c.expected));

    // Each matcher on its own, from the points, agrees with the detector.
    using namespace Matchers;
    const LineLeftShapeMatcher m0;
    const LineRightShapeMatcher m1;
    const LineDownShapeMatcher m2;
    const LineUpShapeMatcher m3;
    const HorizontalLineShapeMatcher m4;
    const VerticalLineShapeMatcher m5;
    const TriangleUpShapeMatcher m6;
    const TriangleDownShapeMatcher m7;
    const FlashShapeMatcher m8;
    const CircleShapeMatcher m9;
    // The order must match the detector's, since the names are compared as one text. The pointers
    // refer to the locals above and own nothing.
    const ShapeMatcher* all[] = {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9};
    std::vector<ShapeKind> single;
    for (const ShapeMatcher* m : all)
        if (m->Matches(c.points)) single.push_back(m->ShapeKind());
    EXPECT_EQ(Names(single), Names(c.expected));
}

// The lambda names each case after its row. GoogleTest requires such names to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ShapeDetector, StrokeTable, ::testing::ValuesIn(c_strokes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(ShapeMatcher, HooksAloneDefeatTheRawBoltScores) {
    // Without the outlier step the hooked bolts would not be recognised.
    const Vector2 setA[] = {{-0.5f, -0.5f}, {0.75f, -0.5f}, {-0.5f, -0.5f}};
    // Differs from setA only in the middle direction, which rises instead of falling. A hooked
    // bolt has four segments, so a hook that fits no direction leaves at most 3/4 = 0.75, below
    // the 0.8 checked here.
    const Vector2 setB[] = {{-0.5f, -0.5f}, {0.75f, 0.5f}, {-0.5f, -0.5f}};
    for (const auto& stroke : {WithStartHook(c_bolt), WithEndHook(c_bolt)}) {
        EXPECT_LE(ShapeMatcher::MatchPointsWithDirectionsInOrderAndReverse(stroke, setA), 0.8f);
        EXPECT_LE(ShapeMatcher::MatchPointsWithDirectionsInOrderAndReverse(stroke, setB), 0.8f);
    }
}

TEST(ShapeMatcher, RemoveOutliersJoinsAroundShortSegmentsAndKeepsTheLastLongOne) {
    using Matchers::FlashShapeMatcher;
    // Short wiggle in the middle: its neighbours join.
    std::vector<Vector2> wiggle = {{0, 0}, {1, 0}, {1.05f, 0.05f}, {2, 0}, {3, 0}};
    // Of the short segment from (1, 0) to (1.05, 0.05), the start point is dropped and the end
    // point kept.
    std::vector<Vector2> expected = {{0, 0}, {1.05f, 0.05f}, {2, 0}, {3, 0}};
    EXPECT_EQ(FlashShapeMatcher::RemoveOutliers(wiggle), expected);
    // Short segment at the end: the stroke ends where the last long segment ends.
    EXPECT_EQ(FlashShapeMatcher::RemoveOutliers(WithEndHook(c_bolt)), c_bolt);
    // The same rule removes the hook's start point, so the stroke begins at the bolt's own first
    // point again.
    EXPECT_EQ(FlashShapeMatcher::RemoveOutliers(WithStartHook(c_bolt)), c_bolt);
    EXPECT_TRUE(FlashShapeMatcher::RemoveOutliers(std::vector<Vector2>{}).empty());
}

TEST(ShapeMatcher, ScoreCountsUndecidedSegmentsAndNeedsTheLastDirection) {
    const Vector2 right[] = {{1, 0}};
    // Right, right, left: two of three segments follow.
    std::vector<Vector2> p = {{0, 0}, {1, 0}, {2, 0}, {1, 0}};
    EXPECT_FLOAT_EQ(ShapeMatcher::MatchPointsWithDirectionsInOrder(p, right), 2.0f / 3.0f);
    // Either way: a vertical first segment stays undecided but still counts in the denominator.
    std::vector<Vector2> q = {{0, 0}, {0, 1}, {-1, 1}, {-2, 1}};
    // Reversed, the direction Right becomes Left, which the last two of the three segments follow.
    // In the given order, no segment follows Right, so the score is 0.
    EXPECT_FLOAT_EQ(ShapeMatcher::MatchPointsWithDirectionsInOrderAndReverse(q, right), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(ShapeMatcher::MatchPointsWithDirectionsInOrder(q, right), 0.0f);
    // A segment fitting both the current and the next direction stays on the current one.
    const Vector2 two[] = {{1, 0}, {1, 1}};
    std::vector<Vector2> r = {{0, 0}, {1, 0.5f}};
    // The segment rises at about 27 degrees and would fit the second direction too. As it stays on
    // the first, the last direction is never reached and the score is 0.
    EXPECT_FLOAT_EQ(ShapeMatcher::MatchPointsWithDirectionsInOrder(r, two), 0.0f);
}

TEST(ShapeMatcher, DirectionLookupAndAngles) {
    const Vector2 dirs[] = {{1, 0}, {0, 1}, {-1, -1}};
    // With false, the list is read from the back and each direction negated, as for a stroke drawn
    // the other way: index 0 takes (-1, -1) and gives (1, 1). An index past the end gives no value
    // either way.
    EXPECT_EQ(*ShapeMatcher::GetDirection(dirs, 0, false), Vector2(1, 1));
    EXPECT_EQ(*ShapeMatcher::GetDirection(dirs, 2, false), Vector2(-1, 0));
    EXPECT_FALSE(ShapeMatcher::GetDirection(dirs, 3, true));
    EXPECT_FALSE(ShapeMatcher::GetDirection(dirs, 3, false));
    // The first angle minus the second: 0 - (-179.427). Across the seam, 179.427 - (-179.427) =
    // 358.854, and a full turn less gives -1.146.
    EXPECT_NEAR(ShapeMatcher::Line::GetAngleDifference({1, 0}, {-1, -0.01f}), 179.427f, 1e-3f);
    // Across the +-180 seam the result wraps to the small angle, signed.
    EXPECT_NEAR(ShapeMatcher::Line::GetAngleDifference({-1, 0.01f}, {-1, -0.01f}), -1.1459f, 1e-3f);
    EXPECT_NEAR(ShapeMatcher::Line::GetAngle({0, 1}, {1, 0}), -90.0f, 1e-4f);
    ShapeMatcher::Line line({0, 0}, {3, 4});
    EXPECT_FLOAT_EQ(line.Length(), 5.0f);
    EXPECT_TRUE(line.IsSameDirection({1, 0}));
    EXPECT_FALSE(line.IsSameDirection({0, -1}));
    // Replaces the direction of the existing line, so the check against (0, -1) that failed just
    // above now holds.
    line.SetDirection({0, -1});
    EXPECT_TRUE(line.IsSameDirection({0, -1}));
}
