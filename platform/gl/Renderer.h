#pragma once
#include <cstdint>

#include "platform/math/Math.h"

namespace Platform {
class Camera;
class RenderTarget;
class Texture;
}  // namespace Platform

// Turns cameras into pixels with OpenGL 3.3: shown mesh renderers with their materials' colour,
// emission and main texture, lit by the directional lights and the ambient colour; the
// camera's clear flags, viewport rect, culling mask, per-layer cull distances and clip planes;
// then the debug lines. Game code never calls it: cameras do.
namespace Platform::Gl::Renderer {

// Draws the camera into the target. Without any context the viewport only clears to the
// camera's background (as its clear flags say), and false is returned.
bool DrawCamera(const Camera& camera, RenderTarget& target);

// For a window host: the host's context is current on the main thread from now on, and its
// framebuffer (the default one unless told), of this size, shows the screen. The screen's
// resolution follows that size until the game sets one. Cameras without a target texture then
// draw in the frame's render pass into the window's framebuffer or, at another resolution,
// into an internal one of that size; reading the screen reads what they drew. Call again when
// the drawable size changes, and detach before the context goes.
void AttachScreen(int width, int height, unsigned framebuffer = 0);
void DetachScreen();
bool HasScreen();
unsigned WindowFramebuffer();
// The part of the window the screen shows in, in pixels from its bottom left: all of it
// unless the game's resolution has another aspect.
Rect ShownScreenArea();
// Shows what cameras drew at the game's resolution in the window, scaled to fit (letterboxed,
// the bars black); nothing to do when the screen is the window's own size. A host calls it
// after the frame's render pass, before drawing its overlays and swapping.
void PresentScreen();
// After the swap: the screen's buffers to be cleared to black, so a frame that no camera draws
// shows black rather than an old frame. The clear is done before the buffer is next drawn or
// read, and left out where the first camera clears the whole of it anyway.
void ClearScreen();

// Multisampling of what cameras draw into the window's screen, with this many samples (at
// most what the driver offers; below 2, none), resolved before the picture is shown or read.
// Off until the host asks for it, and left out while the quality settings are low, as glow is.
void SetMultisampling(int samples);
// The samples of a screen pixel as last drawn: 0 without multisampling.
int ScreenSamples();

// Glow: the bright parts of what cameras draw into the window's screen (emissive materials,
// additive effects) bloom, blurred at a quarter of the resolution and added back before the camera's
// canvases. Off until the host asks for it, and left out while the quality settings are low
// (textures at a quarter of their size or less).
void SetGlow(bool on);
bool GlowShown();

// What was drawn since the last reset (each frame's render pass starts with one).
struct Stats {
    int drawCalls = 0;
    int64_t triangles = 0;
};
const Stats& FrameStats();
void ResetStats();

// Counting of fragment-shader invocations, by a query around each camera's draw: off until
// asked. True when the driver can count them.
bool CountFragments(bool on);
// The invocations counted so far. Results still on their way are left for a later call, or
// waited for when `finish`.
int64_t CountedFragments(bool finish = false);

}  // namespace Platform::Gl::Renderer
