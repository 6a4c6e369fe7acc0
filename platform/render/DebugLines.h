#pragma once
#include <vector>

#include "platform/math/Math.h"

namespace Platform::DebugLines {

struct Line {
    Vector3 start, end;
    Color color;
    float until;  // game time; lines of one frame are dropped after the next render pass
    bool oneFrame;
    bool depthTest;
};

// The lines of the running engine (a new engine starts without any).
const std::vector<Line>& Current();
// After the frame's render pass: drops the lines of one frame and those whose time is up.
void EndFrame();

}  // namespace Platform::DebugLines
