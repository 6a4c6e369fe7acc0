#pragma once

namespace Platform::Gl {

// The renderer's one OpenGL context of the process. Without a host's window it is made on
// first use from EGL on Mesa's software renderer (surfaceless, drawing into framebuffer
// objects) and lives until the process ends: tearing it down makes leak checkers fail.
// True when a context is current on this thread; the first failure logs one warning.
bool EnsureContext();

// A host with its own context (current on the main thread whenever the engine runs) makes
// the renderer use that one instead of making its own.
void UseHostContext(bool use);
bool UsesHostContext();

// Whether the current context rasterizes on the CPU (Mesa's llvmpipe and softpipe and the
// like), where multisampling shades every sample and costs several times a frame.
bool SoftwareRasterizer();

}  // namespace Platform::Gl
