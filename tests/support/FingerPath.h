#pragma once
// A finger dragged along a polyline at an even pace: one point per frame, pressed at the first
// corner and lifted at the last, shaken by the caller's jitter (in pixels).
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/testing/World.h"

namespace FingerPath {

// The screen points of the drag, frames + 1 of them; jitter gives each its offset in pixels.
inline std::vector<Platform::Vector2> Along(const std::vector<Platform::Vector2>& viewportCorners, int frames,
                                            const std::function<Platform::Vector2()>& jitter) {
    std::vector<Platform::Vector2> path;
    if (viewportCorners.empty()) return path;
    float total = 0.0f;
    for (size_t i = 1; i < viewportCorners.size(); ++i) total += glm::distance(viewportCorners[i - 1], viewportCorners[i]);
    for (int f = 0; f <= frames; ++f) {
        float along = total * static_cast<float>(f) / static_cast<float>(std::max(1, frames));
        Platform::Vector2 p = viewportCorners[0];
        for (size_t i = 1; i < viewportCorners.size(); ++i) {
            const float segment = glm::distance(viewportCorners[i - 1], viewportCorners[i]);
            p = glm::mix(viewportCorners[i - 1], viewportCorners[i], segment > 0 ? std::min(1.0f, along / segment) : 1.0f);
            if (along <= segment || i + 1 == viewportCorners.size()) break;
            along -= segment;
        }
        path.push_back(Platform::Testing::World::ViewportToScreen(p) + jitter());
    }
    return path;
}

// Queues the drag on the world's touch source, starting with the next frame; returns its frames.
inline int Queue(Platform::Testing::World& w, const std::vector<Platform::Vector2>& screenPath) {
    if (screenPath.empty()) return 0;
    auto& input = w.Input();
    const int finger = input.FreeFingerId();
    input.TouchDown(screenPath[0], finger, 0);
    for (size_t i = 1; i < screenPath.size(); ++i) input.TouchMove(screenPath[i], finger, static_cast<int>(i));
    input.TouchUp(finger, static_cast<int>(screenPath.size()) - 1);
    return static_cast<int>(screenPath.size());
}

}  // namespace FingerPath
