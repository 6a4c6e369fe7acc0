// What the OpenGL renderer costs under Mesa's software renderer: a frame of the rail scene at
// 1280x720 (as it stands, and with props along the rail), 10,000 particles, and a capture at
// 1920x1080.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>
#include <memory>

#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Primitives.h"
#include "platform/scene/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Texture.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Renderer.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace {

World::Options RailContent() {
    // The last argument 0 keeps a value already in the environment. This function is evaluated as
    // the World constructor's argument, so the variable is in place before the world exists.
    setenv("LP_NUM_THREADS", "2", 0);  // as the tests run it, unless set
    World::Options o;
    // The macro must expand to a string literal, because it is joined to the path by literal
    // concatenation.
    o.contentPath = VELKORIA_SOURCE_DIR "/content";
    return o;
}

// The scene's main camera, or one at the start of the rail looking down it.
Camera* SceneCamera() {
    // Call this after LoadScene, so that a main camera from the scene file is found and used
    // before a new one is made.
    if (Camera* main = Camera::Main()) return main;
    SceneObject* o = SceneObject::Create("BenchCamera");
    o->GetTransform()->SetPosition({10, 3, -15});
    o->GetTransform()->SetRotation(Euler(5, 15, 0));
    Camera* c = o->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    return c;
}

// 60 lit props along the first 300 units of the rail, and a sun.
void AddProps() {
    const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder};
    for (int i = 0; i < 60; ++i) {
        SceneObject* o = SceneObject::Create("Prop");
        float z = 5.0f * static_cast<float>(i);
        // Even props stand to the left and odd ones to the right, and both sides drift by 0.08 per
        // unit of z to follow the rail. Prop 10 has z = 50 and stands at (10 - 6 + 4, 1, 45) = (8,
        // 1, 45); prop 11 has z = 55 and stands at (20.4, 1, 50).
        o->GetTransform()->SetPosition({10 + (i % 2 ? 6.0f : -6.0f) + z * 0.08f, 1, z - 5});
        o->GetTransform()->SetLocalScale(Vector3(1.5f));
        o->AddComponent<MeshSource>()->SetSharedMesh(Primitives::Get(kinds[i % 3]));
        // Each prop gets a material of its own, while the meshes come from just three shapes.
        auto m = std::make_shared<Material>("Standard");
        // Red runs from 0.3 to 0.9 and blue from 0.9 down to 0.5, so both stay within 0 to 1. The
        // cycles of 7 and 5 repeat a colour only after 35 props.
        m->SetColor(Color(0.3f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.9f - 0.1f * static_cast<float>(i % 5)));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    }
    SceneObject* sun = SceneObject::Create("Sun");
    sun->GetTransform()->SetRotation(Euler(50, -30, 0));
    sun->AddComponent<Light>();
}

// The two frame benchmarks differ only in 'props', so the gap between their results is the cost of
// the 60 props and the sun.
void RenderFrames(benchmark::State& state, bool props) {
    World world(RailContent());
    world.LoadScene("rail_test");
    if (props) AddProps();
    Camera* camera = SceneCamera();
    auto target = std::make_shared<RenderTarget>(1280, 720, 24);
    camera->targetTexture = target;
    camera->Render();  // uploads meshes once
    glFinish();
    for (auto _ : state) {
        // Reset before every frame, so the counters read after the loop describe the last frame
        // and not a sum over all iterations.
        Gl::Renderer::ResetStats();
        camera->Render();
        glFinish();  // the frame is done when the pixels are
    }
    state.counters["drawCalls"] = Gl::Renderer::FrameStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(Gl::Renderer::FrameStats().triangles);
}

void BM_RailSceneFrame720p(benchmark::State& state) { RenderFrames(state, false); }
void BM_RailSceneWithPropsFrame720p(benchmark::State& state) { RenderFrames(state, true); }

// A share capture: the cameras draw into a new render texture that is read into a texture.
void BM_Capture1080p(benchmark::State& state) {
    // The argument comes from the registration below: 0 stops at the read pixels, 1 also encodes
    // them as PNG. The difference between the two runs is the cost of encoding.
    const bool encode = state.range(0) != 0;
    World world(RailContent());
    world.LoadScene("rail_test");
    AddProps();
    Camera* camera = SceneCamera();
    for (auto _ : state) {
        // Made anew in each iteration, so creating the target counts towards a capture.
        auto target = std::make_shared<RenderTarget>(1920, 1080, 24);
        camera->targetTexture = target;
        camera->Render();
        // ReadPixels takes its pixels from the active target, so this must come before it. The
        // active target is cleared again straight after the read.
        RenderTarget::SetActive(target);
        Texture texture(1920, 1080, TextureFormat::RGB24, false);
        texture.ReadPixels(Rect(0, 0, 1920, 1080), 0, 0, false);
        RenderTarget::SetActive(nullptr);
        if (encode) benchmark::DoNotOptimize(texture.EncodeToPNG());
        benchmark::DoNotOptimize(texture.GetPixels32().data());
    }
    // Drops the camera's reference to the last capture target while the world still exists.
    camera->targetTexture = nullptr;
}

// 10,000 live particles drawn as instanced billboards into a 1280x720 target.
void BM_Particles10kFrame720p(benchmark::State& state) {
    World world(RailContent());
    SceneObject* cam = SceneObject::Create("Camera");
    cam->GetTransform()->SetPosition({0, 0, -20});
    Camera* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    auto target = std::make_shared<RenderTarget>(1280, 720, 24);
    camera->targetTexture = target;
    SceneObject* o = SceneObject::Create("Sparks");
    auto* system = o->AddComponent<ParticleSystem>();
    system->Main().maxParticles = 10000;
    o->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(std::make_shared<Material>("Particles/Additive"));
    // Ends emission and clears what is there, so that the particles set below are the only ones
    // drawn.
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    std::vector<Particle> particles(10000);
    for (size_t i = 0; i < particles.size(); ++i) {
        float a = static_cast<float>(i) * 0.01f;
        // Spreads the particles over an ellipse of at most 8 by 5 around the origin, the two
        // remainders varying the distance from the centre. For i = 100 the angle is 1, the factors
        // are 3/97 and 11/89, and the position is about (0.13, 0.52).
        particles[i].position = {std::cos(a) * 8.0f * (i % 97) / 97.0f, std::sin(a) * 5.0f * (i % 89) / 89.0f, 0};
        particles[i].startSize = 0.2f;
        particles[i].startColor = Color(1, 0.6f, 0.2f, 0.5f);
        // The loop below renders without stepping the world, so this lifetime is not used up while
        // measuring.
        particles[i].remainingLifetime = 100;
    }
    system->SetParticles(particles);
    // The first frame is drawn and finished outside the timing, so one-time uploads do not count.
    camera->Render();
    glFinish();
    for (auto _ : state) {
        Gl::Renderer::ResetStats();
        camera->Render();
        glFinish();
    }
    state.counters["particles"] = system->ParticleCount();
    state.counters["drawCalls"] = Gl::Renderer::FrameStats().drawCalls;
}

BENCHMARK(BM_Particles10kFrame720p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RailSceneFrame720p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RailSceneWithPropsFrame720p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture1080p)->Arg(0)->Arg(1)->ArgName("png")->Unit(benchmark::kMillisecond);

}  // namespace
