/*
 * Tests a moving box against a resting one by growing the resting box by the mover's extents,
 * which shrinks the mover to a point and its path to a line segment. ToLocal brings that segment
 * into the box's own axes, where SegmentMeets clips it axis by axis.
 */
#include "encounters/zones/defensive/SweptContact.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Transform.h"

namespace Zephon::Logic::ActionZones::DefensiveAction::SweptContact {

using Platform::Vector3;

namespace {
// The path in the box's own axes and the box grown by the mover's extents along those axes.
struct LocalPath {
    Vector3 from, to, half;
};

LocalPath ToLocal(const Vector3& halfExtents, const Vector3& from, const Vector3& to, const Platform::Transform& box) {
    const Platform::Quaternion rotation = box.Rotation();
    const Platform::Quaternion inverse = Platform::Inverse(rotation);
    const Vector3 centre = box.Position();
    // A mirrored box has negative scale, which would give negative half sizes and never be hit.
    const Vector3 scale = glm::abs(box.LossyScale());
    LocalPath path{inverse * (from - centre), inverse * (to - centre), scale * 0.5f};
    const Vector3 axes[3] = {rotation * Platform::Vec::Right, rotation * Platform::Vec::Up,
                             rotation * Platform::Vec::Forward};
    // Projects the mover onto each box axis. With extents of 1 and a unit box turned 45 degrees
    // about up, its right axis gets 0.5 + 0.707 + 0.707, about 1.91.
    for (int i = 0; i < 3; ++i)
        path.half[i] += std::abs(axes[i].x) * halfExtents.x + std::abs(axes[i].y) * halfExtents.y +
                        std::abs(axes[i].z) * halfExtents.z;
    return path;
}

bool Inside(const Vector3& p, const Vector3& half) {
    return std::abs(p.x) <= half.x && std::abs(p.y) <= half.y && std::abs(p.z) <= half.z;
}

bool SegmentMeets(const LocalPath& path) {
    float enter = 0.0f, leave = 1.0f;
    const Vector3 delta = path.to - path.from;
    for (int i = 0; i < 3; ++i) {
        // No movement along this axis: dividing would blow up, and the start alone decides. A path
        // of no length thus becomes a plain inside test.
        if (std::abs(delta[i]) < 1e-7f) {
            if (std::abs(path.from[i]) > path.half[i]) return false;
            continue;
        }
        // Going from -3 to 3 with a half size of 1, the path is inside from 1/3 to 2/3.
        float a = (-path.half[i] - path.from[i]) / delta[i];
        float b = (path.half[i] - path.from[i]) / delta[i];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        // Equal values pass, so merely grazing a face or an edge counts as contact.
        if (enter > leave) return false;
    }
    return true;
}
}  // namespace

bool Touches(const Vector3& halfExtents, const Vector3& from, const Vector3& to, const Platform::Transform& box) {
    return SegmentMeets(ToLocal(halfExtents, from, to, box));
}

bool PassedThrough(const Vector3& halfExtents, const Vector3& from, const Vector3& to, const Platform::Transform& box) {
    const LocalPath path = ToLocal(halfExtents, from, to, box);
    return !Inside(path.from, path.half) && !Inside(path.to, path.half) && SegmentMeets(path);
}

}  // namespace Zephon::Logic::ActionZones::DefensiveAction::SweptContact
