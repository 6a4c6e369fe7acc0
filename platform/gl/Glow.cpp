// The glow of what cameras draw into a window's screen: the picture's bright parts (emissive
// materials, additive effects) halved twice, blurred at a quarter of the resolution and added
// back over it. On a software rasterizer every texel read counts, so the blur reads few.
#include <algorithm>

#include "platform/gl/Gl.h"
#include "platform/gl/Internal.h"
#include "platform/gl/Program.h"
#include "platform/gl/Renderer.h"
#include "platform/render/QualitySettings.h"

namespace Platform::Gl {

namespace {

enum GlowUniform { gStep, gThreshold, gStrength };
constexpr const char* c_glowUniforms[] = {"uStep", "uThreshold", "uStrength"};
// What a channel keeps above this glows, and how strongly the halo is added back.
constexpr float c_threshold = 0.65f, c_strength = 1.2f;

struct GlowState {
    bool on = false;
    bool tried = false, ok = false;
    Program bright, blur, add;
    GLuint vao = 0;
    // The half-size copy of the picture, then the two quarter-size buffers of the blur.
    GLuint framebuffers[3] = {}, colors[3] = {};
    int width = 0, height = 0;

    bool Prepare() {
        if (tried) return ok;
        tried = true;
        ok = bright.Build("screen.vert", "glow.frag", c_glowUniforms, "#define BRIGHT 1") &&
             blur.Build("screen.vert", "glow.frag", c_glowUniforms, "#define BRIGHT 0") &&
             add.Build("screen.vert", "copy.frag", {});
        if (!ok) return false;
        glGenVertexArrays(1, &vao);
        glGenFramebuffers(3, framebuffers);
        glGenTextures(3, colors);
        return true;
    }

    // The buffers for a picture of this size; false when they cannot be made.
    bool Fit(int w, int h) {
        if (w == width && h == height) return true;
        width = height = 0;
        for (int i = 0; i < 3; ++i) {
            const int divisor = i == 0 ? 2 : 4;
            glBindTexture(GL_TEXTURE_2D, colors[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(1, (w + divisor - 1) / divisor),
                         std::max(1, (h + divisor - 1) / divisor), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colors[i], 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
        }
        width = w;
        height = h;
        return true;
    }

    void Blur(const Program& p, int from, int to, float stepX, float stepY, float strength) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[to]);
        p.Use();
        glUniform2f(p[gStep], stepX, stepY);
        glUniform1f(p[gThreshold], c_threshold);
        glUniform1f(p[gStrength], strength);
        glBindTexture(GL_TEXTURE_2D, colors[from]);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
};
GlowState& G() {
    static GlowState* g = new GlowState;  // its names live as long as the context
    return *g;
}

}  // namespace

namespace Renderer {
void SetGlow(bool on) { G().on = on; }
bool GlowShown() { return G().on && HasScreen() && QualitySettings::MasterTextureLimit() < 2; }
}  // namespace Renderer

namespace Detail {

void DrawGlow(int x, int y, int w, int h, bool hasDepth) {
    GlowState& g = G();
    if (!Renderer::GlowShown() || w <= 0 || h <= 0 || !g.Prepare()) return;
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (!g.Fit(w, h)) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        return;
    }
    const int hw = std::max(1, (w + 1) / 2), hh = std::max(1, (h + 1) / 2);
    const int qw = std::max(1, (w + 3) / 4), qh = std::max(1, (h + 3) / 4);
    const GLuint source = ReadableScreen(static_cast<GLuint>(target), x, y, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Halved twice, so that every pixel of the picture counts toward the quarter-size one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.framebuffers[0]);
    glBlitFramebuffer(x, y, x + w, y + h, 0, 0, hw, hh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.framebuffers[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.framebuffers[1]);
    glBlitFramebuffer(0, 0, hw, hh, 0, 0, qw, qh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glViewport(0, 0, qw, qh);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.vao);
    g.Blur(g.bright, 1, 2, 1.0f / static_cast<float>(qw), 0.0f, 1.0f);
    g.Blur(g.blur, 2, 1, 0.0f, 1.0f / static_cast<float>(qh), c_strength);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    g.add.Use();
    glBindTexture(GL_TEXTURE_2D, g.colors[1]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    if (hasDepth) glEnable(GL_DEPTH_TEST);
    MutableStats().drawCalls += 3;
}

}  // namespace Detail

}  // namespace Platform::Gl
