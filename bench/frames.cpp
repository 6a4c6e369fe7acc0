// Whole frames of the game as a window shows them at 1280x720, drawn into an offscreen
// framebuffer standing in for the window: TestLevel in flight and the main menu over its
// galaxy, as the game's window shows them on a software rasterizer (no glow, no
// multisampling); and TestLevel with its glow, as a faster rasterizer shows it.
// Each iteration is one host frame: the clear after the last swap, the engine's step
// (game code, the render pass) and the immediate-mode gui, finished on the GPU. A run is a fixed
// number of frames, so that every run draws the same stretch of the scene however fast it goes.
// Run with LP_NUM_THREADS set to the rasterizer threads to measure with (default 4).
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>

#include "platform/gl/Context.h"
#include "platform/gl/Gl.h"
#include "platform/gl/GuiRenderer.h"
#include "platform/gl/Renderer.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A framebuffer with colour and depth, attached as the host's window.
struct OffscreenWindow {
    GLuint framebuffer = 0, color = 0, depth = 0;
    OffscreenWindow(int width, int height, bool glow) {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        Gl::Renderer::AttachScreen(width, height, framebuffer);
        Gl::Renderer::SetGlow(glow);
    }
    ~OffscreenWindow() {
        Gl::Renderer::SetGlow(false);
        Gl::Renderer::DetachScreen();
        Gl::UseHostContext(false);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
};

void SceneFrames(benchmark::State& state, const char* scene, int warmFrames, bool glow) {
    setenv("LP_NUM_THREADS", "4", 0);
    World::Options o;
    o.contentPath = VELKORIA_SOURCE_DIR "/content";
    World world(o);
    if (!Gl::EnsureContext()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    OffscreenWindow window(1280, 720, glow);
    world.LoadScene(scene);
    auto frame = [&] {
        Gl::Renderer::ClearScreen();
        world.Step();
        Gl::Renderer::PresentScreen();
        Gl::GuiRenderer::Draw();
        glFinish();
    };
    for (int i = 0; i < warmFrames; ++i) frame();
    double cpu = 0;
    for (auto _ : state) {
        const double before = CpuSeconds();
        frame();
        cpu += CpuSeconds() - before;
    }
    state.counters["cpuMsPerFrame"] = 1000.0 * cpu / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = Gl::Renderer::FrameStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(Gl::Renderer::FrameStats().triangles);
}

// TestLevel past its jump out of hyperspace, in flight among its rocks.
constexpr int c_inFlight = 900;
void BM_TestLevelFrame720p(benchmark::State& state) { SceneFrames(state, "TestLevel", c_inFlight, false); }
void BM_MainMenuFrame720p(benchmark::State& state) { SceneFrames(state, "mainmenu", 120, false); }
void BM_TestLevelFrame720pGlow(benchmark::State& state) { SceneFrames(state, "TestLevel", c_inFlight, true); }

BENCHMARK(BM_TestLevelFrame720p)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_MainMenuFrame720p)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_TestLevelFrame720pGlow)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
