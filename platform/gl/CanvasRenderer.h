#pragma once

namespace Platform {
class Camera;
class RenderTarget;
}  // namespace Platform

// Draws canvas UI for a camera, with the camera's target bound and its scene drawn: its
// screen-space canvases over its viewport, the world-space canvases it sees, and, when it is
// the last camera to draw into the screen, the overlay canvases over the whole screen.
namespace Platform::Gl::CanvasRenderer {

void Draw(const Camera& camera, const float* viewProjection, RenderTarget& target);
// Whether the camera is the one that overlays are drawn with (the last one by depth to draw
// into the screen buffer).
bool DrawsOverlays(const Camera& camera);

}  // namespace Platform::Gl::CanvasRenderer
