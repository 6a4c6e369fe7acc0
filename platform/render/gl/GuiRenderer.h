#pragma once

// Draws what the immediate-mode GUI recorded in the frame's GUI pass (boxes, labels, buttons,
// sliders) over the screen, in recording order, with the DejaVu faces and sizes that the GUI
// measures its text with. A window host calls it after the frame, before showing it.
namespace Platform::Gl::GuiRenderer {

// Draws into the host's default framebuffer; nothing without an attached screen. False when
// there was nothing it could draw with (no shader program).
bool Draw();

// Draw calls and glyph quads of the last Draw.
struct Stats {
    int drawCalls = 0;
    int glyphs = 0;
};
const Stats& LastStats();

}  // namespace Platform::Gl::GuiRenderer
