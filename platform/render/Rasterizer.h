#pragma once

namespace Platform {

class Camera;
class RenderTexture;

namespace Rasterizer {

// Clears the camera's viewport as its clear flags say, then draws the triangles of every shown
// mesh renderer on a layer the camera sees, within the layer's cull distance, in the main colour
// of the sub-mesh's material: near-plane clipping, perspective divide, viewport mapping and a
// depth test (less or equal) when the target has a depth buffer. Both faces are drawn.
void DrawCamera(const Camera& camera, RenderTexture& target);

}  // namespace Rasterizer
}  // namespace Platform
