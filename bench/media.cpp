/*
 * Times three kinds of per-frame media work: particle simulation, audio mixing and animation. Each
 * benchmark builds its own world and objects, then calls the one subsystem directly in the timed
 * loop instead of stepping the world, so the rest of the frame stays out of the result.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/testing/World.h"

using namespace Platform;

// One simulation step of 10,000 live particles under gravity (items: particles).
static void BM_Particles10000PerFrame(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Testing::World world;
    SceneObject* o = SceneObject::Create("Fx");
    // The object stays inactive until the particle system is configured, so it never becomes
    // active with default settings.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Main().maxParticles = 10000;
    // At 1/60 of a second per step, a particle would need 60 million steps to expire. With
    // emission over time at zero as well, the load stays constant, and the count read after the
    // loop holds for every iteration.
    ps->Main().startLifetime = 1e6f;
    ps->Main().gravityModifier = 1;
    ps->Emission().rateOverTime = 0;
    ps->Shape().shapeType = ParticleSystemShapeType::Sphere;
    o->SetActive(true);
    ps->Emit(10000);
    for (auto _ : state) {
        ps->Simulate(1.0f / 60.0f, false);
        benchmark::DoNotOptimize(ps->Particles().data());
    }
    state.SetItemsProcessed(state.iterations() * ps->ParticleCount());
}
BENCHMARK(BM_Particles10000PerFrame)->Unit(benchmark::kMicrosecond);

// Mixing one 60 Hz frame (800 output frames) of 32 looping voices at different pitches and
// places; real time for that much sound is 16.7 ms.
static void BM_Mixer32Voices(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Testing::World world;
    SceneObject::Create("Ears")->AddComponent<AudioListener>();
    auto clip = AudioClip::Create("tone", 22050, 1, 22050);
    std::vector<float> tone(22050);
    // One second of a quiet sine at about 175 Hz: 0.05 radians per sample times 22,050 samples per
    // second, divided by two pi.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(float(i) * 0.05f);
    clip->SetData(tone.data(), tone.size(), 0);
    for (int i = 0; i < 32; ++i) {
        SceneObject* o = SceneObject::Create("Voice");
        o->GetTransform()->SetPosition({float(i % 8) - 4.0f, 0, float(i)});
        auto* s = o->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetLoop(true);
        // Pitches run from 0.5 to about 1.47, and only voice 16 plays at exactly 1.0.
        s->SetPitch(0.5f + float(i) / 32.0f);
        // Odd voices are fully spatial and even ones are not, so the mix covers 16 of each.
        s->SetSpatialBlend(i % 2 ? 1.0f : 0.0f);
        s->Play();
    }
    // Two interleaved channels for each of the 800 frames.
    std::vector<float> out(800 * 2);
    for (auto _ : state) {
        AudioOutput::Render(out.data(), 800);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 800);  // output frames
}
BENCHMARK(BM_Mixer32Voices)->Unit(benchmark::kMicrosecond);

// One media-phase pass over 200 animators, each sampling a clip of eight curves.
static void BM_Animators200PerFrame(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Testing::World world;
    auto clip = std::make_shared<AnimationClip>("Bob");
    clip->SetWrapMode(WrapMode::Loop);
    const char* props[] = {"localPosition.x", "localPosition.y", "localPosition.z", "localScale.x",
                           "localScale.y",    "localScale.z",    "localEulerAngles.y", "localEulerAngles.z"};
    // Each curve starts and ends at 0 with its peak at 0.5, so the looping clip repeats without a
    // jump.
    for (const char* p : props) clip->SetCurve("", "Transform", p, AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}));
    auto controller = AnimatorController::FromJson(
        "Bench", R"({"parameters": [{"name": "Go", "type": "Bool"}], "states": [{"name": "A"}, {"name": "B"}],
                     "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}]})", "bench");
    // Both states share the clip, so sampling costs the same whichever one is playing. Nothing
    // here sets Go.
    controller->states[0].clip = clip;
    controller->states[1].clip = clip;
    for (int i = 0; i < 200; ++i)
        SceneObject::Create("Animated")->AddComponent<Animator>()->SetRuntimeAnimatorController(controller);
    world.Step();
    // A single call advances all the animators, hence the 200 items per iteration.
    for (auto _ : state) Animator::AdvanceAll();
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Animators200PerFrame)->Unit(benchmark::kMicrosecond);
