/*
 * Makes sure an OpenGL context is current, either the host's or a headless one made through EGL.
 * All calls share one ContextState, in which the host flag takes precedence over a context made
 * here. EnsureContext has to succeed before any GL call is made without a host.
 */
#include "platform/gl/Context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

#include "platform/core/Debug.h"
#include "platform/gl/Gl.h"

namespace Platform::Gl {

namespace {

struct ContextState {
    bool host = false;
    bool tried = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};
ContextState& S() {
    static ContextState s;
    return s;
}

// Null on success, else what failed.
const char* MakeHeadlessContext(ContextState& s) {
    s.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s.display == EGL_NO_DISPLAY) return "no surfaceless EGL display";
    EGLint major = 0, minor = 0;
    if (!eglInitialize(s.display, &major, &minor)) return "EGL did not initialise";
    // The API must be bound before the context is created, because EGL otherwise defaults to
    // OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) return "EGL offers no desktop OpenGL";
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    s.context = eglCreateContext(s.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (s.context == EGL_NO_CONTEXT) return "no OpenGL 3.3 core context";
    // No surface is attached, so there is no default framebuffer to draw into.
    if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) {
        s.context = EGL_NO_CONTEXT;  // kept, never destroyed: see EnsureContext
        return "the context could not be made current";
    }
    return nullptr;
}

}  // namespace

bool EnsureContext() {
    ContextState& s = S();
    if (s.host) return true;
    if (s.context != EGL_NO_CONTEXT) {
        // The usual case costs one query; the context is bound again only when another one, or
        // none, is current on this thread.
        if (eglGetCurrentContext() == s.context) return true;
        return eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context) == EGL_TRUE;
    }
    if (s.tried) return false;
    // Set before the attempt, so a failure is final: later calls return false without trying or
    // warning again.
    s.tried = true;
    if (const char* failure = MakeHeadlessContext(s)) {
        s.context = EGL_NO_CONTEXT;
        Debug::LogWarning(std::string("Renderer: no OpenGL context (") + failure +
                          "); captures show only the camera's background colour");
        return false;
    }
    return true;
}

void UseHostContext(bool use) { S().host = use; }
bool UsesHostContext() { return S().host; }

bool SoftwareRasterizer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The name is null when no context is current, which counts as not software.
    if (!name) return false;
    const std::string renderer(name);
    // Drivers add details around these names, so a substring is looked for.
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (renderer.find(software) != std::string::npos) return true;
    return false;
}

}  // namespace Platform::Gl
