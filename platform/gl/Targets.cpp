// Where cameras draw: render textures' framebuffers, and the screen of a window host (the
// window itself, or an internal framebuffer at the game's resolution shown letterboxed).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/gl/Context.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Internal.h"
#include "platform/gl/Renderer.h"
#include "platform/render/QualitySettings.h"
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

GLuint ResolvedScreen(int width, int height);

// The screen buffer of a host: the window's framebuffer, or the internal one when the game set
// a resolution other than the window's or the screen is multisampled.
struct ScreenTarget : GpuRenderTarget {
    int width = 0, height = 0;
    void ReadColor(std::vector<Color32>& out) override {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ResolvedScreen(width, height));
        ReadBound(width, height, out);
    }
    void ReadDepth(std::vector<float>& out) override {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ResolvedScreen(width, height));
        ReadBoundDepth(width, height, out);
    }
};

// A framebuffer of colour and depth renderbuffers, multisampled with more than one sample.
struct Buffers {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool Matches(int w, int h, int n) const { return framebuffer && width == w && height == h && samples == n; }
    void Drop() {
        if (framebuffer) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &color);
            glDeleteRenderbuffers(1, &depth);
        }
        *this = Buffers{};
    }
    // Made at this size, cleared to black; false (and nothing kept) when incomplete.
    bool Make(int w, int h, int n) {
        Drop();
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        for (auto [name, format] : {std::pair{color, GL_RGBA8}, std::pair{depth, GL_DEPTH_COMPONENT24}}) {
            glBindRenderbuffer(GL_RENDERBUFFER, name);
            if (n > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, w, h);
            else glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Drop();
            return false;
        }
        width = w;
        height = h;
        samples = n;
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return true;
    }
};

struct ScreenState {
    bool attached = false;
    int width = 0, height = 0;  // the window's
    GLuint window = 0;          // its framebuffer
    // The internal screen at the game's resolution (or, multisampled, the resolved picture),
    // and whether a camera drew into it since the last clear.
    Buffers internal;
    int failedWidth = 0, failedHeight = 0;  // a size whose framebuffer could not be made
    bool drawn = false;
    // Where cameras draw while multisampling, and whether it holds drawing not yet resolved.
    Buffers multisampled;
    int failedSamples = 0, failedSamplesWidth = 0, failedSamplesHeight = 0;
    bool unresolved = false;
    int driverSamples = -1;  // the most the driver offers, asked once per context
    // Cleared after the swap but not yet: the clear waits for the first draw, which may cover
    // the whole buffer itself.
    bool windowPending = false, internalPending = false, multisampledPending = false;
};
ScreenState& TheScreen() {
    static ScreenState s;
    return s;
}
// The host's choice, kept while it detaches and attaches again.
int& AskedSamples() {
    static int n = 0;
    return n;
}

// The samples a screen pixel takes now: none unless asked, offered and the quality allows it.
int SamplesWanted(ScreenState& s) {
    if (AskedSamples() < 2 || QualitySettings::MasterTextureLimit() >= 2) return 0;
    if (s.driverSamples < 0) {
        GLint n = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &n);
        s.driverSamples = n;
    }
    const int n = std::min(AskedSamples(), s.driverSamples);
    return n >= 2 ? n : 0;
}

// Where the single-sample picture of a screen of this size is: the window itself at its own
// size unless multisampled, else the internal framebuffer, made or remade at that size.
GLuint PictureFramebuffer(int width, int height, bool multisampled) {
    ScreenState& s = TheScreen();
    if (!multisampled && width == s.width && height == s.height) {
        if (s.internal.framebuffer) s.internal.Drop();
        s.drawn = false;
        return s.window;
    }
    if (s.internal.Matches(width, height, 0)) return s.internal.framebuffer;
    if (s.failedWidth == width && s.failedHeight == height) return s.window;
    s.drawn = false;
    if (!s.internal.Make(width, height, 0)) {
        // Told once per size; the cameras then draw into the window, cut to its size.
        Debug::LogError("Renderer: the screen's framebuffer at " + std::to_string(width) + " x " +
                        std::to_string(height) + " is incomplete; drawing into the window");
        s.failedWidth = width;
        s.failedHeight = height;
        return s.window;
    }
    return s.internal.framebuffer;
}

// Where cameras draw a screen of this size: the multisampled framebuffer while multisampling,
// else where its picture is.
GLuint ScreenFramebuffer(int width, int height) {
    ScreenState& s = TheScreen();
    const int samples = SamplesWanted(s);
    const bool failedHere =
        s.failedSamples == samples && s.failedSamplesWidth == width && s.failedSamplesHeight == height;
    const bool multisampled = samples > 0 && !failedHere;
    const GLuint picture = PictureFramebuffer(width, height, multisampled);
    if (!multisampled || !s.internal.Matches(width, height, 0)) {
        if (s.multisampled.framebuffer) s.multisampled.Drop();
        s.unresolved = false;
        return multisampled ? PictureFramebuffer(width, height, false) : picture;
    }
    if (s.multisampled.Matches(width, height, samples)) return s.multisampled.framebuffer;
    s.unresolved = false;
    if (!s.multisampled.Make(width, height, samples)) {
        Debug::LogError("Renderer: the screen's framebuffer with " + std::to_string(samples) + " samples at " +
                        std::to_string(width) + " x " + std::to_string(height) +
                        " is incomplete; drawing without multisampling");
        s.failedSamples = samples;
        s.failedSamplesWidth = width;
        s.failedSamplesHeight = height;
        return PictureFramebuffer(width, height, false);
    }
    return s.multisampled.framebuffer;
}

// The multisampled drawing resolved into the picture, when there is any it does not hold yet.
void Resolve(ScreenState& s) {
    if (!s.multisampled.framebuffer) return;
    Detail::SettleScreenClear(s.multisampled.framebuffer);
    if (!s.unresolved) return;
    s.unresolved = false;
    s.internalPending = false;  // covered whole
    s.drawn = true;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.multisampled.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.internal.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    const GLint w = s.multisampled.width, h = s.multisampled.height;
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// The single-sample framebuffer holding what cameras drew into a screen of this size, with any
// clear after the swap done.
GLuint ResolvedScreen(int width, int height) {
    ScreenState& s = TheScreen();
    const GLuint drawing = ScreenFramebuffer(width, height);
    if (s.multisampled.framebuffer && drawing == s.multisampled.framebuffer) {
        Resolve(s);
        Detail::SettleScreenClear(s.internal.framebuffer);
        return s.internal.framebuffer;
    }
    Detail::SettleScreenClear(drawing);
    return drawing;
}

}  // namespace

namespace Detail {

void SettleScreenClear(GLuint framebuffer, bool colorCovered, bool depthCovered) {
    ScreenState& s = TheScreen();
    if (!s.attached) return;
    bool* pending = framebuffer == s.window ? &s.windowPending
                    : (s.internal.framebuffer && framebuffer == s.internal.framebuffer)       ? &s.internalPending
                    : (s.multisampled.framebuffer && framebuffer == s.multisampled.framebuffer) ? &s.multisampledPending
                                                                                                : nullptr;
    if (!pending || !*pending) return;
    *pending = false;
    GLbitfield clear = (colorCovered ? 0 : GL_COLOR_BUFFER_BIT) | (depthCovered ? 0 : GL_DEPTH_BUFFER_BIT);
    if (!clear) return;
    if (pending == &s.multisampledPending) s.unresolved = true;  // the black is part of the picture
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
        ScreenState& s = TheScreen();
        if (s.multisampled.framebuffer && framebuffer == s.multisampled.framebuffer) s.unresolved = true;
        else if (framebuffer != screen.window) s.drawn = true;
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

GLuint ReadableScreen(GLuint framebuffer, int x, int y, int w, int h) {
    ScreenState& s = TheScreen();
    if (!s.multisampled.framebuffer || framebuffer != s.multisampled.framebuffer) return framebuffer;
    // The picture's part resolved early; the whole is resolved again before it is shown.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.internal.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    return s.internal.framebuffer;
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

void SetMultisampling(int samples) { AskedSamples() = std::max(samples, 0); }

int ScreenSamples() { return TheScreen().multisampled.samples; }

unsigned WindowFramebuffer() { return TheScreen().window; }

Rect ShownScreenArea() {
    const ScreenState& s = TheScreen();
    if (!s.attached) return Rect();
    return Screen::FitInto(Screen::Width(), Screen::Height(), s.width, s.height);
}

void PresentScreen() {
    ScreenState& s = TheScreen();
    if (!s.attached) return;
    Resolve(s);
    if (!s.internal.framebuffer || !s.drawn) {
        Detail::SettleScreenClear(s.window);
        return;
    }
    // The bars are cleared here and the picture covers the rest.
    const Rect to = Screen::FitInto(s.internal.width, s.internal.height, s.width, s.height);
    const bool bars = to.width < static_cast<float>(s.width) || to.height < static_cast<float>(s.height);
    const GLbitfield clear = (bars ? GL_COLOR_BUFFER_BIT : 0) | (s.windowPending ? GL_DEPTH_BUFFER_BIT : 0);
    s.windowPending = false;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.window);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, s.width, s.height);
    if (clear) {
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(clear);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.internal.framebuffer);
    const auto x = static_cast<GLint>(to.x), y = static_cast<GLint>(to.y);
    glBlitFramebuffer(0, 0, s.internal.width, s.internal.height, x, y, x + static_cast<GLint>(to.width),
                      y + static_cast<GLint>(to.height), GL_COLOR_BUFFER_BIT, bars ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, s.window);
}

void ClearScreen() {
    ScreenState& s = TheScreen();
    if (!s.attached) return;
    s.windowPending = true;
    if (s.internal.framebuffer) {
        s.internalPending = true;
        s.drawn = false;
    }
    if (s.multisampled.framebuffer) {
        s.multisampledPending = true;
        s.unresolved = false;
    }
}

}  // namespace Renderer

}  // namespace Platform::Gl
