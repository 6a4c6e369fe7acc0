/*
 * Collects debug lines in one process-wide list: DrawLine appends, Current exposes the list for
 * drawing, and EndFrame prunes it after the render pass.
 */
#include "platform/render/DebugLines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Debug.h"
#include "platform/math/ProcessState.h"
#include "platform/runtime/Time.h"

namespace Platform {

namespace {
struct LineState {
    std::vector<DebugLines::Line> lines;
};
LineState& S() {
    static LineState s;
    return s;
}
VELKORIA_PROCESS_STATE("Platform.DebugLines", [] { S().lines.clear(); });

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration, bool depthTest) {
    if (!Finite(start) || !Finite(end)) return;
    // Zero, negative and NaN durations all mean one frame.
    bool oneFrame = !(duration > 0.0f);
    // The cap keeps the end time finite even for an infinite duration.
    float until = oneFrame ? 0.0f : Time::TimeSinceStart() + std::min(duration, 1e30f);
    S().lines.push_back(DebugLines::Line{start, end, color, until, oneFrame, depthTest});
}

void Debug::DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float duration, bool depthTest) {
    DrawLine(start, start + direction, color, duration, depthTest);
}

namespace DebugLines {

const std::vector<Line>& Current() { return S().lines; }

void EndFrame() {
    auto& lines = S().lines;
    if (lines.empty()) return;
    float now = Time::TimeSinceStart();
    // A line drawn at time 10 for 2 seconds survives each pass until the clock reaches 12.
    // One-frame lines go whatever the clock says.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [now](const Line& l) { return l.oneFrame || l.until <= now; }),
                lines.end());
}

}  // namespace DebugLines
}  // namespace Platform
