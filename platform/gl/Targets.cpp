// Where cameras draw: render textures' framebuffers, and the screen of a window host (the
// window itself, or an internal framebuffer at the game's resolution shown letterboxed).
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/gl/Context.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Internal.h"
#include "platform/gl/Renderer.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/RenderTarget.h"

namespace Platform::Gl {

namespace {

using Detail::SettleScreenClear;
using Detail::Trash;

void ReadBound(int width, int height, std::vector<Color32>& out) {
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

void ReadBoundDepth(int width, int height, std::vector<float>& out) {
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, out.data());
}

// A render texture's framebuffer object: a colour texture and, with depth bits, a depth one.
struct GpuTarget : GpuRenderTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool complete = true;
    ~GpuTarget() override {
        Trash().framebuffers.push_back(framebuffer);
        Trash().textures.insert(Trash().textures.end(), {color, depth});
    }
    void ReadColor(std::vector<Color32>& out) override {
        if (!EnsureContext()) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        ReadBound(width, height, out);
    }
    void ReadDepth(std::vector<float>& out) override {
        if (!EnsureContext() || !depth) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        ReadBoundDepth(width, height, out);
    }
};

GLuint ScreenFramebuffer(int width, int height);

// The screen buffer of a host: the window's framebuffer, or the internal one when the game set
// a resolution other than the window's.
struct ScreenTarget : GpuRenderTarget {
    int width = 0, height = 0;
    void ReadColor(std::vector<Color32>& out) override {
        const GLuint framebuffer = ScreenFramebuffer(width, height);
        SettleScreenClear(framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        ReadBound(width, height, out);
    }
    void ReadDepth(std::vector<float>& out) override {
        const GLuint framebuffer = ScreenFramebuffer(width, height);
        SettleScreenClear(framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        ReadBoundDepth(width, height, out);
    }
};

struct ScreenState {
    bool attached = false;
    int width = 0, height = 0;  // the window's
    GLuint window = 0;          // its framebuffer
    // The internal screen at the game's resolution, and whether a camera drew into it since
    // the last clear.
    GLuint framebuffer = 0, color = 0, depth = 0;
    int internalWidth = 0, internalHeight = 0;
    int failedWidth = 0, failedHeight = 0;  // a size whose framebuffer could not be made
    bool drawn = false;
    // Cleared after the swap but not yet: the clear waits for the first draw, which may cover
    // the whole buffer itself.
    bool windowPending = false, internalPending = false;
};
ScreenState& TheScreen() {
    static ScreenState s;
    return s;
}

void DropInternalScreen(ScreenState& s) {
    if (s.framebuffer) {
        glDeleteFramebuffers(1, &s.framebuffer);
        glDeleteRenderbuffers(1, &s.color);
        glDeleteRenderbuffers(1, &s.depth);
    }
    s.framebuffer = s.color = s.depth = 0;
    s.internalWidth = s.internalHeight = 0;
    s.drawn = false;
}

// Where a screen of this size is drawn: the window itself at its own size, else the internal
// framebuffer (colour and depth), made or remade at that size.
GLuint ScreenFramebuffer(int width, int height) {
    ScreenState& s = TheScreen();
    if (width == s.width && height == s.height) {
        if (s.framebuffer) DropInternalScreen(s);
        return s.window;
    }
    if (s.framebuffer && s.internalWidth == width && s.internalHeight == height) return s.framebuffer;
    if (s.failedWidth == width && s.failedHeight == height) return s.window;
    DropInternalScreen(s);
    s.internalWidth = width;
    s.internalHeight = height;
    glGenFramebuffers(1, &s.framebuffer);
    glGenRenderbuffers(1, &s.color);
    glGenRenderbuffers(1, &s.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Told once per size; the cameras then draw into the window, cut to its size.
        Debug::LogError("Renderer: the screen's framebuffer at " + std::to_string(width) + " x " +
                        std::to_string(height) + " is incomplete; drawing into the window");
        DropInternalScreen(s);
        s.failedWidth = width;
        s.failedHeight = height;
        return s.window;
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return s.framebuffer;
}

}  // namespace

namespace Detail {

void SettleScreenClear(GLuint framebuffer, bool colorCovered, bool depthCovered) {
    ScreenState& s = TheScreen();
    if (!s.attached) return;
    bool* pending = framebuffer == s.window ? &s.windowPending
                    : (s.framebuffer && framebuffer == s.framebuffer) ? &s.internalPending
                                                                       : nullptr;
    if (!pending || !*pending) return;
    *pending = false;
    GLbitfield clear = (colorCovered ? 0 : GL_COLOR_BUFFER_BIT) | (depthCovered ? 0 : GL_DEPTH_BUFFER_BIT);
    if (!clear) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(clear);
}

// Binds the target's framebuffer, made or resized as needed, with what was written into its
// buffers since the last draw. False when the framebuffer cannot be used.
bool BindTarget(RenderTarget& target, bool overwritesAll) {
    const int w = target.Width(), h = target.Height();
    const ScreenState& screen = TheScreen();
    if (target.IsScreen() && screen.attached) {
        auto* gpu = dynamic_cast<ScreenTarget*>(target.Gpu().Get());
        if (!gpu) {
            auto made = std::make_unique<ScreenTarget>();
            gpu = made.get();
            target.Gpu().Set(std::move(made));
        }
        gpu->width = w;
        gpu->height = h;
        const GLuint framebuffer = ScreenFramebuffer(w, h);
        SettleScreenClear(framebuffer, overwritesAll, overwritesAll && target.HasDepthBuffer());
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (framebuffer != screen.window) TheScreen().drawn = true;
        target.MarkUploaded();  // a window's pixels come from its cameras only
        return true;
    }
    auto* gpu = dynamic_cast<GpuTarget*>(target.Gpu().Get());
    if (!gpu) {
        auto made = std::make_unique<GpuTarget>();
        gpu = made.get();
        gpu->width = w;
        gpu->height = h;
        glGenFramebuffers(1, &gpu->framebuffer);
        glGenTextures(1, &gpu->color);
        glBindTexture(GL_TEXTURE_2D, gpu->color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, gpu->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu->color, 0);
        if (target.HasDepthBuffer()) {
            glGenTextures(1, &gpu->depth);
            glBindTexture(GL_TEXTURE_2D, gpu->depth);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gpu->depth, 0);
        }
        target.Gpu().Set(std::move(made));
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            gpu->complete = false;  // told once per texture
            Debug::LogError("Renderer: the render texture's framebuffer is incomplete");
        }
    }
    if (!gpu->complete) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, gpu->framebuffer);
    if (target.ChangedHere()) {
        if (!overwritesAll) {
            const RenderTarget& t = target;
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glBindTexture(GL_TEXTURE_2D, gpu->color);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, t.ColorBuffer().data());
            if (gpu->depth) {
                glBindTexture(GL_TEXTURE_2D, gpu->depth);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, t.DepthBuffer().data());
            }
        }
        target.MarkUploaded();
    }
    return true;
}

}  // namespace Detail

namespace Renderer {

void AttachScreen(int width, int height, unsigned framebuffer) {
    ScreenState& s = TheScreen();
    s.attached = true;
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.window = framebuffer;
    UseHostContext(true);
    Screen::FollowWindow(s.width, s.height);
}

void DetachScreen() {
    ScreenState& s = TheScreen();
    // The host's context goes with its window: names made in it are no longer ours to delete.
    s = ScreenState{};
    Detail::Trash() = Detail::Garbage{};
}

bool HasScreen() { return TheScreen().attached; }

unsigned WindowFramebuffer() { return TheScreen().window; }

Rect ShownScreenArea() {
    const ScreenState& s = TheScreen();
    if (!s.attached) return Rect();
    return Screen::FitInto(Screen::Width(), Screen::Height(), s.width, s.height);
}

void PresentScreen() {
    ScreenState& s = TheScreen();
    if (!s.attached) return;
    if (!s.framebuffer || !s.drawn) {
        Detail::SettleScreenClear(s.window);
        return;
    }
    // The bars are cleared here and the picture covers the rest.
    const GLbitfield depth = s.windowPending ? GL_DEPTH_BUFFER_BIT : 0;
    s.windowPending = false;
    const Rect to = Screen::FitInto(s.internalWidth, s.internalHeight, s.width, s.height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.window);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, s.width, s.height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | depth);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
    const auto x = static_cast<GLint>(to.x), y = static_cast<GLint>(to.y);
    glBlitFramebuffer(0, 0, s.internalWidth, s.internalHeight, x, y, x + static_cast<GLint>(to.width),
                      y + static_cast<GLint>(to.height), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, s.window);
}

void ClearScreen() {
    ScreenState& s = TheScreen();
    if (!s.attached) return;
    s.windowPending = true;
    if (s.framebuffer) {
        s.internalPending = true;
        s.drawn = false;
    }
}

}  // namespace Renderer

}  // namespace Platform::Gl
