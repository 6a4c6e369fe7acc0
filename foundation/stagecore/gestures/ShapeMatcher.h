#pragma once
#include <optional>
#include <span>
#include <vector>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "platform/math/Math.h"

namespace Thornquill::StageCore::Input::Shapes {

// Classifies a stroke by the directions of its segments only, never their lengths.
class ShapeMatcher {
public:
    using Points = std::span<const Platform::Vector2>;
    using Directions = std::span<const Platform::Vector2>;

    static constexpr float c_lineAngleThreshold = 60.0f;

    class Line {
    public:
        Line(const Platform::Vector2& start, const Platform::Vector2& end);

        const Platform::Vector2& Start() const { return _start; }
        void SetStart(const Platform::Vector2& value) { _start = value; }
        const Platform::Vector2& End() const { return _end; }
        void SetEnd(const Platform::Vector2& value) { _end = value; }
        float Length() const { return _length; }
        void SetLength(float value) { _length = value; }
        const Platform::Vector2& Direction() const { return _direction; }
        void SetDirection(const Platform::Vector2& value);

        // Strictly less than c_lineAngleThreshold degrees away from targetDirection.
        bool IsSameDirection(const Platform::Vector2& targetDirection) const;
        // The same test against a direction given by its atan2 angle in radians.
        bool IsSameDirectionAngle(float targetAngle) const;
        // Signed angle whose magnitude is the smaller angle between the two directions.
        static float GetAngleDifference(const Platform::Vector2& currentDirection,
                                        const Platform::Vector2& targetDirection);
        // Difference of the two atan2 angles, in degrees; a zero vector counts as 0 degrees.
        static float GetAngle(const Platform::Vector2& vector1, const Platform::Vector2& vector2);

    private:
        Platform::Vector2 _start;
        Platform::Vector2 _end;
        float _length;
        Platform::Vector2 _direction;
        float _directionAngle;  // atan2 of _direction, kept so each comparison needs one atan2
    };

    using Lines = std::span<const Line>;

    virtual ~ShapeMatcher() = default;

    virtual ::Thornquill::StageCore::Input::Shapes::ShapeKind ShapeKind() const = 0;
    virtual bool Matches(Points points) const;
    // The test on the stroke's segments; the detector builds them once for all matchers.
    virtual bool MatchesLines(Lines lines) const = 0;

    // n points give n - 1 segments; a single point gives one segment from itself to itself.
    static std::vector<Line> GetLines(Points points);

    // Share of segments that follow the directions in order, 0 when the last direction is
    // never reached. An absent way is decided by the first segment that fits either way.
    static float MatchPointsWithDirectionsInOrder(Points points, Directions directions,
                                                  std::optional<bool> matchDirectionIsForward);
    static float MatchPointsWithDirectionsInOrder(Points points, Directions directions);
    static float MatchPointsWithDirectionsInOrderAndReverse(Points points, Directions directions);
    static float MatchLinesWithDirectionsInOrder(Lines lines, Directions directions,
                                                 std::optional<bool> matchDirectionIsForward);

    static MatchType Match(Directions directions, int directionIndex, const Line& line,
                           bool matchDirectionIsForward);
    // Backward walks the sequence from its end with each direction negated.
    static std::optional<Platform::Vector2> GetDirection(Directions directions, int directionIndex,
                                                         bool matchDirectionIsForward);
};

}  // namespace Thornquill::StageCore::Input::Shapes
