/*
 * Steps small worlds to check the fog component's approach to its target distance and the audio
 * analyzer's handling of a bar index beyond its spectrum.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "devtools/playground/Playground.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioSource.h"
#include "platform/render/Light.h"
#include "platform/testing/World.h"

using Platform::RenderSettings;
using Platform::SceneObject;

TEST(PlaygroundTest, TheFogOpensTowardTenTimesItsDistanceFromItsStartTime) {
    struct Case {
        float duration;
        float afterOneSecond;  // with the fog at 100, starting at once, 60 frames of 1/60 s
    };
    // Each frame closes (1/60)/5 = 1/300 of the remaining gap. The gap starts at 1000 - 100 = 900,
    // so after 60 frames about 737 is left and the fog stands near 263. A duration of zero has no
    // such fraction and must simply end at 1000.
    for (const Case& c : {Case{5.0f, 1000.0f - 900.0f * std::pow(1.0f - 1.0f / 300.0f, 60.0f)}, Case{0.0f, 1000.0f}}) {
        Platform::Testing::World w;
        // Set before the component exists, so the fog reads 100 as its starting distance whenever
        // it takes it.
        RenderSettings::SetFogEndDistance(100.0f);
        auto* fog = SceneObject::Create("Fog")->AddComponent<Zephon::Playground::ResolvingFog>();
        fog->StartTime = 0.0f;
        fog->Duration = c.duration;
        w.Step(60);
        EXPECT_NEAR(RenderSettings::FogEndDistance(), c.afterOneSecond, 1.0f) << c.duration;
    }
}

TEST(PlaygroundTest, ABeatBarOutsideTheSpectrumFindsNoBeat) {
    Platform::Testing::World w;
    SceneObject* o = SceneObject::Create("Analyzer");
    auto* source = o->AddComponent<Platform::AudioSource>();
    auto* analyzer = o->AddComponent<Zephon::Playground::Audio::AudioAnalyzer>();
    analyzer->AudioSource = source;
    analyzer->SampleSize = 64;
    // With 64 samples the valid indexes are 0 to 63, so 64 is the first one outside.
    analyzer->BeatBar = 64;
    analyzer->BeatThresholdVolume = 0.0f;
    w.StepSeconds(1.0f);
    EXPECT_EQ(analyzer->BeatIntensity(), 0.0f);  // and nothing read past the spectrum
}
