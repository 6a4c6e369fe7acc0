#pragma once

// Draws what the immediate-mode gui recorded in the frame's gui pass (boxes, labels, buttons,
// sliders) over the screen, in recording order. Its text is set by the shared text engine with
// the faces and sizes the gui measures with, and drawn from the engine's glyph atlases (the
// canvas's and the world texts' too). A window host calls it after the frame, before showing it.
namespace Platform::Gl::GuiRenderer {

// Draws into the host's default framebuffer; nothing without an attached screen. False when
// there was nothing it could draw with (no shader program).
bool Draw();
// The same into a framebuffer object of that size (captures); a current context is the caller's.
bool DrawInto(unsigned framebuffer, int width, int height);

// Draw calls and glyph quads of the last Draw.
struct Stats {
    int drawCalls = 0;
    int glyphs = 0;
};
const Stats& LastStats();

}  // namespace Platform::Gl::GuiRenderer
