#pragma once
#include <cstdint>

namespace Platform {
class Camera;
class RenderTexture;
class Texture2D;
}  // namespace Platform

// Turns cameras into pixels with OpenGL 3.3: shown mesh renderers with their materials' colour,
// emission and main texture, lit by the directional lights and the ambient colour; the
// camera's clear flags, viewport rect, culling mask, per-layer cull distances and clip planes;
// then the debug lines. Game code never calls it: cameras do.
namespace Platform::Gl::Renderer {

// Draws the camera into the target. Without any context the viewport only clears to the
// camera's background (as its clear flags say), and false is returned.
bool DrawCamera(const Camera& camera, RenderTexture& target);

// For a window host: the host's context is current on the main thread from now on, and its
// default framebuffer, of this size, is the screen. Cameras without a target texture then draw
// into it in the frame's render pass, and reading the screen reads it. Call again when the
// drawable size changes, and detach before the context goes.
void AttachScreen(int width, int height);
void DetachScreen();
bool HasScreen();

// What was drawn since the last reset (each frame's render pass starts with one).
struct Stats {
    int drawCalls = 0;
    int64_t triangles = 0;
};
const Stats& FrameStats();
void ResetStats();

}  // namespace Platform::Gl::Renderer
