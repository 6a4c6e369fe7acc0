// What the OpenGL renderer costs under Mesa's software renderer: a frame of the rail scene at
// 1280x720 (as it stands, and with props along the rail), and a capture at 1920x1080.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/Renderer.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace {

World::Options RailContent() {
    setenv("LP_NUM_THREADS", "2", 0);  // as the tests run it, unless set
    World::Options o;
    o.contentPath = VELKORIA_SOURCE_DIR "/content";
    return o;
}

// The scene's main camera, or one at the start of the rail looking down it.
Camera* SceneCamera() {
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
        o->GetTransform()->SetPosition({10 + (i % 2 ? 6.0f : -6.0f) + z * 0.08f, 1, z - 5});
        o->GetTransform()->SetLocalScale(Vector3(1.5f));
        o->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(kinds[i % 3]));
        auto m = std::make_shared<Material>("Standard");
        m->SetColor(Color(0.3f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.9f - 0.1f * static_cast<float>(i % 5)));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    }
    SceneObject* sun = SceneObject::Create("Sun");
    sun->GetTransform()->SetRotation(Euler(50, -30, 0));
    sun->AddComponent<Light>();
}

void RenderFrames(benchmark::State& state, bool props) {
    World world(RailContent());
    world.LoadScene("rail_test");
    if (props) AddProps();
    Camera* camera = SceneCamera();
    auto target = std::make_shared<RenderTexture>(1280, 720, 24);
    camera->targetTexture = target;
    camera->Render();  // uploads meshes once
    glFinish();
    for (auto _ : state) {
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
    const bool encode = state.range(0) != 0;
    World world(RailContent());
    world.LoadScene("rail_test");
    AddProps();
    Camera* camera = SceneCamera();
    for (auto _ : state) {
        auto target = std::make_shared<RenderTexture>(1920, 1080, 24);
        camera->targetTexture = target;
        camera->Render();
        RenderTexture::SetActive(target);
        Texture2D texture(1920, 1080, TextureFormat::RGB24, false);
        texture.ReadPixels(Rect(0, 0, 1920, 1080), 0, 0, false);
        RenderTexture::SetActive(nullptr);
        if (encode) benchmark::DoNotOptimize(texture.EncodeToPNG());
        benchmark::DoNotOptimize(texture.GetPixels32().data());
    }
    camera->targetTexture = nullptr;
}

BENCHMARK(BM_RailSceneFrame720p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RailSceneWithPropsFrame720p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture1080p)->Arg(0)->Arg(1)->ArgName("png")->Unit(benchmark::kMillisecond);

}  // namespace
